// Main window: layout, page events, caption and status line, drops, close query.
#include "app/main_window.h"

#include "app/aux_windows.h"
#include "app/browser_feature.h"
#include "app/command_rules.h"
#include "app/deferred_actions.h"
#include "app/document_commands.h"
#include "app/favorites_feature.h"
#include "app/file_operations.h"
#include "app/file_page.h"
#include "app/help_viewer.h"
#include "app/main_commands.h"
#include "app/page_tabs.h"
#include "app/preferences.h"
#include "app/settings_keeper.h"
#include "app/text_commands.h"
#include "app/window_clipbook.h"
#include "app/window_options.h"
#include "app/window_print.h"
#include "app/window_recovery.h"
#include "app/window_search.h"
#include "dialogs/prompt_dialogs.h"
#include "dialogs/ruler.h"
#include "framework/background_work.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "framework/redraw.h"
#include "framework/tab_set.h"
#include "framework/tray_icon.h"
#include "framework/wait_cursor.h"
#include "platform/file_access.h"
#include "platform/file_name_codec.h"
#include "platform/file_paths.h"
#include "platform/file_status.h"
#include "platform/instance_channel.h"
#include "platform/link_text.h"
#include "platform/os_version.h"
#include "platform/system_paths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// UpdateStatusHint appends this to the word for the page's state. With the longest of those,
// "Incomplete text", the line comes to 62 characters, well inside the 127 it is cut to.
constexpr auto kStatusSuffix = "   (Press mouse right button for shortcut menu)";

// The switch has no default, so a value outside the listed encodings falls through to the empty
// string and leaves the status panel blank. A new encoding needs its own case here to get a label.
QString charSetName(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TTextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8 with BOM");
    case TTextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case TTextEncoding::Oem850:
        return QStringLiteral("DOS/OEM");
    case TTextEncoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case TTextEncoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    }
    return QString();
}

// A positive width fixes the panel and centres its caption. Zero leaves size and alignment to the
// caller, as the stretching PStatus panel needs. The label belongs to the given parent.
QLabel* statusPanel(const QString& name, const QString& caption, int width, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMargin(1);
    if (width > 0) {
        label->setFixedWidth(width);
        label->setAlignment(Qt::AlignCenter);
    }
    return label;
}
} // namespace

QString TQRM_FrmNotepad::Banner() {
    return QStringLiteral("Quillory 2.3 - a tabbed plain-text editor. Free software, made with Qt "
                          "and QScintilla.");
}

// The order of construction matters: the layout comes before the commands, which take its bars and
// close button, the commands before the features that register handlers, and the page tabs before
// the first page. The parameter hooks capture only the window and run when a word is processed, by
// which time the members they use have been made.
TQRM_FrmNotepad::TQRM_FrmNotepad(const TStartupOptions& options, QWidget* parent)
    : TProForm<QMainWindow>(parent),
      parameters_(TParameterProcessor::Hooks{
          [this](const QString& name, bool ro, bool np) { OpenDocument(name, ro, np); },
          [this] { return settings_.FileBoxExt; }, [this] { bringForward(); },
          [this](const QString& name) {
              if (favorites_) favorites_->ListNamed(name);
          }}) {
    setObjectName(QStringLiteral("TQRM_FrmNotepad"));
    setWindowTitle(QStringLiteral("Loading..."));
    // On refusal the constructor returns with nothing built: no layout, commands or pages. The
    // refused_ flag is the only sign of it, so it has to be looked at before anything else is
    // asked of the window.
    if (OperatingSystemMajorVersion() < 4) {
        ShowError(QStringLiteral("This program needs a newer version of the operating system."));
        refused_ = true;
        return;
    }
    multipleCopies_ = options.multipleCopies;
    // The context holds a pointer to the window's own settings, not a copy, so whoever reads
    // through it sees later changes to settings_ without being told.
    pageContext_.Settings = &settings_;
    settingsFileName_ = options.settingsFileName.isEmpty()
                            ? RequestedSettingsFile({}, ProgramFile())
                            : options.settingsFileName;
    lastDirectory_ = CurrentFolder();
    setAcceptDrops(true);
    buildLayout();
    documents_ = std::make_unique<TDocumentCommands>(*this);
    search_ = std::make_unique<TWindowSearch>(*this);
    // The state callback is evaluated when a rule is checked. CommandState starts by reading the
    // page count, so no rule may be checked before pages_ is made further down.
    commands_ = new TMainCommands(this, pButtonBar_, pSpeedButtonBar_, sbClosePage_,
                                  [this] { return CommandState(); });
    commands_->OnMenuOpening = [this](QMenu* menu) { menuOpening(menu); };
    // Some of these handlers bind a reference to the object in documents_, so it has to exist by
    // now. The favourites, browser, print and options parts add their own handlers after their
    // construction.
    registerHandlers();
    aux_ = new TAuxWindows(*this, ruler_, options.splash); // owned by the window
    favorites_ = std::make_unique<TFavoritesFeature>(*this);
    favorites_->RegisterHandlers();
    browser_ = std::make_unique<TBrowserFeature>(*this, [] { return SettingsDir(); });
    browser_->RegisterHandlers();
    documents_->OnRenamed = [this](const QString& oldName, const QString& newName) {
        favorites_->Commands().DocumentRenamed(oldName, newName);
    };
    // Without the help file beside the program's data, both the menu item and its separator are
    // hidden, so no stray line is left in the menu.
    const bool htmlHelp = QFileInfo::exists(ProgramDataDir() + QStringLiteral("/html.hlp"));
    commands_->Action(QStringLiteral("HTMLHelp1"))->setVisible(htmlHelp);
    commands_->Action(QStringLiteral("HTMLHelpSeparator"))->setVisible(htmlHelp);
    // A default font with an average character width above 8 pixels enlarges the starting size by
    // a fifth, from 760 by 520 to 912 by 624. Stored settings are loaded later.
    QSize size(760, 520);
    if (QFontMetrics(QApplication::font()).averageCharWidth() > 8)
        size = size * 6 / 5; // large fonts
    resize(size);

    keeper_ = std::make_unique<TSettingsKeeper>(*this);
    keeper_->ReadVersion(settingsFileName_);
    // The placement store below keeps this reference and reads and writes the profile through it,
    // so the keeper and its file must live as long as placement can be loaded or saved. Writing a
    // value there changes the profile; it is the profile's Save that puts it on disk.
    TProfileFile& ini = keeper_->File().Profile();
    SetPlacementStore(TPlacementStore{[&ini](const QString& s, const QString& k, const QString& d) {
                                          return ini.ReadString(s, k, d);
                                      },
                                      [&ini](const QString& s, const QString& k, const QString& v) {
                                          ini.WriteString(s, k, v);
                                      }});
    print_ = std::make_unique<TWindowPrint>(*this, ini);
    print_->RegisterHandlers();
    // The filter hook uses files_, which is made a few lines further down, so it may fire only
    // after that. It maps the remembered filter index from the old list to the new one, since a
    // bare index would point to another entry once the list changes.
    TWindowOptions::Hooks optionHooks;
    optionHooks.filterChanged = [this](const QString& oldFilter, const QString& newFilter) {
        // The favourite lists' file dialog and the open dialog's remembered choice follow.
        favorites_->Commands().SetFilter(newFilter);
        files_->FilterIndex = FilterIndexAfterChange(oldFilter, newFilter, files_->FilterIndex);
    };
    optionHooks.defaultExtension = [this](const QString& extension) {
        favorites_->Commands().SetDefExt(extension);
    };
    options_ = std::make_unique<TWindowOptions>(*this, std::move(optionHooks));
    options_->RegisterHandlers();
    // These hooks reach print_ and clipbook_ through the window at call time. clipbook_ does not
    // exist yet here, so no template may be saved until construction has got past it.
    TFileOperations::Hooks fileHooks;
    fileHooks.printPage = [this](TFilePage* page) { print_->PrintOpened(page); };
    fileHooks.chooseTemplateName = [this](TFilePage* p) { return clipbook_->ChooseSaveName(p); };
    fileHooks.templateSaved = [this](TFilePage* p, const QString& old) {
        clipbook_->TemplateSaved(p, old);
    };
    files_ = std::make_unique<TFileOperations>(*this, std::move(fileHooks));
    // The hooks are matched by position: save a page, whether to save without asking, a page is
    // leaving, set up a new page, reset a page to defaults. Swapping two of the same signature
    // would still compile, so keep the order of the Hooks struct.
    pages_ = new TPageTabs(tabPages_, pageStack_, &pageContext_,
                           TPageTabs::Hooks{
                               [this](TFilePage* p) { return SavePage(p); },
                               [this] { return settings_.AutoSaveFiles; },
                               [this](TFilePage* p) { keeper_->PageLeaving(p); },
                               [this](TFilePage* p) { setupPage(p); },
                               [this](TFilePage* p) { applyPageDefaults(p); },
                           },
                           this);
    connect(pages_, &TPageTabs::CurrentPageChanged, this, &TQRM_FrmNotepad::currentPageChanged);
    clipbook_ = std::make_unique<TWindowClipbook>(*this);
    // The first callback asks for a check of changed files only while the application is active;
    // otherwise AppActivated posts one when the user comes back. The second defers its warning, so
    // the box does not open inside the recovery code that reports it.
    recovery_ = std::make_unique<TWindowRecovery>(
        *this,
        [this] {
            if (QGuiApplication::applicationState() == Qt::ApplicationActive) PostExternalCheck();
        },
        [this](const QString& text) {
            Deferred()->Post([text] { ShowMessageBox(text, TMsgKind::Warning, mbOK); });
        });

    // A leading blank in the title marks a window that allows multiple copies. UpdateCaption and
    // ToggleMultipleCopies keep the same mark, so the three have to agree.
    setWindowTitle(multipleCopies_ ? QStringLiteral(" Quillory") : QStringLiteral("Quillory"));
    setStatusTip(Banner());
    pStatus_->setText(Banner());

    {
        // The window gets a blank page before the settings are read, so the code that follows has
        // a current page to work with. A document opened later may take this page over.
        TWaitCursor wait;
        pages_->NewPage(QString(), true);
    }
    UpdateCaption();
    // The tray icon has to exist before SetMinimizeToTray is called below: that setter returns
    // early without it, and the icon would never be switched on.
    trayIcon_ = new TSysTrayObj(this, QStringLiteral("Quillory"), windowIcon()); // owned by us
    connect(trayIcon_, &TSysTrayObj::Clicked, this, &TQRM_FrmNotepad::restoreFromTray);
    settingsFileExisted_ = keeper_->LoadSettings();
    aux_->ApplySettings();
    print_->LoadSettings();
    // The loaded value is passed back through its setter on purpose. Loading fills only the field,
    // while the setter also activates the tray icon and chooses which parts of the placement are
    // kept.
    SetMinimizeToTray(settings_.MinimizeToTray);
    SetScaleDialogs(settings_.ScaleDialogs);

    // The documents open before the command line's (welcome files, the last run's).
    QList<const TFilePage*> before;
    // Recorded after the settings are loaded and before the words are processed, so the list
    // separates documents that were already open from those the command line adds. The blank page
    // is left out, so a file that takes it over still counts as new.
    for (int i = 0; i < pages_->Count(); ++i)
        if (const TFilePage* page = pages_->Page(i); page && !page->IsBlank) before << page;
    for (const QString& word : options.words)
        ProcessParameter(word);
    // A word can be held back until the next one arrives. The empty word marks the end of the line
    // and lets the held one be dealt with.
    if (!parameters_.PendingParameter.isEmpty()) ProcessParameter(QString());
    parameters_.PrintAfterOpen = false;
    favorites_->Start(SettingsDir());

    // The first file named on the command line is the current document (it may have taken
    // the blank first page); without one the first tab is.
    int first = 0;
    // Pages are compared by pointer with those open before. With A and B reopened and C named on
    // the command line, the pages are A, B, C and first becomes 2; with no new document it stays
    // 0.
    for (int i = 0; i < pages_->Count(); ++i)
        if (const TFilePage* page = pages_->Page(i);
            page && !page->IsBlank && !before.contains(page)) {
            first = i;
            break;
        }
    if (pages_->Count() > 0) SelectPage(first);
    if (CurrentPage() && CurrentPage()->Modified()) UpdateTabCaption(0);
    UpdateButtons();
}

