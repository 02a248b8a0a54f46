// Line breaks and text ranges shared by the text transforms: CR LF, a lone CR or a lone LF.
#pragma once

#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A range of a text in UTF-16 code units (a selection: start and length).
struct TTextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    friend bool operator==(const TTextRange&, const TTextRange&) = default;
};

// The line break every transform writes.
inline constexpr QStringView LineBreak = u"\r\n";

inline constexpr bool IsBreakChar(char16_t c) noexcept {
    return c == u'\r' || c == u'\n';
}

inline constexpr bool IsBlank(char16_t c) noexcept {
    return c == u' ' || c == u'\t';
}

// Length of the line break that starts at i: 2 for CR LF, 1 for a lone CR or LF, 0 for none.
// A CR LF pair is one break; LF CR is two.
inline qsizetype BreakLengthAt(const char16_t* p, qsizetype n, qsizetype i) noexcept {
    if (i >= n) return 0;
    if (p[i] == u'\r') return (i + 1 < n && p[i + 1] == u'\n') ? 2 : 1;
    return p[i] == u'\n' ? 1 : 0;
}

// Length of the line break that ends just before i (0 when none ends there).
inline qsizetype BreakLengthBefore(const char16_t* p, qsizetype i) noexcept {
    if (i <= 0) return 0;
    if (p[i - 1] == u'\n') return (i >= 2 && p[i - 2] == u'\r') ? 2 : 1;
    return p[i - 1] == u'\r' ? 1 : 0;
}

// Moves an offset that lies between the CR and the LF of one break to before the CR, so no
// range ever splits a pair.
inline qsizetype OutOfBreakPair(const char16_t* p, qsizetype n, qsizetype i) noexcept {
    return (i > 0 && i < n && p[i - 1] == u'\r' && p[i] == u'\n') ? i - 1 : i;
}

// The first position from `from` on whose character is a control character up to CR (code 13:
// NUL, tab, LF, CR ...), or n. Plain text holds few of them, so the transforms copy the runs
// between them whole; eight characters are tested at a time where the processor allows.
inline qsizetype FindControl(const char16_t* p, qsizetype from, qsizetype n) noexcept {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i thirteen = _mm_set1_epi16(13);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // v - 13, saturated at 0, is 0 exactly for the characters up to 13.
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, thirteen), zero));
        if (mask != 0) return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (p[i] <= 13) return i;
    return n;
}
