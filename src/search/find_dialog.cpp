// TSearchForm (what both search dialogs share) and the Find dialog TfrmSearch.
#include "search/find_dialog.h"

#include "controls/input_box.h"
#include "controls/overwrite_rules.h"
#include "framework/message_boxes.h"
#include "framework/modal.h"
#include "text/search_tokens.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed geometry (pixels at 96 dots per inch).
constexpr int kEdge = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;
constexpr int kComboToButton = 15; // the search box ends this far before Find Next
constexpr int kMinComboWidth = 120;
constexpr int kFindWidth = 425;
constexpr int kFindHeight = 121;
constexpr int kCriteriaWidth = 145;
constexpr int kDirectionWidth = 90;

// Other programs on this platform put LF line breaks on the clipboard, and so does the editor;
// a search text holds CR LF, the documents' own break.
QString WithCrLfBreaks(const QString& text) {
    QString out;
    // The eight spare characters are only a head start for the added CRs; a text with more bare
    // LFs still grows as needed.
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR goes in only before an LF that has none, so existing CR LF pairs are not doubled:
        // "a\nb\r\nc" becomes "a\r\nb\r\nc". A CR without an LF is copied as it is.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
        out += text[i];
    }
    return out;
}

QVBoxLayout* GroupLayout(QGroupBox* group) {
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(2);
    return layout;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TSearchForm

template <class View>
TSearchForm<View>::TSearchForm(QWidget* owner, const TCaptions& captions)
    : TProForm<QDialog>(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                   Qt::WindowStaysOnTopHint) {
    setWindowTitle(captions.title);
    SetHint(this, captions.formHint);
    setSizeGripEnabled(false);

    // Has to exist before the first MakeComboBox call, which attaches it to the box as its context
    // menu.
    InputBoxMenu1 = new TInputBoxMenu(this, QStringLiteral("InputBoxMenu1"));
    cmbFind = MakeComboBox(QStringLiteral("cmbFind"), QStringLiteral("Fi&nd what:"),
                           QStringLiteral("|Text to search ") + TokenHint(), true);

    gbxCriteria = new QGroupBox(QStringLiteral("Criteria"), this);
    gbxCriteria->setObjectName(QStringLiteral("gbxCriteria"));
    cbxWholeWord = new QCheckBox(QStringLiteral("&Whole words only"), gbxCriteria);
    cbxWholeWord->setObjectName(QStringLiteral("cbxWholeWord"));
    SetHint(cbxWholeWord, QStringLiteral("|Search only whole words"));
    cbxMatchCase = new QCheckBox(captions.matchCase, gbxCriteria);
    cbxMatchCase->setObjectName(QStringLiteral("cbxMatchCase"));
    SetHint(cbxMatchCase, QStringLiteral("|Search is case sensitive"));
    QVBoxLayout* criteria = GroupLayout(gbxCriteria);
    criteria->addWidget(cbxWholeWord);
    criteria->addWidget(cbxMatchCase);

    rdgDirection = new QGroupBox(QStringLiteral("Direction"), this);
    rdgDirection->setObjectName(QStringLiteral("rdgDirection"));
    SetHint(rdgDirection, QStringLiteral("|Up searches backwards and Down forwards"));
    rdgDirectionUp = new QRadioButton(QStringLiteral("&Up"), rdgDirection);
    rdgDirectionUp->setObjectName(QStringLiteral("rdgDirectionUp"));
    rdgDirectionDown = new QRadioButton(QStringLiteral("&Down"), rdgDirection);
    rdgDirectionDown->setObjectName(QStringLiteral("rdgDirectionDown"));
    // Matches the initial option word, frDown, until ApplyOptions sets the direction.
    rdgDirectionDown->setChecked(true);
    QVBoxLayout* direction = GroupLayout(rdgDirection);
    direction->addWidget(rdgDirectionUp);
    direction->addWidget(rdgDirectionDown);

    gbxScope = new QGroupBox(QStringLiteral("Scope"), this);
    gbxScope->setObjectName(QStringLiteral("gbxScope"));
    cbxAll = new QCheckBox(captions.all, gbxScope);
    cbxAll->setObjectName(QStringLiteral("cbxAll"));
    GroupLayout(gbxScope)->addWidget(cbxAll);
    gbxScope->hide(); // until the component allows searching all documents

    btnFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    SetHint(btnFindNext, QStringLiteral("|Search for next occurence of text"));
    btnFindNext->setDefault(true);
    // The search box starts empty; cmbFindChange enables the button once there is text to find.
    btnFindNext->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetHint(btnCancel, QStringLiteral("|Close dialog box"));

    // cmbFindChange is virtual, so in the Find and Replace dialog this connection reaches the
    // override that also updates the replace buttons.
    QObject::connect(cmbFind, &TPliComboBox::OnChange, this, [this] { cmbFindChange(); });
    // The click handler runs hooks that may throw, and Qt does not support exceptions passing out
    // of a slot through its event loop, so Guarded stops them here.
    QObject::connect(btnFindNext, &QPushButton::clicked, this,
                     [this] { Guarded([this] { btnFindNextClick(); }); });
    QObject::connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Splits at the first bar: "|Close dialog box" gives an empty tool tip and the status tip "Close
// dialog box". Later bars stay in the long part, and a hint without a bar becomes a tool tip
// alone.
template <class View> void TSearchForm<View>::SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    widget->setStatusTip(hint.section(QLatin1Char('|'), 1));
}

template <class View> QString TSearchForm<View>::TokenHint() {
    return QStringLiteral(
        "(tokens: ^T = tab; ^P = paragraph; ^C = carriage-return; ^L = line-feed)");
}

template <class View>
TLblComboBox* TSearchForm<View>::MakeComboBox(const QString& name, const QString& label,
                                              const QString& hint, bool undoWhenEsc) {
    auto* box = new TLblComboBox(this);
    box->setObjectName(name);
    box->SetStyle(csDropDown);
    box->SetAddNewToList(true);
    box->SetAddNewToStart(true);
    box->SetCaseSensitive(true);
    box->SetUndoWhenEsc(undoWhenEsc);
    box->setMaxVisibleItems(12);
    box->SetLabelText(label);
    if (QLabel* caption = box->LabelComponent())
        caption->setObjectName(QStringLiteral("lbl") + name);
    SetHint(box, hint);
    SetContextMenu(box, InputBoxMenu1);
    // The accept flag comes by reference, which lets PasteText refuse the box's built-in paste
    // after inserting its own text.
    QObject::connect(box, &TPliComboBox::OnPaste, this,
                     [this](TPliComboBox* sender, bool& accept) { PasteText(sender, accept); });
    return box;
}

template <class View> void TSearchForm<View>::SetupForm() {
    FAutoPlacement = true;
    FSysMenuItems = smiSaveWindowState;
    FPlacementParts = ppSize;
    FFixedHeight = true;
    FMinDesignSize = true;
    FScreenCentred = true;
    FFirstFocus = cmbFind;
}

// The focus is tested after the base class has run. If another control has it by then, the
// selection in the search box is left alone.
template <class View> void TSearchForm<View>::FirstActivate() {
    TProForm<QDialog>::FirstActivate();
    // Typing replaces the search text the dialog opened with.
    if (cmbFind->hasFocus()) cmbFind->lineEdit()->selectAll();
}

// Takes the larger width and the larger height separately: a button whose hint is 90 by 23 makes
// the result 90 by 25. The one size serves all buttons passed in, so the column stays even.
template <class View>
QSize TSearchForm<View>::ButtonSize(std::initializer_list<QPushButton*> buttons) {
    QSize size(kButtonWidth, kButtonHeight);
    for (QPushButton* button : buttons)
        size = size.expandedTo(button->sizeHint());
    return size;
}

// Grows the window but never shrinks it. With Find Next at x 342, 75 wide and a margin of 8, 425
// pixels are needed; a window already that wide keeps its size.
template <class View> void TSearchForm<View>::WidenToFindNext(int margin) {
    const int needed = btnFindNext->x() + btnFindNext->width() + margin;
    if (width() < needed) resize(needed, height());
}

template <class View> void TSearchForm<View>::AddMinimizeButton() {
    // Must be read before the flag changes, since afterwards the window is hidden and the answer
    // would be false. A dialog not yet shown stays hidden.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    if (visible) show(); // changing the flags hides a window
}

// The constructors of both dialogs end with Loaded() too, so this is a further call on the same
// object.
template <class View> void TSearchForm<View>::AddSystemMenuItems() {
    Loaded();
    TProForm<QDialog>::AddSystemMenuItems();
}

template <class View> void TSearchForm<View>::ApplyOptions(TFindOptions options) {
    // The whole word is kept, including members that have no control here, so Options() can hand
    // them back unchanged.
    options_ = options;
    cbxWholeWord->setChecked(options.testFlag(frWholeWord));
    cbxMatchCase->setChecked(options.testFlag(frMatchCase));
    // Each branch checks a button instead of clearing the other: radio buttons in one group are
    // exclusive, and checking one clears its partner, while clearing the checked one directly has
    // no effect.
    if (options.testFlag(frDown))
        rdgDirectionDown->setChecked(true);
    else
        rdgDirectionUp->setChecked(true);
    rdgDirection->setEnabled(!options.testFlag(frDisableUpDown));
}

// Only three members are overwritten. With frDown and frShowHelp set, ticking "Whole words only"
// and choosing Up leaves frWholeWord and frShowHelp. The click handlers call this before their
// hooks, so that a hook asking for Options() gets what the user sees.
template <class View> void TSearchForm<View>::ReadOptions() {
    options_.setFlag(frWholeWord, cbxWholeWord->isChecked());
    options_.setFlag(frMatchCase, cbxMatchCase->isChecked());
    options_.setFlag(frDown, rdgDirectionDown->isChecked());
}

template <class View> void TSearchForm<View>::SetSearchText(const QString& text) {
    cmbFind->SetText(text);
    cmbFind->lineEdit()->selectAll();
    // Called directly so that the button states are right whether or not SetText raises OnChange.
    cmbFindChange();
}

template <class View> QString TSearchForm<View>::SearchText() const {
    return cmbFind->Text();
}

// Rebuilding the list keeps the text in the box.
template <class View> void TSearchForm<View>::SetFindHistory(const QStringList& items) {
    // Saved first because clearing and refilling the list may alter the edit text. It is written
    // back only if it did change, and the buttons are brought up to date once the text is final.
    const QString text = cmbFind->Text();
    cmbFind->ClearItems();
    for (const QString& item : items)
        cmbFind->AddString(item);
    if (cmbFind->Text() != text) cmbFind->SetText(text);
    cmbFindChange();
}

template <class View> QStringList TSearchForm<View>::FindHistory() const {
    return cmbFind->Items();
}

template <class View> void TSearchForm<View>::SetScopeVisible(bool visible) {
    gbxScope->setVisible(visible);
}

template <class View> void TSearchForm<View>::SetSearchAll(bool all) {
    cbxAll->setChecked(all);
}

template <class View> bool TSearchForm<View>::SearchAll() const {
    return cbxAll->isChecked();
}

// An empty text is never stored, and a text already in the list is left where it is, so repeated
// searches for the same text add no duplicates.
template <class View> void TSearchForm<View>::CommitHistory(TPliComboBox* box) {
    const QString text = box->Text();
    if (!text.isEmpty() && box->IndexOfText(text) < 0) box->Validate(false);
}

template <class View> void TSearchForm<View>::PasteText(TPliComboBox* box, bool& accept) {
    // Refused before any check, so the box's own paste stays off even when the method returns
    // early for a read-only box or a clipboard without text.
    accept = false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || box->ReadOnly()) return;
    // The breaks are converted first, because TextToTokens has to see the same CR LF that the
    // documents use; a bare LF would yield tokens for a different break.
    const QString tokens = TextToTokens(WithCrLfBreaks(data->text()));
    TLineEditAccess access(box->lineEdit());
    // In overwrite mode the selected character is the caret: the paste goes in before it.
    if (box->OverwriteMode()) Overwrite::CollapseOneChar(access);
    // insert() replaces whatever is selected. That is right for a real selection, but in overwrite
    // mode it would delete the character that merely shows the caret, hence the collapse before it
    // and the reselection after it.
    box->lineEdit()->insert(tokens);
    if (box->OverwriteMode()) Overwrite::SelectOneChar(access);
}

