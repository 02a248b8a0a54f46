// The text tools of the main window over the current document's editor.
//
// Every command reads the block it works on out of the editor once, transforms it with the pure
// functions of src/text, and hands the editor the part that changed as one replacement of the
// selection: one undo step and one change notification, however large the block.
#include "app/text_commands.h"
#include "framework/background_work.h"
#include "framework/wait_cursor.h"

#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/window_host.h"
#include "dialogs/prompt_dialogs.h"
#include "platform/clock.h"
#include "text/line_operations.h"
#include "text/line_sort.h"
#include "text/split_line.h"
#include "text/stamps.h"
#include "text/utf8_convert.h"
#include "text/work_progress.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The character at an offset; 0 outside the text.
char16_t CharAt(const TPliRichEdit& editor, int offset) {
    const QString c = editor.TextRange(offset, 1);
    return c.isEmpty() ? 0 : c[0].unicode();
}

bool IsBreakAt(const TPliRichEdit& editor, int offset) {
    return IsBreakChar(CharAt(editor, offset));
}

int LineEnd(const TPliRichEdit& editor, int line) {
    return editor.LineIndex(line) + editor.LineLength(line);
}

// True when display line `line` (> 0) continues the text line of the one before it: word wrap
// broke the line there, no line break ends the line before.
bool ContinuesLine(const TPliRichEdit& editor, int line) {
    return !IsBreakAt(editor, editor.LineIndex(line) - 1);
}

// The first and the last display line of the text line that display line `line` belongs to
// (the line itself without word wrap).
int TextLineFirst(const TPliRichEdit& editor, int line) {
    if (!editor.WordWrap()) return line;
    while (line > 0 && ContinuesLine(editor, line))
        --line;
    return line;
}

int TextLineLast(const TPliRichEdit& editor, int line) {
    if (!editor.WordWrap()) return line;
    const int count = editor.LineCount();
    while (line + 1 < count && ContinuesLine(editor, line + 1))
        ++line;
    return line;
}

TFilePage* WritablePage(TWindowHost& host) {
    TFilePage* page = host.CurrentPage();
    return page && !page->ReadOnly() ? page : nullptr;
}

// Length of the common start of a and b, and of their common end within the rest; neither
// splits a surrogate pair or a CR LF pair, so both ends fall between whole characters.
qsizetype CommonHead(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    constexpr qsizetype kBlock = 4096;
    qsizetype i = 0;
    while (i + kBlock <= n &&
           std::memcmp(a.utf16() + i, b.utf16() + i, kBlock * sizeof(char16_t)) == 0)
        i += kBlock;
    while (i < n && a[i] == b[i])
        ++i;
    while (i > 0 && (a[i - 1].isHighSurrogate() || a[i - 1] == u'\r'))
        --i;
    return i;
}

qsizetype CommonTail(QStringView a, QStringView b, qsizetype head) {
    const qsizetype n = std::min(a.size(), b.size()) - head;
    const char16_t* pa = a.utf16() + a.size();
    const char16_t* pb = b.utf16() + b.size();
    constexpr qsizetype kBlock = 4096;
    qsizetype i = 0;
    while (i + kBlock <= n &&
           std::memcmp(pa - i - kBlock, pb - i - kBlock, kBlock * sizeof(char16_t)) == 0)
        i += kBlock;
    while (i < n && pa[-i - 1] == pb[-i - 1])
        ++i;
    while (i > 0 && (QChar::isLowSurrogate(pa[-i]) || pa[-i] == u'\n'))
        --i;
    return i;
}

// The X11 primary selection of a selection a text tool made: its text is read from the editor
// when another program asks for it, not copied out at once (a tool's result may be the whole
// document). Line breaks as LF, as the editor's own copies have them.
class TLiveSelection : public QMimeData {
public:
    explicit TLiveSelection(TPliRichEdit& editor) : editor_(&editor) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        if (!editor_ || mimeType != QLatin1String("text/plain")) return {};
        const QString text = editor_->SelText();
        QString lf;
        lf.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n') lf += text[i];
        return lf;
    }

private:
    QPointer<TPliRichEdit> editor_;
};

// Selects a range a tool made without copying it out; the primary selection reads it on demand.
void SelectToolResult(TPliRichEdit& editor, TTextRange range) {
    editor.SetSelQuietly(int(range.start), int(range.length));
    QClipboard* clipboard = QApplication::clipboard();
    if (range.length > 0 && clipboard && clipboard->supportsSelection())
        clipboard->setMimeData(new TLiveSelection(editor), QClipboard::Selection);
}

