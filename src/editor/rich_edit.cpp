// TPliRichEdit over QScintilla: the lean document, change tracking, offsets, keys and tab stops.
//
// How changes are tracked. QScintilla's own insert/delete notifications count characters from the
// start of the document on every edit (its accessibility code), so the modification event mask is
// only SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE. Those carry no text: a deletion is
// counted while its bytes are still there, an insertion when the next notification arrives or the
// change completes (then the inserted bytes are in the buffer). Completing a change runs the
// change notification (OnEdited, OnChange, the text limit) outside Scintilla's notification, at
// the end of each operation and key or mouse event, and from a 0 ms timer for anything else.
#include "editor/rich_edit.h"
#include "editor/editor_accessible.h"
#include "editor/sci_view.h"
#include "framework/wait_cursor.h"

#include "framework/errors.h"
#include "framework/progress_window.h"
#include "platform/text_file_loader.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QTextDocumentFragment>
#include <Qsci/qsciprinter.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using SB = QsciScintillaBase;

constexpr int kModEvents = SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE;

// Line breaks of a text as CR LF (a lone CR or LF becomes CR LF).
QString WithCrLf(const QString& text) {
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    bool clean = true;
    for (qsizetype i = 0; i < n && clean; ++i) {
        if (p[i] == u'\n' && (i == 0 || p[i - 1] != u'\r')) clean = false;
        if (p[i] == u'\r' && (i + 1 == n || p[i + 1] != u'\n')) clean = false;
    }
    if (clean) return text;
    QString out;
    out.reserve(n + n / 16 + 2);
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\r') {
            out += u"\r\n";
            if (i + 1 < n && p[i + 1] == u'\n') ++i;
        } else if (p[i] == u'\n') {
            out += u"\r\n";
        } else {
            out += p[i];
        }
    }
    return out;
}

// The plain text of clipboard or drag data: its text, else the text of its HTML; null if none.
QString PlainTextOf(const QMimeData* data) {
    if (!data) return {};
    if (data->hasText()) return data->text();
    if (data->hasHtml()) return QTextDocumentFragment::fromHtml(data->html()).toPlainText();
    return {};
}

bool HasPlainText(const QMimeData* data) {
    return data && (data->hasText() || data->hasHtml());
}

struct TKeyBinding {
    int key;
    int modifiers;
    int command;
};

// The keys Scintilla handles itself; everything else is the adapter's or the window's. Scintilla
// defaults such as Ctrl+D (duplicate line), Tab indenting a selection or its multi-level undo are
// deliberately absent.
constexpr TKeyBinding kBindings[] = {
    {SB::SCK_DOWN, 0, SB::SCI_LINEDOWN},
    {SB::SCK_DOWN, SB::SCMOD_SHIFT, SB::SCI_LINEDOWNEXTEND},
    {SB::SCK_DOWN, SB::SCMOD_CTRL, SB::SCI_LINESCROLLDOWN},
    {SB::SCK_UP, 0, SB::SCI_LINEUP},
    {SB::SCK_UP, SB::SCMOD_SHIFT, SB::SCI_LINEUPEXTEND},
    {SB::SCK_UP, SB::SCMOD_CTRL, SB::SCI_LINESCROLLUP},
    {SB::SCK_LEFT, 0, SB::SCI_CHARLEFT},
    {SB::SCK_LEFT, SB::SCMOD_SHIFT, SB::SCI_CHARLEFTEXTEND},
    {SB::SCK_LEFT, SB::SCMOD_CTRL, SB::SCI_WORDLEFT},
    {SB::SCK_LEFT, SB::SCMOD_CTRL | SB::SCMOD_SHIFT, SB::SCI_WORDLEFTEXTEND},
    {SB::SCK_RIGHT, 0, SB::SCI_CHARRIGHT},
    {SB::SCK_RIGHT, SB::SCMOD_SHIFT, SB::SCI_CHARRIGHTEXTEND},
    {SB::SCK_RIGHT, SB::SCMOD_CTRL, SB::SCI_WORDRIGHT},
    {SB::SCK_RIGHT, SB::SCMOD_CTRL | SB::SCMOD_SHIFT, SB::SCI_WORDRIGHTEXTEND},
    {SB::SCK_HOME, 0, SB::SCI_HOMEDISPLAY},
    {SB::SCK_HOME, SB::SCMOD_SHIFT, SB::SCI_HOMEDISPLAYEXTEND},
    {SB::SCK_HOME, SB::SCMOD_CTRL, SB::SCI_DOCUMENTSTART},
    {SB::SCK_HOME, SB::SCMOD_CTRL | SB::SCMOD_SHIFT, SB::SCI_DOCUMENTSTARTEXTEND},
    {SB::SCK_END, 0, SB::SCI_LINEENDDISPLAY},
    {SB::SCK_END, SB::SCMOD_SHIFT, SB::SCI_LINEENDDISPLAYEXTEND},
    {SB::SCK_END, SB::SCMOD_CTRL, SB::SCI_DOCUMENTEND},
    {SB::SCK_END, SB::SCMOD_CTRL | SB::SCMOD_SHIFT, SB::SCI_DOCUMENTENDEXTEND},
    {SB::SCK_PRIOR, 0, SB::SCI_PAGEUP},
    {SB::SCK_PRIOR, SB::SCMOD_SHIFT, SB::SCI_PAGEUPEXTEND},
    {SB::SCK_NEXT, 0, SB::SCI_PAGEDOWN},
    {SB::SCK_NEXT, SB::SCMOD_SHIFT, SB::SCI_PAGEDOWNEXTEND},
    {SB::SCK_DELETE, 0, SB::SCI_CLEAR},
    {SB::SCK_DELETE, SB::SCMOD_CTRL, SB::SCI_DELWORDRIGHT},
    {SB::SCK_DELETE, SB::SCMOD_CTRL | SB::SCMOD_SHIFT, SB::SCI_DELLINERIGHT},
    {SB::SCK_BACK, 0, SB::SCI_DELETEBACK},
    {SB::SCK_BACK, SB::SCMOD_SHIFT, SB::SCI_DELETEBACK},
    {SB::SCK_BACK, SB::SCMOD_CTRL, SB::SCI_DELWORDLEFT},
    {SB::SCK_BACK, SB::SCMOD_CTRL | SB::SCMOD_SHIFT, SB::SCI_DELLINELEFT},
    {SB::SCK_RETURN, 0, SB::SCI_NEWLINE},
    {SB::SCK_RETURN, SB::SCMOD_SHIFT, SB::SCI_NEWLINE},
};

// Qt keys that reach Scintilla's bindings above.
bool IsBoundKey(int key) {
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

Qt::KeyboardModifiers KeyModifiers(const QKeyEvent* event) {
    return event->modifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Text a key types: printable characters only, and no Ctrl or Alt unless both (AltGr).
bool IsTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127) return false;
    const Qt::KeyboardModifiers mods = KeyModifiers(event);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    if (mods & Qt::MetaModifier) return false;
    return ctrl == alt;
}

} // namespace

// Receives a streamed load: appends with notifications off and counts the offsets as it goes.
class TPliRichEdit::TEditorSink : public TTextSink {
public:
    explicit TEditorSink(TPliRichEdit& editor) : editor_(editor) {}

    void Reserve(qint64 bytes) override { editor_.Sci(SB::SCI_ALLOCATE, bytes); }
    void Append(const char* utf8, qsizetype n, const std::vector<TUtf16Block>& blocks) override {
        // The document stays read-only between chunks: the progress window lets events run.
        editor_.Sci(SB::SCI_SETREADONLY, 0);
        editor_.SciText(SB::SCI_APPENDTEXT, n, utf8);
        editor_.Sci(SB::SCI_SETREADONLY, 1);
        editor_.index_.AppendBlocks(blocks);
    }
    void Restart() override { editor_.BeginFill(0); }

private:
    TPliRichEdit& editor_;
};

// The progress window of a large load: "Loading "name" ..." over the file's size.
class TPliRichEdit::TProgressWindowHook : public TLoadProgress {
public:
    TProgressWindowHook(const QString& name, qint64 size, QWidget* owner) {
        if (size <= ProgressThreshold) return;
        // The gauge counts in int: count kilobytes for files above 1 GiB.
        shift_ = size > (qint64(1) << 30) ? 10 : 0;
        ShowProgress(QString(), QStringLiteral("Loading \"") + name + QStringLiteral("\" ..."), 0,
                     int(size >> shift_), owner);
        shown_ = true;
    }
    ~TProgressWindowHook() override {
        if (shown_) CloseProgress();
    }
    TProgressWindowHook(const TProgressWindowHook&) = delete;
    TProgressWindowHook& operator=(const TProgressWindowHook&) = delete;

