// Settings, history and stored document properties of the main window.
#include "app/settings_keeper.h"

#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/page_tabs.h"
#include "app/preferences.h"
#include "app/window_host.h"
#include "dialogs/font_list.h"
#include "framework/message_boxes.h"
#include "framework/tab_set.h"
#include "platform/file_access.h"
#include "platform/file_name_codec.h"
#include "platform/system_paths.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

// Moves settings, the reopen history and per-document properties between disk, the host's settings
// object and the window. ReadVersion must run first: it creates the settings file object that
// LoadSettings dereferences, and loads the property store. The settings themselves live in the
// host, so history changes go there and the menu is rebuilt from them. A page that closes passes
// its state into the property store, a file being opened gets it back, and SaveAtExit writes both
// stores out.
TSettingsKeeper::TSettingsKeeper(TWindowHost& host) : host_(host) {}
TSettingsKeeper::~TSettingsKeeper() = default;

void TSettingsKeeper::ReadVersion(const QString& settingsFileName) {
    file_ = std::make_unique<TSettingsFile>(settingsFileName);
    // What else the program keeps goes with the settings file in use.
    SetSettingsDir(file_->Folder());
    ::ReadVersion(file_->Profile(), host_.Settings());
    // The file name and the discard flag are set on the store before LoadStore runs on it. The
    // version range is inclusive: 1 and 201 set the flag, 0 and 202 do not.
    properties_.StoreFileName = host_.Settings().FileProperties;
    properties_.DiscardTabText = host_.Settings().V >= 1 && host_.Settings().V <= 201;
    properties_.LoadStore(SettingsDir());
}

bool TSettingsKeeper::LoadSettings() {
    TSettings& s = host_.Settings();
    // The leading :: picks the free function; without it the name would resolve to this method,
    // which takes no arguments.
    const TLoadResult result = ::LoadSettings(file_->Profile(), s, ProgramDir(), SettingsDir());
    // The capacity is known only now, after ReadVersion has already loaded the store.
    properties_.Capacity = s.MaxStoreProperties;
    applyBars();
    applyDefaultFont();
    ApplyEditorOptions(host_);
    host_.ApplyPageColors();
    rebuildHistoryMenu();
    for (const QString& name : result.WelcomeFiles)
        host_.OpenFiles(name, false, true);
    for (const QString& name : result.PreviousDocuments)
        host_.OpenDocument(name, false, true);
    return result.NotFirstRun;
}

void TSettingsKeeper::applyBars() {
    // The values were read into the settings; the window shows them.
    const TSettings& s = host_.Settings();
    host_.SetHideMenu(s.HideMenu);
    host_.SetUseLargeButtons(s.UseLargeButtons);
    host_.SetHideButtonBar(s.HideButtonBar);
    host_.SetHideStatusBar(s.HideStatusBar);
}

void TSettingsKeeper::applyDefaultFont() {
    const TSettingsFont& f = host_.Settings().Font;
    const QFont font = DocumentFont(f.Name, f.Size, f.Bold, f.Italic);
    host_.SetDefaultFont(font);
}

// False until ReadVersion has created the file object.
bool TSettingsKeeper::SettingsWritable() const {
    return file_ && file_->FolderWritable();
}

bool TSettingsKeeper::SaveAtExit() {
    TExitState exit;
    TPageTabs& pages = host_.Pages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* p = pages.Page(i); p && !p->FileName.isEmpty())
            exit.PageFileNames << p->FileName;
    const QWidget* window = host_.WindowWidget();
    // The order of the tests decides: a window that is both maximized and minimized or hidden is
    // recorded as 3, not 1.
    exit.WindowState = window->isMaximized()                           ? 3
                       : (window->isMinimized() || window->isHidden()) ? 1
                                                                       : 2;
    bool ok = true;
    QString error;
    // With an unwritable folder the settings are skipped silently and ok stays true; the property
    // store below is still tried.
    if (SettingsWritable() && !::SaveSettings(*file_, host_.Settings(), exit, &error)) {
        ShowError(QStringLiteral("Error: ") + error);
        ok = false;
    }
    error.clear();
    if (!properties_.SaveStore(SettingsDir(), &error)) {
        ShowError(QStringLiteral("Error: ") + error);
        ok = false;
    }
    return ok;
}

