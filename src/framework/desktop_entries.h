// Which desktop application opens a MIME type (the XDG MIME-applications rules), and the
// command line of its desktop entry.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The XDG base directories that the lookup searches, most important first.
struct TXdgDirs {
    QString configHome;     // $XDG_CONFIG_HOME, else ~/.config
    QStringList configDirs; // $XDG_CONFIG_DIRS, else /etc/xdg
    QString dataHome;       // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs;   // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QStringList desktops;   // $XDG_CURRENT_DESKTOP in lower case, for "<desktop>-mimeapps.list"

    static TXdgDirs FromEnvironment();
};

// The keys of a desktop entry's [Desktop Entry] group that the lookup needs.
struct TDesktopEntry {
    QString path;
    QString exec; // string escapes (\s, \\ ...) already resolved
    QStringList mimeTypes;
    bool hidden = false; // Hidden=true: the entry counts as deleted
};

std::optional<TDesktopEntry> ReadDesktopEntry(const QString& path);

// The file of a desktop-file id ("org.gnome.gedit.desktop", "kde-kate.desktop" for
// kde/kate.desktop) in the applications folders of the data directories, or empty.
QString FindDesktopEntryFile(const QString& id, const TXdgDirs& dirs);

// The id of the installed application that opens the first of the MIME types that has one:
// defaults of the mimeapps.list files, then of the older defaults.list files, then added
// associations, then any installed entry that lists the type. Empty when none does.
QString DefaultApplication(const QStringList& mimeTypes, const TXdgDirs& dirs);

// The Exec command line without its field codes (%f, %U ...): a command prefix to which a
// file name or an address can be appended.
QString ExecWithoutFieldCodes(const QString& exec);

// The program and arguments that open the file: the first of %f %F %u %U takes the file;
// other field codes go; "%%" is "%"; without a file code the file comes last. Empty for a
// malformed line.
QStringList ExecArgumentsForFile(const QString& exec, const QString& file);