template <class View> void TSearchForm<View>::cmbFindChange() {
    // The button is created after the search box, so the pointer can still be null while the
    // constructor runs.
    if (btnFindNext) btnFindNext->setEnabled(!cmbFind->Text().isEmpty());
}

template <class View> void TSearchForm<View>::ShowModeless() {
    // Rearms done(): with closed_ still true from an earlier showing, closing the dialog again
    // would skip FormClose.
    closed_ = false;
    modal_ = false;
    // Clears the minimized bit alone, so a window that was maximized before it was minimized keeps
    // that state.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

template <class View> void TSearchForm<View>::RunModal() {
    closed_ = false;
    // Set before the run because TfrmReplace::FormClose reads it while the dialog closes. It is
    // cleared only after the closing is complete; otherwise that dialog would schedule its own
    // deletion in the middle of a modal run.
    modal_ = true;
    ::RunModal(*this);
    // A test's answer may return without closing: the run is over all the same.
    if (!closed_) CloseWindow();
    modal_ = false;
}

template <class View> void TSearchForm<View>::FocusFindNext() {
    btnFindNext->setFocus(Qt::OtherFocusReason);
}

template <class View> void TSearchForm<View>::CloseWindow() {
    done(QDialog::Rejected);
}

// The base class ends the dialog first, then FormClose runs once per showing. The flag is set
// before FormClose, so a close hook that calls CloseWindow() again returns at the test instead of
// firing the hook a second time.
template <class View> void TSearchForm<View>::done(int result) {
    TProForm<QDialog>::done(result);
    if (closed_) return;
    closed_ = true;
    Guarded([this] { FormClose(); });
}

template <class View> void TSearchForm<View>::resizeEvent(QResizeEvent* event) {
    TProForm<QDialog>::resizeEvent(event);
    FormResize();
}

// The event goes to the owner's top-level window, not to the owner widget itself. It can live on
// the stack because sendEvent delivers it before returning. Without an owner the hint is dropped.
template <class View> void TSearchForm<View>::ShowStatusHint(const QString& text) {
    QWidget* owner = parentWidget();
    if (!owner) return;
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(owner->window(), &tip);
}

template <class View> bool TSearchForm<View>::event(QEvent* event) {
    // The hints of the dialog's controls show in the owner window's hint line.
    if (event->type() == QEvent::StatusTip) {
        // Qt passes a status tip event up from the control no further than the control's own
        // window, which is this dialog, so it has to be sent on to the owner by hand.
        ShowStatusHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return TProForm<QDialog>::event(event);
}

// The member definitions are in this source file, and the header declares both instantiations
// extern. Another View type needs its line here and in the header, or its users will not link.
template class TSearchForm<TFindDialogView>;
template class TSearchForm<TReplaceDialogView>;

// ---------------------------------------------------------------------------------------------
// TfrmSearch

TfrmSearch::TfrmSearch(QWidget* owner)
    : TSearchForm(owner, {QStringLiteral("Find"), QStringLiteral("|Find..."),
                          QStringLiteral("&Case Sensitive"), QStringLiteral("&All Documents")}) {
    setObjectName(QStringLiteral("frmSearch"));
    SetHint(cbxAll, QStringLiteral("|Search through all open documents"));

    // Search box across the top; criteria and direction below it; Find Next and Close at the
    // right edge with the scope group under them.
    const QSize button = ButtonSize({btnFindNext, btnCancel});
    const int comboHeight = cmbFind->sizeHint().height();
    // The label stands to the left of the box, so the box starts after the label's width and
    // margin.
    const int comboLeft = kEdge + cmbFind->LabelComponent()->width() + cmbFind->LabelMargin();
    const int groupsTop = kEdge + comboHeight + kEdge;
    const QSize criteria = gbxCriteria->sizeHint().expandedTo(QSize(kCriteriaWidth, 0));
    const QSize direction = rdgDirection->sizeHint().expandedTo(QSize(kDirectionWidth, 0));
    const QSize scope = gbxScope->sizeHint().expandedTo(QSize(button.width(), 0));
    const int directionLeft = kEdge + criteria.width() + kEdge;
    const int directionRight = directionLeft + direction.width();
    // The rightmost of three limits wins: the designed width, the narrowest allowed search box,
    // and a scope group that must clear the direction group. With groups and buttons at their
    // smallest sizes the first gives 425 - 8 - 75 = 342 and the third 251 + 8 + 75 - 75 = 259. A
    // long label or wide group texts push the buttons further right.
    const int buttonLeft =
        std::max({kFindWidth - kEdge - button.width(), comboLeft + kMinComboWidth + kComboToButton,
                  directionRight + kEdge + scope.width() - button.width()});
    const int closeBottom = kEdge + 2 * button.height() + kButtonGap;
    // The lowest edge any column needs. The scope group counts even while hidden, so showing it
    // later needs no new layout.
    const int bottom = std::max({groupsTop + std::max(criteria.height(), direction.height()),
                                 closeBottom + kButtonGap + scope.height(), kFindHeight - kEdge});

    btnFindNext->setGeometry(buttonLeft, kEdge, button.width(), button.height());
    btnCancel->setGeometry(buttonLeft, kEdge + button.height() + kButtonGap, button.width(),
                           button.height());
    cmbFind->setGeometry(comboLeft, kEdge, buttonLeft - kComboToButton - comboLeft, comboHeight);
    gbxCriteria->setGeometry(kEdge, groupsTop, criteria.width(), bottom - groupsTop);
    rdgDirection->setGeometry(directionLeft, groupsTop, direction.width(), bottom - groupsTop);
    gbxScope->setGeometry(buttonLeft + button.width() - scope.width(), bottom - scope.height(),
                          scope.width(), scope.height());
    resize(kFindWidth, bottom + kEdge);
    // Takes effect when buttonLeft was pushed beyond the designed position: at 360, with a 75
    // pixel button, the window grows from 425 to 443.
    WidenToFindNext(kEdge);

    // Each call puts its second widget right after its first, so the pairs must stay in chain
    // order. A new control has to be linked between its two neighbours.
    setTabOrder(cmbFind, cbxWholeWord);
    setTabOrder(cbxWholeWord, cbxMatchCase);
    setTabOrder(cbxMatchCase, rdgDirectionUp);
    setTabOrder(rdgDirectionUp, rdgDirectionDown);
    setTabOrder(rdgDirectionDown, cbxAll);
    setTabOrder(cbxAll, btnFindNext);
    setTabOrder(btnFindNext, btnCancel);
    Loaded();
}

void TfrmSearch::btnFindNextClick() {
    // Options and history are brought up to date before the hook, which may read both from the
    // dialog.
    ReadOptions();
    CommitHistory(cmbFind);
    if (OnFind) OnFind();
}

void TfrmSearch::FormClose() {
    ReadOptions();
    // The deletion waits for the event loop, so the dialog and its controls are still valid while
    // the close hook reads them.
    deleteLater();
    // The hook is copied to a local first: a handler that clears or replaces OnClose would
    // otherwise destroy the function it is running in.
    if (auto onClose = OnClose) onClose();
}

void TfrmSearch::FormResize() {
    if (!btnFindNext) return;
    // At a width of 425 with 75 pixel buttons, left is 342 and the search box ends at 327. In a
    // very narrow window the box width stops at 0 instead of going negative.
    const int left = width() - kEdge - btnFindNext->width();
    btnFindNext->move(left, btnFindNext->y());
    btnCancel->move(left, btnCancel->y());
    gbxScope->move(width() - kEdge - gbxScope->width(), gbxScope->y());
    cmbFind->resize(std::max(0, left - kComboToButton - cmbFind->x()), cmbFind->height());
}
