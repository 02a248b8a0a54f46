// Case changes of a selection and the word rule they share with word selection and expansion.
#include "text/case_change.h"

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
    return c < 128 && kSeparator[c];
}

QString ChangeCase(QStringView text, TCaseChange change) {
    QString out = text.toString();
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    const qsizetype n = out.size();
    bool atWordStart = true;
    for (qsizetype i = 0; i < n;) {
        const char16_t u = p[i];
        if (u < 128) {
            // ASCII: the common case, without the Unicode tables.
            const bool lower = u >= u'a' && u <= u'z';
            const bool upper = u >= u'A' && u <= u'Z';
            if (!lower && !upper) {
                atWordStart = kSeparator[u];
            } else if (change == TCaseChange::Capitalize) {
                if (atWordStart && lower) p[i] = u - 32;
                if (!atWordStart && upper) p[i] = u + 32;
                atWordStart = false;
            } else if (lower && change != TCaseChange::Lower) {
                p[i] = u - 32;
            } else if (upper && change != TCaseChange::Upper) {
                p[i] = u + 32;
            }
            ++i;
            continue;
        }
        char32_t c = u;
        qsizetype len = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(u, p[i + 1]);
            len = 2;
        }
        const TLetterCase is = CaseOf(c);
        if (change != TCaseChange::Capitalize) {
            Store(p + i, c, MapCase(c, change, is));
        } else if (!QChar::isLetter(c)) {
            atWordStart = false; // every character from 126 up belongs to words
        } else {
            if (atWordStart && is == TLetterCase::Lower) Store(p + i, c, QChar::toTitleCase(c));
            if (!atWordStart && is == TLetterCase::Upper) Store(p + i, c, QChar::toLower(c));
            atWordStart = false;
        }
        i += len;
    }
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
