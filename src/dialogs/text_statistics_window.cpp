// TfrmTextStatistics: layout, the counts, the collapsed and expanded states, the word table.
#include "dialogs/text_statistics_window.h"

#include "editor/rich_edit.h"
#include "framework/modal.h"
#include "framework/progress_window.h"
#include "framework/wait_cursor.h"
#include "text/text_statistics.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Designed geometry (pixels at 96 dots per inch).
constexpr int kClientWidth = 298;
constexpr int kClientHeight = 321;
// Equal to kMemoTop: the collapsed window ends exactly where the word list begins, so the list is
// hidden without being moved.
constexpr int kCollapsedHeight = 136;
constexpr int kLabelLeft = 16;
constexpr int kEditLeft = 128;
// 128 + 154 = 282, which leaves the same 16 pixels on the right (298 - 282) as kLabelLeft leaves
// on the left.
constexpr int kEditWidth = 154;
constexpr int kEditHeight = 23;
constexpr int kFirstRow = 14;
constexpr int kRowStep = 28;
constexpr int kButtonTop = 102;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 25;
constexpr int kMemoLeft = 8;
constexpr int kMemoTop = 136;
constexpr int kMemoHeight = 177;
// The gauge moves at most this many times over a run, so the pending events it lets run
// (for Cancel) stay a small part of the work.
constexpr qsizetype kGaugeSteps = 400;

void setHint(QWidget* widget, const QString& hint) {
    // A hint is "short|long": the part before the first bar becomes the tool tip, the rest the
    // status tip. "|Text statistics..." therefore gives a status tip only, and a hint without a
    // bar gives a tool tip only.
    widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    widget->setStatusTip(hint.section(QLatin1Char('|'), 1));
}

TLblEdit* countBox(QWidget* parent, const char* name, const QString& label, const QString& hint,
                   int row) {
    auto* edit = new TLblEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetLabelColon(false);
    edit->SetLabelText(label);
    edit->SetReadOnly(true);
    edit->SetTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = edit->palette();
    // The read-only boxes take the button colour as background, so they don't look like fields to
    // type in.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    edit->setGeometry(kEditLeft, kFirstRow + row * kRowStep, kEditWidth, kEditHeight);
    edit->SetText(QStringLiteral("0"));
    setHint(edit, hint);
    if (QLabel* l = edit->LabelComponent()) {
        l->setObjectName(QStringLiteral("lbl_") + QLatin1String(name));
        l->setBuddy(edit);
    }
    // With a custom position the label is placed by hand below: flush with the left margin and
    // centred on the box's height. In row 0 (top 14, height 23) a label 15 high lands at 14 + (23
    // - 15) / 2 = 18.
    edit->SetLabelPos(lpCustom);
    if (QLabel* l = edit->LabelComponent()) {
        l->adjustSize();
        l->move(kLabelLeft, edit->y() + (kEditHeight - l->height()) / 2);
    }
    return edit;
}

// Calls StepProgress for positions a run reports, often enough for the gauge to move smoothly
// and for Cancel to be seen soon, without letting events run for every step.
class TGaugeSteps {
public:
    // The smallest move of the gauge: a range of 100000 steps every 250 positions. A range below
    // 400 divides to 0, which is raised to 1.
    explicit TGaugeSteps(qsizetype range) : every_(std::max<qsizetype>(1, range / kGaugeSteps)) {}
    // Returns false once the run has been cancelled. Cancellation is looked up on every call, but
    // the gauge moves only when the position is at least every_ beyond the last one shown.
    bool operator()(qsizetype position) {
        if (position - last_ >= every_) {
            last_ = position;
            // The gauge counts in int, so a larger position is held at INT_MAX, the same ceiling
            // fillWordList puts on the gauge's maximum.
            StepProgress(int(std::min<qsizetype>(position, INT_MAX)));
        }
        return !ProgressCancelled();
    }

private:
    qsizetype every_;
    qsizetype last_ = 0;
};

} // namespace

