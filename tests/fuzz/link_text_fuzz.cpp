// Fuzzes picking web and mail addresses and link runs out of text.
#include "platform/link_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool failed = false;
    const QString address = AddressFromText(text, &failed);
    // A failed pick must hand the text back unchanged.
    if (failed && address != text) __builtin_trap();
    const QString mail = MailAddressFromText(text);
    if (!mail.isEmpty() && !mail.startsWith(QLatin1String("mailto:"))) __builtin_trap();
    const int n = int(text.size());
    // The second argument runs from -1 (size 7) to 5 (size 6), so it can be negative or exceed a
    // short text's length.
    const auto [start, end] = LinkRun(text, int(size % 7) - 1, n / 2);
    // An empty run, start equal to end, passes.
    if (start < 0 || end > n || start > end) __builtin_trap();
    return 0;
}
