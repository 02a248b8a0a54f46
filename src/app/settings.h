// TSettings: the main window's options as one value, read from and written to the settings file
// in its fixed order; TSettingsFile: which file that is and whether it may be written.
#pragma once

#include "app/history.h"
#include "dialogs/options_record.h"
#include "platform/profile_file.h"

#include <QString>
#include <QStringList>

// The version this program writes as "V" (and "2.3" as "Version").
inline constexpr int kSettingsVersion = 2300;
// The built-in filter list of the file dialogs: descriptions and patterns alternate, with bars.
QString DefaultFileBoxFilter();
// Position (from 1) of the first filter whose description contains "ASCII" in any case; 0 when
// none. 2 for the built-in list.
int AsciiFilterIndex(const QString& filterString);
// The file-name part of a name without its extension ("/x/My.List.fvr" → "My.List").
QString FavoriteBaseName(const QString& name);

struct TSettingsFont {
    QString Name = QStringLiteral("Courier New"); // at most 31 characters
    int Size = 10;                                // points, 1 to 255
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TSettingsFont&) const = default;
};

// Every setting of the sections "Program", "Options", "History" and "AutoLoad". The values
// here are the built-in defaults; keys documented as "current" read with the value held here
// as their default.
struct TSettings {
    // "Program"
    int V = 0; // version of the file read; 0 when absent (the first run)

    // "Options", in the order of reading
    QString FileProperties = QStringLiteral("FileProp.inf"); // read when V > 201; never written
    bool MinimizeToTray = false;
    bool ShowSelector = false; // current
    bool ShowClipbook = false; // current
    QString ClipbookTemplate = QStringLiteral("HTML");
    bool ScaleDialogs = false; // current; never written
    int MaxStoreProperties = 100;
    bool AutoLoadFiles = false;
    bool AutoLoadFavorites = false; // read only while AutoLoadFiles is off
    QString FavoriteName = QStringLiteral("Favorite");
    bool AutoSaveFiles = false;
    bool AutoRefresh = false; // current
    bool MakeBackups = false;
    bool AutoSavePos = true;
    // Megabytes: unsaved changes of larger documents are not kept for recovery. Never written.
    int MaxSnapshotSize = 256;
    TSettingsFont Font;           // "FontName", "FontSize", "FontStyle"
    QString TabSettings;          // current
    int TabUnits = 0;             // 0 inches, 1 centimetres, 2 pixels
    bool ColorTabs = true;        // current
    int TextColor = 0;            // current
    int PageColor = kColorWindow; // current
    bool WordWrap = false;
    bool ManyUndoLevels = false;  // Undo steps back through the whole history; Redo
    bool ShowLineNumbers = false; // a line-number margin on every page
    int IndentSize = 1;           // 1 to 99
    bool UseLargeButtons = false; // current
    bool HideMenu = false;        // current
    bool HideButtonBar = false;   // current
    bool HideRuler = false;
    bool HideStatusBar = false; // current
    int RulerUnits = 0;         // 0 characters, 1 inches, 2 centimetres
    QString DefaultDirectory;   // current
    QString FileBoxFilter = DefaultFileBoxFilter();
    QString FileBoxExt = QStringLiteral("txt");
    QString DateFilter;         // current; at most 80 characters
    bool UseRegSettings = true; // current
    QString BrowserName;        // current; read only while UseRegSettings is off

    // "History": the Reopen list. Here and in "AutoLoad" a name whose bytes are not valid UTF-8
    // is kept in the file as a "file:///" URL of its bytes (StoredFileName), every other one as
    // it is.
    THistoryList History;

    bool operator==(const TSettings&) const = default;
};

// What the main window holds at exit that the settings file records besides TSettings.
struct TExitState {
    // Pages that have a file name, in tab order ("AutoLoad", when AutoLoadFiles is on).
    QStringList PageFileNames;
    // The main window for the two "RestoreWindows" keys written while AutoSavePos and
    // MinimizeToTray are both on: 2 normal, 3 maximised, 1 minimised or hidden in the tray.
    int WindowState = 2;
};

// What LoadSettings leaves for the main window to do.
struct TLoadResult {
    bool NotFirstRun = false;      // "V" was above 0
    QStringList WelcomeFiles;      // "Readme.txt" / "WhatsNew.txt" to open (OpenFiles)
    QStringList PreviousDocuments; // "AutoLoad" names to open (OpenDocument), in tab order
};

// Early read at window creation: "V", and "FileProperties" when "V" is above 201.
void ReadVersion(const TProfileFile& ini, TSettings& s);

// Reads everything else into `s` (after ReadVersion). The welcome texts are looked for in the
// data files of a program in `programDir` (DataDirOf). Files of versions below 199 lose their
// "Options" and "RestoreWindows" sections first (in `ini`) and have "Favorite.txt" in the
// settings folder renamed to "Favorite.fvr" (unless that exists). The history is added oldest
// first, so the most recent ends on top.
TLoadResult LoadSettings(TProfileFile& ini, TSettings& s, const QString& programDir,
                         const QString& settingsDir);

// Puts the settings into `ini` in the order of the file: legacy "File_" sections erased,
// "Program", "Options" (with the main window's "RestoreWindows" keys where they apply),
// "AutoLoad", "History". Nothing is written to disk.
void WriteSettings(TProfileFile& ini, const TSettings& s, const TExitState& exit);

// The settings file this run asks for: the one a "/INI=" word names; else "quillory.INI" beside
// the program when that exists (a portable copy); else "quillory.INI" in the per-user directory
// (WindowsDir). Its folder is the settings folder of the run (SettingsDir).
QString RequestedSettingsFile(const QStringList& words, const QString& programFile);

// The settings file chosen for this run: the requested one, or the file of the same name in the
// per-user directory when the requested file's folder lies on a read-only medium or may not be
// written by the user (IsCdRomDrive).
QString ResolveSettingsFileName(const QString& requested);

// The settings file of this run, read once at start.
class TSettingsFile {
public:
    // `requested` is RequestedSettingsFile(...); the path rule is applied here.
    explicit TSettingsFile(const QString& requested);

    const QString& FileName() const { return fileName_; }
    // The folder of FileName(): where the files that go with the settings are kept.
    QString Folder() const;
    // Shared by everything that keeps settings in this file (printing, window placements).
    TProfileFile& Profile() { return profile_; }
    const TProfileFile& Profile() const { return profile_; }
    // Why an existing file could not be read (a folder, a fifo, no permission); empty otherwise.
    // Such a file is never replaced: saving it fails with a message.
    const QString& LoadError() const { return loadError_; }
    // The settings file's folder can be written now (a probe file can be created there).
    bool FolderWritable() const;
    // Writes Profile() to disk when the folder is writable (true, nothing done, when it is
    // not); false with a message naming the file when writing fails.
    bool Save(QString* error);

private:
    QString fileName_;
    QString loadError_;
    TProfileFile profile_;
};

// The settings at exit: WriteSettings and TSettingsFile::Save. True when written or when the
// folder cannot be written (then nothing is written); false with the message naming the file.
bool SaveSettings(TSettingsFile& file, const TSettings& s, const TExitState& exit, QString* error);
