// TPreferencesRec: the options the preferences and document-properties dialog edits, as one
// record the main window fills and applies.
#pragma once

#include <QString>

// Colours as the settings file stores them: 0x00BBGGRR, or one of these system colours.
inline constexpr int kColorWindow = int(0x80000005u);     // the system window colour
inline constexpr int kColorWindowText = int(0x80000008u); // the system window-text colour

struct TPreferencesRec {
    bool UseTray = false;
    bool AutoSaveFiles = false;
    bool AutoLoadFavorites = false;
    bool AutoRefresh = false;
    bool StayOnTop = false;
    bool WordWrap = false;
    bool AutoLoadFiles = false;
    bool AutoSavePos = true;
    bool DosAscii = false;
    bool MakeBackups = false;
    bool ColorTabs = true;
    bool LargeButtons = false;
    bool HideMenu = false;
    bool HideToolBar = false;
    bool HideStatusLine = false;
    bool ManyUndoLevels = false;  // Undo steps through the whole history; Redo
    bool ShowLineNumbers = false; // a line-number margin on every page
    bool UseDefaults = true;
    QString FontName; // at most 31 characters
    int FontSize = 10;
    bool Bold = false;
    bool Italic = false;
    int TabUnits = 0;   // 0 inches, 1 centimetres, 2 pixels
    int IndentSize = 1; // 1 to 99
    int FileFormat = 0; // 1 UNIX
    QString TabSettings;
    QString FileFilter;
    QString DateFilter; // at most 80 characters
    QString DefaultDirectory;
    QString BrowserPath; // empty while the system's browser is used
    QString DefaultExtension;
    int PageColor = 0; // as the settings file stores colours
    int TextColor = 0;

    bool operator==(const TPreferencesRec&) const = default;
};
