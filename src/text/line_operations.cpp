// The line operations on a block of whole lines: sort, join, compress, trim, indent, line breaks.
#include "text/line_operations.h"

#include "text/text_writer.h"
#include "text/work_progress.h"

#include <algorithm>
#include <vector>

namespace {

const char16_t* Chars(QStringView s) {
    return s.utf16();
}

// The line index of an offset, counting from a line start `from` of line `fromLine`: the number
// of whole line breaks before the offset.
qsizetype LineOfOffset(const char16_t* p, qsizetype n, qsizetype from, qsizetype fromLine,
                       qsizetype offset) {
    qsizetype line = fromLine;
    for (qsizetype i = FindControl(p, from, offset); i < offset; i = FindControl(p, i, offset)) {
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 0) {
            // A tab, NUL or other control that is no break; it must be stepped over or the search
            // would find it again.
            ++i;
        } else if (i + b <= offset) {
            ++line;
            i += b;
        } else {
            break;
        }
    }
    return line;
}

// An offset between CR and LF would stop at once behind the CR, so the caller first moves it out
// with OutOfBreakPair.
qsizetype LineStartBefore(const char16_t* p, qsizetype offset) {
    while (offset > 0 && !IsBreakChar(p[offset - 1]))
        --offset;
    return offset;
}

// Hops from control to control and passes over those that are no breaks, such as tabs. The result
// is the position of the break, or n on the last line.
qsizetype LineTextEnd(const char16_t* p, qsizetype n, qsizetype offset) {
    for (offset = FindControl(p, offset, n); offset < n && !IsBreakChar(p[offset]);
         offset = FindControl(p, offset + 1, n)) {
    }
    return offset;
}

// True when position i starts a line that is not empty.
bool StartsFilledLine(const char16_t* p, qsizetype n, qsizetype i) {
    // The position between CR and LF holds an LF and so never counts, which keeps the indent from
    // splitting a pair. A line of blanks only does count as filled; the end of the text does not.
    return i < n && !IsBreakChar(p[i]) && (i == 0 || IsBreakChar(p[i - 1]));
}

// One break between two filled lines is joined, while of two breaks in a row the first stays and
// the second goes: "a\r\n\r\nb" becomes "a\r\nb". The output never gets ahead of the reading
// position, so dst may be p.
qsizetype JoinInto(const char16_t* p, qsizetype n, char16_t* dst, TPassMeter& pass) {
    // Each join drops a break of one or two characters and adds at most one space.
    TWriter out(dst);
    qsizetype i = 0;
    while (i < n && pass.Go(i)) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        i = c;
        if (i >= n) break;
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 0) {
            // FindControl also stops at tabs and other controls, which are copied like text.
            out.Put(p[i++]);
            continue;
        }
        const qsizetype next = i + b;
        // A break at the very end, or one before an empty line, stays.
        if (next >= n || IsBreakChar(p[next])) {
            out.Put(p + i, b);
            i = next;
            continue;
        }
        // Blanks around the break shrink to one space: "foo  \r\n  bar" gives "foo bar". No space
        // is put at the start of the output, after a kept break or after a hyphen, so
        // "foo-\r\nbar" gives "foo-bar".
        while (out.Size() > 0 && IsBlank(out.Last()))
            out.Drop();
        if (out.Size() > 0 && !IsBreakChar(out.Last()) && out.Last() != u'-') out.Put(u' ');
        i = next;
        while (i < n && IsBlank(p[i]))
            ++i;
        // The next line held blanks only: its break is kept, so it ends the joined line.
        const qsizetype after = BreakLengthAt(p, n, i);
        // Were this break left to the next turn, it would be taken for a join and pull up the
        // following line as well. When there is no break here, after is 0 and nothing is copied.
        out.Put(p + i, after);
        i += after;
    }
    return out.Size();
}