// The constructor can return before the layout is built, which is why the tab bar is tested before
// use.
TQRM_FrmNotepad::~TQRM_FrmNotepad() {
    if (tabPages_) tabPages_->SetDestroyObjects(false); // the page stack frees the pages
}

// Stacks the window from top to bottom: large tool bar, small tool bar, documents under the ruler,
// tabs, status line. It runs before commands_ exists, so the signal handlers set up here look it
// up through the window when they fire and must not use it while connecting.
void TQRM_FrmNotepad::buildLayout() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pButtonBar_ = new QWidget(central);
    pButtonBar_->setObjectName(QStringLiteral("PButtonBar"));
    pButtonBar_->setFixedHeight(44);
    // Hidden from the start, since a bar is shown only through showBars, which lets at most one of
    // the two tool bars be visible.
    pButtonBar_->hide();
    column->addWidget(pButtonBar_);

    pSpeedButtonBar_ = new QWidget(central);
    pSpeedButtonBar_->setObjectName(QStringLiteral("PSpeedButtonBar"));
    pSpeedButtonBar_->setFixedHeight(29);
    auto* speedRow = new QHBoxLayout(pSpeedButtonBar_);
    speedRow->setContentsMargins(2, 2, 3, 2);
    speedRow->setSpacing(0);
    // The stretch takes up the free space and so holds the close button at the right edge.
    speedRow->addStretch(1);
    sbClosePage_ = new QToolButton(pSpeedButtonBar_);
    sbClosePage_->setObjectName(QStringLiteral("SBClosePage"));
    sbClosePage_->setText(QStringLiteral("X"));
    sbClosePage_->setFixedSize(18, 18);
    sbClosePage_->setAutoRaise(true);
    speedRow->addWidget(sbClosePage_);
    column->addWidget(pSpeedButtonBar_);

    pnlDesktop_ = new QWidget(central);
    pnlDesktop_->setObjectName(QStringLiteral("pnlDesktop"));
    auto* desk = new QVBoxLayout(pnlDesktop_);
    desk->setContentsMargins(0, 0, 0, 0);
    desk->setSpacing(0);
    ruler_ = new TRuler(pnlDesktop_); // Ruler1, above the documents
    desk->addWidget(ruler_);
    pageStack_ = new QStackedWidget(pnlDesktop_);
    desk->addWidget(pageStack_);
    // The only item with a stretch factor, so the documents take up all height gained when the
    // window grows while the bars keep theirs.
    column->addWidget(pnlDesktop_, 1);

    tabPages_ = new TEnhTabSet(central);
    tabPages_->setObjectName(QStringLiteral("tabPages"));
    tabPages_->setStatusTip(QStringLiteral("Press mouse right button for shortcut menu"));
    // The tab under the pointer is selected before the menu opens, because the menu's commands act
    // on the current page. Beside the tabs tabAt gives -1 and the menu opens for the page that is
    // current already.
    connect(tabPages_, &TEnhTabSet::RightButtonReleased, this, [this](QPoint global) {
        const int index = tabPages_->tabAt(tabPages_->mapFromGlobal(global));
        if (index >= 0 && index != tabPages_->currentIndex()) SelectPage(index);
        commands_->Menu(QStringLiteral("mnuMainShortcuts"))->popup(global);
    });
    // Each tab's close button and a middle click close that tab's page, asking as Close does.
    tabPages_->setTabsClosable(true);
    // Close works on the current page, so another tab's page is selected first; without that its
    // close button would close the wrong document. Running the command instead of calling
    // ClosePage keeps the enabling rule in force.
    connect(tabPages_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index < 0 || index >= tabPages_->count()) return;
        if (index != tabPages_->currentIndex()) SelectPage(index);
        commands_->Run(TCommandId::Close);
    });
    column->addWidget(tabPages_);

    pBottomBar_ = new QWidget(central);
    pBottomBar_->setObjectName(QStringLiteral("PBottomBar"));
    pBottomBar_->setFixedHeight(22);
    pBottomBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pBottomBar_, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        commands_->Menu(QStringLiteral("mnuAbout"))->popup(pBottomBar_->mapToGlobal(pos));
    });
    auto* statusRow = new QHBoxLayout(pBottomBar_);
    statusRow->setContentsMargins(1, 1, 1, 1);
    statusRow->setSpacing(2);
    pStatus_ = statusPanel(QStringLiteral("PStatus"), QString(), 0, pBottomBar_);
    pStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pStatus_->setMinimumWidth(1);
    // With its width ignored by the layout, a long hint is cut off in the panel instead of forcing
    // the whole window wider.
    pStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pInsert_ = statusPanel(QStringLiteral("PInsert"), QStringLiteral("Ins"), 40, pBottomBar_);
    pInsert_->setStatusTip(QStringLiteral("Status of Insert/Overwrite mode"));
    pCaretPos_ = statusPanel(QStringLiteral("PCaretPos"), QStringLiteral("1:1"), 59, pBottomBar_);
    pCaretPos_->setStatusTip(QStringLiteral("Caret position (line:column)"));
    // The current page's character set, and its line ends: a click offers the other style.
    pCharSet_ = statusPanel(QStringLiteral("PCharSet"), QStringLiteral("UTF-8"), 110, pBottomBar_);
    pCharSet_->setStatusTip(QStringLiteral("Character set of the current document"));
    pLineEnds_ = new QToolButton(pBottomBar_);
    pLineEnds_->setObjectName(QStringLiteral("PLineEnds"));
    pLineEnds_->setText(QStringLiteral("CR LF"));
    pLineEnds_->setAutoRaise(true);
    pLineEnds_->setFixedWidth(50);
    pLineEnds_->setStatusTip(QStringLiteral("Line ends of the current document (click to change)"));
    // Builds a small menu with one entry, the style the page does not have. With UnixFormat at 1
    // it offers CR LF and choosing that stores 0; otherwise it offers LF and stores 1. The menu
    // deletes itself on closing, so a new one is made for each click.
    connect(pLineEnds_, &QToolButton::clicked, this, [this] {
        TFilePage* page = CurrentPage();
        if (!page) return;
        auto* menu = new QMenu(pLineEnds_);
        menu->setObjectName(QStringLiteral("mnuLineEnds"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool lf = page->UnixFormat == 1;
        // popup returns at once, so the page may be closed before an entry is chosen. The guarded
        // pointer turns null in that case and the choice is dropped. The style is the one seen
        // when the menu opened.
        connect(menu->addAction(lf ? QStringLiteral("CR LF") : QStringLiteral("LF")),
                &QAction::triggered, this, [this, page = QPointer<TFilePage>(page), lf] {
                    if (!page) return;
                    page->UnixFormat = lf ? 0 : 1;
                    page->SetModified(true); // a save writes the new line ends
                    if (page == CurrentPage()) UpdateTabCaption(-1);
                    UpdateButtons();
                    UpdateCaretPosition();
                });
        menu->popup(pLineEnds_->mapToGlobal(QPoint(0, 0)));
    });
    statusRow->addWidget(pStatus_, 1);
    statusRow->addWidget(pCharSet_);
    statusRow->addWidget(pLineEnds_);
    statusRow->addWidget(pInsert_);
    statusRow->addWidget(pCaretPos_);
    column->addWidget(pBottomBar_);

    setCentralWidget(central);
}

// Takes words handed over by later starts of the program. The handlers are connected before Listen
// is called, so nothing that arrives right away is missed. The result is that of Listen, false
// when this window could not become the listener.
bool TQRM_FrmNotepad::StartHandOverServer() {
    handOver_ = new THandOverServer(this);
    handOver_->SetCaptionProvider([this] { return windowTitle(); });
    // The words wait while a question or dialog is open: handled inside its loop they would
    // change the pages under the question's feet.
    connect(handOver_, &THandOverServer::ParameterReceived, this, [this](const QString& word) {
        Deferred()->Post([this, word] { ProcessParameter(word); });
    });
    // A hand-over's relative names are meant in the sender's directory.
    const QString ownDirectory = CurrentFolder();
    connect(handOver_, &THandOverServer::DirectoryReceived, this, [this](const QString& directory) {
        Deferred()->Post([directory] { SetCurrentFolder(directory); });
    });
    // The empty word comes before the directory is restored, since the word still held back may be
    // a relative name. If the sender stands in /srv/docs and hands over notes.txt, that name must
    // be resolved while /srv/docs is still current.
    connect(handOver_, &THandOverServer::LastParameterReceived, this, [this, ownDirectory] {
        Deferred()->Post([this, ownDirectory] {
            parameters_.PrintAfterOpen = false;
            ProcessParameter(QString());
            SetCurrentFolder(ownDirectory);
        });
    });
    return handOver_->Listen();
}

// Can be null, and callers that may run without a page test for it. pages_ itself must exist, so
// this is not to be called before the constructor has made it.
TFilePage* TQRM_FrmNotepad::CurrentPage() const {
    return pages_->CurrentPage;
}

// Serves both new pages, through setupPage, and pages reset by the tab object. The font comes from
// the desktop panel, which holds the default font for all pages, and UseDefaultFont marks the page
// to follow later changes made by SetDefaultFont.
void TQRM_FrmNotepad::applyPageDefaults(TFilePage* page) {
    page->setFont(pnlDesktop_->font());
    page->SetPageColors(PaperColor(), InkColor());
    page->UseDefaultFont = true;
    page->SetWordWrap(settings_.WordWrap);
    page->SetTabSettings(settings_.TabSettings);
    page->AsciiText = false;
    page->UnixFormat = 1; // new documents get the platform's line ends
}

// Runs once per page as it is made, which is why the signal connections are here and not in
// applyPageDefaults, where a repeated call would double them. clipbook_ and recovery_ are made
// after pages_ and are therefore tested; browser_ is made before it.
void TQRM_FrmNotepad::setupPage(TFilePage* page) {
    applyPageDefaults(page);
    ApplyEditorOptions(settings_, *page);
    page->SetPopupMenu(commands_->Menu(QStringLiteral("mnuEditor")));
    browser_->WatchPage(page);
    if (clipbook_) clipbook_->PageCreated(page);
    if (recovery_) recovery_->Watch(page);
    // The signal carries the base editor type. The cast down holds because the sender is the
    // TFilePage this connection was made for.
    connect(page, &TPliRichEdit::OnChange, this,
            [this](TPliRichEdit* p) { pageChanged(static_cast<TFilePage*>(p)); });
    connect(page, &TPliRichEdit::OnCursorMove, this, [this](TPliRichEdit* p) {
        if (p == CurrentPage()) UpdateCaretPosition();
    });
    connect(page, &TPliRichEdit::OverwriteModeChanged, this, [this](TPliRichEdit* p) {
        if (p == CurrentPage())
            pInsert_->setText(p->OverwriteMode() ? QStringLiteral("Ovr") : QStringLiteral("Ins"));
    });
}

// Ignores changes while the window is starting, while a page is loading its text, and in pages
// that are not current. Otherwise loading a file would count as editing it.
void TQRM_FrmNotepad::pageChanged(TFilePage* page) {
    if (!activated_ || page->Loading() || page != CurrentPage()) return;
    if (!page->Modified()) {
        page->setFocus();
        UpdateStatusHint();
    }
    // modifiedShown_ is the state last shown to the user, so the tab is relabelled only when the
    // state flips. The first typed character finds true against false and relabels; UpdateButtons
    // then stores true, and the next character skips it.
    if (page->Modified() != modifiedShown_) UpdateTabCaption(-1);
    UpdateButtons();
}

// Refreshes the position, character set and line-end panels together, so any change to one of
// these can call it.
void TQRM_FrmNotepad::UpdateCaretPosition() {
    TFilePage* page = CurrentPage();
    if (!page) return;
    int line = 0, column = 0;
    page->GetCaretPos(line, column);
    pCaretPos_->setText(QStringLiteral("%1:%2").arg(line).arg(column));
    // Wide enough for the document's last line and a four-digit column, never narrower than
    // at start.
    const QString widest = QString(QString::number(page->LineCount()).size(), QLatin1Char('8')) +
                           QStringLiteral(":8888");
    const int frame = pCaretPos_->width() - pCaretPos_->contentsRect().width();
    // The sample text has one 8 for each digit of the line count: 12345 lines give 88888:8888. The
    // panel is sized for that and not for the current position, so it does not jump while the
    // caret moves.
    const int width = std::max(59, pCaretPos_->fontMetrics().horizontalAdvance(widest) + frame + 4);
    if (pCaretPos_->width() != width) pCaretPos_->setFixedWidth(width);
    const TTextFileFormat format = page->SaveFormat();
    pCharSet_->setText(charSetName(format.encoding));
    pLineEnds_->setText(format.lineEnds == TLineEndStyle::Lf ? QStringLiteral("LF")
                                                             : QStringLiteral("CR LF"));
}

// The page must not be null, and it has to be the current page already: the caret, caption and
// hint are read through CurrentPage(), the insert mode from the argument. Before the first
// activation only these labels are set, and focus and buttons are left alone.
void TQRM_FrmNotepad::currentPageChanged(TFilePage* page) {
    if (activated_) {
        print_->CurrentPageChanged();
        // A search over documents keeps the focus in its dialog.
        if (page->isVisible() && !(search_ && search_->SearchRunning()) &&
            !aux_->Selector().KeepsFocus())
            page->setFocus();
        UpdateButtons();
    }
    UpdateCaretPosition();
    pInsert_->setText(page->OverwriteMode() ? QStringLiteral("Ovr") : QStringLiteral("Ins"));
    UpdateCaption();
    UpdateStatusHint();
}

// Before the window is first activated the buttons are not refreshed here, as the constructor and
// FirstActivate each do it once at their end.
bool TQRM_FrmNotepad::NewPage(const QString& name, bool newPageWanted) {
    const bool done = pages_->NewPage(name, newPageWanted);
    if (done && activated_) UpdateButtons();
    return done;
}

// When closing leaves a single blank page, that page is marked for reuse, so the next document can
// take its place instead of adding a tab beside an empty one. The New command clears the mark
// again.
bool TQRM_FrmNotepad::ClosePage() {
    const bool closed = pages_->ClosePage();
    if (tabPages_->currentIndex() == 0 && pages_->Count() == 1 && CurrentPage() &&
        CurrentPage()->IsBlank)
        pages_->ReuseBlankPage = true;
    return closed;
}

void TQRM_FrmNotepad::CloseAllPages() {
    pages_->CloseAllPages();
}
int TQRM_FrmNotepad::FindPage(const QString& name) const {
    return pages_->FindPage(name);
}
void TQRM_FrmNotepad::SelectPage(int index) {
    pages_->SelectPage(index);
}
void TQRM_FrmNotepad::UpdateTabCaption(int index) {
    pages_->UpdateTabCaption(index);
    if (activated_) aux_->PagesChanged(); // a page saved under a new name
}

// Gives "Quillory (name)", with empty brackets when there is no page. On some platforms Qt adds
// the application's display name to window titles; the empty one keeps the caption as composed
// here.
void TQRM_FrmNotepad::UpdateCaption() {
    const QString name = CurrentPage() ? ReadableFileName(CurrentPage()->DisplayName()) : QString();
    QString caption = QStringLiteral("Quillory (") + name + QLatin1Char(')');
    if (multipleCopies_) caption.prepend(QLatin1Char(' '));
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(QString());
}

// The first state that applies wins: an incomplete text is reported as such even when it is also
// read only or modified. The text is kept as the page's status tip, which the event handler shows
// again when the pointer moves over the page.
void TQRM_FrmNotepad::UpdateStatusHint() {
    TFilePage* page = CurrentPage();
    if (!page) return;
    QString text;
    if (page->Incomplete)
        text = QStringLiteral("Incomplete text");
    else if (page->ReadOnly())
        text = QStringLiteral("Read only");
    else if (page->Modified())
        text = QStringLiteral("Modified");
    else
        text = QStringLiteral("Ready");
    text = (text + QLatin1String(kStatusSuffix)).left(127);
    // An unchanged hint ends here, which leaves the status line with whatever tip it shows and
    // makes frequent calls cheap.
    if (page->statusTip() == text) return;
    // Once the window is up, a change of the page's state shows in the status line at once
    // (at start the line keeps the banner).
    const bool show = activated_ && !settings_.HideStatusBar;
    page->setStatusTip(text);
    if (show) pStatus_->setText(text);
}

// The common refresh after anything that may change a command's state. It also records the
// modified state now on show, which pageChanged compares against, so callers that relabel a tab by
// that comparison must do so before calling this.
void TQRM_FrmNotepad::UpdateButtons() {
    TFilePage* page = CurrentPage();
    if (!page) return;
    modifiedShown_ = page->Modified();
    // A hidden tool bar is not kept up to date. SetHideButtonBar makes up for that by calling this
    // when the bar comes back.
    if (!settings_.HideButtonBar) {
        commands_->UpdateButtonStates();
        QToolButton* wrap = commands_->Button(QStringLiteral("SBWordWrap"));
        if (wrap->isChecked() != page->WordWrap()) wrap->setChecked(page->WordWrap());
    }
    if (activated_) aux_->PagesChanged();
    UpdateCaption();
    UpdateStatusHint();
}

void TQRM_FrmNotepad::ProcessParameter(const QString& word) {
    parameters_.ProcessParameter(word);
}

// The command line of this start is processed in the constructor, before the window counts as
// activated, so its words do not show a window that is still being built.
void TQRM_FrmNotepad::bringForward() {
    // A later start brings the window back, from the tray too.
    if (!activated_) return;
    restoreFromTray();
}

void TQRM_FrmNotepad::OpenDocument(const QString& name, bool readOnly, bool newPage) {
    files_->OpenDocument(name, readOnly, newPage);
}

void TQRM_FrmNotepad::OpenFiles(const QString& name, bool readOnly, bool newPage) {
    files_->OpenFiles(name, readOnly, newPage);
}

bool TQRM_FrmNotepad::AddFilePage(const QString& name, bool readOnly, const TFilePropRec& record,
                                  bool newPage) {
    return files_->AddFilePage(name, readOnly, record, newPage, true);
}

void TQRM_FrmNotepad::OpenDialog() {
    files_->OpenDialog();
}
bool TQRM_FrmNotepad::SavePage(TFilePage* page) {
    return files_->SavePage(page);
}
TFilePropRec TQRM_FrmNotepad::PagePropertiesFor(const QString& name, bool* stored) const {
    return keeper_->PagePropertiesFor(name, stored);
}
void TQRM_FrmNotepad::RemoveFromHistory(const QString& name) {
    keeper_->RemoveFromHistory(name);
}
// With whole true the full text is saved, as Save As does; with false only the selection, as Save
// Selection does.
bool TQRM_FrmNotepad::SavePageAs(TFilePage* page, bool whole) {
    return files_->SavePageAs(page, whole);
}

// Status tips of menus and child widgets travel up to the window and end in its own status panel.
// Returning true stops them there; while the bar is hidden the base class handles them.
bool TQRM_FrmNotepad::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip && pBottomBar_->isVisible()) {
        pStatus_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return TProForm<QMainWindow>::event(event);
}

