// The line operations on a block of whole lines: sort, join, compress, trim, indent, line breaks.
#include "text/line_operations.h"

#include "text/line_sort.h"
#include "text/text_writer.h"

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

qsizetype LineStartBefore(const char16_t* p, qsizetype offset) {
    while (offset > 0 && !IsBreakChar(p[offset - 1]))
        --offset;
    return offset;
}

qsizetype LineTextEnd(const char16_t* p, qsizetype n, qsizetype offset) {
    for (offset = FindControl(p, offset, n); offset < n && !IsBreakChar(p[offset]);
         offset = FindControl(p, offset + 1, n)) {
    }
    return offset;
}

// True when position i starts a line that is not empty.
bool StartsFilledLine(const char16_t* p, qsizetype n, qsizetype i) {
    return i < n && !IsBreakChar(p[i]) && (i == 0 || IsBreakChar(p[i - 1]));
}

qsizetype JoinInto(const char16_t* p, qsizetype n, char16_t* dst) {
    // Each join drops a break of one or two characters and adds at most one space.
    TWriter out(dst);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        i = c;
        if (i >= n) break;
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 0) {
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
        while (out.Size() > 0 && IsBlank(out.Last()))
            out.Drop();
        if (out.Size() > 0 && !IsBreakChar(out.Last()) && out.Last() != u'-') out.Put(u' ');
        i = next;
        while (i < n && IsBlank(p[i]))
            ++i;
        // The next line held blanks only: its break is kept, so it ends the joined line.
        const qsizetype after = BreakLengthAt(p, n, i);
        out.Put(p + i, after);
        i += after;
    }
    return out.Size();
}

qsizetype CompressInto(const char16_t* p, qsizetype n, char16_t* dst, qsizetype* removedBreaks) {
    TWriter out(dst);
    qsizetype removed = 0;
    qsizetype run = 0; // breaks seen since the last character that is not a break
    qsizetype i = 0;
    while (i < n) {
        const qsizetype c = FindControl(p, i, n);
        if (c > i) {
            run = 0;
            out.Put(p + i, c - i);
            i = c;
            if (i >= n) break;
        }
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 0) {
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

qsizetype TrimInto(const char16_t* p, qsizetype n, char16_t* dst) {
    TWriter out(dst);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        i = c;
        if (i >= n) break;
        if (IsBreakChar(p[i]))
            while (out.Size() > 0 && IsBlank(out.Last()))
                out.Drop();
        out.Put(p[i++]);
    }
    while (out.Size() > 0 && IsBlank(out.Last()))
        out.Drop();
    return out.Size();
}

qsizetype UnindentInto(const char16_t* p, qsizetype n, char16_t* dst, int indentSize) {
    const qsizetype step = EffectiveIndentSize(indentSize);
    // How much to skip at a line start: one whole step of spaces, or nothing.
    auto indentAt = [&](qsizetype at) -> qsizetype {
        qsizetype k = 0;
        while (k < step && at + k < n && p[at + k] == u' ')
            ++k;
        return k == step ? step : 0;
    };
    TWriter out(dst);
    qsizetype i = indentAt(0);
    while (i < n) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        if (c >= n) break;
        out.Put(p[c]);
        i = c + 1;
        if (IsBreakChar(p[c])) i += indentAt(i);
    }
    return out.Size();
}

} // namespace

int EffectiveIndentSize(int indentSize) noexcept {
    return std::clamp(indentSize, 1, MaxIndentSize);
}

QString JoinLines(QStringView text) {
    return ShrinkInto(text, JoinInto);
}

QString JoinLines(QString&& text) {
    return ShrinkInPlace(std::move(text), JoinInto);
}

TCompressResult CompressBreaks(QStringView text) {
    qsizetype removed = 0;
    QString out = ShrinkInto(text, [&removed](const char16_t* p, qsizetype n, char16_t* dst) {
        return CompressInto(p, n, dst, &removed);
    });
    return {std::move(out), removed};
}

