// Fuzzes the search tokens and the filter string: conversions of any text must not crash, and
// a short text without carets (carets already in a text stay as they are) turned into tokens
// comes back unchanged.
#include "app/settings.h"
#include "text/search_tokens.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TokensToText(input);
    const QString text = input.left(200);
    if (!text.contains(QLatin1Char('^')) && TokensToText(TextToTokens(text)) != text)
        __builtin_trap();
    AsciiFilterIndex(input);
    TSearchOptions options{size % 2 == 0, size % 3 == 0};
    const QString find = input.left(3);
    if (!find.isEmpty()) {
        SearchForward(input, find, 0, input.size(), options);
        SearchBackward(input, find, 0, input.size(), options);
    }
    return 0;
}
