// Character classes of the counting, the counting walk and the word table.
#include "text/text_statistics.h"

#include "text/line_sort.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

// Classes of the ASCII codes; every code from 128 up is a token character.
enum TClass : unsigned char {
    Uncounted, // separator that is no character: NUL, LF, CR
    Separator, // separator counted as a character
    Letter,
    Hyphen,
    Other, // token character that makes the token mixed
};

constexpr std::array<TClass, 128> MakeClasses() {
    std::array<TClass, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            classes[size_t(c)] = Letter;
        else
            classes[size_t(c)] = Other;
    }
    for (char c : {'\b', '\t', ' ', '!', '"', '%', '&', '\'', '(',  ')', '*', '+', ',', '.', '/',
                   ':',  ';',  '<', '=', '>', '?', '@', '[',  '\\', ']', '`', '{', '|', '}'})
        classes[size_t(c)] = Separator;
    classes[0] = classes['\n'] = classes['\r'] = Uncounted;
    classes['-'] = Hyphen;
    return classes;
}

constexpr std::array<TClass, 128> kClasses = MakeClasses();

// The counting walk's bits of a character: a token character, one that mixes its token, and one
// that is no character (NUL, LF, CR; the bit must stay the highest).
constexpr unsigned kToken = 1;
constexpr unsigned kMixes = 2;
constexpr unsigned kUncounted = 4;

constexpr std::array<unsigned char, 128> MakeBits() {
    std::array<unsigned char, 128> bits{};
    for (size_t c = 0; c < 128; ++c) {
        switch (kClasses[c]) {
        case Uncounted:
            bits[c] = kUncounted;
            break;
        case Separator:
            bits[c] = 0;
            break;
        case Letter:
        case Hyphen:
            bits[c] = kToken;
            break;
        case Other:
            bits[c] = kToken | kMixes;
            break;
        }
    }
    return bits;
}

constexpr std::array<unsigned char, 128> kBits = MakeBits();

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// A letter for the mixed-token test: letters and the combining marks that belong to them.
bool IsLetterLike(char32_t code) {
    return QChar::isLetter(code) || QChar::isMark(code);
}

// For widening a selection the hyphen also ends a word.
bool IsWideningSeparator(char16_t c) {
    return c == u'-' || IsStatisticsSeparator(c);
}

QString FoldedKey(QStringView token) {
    const char16_t* p = token.utf16();
    const qsizetype n = token.size();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] >= 128) return token.toString().toCaseFolded();
    QString key(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = (p[i] >= u'A' && p[i] <= u'Z') ? char16_t(p[i] + 32) : p[i];
    return key;
}

} // namespace

bool IsStatisticsSeparator(char16_t c) noexcept {
    return c < 128 && kClasses[c] <= Separator;
}

namespace {
// Counts tokens from the bits of each character in turn, branch-free: each character's bits say
// whether it is a token character, whether it mixes a token, and whether it is no character at
// all; a token ends where a token character is followed by a separator (and at the end).
class TTokenTally {
public:
    void Add(unsigned bits) {
        const unsigned token = bits & kToken;
        const unsigned ends = inToken_ & (token ^ 1u);
        tokens_ += ends;
        mixedTokens_ += ends & mixed_;
        mixed_ = (mixed_ | (bits >> 1)) & token;
        inToken_ = token;
        uncounted_ += bits >> 2;
    }
    // The counts of a text of `units` code units, `notCharacters` of which continue a character.
    TTextCounts Finish(qint64 units, qint64 notCharacters) const {
        const qint64 tokens = tokens_ + inToken_;
        const qint64 mixedTokens = mixedTokens_ + (inToken_ & mixed_);
        TTextCounts counts;
        counts.Characters = units - uncounted_ - notCharacters;
        counts.Others = mixedTokens;
        counts.Words = tokens - mixedTokens;
        return counts;
    }

private:
    qint64 uncounted_ = 0;
    qint64 tokens_ = 0;
    qint64 mixedTokens_ = 0;
    unsigned inToken_ = 0;
    unsigned mixed_ = 0;
};
} // namespace

TTextCounts CountText(QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qint64 lowHalves = 0; // second halves of surrogate pairs: no characters of their own
    TTokenTally tally;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        unsigned bits;
        if (c < 128) {
            bits = kBits[c];
        } else {
            char32_t code = c;
            if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(p[i + 1])) {
                code = QChar::surrogateToUcs4(c, p[i + 1]);
                ++i;
                ++lowHalves;
            }
            bits = IsLetterLike(code) ? kToken : kToken | kMixes;
        }
        tally.Add(bits);
    }
    return tally.Finish(n, lowHalves);
}

