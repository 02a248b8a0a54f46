// Main window: layout, page events, caption and status line, drops, close query.
#include "app/main_window.h"

#include "app/file_page.h"
#include "app/page_tabs.h"
#include "framework/message_boxes.h"
#include "framework/tab_set.h"
#include "platform/instance_channel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr auto kStatusSuffix = "   (Press mouse right button for shortcut menu)";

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

TQRM_FrmNotepad::TQRM_FrmNotepad(const TStartupOptions& options, QWidget* parent)
    : QMainWindow(parent),
      parameters_(TParameterProcessor::Hooks{
          [this](const QString& name, bool ro, bool np) { OpenDocument(name, ro, np); },
          [this] { return FileBoxExt; }, [this] { bringForward(); }}) {
    setObjectName(QStringLiteral("TQRM_FrmNotepad"));
    setWindowTitle(QStringLiteral("Loading..."));
    MultipleCopies = options.multipleCopies;
    SettingsFileName = options.settingsFileName;
    LastDirectory = QDir::currentPath();
    setAcceptDrops(true);
    buildLayout();
    buildMenus();
    resize(760, 520);

    pages_ = new TPageTabs(tabPages_, pageStack_,
                           TPageTabs::Hooks{
                               [this](TFilePage* p) { return SavePage(p); },
                               [this] { return AutoSaveFiles; },
                               [](TFilePage*) {},
                               [this](TFilePage* p) { setupPage(p); },
                           },
                           this);
    connect(pages_, &TPageTabs::CurrentPageChanged, this, &TQRM_FrmNotepad::currentPageChanged);

    setWindowTitle(MultipleCopies ? QStringLiteral(" Quillory") : QStringLiteral("Quillory"));
    setStatusTip(Banner());
    pStatus_->setText(Banner());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        pages_->NewPage(QString(), true);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    UpdateCaption();

    for (const QString& word : options.words)
        ProcessParameter(word);
    if (!parameters_.PendingParameter.isEmpty()) ProcessParameter(QString());
    parameters_.PrintAfterOpen = false;

    if (pages_->Count() > 0) SelectPage(0);
    if (CurrentPage() && CurrentPage()->Modified()) UpdateTabCaption(0);
    UpdateButtons();
}

TQRM_FrmNotepad::~TQRM_FrmNotepad() = default;

void TQRM_FrmNotepad::buildLayout() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pButtonBar_ = new QWidget(central);
    pButtonBar_->setObjectName(QStringLiteral("PButtonBar"));
    pButtonBar_->setFixedHeight(44);
    pButtonBar_->hide();
    column->addWidget(pButtonBar_);

    pSpeedButtonBar_ = new QWidget(central);
    pSpeedButtonBar_->setObjectName(QStringLiteral("PSpeedButtonBar"));
    pSpeedButtonBar_->setFixedHeight(29);
    auto* speedRow = new QHBoxLayout(pSpeedButtonBar_);
    speedRow->setContentsMargins(2, 2, 3, 2);
    speedRow->setSpacing(0);
    speedRow->addStretch(1);
    sbClosePage_ = new QToolButton(pSpeedButtonBar_);
    sbClosePage_->setObjectName(QStringLiteral("SBClosePage"));
    sbClosePage_->setText(QStringLiteral("X"));
    sbClosePage_->setFixedSize(18, 18);
    sbClosePage_->setAutoRaise(true);
    sbClosePage_->setToolTip(QStringLiteral("Close Document"));
    sbClosePage_->setStatusTip(QStringLiteral("Close the current document"));
    connect(sbClosePage_, &QToolButton::clicked, this, [this] { ClosePage(); });
    speedRow->addWidget(sbClosePage_);
    column->addWidget(pSpeedButtonBar_);

    pnlDesktop_ = new QWidget(central);
    pnlDesktop_->setObjectName(QStringLiteral("pnlDesktop"));
    auto* desk = new QVBoxLayout(pnlDesktop_);
    desk->setContentsMargins(0, 0, 0, 0);
    desk->setSpacing(0);
    pageStack_ = new QStackedWidget(pnlDesktop_);
    desk->addWidget(pageStack_);
    column->addWidget(pnlDesktop_, 1);

    tabPages_ = new TEnhTabSet(central);
    tabPages_->setObjectName(QStringLiteral("tabPages"));
    tabPages_->setStatusTip(QStringLiteral("Press mouse right button for shortcut menu"));
    column->addWidget(tabPages_);

    pBottomBar_ = new QWidget(central);
    pBottomBar_->setObjectName(QStringLiteral("PBottomBar"));
    pBottomBar_->setFixedHeight(22);
    auto* statusRow = new QHBoxLayout(pBottomBar_);
    statusRow->setContentsMargins(1, 1, 1, 1);
    statusRow->setSpacing(2);
    pStatus_ = statusPanel(QStringLiteral("PStatus"), QString(), 0, pBottomBar_);
    pStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pStatus_->setMinimumWidth(1);
    pStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pInsert_ = statusPanel(QStringLiteral("PInsert"), QStringLiteral("Ins"), 40, pBottomBar_);
    pInsert_->setStatusTip(QStringLiteral("Status of Insert/Overwrite mode"));
    pCaretPos_ = statusPanel(QStringLiteral("PCaretPos"), QStringLiteral("1:1"), 59, pBottomBar_);
    pCaretPos_->setStatusTip(QStringLiteral("Caret position (line:column)"));
    statusRow->addWidget(pStatus_, 1);
    statusRow->addWidget(pInsert_);
    statusRow->addWidget(pCaretPos_);
    column->addWidget(pBottomBar_);

    setCentralWidget(central);
}