void TQRM_FrmNotepad::SetupForm() {
    SetAppForm(true);
    FScreenCentred = true; // where no position is stored
    FAutoPlacement = settings_.AutoSavePos;
    FSysMenuItems = smiStayOnTop | smiSaveWindowState;
    // With minimizing to the tray on, only size and position are kept, not the window state.
    // SetMinimizeToTray makes the same choice at run time, so a change here belongs there too.
    FPlacementParts = settings_.MinimizeToTray ? ppSize | ppPosition : ppAll;
}

void TQRM_FrmNotepad::FirstActivate() {
    if (activated_) return;
    TProForm<QMainWindow>::FirstActivate();
    // From here on the guarded updates of buttons, status line and auxiliary windows take effect.
    // The flag is set before the calls below, because several of them do nothing without it, and
    // after the base class has done its own first activation.
    activated_ = true;
    if (QMenu* menu = SystemMenu()) {
        updateSystemMenu();
        connect(menu, &QMenu::aboutToShow, this, &TQRM_FrmNotepad::updateSystemMenu);
    }
    SetMainShown(true);
    // A minimized start goes through MinimizeBlocked when the tray is wanted, which itself falls
    // back to a plain minimize if no tray is available.
    if (StartMinimized()) {
        if (settings_.MinimizeToTray)
            MinimizeBlocked();
        else
            showMinimized();
    }
    if (TFilePage* page = CurrentPage()) page->setFocus();
    if (settings_.ShowClipbook) clipbook_->Open(false);
    UpdateButtons();
    aux_->MainWindowShown(settingsFileExisted_);
    if (settings_.AutoRefresh && CurrentPage()) CurrentPage()->viewport()->update();
    // The activation that showed the window came before it counted as shown: a file changed
    // while it was loading is asked about now.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) PostExternalCheck();
    // Unsaved changes an ended run left are offered once the window is up.
    QTimer::singleShot(0, this, [this] { recovery_->Start(); });
}