    void Advance(qint64 bytesRead, bool atEnd) override {
        if (!shown_) return;
        if (atEnd)
            FinishProgress();
        else
            StepProgress(int(bytesRead >> shift_));
    }
    bool Cancelled() override { return shown_ && ProgressCancelled(); }

private:
    bool shown_ = false;
    int shift_ = 0;
};

// Lifts read-only around the adapter's own edits (Scintilla blocks those too).
class TPliRichEdit::TWritable {
public:
    explicit TWritable(TPliRichEdit& editor) : editor_(editor) {
        if (editor_.readOnly_ && editor_.holds_ == 0) editor_.Sci(SB::SCI_SETREADONLY, 0);
    }
    ~TWritable() {
        if (editor_.readOnly_ && editor_.holds_ == 0) editor_.Sci(SB::SCI_SETREADONLY, 1);
    }
    TWritable(const TWritable&) = delete;
    TWritable& operator=(const TWritable&) = delete;

private:
    TPliRichEdit& editor_;
};

// ---------------------------------------------------------------------------------------------
// Creation

TPliRichEdit::TPliRichEdit(QWidget* parent)
    : QWidget(parent), view_(new TSciView(*this)),
      index_([this](qsizetype from, qsizetype length) { return Bytes(from, length); }) {
    static const bool factoryInstalled = [] {
        // Qt creates an accessible object for every shown widget; QScintilla's counts characters
        // from the start of the document on each caret move. Ours answers from the index.
        // Factories are asked most-derived class first, so it answers before QScintilla's.
        QAccessible::installFactory(TEditorAccessible::Create);
        return true;
    }();
    (void)factoryInstalled;

    // QsciScintilla's caret handler counts the caret's column character by character.
    QObject::disconnect(view_, SIGNAL(SCN_UPDATEUI(int)), view_, SLOT(handleUpdateUI(int)));
    QObject::disconnect(view_, SIGNAL(SCN_CHARADDED(int)), view_, SLOT(handleCharAdded(int)));
    view_->setAutoCompletionSource(QsciScintilla::AcsNone);
    // No annotations are shown: otherwise each insertion sets a height for every line it adds.
    view_->setAnnotationDisplay(QsciScintilla::AnnotationHidden);
    view_->setCallTipsStyle(QsciScintilla::CallTipsNone);
    setFocusProxy(view_);
    setFocusPolicy(view_->focusPolicy());
    view_->setGeometry(rect());

    fontColor_ = palette().color(QPalette::Active, QPalette::Text);
    paperColor_ = palette().color(QPalette::Active, QPalette::Base);

    completion_.setSingleShot(true);
    completion_.setInterval(0);
    connect(&completion_, &QTimer::timeout, this, &TPliRichEdit::CompleteChange);
    gapWalk_.setSingleShot(true);
    gapWalk_.setInterval(0);
    connect(&gapWalk_, &QTimer::timeout, this, &TPliRichEdit::StepGap);
    connect(view_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                DocumentModified(position, type, length);
            });
    // Painting reports caret moves that no event of ours saw; complete them outside the paint.
    connect(view_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        if (!completion_.isActive()) completion_.start();
    });

    SetupView();
    BeginFill(0);
    FinishFill(false);
}

// QsciScintilla keeps a handle on the document it created first; it is never used again after
// the document is replaced (its destructor only drops its own bookkeeping).
TPliRichEdit::~TPliRichEdit() = default;

long TPliRichEdit::Sci(unsigned int msg, qint64 wParam, qint64 lParam) const {
    return view_->SendScintilla(msg, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
}

long TPliRichEdit::SciText(unsigned int msg, qint64 wParam, const char* text) const {
    return view_->SendScintilla(msg, static_cast<unsigned long>(wParam), text);
}

long TPliRichEdit::SciColor(unsigned int msg, qint64 wParam, const QColor& color) const {
    return view_->SendScintilla(msg, static_cast<unsigned long>(wParam), color);
}

QWidget* TPliRichEdit::viewport() const {
    return view_->viewport();
}

TPliRichEdit* TPliRichEdit::OfWidget(QWidget* widget) {
    if (!widget) return nullptr;
    if (auto* editor = qobject_cast<TPliRichEdit*>(widget)) return editor;
    if (auto* view = qobject_cast<TSciView*>(widget)) return &view->Owner();
    auto* view = qobject_cast<TSciView*>(widget->parentWidget());
    if (view && widget == view->viewport()) return &view->Owner();
    return nullptr;
}

QSize TPliRichEdit::sizeHint() const {
    return view_->sizeHint();
}

QSize TPliRichEdit::minimumSizeHint() const {
    return view_->minimumSizeHint();
}

bool TPliRichEdit::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Asked of the adapter rather than of its view: the same answer.
        event->setAccepted(ViewClaimsKey(static_cast<QKeyEvent*>(event)));
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        if (event == view_->Propagating()) {
            // Left by the view: on to the parent, as an unhandled key of any widget.
            view_->ClearPropagating();
            return QWidget::event(event);
        }
        QCoreApplication::sendEvent(view_, event);
        if (event == view_->Propagating()) view_->ClearPropagating();
        event->accept(); // the view's parents have seen it already when it was left
        return true;
    case QEvent::FontChange:
        // The view keeps a font of its own, so a font set on the editor never reaches it by
        // propagation: the styles take the editor's font here.
        ViewChanged(event);
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void TPliRichEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
}

void TPliRichEdit::SetupView() {
    Sci(SB::SCI_SETMODEVENTMASK, kModEvents);
    for (int margin = 0; margin < 5; ++margin)
        Sci(SB::SCI_SETMARGINWIDTHN, margin, 0L);
    Sci(SB::SCI_SETMARGINLEFT, 0, long(LeftMargin));
    Sci(SB::SCI_SETMARGINRIGHT, 0, 0L);
    Sci(SB::SCI_SETSCROLLWIDTHTRACKING, 1);
    Sci(SB::SCI_SETSCROLLWIDTH, 1);
    Sci(SB::SCI_USEPOPUP, SB::SC_POPUP_NEVER);
    Sci(SB::SCI_SETWRAPMODE, SB::SC_WRAP_NONE);
    Sci(SB::SCI_SETMULTIPLESELECTION, 0);
    Sci(SB::SCI_SETRECTANGULARSELECTIONMODIFIER, SB::SCMOD_SUPER);
    Sci(SB::SCI_SETPASTECONVERTENDINGS, 1);
    Sci(SB::SCI_CLEARALLCMDKEYS);
    for (const TKeyBinding& b : kBindings)
        Sci(SB::SCI_ASSIGNCMDKEY, b.key + (b.modifiers << 16), long(b.command));
    ApplyStyles();
}

// Settings Scintilla keeps per document: set again on every new document.
void TPliRichEdit::SetupDocument() {
    Sci(SB::SCI_SETCODEPAGE, SB::SC_CP_UTF8);
    Sci(SB::SCI_SETEOLMODE, SB::SC_EOL_CRLF);
    Sci(SB::SCI_SETUSETABS, 1);
    UpdateDefaultTabWidth();
}

void TPliRichEdit::BeginFill(qint64 bytes) {
    // A document without style bytes: a plain-text editor never styles, and it saves a byte per
    // character. Replacing the document also frees the memory of the previous one.
    const long doc = Sci(SB::SCI_CREATEDOCUMENT, bytes, long(SB::SC_DOCUMENTOPTION_STYLES_NONE));
    Sci(SB::SCI_SETDOCPOINTER, 0, doc);
    Sci(SB::SCI_RELEASEDOCUMENT, 0, doc);
    SetupDocument();
    filling_ = true;
    Sci(SB::SCI_SETMODEVENTMASK, 0);
    Sci(SB::SCI_SETUNDOCOLLECTION, 0);
    Sci(SB::SCI_SETREADONLY, 1);
    index_.Clear();
    editPending_ = false;
    lastWasUndo_ = false;
    lastAnchor_ = lastCaret_ = -1; // the next check reports the caret of the new text
}

