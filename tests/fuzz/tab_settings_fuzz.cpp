// Fuzzes the tab-settings text: parsing any text gives an ordered list that formats and parses
// back to itself.
#include "editor/tab_list.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TTabList list;
    list.ParseSettings(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (list.Count() > TTabList::MaxStops) __builtin_trap();
    for (int i = 1; i < list.Count(); ++i)
        if (!(list.Position(i - 1) < list.Position(i))) __builtin_trap();
    const QString text = list.FormatSettings();
    TTabList again;
    again.ParseSettings(text);
    if (again.FormatSettings() != text) __builtin_trap();
    list.SetUnits(luCentimeters);
    list.SetUnits(luPixels);
    return 0;
}
