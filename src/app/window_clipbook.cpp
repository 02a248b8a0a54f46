// The main window's Clipbook commands and duties.
#include "app/window_clipbook.h"

#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/window_host.h"
#include "clipbook/clipbook_window.h"
#include "clipbook/template_chooser.h"
#include "framework/message_boxes.h"
#include "framework/tab_set.h"
#include "platform/file_paths.h"
#include "platform/system_paths.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

// Ties the main window's commands, page switches and exit to one Clipbook window that may or may
// not exist. It is reached through window_, a guarded pointer that turns null when the window is
// destroyed, so its existence is tested before use. The current page becomes the window's target
// editor on opening and again at page changes. The template name travels through the
// ClipbookTemplate setting: Open reads it, while BeforeExit and ClipbookClosed write it back
// through settingFor. Pages already present at construction are connected here; later ones need a
// PageCreated call.
TWindowClipbook::TWindowClipbook(TWindowHost& host) : host_(host) {
    registerHandlers();
    connect(&host_.Pages(), &TPageTabs::CurrentPageChanged, this, [this](TFilePage* page) {
        if (window_) window_->SetTargetEditor(page);
    });
    for (int i = 0; i < host_.Pages().Count(); ++i)
        PageCreated(host_.Pages().Page(i));
}

// The window received this object as its host, so it must not outlive it, although a Qt parent
// owns it too. If that parent has already destroyed it, the pointer is null and the delete does
// nothing.
TWindowClipbook::~TWindowClipbook() {
    delete window_.data();
}

TfrmClipBook* TWindowClipbook::Window() const {
    return window_;
}

void TWindowClipbook::registerHandlers() {
    TMainCommands& c = host_.Commands();
    c.SetHandler(TCommandId::Clipbook, [this] { Open(true); });
    c.SetHandler(TCommandId::AddToClipbook, [this] { addToClipbook(); });
    c.SetHandler(TCommandId::ExpandWord, [this] { expandWord(); });
    c.SetHandler(TCommandId::OpenTemplate, [this] { openTemplate(); });
    c.SetHandler(TCommandId::NewTemplate, [this] { newTemplate(); });
    // The Tools menu ticks "&Clipbook" while the window exists.
    auto opening = c.OnMenuOpening;
    // The previous handler is captured by value and run first; assigning without it would drop
    // whatever was hooked in before.
    c.OnMenuOpening = [this, opening](QMenu* menu) {
        if (opening) opening(menu);
        if (QAction* item = host_.Commands().Action(QStringLiteral("Clipbook1"));
            item && menu->actions().contains(item)) {
            item->setCheckable(true);
            item->setChecked(IsOpen());
        }
    };
}

// When the window exists it is brought to the front whatever show says; the flag matters only for
// a window created here.
void TWindowClipbook::Open(bool show) {
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = new TfrmClipBook(*this, host_.WindowWidget()); // owned by the main window
    window_->OpenTemplate(host_.Settings().ClipbookTemplate);
    window_->SetTargetEditor(host_.CurrentPage());
    window_->Loaded(); // the stored placement, and whether it was hidden
    // HiddenByUser is asked after Loaded, which restores it. A window left hidden here still
    // exists, so IsOpen is true and the menu item is ticked.
    if (show || !window_->HiddenByUser()) window_->show();
    host_.UpdateButtons();
}

void TWindowClipbook::PageCreated(TFilePage* page) {
    if (!page) return;
    connect(page, &TPliRichEdit::ClipItemDropped, this, [this](TPliRichEdit* target) {
        if (!window_) return;
        // The drop may land on a page other than the current one, so the target is switched for
        // the paste and then set back.
        window_->SetTargetEditor(target);
        window_->PasteItem();
        window_->SetTargetEditor(host_.CurrentPage());
    });
}

void TWindowClipbook::HideWithMain() {
    // A window that was already hidden leaves the flag false, so ShowWithMain does not bring it
    // up.
    hiddenWithMain_ = window_ && window_->isVisible();
    if (hiddenWithMain_) window_->hide();
}