void TPliRichEdit::FinishFill(bool markModified) {
    Sci(SB::SCI_EMPTYUNDOBUFFER);
    Sci(SB::SCI_SETUNDOCOLLECTION, 1);
    Sci(SB::SCI_SETSAVEPOINT);
    Sci(SB::SCI_SETREADONLY, readOnly_ ? 1 : 0);
    Sci(SB::SCI_SETMODEVENTMASK, kModEvents);
    filling_ = false;
    const qsizetype length = Sci(SB::SCI_GETLENGTH);
    if (index_.Bytes() != length) index_.Rebuild(length);
    ApplyStopsToDocument();
    if (markModified) modified_ = true;
    UpdateLineNumberWidth();
    MoveGapSoon();
}

// An edit copies the text between the buffer's gap and the edit's place to move the gap there:
// after loading a gigabyte (the gap at its end), the first key at its start froze the window for
// a sixth of a second. So while the window waits, the gap follows the caret a slice at a time.
namespace {
constexpr qsizetype kGapSlice = qsizetype(32) << 20; // a few milliseconds of copying
// The component's own message (third_party/qscintilla/very-large-documents.patch).
constexpr unsigned int kSciMoveGap = 2999;
} // namespace

void TPliRichEdit::MoveGapSoon() {
    if (gapWalk_.isActive() || holds_ > 0) return;
    const qsizetype distance = Sci(SB::SCI_GETCURRENTPOS) - Sci(SB::SCI_GETGAPPOSITION);
    if (std::abs(distance) > kGapSlice) gapWalk_.start();
}

void TPliRichEdit::StepGap() {
    if (holds_ > 0) return; // read in place by another thread; the hold's end looks again
    const qsizetype gap = Sci(SB::SCI_GETGAPPOSITION);
    const qsizetype distance = Sci(SB::SCI_GETCURRENTPOS) - gap;
    // The last slice is left to the edit, if one comes: it costs no more than a slice.
    if (std::abs(distance) <= kGapSlice) return;
    const qsizetype to = gap + std::clamp(distance, -kGapSlice, kGapSlice);
    Sci(kSciMoveGap, to);
    if (Sci(SB::SCI_GETGAPPOSITION) == to) gapWalk_.start(); // not refused (read-only)
}

void TPliRichEdit::ApplyStyles() {
    const QFont f = font();
    double points = f.pointSizeF();
    if (points <= 0) points = f.pixelSize() * 72.0 / std::max(1, logicalDpiY());
    const QByteArray family = f.family().toLatin1();
    SciText(SB::SCI_STYLESETFONT, SB::STYLE_DEFAULT, family.constData());
    Sci(SB::SCI_STYLESETSIZEFRACTIONAL, SB::STYLE_DEFAULT,
        long(points * int(SB::SC_FONT_SIZE_MULTIPLIER)));
    Sci(SB::SCI_STYLESETWEIGHT, SB::STYLE_DEFAULT, long(-f.weight())); // QScintilla: Qt weight
    Sci(SB::SCI_STYLESETITALIC, SB::STYLE_DEFAULT, long(f.italic()));
    Sci(SB::SCI_STYLESETUNDERLINE, SB::STYLE_DEFAULT, long(f.underline()));
    SciColor(SB::SCI_STYLESETFORE, SB::STYLE_DEFAULT, fontColor_);
    SciColor(SB::SCI_STYLESETBACK, SB::STYLE_DEFAULT, paperColor_);
    Sci(SB::SCI_STYLECLEARALL);
    const QPalette pal = palette();
    SciColor(SB::SCI_SETSELFORE, 1, pal.color(QPalette::Active, QPalette::HighlightedText));
    SciColor(SB::SCI_SETSELBACK, 1, pal.color(QPalette::Active, QPalette::Highlight));
    view_->SendScintilla(SB::SCI_SETCARETFORE, fontColor_);
    UpdateDefaultTabWidth();
    // The line numbers in the colours of the window around the text, sized for the new font.
    SciColor(SB::SCI_STYLESETFORE, SB::STYLE_LINENUMBER,
             pal.color(QPalette::Disabled, QPalette::WindowText));
    SciColor(SB::SCI_STYLESETBACK, SB::STYLE_LINENUMBER,
             pal.color(QPalette::Active, QPalette::Window));
    lineNumberDigits_ = 0;
    UpdateLineNumberWidth();
}

// Without tab stops a tab goes to the next half inch, rounded to whole space widths.
void TPliRichEdit::UpdateDefaultTabWidth() {
    static const QByteArray spaces(32, ' '); // a space's width is fractional
    const double space =
        std::max(1L, SciText(SB::SCI_TEXTWIDTH, SB::STYLE_DEFAULT, spaces.constData())) /
        double(spaces.size());
    Sci(SB::SCI_SETTABWIDTH, std::max(1L, std::lround(logicalDpiX() / 2.0 / space)));
}

// ---------------------------------------------------------------------------------------------
// Change tracking

const char* TPliRichEdit::Bytes(qsizetype from, qsizetype length) const {
    return reinterpret_cast<const char*>(Sci(SB::SCI_GETRANGEPOINTER, from, length));
}

void TPliRichEdit::DocumentModified(int position, int type, int length) {
    if (filling_ || !(type & kModEvents)) return;
    SettleEdit();
    RecordAccessibleChange(position, type, length);
    editPending_ = true;
    editPos_ = position;
    if (type & SB::SC_MOD_BEFOREINSERT) {
        editLength_ = length;
    } else {
        index_.Removing(position, length); // the bytes are still there
        editLength_ = 0;
    }
    modified_ = true;
    if (!changeLock_) notifyPending_ = true;
    if (!inUndo_) lastWasUndo_ = false;
    if (!completion_.isActive()) completion_.start();
}

// Counts a pending insertion.
void TPliRichEdit::SettleEdit() const {
    if (!editPending_) return;
    editPending_ = false;
    if (editLength_ > 0) index_.Inserted(editPos_, editLength_);
    RecordAccessibleInsertion();
}

// Drops Scintilla's cached layouts (changing the cache level does that, without the full rewrap a
// style change would start).
void TPliRichEdit::InvalidateLayouts() const {
    const long level = Sci(SB::SCI_GETLAYOUTCACHE);
    Sci(SB::SCI_SETLAYOUTCACHE,
        level == SB::SC_CACHE_NONE ? SB::SC_CACHE_CARET : SB::SC_CACHE_NONE);
    Sci(SB::SCI_SETLAYOUTCACHE, level);
}

void TPliRichEdit::CompleteChange() {
    if (filling_) return;
    SettleEdit();
    const qsizetype length = Sci(SB::SCI_GETLENGTH);
    if (index_.Bytes() != length) index_.Rebuild(length); // an edit we did not see
    if (showLineNumbers_) UpdateLineNumberWidth();
    if (completing_) return;
    completing_ = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{completing_};
    while (notifyPending_) {
        notifyPending_ = false;
        Change();
        SettleEdit();
    }
    CheckCursorMove();
    SendAccessibleEvents();
    MoveGapSoon();
}

void TPliRichEdit::Change() {
    if (changeLock_) return;
    if (!loading_) DoEdited();
    Q_EMIT OnChange(this);
    GrowLimit();
}

void TPliRichEdit::CheckCursorMove() {
    const qsizetype anchor = Sci(SB::SCI_GETANCHOR);
    const qsizetype caret = Sci(SB::SCI_GETCURRENTPOS);
    if (anchor == lastAnchor_ && caret == lastCaret_) return;
    lastAnchor_ = anchor;
    lastCaret_ = caret;
    DoCursorMove();
    SendAccessibleEvents();
}

void TPliRichEdit::DoEdited() {
    Q_EMIT OnEdited(this);
}

void TPliRichEdit::DoCursorMove() {
    Q_EMIT OnCursorMove(this);
}

// ---------------------------------------------------------------------------------------------
// Text and offsets

qsizetype TPliRichEdit::PositionOfOffset(qsizetype offset) const {
    SettleEdit();
    return index_.ToPosition(offset);
}

qsizetype TPliRichEdit::OffsetOfPosition(qsizetype position) const {
    SettleEdit();
    return index_.ToOffset(position);
}

