// Case changes, the word separators, widening a selection to words and space conversion.
#include "text/case_change.h"
#include "text/spaces.h"

#include "support/qt_printers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace std::literals;

namespace {
using ::PrintTo; // rows print as their label

// The texts are views, so a row can hold a NUL: the sv suffix on a literal fixes the length at
// compile time, while a plain literal ends at its first NUL.
struct CaseRow {
    const char* label;
    TCaseChange change;
    std::u16string_view in;
    std::u16string_view out;
};

} // namespace

TEST(WordSeparators, AreTheListedCodes) {
    // The sv suffix is needed because the list starts with NUL; a view made from a plain pointer
    // would be empty. The ASCII punctuation left out, # $ ^ _ ~, counts as word characters, which
    // the capitalizing and widening tables below rely on.
    const std::u16string_view listed = u"\0\b\t\n\r !\"%&'()*+,-./:;<=>?@[\\]`{|}"sv;
    EXPECT_EQ(WordSeparators.size(), 33u);
    // The sweep goes far past ASCII on purpose. A lookup that cut the code down to eight bits
    // would take U+0120 for a blank (0x20), and one based on Unicode classes would accept the
    // no-break space U+00A0; both must come out false.
    for (char32_t c = 0; c < 0x3000; ++c) {
        const bool expected = c < 128 && listed.find(char16_t(c)) != std::u16string_view::npos;
        EXPECT_EQ(IsWordSeparator(char16_t(c)), expected) << "code " << unsigned(c);
    }
    // This ties the constant to the function from the other side: an entry added to the array
    // without the function knowing it fails here, and the size check above catches one that is
    // dropped.
    for (char16_t c : WordSeparators)
        EXPECT_TRUE(IsWordSeparator(c)) << "code " << unsigned(c);
}

class ChangeCaseCases : public ::testing::TestWithParam<CaseRow> {};

TEST_P(ChangeCaseCases, ChangesLettersOnly) {
    // The string is kept in a variable because a QStringView does not own its characters; the
    // buffer has to outlive the call.
    const QString in = Q(GetParam().in);
    const QString out = ChangeCase(QStringView(in), GetParam().change);
    EXPECT_EQ(out, Q(GetParam().out));
    // Case changes map one UTF-16 unit to one unit, so offsets into the text stay valid
    // afterwards. This is why ß stays ß in upper case instead of growing to SS.
    EXPECT_EQ(out.size(), in.size());
    // The overload that takes a QString must agree with the one that takes a view.
    EXPECT_EQ(ChangeCase(QString(in), GetParam().change), Q(GetParam().out))
        << "over its own buffer";
}

TEST(ChangeCase, LeavesAStringThatSharesTheTextAlone) {
    const QString original = QStringLiteral("hello world");
    // Copying a QString shares its characters. A case change written straight into the moved
    // string, without detaching first, would also alter the original, which the last check rules
    // out.
    QString shared = original;
    EXPECT_EQ(ChangeCase(std::move(shared), TCaseChange::Capitalize),
              QStringLiteral("Hello World"));
    EXPECT_EQ(original, QStringLiteral("hello world"));
}