TCompressResult CompressBreaks(QString&& text) {
    qsizetype removed = 0;
    QString out =
        ShrinkInPlace(std::move(text), [&removed](const char16_t* p, qsizetype n, char16_t* dst) {
            return CompressInto(p, n, dst, &removed);
        });
    return {std::move(out), removed};
}

QString TrimBlanks(QStringView text) {
    return ShrinkInto(text, TrimInto);
}

QString TrimBlanks(QString&& text) {
    return ShrinkInPlace(std::move(text), TrimInto);
}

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
    const char16_t* p = Chars(text);
    const qsizetype n = text.size();
    const qsizetype step = EffectiveIndentSize(indentSize);
    // First pass: count the lines that are not empty, so the result is allocated once.
    qsizetype indented = StartsFilledLine(p, n, 0) ? 1 : 0;
    for (qsizetype i = FindControl(p, 0, n); i < n; i = FindControl(p, i + 1, n))
        if (StartsFilledLine(p, n, i + 1)) ++indented;
    if (indented == 0) return text.toString();
    QString result(n + indented * step, Qt::Uninitialized);
    TWriter out(Chars(result));
    if (StartsFilledLine(p, n, 0)) out.PutSpaces(step);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype c = FindControl(p, i, n);
        out.Put(p + i, c - i);
        if (c >= n) break;
        out.Put(p[c]);
        if (StartsFilledLine(p, n, c + 1)) out.PutSpaces(step);
        i = c + 1;
    }
    result.truncate(out.Size());
    return result;
}

QString UnindentBlock(QStringView text, int indentSize) {
    return ShrinkInto(text, [indentSize](const char16_t* p, qsizetype n, char16_t* dst) {
        return UnindentInto(p, n, dst, indentSize);
    });
}

QString UnindentBlock(QString&& text, int indentSize) {
    return ShrinkInPlace(std::move(text),
                         [indentSize](const char16_t* p, qsizetype n, char16_t* dst) {
                             return UnindentInto(p, n, dst, indentSize);
                         });
}

QString AdjustLineBreaks(QStringView text) {
    const char16_t* p = Chars(text);
    const qsizetype n = text.size();
    qsizetype lone = 0;
    for (qsizetype i = FindControl(p, 0, n); i < n; i = FindControl(p, i, n)) {
        const qsizetype b = BreakLengthAt(p, n, i);
        if (b == 1) ++lone;
        i += b ? b : 1;
    }
    if (lone == 0) return text.toString();
    QString result(n + lone, Qt::Uninitialized);
    TWriter out(Chars(result));
    qsizetype i = 0;
    while (i < n) {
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

QString SortLines(QStringView text, const QLocale& locale) {
    bool endsWithBreak = false;
    const std::vector<TLineSpan> lines = LineSpans(text, &endsWithBreak);
    if (lines.size() < 2) return text.toString();
    // Lines that collate equal keep their order.
    return JoinInOrder(text, lines, CollationOrder(text, lines, locale), endsWithBreak);
}

TLineBlock ExtendSelectionToLines(QStringView text, TTextRange selection) {
    const char16_t* p = Chars(text);
    const qsizetype n = text.size();
    qsizetype s = std::clamp<qsizetype>(selection.start, 0, n);
    const qsizetype end = std::clamp<qsizetype>(selection.end(), s, n);

    TLineBlock block;
    block.first = LineOfOffset(p, n, 0, 0, s);
    const qsizetype lineStart = LineStartBefore(p, OutOfBreakPair(p, n, s));
    const qsizetype firstTextEnd = LineTextEnd(p, n, lineStart);
    s = lineStart;
    qsizetype e = end;
    if (e - s < firstTextEnd - s) {
        e = firstTextEnd;
        block.last = block.first;
    } else {
        // A selection that ends with a line break stops before it.
        if (end > selection.start) e -= std::min(BreakLengthBefore(p, e), e - s);
        e = OutOfBreakPair(p, n, e);
        block.last = LineOfOffset(p, n, s, block.first, e);
        e = LineTextEnd(p, n, e);
    }
    block.range = {s, e - s};
    return block;
}
