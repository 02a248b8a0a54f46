// Search texts: tokens, word rule, case mapping, backward and forward search, replacing runs.
#include "text/search_tokens.h"

#include "text/work_progress.h"

#include <QChar>

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QStringView CutToSearchLength(QStringView text) noexcept {
    if (text.size() <= MaxSearchTextLength) return text;
    const bool splitsPair = QChar::isHighSurrogate(text[MaxSearchTextLength - 1].unicode()) &&
                            QChar::isLowSurrogate(text[MaxSearchTextLength].unicode());
    return text.first(splitsPair ? MaxSearchTextLength - 1 : MaxSearchTextLength);
}

QString TokensToText(QStringView tokens) {
    const QStringView in = CutToSearchLength(tokens);
    QString out;
    out.reserve(in.size() + 1);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c != u'^') {
            out += c;
            continue;
        }
        if (i + 1 == in.size()) break; // a caret at the very end is dropped
        const QChar next = in[++i];
        switch (next.toLatin1()) {
        case 'T':
        case 't':
            out += u'\t';
            break;
        case 'P':
        case 'p':
            out += u"\r\n";
            break;
        case 'C':
        case 'c':
            out += u'\r';
            break;
        case 'L':
        case 'l':
            out += u'\n';
            break;
        case 'B':
        case 'b':
            out += u'\f';
            break;
        case '^':
            out += u'^';
            break;
        default:
            out += c;
            out += next;
        }
    }
    return out;
}

namespace {

// Replaces occurrences of one character by a two-character token, left to right, while the
// text is shorter than `limit`.
void TokenizeWhileShort(QString& text, QChar c, QStringView token, qsizetype limit) {
    qsizetype from = 0;
    while (text.size() < limit) {
        const qsizetype at = text.indexOf(c, from);
        if (at < 0) return;
        text.replace(at, 1, token.toString());
        from = at + token.size();
    }
}

} // namespace

QString TextToTokens(QStringView text) {
    QString out = CutToSearchLength(text).toString();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("^P"));
    TokenizeWhileShort(out, u'\t', u"^T", 254);
    TokenizeWhileShort(out, u'\f', u"^B", 254);
    return out;
}

namespace {

struct TUpperTable {
    std::array<char16_t, 65536> map;
    TUpperTable() {
        for (int c = 0; c < 65536; ++c) {
            const char32_t upper = QChar::toUpper(char32_t(c));
            map[c] = upper <= 0xFFFF ? char16_t(upper) : char16_t(c);
        }
        // Windows-1252 has no upper case for the micro sign (Greek capital mu is not in it).
        map[0xB5] = 0xB5;
    }
};

const std::array<char16_t, 65536>& UpperMap() {
    static const TUpperTable table;
    return table.map;
}

// The code units a character of the find text can be in the document: itself with match case,
// else every unit with the same upper case (count 0: too many, compare through the table).
struct TSpellings {
    std::array<char16_t, 4> units{};
    int count = 0;

    TSpellings() = default;
    TSpellings(char16_t c, bool matchCase) {
        if (matchCase) {
            units[0] = c;
            count = 1;
            return;
        }
        const auto& up = UpperMap();
        for (int u = 0; u < 65536; ++u) {
            if (up[u] != c) continue;
            if (count == int(units.size())) {
                count = 0;
                return;
            }
            units[count++] = char16_t(u);
        }
    }
};

// The find text prepared for one search: upper-cased without match case, and the spellings of
// its first and last characters for a fast scan.
struct TNeedle {
    QString text; // upper-cased without match case
    bool matchCase = false;
    TSpellings first;
    TSpellings last;

