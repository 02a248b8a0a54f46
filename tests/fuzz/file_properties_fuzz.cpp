// Fuzzes the "FileProp.inf" line parser and the store's format round trip.
#include "app/file_properties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TFilePropRec record = ParseFileProperties(value, size % 2 == 0);
    const TFilePropRec again = ParseFileProperties(FormatFileProperties(record), false);
    // Formatting keeps every field the format holds.
    if (!record.UseDefaults && (again.FontSize != record.FontSize || again.Bold != record.Bold))
        __builtin_trap();
    TFileProperties store;
    store.Capacity = 3;
    for (int i = 0; i < 5; ++i)
        store.Store(value.left(i * 3), record);
    return 0;
}