QString TPliRichEdit::Text() const {
    const qsizetype length = Sci(SB::SCI_GETLENGTH);
    if (length == 0) return QString();
    const char* p =
        reinterpret_cast<const char*>(view_->SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(p, length);
}

QByteArrayView TPliRichEdit::Utf8Text() const {
    const qsizetype length = Sci(SB::SCI_GETLENGTH);
    if (length == 0) return QByteArrayView();
    const char* p =
        reinterpret_cast<const char*>(view_->SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(p, length);
}

std::array<QByteArrayView, 2> TPliRichEdit::Utf8Pieces() const {
    const qsizetype length = Sci(SB::SCI_GETLENGTH);
    const qsizetype gap = Sci(SB::SCI_GETGAPPOSITION);
    if (gap <= 0 || gap >= length) return {Utf8Text(), QByteArrayView()};
    auto range = [this](qsizetype from, qsizetype n) {
        return QByteArrayView(reinterpret_cast<const char*>(Sci(SB::SCI_GETRANGEPOINTER, from, n)),
                              n);
    };
    return {range(0, gap), range(gap, length - gap)};
}

// The document is referenced, so that it lives on even if the view took another one, and made
// read-only, so that Scintilla neither moves nor reallocates its buffer: no edit gets through.
// The buffer's gap stays where the last edit left it (moving it to the end would copy the text
// after it: about a fifth of a second for a gigabyte), unless it falls inside a character or a
// CR LF pair.
TPliRichEdit::TTextHold::TTextHold(TPliRichEdit& editor)
    : editor_(&editor), document_(editor.Sci(SB::SCI_GETDOCPOINTER)) {
    editor.Sci(SB::SCI_ADDREFDOCUMENT, 0, document_);
    editor.Sci(SB::SCI_SETREADONLY, 1);
    ++editor.holds_;
    pieces_ = editor.Utf8Pieces();
    const QByteArrayView after = pieces_[1];
    if (after.isEmpty()) return;
    const char before = pieces_[0].back();
    if ((static_cast<unsigned char>(after.front()) & 0xC0) == 0x80 ||
        (before == '\r' && after.front() == '\n'))
        pieces_ = {editor.Utf8Text(), QByteArrayView()};
}

TPliRichEdit::TTextHold::~TTextHold() {
    if (!editor_) return; // the view went with its widget; its document is not freed
    --editor_->holds_;
    if (editor_->Sci(SB::SCI_GETDOCPOINTER) == document_ && editor_->holds_ == 0)
        editor_->Sci(SB::SCI_SETREADONLY, editor_->readOnly_ ? 1 : 0);
    editor_->Sci(SB::SCI_RELEASEDOCUMENT, 0, document_);
    editor_->MoveGapSoon();
}

std::unique_ptr<TPliRichEdit::TTextHold> TPliRichEdit::HoldText() {
    SettleEdit();
    return std::unique_ptr<TTextHold>(new TTextHold(*this));
}

int TPliRichEdit::TextLength() const {
    SettleEdit();
    return int(std::min<qsizetype>(index_.Units(), INT_MAX));
}

QString TPliRichEdit::TextRange(int start, int length) const {
    const qsizetype total = TextLength();
    const qsizetype from = std::clamp<qsizetype>(start, 0, total);
    const qsizetype to = std::clamp<qsizetype>(qsizetype(start) + length, from, total);
    const qsizetype a = PositionOfOffset(from);
    const qsizetype b = PositionOfOffset(to);
    if (b <= a) return QString();
    return QString::fromUtf8(Bytes(a, b - a), b - a);
}

void TPliRichEdit::SetText(const QString& text) {
    if (filling_) return;
    CompleteChange();
    if (loading_) {
        // Converted and appended a piece at a time, so a large text is never held twice more.
        constexpr qsizetype kPiece = 1 << 20;
        BeginFill(0);
        Sci(SB::SCI_SETREADONLY, 0);
        qint64 reserved = 0;
        qint64 written = 0;
        for (qsizetype from = 0; from < text.size();) {
            qsizetype n = std::min(kPiece, text.size() - from);
            if (from + n < text.size() && text.at(from + n - 1).isHighSurrogate()) ++n;
            const QByteArray utf8 = QStringView(text).mid(from, n).toUtf8();
            from += n;
            written += utf8.size();
            const qint64 projected = qint64(double(written) * double(text.size()) / double(from));
            if (projected > reserved) {
                reserved = projected + projected / 64 + 4096;
                Sci(SB::SCI_ALLOCATE, reserved);
            }
            SciText(SB::SCI_APPENDTEXT, utf8.size(), utf8.constData());
            index_.Append(utf8.constData(), utf8.size());
        }
        FinishFill(true);
        Change();
        CheckCursorMove();
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    {
        TWritable writable(*this);
        Sci(SB::SCI_SETTARGETRANGE, 0, Sci(SB::SCI_GETLENGTH));
        SciText(SB::SCI_REPLACETARGET, utf8.size(), utf8.constData());
        Sci(SB::SCI_GOTOPOS, 0);
    }
    CompleteChange();
}

void TPliRichEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    if (!filling_ && holds_ == 0) Sci(SB::SCI_SETREADONLY, value ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Selection

void TPliRichEdit::GetSel(int& start, int& length) const {
    const qsizetype a = Sci(SB::SCI_GETSELECTIONSTART);
    const qsizetype b = Sci(SB::SCI_GETSELECTIONEND);
    const qsizetype s = OffsetOfPosition(a);
    start = int(s);
    length = int(OffsetOfPosition(b) - s);
}

void TPliRichEdit::SetSel(int start, int length) {
    CompleteChange();
    const qsizetype total = TextLength();
    const qsizetype anchor = std::clamp<qsizetype>(start, 0, total);
    const qsizetype caret = std::clamp<qsizetype>(qsizetype(start) + length, 0, total);
    Sci(SB::SCI_SETSEL, PositionOfOffset(anchor), long(PositionOfOffset(caret)));
    CheckCursorMove();
}

int TPliRichEdit::SelStart() const {
    return int(OffsetOfPosition(Sci(SB::SCI_GETSELECTIONSTART)));
}

int TPliRichEdit::SelLength() const {
    const qsizetype a = Sci(SB::SCI_GETSELECTIONSTART);
    const qsizetype b = Sci(SB::SCI_GETSELECTIONEND);
    if (a == b) return 0;
    return int(OffsetOfPosition(b) - OffsetOfPosition(a));
}

QString TPliRichEdit::SelText() const {
    const qsizetype a = Sci(SB::SCI_GETSELECTIONSTART);
    const qsizetype b = Sci(SB::SCI_GETSELECTIONEND);
    if (b <= a) return QString();
    return QString::fromUtf8(Bytes(a, b - a), b - a);
}

void TPliRichEdit::ReplaceSelectionBytes(const QByteArray& utf8, bool canUndo) {
    TWritable writable(*this);
    const qsizetype a = Sci(SB::SCI_GETSELECTIONSTART);
    const qsizetype b = Sci(SB::SCI_GETSELECTIONEND);
    if (!canUndo) Sci(SB::SCI_SETUNDOCOLLECTION, 0);
    Sci(SB::SCI_BEGINUNDOACTION);
    // Through the target, not SB::SCI_REPLACESEL, so a NUL character is inserted like any other.
    Sci(SB::SCI_SETTARGETRANGE, a, long(b));
    SciText(SB::SCI_REPLACETARGET, utf8.size(), utf8.constData());
    Sci(SB::SCI_ENDUNDOACTION);
    Sci(SB::SCI_GOTOPOS, a + utf8.size());
    if (!canUndo) {
        Sci(SB::SCI_SETUNDOCOLLECTION, 1);
        Sci(SB::SCI_EMPTYUNDOBUFFER); // its positions no longer fit the text
        lastWasUndo_ = false;
    }
}

void TPliRichEdit::SetSelText(const QString& text, bool canUndo) {
    if (filling_) return;
    CompleteChange();
    ReplaceSelectionBytes(text.toUtf8(), canUndo);
    CompleteChange();
}

void TPliRichEdit::ReplaceRange(int start, int length, const QString& text, bool canUndo) {
    if (filling_) return;
    CompleteChange();
    const qsizetype total = TextLength();
    const qsizetype from = std::clamp<qsizetype>(start, 0, total);
    const qsizetype to = std::clamp<qsizetype>(from + std::max(length, 0), from, total);
    ReplaceBytes(PositionOfOffset(from), PositionOfOffset(to), text.toUtf8(), canUndo);
}

void TPliRichEdit::SetSelQuietly(int start, int length) {
    CompleteChange();
    const qsizetype total = TextLength();
    const qsizetype anchor = std::clamp<qsizetype>(start, 0, total);
    const qsizetype caret = std::clamp<qsizetype>(qsizetype(start) + length, 0, total);
    // SCI_SETSELECTION sets the selection without claiming the primary selection.
    Sci(SB::SCI_SETSELECTION, PositionOfOffset(caret), long(PositionOfOffset(anchor)));
    Sci(SB::SCI_SCROLLCARET);
    CheckCursorMove();
}

void TPliRichEdit::ReplaceBytes(qsizetype from, qsizetype to, QByteArrayView utf8, bool canUndo) {
    if (filling_) return;
    CompleteChange();
    const qsizetype length = Sci(SB::SCI_GETLENGTH);
    const qsizetype a = std::clamp<qsizetype>(from, 0, length);
    const qsizetype b = std::clamp<qsizetype>(to, a, length);
    {
        TWritable writable(*this);
        if (!canUndo) Sci(SB::SCI_SETUNDOCOLLECTION, 0);
        Sci(SB::SCI_BEGINUNDOACTION);
        Sci(SB::SCI_SETTARGETRANGE, a, long(b));
        SciText(SB::SCI_REPLACETARGET, utf8.size(), utf8.isEmpty() ? "" : utf8.constData());
        Sci(SB::SCI_ENDUNDOACTION);
        Sci(SB::SCI_GOTOPOS, a + utf8.size());
        if (!canUndo) {
            Sci(SB::SCI_SETUNDOCOLLECTION, 1);
            Sci(SB::SCI_EMPTYUNDOBUFFER); // its positions no longer fit the text
            lastWasUndo_ = false;
        }
    }
    CompleteChange();
}

// ---------------------------------------------------------------------------------------------
// Lines

// Display lines need the lines wrapped at the viewport's width. A hidden editor has not laid out
// its viewport: give it the size it will have. A small text is wrapped at once; a large one wraps
// in the background (Scintilla's idle wrapping), and counts of lines it has not reached yet are
// those of the unwrapped lines until then: a full wrap of a large text takes seconds.
void TPliRichEdit::PrepareDisplayLines() const {
    constexpr qsizetype kWrapAtOnceBytes = 1 << 20;
    auto* self = const_cast<TPliRichEdit*>(this);
    if (!isVisible()) {
        self->ensurePolished();
        view_->ensurePolished();
        if (view_->geometry() != rect()) view_->setGeometry(rect());
        const QSize size = view_->FullViewportSize();
        if (viewport()->size() != size) {
            viewport()->resize(size);
            QResizeEvent event(size, size);
            QApplication::sendEvent(viewport(), &event);
        }
    }
    if (Sci(SB::SCI_GETLENGTH) <= kWrapAtOnceBytes)
        Sci(SB::SCI_ENSUREVISIBLE,
            Sci(SB::SCI_GETLINECOUNT) - 1); // wraps what is pending, no scrolling
}

qsizetype TPliRichEdit::DisplayLineOfPosition(qsizetype pos) const {
    const qsizetype docLine = Sci(SB::SCI_LINEFROMPOSITION, pos);
    const qsizetype visible = Sci(SB::SCI_VISIBLEFROMDOCLINE, docLine);
    const qsizetype start = Sci(SB::SCI_POSITIONFROMLINE, docLine);
    if (pos == start) return visible;
    const long height = std::max(1L, Sci(SB::SCI_TEXTHEIGHT, docLine));
    const long y0 = Sci(SB::SCI_POINTYFROMPOSITION, 0, long(start));
    const long y = Sci(SB::SCI_POINTYFROMPOSITION, 0, long(pos));
    return visible + std::max(0L, (y - y0) / height);
}

qsizetype TPliRichEdit::PositionOfDisplayLine(qsizetype line) const {
    const qsizetype docLine = Sci(SB::SCI_DOCLINEFROMVISIBLE, line);
    const qsizetype start = Sci(SB::SCI_POSITIONFROMLINE, docLine);
    const qsizetype sub = line - Sci(SB::SCI_VISIBLEFROMDOCLINE, docLine);
    if (sub <= 0) return start;
    const long height = std::max(1L, Sci(SB::SCI_TEXTHEIGHT, docLine));
    const long y0 = Sci(SB::SCI_POINTYFROMPOSITION, 0, long(start));
    // Far left of the text area: the start of that display line, also when scrolled sideways.
    const long x = -1000000;
    const qsizetype pos = Sci(SB::SCI_POSITIONFROMPOINT, x, long(y0 + sub * height + height / 2));
    const qsizetype end = Sci(SB::SCI_GETLINEENDPOSITION, docLine);
    return std::clamp(pos, start, end);
}

bool TPliRichEdit::HasLineLongerThan(qint64 bytes) const {
    const qint64 length = Sci(SB::SCI_GETLENGTH);
    if (length <= bytes) return false;
    // Only documents above the length get here; their lines are walked by their ends.
    const qint64 lines = Sci(SB::SCI_GETLINECOUNT);
    qint64 start = 0;
    for (qint64 line = 0; line < lines; ++line) {
        const qint64 end = Sci(SB::SCI_GETLINEENDPOSITION, line);
        if (end - start > bytes) return true;
        start = Sci(SB::SCI_POSITIONFROMLINE, line + 1);
    }
    return false;
}

int TPliRichEdit::LineCount() const {
    const qsizetype lines = Sci(SB::SCI_GETLINECOUNT);
    if (!wordWrap_) return int(lines);
    PrepareDisplayLines();
    return int(Sci(SB::SCI_VISIBLEFROMDOCLINE, lines - 1) + Sci(SB::SCI_WRAPCOUNT, lines - 1));
}

QPoint TPliRichEdit::PointFromChar(int offset) const {
    const qsizetype pos = PositionOfOffset(std::max(0, offset));
    const int x = int(Sci(SB::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(Sci(SB::SCI_POINTYFROMPOSITION, 0, pos));
    return {x, y + int(Sci(SB::SCI_TEXTHEIGHT, 0)) / 2};
}

int TPliRichEdit::LineFromChar(int offset) const {
    const qsizetype pos = PositionOfOffset(std::max(0, offset));
    if (!wordWrap_) return int(Sci(SB::SCI_LINEFROMPOSITION, pos));
    PrepareDisplayLines();
    return int(DisplayLineOfPosition(pos));
}

int TPliRichEdit::LineIndex(int line) const {
    if (line <= 0) return 0;
    if (line >= LineCount()) return TextLength(); // LineCount prepares the display lines
    const qsizetype pos =
        wordWrap_ ? PositionOfDisplayLine(line) : qsizetype(Sci(SB::SCI_POSITIONFROMLINE, line));
    return int(OffsetOfPosition(pos));
}

int TPliRichEdit::LineLength(int line) const {
    if (line < 0 || line >= LineCount()) return 0;
    return int(LineText(line).size());
}

QString TPliRichEdit::LineText(int line) const {
    if (line < 0 || line >= LineCount()) return QString();
    qsizetype start, end;
    if (!wordWrap_) {
        start = Sci(SB::SCI_POSITIONFROMLINE, line);
        end = Sci(SB::SCI_GETLINEENDPOSITION, line);
    } else {
        start = PositionOfDisplayLine(line);
        const qsizetype docLine = Sci(SB::SCI_LINEFROMPOSITION, start);
        end = Sci(SB::SCI_GETLINEENDPOSITION, docLine);
        if (line + 1 < LineCount()) end = std::min(end, PositionOfDisplayLine(line + 1));
    }
    if (end <= start) return QString();
    return QString::fromUtf8(Bytes(start, end - start), end - start);
}

int TPliRichEdit::CaretLine() const {
    return LineFromChar(SelStart()) + 1;
}

void TPliRichEdit::GetCaretPos(int& line, int& column) const {
    const int start = SelStart();
    const int l = LineFromChar(start);
    line = l + 1;
    column = start - LineIndex(l) + 1;
}

void TPliRichEdit::SetCaretPos(int line, int column) {
    SetSel(LineIndex(line - 1) + column - 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Modes and the change lock

void TPliRichEdit::SetOverwriteMode(bool value) {
    if (overwriteMode_ == value) return;
    overwriteMode_ = value;
    Q_EMIT OverwriteModeChanged(this);
}

void TPliRichEdit::SetLoading(bool value) {
    if (loading_ == value) return;
    if (!value && modified_) ClearUndo();
    loading_ = value;
}

void TPliRichEdit::SetUpdating(bool value) {
    if (changeLock_ == value) return;
    CompleteChange(); // what happened before belongs to no update
    changeLock_ = value;
    setUpdatesEnabled(!value);
    if (value) return;
    CompleteChange();
    Change();
}

void TPliRichEdit::ChangeWordWrap(bool value) {
    if (value == wordWrap_) return;
    CompleteChange();
    const bool wasModified = modified_;
    const bool lock = changeLock_;
    changeLock_ = true;
    wordWrap_ = value;
    Sci(SB::SCI_SETWRAPMODE, value ? SB::SC_WRAP_WORD : SB::SC_WRAP_NONE);
    Sci(SB::SCI_SETHSCROLLBAR, value ? 0 : 1);
    Sci(SB::SCI_SCROLLCARET);
    changeLock_ = lock;
    DoCursorMove();
    modified_ = wasModified;
}

// ---------------------------------------------------------------------------------------------
// Undo, clearing and the clipboard

void TPliRichEdit::ClearUndo() {
    if (!modified_) return;
    SettleEdit();
    Sci(SB::SCI_EMPTYUNDOBUFFER);
    modified_ = false;
    lastWasUndo_ = false;
}

bool TPliRichEdit::CanUndo() const {
    if (readOnly_) return false;
    if (manyUndoLevels_) return Sci(SB::SCI_CANUNDO) != 0;
    return Sci(SB::SCI_CANUNDO) || (lastWasUndo_ && Sci(SB::SCI_CANREDO));
}

bool TPliRichEdit::CanClear() const {
    return !readOnly_ && Sci(SB::SCI_GETLENGTH) > 0;
}

bool TPliRichEdit::CanCut() const {
    return !readOnly_ && Sci(SB::SCI_GETSELECTIONEND) > Sci(SB::SCI_GETSELECTIONSTART);
}

bool TPliRichEdit::CanPaste() const {
    return !readOnly_ && HasPlainText(QApplication::clipboard()->mimeData());
}

void TPliRichEdit::Undo() {
    if (filling_ || !CanUndo()) return;
    CompleteChange();
    const bool lock = changeLock_;
    const bool restore = !manyUndoLevels_ && lastWasUndo_ && Sci(SB::SCI_CANREDO);
    changeLock_ = true;
    inUndo_ = true;
    {
        TWritable writable(*this);
        Sci(restore ? SB::SCI_REDO : SB::SCI_UNDO);
    }
    SettleEdit();
    inUndo_ = false;
    changeLock_ = lock;
    lastWasUndo_ = !restore;
    modified_ = true;
    CompleteChange();
    Change();
}

void TPliRichEdit::ClearAll() {
    if (filling_ || !CanClear()) return;
    CompleteChange();
    if (loading_) { // nothing to undo while a text is being loaded: start a fresh document
        BeginFill(0);
        FinishFill(false);
        modified_ = false;
        Change();
        CheckCursorMove();
        return;
    }
    Sci(SB::SCI_CLEARALL);
    CompleteChange();
}

void TPliRichEdit::CutToClipboard() {
    if (filling_ || !CanCut()) return;
    CompleteChange();
    Sci(SB::SCI_CUT);
    CompleteChange();
}

void TPliRichEdit::CopyToClipboard() {
    if (Sci(SB::SCI_GETSELECTIONEND) > Sci(SB::SCI_GETSELECTIONSTART)) Sci(SB::SCI_COPY);
}

void TPliRichEdit::PasteFromClipboard() {
    if (filling_ || readOnly_) return;
    const QString plain = PlainTextOf(QApplication::clipboard()->mimeData());
    if (plain.isNull()) return;
    const QString text = WithCrLf(plain);
    GrowLimit(int(std::min<qsizetype>(text.size(), INT_MAX / 2)));
    SetSelText(text);
}

void TPliRichEdit::ClearSelection() {
    if (filling_ || !CanCut()) return;
    SetSelText(QString());
}

void TPliRichEdit::SelectAll() {
    Sci(SB::SCI_SELECTALL);
    CheckCursorMove();
}

void TPliRichEdit::GrowLimit(int extra) {
    const qint64 length = qint64(TextLength()) + extra;
    if (textLimit_ < length + LimitMargin)
        textLimit_ = int(std::min<qint64>(length + LimitIncrement, INT_MAX));
}

// ---------------------------------------------------------------------------------------------
// Tab stops

void TPliRichEdit::SetTabSettings(const QString& settings) {
    if (tabList_.FormatSettings() == settings) return;
    tabList_.ParseSettings(settings);
    ApplyTabStops();
}

void TPliRichEdit::SetTabUnits(TLengthUnits units) {
    if (units != tabList_.Units()) tabList_.SetUnits(units);
}

void TPliRichEdit::ApplyTabStops() {
    tabList_.Convert(this, font(), ttPoints);
    SetTabStops(tabList_.DeviceCount(), tabList_.DeviceStops());
}

void TPliRichEdit::SetTabStops(int count, const int* stops) {
    if (filling_) return;
    CompleteChange();
    std::vector<int> pixels;
    const double dpi = logicalDpiX();
    for (int i = 0; i < count; ++i)
        pixels.push_back(int(std::lround(stops[i] * dpi / 72.0)));
    const double em = QFontMetricsF(font(), this).height();
    if (pixels == tabPixels_ && em == tabEm_) return;
    const bool wasModified = modified_;
    const bool lock = changeLock_;
    changeLock_ = true;
    TWaitCursor wait;
    tabPixels_ = std::move(pixels);
    tabEm_ = em;
    ApplyStopsToDocument();
    UpdateDefaultTabWidth(); // lays the lines out again (and rewraps them) with the new stops
    changeLock_ = lock;
    modified_ = wasModified;
}

// The stops are one list for every line (Scintilla's line -1; the patched component keeps it
// beside the stops of single lines): setting them costs the same on any text, and new lines and
// edits need nothing.
void TPliRichEdit::ApplyStopsToDocument() {
    if (Sci(SB::SCI_GETNEXTTABSTOP, -1, 0) == 0 && tabPixels_.empty())
        return; // none set, none wanted
    Sci(SB::SCI_CLEARTABSTOPS, -1);
    for (int x : tabPixels_)
        Sci(SB::SCI_ADDTABSTOP, -1, x);
    InvalidateLayouts();
}

// ---------------------------------------------------------------------------------------------
// Appearance

void TPliRichEdit::Initialize() {
    if (isEnabled()) {
        savedFontColor_ = QColor();
    } else {
        savedFontColor_ = fontColor_;
        SetFontColor(palette().color(QPalette::Disabled, QPalette::Text));
    }
    if (TextLength() > 0) {
        SetSel(0, 0);
        ClearUndo();
    }
    loading_ = false;
}

void TPliRichEdit::SetFontColor(const QColor& color) {
    fontColor_ = color;
    SciColor(SB::SCI_STYLESETFORE, SB::STYLE_DEFAULT, color);
    SciColor(SB::SCI_STYLESETFORE, 0, color);
    view_->SendScintilla(SB::SCI_SETCARETFORE, color);
}

void TPliRichEdit::SetPaperColor(const QColor& color) {
    paperColor_ = color;
    SciColor(SB::SCI_STYLESETBACK, SB::STYLE_DEFAULT, color);
    SciColor(SB::SCI_STYLESETBACK, 0, color);
}

void TPliRichEdit::ViewChanged(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        ApplyStyles();
        if (tabList_.Count() > 0) ApplyTabStops();
        break;
    case QEvent::EnabledChange:
        if (isEnabled() && savedFontColor_.isValid()) {
            const QColor saved = savedFontColor_;
            savedFontColor_ = QColor();
            fontColor_ = saved;
        }
        ApplyStyles(); // QScintilla repaints its own colours on these changes
        break;
    case QEvent::PaletteChange:
        ApplyStyles();
        break;
    default:
        break;
    }
}

void TPliRichEdit::ViewContextMenu(QContextMenuEvent* event) {
    if (!popupMenu_) {
        event->ignore();
        return;
    }
    popupMenu_->popup(event->globalPos());
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Keys, mouse and drops

void TPliRichEdit::PrepareOverwrite(const QString&) {
    if (!overwriteMode_ || readOnly_) return;
    const qsizetype a = Sci(SB::SCI_GETSELECTIONSTART);
    if (a != Sci(SB::SCI_GETSELECTIONEND)) return; // a selection is replaced, no more
    if (a >= Sci(SB::SCI_GETLENGTH)) return;       // at the end the character is added
    const auto next = static_cast<unsigned char>(Sci(SB::SCI_GETCHARAT, a));
    if (next < 32) return; // never a tab, a line break or another control character
    Sci(SB::SCI_SETSEL, a, Sci(SB::SCI_POSITIONAFTER, a));
}

bool TPliRichEdit::TypeCharacters(QKeyEvent* event) {
    if (readOnly_) return true;
    const QString typed = event->key() == Qt::Key_Tab ? QStringLiteral("\t") : event->text();
    if (textLimit_ > 0 && TextLength() - SelLength() + typed.size() > textLimit_) {
        QApplication::beep();
        return true;
    }
    PrepareOverwrite(typed);
    // Scintilla types what QScintilla calls printable, one undo step per typed run; the rest
    // (a tab, a character outside the basic plane) goes in as a replacement of the selection.
    if (typed.at(0).isPrint())
        view_->BaseKeyPress(event);
    else
        ReplaceSelectionBytes(typed.toUtf8(), true);
    return true;
}

bool TPliRichEdit::HandleCommandKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = KeyModifiers(event);
    const int key = event->key();
    const bool none = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    if (key == Qt::Key_Insert) {
        if (shift)
            PasteFromClipboard();
        else if (ctrl)
            CopyToClipboard();
        return none || shift || ctrl; // Insert alone toggles on release
    }
    if (key == Qt::Key_Delete && shift) {
        CutToClipboard();
        return true;
    }
    if (key == Qt::Key_Backspace && mods == Qt::AltModifier) {
        Undo();
        return true;
    }
    if (ctrl) {
        switch (key) {
        case Qt::Key_X:
            CutToClipboard();
            return true;
        case Qt::Key_C:
            CopyToClipboard();
            return true;
        case Qt::Key_V:
            PasteFromClipboard();
            return true;
        case Qt::Key_A:
            SelectAll();
            return true;
        case Qt::Key_Z:
            Undo();
            return true;
        default:
            break;
        }
    }
    return false;
}

// The keys that ViewKeyPress handles; every other key is offered to the shortcuts first.
bool TPliRichEdit::ViewClaimsKey(const QKeyEvent* event) const {
    if (filling_) return false;
    const Qt::KeyboardModifiers mods = KeyModifiers(event);
    const int key = event->key();
    const bool none = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Insert:
        return none || shift || ctrl;
    case Qt::Key_Delete:
        if (shift) return true;
        break;
    case Qt::Key_Backspace:
        if (mods == Qt::AltModifier) return true;
        break;
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_A:
    case Qt::Key_Z:
        if (ctrl) return true;
        break;
    case Qt::Key_Escape:
        return none && undoWhenEsc_ && modified_;
    case Qt::Key_Tab:
        return none;
    default:
        break;
    }
    // Ctrl with Alt is a shortcut here (AltGr comes without them on this platform).
    if (IsTypedText(event)) return !(mods & Qt::ControlModifier);
    return IsBoundKey(key) && !(mods & (Qt::AltModifier | Qt::MetaModifier));
}

void TPliRichEdit::ViewKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = KeyModifiers(event);
    const int key = event->key();
    bool handled = true;
    if (filling_) {
        handled = false;
    } else if (HandleCommandKey(event)) {
    } else if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (undoWhenEsc_ && modified_)
            Undo();
        else
            handled = false; // the key goes on to the window
    } else if ((key == Qt::Key_Tab && mods == Qt::NoModifier) || IsTypedText(event)) {
        TypeCharacters(event);
    } else if (IsBoundKey(key)) {
        view_->BaseKeyPress(event);
        handled = event->isAccepted();
    } else {
        handled = false;
    }
    insertKeyDown_ = key == Qt::Key_Insert && mods == Qt::NoModifier;
    event->setAccepted(handled);
    CompleteChange();
}

void TPliRichEdit::ViewKeyRelease(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert && KeyModifiers(event) == Qt::NoModifier &&
        !event->isAutoRepeat()) {
        if (insertKeyDown_) ToggleOverwriteMode();
        event->accept();
        return;
    }
    view_->BaseKeyRelease(event);
}

void TPliRichEdit::ViewInputMethod(QInputMethodEvent* event) {
    if (filling_ || readOnly_) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() && event->preeditString().isEmpty())
        PrepareOverwrite(event->commitString());
    view_->BaseInputMethod(event);
    CompleteChange();
}

int TPliRichEdit::CharFromPoint(const QPoint& point) const {
    if (!viewport()->rect().contains(point)) return -1;
    return int(OffsetOfPosition(Sci(SB::SCI_POSITIONFROMPOINT, point.x(), point.y())));
}

namespace {
// A Clipbook item dragged from its list (the document pastes the list's selected item).
bool isClipItemDrag(const QDropEvent* event) {
    return event->mimeData() && event->mimeData()->hasFormat(QLatin1String(kClipItemMimeType));
}
} // namespace

bool TPliRichEdit::ViewDragEnter(QDragEnterEvent* event) {
    if (!isClipItemDrag(event)) return false;
    if (readOnly_)
        event->ignore();
    else
        event->acceptProposedAction();
    return true;
}

// While a Clipbook item hovers, the document takes the focus and the caret follows the pointer.
bool TPliRichEdit::ViewDragMove(QDragMoveEvent* event) {
    if (!isClipItemDrag(event)) return false;
    if (readOnly_) {
        event->ignore();
        return true;
    }
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const int offset = CharFromPoint(event->position().toPoint());
    if (offset >= 0) SetSel(offset, 0);
    event->acceptProposedAction();
    return true;
}

bool TPliRichEdit::ViewDrop(QDropEvent* event) {
    if (!isClipItemDrag(event)) return false;
    const int offset = CharFromPoint(event->position().toPoint());
    if (readOnly_ || offset < 0) {
        event->ignore();
        return true;
    }
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
    SetSel(offset, 0);
    emit ClipItemDropped(this);
    return true;
}

bool TPliRichEdit::CanInsertMime(const QMimeData* source) const {
    return !readOnly_ && HasPlainText(source);
}

QByteArray TPliRichEdit::FromMime(const QMimeData* source, bool& rectangular) const {
    rectangular = false;
    return WithCrLf(PlainTextOf(source)).toUtf8();
}

// Other programs on this platform expect LF breaks on the clipboard; a paste turns them back.
QMimeData* TPliRichEdit::ToMime(const QByteArray& text, bool) const {
    auto* data = new QMimeData; // ownership passes to the caller
    // CR LF to LF in one pass over the bytes (QString::replace moves the rest of a long text
    // again for every batch of breaks: seconds for a selection of a million lines).
    QByteArray lf(text.size(), Qt::Uninitialized);
    char* out = lf.data();
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* stop = cr ? cr : end;
        std::memcpy(out, p, size_t(stop - p));
        out += stop - p;
        p = stop;
        if (cr) {
            if (cr + 1 == end || cr[1] != '\n') *out++ = '\r'; // a lone CR stays
            p = cr + 1;
        }
    }
    lf.truncate(out - lf.constData());
    data->setText(QString::fromUtf8(lf));
    return data;
}

// ---------------------------------------------------------------------------------------------
// Search, loading, printing

bool TPliRichEdit::FindNext(const QString& text, int span, TFindNextOptions options) {
    if (text.isEmpty() || filling_) return false;
    CompleteChange();
    const qsizetype total = TextLength();
    qsizetype from, to;
    if (span == -1) {
        SetSel(0, 0);
        from = 0;
        to = total;
    } else {
        int start = 0, length = 0;
        GetSel(start, length);
        from = qsizetype(start) + length;
        to = span == 0 ? total : std::min<qsizetype>(total, from + span);
    }
    if (from >= to) return false;
    int flags = 0;
    if (options.MatchCase) flags |= SB::SCFIND_MATCHCASE;
    if (options.WholeWord) flags |= SB::SCFIND_WHOLEWORD;
    const QByteArray utf8 = text.toUtf8();
    Sci(SB::SCI_SETTARGETRANGE, PositionOfOffset(from), long(PositionOfOffset(to)));
    Sci(SB::SCI_SETSEARCHFLAGS, flags);
    if (SciText(SB::SCI_SEARCHINTARGET, utf8.size(), utf8.constData()) < 0) return false;
    Sci(SB::SCI_SETSEL, Sci(SB::SCI_GETTARGETSTART), Sci(SB::SCI_GETTARGETEND));
    CheckCursorMove();
    return true;
}

int TPliRichEdit::LoadFromFile(const QString& fileName, std::optional<TTextEncoding> chosen) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EProgramError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    return LoadFromDevice(file, fileName, chosen);
}

