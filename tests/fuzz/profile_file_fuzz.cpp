// Fuzzes the settings-file parser: any bytes must load, read back and write without a crash.
#include "app/settings.h"
#include "platform/profile_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TProfileFile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TSettings settings;
    ReadVersion(ini, settings);
    LoadSettings(ini, settings, QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent"));
    WriteSettings(ini, settings, TExitState{});
    TProfileFile again;
    again.LoadFromBytes(ini.ToBytes());
    return 0;
}