namespace {

// The code point of the UTF-8 sequence starting at p[0] (lead byte 0xC2 and up) and its length;
// length 0 when the bytes are no valid sequence.
char32_t DecodeUtf8(const unsigned char* p, qsizetype left, int& length) {
    const unsigned char c = p[0];
    int need;
    char32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        code = c & 0x07;
    } else {
        length = 0;
        return 0;
    }
    if (left <= need) {
        length = 0;
        return 0;
    }
    for (int k = 1; k <= need; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        code = (code << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no valid sequences.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMin[need] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
        length = 0;
        return 0;
    }
    length = need + 1;
    return code;
}

} // namespace

TTextCounts CountTextUtf8(QByteArrayView text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    qint64 extraBytes = 0; // bytes after the first of a sequence: no characters of their own
    TTokenTally tally;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        unsigned bits;
        if (c < 128) {
            bits = kBits[c];
        } else {
            int length = 0;
            const char32_t code = DecodeUtf8(p + i, n - i, length);
            if (length > 0) {
                i += length - 1;
                extraBytes += length - 1;
                bits = IsLetterLike(code) ? kToken : kToken | kMixes;
            } else {
                bits = kToken | kMixes;
            }
        }
        tally.Add(bits);
    }
    return tally.Finish(n, extraBytes);
}

void WidenToWords(QStringView text, qsizetype& start, qsizetype& length) {
    const qsizetype n = text.size();
    start = std::clamp<qsizetype>(start, 0, n);
    qsizetype end = std::clamp<qsizetype>(start + std::max<qsizetype>(length, 0), start, n);
    if (end > start) {
        if (!IsWideningSeparator(text[start].unicode()))
            while (start > 0 && !IsWideningSeparator(text[start - 1].unicode()))
                --start;
        if (!IsWideningSeparator(text[end - 1].unicode()))
            while (end < n && !IsWideningSeparator(text[end].unicode()))
                ++end;
    }
    length = end - start;
}

void TWordTable::Add(QStringView token) {
    if (token.isEmpty()) return;
    if (token.size() > MaxTokenLength) {
        qsizetype cut = MaxTokenLength;
        // Never keep half of a surrogate pair.
        if (IsHighSurrogate(token[cut - 1].unicode()) && IsLowSurrogate(token[cut].unicode()))
            --cut;
        token = token.first(cut);
    }
    const QString key = FoldedKey(token);
    const auto found = index_.constFind(key);
    if (found == index_.constEnd()) {
        index_.insert(key, qsizetype(entries_.size()));
        entries_.push_back(TWordEntry{token.toString(), 1});
        return;
    }
    TWordEntry& entry = entries_[size_t(*found)];
    ++entry.Count;
    if (QStringView(entry.Word).compare(token, Qt::CaseSensitive) < 0)
        entry.Word = token.toString();
}

std::vector<TWordEntry> TWordTable::Sorted(const QLocale& locale) const {
    // The tokens hold no line breaks, so they are sorted as the lines of one text.
    QString joined;
    qsizetype total = 0;
    for (const TWordEntry& entry : entries_)
        total += entry.Word.size() + 1;
    joined.reserve(total);
    std::vector<TLineSpan> spans;
    spans.reserve(entries_.size());
    for (const TWordEntry& entry : entries_) {
        spans.push_back(TLineSpan{joined.size(), entry.Word.size()});
        joined += entry.Word;
        joined += QLatin1Char('\n');
    }
    const std::vector<std::uint32_t> order = CollationOrder(joined, spans, locale);
    std::vector<TWordEntry> sorted;
    sorted.reserve(entries_.size());
    for (std::uint32_t i : order)
        sorted.push_back(entries_[i]);
    return sorted;
}

bool CollectWords(QStringView text, TWordTable& table, const TProgressStep& progress,
                  qsizetype interval) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    if (interval <= 0) interval = 1;
    qsizetype tokenStart = 0;
    qsizetype nextStep = interval;
    for (qsizetype i = 0; i <= n; ++i) {
        // The walk ends with a terminating NUL that closes the last token.
        if (i == n || IsStatisticsSeparator(p[i])) {
            if (i > tokenStart) table.Add(QStringView(p + tokenStart, i - tokenStart));
            tokenStart = i + 1;
        }
        if (progress && i == nextStep) {
            nextStep += interval;
            if (!progress(i)) {
                return false;
            }
        }
    }
    return true;
}