TfrmTextStatistics::TfrmTextStatistics(QWidget* owner)
    : TProForm<QDialog>(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                   Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmTextStatistics"));
    setWindowTitle(QStringLiteral("Text Statistics"));
    setHint(this, QStringLiteral("|Text statistics..."));
    setProperty("HelpContext", 32);
    setModal(true);

    edtCharacters =
        countBox(this, "edtCharacters", QStringLiteral("Characters:"),
                 QStringLiteral("|Total number of characters in document or selected text"), 0);
    edtWords = countBox(this, "edtWords", QStringLiteral("Words:"),
                        QStringLiteral("|Total number of words in document or selected text"), 1);
    edtOtherWords =
        countBox(this, "edtOtherWords", QStringLiteral("Others:"),
                 QStringLiteral("|Total number of other text items (numbers and mixed text)"), 2);

    btnMore = new QPushButton(QStringLiteral(">>    &More"), this);
    btnMore->setObjectName(QStringLiteral("btnMore"));
    setHint(btnMore, QStringLiteral("|Display detailed word count"));
    btnMore->setGeometry(kLabelLeft, kButtonTop, kButtonWidth, kButtonHeight);
    btnMore->setAutoDefault(false);
    connect(btnMore, &QPushButton::clicked, this, &TfrmTextStatistics::btnMoreClick);

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(kClientWidth - kLabelLeft - kButtonWidth, kButtonTop, kButtonWidth,
                          kButtonHeight);
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    edtWordStatistics = new TLblMemo(this);
    edtWordStatistics->setObjectName(QStringLiteral("edtWordStatistics"));
    edtWordStatistics->SetLabelText(QString());
    edtWordStatistics->setReadOnly(true);
    edtWordStatistics->SetWordWrap(false);
    edtWordStatistics->SetWantTabs(true);
    edtWordStatistics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtWordStatistics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtWordStatistics->setFocusPolicy(Qt::ClickFocus); // skipped by Tab until expanded
    setHint(edtWordStatistics,
            QStringLiteral("|Words and number of occurences found in document or selected text"));
    edtWordStatistics->setGeometry(kMemoLeft, kMemoTop, kClientWidth - 2 * kMemoLeft, kMemoHeight);
    // Lets eventFilter see the keys of the word list, which would otherwise receive them without
    // this window knowing.
    edtWordStatistics->installEventFilter(this);

    zu_InputBoxMenu =
        new TInputBoxMenu(this, QStringLiteral("zu_InputBoxMenu"), {smCopy, smSelectAll});
    for (QWidget* control :
         {static_cast<QWidget*>(edtCharacters), static_cast<QWidget*>(edtWords),
          static_cast<QWidget*>(edtOtherWords), static_cast<QWidget*>(edtWordStatistics)})
        SetContextMenu(control, zu_InputBoxMenu);

    setTabOrder(btnClose, btnMore);
    resize(kClientWidth, kClientHeight);
    SetFirstFocus(btnClose);
}

void TfrmTextStatistics::SetupForm() {
    FScalable = true;
    FFixedSize = true;
    FScreenCentred = true;
}

// The order matters. The base class runs first, and the full window and list heights are read
// before the window shrinks; btnMoreClick and resizeEvent rely on both. For a full height of 482
// instead of 321, the collapsed height is 136 * 482 / 321 = 204.
void TfrmTextStatistics::FormLoading() {
    TProForm<QDialog>::FormLoading();
    LoadedInputControls(this);
    fullHeight_ = height();
    memoDesignHeight_ = edtWordStatistics->height();
    // With scaling the collapsed height keeps its share of the full one.
    collapsedHeight_ = fullHeight_ == kClientHeight
                           ? kCollapsedHeight
                           : kCollapsedHeight * fullHeight_ / kClientHeight;
    // expanded_ is still false here, so resizeEvent leaves the word list at its full size.
    resize(width(), collapsedHeight_);
    FDesignHeight = collapsedHeight_;
}

void TfrmTextStatistics::SetEditor(TPliRichEdit* editor) {
    // editorSet_ tells a first call from a repeated one. editor_ starts out null, so without the
    // flag a first call with null would return here and the title would never say "[No Document]".
    if (editorSet_ && editor == editor_) return;
    editorSet_ = true;
    editor_ = editor;
    // A single selected character doesn't count as a selection; the whole document is then
    // counted.
    selectionFlag_ = editor && editor->SelLength() > 1;
    const char* suffix = !editor          ? " [No Document]"
                         : selectionFlag_ ? " [Selected Text]"
                                          : " [Whole Document]";
    setWindowTitle(QStringLiteral("Text Statistics") + QLatin1String(suffix));
    count();
}

// Fills the three boxes for the editor and mode SetEditor has chosen. Only a selection leaves its
// text in text_; for a whole document text_ stays empty until fillWordList needs it.
void TfrmTextStatistics::count() {
    text_.clear();
    if (!editor_) {
        for (TLblEdit* box : {edtCharacters, edtWords, edtOtherWords})
            box->SetText(QStringLiteral("0"));
        return;
    }
    TWaitCursor hourglass;
    TTextCounts counts;
    if (selectionFlag_) {
        const QString whole = editor_->Text();
        qsizetype start = editor_->SelStart();
        qsizetype length = editor_->SelLength();
        WidenToWords(whole, start, length);
        // The editor's selection is moved to the widened range, so the user sees exactly the text
        // that was counted.
        editor_->SetSel(int(start), int(length));
        text_ = whole.mid(start, length);
        counts = CountText(text_);
    } else {
        // The whole document is counted where the editor holds it; the word list reads the
        // text out only when asked for.
        counts = CountTextUtf8(editor_->Utf8Text());
    }
    edtCharacters->SetText(QString::number(counts.Characters));
    edtWords->SetText(QString::number(counts.Words));
    edtOtherWords->SetText(QString::number(counts.Others));
}