int TPliRichEdit::LoadFromDevice(QIODevice& device, const QString& displayName,
                                 std::optional<TTextEncoding> chosen) {
    if (filling_) return 2;
    TWaitCursor wait;
    CompleteChange();
    const qint64 size = device.isSequential() ? 0 : device.size();
    textLimit_ = int(std::min<qint64>(size + LimitIncrement, INT_MAX));
    TProgressWindowHook progress(displayName, size, window());
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false); // no painting of a half-loaded text
    TEditorSink sink(*this);
    TTextLoadResult result;
    BeginFill(0);
    try {
        result = LoadText(device, size, sink, &progress, 4 << 20, true, chosen);
    } catch (...) {
        FinishFill(true);
        setUpdatesEnabled(updates);
        throw;
    }
    FinishFill(true);
    setUpdatesEnabled(updates);
    loadedEncoding_ = result.encoding;
    loadedLfOnly_ = result.lfOnly;
    loadedLineEnds_ = result.lineEnds;
    loadedLoss_ = result.loss;
    Change();
    CheckCursorMove();
    switch (result.outcome) {
    case TLoadOutcome::Complete:
        break;
    case TLoadOutcome::ReadFailed:
    case TLoadOutcome::TooLarge:
        return 2;
    case TLoadOutcome::Cancelled:
        return 3;
    }
    return 1;
}

