// Fuzzes the favourite-list reader and its round trip through the writer.
#include "favorites/favorite_file.h"
#include "platform/file_name_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList entries = ParseFavoriteList(bytes);
    // Lines are split at every line end (a name kept as a file URL may hold an encoded one).
    for (const QString& entry : entries)
        if (StoredFileName(entry).contains(QLatin1Char('\r')) ||
            StoredFileName(entry).contains(QLatin1Char('\n')))
            __builtin_trap();
    // What was read is written and read back unchanged.
    if (ParseFavoriteList(FormatFavoriteList(entries)) != entries) __builtin_trap();
    return 0;
}