// Saving the window state by hand is offered only while it is not saved automatically on closing.
// It is worked out again each time the menu opens, as the option can change in between.
void TQRM_FrmNotepad::updateSystemMenu() {
    if (QAction* save = SystemMenuAction(scSaveWindowState))
        save->setEnabled(!settings_.AutoSavePos);
}

void TQRM_FrmNotepad::WindowStateSaved() {
    // Written to disk at once: the position asked for survives a crash or a killed session.
    if (!keeper_->SettingsWritable()) return;
    QString error;
    if (!keeper_->File().Profile().Save(&error)) ShowError(QStringLiteral("Error: ") + error);
}

void TQRM_FrmNotepad::AppActivated() {
    TProForm<QMainWindow>::AppActivated();
    PostExternalCheck();
}

// Created on first use, so code that runs early in construction can already defer work. The window
// owns it.
TDeferredActions* TQRM_FrmNotepad::Deferred() {
    if (!deferred_) deferred_ = new TDeferredActions(this);
    return deferred_;
}

// One check waits at a time: activations during a question add nothing.
void TQRM_FrmNotepad::PostExternalCheck() {
    if (externalCheckPosted_) return;
    externalCheckPosted_ = true;
    Deferred()->Post([this] {
        // Cleared before the check and not after it, so an activation that arrives while the check
        // is at work can post another and a later change is not overlooked.
        externalCheckPosted_ = false;
        documents_->CheckExternalChanges();
    });
}

