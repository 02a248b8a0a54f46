// TFavorVcl: the favourite-list component — the current list's name and entries, the options of
// the Favorite Files window, and the entries the user chose in its last run.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class TFavorVcl {
public:
    // The window allows choosing several entries and shows "O&pen All".
    bool MultiSelect = false;
    // The current list's name (no directory, no extension).
    QString FileName;
    // The directory the "Select Files" dialog starts in.
    QString DefPath;
    // Default extension of the "Select Files" dialog and of new entries.
    QString DefExt;
    // File-type filter of the "Select Files" dialog ("|"-separated pairs).
    QString Filter;
    int HelpContext = 0;
    // Where the list files are: the folder of the settings file in use.
    QString ListsDir;
    // Shows a help topic of the window (0: the contents).
    std::function<void(int)> ShowHelp;

    // The current list's entries, kept in step with its file.
    QStringList Entries;
    // The entries chosen in the last run of the window.
    QStringList Chosen;

    // The path of the list file of `name` in ListsDir.
    QString ListPath(const QString& name) const;
    // Clears the entries and reads the current list's file when it exists. An unreadable file
    // is reported in an error box; false then.
    bool LoadList();
    // Writes the entries to the current list's file; a failure is reported, false then.
    bool SaveList();
    // Runs the Favorite Files window modally; true when the user chose entries to open.
    bool Execute(QWidget* parent);
};
