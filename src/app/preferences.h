// TPreferencesRec: the options the preferences dialog edits, as one record; gathering it from
// the main window's settings and applying a confirmed record back. The record is the dialog's
// working copy: the settings stay the owner of every value.
#pragma once

#include <QColor>
#include <QString>

class TWindowHost;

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

// A colour as the settings file stores it (0x00BBGGRR, or a system colour) on this platform.
QColor SettingsColor(int value, const QColor& systemWindow, const QColor& systemText);

TPreferencesRec GatherPreferences(const TWindowHost& host);
// Applies a confirmed record, in the order the options depend on each other.
void ApplyPreferences(TWindowHost& host, const TPreferencesRec& r);