void TQRM_FrmNotepad::MinimizeBlocked() {
    // Minimizing to the tray: the window goes, the tray icon brings it back. Without a tray
    // the window minimizes as any other.
    if (trayIcon_ && trayIcon_->Active() && trayIcon_->Supported()) {
        aux_->Selector().HideForTray();
        clipbook_->HideWithMain();
        // The icon is shown before the window is hidden, so the user is not left without a way
        // back to it. The selector and the clipbook go first, as they would otherwise stay on
        // screen without their main window.
        trayIcon_->SetVisible(true);
        hide();
    } else {
        showMinimized();
    }
}

// Also called for a window that is already visible, which is then just raised and activated and
// loses its tray icon.
void TQRM_FrmNotepad::restoreFromTray() {
    if (isHidden() || isMinimized()) {
        // Read before showNormal, which makes the window visible and would hide the difference.
        // Only a return from the tray has to bring back the selector and the clipbook; a plain
        // minimize did not put them away.
        const bool fromTray = isHidden();
        showNormal();
        if (fromTray) {
            aux_->Selector().ShowAfterTray();
            clipbook_->ShowWithMain();
        }
        if (CurrentPage()) CurrentPage()->setFocus();
    }
    if (trayIcon_) trayIcon_->SetVisible(false);
    raise();
    activateWindow();
}

void TQRM_FrmNotepad::SetMinimizeToTray(bool value) {
    settings_.MinimizeToTray = value;
    if (!trayIcon_) return;
    trayIcon_->SetActive(value);
    // Minimizing is refused only when the option is on and a tray is supported; the attempt then
    // ends in MinimizeBlocked, which hides the window. With the option on but no tray the result
    // is true and the window minimizes in the usual way.
    SetCanMinimize(!value || !trayIcon_->Supported());
    SetPlacementParts(value ? ppSize | ppPosition : ppAll);
}