// Capitalize raises the first character of a word and lowers the rest, and a word starts at the
// beginning of the text or after a separator. In "don't" the apostrophe separates, so the t starts
// a word and gives "Don'T"; in "3rd" the digit already holds the first place, so the r stays
// small. Invert maps characters without looking at their neighbours, so a final Σ becomes σ and
// not ς. The digraph rows need title case, U+01C5, which differs from upper case.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeCaseCases,
    ::testing::Values(
        CaseRow{"empty text", TCaseChange::Upper, u"", u""},
        CaseRow{"upper case", TCaseChange::Upper, u"abc Def 1-x", u"ABC DEF 1-X"},
        CaseRow{"upper case of umlauts", TCaseChange::Upper, u"größe äöü", u"GRÖßE ÄÖÜ"},
        CaseRow{"lower case", TCaseChange::Lower, u"ABC dEF\r\nÄÖÜ", u"abc def\r\näöü"},
        CaseRow{"invert case", TCaseChange::Invert, u"aBc1", u"AbC1"},
        CaseRow{"invert non-ASCII", TCaseChange::Invert, u"Ärger ΣΊΣΥΦΟΣ", u"äRGER σίσυφοσ"},
        CaseRow{"capitalize words", TCaseChange::Capitalize, u"hELLO wORLD", u"Hello World"},
        CaseRow{"capitalize after an apostrophe", TCaseChange::Capitalize, u"don't", u"Don'T"},
        CaseRow{"a digit keeps the letters inside the word", TCaseChange::Capitalize, u"3rd place",
                u"3rd Place"},
        CaseRow{"capitalize across lines and tabs", TCaseChange::Capitalize, u"one\r\ntWO\tthree",
                u"One\r\nTwo\tThree"},
        CaseRow{"word characters # $ ^ _ ~ keep the word going", TCaseChange::Capitalize,
                u"#tag x_y $v ^w ~z", u"#tag X_y $v ^w ~z"},
        CaseRow{"capitalize non-ASCII words", TCaseChange::Capitalize, u"über-STRASSE élan",
                u"Über-Strasse Élan"},
        CaseRow{"a lower-case digraph becomes title case", TCaseChange::Capitalize, u"ǆemal ǄEMAL",
                u"ǅemal Ǆemal"},
        CaseRow{"CJK has no case", TCaseChange::Upper, u"漢字かなabc", u"漢字かなABC"},
        CaseRow{"CJK belongs to words", TCaseChange::Capitalize, u"漢字abc 漢字", u"漢字abc 漢字"},
        CaseRow{"emoji surrogates stay whole", TCaseChange::Invert, u"😀aB😀", u"😀Ab😀"},
        CaseRow{"an emoji belongs to the word", TCaseChange::Capitalize, u"😀abc hi", u"😀abc Hi"},
        CaseRow{"letters beyond the BMP change case", TCaseChange::Upper, u"\U00010428x",
                u"\U00010400X"},
        CaseRow{"sharp s has no single upper case", TCaseChange::Upper, u"ß", u"ß"},
        CaseRow{"NUL ends a word", TCaseChange::Capitalize, u"ab\0cd"sv, u"Ab\0Cd"sv}),
    CaseLabel);

// --- ExtendSelectionToWords ----------------------------------------------------------------

namespace {
struct WordsRow {
    const char* label;
    std::u16string_view text;
    // Ranges are a start and a length in UTF-16 units, not a start and an end: {2, 6} ends before
    // unit 8.
    TTextRange selection;
    // When false, just the start is widened and the end keeps its place.
    bool extendEnd;
    TTextRange widened;
};
} // namespace

class WordsCases : public ::testing::TestWithParam<WordsRow> {};

TEST_P(WordsCases, WidensToWholeWords) {
    // In "hello big world" the selection {2, 6} starts in "hello" and ends at 8, inside "big". The
    // start goes back to 0 and the end on to 9, giving {0, 9}.
    const TTextRange r =
        ExtendSelectionToWords(Q(GetParam().text), GetParam().selection, GetParam().extendEnd);
    EXPECT_EQ(r.start, GetParam().widened.start);
    EXPECT_EQ(r.length, GetParam().widened.length);
}