    TNeedle(QStringView find, bool caseSensitive) : matchCase(caseSensitive) {
        const auto& up = UpperMap();
        text = find.toString();
        if (!matchCase)
            for (QChar& c : text)
                c = QChar(up[c.unicode()]);
        if (text.isEmpty()) return;
        first = TSpellings(text.front().unicode(), matchCase);
        last = text.size() == 1 ? first : TSpellings(text.back().unicode(), matchCase);
    }
    qsizetype size() const { return text.size(); }
    bool Vectorizable() const { return first.count > 0 && last.count > 0; }
};

// A stretch of text with the characters just outside it (0 at the document's edge).
struct TView {
    const char16_t* p;
    qsizetype n;
    char16_t before;
    char16_t after;
    char16_t At(qsizetype i) const { return i < 0 ? before : i >= n ? after : p[i]; }
};

bool RestMatches(const TView& v, qsizetype pos, const TNeedle& f) {
    const char16_t* t = v.p + pos;
    const char16_t* s = reinterpret_cast<const char16_t*>(f.text.utf16());
    const qsizetype m = f.size();
    if (f.matchCase) return std::equal(s, s + m, t);
    const auto& up = UpperMap();
    for (qsizetype i = 0; i < m; ++i)
        if (up[t[i]] != s[i]) return false;
    return true;
}

bool WordBoundsOk(const TView& v, qsizetype pos, qsizetype m) {
    return !IsWordDelimiter(v.At(pos)) && IsWordDelimiter(v.At(pos - 1)) &&
           IsWordDelimiter(v.At(pos + m));
}

bool FirstMatches(char16_t c, const TNeedle& f) {
    if (f.matchCase) return c == f.text[0].unicode();
    return UpperMap()[c] == f.text[0].unicode();
}

#if defined(__SSE2__)
// Lanes of eight units that are one of the spellings.
inline __m128i AnyOf(__m128i x, const TSpellings& s) {
    __m128i hit = _mm_cmpeq_epi16(x, _mm_set1_epi16(short(s.units[0])));
    for (int k = 1; k < s.count; ++k)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(x, _mm_set1_epi16(short(s.units[k]))));
    return hit;
}

// Bit mask (two bits a lane) of the eight starts from `at` whose first and last characters fit.
inline int CandidateMask(const TView& v, const TNeedle& f, qsizetype at) {
    const auto* p = reinterpret_cast<const __m128i*>(v.p + at);
    const auto* q = reinterpret_cast<const __m128i*>(v.p + at + f.size() - 1);
    return _mm_movemask_epi8(
        _mm_and_si128(AnyOf(_mm_loadu_si128(p), f.first), AnyOf(_mm_loadu_si128(q), f.last)));
}
#endif

// The first start in [from, last] whose first and last characters may fit the needle, or -1.
// `last` + needle length must not pass the view's end.
qsizetype ScanForward(const TView& v, const TNeedle& f, qsizetype from, qsizetype last) {
    qsizetype i = from;
#if defined(__SSE2__)
    if (f.Vectorizable()) {
        for (; i + 7 <= last; i += 8) {
            const int mask = CandidateMask(v, f, i);
            if (mask != 0) return i + __builtin_ctz(unsigned(mask)) / 2;
        }
    }
#endif
    for (; i <= last; ++i)
        if (FirstMatches(v.p[i], f)) return i;
    return -1;
}

// The last start in [first, from] whose first and last characters may fit the needle, or -1.
qsizetype ScanBackward(const TView& v, const TNeedle& f, qsizetype from, qsizetype first) {
    qsizetype i = from;
#if defined(__SSE2__)
    if (f.Vectorizable()) {
        for (; i - 7 >= first; i -= 8) {
            const int mask = CandidateMask(v, f, i - 7);
            if (mask != 0) return i - 7 + (31 - __builtin_clz(unsigned(mask))) / 2;
        }
    }
#endif
    for (; i >= first; --i)
        if (FirstMatches(v.p[i], f)) return i;
    return -1;
}

// First start in [from, lastStart] of an occurrence inside the view, or -1.
qsizetype FindForward(const TView& v, const TNeedle& f, qsizetype from, qsizetype lastStart,
                      bool wholeWord) {
    const qsizetype m = f.size();
    if (m == 0) return -1;
    from = std::max<qsizetype>(from, 0);
    lastStart = std::min(lastStart, v.n - m);
    while (from <= lastStart) {
        const qsizetype p = ScanForward(v, f, from, lastStart);
        if (p < 0) return -1;
        if (RestMatches(v, p, f) && (!wholeWord || WordBoundsOk(v, p, m))) return p;
        from = p + 1;
    }
    return -1;
}

// Last start in [bottom, top] of an occurrence inside the view, or -1.
qsizetype FindBackward(const TView& v, const TNeedle& f, qsizetype top, qsizetype bottom,
                       bool wholeWord) {
    const qsizetype m = f.size();
    if (m == 0) return -1;
    bottom = std::max<qsizetype>(bottom, 0);
    top = std::min(top, v.n - m);
    while (top >= bottom) {
        const qsizetype p = ScanBackward(v, f, top, bottom);
        if (p < 0) return -1;
        if (RestMatches(v, p, f) && (!wholeWord || WordBoundsOk(v, p, m))) return p;
        top = p - 1;
    }
    return -1;
}

TView WholeText(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), text.size(), 0, 0};
}

} // namespace

char16_t AnsiUpperCase(char16_t c) noexcept {
    return UpperMap()[c];
}

bool EqualsAnsiIgnoreCase(QStringView a, QStringView b) noexcept {
    if (a.size() != b.size()) return false;
    const auto& up = UpperMap();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (up[a[i].unicode()] != up[b[i].unicode()]) return false;
    return true;
}

