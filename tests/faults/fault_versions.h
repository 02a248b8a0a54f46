// The successive versions of the settings and of the properties store that the fault tests
// write, shared by the child that saves them and the test that checks what is on disk.
#pragma once

#include "app/file_properties.h"
#include "app/settings.h"

namespace faults {

// Room for every record the store files of the tests hold, so no save drops one.
inline constexpr int kStoreCapacity = 1000000;

// The settings of version `version`: the defaults with values that name the version.
inline TSettings SettingsVersion(int version) {
    TSettings s;
    s.DefaultDirectory = QStringLiteral("/documents/version-%1").arg(version);
    s.IndentSize = 1 + version % 99;
    s.WordWrap = version % 2 == 1;
    s.History.AddToHistory(QStringLiteral("/documents/closed-%1.txt").arg(version));
    return s;
}

// Puts version `version`'s record on top of the store.
inline void StoreVersion(TFileProperties& store, int version) {
    TFilePropRec record;
    record.UnixFormat = version % 3;
    record.UseDefaults = version % 2 == 0;
    record.FontName = QStringLiteral("Font %1").arg(version);
    record.FontSize = 8 + version % 20;
    store.Store(QStringLiteral("/documents/version-%1.txt").arg(version), record);
}

} // namespace faults