bool TPliRichEdit::PrintDocument(const QString& title, QPrinter* printer) {
    CompleteChange();
    // Screen resolution keeps the pixel tab stops and the screen's layout on paper.
    QsciPrinter out(QPrinter::ScreenResolution);
    if (printer) {
        out.setPrinterName(printer->printerName());
        out.setOutputFormat(printer->outputFormat());
        out.setOutputFileName(printer->outputFileName());
        out.setPageLayout(printer->pageLayout());
        out.setCopyCount(printer->copyCount());
        out.setCollateCopies(printer->collateCopies());
        out.setColorMode(printer->colorMode());
        out.setDuplex(printer->duplex());
        out.setFullPage(printer->fullPage());
    } else {
        const QPrinterInfo system = QPrinterInfo::defaultPrinter();
        if (system.isNull()) return false;
        out.setPrinterName(system.printerName());
    }
    out.setDocName(title);
    out.setWrapMode(QsciScintilla::WrapWord);
    out.setMagnification(0);
    Sci(SB::SCI_SETPRINTCOLOURMODE, SB::SC_PRINT_BLACKONWHITE);
    const bool printed = out.printRange(view_) != 0;
    Sci(SB::SCI_SETPRINTCOLOURMODE, SB::SC_PRINT_NORMAL);
    return printed;
}