void TSettingsKeeper::rebuildHistoryMenu() {
    QMenu* menu = host_.Commands().Menu(QStringLiteral("Reopen1"));
    QAction* placeholder = host_.Commands().Action(QStringLiteral("Empty1"));
    if (!menu || !placeholder) return;
    // actions() returns its list by value, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction* a : menu->actions())
        if (a != placeholder) delete a; // owned by the menu
    const THistoryList& history = host_.Settings().History;
    for (int i = 0; i < history.Count(); ++i) {
        const QString name = history.Names()[i];
        auto* item = new QAction(history.MenuText(i), menu); // owned by the menu
        item->setStatusTip(ReadableFileName(name));
        // The name is captured by value, so the handler does not depend on the history list, which
        // may change later.
        QObject::connect(item, &QAction::triggered, host_.WindowWidget(),
                         [this, name] { host_.OpenFiles(name, false, true); });
        // Inserting before the placeholder keeps list order: names A and B give A, B, placeholder.
        menu->insertAction(placeholder, item);
    }
    placeholder->setVisible(history.PlaceholderVisible());
    placeholder->setEnabled(false);
}

void TSettingsKeeper::AddToHistory(const QString& name) {
    host_.Settings().History.AddToHistory(name);
    rebuildHistoryMenu();
}

void TSettingsKeeper::RemoveFromHistory(const QString& name) {
    host_.Settings().History.RemoveFromHistory(name);
    rebuildHistoryMenu();
}

void TSettingsKeeper::StorePageProperties(TFilePage* page) {
    TFilePropRec r;
    r.AsciiText = page->AsciiText;
    r.UnixFormat = page->UnixFormat;
    r.UseDefaults = page->UseDefaultFont;
    // A page on default font settings leaves the remaining fields at their initial values;
    // PagePropertiesFor fills wrap and tabs from the current settings instead.
    if (!r.UseDefaults) {
        r.WordWrap = page->WordWrap();
        r.TabText = page->TabSettings();
        const QFont f = page->font();
        r.FontName = f.family().left(31);
        // Qt reports -1 as the point size of a font sized in pixels; that is stored as 0.
        r.FontSize = f.pointSize() > 0 ? f.pointSize() : 0;
        r.Bold = f.bold();
        r.Italic = f.italic();
    }
    properties_.Store(page->DisplayName(), r);
}

void TSettingsKeeper::PageLeaving(TFilePage* page, bool addToHistory) {
    // Untitled pages and names that are no longer regular files leave no trace in history or
    // store.
    if (page->FileName.isEmpty() || !IsRegularFile(page->FileName)) return;
    if (addToHistory) AddToHistory(page->FileName);
    StorePageProperties(page);
}

TFilePropRec TSettingsKeeper::PagePropertiesFor(const QString& name, bool* stored) const {
    TFilePropRec r;
    const bool found = properties_.Lookup(name, &r);
    if (stored) *stored = found;
    // A found record that uses defaults goes on: it keeps its text format flags but takes wrap and
    // tabs from the settings, and `stored` is still true.
    if (found && !r.UseDefaults) return r;
    if (!found) r = TFilePropRec{};
    r.UseDefaults = true;
    r.WordWrap = host_.Settings().WordWrap;
    r.TabText = host_.Settings().TabSettings;
    // Only the tab text from the settings is rewritten, for example "4;8" to "4/8"; a stored
    // record's own text is returned unchanged above.
    r.TabText.replace(QLatin1Char(';'), QLatin1Char('/'));
    return r;
}
