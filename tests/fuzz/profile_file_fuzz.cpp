// Fuzzes the settings-file parser: any bytes must load, read back and write without a crash; an
// untouched file writes back its own bytes, and what was written reads back the same from the
// bytes made of it.
#include "app/settings.h"
#include "platform/profile_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}

// The index after writes agrees with a fresh read of the bytes made of it.
void checkSame(const TProfileFile& written, const TProfileFile& read) {
    const QStringList sections = written.Sections();
    check(read.Sections() == sections);
    for (const QString& section : sections) {
        const QStringList keys = written.Keys(section);
        check(read.Keys(section) == keys);
        for (const QString& key : keys)
            check(read.ReadString(section, key, QString()) ==
                  written.ReadString(section, key, QString()));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TProfileFile ini;
    ini.LoadFromBytes(bytes);
    // UTF-16 is decoded (an odd last byte cannot come back); every 8-bit file is kept as read.
    if (ini.Encoding() != TProfileEncoding::Utf16Le || size % 2 == 0)
        check(ini.ToBytes() == bytes);
    TSettings settings;
    ReadVersion(ini, settings);
    LoadSettings(ini, settings, QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"));
    WriteSettings(ini, settings, TExitState{});
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value"));
    TProfileFile again;
    again.LoadFromBytes(ini.ToBytes());
    checkSame(ini, again);
    return 0;
}