// ---------------------------------------------------------------------------------------------
// Many undo levels

// A change of the mode starts the one-level toggle afresh: the next Undo undoes.
void TPliRichEdit::SetManyUndoLevels(bool value) {
    if (manyUndoLevels_ == value) return;
    manyUndoLevels_ = value;
    lastWasUndo_ = false;
}

bool TPliRichEdit::CanRedo() const {
    return manyUndoLevels_ && !readOnly_ && Sci(SB::SCI_CANREDO) != 0;
}

void TPliRichEdit::Redo() {
    if (filling_ || !CanRedo()) return;
    CompleteChange();
    const bool lock = changeLock_;
    changeLock_ = true;
    inUndo_ = true;
    {
        TWritable writable(*this);
        Sci(SB::SCI_REDO);
    }
    SettleEdit();
    inUndo_ = false;
    changeLock_ = lock;
    lastWasUndo_ = false;
    modified_ = true;
    CompleteChange();
    Change();
}

// ---------------------------------------------------------------------------------------------
// Line numbers

void TPliRichEdit::SetShowLineNumbers(bool value) {
    if (showLineNumbers_ == value) return;
    showLineNumbers_ = value;
    lineNumberDigits_ = 0;
    UpdateLineNumberWidth();
}

int TPliRichEdit::LineNumberWidth() const {
    return int(Sci(SB::SCI_GETMARGINWIDTHN, 0));
}