void TQRM_FrmNotepad::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* newAction = file->addAction(QStringLiteral("&New"));
    newAction->setObjectName(QStringLiteral("New1"));
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newAction, &QAction::triggered, this, [this] {
        pages_->ReuseBlankPage = false;
        NewPage(QString(), true);
    });
    QAction* closeAction = file->addAction(QStringLiteral("&Close Document"));
    closeAction->setObjectName(QStringLiteral("Close1"));
    connect(closeAction, &QAction::triggered, this, [this] { ClosePage(); });
    file->addSeparator();
    QAction* exitAction = file->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("Exit1"));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
}

bool TQRM_FrmNotepad::StartHandOverServer() {
    handOver_ = new THandOverServer(this);
    handOver_->SetCaptionProvider([this] { return windowTitle(); });
    connect(handOver_, &THandOverServer::ParameterReceived, this,
            [this](const QString& word) { ProcessParameter(word); });
    connect(handOver_, &THandOverServer::LastParameterReceived, this, [this] {
        parameters_.PrintAfterOpen = false;
        ProcessParameter(QString());
    });
    return handOver_->Listen();
}

TFilePage* TQRM_FrmNotepad::CurrentPage() const {
    return pages_->CurrentPage;
}

void TQRM_FrmNotepad::setupPage(TFilePage* page) {
    page->ChangeWordWrap(false);
    connect(page, &TPliRichEdit::OnChange, this,
            [this](TPliRichEdit* p) { pageChanged(static_cast<TFilePage*>(p)); });
    connect(page, &TPliRichEdit::OnCursorMove, this, [this](TPliRichEdit* p) {
        if (p != CurrentPage()) return;
        int line = 0, column = 0;
        p->GetCaretPos(line, column);
        pCaretPos_->setText(QStringLiteral("%1:%2").arg(line).arg(column));
    });
    connect(page, &TPliRichEdit::OverwriteModeChanged, this, [this](TPliRichEdit* p) {
        if (p == CurrentPage())
            pInsert_->setText(p->OverwriteMode() ? QStringLiteral("Ovr") : QStringLiteral("Ins"));
    });
}

void TQRM_FrmNotepad::pageChanged(TFilePage* page) {
    if (!activated_ || page->Loading() || page != CurrentPage()) return;
    if (!page->Modified()) {
        page->setFocus();
        UpdateStatusHint();
    }
    if (page->Modified() != ModifiedShown) UpdateTabCaption(-1);
    UpdateButtons();
}

