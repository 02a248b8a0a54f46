// Cutting a line into pieces that fit a width in pixels; shared by Split Lines and printing.
#include "text/split_line.h"

#include "text/line_breaks.h"
#include "text/line_operations.h"
#include "text/work_progress.h"

#include <QChar>

#include <algorithm>

namespace {

struct TCodePoint {
    char32_t value;
    qsizetype length;
};

TCodePoint CodePointAt(QStringView s, qsizetype i) {
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
        return {QChar::surrogateToUcs4(c, s[i + 1].unicode()), 2};
    return {c, 1};
}

bool IsMark(char32_t c) {
    const QChar::Category k = QChar::category(c);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining ||
           k == QChar::Mark_Enclosing;
}

// True when a cut before position i would split a surrogate pair or part a mark from its base.
bool InsideCluster(QStringView s, qsizetype i) {
    if (i <= 0 || i >= s.size()) return false;
    if (QChar::isLowSurrogate(s[i].unicode()) && QChar::isHighSurrogate(s[i - 1].unicode()))
        return true;
    return IsMark(CodePointAt(s, i).value);
}

// Length of the character at the front of s with the marks that belong to it.
qsizetype FirstClusterLength(QStringView s) {
    qsizetype k = CodePointAt(s, 0).length;
    while (InsideCluster(s, k))
        k += CodePointAt(s, k).length;
    return k;
}

// How many characters of the text fit in the width. `tooLong` is a length known not to fit, or
// the text's length + 1 when the whole has not been measured. Prefixes of doubling length are
// measured, then the interval between the last fitting and the first overlong one is halved.
qsizetype FittingLength(QStringView text, int width, const TTextWidth& widthOf, qsizetype tooLong) {
    constexpr qsizetype kFirstProbe = 256;
    const qsizetype n = text.size();
    auto fitsIn = [&](qsizetype k) {
        const int w = widthOf(text.first(k));
        return w <= width || (k == n && w == 0);
    };
    qsizetype fits = 0;
    for (qsizetype k = std::min(n, kFirstProbe); k < tooLong; k = std::min(n, k * 2)) {
        if (!fitsIn(k)) {
            tooLong = k;
            break;
        }
        fits = k;
        if (k == n) break;
    }
    while (tooLong - fits > 1) {
        const qsizetype mid = fits + (tooLong - fits) / 2;
        if (fitsIn(mid))
            fits = mid;
        else
            tooLong = mid;
    }
    return fits;
}

} // namespace

bool CanBreakAfter(char32_t c) noexcept {
    if (c < 0x80) {
        const auto a = char16_t(c);
        if ((a >= u'0' && a <= u'9') || (a >= u'a' && a <= u'z') || (a >= u'A' && a <= u'Z'))
            return false;
        return !NoBreakAfter.contains(QChar(a));
    }
    return !QChar::isLetterOrNumber(c) && !IsMark(c);
}

TLineSplit SplitLineToWidth(QStringView text, int width, const TTextWidth& widthOf) {
    const qsizetype n = text.size();
    if (n == 0) return {};

    // A short text is measured whole first; a long one only as far as a piece can reach.
    constexpr qsizetype kMeasureWhole = 256;
    qsizetype known = n + 1;
    if (n <= kMeasureWhole) {
        const int w = widthOf(text);
        if (w == 0 || w <= width) return {text, 0, n, false};
        known = n;
    }
    qsizetype fit = FittingLength(text, width, widthOf, known);
    if (fit >= n) return {text, 0, n, false};
    while (fit > 0 && InsideCluster(text, fit))
        --fit;
    if (fit == 0) return {QStringView(), 0, n, true};

    // The last break character at or before the first character that does not fit.
    qsizetype breakEnd = -1;
    for (qsizetype i = fit;; --i) {
        if (i > 0 && QChar::isLowSurrogate(text[i].unicode()) &&
            QChar::isHighSurrogate(text[i - 1].unicode()))
            --i;
        const TCodePoint c = CodePointAt(text, i);
        if (CanBreakAfter(c.value)) {
            breakEnd = i + c.length;
            break;
        }
        if (i == 0) break;
    }
    qsizetype end = fit;
    if (breakEnd >= 0 && breakEnd < fit) {
        end = breakEnd;
        while (end < fit && InsideCluster(text, end))
            ++end;
    }
    const QStringView head = text.first(end);
    const qsizetype spaces = CountTrailingSpaces(head);
    qsizetype taken = end;
    if (breakEnd >= 0 && end < n && text[end] == u' ') ++taken;
    return {head.first(end - spaces), spaces, taken, false};
}

namespace {

QString SplitBlockPass(QStringView block, int width, const TTextWidth& widthOf, TPassMeter& pass) {
    const char16_t* p = block.utf16();
    const qsizetype n = block.size();
    QString out;
    out.reserve(n + n / 8 + 2);
    bool firstPiece = true;
    auto addPiece = [&](QStringView piece) {
        if (!firstPiece) out.append(LineBreak);
        firstPiece = false;
        out.append(piece);
    };
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        const qsizetype b = BreakLengthAt(p, n, i);
        if (i < n && b == 0) continue;
        QStringView rest = block.sliced(start, i - start);
        if (rest.isEmpty() && i < n) addPiece(rest);
        while (!rest.isEmpty()) {
            const TLineSplit split = SplitLineToWidth(rest, width, widthOf);
            if (split.nothingFits) {
                const qsizetype k = FirstClusterLength(rest);
                addPiece(rest.first(k));
                rest = rest.sliced(k);
            } else {
                addPiece(split.piece);
                rest = rest.sliced(split.taken);
            }
        }
        if (i >= n || !pass.Go(i)) break;
        i += b - 1;
        start = i + 1;
    }
    if (n > 0 && BreakLengthBefore(p, n) > 0) out.append(LineBreak);
    return out;
}

} // namespace

QString SplitBlockToWidth(QStringView block, int width, const TTextWidth& widthOf) {
    return UnmeteredPass(
        [&](TPassMeter& pass) { return SplitBlockPass(block, width, widthOf, pass); });
}

std::optional<QString> SplitBlockToWidth(QStringView block, int width, const TTextWidth& widthOf,
                                         TWorkProgress& progress) {
    return MeteredPass(progress, block.size(), [&](TPassMeter& pass) {
        return SplitBlockPass(block, width, widthOf, pass);
    });
}
