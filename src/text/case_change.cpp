// Case changes of a selection and the word rule they share with word selection and expansion.
#include "text/case_change.h"

#include "text/text_writer.h"
#include "text/work_progress.h"

#include <QChar>

#include <algorithm>

namespace {

constexpr std::array<bool, 128> SeparatorTable() {
    std::array<bool, 128> t{};
    for (char16_t c : WordSeparators)
        t[c] = true;
    return t;
}
constexpr std::array<bool, 128> kSeparator = SeparatorTable();

inline bool Separator(char16_t c) {
    return c < 128 && kSeparator[c];
}

// One case change on ASCII as a table: the character written, for a character inside a word
// ([0]) or at a word start ([1]).
struct TAsciiCase {
    char16_t to[2][128];
};

constexpr TAsciiCase AsciiCase(TCaseChange change) {
    TAsciiCase t{};
    for (int start = 0; start < 2; ++start) {
        for (char16_t c = 0; c < 128; ++c) {
            const bool lower = c >= u'a' && c <= u'z';
            const bool upper = c >= u'A' && c <= u'Z';
            char16_t to = c;
            switch (change) {
            case TCaseChange::Upper:
                to = lower ? c - 32 : c;
                break;
            case TCaseChange::Lower:
                to = upper ? c + 32 : c;
                break;
            case TCaseChange::Invert:
                to = lower ? c - 32 : upper ? c + 32 : c;
                break;
            case TCaseChange::Capitalize:
                to = start && lower ? c - 32 : !start && upper ? c + 32 : c;
                break;
            }
            t.to[start][c] = to;
        }
    }
    return t;
}

static_assert(int(TCaseChange::Upper) == 0 && int(TCaseChange::Capitalize) == 3);
constexpr TAsciiCase kAsciiCase[] = {AsciiCase(TCaseChange::Upper), AsciiCase(TCaseChange::Lower),
                                     AsciiCase(TCaseChange::Invert),
                                     AsciiCase(TCaseChange::Capitalize)};

enum class TLetterCase { None, Lower, Upper };

TLetterCase CaseOf(char32_t c) {
    if (QChar::isLower(c)) return TLetterCase::Lower;
    if (QChar::isUpper(c) || QChar::isTitleCase(c)) return TLetterCase::Upper;
    return TLetterCase::None;
}

// Writes a mapped code point in place of the original when it takes as many code units.
void Store(char16_t* at, char32_t original, char32_t mapped) {
    if (mapped == original ||
        QChar::requiresSurrogates(mapped) != QChar::requiresSurrogates(original))
        return;
    if (QChar::requiresSurrogates(mapped)) {
        at[0] = QChar::highSurrogate(mapped);
        at[1] = QChar::lowSurrogate(mapped);
    } else {
        at[0] = char16_t(mapped);
    }
}

char32_t MapCase(char32_t c, TCaseChange change, TLetterCase is) {
    switch (change) {
    case TCaseChange::Upper:
        return is == TLetterCase::Lower ? QChar::toUpper(c) : c;
    case TCaseChange::Lower:
        return is == TLetterCase::Upper ? QChar::toLower(c) : c;
    case TCaseChange::Invert:
        if (is == TLetterCase::Lower) return QChar::toUpper(c);
        return is == TLetterCase::Upper ? QChar::toLower(c) : c;
    case TCaseChange::Capitalize:
        break;
    }
    return c;
}

} // namespace

bool IsWordSeparator(char16_t c) noexcept {
    return Separator(c);
}

