// What the main window's helpers may use of it: its documents, settings and commands, the
// refresh calls and the bar switches — never the window class itself.
//
// This is how every helper plugs into the main window. A helper in src/app (file operations,
// settings keeper, document and text commands, preferences, search) takes a TWindowHost&.
// A feature in its own folder (Clipbook, printing, favourites, browser, auxiliary windows)
// declares its own narrow host interface there, with only what it needs (as
// src/search/search_host.h does); a small class in src/app implements that interface over
// TWindowHost, and the feature registers its command handlers by identifier.
#pragma once

#include "app/file_properties.h"

#include <QString>

class QFont;
class QWidget;
class TFilePage;
class TMainCommands;
class TPageTabs;
struct TSettings;

class TWindowHost {
public:
    virtual ~TWindowHost() = default;

    // The window as a widget: the owner of dialogs and helper objects, the redraw lock's target.
    virtual QWidget* WindowWidget() = 0;
    // The window has been shown for the first time.
    virtual bool Activated() const = 0;

    // --- Documents ---
    virtual TFilePage* CurrentPage() const = 0;
    virtual TPageTabs& Pages() const = 0;
    // Index of the page holding the file, or -1.
    virtual int FindPage(const QString& name) const = 0;
    virtual void SelectPage(int index) = 0;
    virtual bool NewPage(const QString& name, bool newPageWanted) = 0;
    virtual bool ClosePage() = 0;
    virtual void OpenDocument(const QString& name, bool readOnly, bool newPage) = 0;
    virtual void OpenFiles(const QString& name, bool readOnly, bool newPage) = 0;
    virtual bool SavePage(TFilePage* page) = 0;
    // The stored properties of a file being opened, or the defaults; `stored` tells which.
    virtual TFilePropRec PagePropertiesFor(const QString& name, bool* stored) const = 0;
    virtual void RemoveFromHistory(const QString& name) = 0;
    // The folder of the last file saved under a new name (at start the working directory).
    virtual QString LastDirectory() const = 0;
    virtual void SetLastDirectory(const QString& directory) = 0;
    // The command line asked to print the documents it opens.
    virtual bool PrintAfterOpen() const = 0;

    // --- Settings and commands ---
    // The options of this run: the one owner of every setting value.
    virtual TSettings& Settings() = 0;
    virtual const TSettings& Settings() const = 0;
    virtual TMainCommands& Commands() const = 0;

    // --- Refreshing the window after a change ---
    virtual void UpdateCaption() = 0;
    // -1: the current tab.
    virtual void UpdateTabCaption(int index) = 0;
    virtual void UpdateStatusHint() = 0;
    virtual void UpdateCaretPosition() = 0;
    virtual void UpdateButtons() = 0;

    // --- The bars and the window mode; the values live in Settings() ---
    virtual void SetHideMenu(bool value) = 0;
    virtual void SetHideButtonBar(bool value) = 0;
    virtual void SetUseLargeButtons(bool value) = 0;
    virtual void SetHideStatusBar(bool value) = 0;
    virtual bool StayOnTop() const = 0;
    virtual void SetStayOnTop(bool value) = 0;

    // --- Page appearance ---
    // The default document font, taken by every page that uses the defaults.
    virtual void SetDefaultFont(const QFont& font) = 0;
    // The settings' page and text colours on the document area, the tab bar and every page.
    virtual void ApplyPageColors() = 0;

    // --- Asking and showing ---
    // Asks for a document name: the answer, or empty when cancelled.
    virtual QString AskName(const QString& caption, const QString& prompt,
                            const QString& initial) = 0;
    // Shows a help file (HTML) in the help viewer.
    virtual void ShowHelp(const QString& helpFile) = 0;
};