// A start on separators moves forward and an end after separators moves back, so the two can
// cross. For "a  b" with {1, 1} the start goes to 3 and the end back to 1; the end is then held at
// the start, giving {3, 0}. Line breaks stop both moves: in "ab  \r\n  cd" the start halts at 4,
// before the CR. A position between CR and LF counts as the one before the CR, so {3, 3} in
// "ab\r\ncd" becomes {2, 4}.
INSTANTIATE_TEST_SUITE_P(
    Table, WordsCases,
    ::testing::Values(
        WordsRow{"empty text", u"", {0, 0}, true, {0, 0}},
        WordsRow{"both ends inside words", u"hello big world", {2, 6}, true, {0, 9}},
        WordsRow{"caret inside a word selects it", u"hello big world", {7, 0}, true, {6, 3}},
        WordsRow{"start on separators moves forward", u"a  bc", {1, 3}, true, {3, 2}},
        WordsRow{"end after separators moves back", u"ab  cd", {0, 4}, true, {0, 2}},
        WordsRow{"end at a line start goes before the break", u"ab\r\ncd", {0, 4}, true, {0, 2}},
        WordsRow{"a word at a line start stops at the break", u"ab\r\ncd", {5, 0}, true, {4, 2}},
        WordsRow{"separators on the line only", u"ab  \r\n  cd", {2, 1}, true, {4, 0}},
        WordsRow{"without extending, the end stays", u"hello world", {2, 5}, false, {0, 7}},
        WordsRow{"the end never lies before the start", u"a  b", {1, 1}, true, {3, 0}},
        WordsRow{"an end inside CR LF counts before the CR", u"ab\r\ncd", {0, 3}, true, {0, 2}},
        WordsRow{"a start inside CR LF counts before the CR", u"ab\r\ncd", {3, 3}, true, {2, 4}},
        WordsRow{"selection past the end is clamped", u"ab cd", {4, 10}, true, {3, 2}},
        WordsRow{"non-ASCII letters are word characters", u"größe ändern", {2, 1}, true, {0, 5}},
        WordsRow{"# $ _ belong to words", u"a#b_c$d e", {2, 0}, true, {0, 7}},
        WordsRow{"CJK and emoji belong to words", u"x😀漢 z", {1, 1}, true, {0, 4}}),
    CaseLabel);

// --- ConvertSpaces -------------------------------------------------------------------------

namespace {
struct SpacesRow {
    const char* label;
    TSpaceConversion conversion;
    std::u16string_view in;
    std::u16string_view out;
};
} // namespace

class SpacesCases : public ::testing::TestWithParam<SpacesRow> {};

TEST_P(SpacesCases, ReplacesRunsOfSpaces) {
    const QString in = Q(GetParam().in);
    EXPECT_EQ(ConvertSpaces(QStringView(in), GetParam().conversion), Q(GetParam().out));
    // As with the case changes, the overload for a whole QString has to give the same text as the
    // one for a view.
    EXPECT_EQ(ConvertSpaces(QString(in), GetParam().conversion), Q(GetParam().out))
        << "over its own buffer";
}

// A run is two or more U+0020 characters; it becomes one tab or one space, and a single space
// stays even when converting to tabs. So "one   two three" gets a tab after "one" and keeps the
// blank before "three". Tabs and line breaks end a run and are copied, hence "a\t\t b  \tc" loses
// just one space.
INSTANTIATE_TEST_SUITE_P(
    Table, SpacesCases,
    ::testing::Values(SpacesRow{"empty text", TSpaceConversion::SingleTab, u"", u""},
                      SpacesRow{"single tab keeps a single space", TSpaceConversion::SingleTab,
                                u"one   two three", u"one\ttwo three"},
                      SpacesRow{"single space", TSpaceConversion::SingleSpace, u"a  b    c d",
                                u"a b c d"},
                      SpacesRow{"tabs are copied", TSpaceConversion::SingleSpace, u"a\t\t b  \tc",
                                u"a\t\t b \tc"},
                      SpacesRow{"runs at both ends of a line", TSpaceConversion::SingleTab,
                                u"   a  \r\n  b\r\n", u"\ta\t\r\n\tb\r\n"},
                      SpacesRow{"a no-break space is no space", TSpaceConversion::SingleTab,
                                u"a\u00a0\u00a0b", u"a\u00a0\u00a0b"},
                      SpacesRow{"non-ASCII text is copied", TSpaceConversion::SingleTab,
                                u"漢字  😀  ä", u"漢字\t😀\tä"},
                      SpacesRow{"spaces only", TSpaceConversion::SingleTab, u"     ", u"\t"}),
    CaseLabel);