namespace {

// Changes the characters [from, to) of p (n long) into w, which may be p itself: each character
// is written in its own place after the character before it has been read for the word rule.
// wordStart tells whether the character before `from` (as read) was a separator, and what
// the last one read was afterwards. Returns where it stopped: `to`, or one past it when a
// surrogate pair began just before `to`.
qsizetype ChangeCaseRange(const char16_t* p, qsizetype n, char16_t* w, TCaseChange change,
                          qsizetype from, qsizetype to, bool& wordStart) {
    const TAsciiCase& ascii = kAsciiCase[int(change)];
    // A word starts at the text's start and after a separator; letters, digits and the
    // characters from 128 up are no separators, so the character before decides alone.
    const bool capitalize = change == TCaseChange::Capitalize;
    bool atWordStart = wordStart;
    qsizetype i = from;
    while (i < to) {
        const char16_t u = p[i];
        if (u < 128) {
            w[i] = ascii.to[capitalize && atWordStart][u];
            atWordStart = kSeparator[u];
            ++i;
            continue;
        }
        char32_t c = u;
        qsizetype len = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(u, p[i + 1]);
            len = 2;
        }
        w[i] = u;
        if (len == 2) w[i + 1] = p[i + 1];
        const TLetterCase is = CaseOf(c);
        if (!capitalize) {
            Store(w + i, c, MapCase(c, change, is));
        } else if (QChar::isLetter(c)) {
            if (atWordStart && is == TLetterCase::Lower) Store(w + i, c, QChar::toTitleCase(c));
            if (!atWordStart && is == TLetterCase::Upper) Store(w + i, c, QChar::toLower(c));
        }
        atWordStart = false; // the characters from 128 up are no separators
        i += len;
    }
    wordStart = atWordStart;
    return i;
}

// The whole text, piece by piece as the pass has it.
qsizetype ChangeCaseInto(const char16_t* p, qsizetype n, char16_t* w, TCaseChange change,
                         TPassMeter& pass) {
    bool atWordStart = true;
    for (qsizetype i = 0; i < n && pass.Go(i);)
        i = ChangeCaseRange(p, n, w, change, i, std::min(n, pass.PieceEnd()), atWordStart);
    return n;
}

} // namespace

QString ChangeCase(QStringView text, TCaseChange change) {
    return ShrinkInto(text, [change](const char16_t* p, qsizetype n, char16_t* w) {
        return UnmeteredPass(
            [&](TPassMeter& pass) { return ChangeCaseInto(p, n, w, change, pass); });
    });
}

QString ChangeCase(QString&& text, TCaseChange change) {
    return ShrinkInPlace(std::move(text), [change](const char16_t* p, qsizetype n, char16_t* w) {
        return UnmeteredPass(
            [&](TPassMeter& pass) { return ChangeCaseInto(p, n, w, change, pass); });
    });
}

std::optional<QString> ChangeCase(QStringView text, TCaseChange change, TWorkProgress& progress) {
    QString out(text.size(), Qt::Uninitialized);
    const auto length = MeteredPass(progress, text.size(), [&](TPassMeter& pass) {
        return ChangeCaseInto(text.utf16(), text.size(), Chars(out), change, pass);
    });
    if (!length) return std::nullopt;
    return out;
}

TTextRange ExtendSelectionToWords(QStringView text, TTextRange selection, bool extendEnd) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype s = OutOfBreakPair(p, n, std::clamp<qsizetype>(selection.start, 0, n));
    qsizetype e = OutOfBreakPair(p, n, std::clamp<qsizetype>(selection.end(), s, n));

    if (s < n) {
        if (!IsWordSeparator(p[s])) {
            while (s > 0 && !IsWordSeparator(p[s - 1]))
                --s;
        } else {
            while (s < n && IsWordSeparator(p[s]) && !IsBreakChar(p[s]))
                ++s;
        }
    }
    if (extendEnd && e > 0) {
        if (IsBreakChar(p[e - 1])) {
            e -= BreakLengthBefore(p, e);
        } else if (!IsWordSeparator(p[e - 1])) {
            while (e < n && !IsWordSeparator(p[e]))
                ++e;
        } else {
            while (e > 0 && IsWordSeparator(p[e - 1]) && !IsBreakChar(p[e - 1]))
                --e;
        }
    }
    e = std::max(e, s);
    return {s, e - s};
}