// Counts breaks, not characters, so CR LF, CR and LF weigh the same within a run. Four breaks in a
// row keep the 1st and 3rd and report 2 removed; a single break always stays.
qsizetype CompressInto(const char16_t* p, qsizetype n, char16_t* dst, qsizetype* removedBreaks,
                       TPassMeter& pass) {
    TWriter out(dst);
    qsizetype removed = 0;
    qsizetype run = 0; // breaks seen since the last character that is not a break
    qsizetype i = 0;
    while (i < n && pass.Go(i)) {
        const qsizetype c = FindControl(p, i, n);
        if (c > i) {
            // Any text ends the run, even a single space, so a line of blanks separates two runs.
            run = 0;
            out.Put(p + i, c - i);
            i = c;
            if (i >= n) break;
        }
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 0) {
            // A tab or another control is text too and ends the run.
            run = 0;
            out.Put(p[i++]);
            continue;
        }
        // Of every run, the 1st, 3rd, 5th ... break stays.
        if (run % 2 == 0)
            out.Put(p + i, b);
        else
            ++removed;
        ++run;
        i += b;
    }
    *removedBreaks = removed;
    return out.Size();
}

// Trailing blanks are copied first and taken back from the output once a break shows that the line
// has ended. That handles mixed spaces and tabs alike, although tabs arrive singly as controls.
// Leading blanks stay, except on a line that holds nothing else.
qsizetype TrimInto(const char16_t* p, qsizetype n, char16_t* dst, TPassMeter& pass) {
    TWriter out(dst);
    qsizetype i = 0;
    while (i < n && pass.Go(i)) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        i = c;
        if (i >= n) break;
        if (IsBreakChar(p[i]))
            while (out.Size() > 0 && IsBlank(out.Last()))
                out.Drop();
        // At the LF of a pair the last character written is the CR, so the check above drops
        // nothing between them.
        out.Put(p[i++]);
    }
    // The last line may end without a break, so its blanks are dropped here.
    while (out.Size() > 0 && IsBlank(out.Last()))
        out.Drop();
    return out.Size();
}

// Takes one step of spaces from each line that has a full one. With a step of 4, six leading
// spaces become two, while two spaces or a tab stay as they are.
qsizetype UnindentInto(const char16_t* p, qsizetype n, char16_t* dst, int indentSize,
                       TPassMeter& pass) {
    const qsizetype step = EffectiveIndentSize(indentSize);
    // How much to skip at a line start: one whole step of spaces, or nothing.
    auto indentAt = [&](qsizetype at) -> qsizetype {
        qsizetype k = 0;
        while (k < step && at + k < n && p[at + k] == u' ')
            ++k;
        return k == step ? step : 0;
    };
    TWriter out(dst);
    // The first line has no break before it to trigger the check in the loop.
    qsizetype i = indentAt(0);
    while (i < n && pass.Go(i)) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        if (c >= n) break;
        out.Put(p[c]);
        i = c + 1;
        // After the CR of a pair the next character is the LF, so nothing is skipped until the LF
        // itself has been copied.
        if (IsBreakChar(p[c])) i += indentAt(i);
    }
    return out.Size();
}

// The transforms as passes over their text, into dst (which may be the text itself).
auto JoinPass(const char16_t* p, qsizetype n, char16_t* dst) {
    // The pointers are captured by value, so the text and dst must live until the pass has run.
    return [=](TPassMeter& pass) { return JoinInto(p, n, dst, pass); };
}

// IndentBlock's two passes (counting, then writing) as one of 2n units.
QString IndentPass(QStringView text, int indentSize, TPassMeter& pass) {
    const char16_t* p = Chars(text);
    const qsizetype n = text.size();
    const qsizetype step = EffectiveIndentSize(indentSize);
    // First pass: count the lines that are not empty, so the result is allocated once.
    qsizetype indented = StartsFilledLine(p, n, 0) ? 1 : 0;
    // The position after every control is tested, but StartsFilledLine accepts it only behind a
    // break, so tabs add nothing and a CR LF pair counts once, at its LF.
    for (qsizetype i = FindControl(p, 0, n); i < n && pass.Go(i); i = FindControl(p, i + 1, n))
        if (StartsFilledLine(p, n, i + 1)) ++indented;
    // A count cut short would make the result too small for the writing below.
    if (pass.Stopped()) return {};
    if (indented == 0) return text.toString();
    // The exact size: "a\r\n\r\nb" has 6 characters and two filled lines, so a step of 4 gives 14.
    // The empty line gets no spaces.
    QString result(n + indented * step, Qt::Uninitialized);
    TWriter out(Chars(result));
    if (StartsFilledLine(p, n, 0)) out.PutSpaces(step);
    qsizetype i = 0;
    // Progress continues at n, where the counting pass ended.
    while (i < n && pass.Go(n + i)) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        if (c >= n) break;
        out.Put(p[c]);
        if (StartsFilledLine(p, n, c + 1)) out.PutSpaces(step);
        i = c + 1;
    }
    // Changes nothing after a full pass; after a stop it cuts off the part that was never written.
    result.truncate(out.Size());
    return result;
}

