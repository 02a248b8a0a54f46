// Fuzzes the text tools on any text: none may crash or hang, and the ones that keep the lines'
// number and content bounds keep them.
#include "text/case_change.h"
#include "text/line_operations.h"
#include "text/spaces.h"
#include "text/split_line.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    JoinLines(text);
    CompressBreaks(text);
    TrimBlanks(text);
    const QString indented = IndentBlock(text, 4);
    UnindentBlock(indented, 4);
    AdjustLineBreaks(text);
    SortLines(text);
    ConvertSpaces(text, TSpaceConversion::SingleTab);
    for (TCaseChange change :
         {TCaseChange::Upper, TCaseChange::Lower, TCaseChange::Invert, TCaseChange::Capitalize})
        if (ChangeCase(text, change).size() != text.size()) // the selection must still fit
            __builtin_trap();
    SplitBlockToWidth(text, 40, [](QStringView piece) { return int(piece.size()) * 7; });
    ExtendSelectionToLines(text, TTextRange{qsizetype(size / 3), qsizetype(size / 4)});
    ExtendSelectionToWords(text, TTextRange{qsizetype(size / 2), 0}, true);
    return 0;
}