// The advances of characters in a font, each measured once.
class TCharWidths {
public:
    TCharWidths(const QFont& font, QPaintDevice* device)
        : metrics_(font, device), basic_(0x10000, -1.0f) {}

    double Of(char16_t c) {
        float& w = basic_[c];
        if (w < 0) w = float(metrics_.horizontalAdvance(QChar(c)));
        return w;
    }
    double Of(char32_t c) {
        const auto it = astral_.constFind(c);
        if (it != astral_.constEnd()) return *it;
        const double w = metrics_.horizontalAdvance(QString::fromUcs4(&c, 1));
        astral_.insert(c, w);
        return w;
    }
    double Spaces(int n) { return metrics_.horizontalAdvance(QString(n, u' ')); }

private:
    QFontMetricsF metrics_;
    std::vector<float> basic_; // the basic plane; -1 until measured
    QHash<char32_t, double> astral_;
};

// The width of a piece of a line in the editor: the advances of its characters in the editor's
// font (kerning left out, which leaves a piece at most a pixel or two short of the room it had),
// tabs at the editor's stops (in pixels from the text's left edge) and past the last one every
// default tab width. The splitter measures several heads of the same text one after the other;
// the widths after each character of the text seen last are kept, so each character is measured
// once however often its head is asked for.
TTextWidth EditorTextWidth(TPliRichEdit& editor) {
    struct TState {
        TState(const QFont& font, QPaintDevice* device) : widths(font, device) {}
        TCharWidths widths;
        const QChar* base = nullptr; // the text whose heads were measured last
        std::vector<double> after;   // its width after each of its first characters
    };
    auto state = std::make_shared<TState>(editor.font(), &editor);
    const double space = std::max(1.0, state->widths.Spaces(32) / 32.0);
    // As the editor sets it: half an inch, in whole space widths.
    const double tabWidth = std::max(1.0, std::round(editor.logicalDpiX() / 2.0 / space)) * space;
    return [state, tabWidth, stops = editor.TabStopPixels()](QStringView text) {
        std::vector<double>& after = state->after;
        if (text.data() != state->base) {
            state->base = text.data();
            after.assign(1, 0.0);
        }
        while (qsizetype(after.size()) <= text.size()) {
            const qsizetype i = qsizetype(after.size()) - 1; // the next character to measure
            const double x = after.back();
            const char16_t c = text[i].unicode();
            if (c == u'\t') {
                const auto stop = std::upper_bound(stops.begin(), stops.end(), x + 0.5);
                after.push_back(stop != stops.end()
                                    ? double(*stop)
                                    : (std::floor(x / tabWidth + 1e-9) + 1) * tabWidth);
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                       text[i + 1].isLowSurrogate()) {
                // The pair's width counts at its second half.
                after.push_back(x);
                after.push_back(x +
                                state->widths.Of(QChar::surrogateToUcs4(c, text[i + 1].unicode())));
            } else {
                after.push_back(x + state->widths.Of(c));
            }
        }
        return int(std::ceil(after[size_t(text.size())] - 1e-6));
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared routines

void ExtendSelectionToLines(TPliRichEdit& editor, bool extendUp, bool extendDown, int& first,
                            int& last) {
    int start = 0, length = 0;
    editor.GetSel(start, length);
    const int selStart = start, selLength = length;
    int s = start, l = length;
    first = editor.LineFromChar(s);
    if (s > 0) {
        const int lineStart = editor.LineIndex(first);
        l += s - lineStart;
        s = lineStart;
    }
    if (l < editor.LineLength(first)) {
        l = editor.LineLength(first);
        last = first;
    } else {
        // A selection that ends with a line break stops before it and takes no more lines.
        if (selLength > 0 && CharAt(editor, selStart + selLength - 1) == u'\n') {
            const bool pair = selLength > 1 && CharAt(editor, selStart + selLength - 2) == u'\r';
            l = std::max(0, l - (pair ? 2 : 1));
            extendDown = false;
        }
        last = editor.LineFromChar(s + l);
        l = LineEnd(editor, last) - s;
    }
    if (extendUp) {
        while (first > 0 && !IsBreakAt(editor, s - 1)) {
            --first;
            const int lineStart = editor.LineIndex(first);
            l += s - lineStart;
            s = lineStart;
        }
    }
    if (extendDown) {
        const int count = editor.LineCount();
        while (last + 1 < count && l > 0 && s + l < editor.TextLength() &&
               !IsBreakAt(editor, s + l)) {
            ++last;
            l = LineEnd(editor, last) - s;
        }
    }
    SelectToolResult(editor, {s, l});
}

void SelectLines(TPliRichEdit& editor, int first, int last) {
    const int start = editor.LineIndex(first);
    editor.SetSel(start, LineEnd(editor, last) - start);
}

TTextRange TransformBlock(TPliRichEdit& editor, TTextRange block,
                          const std::function<QString(QStringView)>& transform) {
    TWaitCursor wait;
    TTextRange selected = block;
    bool updating = false;
    auto finish = [&] {
        if (updating) editor.SetUpdating(false);
        editor.SetSel(int(selected.start), int(selected.length));
    };
    try {
        const QString text = editor.TextRange(int(block.start), int(block.length));
        const QString result = transform(text);
        const qsizetype head = CommonHead(text, result);
        const qsizetype tail = CommonTail(text, result, head);
        if (head < text.size() || head < result.size()) {
            editor.SetUpdating(true);
            updating = true;
            editor.ReplaceRange(int(block.start + head), int(text.size() - head - tail),
                                result.sliced(head, result.size() - head - tail));
        }
        selected = {block.start, result.size()};
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return selected;
}

bool TransformBlockInBackground(TPliRichEdit& editor, TTextRange block, TBlockTransform transform,
                                const QString& message, TTextRange before) {
    TWaitCursor wait;
    const qsizetype from = editor.PositionOfOffset(block.start);
    const qsizetype to = editor.PositionOfOffset(block.end());
    // The worker reads a copy, made here on all cores: the event loop turns meanwhile.
    auto input =
        std::make_shared<const QString>(DecodeUtf8(editor.Utf8Text().sliced(from, to - from)));
    struct TResult {
        QByteArray middle;   // the part that changed, as UTF-8
        qsizetype head = 0;  // unchanged characters before it
        qsizetype tail = 0;  // and after it
        qsizetype units = 0; // UTF-16 length of the whole result
        bool changed = false;
    };
    auto result = std::make_shared<TResult>();
    bool ended = false;
    // Events run while the work does: a document reloaded or closed meanwhile keeps what it got.
    const QPointer<TPliRichEdit> alive(&editor);
    bool changedMeanwhile = false;
    const QMetaObject::Connection watch =
        QObject::connect(&editor, &TPliRichEdit::OnChange, &editor,
                         [&changedMeanwhile] { changedMeanwhile = true; });
    try {
        TBackgroundWork work(message, editor.window());
        ended = work.Run([input, result, transform = std::move(transform)](TWorkControl& control) {
            const QString& text = *input;
            // The transform takes the gauge to 85 %; finding the change and encoding it, the rest.
            constexpr int kTransformed = 850;
            TControlProgress progress(control, kTransformed);
            const std::optional<QString> transformed = transform(text, progress);
            if (!transformed || control.Cancelled()) return;
            const QString& out = *transformed;
            control.SetProgress(kTransformed);
            const qsizetype head = CommonHead(text, out);
            const qsizetype tail = CommonTail(text, out, head);
            result->units = out.size();
            result->changed = head < text.size() || head < out.size();
            if (!result->changed) return;
            result->head = head;
            result->tail = tail;
            control.SetProgress(900);
            result->middle = EncodeUtf8(QStringView(out).sliced(head, out.size() - head - tail));
        });
        QObject::disconnect(watch);
        if (!alive) return false;
        if (changedMeanwhile) ended = false;
        if (ended && result->changed) {
            editor.SetUpdating(true);
            try {
                // The editor's own offsets, as ReplaceRange has them.
                editor.ReplaceBytes(editor.PositionOfOffset(block.start + result->head),
                                    editor.PositionOfOffset(block.end() - result->tail),
                                    result->middle);
            } catch (...) {
                editor.SetUpdating(false);
                throw;
            }
            editor.SetUpdating(false);
        }
    } catch (...) {
        QObject::disconnect(watch);
        if (alive) SelectToolResult(editor, block);
        throw;
    }
    if (!ended) {
        editor.SetSelQuietly(int(before.start), int(before.length));
        return false;
    }
    SelectToolResult(editor, {block.start, result->units});
    return true;
}

bool AddLogStamp(TWindowHost& host, TPliRichEdit& editor) {
    const int length = editor.TextLength();
    if (editor.ReadOnly() || length == 0) return false;
    // Five characters tell whether the first line is ".LOG" and nothing more.
    if (!IsLogDocument(editor.TextRange(0, 5))) return false;
    const QString appendix = LogStampAppendix(
        editor.TextRange(length - 1, 1), BuildStamp(CurrentDateTime(), host.Settings().DateFilter));
    TransformBlock(editor, {length, 0}, [&appendix](QStringView) { return appendix; });
    editor.SetSel(editor.TextLength(), 0);
    editor.SetModified(true);
    host.UpdateStatusHint();
    host.UpdateCaption();
    host.UpdateTabCaption(-1);
    host.UpdateButtons();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The commands

TTextCommands::TTextCommands(TWindowHost& host) : QObject(host.WindowWidget()), host_(host) {
    setObjectName(QStringLiteral("TextCommands"));
}

TTextCommands& RegisterTextCommands(TWindowHost& host) {
    auto* commands =
        host.WindowWidget()->findChild<TTextCommands*>(QString(), Qt::FindDirectChildrenOnly);
    if (!commands) commands = new TTextCommands(host); // owned by the window
    commands->Register(host.Commands());
    return *commands;
}

void TTextCommands::Register(TMainCommands& commands) {
    using C = TCommandId;
    const std::pair<TCommandId, TLineOperation> lineCommands[] = {
        {C::SortLines, loSort},    {C::AdjustLineBreaks, loAdjustLineBreaks},
        {C::Compress, loCompress}, {C::TrimBlanks, loTrimBlanks},
        {C::Indent, loIndent},     {C::Unindent, loUnindent},
    };
    for (const auto& [command, operation] : lineCommands)
        commands.SetHandler(command, [this, op = operation] { ProcessLines(op); });
    const std::pair<TCommandId, TCaseChange> caseCommands[] = {
        {C::InvertCase, TCaseChange::Invert},
        {C::UpperCase, TCaseChange::Upper},
        {C::LowerCase, TCaseChange::Lower},
        {C::Capitalize, TCaseChange::Capitalize},
    };
    for (const auto& [command, change] : caseCommands)
        commands.SetHandler(command, [this, c = change] { ChangeSelCase(c); });
    commands.SetHandler(TCommandId::SingleSpace,
                        [this] { ConvertSpaces(TSpaceConversion::SingleSpace); });
    commands.SetHandler(TCommandId::SingleTab,
                        [this] { ConvertSpaces(TSpaceConversion::SingleTab); });
    commands.SetHandler(TCommandId::JoinLines, [this] { MakeParagraph(); });
    commands.SetHandler(TCommandId::SplitLines, [this] { SplitLines1Click(); });
    commands.SetHandler(TCommandId::DeleteLine, [this] { DeleteLine1Click(); });
    commands.SetHandler(TCommandId::InsertDate, [this] { SBPasteTimeClick(); });
    commands.SetHandler(TCommandId::InsertPageBreak, [this] { InsertPageBreak1Click(); });
    commands.SetHandler(TCommandId::PasteNew, [this] { PasteNew1Click(); });
    commands.SetHandler(TCommandId::GoToLine, [this] { GoToLine1Click(); });
}

void TTextCommands::ProcessLines(TLineOperation operation) {
    TFilePage* page = WritablePage(host_);
    if (!page || page->IsEmpty()) return;
    const TTextRange before{page->SelStart(), page->SelLength()};
    int first = 0, last = 0;
    const bool onLines = page->HasSelection() || operation == loTrimBlanks ||
                         operation == loIndent || operation == loUnindent;
    if (onLines) {
        ExtendSelectionToLines(*page, true, true, first, last);
    } else {
        // No selection: Sort, Adjust Line Breaks and Compress take the whole document (not
        // selected first: selecting a big text copies it out).
        last = page->LineCount() - 1;
    }
    if (last < first || (first == last && operation == loSort)) return;
    const TTextRange block = onLines ? TTextRange{page->SelStart(), page->SelLength()}
                                     : TTextRange{0, page->TextLength()};
    const int indentSize = host_.Settings().IndentSize;
    const QLocale locale;
    const QString message = operation == loSort ? QStringLiteral("Sorting lines ...")
                                                : QStringLiteral("Processing lines ...");
    auto transform = [operation, indentSize,
                      locale](QStringView text, TWorkProgress& progress) -> std::optional<QString> {
        switch (operation) {
        case loSort:
            return SortLines(text, locale, progress);
        case loAdjustLineBreaks:
            return AdjustLineBreaks(text, progress);
        case loCompress:
            if (auto compressed = CompressBreaks(text, progress))
                return std::move(compressed->text);
            return std::nullopt;
        case loTrimBlanks:
            return TrimBlanks(text, progress);
        case loIndent:
            return IndentBlock(text, indentSize, progress);
        case loUnindent:
            return UnindentBlock(text, indentSize, progress);
        }
        return text.toString();
    };
    TransformBlockInBackground(*page, block, transform, message, before);
}

void TTextCommands::MakeParagraph() {
    TFilePage* page = WritablePage(host_);
    if (!page || page->IsEmpty()) return;
    int start = 0, length = 0;
    page->GetSel(start, length);
    // Under word wrap the lines joined are text lines: the display lines around them join in.
    const int a = TextLineFirst(*page, page->LineFromChar(start));
    int b = TextLineLast(*page, length > 0 ? page->LineFromChar(start + length) : a);
    if (TextLineFirst(*page, b) == a) {
        if (b >= page->LineCount() - 1) return; // the last line has nothing to join
        b = TextLineLast(*page, b + 1);
    }
    const TTextRange before{start, length};
    SelectLines(*page, a, b);
    TransformBlockInBackground(
        *page, {page->SelStart(), page->SelLength()},
        [](QStringView text, TWorkProgress& progress) { return JoinLines(text, progress); },
        QStringLiteral("Joining lines ..."), before);
}

void TTextCommands::SplitLines1Click() {
    TFilePage* page = WritablePage(host_);
    if (!page || page->IsEmpty()) return;
    int start = 0, length = 0;
    page->GetSel(start, length);
    int first = 0, last = 0;
    ExtendSelectionToLines(*page, true, true, first, last);
    if (page->WordWrap() && first == last) {
        // One display line: where word wrap broke its text line, a line break goes in.
        const int end = LineEnd(*page, last);
        if (last + 1 < page->LineCount() && !IsBreakAt(*page, end)) {
            const TTextRange two{end, page->TextRange(end, 2).size()};
            TransformBlock(*page, two, [](QStringView t) {
                QString broken = LineBreak.toString();
                broken += t;
                return broken;
            });
        }
        page->SetSel(start, length);
        return;
    }
    const TTextRange block{page->SelStart(), page->SelLength()};
    if (page->WordWrap()) {
        // Each display line becomes a line of its own.
        QStringList lines;
        for (int line = first; line <= last; ++line)
            lines.append(TrimRightSpaces(page->LineText(line)));
        const QString result = lines.join(LineBreak);
        TransformBlock(*page, block, [&result](QStringView) { return result; });
        return;
    }
    const int width = std::max(1, page->viewport()->width() - page->TextLeft());
    const TTextWidth widthOf = EditorTextWidth(*page);
    TransformBlockInBackground(*page, block,
                               [width, widthOf](QStringView text, TWorkProgress& progress) {
                                   return SplitBlockToWidth(text, width, widthOf, progress);
                               },
                               QStringLiteral("Splitting lines ..."), {start, length});
}

void TTextCommands::DeleteLine1Click() {
    TFilePage* page = WritablePage(host_);
    if (!page || page->IsEmpty()) return;
    const int line = page->LineFromChar(page->SelStart());
    const int start = page->LineIndex(line);
    // Up to the start of the next line; the last line loses its text only.
    const int end = line + 1 < page->LineCount() ? page->LineIndex(line + 1) : LineEnd(*page, line);
    TransformBlock(*page, {start, end - start}, [](QStringView) { return QString(); });
}

void TTextCommands::ChangeSelCase(TCaseChange change) {
    TFilePage* page = WritablePage(host_);
    if (!page) return;
    const TTextRange before{page->SelStart(), page->SelLength()};
    if (change == TCaseChange::Capitalize) {
        // Whole words: the text lines of the selection's ends are all the widening looks at.
        int start = 0, length = 0;
        page->GetSel(start, length);
        const int from = page->LineIndex(TextLineFirst(*page, page->LineFromChar(start)));
        const int to = LineEnd(*page, TextLineLast(*page, page->LineFromChar(start + length)));
        const QString around = page->TextRange(from, to - from);
        const TTextRange words =
            ExtendSelectionToWords(around, {start - from, qsizetype(length)}, true);
        if (words.start + from != start || words.length != length)
            page->SetSel(int(words.start + from), int(words.length));
    }
    if (!page->HasSelection()) return;
    TransformBlockInBackground(
        *page, {page->SelStart(), page->SelLength()},
        [change](QStringView text, TWorkProgress& progress) {
            return ChangeCase(text, change, progress);
        },
        QStringLiteral("Changing case ..."), before);
}

void TTextCommands::ConvertSpaces(TSpaceConversion conversion) {
    TFilePage* page = WritablePage(host_);
    if (!page || page->IsEmpty()) return;
    const TTextRange before{page->SelStart(), page->SelLength()};
    if (page->SelLength() < 3) SelectToolResult(*page, {0, page->TextLength()});
    TransformBlockInBackground(
        *page, {page->SelStart(), page->SelLength()},
        [conversion](QStringView text, TWorkProgress& progress) {
            return ::ConvertSpaces(text, conversion, progress);
        },
        QStringLiteral("Converting spaces ..."), before);
}

void TTextCommands::SBPasteTimeClick() {
    TFilePage* page = WritablePage(host_);
    if (!page) return;
    const QString stamp = BuildStamp(CurrentDateTime(), host_.Settings().DateFilter);
    int line = 0, column = 0;
    page->GetCaretPos(line, column);
    const int caretLine = line - 1;
    int at = 0;
    QString insert = stamp;
    insert += LineBreak;
    if (column == 1 && TextLineFirst(*page, caretLine) == caretLine) {
        at = page->LineIndex(caretLine); // a line of its own before the caret's line
    } else {
        const int lastOfLine = TextLineLast(*page, caretLine);
        if (lastOfLine + 1 < page->LineCount()) {
            at = page->LineIndex(lastOfLine + 1); // after the caret's line
        } else {
            at = page->TextLength(); // after the last line, which has no line break
            insert.prepend(LineBreak);
        }
    }
    const TTextRange inserted =
        TransformBlock(*page, {at, 0}, [&insert](QStringView) { return insert; });
    page->SetSel(int(inserted.end()), 0);
}

void TTextCommands::InsertPageBreak1Click() {
    TFilePage* page = WritablePage(host_);
    if (!page) return;
    int at = page->SelStart();
    page->SetSel(at, 0);
    const int line = page->LineFromChar(at);
    const int lineStart = page->LineIndex(TextLineFirst(*page, line));
    const int lineEnd = LineEnd(*page, TextLineLast(*page, line));
    if (at > lineStart && at < lineEnd) at = lineStart; // inside a line: before it
    // At a line's start the page break becomes a line before it, at its end a line after it.
    const QString pageBreak = at == lineStart ? QStringLiteral("\f\r\n") : QStringLiteral("\r\n\f");
    const TTextRange inserted =
        TransformBlock(*page, {at, 0}, [&pageBreak](QStringView) { return pageBreak; });
    page->SetSel(int(inserted.end()), 0);
}

void TTextCommands::PasteNew1Click() {
    const QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard || clipboard->text().isEmpty()) return;
    if (!host_.Commands().Run(TCommandId::New)) return;
    if (TFilePage* page = host_.CurrentPage()) page->PasteFromClipboard();
}

void TTextCommands::GoToLine1Click() {
    TFilePage* page = host_.CurrentPage();
    if (!page) return;
    const int lines = std::max(page->LineCount(), 1);
    TQueryRequest request;
    request.caption = QStringLiteral("Go To Line");
    request.prompt = QStringLiteral("Line number (1 to %1):").arg(lines);
    request.text = QString::number(page->CaretLine());
    request.maxLength = 9; // any such number fits an int
    request.allowed = TCharSet::Only(QStringLiteral("0123456789"));
    if (!ExecQuery(host_.WindowWidget(), request) || request.text.isEmpty()) return;
    const int line = std::clamp(request.text.toInt(), 1, lines);
    page->SetSelStart(page->LineIndex(line - 1)); // scrolls the caret into view
    page->setFocus();
    host_.UpdateCaretPosition();
}
