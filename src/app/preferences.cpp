// Gathering and applying the preferences record.
#include "app/preferences.h"

#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/window_host.h"

#include <QAction>
#include <QApplication>
#include <QPalette>

// Moves options between the main window's settings and the flat record the dialog edits, and
// pushes confirmed values on to the pages, the Redo action and the window. GatherPreferences fills
// a record; ApplyPreferences stores one back, clamping or cutting some values on the way. It calls
// ApplyEditorOptions only after the undo and line-number options are stored, because that function
// reads them from the settings, not from the record. SettingsColor stands apart: it turns a stored
// colour number into a QColor with red in the low byte, so 0x000000FF gives pure red.
QColor SettingsColor(int value, const QColor& systemWindow, const QColor& systemText) {
    if (value == kColorWindow) return systemWindow;
    if (value == kColorWindowText) return systemText;
    if (value < 0) // another system colour
        return systemWindow;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TPreferencesRec GatherPreferences(const TWindowHost& w) {
    const TSettings& s = w.Settings();
    TPreferencesRec r;
    r.UseTray = s.MinimizeToTray;
    r.AutoSaveFiles = s.AutoSaveFiles;
    r.AutoLoadFavorites = s.AutoLoadFavorites;
    r.AutoRefresh = s.AutoRefresh;
    r.StayOnTop = w.StayOnTop();
    r.WordWrap = s.WordWrap;
    r.AutoLoadFiles = s.AutoLoadFiles;
    r.AutoSavePos = s.AutoSavePos;
    r.MakeBackups = s.MakeBackups;
    r.ColorTabs = s.ColorTabs;
    r.LargeButtons = s.UseLargeButtons;
    r.HideMenu = s.HideMenu;
    r.HideToolBar = s.HideButtonBar;
    r.HideStatusLine = s.HideStatusBar;
    r.ManyUndoLevels = s.ManyUndoLevels;
    r.ShowLineNumbers = s.ShowLineNumbers;
    r.FontName = s.Font.Name;
    r.FontSize = s.Font.Size;
    r.Bold = s.Font.Bold;
    r.Italic = s.Font.Italic;
    r.TabUnits = s.TabUnits;
    r.IndentSize = s.IndentSize;
    r.TabSettings = s.TabSettings;
    r.FileFilter = s.FileBoxFilter;
    r.DateFilter = s.DateFilter;
    r.DefaultDirectory = s.DefaultDirectory;
    // An empty path stands for the system's browser, so a name still held while UseRegSettings is
    // on does not reach the record. ApplyPreferences turns the empty path back into that flag.
    r.BrowserPath = s.UseRegSettings ? QString() : s.BrowserName;
    r.DefaultExtension = s.FileBoxExt;
    r.PageColor = s.PageColor;
    r.TextColor = s.TextColor;
    return r;
}

void ApplyEditorOptions(TWindowHost& w) {
    const TSettings& s = w.Settings();
    TPageTabs& pages = w.Pages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* p = pages.Page(i)) ApplyEditorOptions(s, *p);
    if (QAction* redo = w.Commands().Action(QStringLiteral("Redo1")))
        redo->setVisible(s.ManyUndoLevels);
}

void ApplyEditorOptions(const TSettings& s, TFilePage& page) {
    page.SetManyUndoLevels(s.ManyUndoLevels);
    page.SetShowLineNumbers(s.ShowLineNumbers);
}

void ApplyPreferences(TWindowHost& w, const TPreferencesRec& r) {
    TSettings& s = w.Settings();
    TPageTabs& pages = w.Pages();
    s.MinimizeToTray = r.UseTray;
    w.SetStayOnTop(r.StayOnTop);
    s.WordWrap = r.WordWrap;
    // Only pages with UseDefaultFont set follow the new wrap mode; the others keep their own.
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* p = pages.Page(i); p && p->UseDefaultFont) p->SetWordWrap(r.WordWrap);
    if (r.TabSettings != s.TabSettings) {
        s.TabSettings = r.TabSettings;
        for (int i = 0; i < pages.Count(); ++i)
            if (TFilePage* p = pages.Page(i); p && p->UseDefaultFont)
                p->SetTabSettings(r.TabSettings);
    }
    // Out-of-range units go to the nearest end here, so 7 becomes 2, whereas LoadSettings turns an
    // unknown unit into 0.
    s.TabUnits = qBound(0, r.TabUnits, 2);
    s.ColorTabs = r.ColorTabs;
    s.PageColor = r.PageColor;
    s.TextColor = r.TextColor;
    // This call is given no colours, so both must already be in the settings when it runs.
    w.ApplyPageColors();
    s.AutoLoadFiles = r.AutoLoadFiles;
    s.AutoLoadFavorites = r.AutoLoadFavorites;
    s.AutoSaveFiles = r.AutoSaveFiles;
    s.AutoSavePos = r.AutoSavePos;
    s.MakeBackups = r.MakeBackups;
    w.SetUseLargeButtons(r.LargeButtons);
    w.SetHideMenu(r.HideMenu);
    w.SetHideButtonBar(r.HideToolBar);
    w.SetHideStatusBar(r.HideStatusLine);
    s.ManyUndoLevels = r.ManyUndoLevels;
    s.ShowLineNumbers = r.ShowLineNumbers;
    ApplyEditorOptions(w);
    s.AutoRefresh = r.AutoRefresh;
    s.DefaultDirectory = r.DefaultDirectory;
    s.Font.Name = r.FontName.left(31);
    // A size of zero or less keeps the present one: 0 over a current 10 leaves 10.
    s.Font.Size = r.FontSize > 0 ? r.FontSize : s.Font.Size;
    s.Font.Bold = r.Bold;
    s.Font.Italic = r.Italic;
    // Built from the settings rather than the record, so it carries the cut name and the size that
    // was kept.
    QFont font(s.Font.Name, s.Font.Size);
    font.setBold(s.Font.Bold);
    font.setItalic(s.Font.Italic);
    w.SetDefaultFont(font);
    if (r.FileFilter != s.FileBoxFilter) s.FileBoxFilter = r.FileFilter;
    // An empty extension is ignored and the old one stays; the filter above may become empty.
    if (!r.DefaultExtension.isEmpty()) s.FileBoxExt = r.DefaultExtension;
    s.IndentSize = qBound(1, r.IndentSize, 99);
    s.DateFilter = r.DateFilter.left(80);
    // The system's browser is used exactly when no browser is named.
    if (!(s.UseRegSettings && r.BrowserPath.isEmpty())) {
        // Clearing the path while a browser was named sets the flag and empties BrowserName. If
        // the flag was already on and the path is empty, the block is skipped and a name still
        // held survives.
        s.UseRegSettings = r.BrowserPath.isEmpty();
        s.BrowserName = r.BrowserPath;
    }
    w.UpdateButtons();
}
