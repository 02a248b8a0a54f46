// Kernel major version from uname.
#include "platform/os_version.h"

#include <cstdlib>
#include <sys/utsname.h>

namespace {
int& overrideMajor() {
    static int major = 0;
    return major;
}
} // namespace

int OperatingSystemMajorVersion() {
    // Only a positive override counts.
    if (overrideMajor() > 0) return overrideMajor();
    utsname info{};
    if (uname(&info) != 0) return 0;
    // atoi stops at the first character that is no digit, so a release of "6.8.0-generic" gives 6.
    return std::atoi(info.release);
}

void SetOperatingSystemMajorVersionForTesting(int major) {
    overrideMajor() = major;
}