// The width comes from the digits of the line count, measured once per number of digits: no
// line is measured, so a document of millions of lines costs the same as a short one.
void TPliRichEdit::UpdateLineNumberWidth() {
    if (!showLineNumbers_) {
        if (lineNumberDigits_ != 0 || LineNumberWidth() != 0) Sci(SB::SCI_SETMARGINWIDTHN, 0, 0L);
        lineNumberDigits_ = 0;
        return;
    }
    int digits = 1;
    for (qsizetype lines = Sci(SB::SCI_GETLINECOUNT); lines >= 10; lines /= 10)
        ++digits;
    if (digits == lineNumberDigits_) return;
    lineNumberDigits_ = digits;
    const QByteArray nines(digits, '9');
    const QByteArray pad(2, '9'); // a digit's width of space on either side
    const long width = SciText(SB::SCI_TEXTWIDTH, SB::STYLE_LINENUMBER, nines.constData()) +
                       SciText(SB::SCI_TEXTWIDTH, SB::STYLE_LINENUMBER, pad.constData());
    Sci(SB::SCI_SETMARGINTYPEN, 0, long(SB::SC_MARGIN_NUMBER));
    Sci(SB::SCI_SETMARGINWIDTHN, 0, width);
}

// ---------------------------------------------------------------------------------------------
// Accessibility events

// Called at each change before Scintilla makes it, with the offsets of the text before it: a
// deletion's text is still there; an insertion's is read when it is counted.
void TPliRichEdit::RecordAccessibleChange(int position, int type, int length) {
    accessibleInsertOffset_ = -1;
    if (!QAccessible::isActive()) return;
    const qsizetype offset = index_.ToOffset(position);
    if (type & SB::SC_MOD_BEFOREINSERT) {
        accessibleInsertOffset_ = offset;
        return;
    }
    accessibleChanges_.push_back(
        {false, offset, QString::fromUtf8(Bytes(position, length), length)});
}

void TPliRichEdit::RecordAccessibleInsertion() const {
    if (accessibleInsertOffset_ < 0) return;
    if (editLength_ > 0)
        accessibleChanges_.push_back(
            {true, accessibleInsertOffset_,
             QString::fromUtf8(Bytes(editPos_, editLength_), editLength_)});
    accessibleInsertOffset_ = -1;
}

// The changes in the order they were made, then the caret and the selection where they moved.
void TPliRichEdit::SendAccessibleEvents() {
    if (!QAccessible::isActive()) {
        accessibleChanges_.clear();
        accessibleCaret_ = accessibleAnchor_ = -1;
        return;
    }
    if (filling_) return;
    SettleEdit();
    std::vector<TAccessibleChange> changes;
    changes.swap(accessibleChanges_);
    for (const TAccessibleChange& c : changes) {
        if (c.inserted) {
            QAccessibleTextInsertEvent event(view_, int(c.offset), c.text);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextRemoveEvent event(view_, int(c.offset), c.text);
            QAccessible::updateAccessibility(&event);
        }
    }
    const qsizetype caret = OffsetOfPosition(Sci(SB::SCI_GETCURRENTPOS));
    const qsizetype anchor = OffsetOfPosition(Sci(SB::SCI_GETANCHOR));
    const bool selectionMoved = (anchor != caret || accessibleAnchor_ != accessibleCaret_) &&
                                (anchor != accessibleAnchor_ || caret != accessibleCaret_);
    const bool caretMoved = caret != accessibleCaret_;
    accessibleCaret_ = caret;
    accessibleAnchor_ = anchor;
    if (selectionMoved) {
        QAccessibleTextSelectionEvent event(view_, int(std::min(anchor, caret)),
                                            int(std::max(anchor, caret)));
        event.setCursorPosition(int(caret));
        QAccessible::updateAccessibility(&event);
    }
    if (caretMoved) {
        QAccessibleTextCursorEvent event(view_, int(caret));
        QAccessible::updateAccessibility(&event);
    }
}
