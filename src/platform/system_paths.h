// Where the program lives and where per-user data goes; the program directory has a test seam.
#pragma once

#include <QString>

// Directory of the executable (settings, Readme.txt and the help file live beside it).
QString ProgramDir();
// Directory of the data files (Readme.txt, WhatsNew.txt, the user guide) for a program in
// programDir: beside it when Readme.txt is there (a build or portable folder), else the
// installed ../share/quillory when that exists, else programDir itself.
QString DataDirOf(const QString& programDir);
// DataDirOf(ProgramDir()).
QString ProgramDataDir();
// Full path of the executable.
QString ProgramFile();
// Per-user configuration directory ($XDG_CONFIG_HOME/quillory), created on first need.
QString WindowsDir();
// Where the program keeps its own files: WindowsDir() when the program directory lies on a
// read-only medium or the user may not write in it (IsCdRomDrive), else ProgramDir().
QString DataDir();

// Test seam: an empty string restores the real program directory.
void SetProgramDirForTesting(const QString& dir);
// The directory set for tests, empty when none.
QString ProgramDirForTesting();