// Works in two stages. First each modified page is put to the user, and one cancel ends the whole
// attempt. Only when all are settled are the settings gathered and written and the recovery data
// finished. closingDown_ is true throughout and goes back to false when closing is refused.
bool TQRM_FrmNotepad::FormCloseQuery() {
    closingDown_ = true;
    bool allowed = true;
    for (int i = 0; i < pages_->Count(); ++i) {
        TFilePage* page = pages_->Page(i);
        if (!page) continue;
        if (page->Modified()) {
            // QuerySavePage takes no page and asks about the current one, so the page in question
            // has to be selected first. This also shows the user which document the question is
            // about.
            SelectPage(i);
            tabPages_->setCurrentIndex(i);
            if (pages_->QuerySavePage() == mbCancel) {
                allowed = false;
                break;
            }
        }
        keeper_->PageLeaving(page, !settings_.AutoLoadFiles);
    }
    if (allowed) {
        // A stored family this system lacks stays stored while its fallback is shown.
        const QString family = pnlDesktop_->font().family();
        // The shown family is stored unless the stored one is missing here and the system's fixed
        // font is on show in its place. A file naming a font that this system lacks thus keeps it,
        // while a font the user picked instead replaces it.
        if (QFontDatabase::hasFamily(settings_.Font.Name) ||
            family != QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
            settings_.Font.Name = family.left(31);
        // Qt reports -1 for a font sized in pixels; the size stored earlier is kept then.
        if (pnlDesktop_->font().pointSize() > 0)
            settings_.Font.Size = pnlDesktop_->font().pointSize();
        settings_.Font.Bold = pnlDesktop_->font().bold();
        settings_.Font.Italic = pnlDesktop_->font().italic();
        // Window placement goes into the settings file before it is written.
        SetPlacementWritable(keeper_->SettingsWritable());
        if (settings_.AutoSavePos) SavePlacement();
        // Each part puts its values into the settings before SaveAtExit writes them, so a new part
        // that has something to store belongs above that call. Recovery is finished only after the
        // settings have been written.
        aux_->StoreSettings(settings_.AutoSavePos);
        clipbook_->BeforeExit(settings_.AutoSavePos);
        keeper_->SaveAtExit();
        recovery_->Finish();
        tabPages_->SetDestroyObjects(false);
        // A temporary file that cannot be deleted is reported but does not keep the window open.
        // The list is emptied either way, so the same names are not tried twice.
        try {
            DeleteTempFiles(pageContext_.TempFiles);
        } catch (const std::exception& e) {
            ReportError(e);
        }
        pageContext_.TempFiles.clear();
    }
    closingDown_ = allowed;
    return allowed;
}

// The palette is read on each call, so a changed system theme is picked up the next time the
// colours are applied.
QColor TQRM_FrmNotepad::PaperColor() const {
    const QPalette system = QApplication::palette();
    return SettingsColor(settings_.PageColor, system.color(QPalette::Base),
                         system.color(QPalette::Text));
}

QColor TQRM_FrmNotepad::InkColor() const {
    const QPalette system = QApplication::palette();
    // The default black text on the system's page colour is the system's text colour: black
    // is only sure to be readable on a light palette.
    if (settings_.TextColor == 0 && settings_.PageColor == kColorWindow)
        return system.color(QPalette::Text);
    return SettingsColor(settings_.TextColor, system.color(QPalette::Base),
                         system.color(QPalette::Text));
}

// Brings the desktop, all open pages and the tabs to the colours in the settings. New pages fetch
// the same colours in applyPageDefaults.
void TQRM_FrmNotepad::ApplyPageColors() {
    const QColor paper = PaperColor();
    const QColor ink = InkColor();
    QPalette desk = pnlDesktop_->palette();
    desk.setColor(QPalette::Window, paper);
    pnlDesktop_->setPalette(desk);
    for (int i = 0; i < pages_->Count(); ++i)
        if (TFilePage* page = pages_->Page(i)) page->SetPageColors(paper, ink);
    // Coloured tabs show the other tabs in the page colours; the selected tab keeps the
    // window's colours, so it stands out and its label stays readable on any palette.
    tabPages_->setStyleSheet(
        settings_.ColorTabs
            ? QStringLiteral("QTabBar::tab { padding: 2px 10px; border: 1px solid palette(mid); }"
                             "QTabBar::tab:!selected { background: %1; color: %2; }"
                             "QTabBar::tab:selected { background: palette(window); "
                             "color: palette(window-text); }")
                  .arg(paper.name(), ink.name())
            : QString());
}

// The desktop panel is where the default font is kept: new pages copy it from there and
// FormCloseQuery stores it from there. Pages whose UseDefaultFont is off, as after the Word Wrap
// command, keep the font they have.
void TQRM_FrmNotepad::SetDefaultFont(const QFont& font) {
    pnlDesktop_->setFont(font);
    for (int i = 0; i < pages_->Count(); ++i)
        if (TFilePage* page = pages_->Page(i); page && page->UseDefaultFont) page->setFont(font);
    if (activated_) aux_->PagesChanged(); // the ruler follows the font
}

void TQRM_FrmNotepad::closeEvent(QCloseEvent* event) {
    if (TBackgroundWork::Running()) {
        // Asked from the event loop of a save or a long command: closing is asked again once
        // that has ended, never under it.
        event->ignore();
        Deferred()->Post([this] { close(); });
        return;
    }
    // This call does more than ask. When it returns true the settings are already written and the
    // temporary files removed, so it must not be used as a mere test.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// Drags without URLs, such as selected text, are not accepted here. Whether a URL is a local file
// is decided only on the drop.
void TQRM_FrmNotepad::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TQRM_FrmNotepad::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding the percent
    // signs gives the raw bytes: /tmp/a%FF ends in the single byte 0xFF. Each local file opens in
    // its own page; other URLs are skipped.
    for (const QUrl& url : urls)
        if (url.isLocalFile()) // the path's own bytes: toLocalFile() would lose those not UTF-8
            OpenFiles(LongFullName(FileNameFromBytes(QByteArray::fromPercentEncoding(
                          url.path(QUrl::FullyEncoded).toLatin1()))),
                      false, true);
}

// A fresh snapshot for the enabling rules, taken whenever they are checked. Without a page only
// the tab count is filled in and the rest keeps the struct's defaults. It looks at the disk and
// the clipboard, so avoid calling it in tight loops.
TCommandState TQRM_FrmNotepad::CommandState() const {
    TCommandState s;
    s.tabs = pages_->Count();
    TFilePage* page = CurrentPage();
    if (!page) return s;
    s.modified = page->Modified();
    s.blank = page->IsBlank;
    s.readOnly = page->ReadOnly();
    s.canUndo = page->CanUndo();
    s.canRedo = page->CanRedo();
    s.hasFileName = !page->FileName.isEmpty();
    s.fileExists = s.hasFileName && IsRegularFile(page->FileName);
    s.selLength = page->SelLength();
    s.hasSelection = s.selLength > 0;
    // In an empty document both lengths are 0, so this is false and there is nothing left to
    // select.
    s.notAllSelected = s.selLength != page->TextLength();
    s.lines = page->IsEmpty() ? 0 : page->LineCount();
    s.asciiText = page->AsciiText;
    s.viewableInBrowser = IsHtmlTypeName(page->DisplayName());
    // The favourites, search and clipbook parts are made at different points of the constructor,
    // so each is tested and its fields keep their defaults until it exists.
    if (favorites_) {
        s.favoritesLoaded = favorites_->Commands().ListLoaded();
        s.inFavorites = favorites_->Commands().InFavorites(page->FileName);
    }
    if (search_) {
        s.lastSearchWasReplace = search_->Run().SearchMode() == smReplace;
        s.findTextEmpty = search_->dlgFind.FindText().isEmpty();
        s.replaceTextEmpty = search_->dlgReplace.FindText().isEmpty();
    }
    const QClipboard* clipboard = QApplication::clipboard();
    s.clipboardHasText = clipboard && !clipboard->text().isEmpty();
    s.clipbookOpen = clipbook_ && clipbook_->IsOpen();
    return s;
}

// Most handlers use CurrentPage() without a test. They depend on the command's rule being checked
// before the handler runs, so a new handler that needs a page needs a rule that asks for one.
void TQRM_FrmNotepad::registerHandlers() {
    TMainCommands& c = *commands_;
    c.SetHandler(TCommandId::New, [this] {
        // Cleared first, so the blank page is not taken over and the command adds a page as the
        // user asked.
        pages_->ReuseBlankPage = false;
        NewPage(QString(), true);
    });
    c.SetHandler(TCommandId::Open, [this] { OpenDialog(); });
    c.SetHandler(TCommandId::Save, [this] { SavePage(CurrentPage()); });
    c.SetHandler(TCommandId::SaveAs, [this] { SavePageAs(CurrentPage(), true); });
    c.SetHandler(TCommandId::SaveSelection, [this] { SavePageAs(CurrentPage(), false); });
    c.SetHandler(TCommandId::ConvertText, [this] {
        CurrentPage()->ToggleAsciiText();
        UpdateButtons();
    });
    c.SetHandler(TCommandId::Close, [this] {
        ClosePage();
        if (tabPages_->currentIndex() == 0 && pages_->Count() == 1 && CurrentPage()->IsBlank)
            pages_->ReuseBlankPage = true;
    });
    c.SetHandler(TCommandId::CloseAll, [this] { CloseAllPages(); });
    c.SetHandler(TCommandId::Exit, [this] { close(); });
    c.SetHandler(TCommandId::Undo, [this] { CurrentPage()->Undo(); });
    c.SetHandler(TCommandId::Redo, [this] { CurrentPage()->Redo(); });
    c.SetHandler(TCommandId::OverwriteMode, [this] { CurrentPage()->ToggleOverwriteMode(); });
    // The word is more than a label: FocusedEdit may use it as the name of a slot on the focused
    // widget, so it has to match Qt's own names.
    c.SetHandler(TCommandId::Cut, [this] { FocusedEdit("cut"); });
    c.SetHandler(TCommandId::Copy, [this] { FocusedEdit("copy"); });
    c.SetHandler(TCommandId::Paste, [this] { FocusedEdit("paste"); });
    c.SetHandler(TCommandId::Delete, [this] { CurrentPage()->ClearSelection(); });
    c.SetHandler(TCommandId::ClearAll, [this] { CurrentPage()->ClearAll(); });
    c.SetHandler(TCommandId::SelectAll, [this] { CurrentPage()->SelectAll(); });
    c.SetHandler(TCommandId::CopyAll, [this] { CopyAll(); });
    c.SetHandler(TCommandId::WordWrap, [this] {
        TFilePage* page = CurrentPage();
        // A page whose wrapping was changed by hand no longer follows the default, so a later
        // SetDefaultFont passes it by.
        page->UseDefaultFont = false;
        page->ChangeWordWrap(!page->WordWrap());
        UpdateButtons();
    });
    c.SetHandler(TCommandId::FirstPage, [this] { SelectPage(0); });
    c.SetHandler(TCommandId::LastPage, [this] { SelectPage(pages_->Count() - 1); });
    c.SetHandler(TCommandId::NextPage, [this] { MoveToPage(1); });
    c.SetHandler(TCommandId::PreviousPage, [this] { MoveToPage(-1); });
    c.SetHandler(TCommandId::CurrentPage, [this] { CurrentPage()->setFocus(); });
    c.SetHandler(TCommandId::HideMenu, [this] { SetHideMenu(!settings_.HideMenu); });
    c.SetHandler(TCommandId::HideToolBar, [this] { SetHideButtonBar(!settings_.HideButtonBar); });
    c.SetHandler(TCommandId::HideStatusBar, [this] { SetHideStatusBar(!settings_.HideStatusBar); });
    c.SetHandler(TCommandId::MultipleCopies, [this] { ToggleMultipleCopies(); });
    c.SetHandler(TCommandId::StayOnTop, [this] { SetStayOnTop(!StayOnTop()); });
    c.SetHandler(TCommandId::RepaintEditor, [this] { CurrentPage()->viewport()->update(); });
    c.SetHandler(TCommandId::Find, [this] { search_->Run().OpenFind(); });
    c.SetHandler(TCommandId::Replace, [this] { search_->Run().OpenReplace(); });
    c.SetHandler(TCommandId::SearchAgain, [this] { search_->Run().SearchAgain(); });
    // The lambdas below capture the object behind this reference, not the local name, so they stay
    // valid after the function returns. documents_ must not be replaced while they are registered.
    TDocumentCommands& d = *documents_;
    c.SetHandler(TCommandId::Reload, [&d] { d.Reload(); });
    c.SetHandler(TCommandId::SaveAll, [&d] { d.SaveAll(); });
    c.SetHandler(TCommandId::InsertFile, [&d] { d.InsertFile(); });
    c.SetHandler(TCommandId::Rename, [&d] { d.Rename(); });
    c.SetHandler(TCommandId::DeleteFile, [&d] { d.DeleteFile(); });
    c.SetHandler(TCommandId::HelpContents, [&d] { d.ShowHelpContents(); });
    c.SetHandler(TCommandId::HtmlHelp, [&d] { d.ShowHtmlHelp(); });
    c.SetHandler(TCommandId::ReadmeFile, [&d] { d.OpenProgramFile(QStringLiteral("Readme.txt")); });
    c.SetHandler(TCommandId::WhatsNew, [&d] { d.OpenProgramFile(QStringLiteral("WhatsNew.txt")); });
    c.SetHandler(TCommandId::IncreaseBuffer, [this] { IncreaseBuffer(); });
    RegisterTextCommands(*this);
}

// Runs after the enabling rules and sets labels and ticks to the present state. Menus and items
// are found by object name, and Action gives null for an unknown one, so a renamed item has to be
// renamed here as well.
void TQRM_FrmNotepad::menuOpening(QMenu* menu) {
    const QString name = menu->objectName();
    TFilePage* page = CurrentPage();
    const TSettings& st = settings_;
    auto action = [this](const char* n) { return commands_->Action(QLatin1String(n)); };
    if (name == QLatin1String("Edit")) {
        // A tick shows only on a checkable action. Choosing such an item flips its tick by itself,
        // so the mark is set from the page's real mode on each opening.
        action("OverwriteMode1")->setCheckable(true);
        action("OverwriteMode1")->setChecked(page->OverwriteMode());
    } else if (name == QLatin1String("Document")) {
        action("ConvertText2")
            ->setText(page->AsciiText ? QStringLiteral("Convert to &Ansi Text")
                                      : QStringLiteral("Convert to &Ascii Text"));
        action("WordWrap1")->setCheckable(true);
        action("WordWrap1")->setChecked(page->WordWrap());
    } else if (name == QLatin1String("Options")) {
        action("HideToolbar1")
            ->setText(st.HideButtonBar ? QStringLiteral("Show &Tool Bar")
                                       : QStringLiteral("Hide &Tool Bar"));
        action("HideStatusBar2")
            ->setText(st.HideStatusBar ? QStringLiteral("Show Status &Bar")
                                       : QStringLiteral("Hide Status &Bar"));
        action("Stayontop1")->setCheckable(true);
        action("Stayontop1")->setChecked(StayOnTop());
        action("MultipleCopies1")->setCheckable(true);
        action("MultipleCopies1")->setChecked(multipleCopies_);
    } else if (name == QLatin1String("mnuMainShortcuts")) {
        rebuildReopenCopy();
        action("HideMenu2")
            ->setText(st.HideMenu ? QStringLiteral("Show &Menu") : QStringLiteral("Hide &Menu"));
        action("HideButtonBar1")
            ->setText(st.HideButtonBar ? QStringLiteral("Show &Tool Bar")
                                       : QStringLiteral("Hide &Tool Bar"));
        action("HideStatusBar1")
            ->setText(st.HideStatusBar ? QStringLiteral("Show Status &Bar")
                                       : QStringLiteral("Hide Status &Bar"));
        action("ConvertText1")
            ->setText(page->AsciiText ? QStringLiteral("Convert to Ansi Text")
                                      : QStringLiteral("Convert to Ascii Text"));
        // These entries join the shortcut menu only while the tool bar is hidden.
        action("SetOptions1")->setVisible(st.HideButtonBar);
        action("N3")->setVisible(st.HideButtonBar);
        action("Exit1")->setVisible(st.HideButtonBar);
    } else if (name == QLatin1String("mnuEditor")) {
        action("EditOverwrite")->setCheckable(true);
        action("EditOverwrite")->setChecked(page->OverwriteMode());
    }
}

// Clearing the menu deletes the twins it owns along with their connections, so rebuilding on each
// opening does not pile them up. A twin only triggers its original, which keeps the work in one
// place; text and enabled state are copied as they are at this moment.
void TQRM_FrmNotepad::rebuildReopenCopy() {
    QMenu* copy = commands_->Menu(QStringLiteral("Reopen2"));
    QMenu* source = commands_->Menu(QStringLiteral("Reopen1"));
    copy->clear();
    for (QAction* a : source->actions()) {
        if (!a->isVisible()) continue;
        QAction* twin = copy->addAction(a->text());
        twin->setEnabled(a->isEnabled());
        connect(twin, &QAction::triggered, a, &QAction::trigger);
    }
}

void TQRM_FrmNotepad::repaintIfAutoRefresh() {
    if (settings_.AutoRefresh && activated_ && CurrentPage()) CurrentPage()->viewport()->update();
}

// Brings the bars in line with the settings and can be repeated without harm. The setters below
// call it even for an unchanged value, because settings read from a file may already hold that
// value while the bars do not show it yet.
void TQRM_FrmNotepad::showBars() {
    const TSettings& st = settings_;
    // The main menu's keys stay bound through the window, so only the menu bar goes.
    commands_->MainMenu()->setVisible(!st.HideMenu);
    QAction* twin = commands_->Action(QStringLiteral("HideMenu2"));
    // While the menu bar is hidden, Shift+F10 brings it back. The action sits in a popup menu, so
    // it is also added to the window for its key to work there. Both are undone when the menu bar
    // returns.
    twin->setShortcut(st.HideMenu ? QKeySequence(Qt::SHIFT | Qt::Key_F10) : QKeySequence());
    if (st.HideMenu)
        addAction(twin);
    else
        removeAction(twin);
    // A hidden tool bar is never shown in passing, whichever size it has.
    pButtonBar_->setVisible(!st.HideButtonBar && st.UseLargeButtons);
    pSpeedButtonBar_->setVisible(!st.HideButtonBar && !st.UseLargeButtons);
    pBottomBar_->setVisible(!st.HideStatusBar);
}

void TQRM_FrmNotepad::SetHideMenu(bool value) {
    const bool changed = settings_.HideMenu != value;
    settings_.HideMenu = value;
    showBars();
    if (changed) repaintIfAutoRefresh();
}

void TQRM_FrmNotepad::SetHideButtonBar(bool value) {
    const bool changed = settings_.HideButtonBar != value;
    settings_.HideButtonBar = value;
    showBars();
    if (!changed) return;
    // The buttons were not refreshed while the bar was hidden, so they are brought up to date as
    // it appears.
    if (!value) UpdateButtons();
    repaintIfAutoRefresh();
}

void TQRM_FrmNotepad::SetUseLargeButtons(bool value) {
    const bool changed = settings_.UseLargeButtons != value;
    settings_.UseLargeButtons = value;
    showBars();
    if (changed && !settings_.HideButtonBar) UpdateButtons();
}

void TQRM_FrmNotepad::SetHideStatusBar(bool value) {
    const bool changed = settings_.HideStatusBar != value;
    settings_.HideStatusBar = value;
    showBars();
    if (changed) repaintIfAutoRefresh();
}

// Edits the present title instead of composing a new one, and removes the blank only if it is
// there, so a title without one loses no letter.
void TQRM_FrmNotepad::ToggleMultipleCopies() {
    multipleCopies_ = !multipleCopies_;
    QString caption = windowTitle();
    if (multipleCopies_)
        caption.prepend(QLatin1Char(' '));
    else if (caption.startsWith(QLatin1Char(' ')))
        caption.remove(0, 1);
    setWindowTitle(caption);
}

// Steps through the tabs in a ring. With 4 tabs, one step back from tab 0 gives (0 - 1 + 4) % 4 =
// 3, and one step on from tab 3 gives 0. Adding the count keeps the sum from going negative. Fewer
// than two tabs leave nothing to move to and would allow a division by zero.
void TQRM_FrmNotepad::MoveToPage(int step) {
    const int count = pages_->Count();
    if (count < 2) return;
    SelectPage((tabPages_->currentIndex() + step + count) % count);
}

// Writes the text to the clipboard directly, so the page's selection stays as it was.
void TQRM_FrmNotepad::CopyAll() {
    QApplication::clipboard()->setText(CurrentPage()->Text());
}

void TQRM_FrmNotepad::FocusedEdit(const char* member) {
    // The command acts on the focused control (an edit box of a dialog, say), else on the page.
    QWidget* target = QApplication::focusWidget();
    if (!target || target == this) target = CurrentPage();
    // An editor is served by its own methods. Any word other than cut and copy means paste here,
    // so a further operation needs its own branch.
    if (auto* editor = TPliRichEdit::OfWidget(target)) {
        if (qstrcmp(member, "cut") == 0)
            editor->CutToClipboard();
        else if (qstrcmp(member, "copy") == 0)
            editor->CopyToClipboard();
        else
            editor->PasteFromClipboard();
        return;
    }
    // Other widgets, such as a line edit, are called by slot name. On a widget without that slot
    // Qt only logs a warning and nothing happens.
    QMetaObject::invokeMethod(target, member);
}

void TQRM_FrmNotepad::IncreaseBuffer() {
    TFilePage* page = CurrentPage();
    // The limit is raised before the message is composed, so the message reports the new reserve.
    page->GrowLimit();
    ShowInfo(QStringLiteral("Current text size = %1; buffer reserved = %2")
                 .arg(page->TextLength())
                 .arg(page->TextLimit()),
             false);
}

// An empty result means cancelled or left blank. Callers cannot tell the two apart and have to
// treat both as no name.
QString TQRM_FrmNotepad::AskName(const QString& caption, const QString& prompt,
                                 const QString& initial) {
    TQueryRequest request;
    request.clientWidth = 400;
    request.caption = caption;
    request.prompt = prompt;
    request.text = initial;
    // Wildcards and the path separator cannot be typed into a file name.
    request.allowed = TCharSet::AllExcept(QStringLiteral("*?/"));
    return ExecQuery(this, request) ? request.text : QString();
}

// The viewer is made on the first request and kept, so later help files open in the same window.
void TQRM_FrmNotepad::ShowHelp(const QString& helpFile) {
    if (!helpViewer_) helpViewer_ = new THelpViewer(this); // owned by the window
    helpViewer_->ShowFile(helpFile);
}