void TWindowClipbook::ShowWithMain() {
    if (window_ && hiddenWithMain_) window_->show();
    hiddenWithMain_ = false;
}

void TWindowClipbook::BeforeExit(bool storePlacement) {
    TSettings& settings = host_.Settings();
    // Records that the window exists, even if hidden. Without a window, the template setting keeps
    // its former value.
    settings.ShowClipbook = IsOpen();
    if (!window_) return;
    if (window_->Modified()) window_->SaveTemplate();
    if (storePlacement) window_->SavePlacement();
    if (!window_->TemplateName().isEmpty())
        settings.ClipbookTemplate = settingFor(window_->TemplateName());
}

// With the setting "clips/work", the name "home" gives "clips/home"; with plain "work" it gives
// just "home".
QString TWindowClipbook::settingFor(const QString& templateName) const {
    const QString dir = ExtractDir(host_.Settings().ClipbookTemplate);
    return dir.isEmpty() ? templateName : JoinPath(dir, templateName);
}

void TWindowClipbook::addToClipbook() {
    TFilePage* page = host_.CurrentPage();
    if (!window_ || !page) return;
    window_->AddText(page->SelText()); // the new item is not selected
    host_.UpdateButtons();
}

void TWindowClipbook::expandWord() {
    if (!window_) {
        WarningBeep();
        return;
    }
    window_->SetTargetEditor(host_.CurrentPage());
    window_->ExpandWord();
}

void TWindowClipbook::openTemplate() {
    const QString path = ChooseTemplate(host_.WindowWidget(), SettingsDir(), false);
    if (!path.isEmpty()) host_.OpenDocument(path, false, true);
}

void TWindowClipbook::newTemplate() {
    TPageTabs& pages = host_.Pages();
    // Read before NewPage, which may advance the count, so that it can be put back afterwards.
    const int counter = pages.UntitledCounter;
    if (!host_.NewPage(QString(), true)) return;
    TFilePage* page = host_.CurrentPage();
    // The template page is "Clip1.clb"; the ordinary untitled pages keep their count.
    pages.UntitledCounter = counter;
    page->UntitledNumber = 0;
    page->Tag = 1;
    pages.Tabs()->SetTabCaption(pages.Tabs()->currentIndex(),
                                page->ShortName(pages.UntitledCounter));
    host_.UpdateCaption();
}

QString TWindowClipbook::ChooseSaveName(TFilePage*) {
    return ChooseTemplate(host_.WindowWidget(), SettingsDir(), true);
}

// Reloads the window only if the saved page is the template it shows. For a rename the old name is
// compared, since the window still knows the template by it: saving "a" as "b" while "a" is shown
// renames the entry to "b" if the folder is the window's, then reloads. The list is refilled in
// either case.
void TWindowClipbook::TemplateSaved(TFilePage* page, const QString& oldName) {
    if (!window_ || !page) return;
    const QString name = page->FileName;
    const bool renamed = !oldName.isEmpty() && !SameFileName(oldName, name);
    if (window_->IndexOfTemplateFile(renamed ? oldName : name) >= 0 &&
        (renamed ? NameNoExt(oldName) : NameNoExt(name)) == window_->TemplateName()) {
        if (renamed && SameFileName(ExtractDir(name), window_->Directory()))
            window_->RenameCurrentEntry(NameNoExt(name));
        // The file is newer than the window's copy: its unsaved changes give way.
        window_->LoadTemplate();
    }
    window_->FillTemplateList();
}

QString TWindowClipbook::DocumentFileName(TPliRichEdit* editor) {
    auto* page = qobject_cast<TFilePage*>(editor);
    if (!page) return QString();
    return page->TempCopyName(host_.Settings().FileBoxExt);
}

bool TWindowClipbook::OpenAddress(const QString& address) {
    // An address without a scheme is accepted: fromUserInput supplies one.
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void TWindowClipbook::ClipbookClosed(const QString& templateName) {
    if (!templateName.isEmpty()) host_.Settings().ClipbookTemplate = settingFor(templateName);
    host_.UpdateButtons();
}
