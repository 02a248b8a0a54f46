// Fuzzes the Clipbook template reader and writer: any bytes give some item list, the lines it
// is written as read back as the same items, and a second save changes nothing.
#include "clipbook/clip_template.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QStringList itemsOf(const TClipTemplate& t) {
    QStringList out;
    for (const TClipItem& item : t.Items())
        out << item.title << item.block.Text();
    return out;
}

TClipTemplate parsed(const QStringList& lines, bool sorted) {
    TClipTemplate t;
    if (sorted) t.SetSorted(true);
    t.Parse(lines);
    return t;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool sortedBefore = size > 0 && (data[0] & 1);
    const TClipTemplate first =
        parsed(SplitTemplateLines(DecodeText(bytes, DetectEncoding(bytes))), sortedBefore);
    const TClipTemplate second = parsed(first.Lines(), first.Sorted());
    if (second.Count() != first.Count() || second.MultiLine() != first.MultiLine() ||
        second.Sorted() != first.Sorted())
        std::abort();
    for (int i = 0; i < first.Count(); ++i)
        if (second.Item(i).title != first.Item(i).title) std::abort();
    const TClipTemplate third = parsed(second.Lines(), second.Sorted());
    if (itemsOf(third) != itemsOf(second) || third.Lines() != second.Lines()) std::abort();
    (void)first.FileBytes();
    return 0;
}