bool MatchesAt(QStringView text, qsizetype pos, QStringView findText, TSearchOptions options) {
    const TNeedle f(findText, options.matchCase);
    const TView v = WholeText(text);
    if (f.size() == 0 || pos < 0 || pos + f.size() > v.n) return false;
    return FirstMatches(v.p[pos], f) && RestMatches(v, pos, f) &&
           (!options.wholeWord || WordBoundsOk(v, pos, f.size()));
}

qsizetype SearchBackward(QStringView text, QStringView findText, qsizetype top, qsizetype bottom,
                         TSearchOptions options) {
    if (findText.isEmpty() || text.isEmpty() || top < 0 || top > text.size()) return -1;
    return FindBackward(WholeText(text), TNeedle(findText, options.matchCase), top, bottom,
                        options.wholeWord);
}

qsizetype SearchForward(QStringView text, QStringView findText, qsizetype from, qsizetype to,
                        TSearchOptions options) {
    if (findText.isEmpty() || text.isEmpty()) return -1;
    to = std::min(to, text.size());
    return FindForward(WholeText(text), TNeedle(findText, options.matchCase), from,
                       to - findText.size(), options.wholeWord);
}

TReplaceRun ReplaceOccurrences(QStringView range, QStringView findText, QStringView replacement,
                               TSearchOptions options, bool down, char16_t before, char16_t after) {
    return UnmeteredPass([&](TPassMeter& pass) {
        return ReplaceOccurrences(range, findText, replacement, options, down, before, after, pass);
    });
}

TReplaceRun ReplaceOccurrences(QStringView range, QStringView findText, QStringView replacement,
                               TSearchOptions options, bool down, char16_t before, char16_t after,
                               TPassMeter& pass) {
    TReplaceRun run;
    const TNeedle f(findText, options.matchCase);
    const qsizetype m = f.size();
    const auto* p = reinterpret_cast<const char16_t*>(range.utf16());
    const qsizetype n = range.size();
    if (m == 0 || n < m) {
        run.text = range.toString();
        return run;
    }
    if (down) {
        QString out;
        out.reserve(n);
        qsizetype q = 0; // the caret: just after the last replacement
        for (;;) {
            // The text from the caret on, as the next step sees it.
            const TView v{p + q, n - q, out.isEmpty() ? before : out.back().unicode(), after};
            // Searched a piece of the pass at a time: starts up to the piece's end, then the
            // pass is told how far it came.
            qsizetype at = -1;
            for (qsizetype from = 0;;) {
                const qsizetype last = std::min(v.n - m, pass.PieceEnd() - q - 1);
                at = FindForward(v, f, from, last, options.wholeWord);
                if (at >= 0 || last >= v.n - m) break;
                from = last + 1;
                if (!pass.Go(q + from)) return run;
            }
            if (at < 0) break;
            const qsizetype start = q + at;
            out.append(range.sliced(q, at));
            run.lastStep = out.size();
            out.append(replacement);
            if (run.count++ == 0) run.firstStart = start;
            run.lastEnd = start + m;
            q = start + m;
            if (!pass.Go(q)) return run;
        }
        out.append(range.sliced(q));
        run.text = std::move(out);
        return run;
    }
    // Up: each step searches before the caret, which stays at the start of the last replacement;
    // right of the caret lies the replaced text, whose first character the word rule sees. The
    // pass counts the units from the range's end.
    std::vector<qsizetype> starts;
    qsizetype q = n;
    char16_t right = after;
    for (;;) {
        const TView v{p, q, before, right};
        qsizetype at = -1;
        for (qsizetype top = q - m;;) {
            const qsizetype bottom = std::max<qsizetype>(0, n - pass.PieceEnd() + 1);
            at = FindBackward(v, f, top, bottom, options.wholeWord);
            if (at >= 0 || bottom == 0) break;
            top = bottom - 1;
            if (!pass.Go(n - top)) return run;
        }
        if (at < 0) break;
        starts.push_back(at);
        if (!replacement.isEmpty())
            right = replacement.front().unicode();
        else if (at + m < q)
            right = p[at + m];
        q = at;
        if (!pass.Go(n - q)) return run;
    }
    run.count = qsizetype(starts.size());
    if (starts.empty()) {
        run.text = range.toString();
        return run;
    }
    run.firstStart = starts.back();
    run.lastEnd = starts.front() + m;
    run.lastStep = starts.back();
    QString out;
    out.reserve(n + run.count * (replacement.size() - m));
    qsizetype from = 0;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        out.append(range.sliced(from, *it - from));
        out.append(replacement);
        from = *it + m;
    }
    out.append(range.sliced(from));
    run.text = std::move(out);
    return run;
}
