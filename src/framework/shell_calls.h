// Calls into the desktop: the program associated with a file, opening a file with it, and
// running a command line. Nothing here passes text through a shell.
#pragma once

#include <QString>
#include <QStringList>

// Results of OpenWithShell; above 32 is success.
namespace ShellResult {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int NoAssociation = 31;
inline constexpr int Ok = 33;
} // namespace ShellResult

// The command (program and fixed arguments) of the application the desktop opens the file
// with, to which a file name or address can be appended; empty when there is none.
QString FindAssociatedProgram(const QString& file);

// Opens the file (or a URL) with its associated application, in the folder as working folder;
// returns ShellResult::Ok, or FileNotFound, PathNotFound or NoAssociation.
int OpenWithShell(const QString& file, const QString& folder);

// Starts the program of the command line, split into words like a shell would but never run
// by one; true when it was started.
bool RunCommand(const QString& commandLine);
// The same with arguments that follow the command line's words as they are (an address, a
// file name with blanks): FindAssociatedProgram's command and a document, say.
bool RunCommand(const QString& commandLine, const QStringList& arguments);
