// Settings, history and stored document properties of the main window.
#include "app/settings_keeper.h"

#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/message_boxes.h"
#include "framework/tab_set.h"
#include "platform/system_paths.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

TSettingsKeeper::TSettingsKeeper(TQRM_FrmNotepad& window) : window_(window) {}
TSettingsKeeper::~TSettingsKeeper() = default;

void TSettingsKeeper::ReadVersion(const QString& settingsFileName) {
    file_ = std::make_unique<TSettingsFile>(settingsFileName);
    ::ReadVersion(file_->Profile(), window_.Settings);
    properties_.StoreFileName = window_.Settings.FileProperties;
    properties_.DiscardTabText = window_.Settings.V >= 1 && window_.Settings.V <= 201;
    properties_.LoadStore(DataDir());
}

bool TSettingsKeeper::LoadSettings() {
    TSettings& s = window_.Settings;
    const TLoadResult result = ::LoadSettings(file_->Profile(), s, ProgramDir());
    properties_.Capacity = s.MaxStoreProperties;
    applyBars();
    applyDefaultFont();
    window_.ApplyPageColors();
    rebuildHistoryMenu();
    for (const QString& name : result.WelcomeFiles)
        window_.OpenFiles(name, false, true);
    for (const QString& name : result.PreviousDocuments)
        window_.OpenDocument(name, false, true);
    return result.NotFirstRun;
}

void TSettingsKeeper::applyBars() {
    const TSettings& s = window_.Settings;
    window_.SetHideMenu(s.HideMenu);
    // A hidden bar is never shown in passing.
    if (!s.HideButtonBar) {
        window_.SetUseLargeButtons(s.UseLargeButtons);
        window_.SetHideButtonBar(false);
    } else {
        window_.SetHideButtonBar(true);
        window_.SetUseLargeButtons(s.UseLargeButtons);
    }
    window_.SetHideStatusBar(s.HideStatusBar);
}

void TSettingsKeeper::applyDefaultFont() {
    const TSettingsFont& f = window_.Settings.Font;
    QFont font(f.Name, f.Size);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setStyleHint(QFont::Monospace);
    window_.SetDefaultFont(font);
}

bool TSettingsKeeper::SettingsWritable() const {
    return file_ && file_->FolderWritable();
}

bool TSettingsKeeper::SaveAtExit() {
    TExitState exit;
    TPageTabs& pages = window_.Pages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TFilePage* p = pages.Page(i); p && !p->FileName.isEmpty())
            exit.PageFileNames << p->FileName;
    exit.WindowState = window_.isMaximized()                           ? 3
                       : (window_.isMinimized() || window_.isHidden()) ? 1
                                                                       : 2;
    bool ok = true;
    QString error;
    if (SettingsWritable() && !::SaveSettings(*file_, window_.Settings, exit, &error)) {
        ShowError(QStringLiteral("Error: ") + error);
        ok = false;
    }
    error.clear();
    if (!properties_.SaveStore(DataDir(), &error)) {
        ShowError(QStringLiteral("Error: ") + error);
        ok = false;
    }
    return ok;
}

void TSettingsKeeper::rebuildHistoryMenu() {
    QMenu* menu = window_.Commands().Menu(QStringLiteral("Reopen1"));
    QAction* placeholder = window_.Commands().Action(QStringLiteral("Empty1"));
    if (!menu || !placeholder) return;
    for (QAction* a : menu->actions())
        if (a != placeholder) delete a; // owned by the menu
    const THistoryList& history = window_.Settings.History;
    for (int i = 0; i < history.Count(); ++i) {
        const QString name = history.Names()[i];
        auto* item = new QAction(history.MenuText(i), menu); // owned by the menu
        item->setStatusTip(name);
        QObject::connect(item, &QAction::triggered, &window_,
                         [this, name] { window_.OpenFiles(name, false, true); });
        menu->insertAction(placeholder, item);
    }
    placeholder->setVisible(history.PlaceholderVisible());
    placeholder->setEnabled(false);
}

void TSettingsKeeper::AddToHistory(const QString& name) {
    window_.Settings.History.AddToHistory(name);
    rebuildHistoryMenu();
}

void TSettingsKeeper::RemoveFromHistory(const QString& name) {
    window_.Settings.History.RemoveFromHistory(name);
    rebuildHistoryMenu();
}

void TSettingsKeeper::StorePageProperties(TFilePage* page) {
    TFilePropRec r;
    r.AsciiText = page->AsciiText;
    r.UnixFormat = page->UnixFormat;
    r.UseDefaults = page->UseDefaultFont;
    if (!r.UseDefaults) {
        r.WordWrap = page->WordWrap();
        r.TabText = page->TabSettings();
        const QFont f = page->font();
        r.FontName = f.family().left(31);
        r.FontSize = f.pointSize() > 0 ? f.pointSize() : 0;
        r.Bold = f.bold();
        r.Italic = f.italic();
    }
    properties_.Store(page->DisplayName(), r);
}

void TSettingsKeeper::PageLeaving(TFilePage* page, bool addToHistory) {
    if (page->FileName.isEmpty() || !QFileInfo(page->FileName).isFile()) return;
    if (addToHistory) AddToHistory(page->FileName);
    StorePageProperties(page);
}

TFilePropRec TSettingsKeeper::PagePropertiesFor(const QString& name, bool* stored) const {
    TFilePropRec r;
    const bool found = properties_.Lookup(name, &r);
    if (stored) *stored = found;
    if (found && !r.UseDefaults) return r;
    if (!found) r = TFilePropRec{};
    r.UseDefaults = true;
    r.WordWrap = window_.Settings.WordWrap;
    r.TabText = window_.Settings.TabSettings;
    r.TabText.replace(QLatin1Char(';'), QLatin1Char('/'));
    return r;
}
