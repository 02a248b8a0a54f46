// System clock with a fixed-time override for tests.
#include "platform/clock.h"

namespace {
QDateTime& fixedTime() {
    static QDateTime t;
    return t;
}
} // namespace

QDateTime CurrentDateTime() {
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void SetClockForTesting(const QDateTime& fixed) {
    fixedTime() = fixed;
}