// Expands the window once; nothing here collapses it again, and the button is disabled afterwards.
// With no document the empty list is still opened.
void TfrmTextStatistics::btnMoreClick() {
    if (expanded_) return;
    // Set before the resize below, because resizeEvent ignores the list while this is false.
    expanded_ = true;
    FFixedSize = false;
    // The limits are changed before the resize, so that they allow the full height. The width
    // stays fixed, while the height can grow from the full height upwards.
    setMinimumSize(width(), fullHeight_);
    setMaximumSize(width(), QWIDGETSIZE_MAX);
    resize(width(), fullHeight_);
    edtWordStatistics->setFocusPolicy(Qt::StrongFocus);
    // The counts, which follow a tab in each line, line up in a column 200 pixels from the left.
    edtWordStatistics->SetTabStopsPixels({200});
    edtWordStatistics->setFocus(Qt::OtherFocusReason);
    btnMore->setEnabled(false);
    if (editor_) fillWordList();
}

void TfrmTextStatistics::fillWordList() {
    TWaitCursor hourglass;
    // For a selection, text_ still holds the widened text from count(), so the list and the boxes
    // describe the same text.
    if (!selectionFlag_) text_ = editor_->Text();
    TWordTable table;
    const qsizetype length = text_.size();
    if (length > CountingProgressThreshold) {
        ShowProgress(QString(), QStringLiteral("Counting Words..."), 0,
                     int(std::min<qsizetype>(length, INT_MAX)), this);
        // The gauge object is also how Cancel reaches the count: its false result reports it.
        // Whatever the table holds afterwards is listed.
        CollectWords(text_, table, TGaugeSteps(length));
        CloseProgress();
    } else {
        CollectWords(text_, table);
    }

    const std::vector<TWordEntry> entries = table.Sorted();
    const qsizetype n = qsizetype(entries.size());
    // 501 entries are still listed without a progress window; 502 open one. Its maximum is n - 1,
    // the last index the loop reaches.
    const bool withProgress = n > LoadingProgressThreshold;
    if (withProgress)
        ShowProgress(QString(), QStringLiteral("Loading Words..."), 0, int(n - 1), this);
    TGaugeSteps steps(n);
    QString lines;
    // Room for about 16 characters an entry, to save repeated growing; longer entries simply make
    // the string grow.
    lines.reserve(n * 16);
    for (qsizetype i = 0; i < n; ++i) {
        // Progress and Cancel are looked at on every 20th entry only. Cancelling keeps the lines
        // built so far, and the last line still gives the number of all entries in the table.
        if (withProgress && i % 20 == 0 && !steps(i)) break;
        lines += entries[size_t(i)].Word;
        lines += QLatin1Char('\t');
        lines += QString::number(entries[size_t(i)].Count);
        lines += QLatin1Char('\n');
    }
    lines += QStringLiteral("\nDifferent words counted: ") + QString::number(n);
    // The text is built completely and set once, so the control isn't updated for every word. The
    // progress window stays up until this is done.
    edtWordStatistics->SetText(lines);
    if (withProgress) CloseProgress();
}

// The list takes up whatever height the window gains: with a full height of 321 and a list of 177,
// a window 400 high gives 400 + 177 - 321 = 256. The lower bound of 0 keeps the height from going
// negative.
void TfrmTextStatistics::resizeEvent(QResizeEvent* event) {
    TProForm<QDialog>::resizeEvent(event);
    if (!expanded_) return;
    edtWordStatistics->resize(edtWordStatistics->width(),
                              std::max(0, height() + memoDesignHeight_ - fullHeight_));
}

bool TfrmTextStatistics::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtWordStatistics && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only these three modifiers count, so others, such as the keypad flag, don't stop Escape
        // from closing the window. Shift, Ctrl or Alt with Escape is passed on.
        const auto modifiers =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return TProForm<QDialog>::eventFilter(watched, event);
}

void ShowTextStatistics(QWidget* owner, TPliRichEdit* editor) {
    auto* window = new TfrmTextStatistics(owner);
    // The window is deleted below, after RunModal returns; if Qt also deleted it on closing, it
    // would be freed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Comes before SetEditor and the modal run, so the window is set up before it is filled and
    // shown.
    window->Loaded();
    window->SetEditor(editor);
    RunModal(*window);
    delete window;
}