// AdjustLineBreaks's two passes (counting, then writing) as one of 2n units.
QString AdjustPass(QStringView text, TPassMeter& pass) {
    const char16_t* p = Chars(text);
    const qsizetype n = text.size();
    // Only breaks of one character grow, each by one; existing CR LF pairs keep their length.
    qsizetype lone = 0;
    for (qsizetype i = FindControl(p, 0, n); i < n && pass.Go(i); i = FindControl(p, i, n)) {
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 1) ++lone;
        // Steps over a whole pair, so that its LF is not counted as a lone break.
        i += b ? b : 1;
    }
    if (pass.Stopped()) return {};
    // Every break is CR LF already, so the second pass is spared.
    if (lone == 0) return text.toString();
    // "a\nb\r\nc" has 6 characters and one lone LF, which makes 7. An LF followed by a CR is two
    // lone breaks and grows by two.
    QString result(n + lone, Qt::Uninitialized);
    TWriter out(Chars(result));
    qsizetype i = 0;
    while (i < n && pass.Go(n + i)) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        i = c;
        if (i >= n) break;
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 0) {
            out.Put(p[i++]);
        } else {
            out.Break();
            i += b;
        }
    }
    result.truncate(out.Size());
    return result;
}

} // namespace

// Zero and negative sizes count as 1. Indenting and unindenting both take their step from here, so
// unindenting removes just what indenting with the same size has added.
int EffectiveIndentSize(int indentSize) noexcept {
    return std::clamp(indentSize, 1, MaxIndentSize);
}

QString JoinLines(QStringView text) {
    return ShrinkInto(text, [](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnmeteredPass(JoinPass(p, n, dst));
    });
}

QString JoinLines(QString&& text) {
    // Source and destination may be the same buffer here, which works only as long as the pass
    // never writes ahead of what it has read.
    return ShrinkInPlace(std::move(text), [](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnmeteredPass(JoinPass(p, n, dst));
    });
}

std::optional<QString> JoinLines(QStringView text, TWorkProgress& progress) {
    // Joining never lengthens the text, so its own size is enough room. The source is left
    // untouched, and a stopped pass drops the partial output.
    QString out(text.size(), Qt::Uninitialized);
    const auto length =
        MeteredPass(progress, text.size(), JoinPass(text.utf16(), text.size(), Chars(out)));
    if (!length) return std::nullopt;
    out.truncate(*length);
    return out;
}

TCompressResult CompressBreaks(QStringView text) {
    // Filled in through the pointer while the pass runs, so it is read only after the text is
    // finished.
    qsizetype removed = 0;
    QString out = ShrinkInto(text, [&removed](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnmeteredPass(
            [&](TPassMeter& pass) { return CompressInto(p, n, dst, &removed, pass); });
    });
    return {std::move(out), removed};
}

TCompressResult CompressBreaks(QString&& text) {
    qsizetype removed = 0;
    QString out =
        ShrinkInPlace(std::move(text), [&removed](const char16_t* p, qsizetype n, char16_t* dst) {
            return UnmeteredPass(
                [&](TPassMeter& pass) { return CompressInto(p, n, dst, &removed, pass); });
        });
    return {std::move(out), removed};
}

std::optional<TCompressResult> CompressBreaks(QStringView text, TWorkProgress& progress) {
    // The pass writes its count straight into the result, which is given up as a whole when it is
    // stopped.
    TCompressResult result{QString(text.size(), Qt::Uninitialized), 0};
    const auto length = MeteredPass(progress, text.size(), [&](TPassMeter& pass) {
        return CompressInto(text.utf16(), text.size(), Chars(result.text), &result.removedBreaks,
                            pass);
    });
    if (!length) return std::nullopt;
    result.text.truncate(*length);
    return result;
}

QString TrimBlanks(QStringView text) {
    return ShrinkInto(text, [](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnmeteredPass([&](TPassMeter& pass) { return TrimInto(p, n, dst, pass); });
    });
}

QString TrimBlanks(QString&& text) {
    return ShrinkInPlace(std::move(text), [](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnmeteredPass([&](TPassMeter& pass) { return TrimInto(p, n, dst, pass); });
    });
}

