// Where the program lives, where per-user data goes and which folder holds the settings of this
// run; the program directory has a test seam.
#pragma once

#include <QString>

// Directory of the executable (a portable copy keeps its settings beside it).
QString ProgramDir();
// Directory of the data files (Readme.txt, WhatsNew.txt, the user guide) for a program in
// programDir: beside it when Readme.txt is there (a build or portable folder), else the
// installed ../share/quillory when that exists, else programDir itself.
QString DataDirOf(const QString& programDir);
// DataDirOf(ProgramDir()).
QString ProgramDataDir();
// Full path of the executable.
QString ProgramFile();
// Per-user configuration directory ($XDG_CONFIG_HOME/quillory, by default ~/.config/quillory),
// created owner-only (0700) on first need.
QString WindowsDir();
// The settings folder: the folder of the settings file in use, where the program keeps its own
// files (the properties store, favourite lists, Clipbook templates named without a folder, the
// default print file). The start-up sets it once the settings file is chosen; until then (and in
// tests that set none) it is WindowsDir().
QString SettingsDir();
void SetSettingsDir(const QString& dir);

// Test seam: an empty string restores the real program directory. A test's program directory is
// a portable copy, so this sets the settings folder too.
void SetProgramDirForTesting(const QString& dir);
// The directory set for tests, empty when none.
QString ProgramDirForTesting();
