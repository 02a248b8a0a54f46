// Search texts: caret tokens, the word rule and case mapping of the search, and the searches
// themselves on a text (backward, forward, and replacing one occurrence after another).
#pragma once

#include <QString>
#include <QStringView>

#include <array>

class TPassMeter;

// Search and replacement texts are cut to this many characters.
inline constexpr qsizetype MaxSearchTextLength = 255;

// The first `MaxSearchTextLength` characters of a text, one fewer when the cut would split a
// surrogate pair (a lone half would match nothing).
QStringView CutToSearchLength(QStringView text) noexcept;

// Turns the caret tokens of a typed search or replacement text into the characters they stand
// for: ^T tab, ^P CR LF, ^C CR, ^L LF, ^B form feed, two carets one caret; the letter may be in
// either case. A caret before any other character stays with it; a caret at the very end is
// dropped. The text is cut to 255 characters first.
QString TokensToText(QStringView tokens);

// The other way, for text that enters a search box from the document or the clipboard: cut to
// 255 characters, each CR LF becomes ^P, then tabs become ^T one by one while the text is
// shorter than 254 characters, then form feeds ^B likewise. Carets, lone CRs and lone LFs stay.
QString TextToTokens(QStringView text);

// The word rule of whole-word search: ASCII letters and digits make words; every other
// character value 0-255 (the underscore and all from 128 up too) is a delimiter, and so is the
// end of the text.
inline constexpr std::array<bool, 256> WordDelimiters = [] {
    std::array<bool, 256> set{};
    for (int c = 0; c < 256; ++c)
        set[c] = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    return set;
}();

// Characters above 255 are delimiters too.
inline constexpr bool IsWordDelimiter(char16_t c) noexcept {
    return c > 255 || WordDelimiters[c];
}

// The upper-case mapping of a search without match case, one UTF-16 unit at a time so that
// lengths and offsets stay: for codes 0-255 the ANSI (Windows-1252) table, built by upper-casing
// every value and keeping it where the code page has no upper case for it (µ and ß stay, ÿ
// becomes Ÿ); above 255 Unicode's simple upper case (š Š, œ Œ, Greek, Cyrillic ...).
char16_t AnsiUpperCase(char16_t c) noexcept;

// True when the two texts are equal after AnsiUpperCase.
bool EqualsAnsiIgnoreCase(QStringView a, QStringView b) noexcept;

struct TSearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
};

// True when an occurrence of `findText` starts at `pos`: the characters match (through
// AnsiUpperCase without match case) and, with whole words, `pos` starts a word (its character is
// a word character and the one before it a delimiter, or it is the first character) and the
// character after the occurrence is a delimiter or the end of the text.
bool MatchesAt(QStringView text, qsizetype pos, QStringView findText, TSearchOptions options);

// Tries the start positions from `top` down to `bottom` and returns the first at which
// `findText` occurs (MatchesAt), or -1. An empty find text or text finds nothing, and so does a
// `top` below 0 or beyond the text's length. With whole words only word starts are tried.
qsizetype SearchBackward(QStringView text, QStringView findText, qsizetype top, qsizetype bottom,
                         TSearchOptions options);

// The first occurrence (MatchesAt) lying entirely inside [from, to), or -1. The same rules as
// SearchBackward, searching forward.
qsizetype SearchForward(QStringView text, QStringView findText, qsizetype from, qsizetype to,
                        TSearchOptions options);

// What repeated find-and-replace steps leave in a range: each step finds the next occurrence in
// the search direction, starting beside the previous replacement, and replaces it. The
// occurrences found are those of the original range, one after another without overlapping,
// and each is replaced once, so a replacement that contains the find text ends as well. The
// whole-word rule looks at the text as it is when each step runs: next to a replacement it sees
// the replacement's characters, at the range's ends the characters `before` and `after` (0 for
// the edge of the document, which counts as a delimiter).
struct TReplaceRun {
    QString text;              // the range after all replacements
    qsizetype count = 0;       // occurrences replaced
    qsizetype firstStart = -1; // lowest start of a replaced occurrence in the original range
    qsizetype lastEnd = -1;    // highest end of a replaced occurrence in the original range
    qsizetype lastStep = -1;   // start in `text` of the replacement made last (search order)
};

TReplaceRun ReplaceOccurrences(QStringView range, QStringView findText, QStringView replacement,
                               TSearchOptions options, bool down, char16_t before = 0,
                               char16_t after = 0);

// The same as a pass over the range's units, told how far the search has come (down from the
// range's start, up from its end) about once a piece of text and after each replacement; it ends
// soon after the pass says to stop (pass.Stopped()), its result then of no use.
TReplaceRun ReplaceOccurrences(QStringView range, QStringView findText, QStringView replacement,
                               TSearchOptions options, bool down, char16_t before, char16_t after,
                               TPassMeter& pass);