void TQRM_FrmNotepad::currentPageChanged(TFilePage* page) {
    if (activated_) {
        if (page->isVisible()) page->setFocus();
        UpdateButtons();
    }
    int line = 0, column = 0;
    page->GetCaretPos(line, column);
    pCaretPos_->setText(QStringLiteral("%1:%2").arg(line).arg(column));
    pInsert_->setText(page->OverwriteMode() ? QStringLiteral("Ovr") : QStringLiteral("Ins"));
    UpdateCaption();
    UpdateStatusHint();
}

bool TQRM_FrmNotepad::NewPage(const QString& name, bool newPageWanted) {
    const bool done = pages_->NewPage(name, newPageWanted);
    if (done && activated_) UpdateButtons();
    return done;
}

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
}

void TQRM_FrmNotepad::UpdateCaption() {
    const QString name = CurrentPage() ? CurrentPage()->DisplayName() : QString();
    QString caption = QStringLiteral("Quillory (") + name + QLatin1Char(')');
    if (MultipleCopies) caption.prepend(QLatin1Char(' '));
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(QString());
}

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
    page->setStatusTip((text + QLatin1String(kStatusSuffix)).left(127));
}

void TQRM_FrmNotepad::UpdateButtons() {
    if (TFilePage* page = CurrentPage()) ModifiedShown = page->Modified();
}

void TQRM_FrmNotepad::ProcessParameter(const QString& word) {
    parameters_.ProcessParameter(word);
}

void TQRM_FrmNotepad::bringForward() {
    if (!activated_) return;
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TQRM_FrmNotepad::OpenDocument(const QString& name, bool readOnly, bool newPage) {
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        OpenFiles(name, readOnly, newPage);
        return;
    }
    const int index = FindPage(name);
    if (index >= 0) {
        SelectPage(index);
        return;
    }
    AddFilePage(name, readOnly, newPage);
}

void TQRM_FrmNotepad::OpenFiles(const QString& spec, bool readOnly, bool newPage) {
    const QFileInfo info(spec);
    const QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList({info.fileName()}, QDir::Files, QDir::Name);
    for (const QString& n : names)
        OpenDocument(dir.filePath(n), readOnly, newPage);
}

bool TQRM_FrmNotepad::AddFilePage(const QString& name, bool readOnly, bool newPage) {
    if (!NewPage(name, newPage)) return false;
    pages_->ReuseBlankPage = false;
    TFilePage* page = CurrentPage();
    if (QFileInfo(name).isFile()) page->LoadPage(name);
    page->SetReadOnly(readOnly);
    UpdateCaption();
    UpdateStatusHint();
    return true;
}

bool TQRM_FrmNotepad::SavePage(TFilePage* page) {
    if (page->FileName.isEmpty()) return false;
    const bool saved = page->SavePageText(QString(), true);
    if (saved) {
        page->UntitledNumber = 0;
        const int index = tabPages_->IndexOfObject(page);
        if (index >= 0) UpdateTabCaption(index);
        UpdateStatusHint();
    } else {
        ShowError(QStringLiteral("Error: Cannot save \"") + page->FileName + QStringLiteral("\"!"));
    }
    return saved;
}

bool TQRM_FrmNotepad::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip && pBottomBar_->isVisible()) {
        pStatus_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TQRM_FrmNotepad::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_) QTimer::singleShot(0, this, &TQRM_FrmNotepad::FirstActivate);
}

void TQRM_FrmNotepad::FirstActivate() {
    if (activated_) return;
    activated_ = true;
    if (TFilePage* page = CurrentPage()) page->setFocus();
    UpdateButtons();
}

bool TQRM_FrmNotepad::FormCloseQuery() {
    ClosingDown = true;
    bool allowed = true;
    for (int i = 0; i < pages_->Count(); ++i) {
        TFilePage* page = pages_->Page(i);
        if (page && page->Modified()) {
            SelectPage(i);
            tabPages_->setCurrentIndex(i);
            if (pages_->QuerySavePage() == mbCancel) {
                allowed = false;
                break;
            }
        }
    }
    if (allowed) tabPages_->SetDestroyObjects(false);
    ClosingDown = allowed;
    return allowed;
}

void TQRM_FrmNotepad::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TQRM_FrmNotepad::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TQRM_FrmNotepad::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            OpenFiles(QFileInfo(url.toLocalFile()).absoluteFilePath(), false, true);
}