std::optional<QString> TrimBlanks(QStringView text, TWorkProgress& progress) {
    QString out(text.size(), Qt::Uninitialized);
    const auto length = MeteredPass(progress, text.size(), [&](TPassMeter& pass) {
        return TrimInto(text.utf16(), text.size(), Chars(out), pass);
    });
    if (!length) return std::nullopt;
    out.truncate(*length);
    return out;
}

// Counts spaces only, unlike TrimBlanks, which drops tabs too: "a \t " has one trailing space by
// this count.
qsizetype CountTrailingSpaces(QStringView line) noexcept {
    qsizetype k = 0;
    while (k < line.size() && line[line.size() - 1 - k] == u' ')
        ++k;
    return k;
}

QString TrimRightSpaces(QStringView line) {
    return line.first(line.size() - CountTrailingSpaces(line)).toString();
}

QString IndentBlock(QStringView text, int indentSize) {
    return UnmeteredPass([&](TPassMeter& pass) { return IndentPass(text, indentSize, pass); });
}

std::optional<QString> IndentBlock(QStringView text, int indentSize, TWorkProgress& progress) {
    // Counting and writing each walk the whole text, hence twice its size as the total.
    return MeteredPass(progress, 2 * text.size(),
                       [&](TPassMeter& pass) { return IndentPass(text, indentSize, pass); });
}

QString UnindentBlock(QStringView text, int indentSize) {
    return ShrinkInto(text, [indentSize](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnmeteredPass(
            [&](TPassMeter& pass) { return UnindentInto(p, n, dst, indentSize, pass); });
    });
}

QString UnindentBlock(QString&& text, int indentSize) {
    return ShrinkInPlace(std::move(text),
                         [indentSize](const char16_t* p, qsizetype n, char16_t* dst) {
                             return UnmeteredPass([&](TPassMeter& pass) {
                                 return UnindentInto(p, n, dst, indentSize, pass);
                             });
                         });
}

std::optional<QString> UnindentBlock(QStringView text, int indentSize, TWorkProgress& progress) {
    QString out(text.size(), Qt::Uninitialized);
    const auto length = MeteredPass(progress, text.size(), [&](TPassMeter& pass) {
        // The size of the text is enough room, since unindenting only removes characters.
        return UnindentInto(text.utf16(), text.size(), Chars(out), indentSize, pass);
    });
    if (!length) return std::nullopt;
    out.truncate(*length);
    return out;
}

QString AdjustLineBreaks(QStringView text) {
    return UnmeteredPass([&](TPassMeter& pass) { return AdjustPass(text, pass); });
}

std::optional<QString> AdjustLineBreaks(QStringView text, TWorkProgress& progress) {
    return MeteredPass(progress, 2 * text.size(),
                       [&](TPassMeter& pass) { return AdjustPass(text, pass); });
}

TLineBlock ExtendSelectionToLines(QStringView text, TTextRange selection) {
    const char16_t* p = Chars(text);
    const qsizetype n = text.size();
    // Start and end are forced into the text and into order, so a negative length becomes an empty
    // selection at the start.
    qsizetype s = std::clamp<qsizetype>(selection.start, 0, n);
    const qsizetype end = std::clamp<qsizetype>(selection.end(), s, n);

    TLineBlock block;
    block.first = LineOfOffset(p, n, 0, 0, s);
    // A start between CR and LF belongs to the line that the pair ends, so it is moved before the
    // CR prior to looking for the line start.
    const qsizetype lineStart = LineStartBefore(p, OutOfBreakPair(p, n, s));
    const qsizetype firstTextEnd = LineTextEnd(p, n, lineStart);
    s = lineStart;
    qsizetype e = end;
    // The selection ends within the text of its first line, so that one line is the block.
    if (e - s < firstTextEnd - s) {
        e = firstTextEnd;
        block.last = block.first;
    } else {
        // A selection that ends with a line break stops before it.
        if (end > selection.start) e -= std::min(BreakLengthBefore(p, e), e - s);
        e = OutOfBreakPair(p, n, e);
        // Counting resumes at the first line, so the text before it is not scanned again. This
        // relies on s being a line start by now.
        block.last = LineOfOffset(p, n, s, block.first, e);
        e = LineTextEnd(p, n, e);
    }
    // The break that ends the last line stays outside the range.
    block.range = {s, e - s};
    return block;
}
