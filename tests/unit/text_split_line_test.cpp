// Cutting lines to a width in pixels: the pieces, their trailing spaces and whole blocks.
#include "text/split_line.h"

#include "support/qt_printers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace std::literals;

namespace {
using ::PrintTo; // rows print as their label

// A font of 10 px per character; a tab reaches the next stop of 40 px; CJK ideographs and emoji
// take 20 px (an emoji counted on its second code unit); a combining accent 5 px.
int TestWidth(QStringView s) {
    // The position is carried from character to character because the width of a tab depends on
    // where it starts: in "a\tb" the letter ends at 10, the tab moves on to 40 and b ends at 50. A
    // tab that starts exactly on a stop still advances, from 40 to 80.
    int x = 0;
    for (QChar ch : s) {
        // A surrogate pair gets its 20 px on the second half, so text ending after the first half
        // measures no wider than without it. Width alone therefore cannot show that a pair was
        // split.
        const char16_t c = ch.unicode();
        if (c == u'\t')
            x = (x / 40 + 1) * 40;
        else if (QChar::isHighSurrogate(c))
            continue;
        else if (QChar::isLowSurrogate(c) || (c >= 0x4E00 && c <= 0x9FFF))
            x += 20;
        else if (c >= 0x0300 && c <= 0x036F)
            x += 5;
        else
            x += 10;
    }
    return x;
}

struct SplitCase {
    const char* label;
    std::u16string_view text;
    int width;
    std::u16string_view piece;
    // Spaces between the piece and the break that still lie within the width. The one just past it
    // is left out: "helloworld again" at 100 px expects 0 here, although taken is 11 for a piece
    // of 10.
    qsizetype trailingSpaces;
    // Counted in UTF-16 units from the start of the text, this is where the next call has to go
    // on.
    qsizetype taken;
    // Set when not even the first character fits, as with a 40 px tab at a width of 30. The rows
    // then expect an empty piece and the whole text as taken, so a caller that loops on taken must
    // look at this flag first. Empty text does not set it.
    bool nothingFits;
};

} // namespace

class SplitLineCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineCases, TakesTheNextPiece) {
    const SplitCase& c = GetParam();
    // Held in a variable for the whole test, so that a piece which only refers to these characters
    // stays valid until the comparisons are done.
    const QString text = Q(c.text);
    const TLineSplit s = SplitLineToWidth(text, c.width, TestWidth);
    EXPECT_EQ(s.piece.toString(), Q(c.piece));
    EXPECT_EQ(s.trailingSpaces, c.trailingSpaces);
    EXPECT_EQ(s.taken, c.taken);
    EXPECT_EQ(s.nothingFits, c.nothingFits);
}

// Two rows show where a cut by width alone would go wrong. At 85 px "abcdefgh" takes 80 and the
// first half of the emoji adds 0, yet the cut must come before that half. At 100 px the letter e
// ends exactly at 100 and its accent at 105, so the piece gives up the e as well and ends after 9
// units. The row with NUL needs the sv suffix, since a plain literal would end at the NUL when
// turned into a view.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLineCases,
    ::testing::Values(
        SplitCase{"empty text", u"", 100, u"", 0, 0, false},
        SplitCase{"a line that fits is taken whole", u"short line", 100, u"short line", 0, 10,
                  false},
        SplitCase{"trailing spaces stay when the whole line fits", u"abc   ", 100, u"abc   ", 0, 6,
                  false},
        SplitCase{"breaks after the last space that fits", u"hello world again", 100, u"hello", 1,
                  6, false},
        SplitCase{"a space just past the width goes with the piece", u"helloworld again", 100,
                  u"helloworld", 0, 11, false},
        SplitCase{"never after a quote", u"say \"quoted words\"", 100, u"say", 1, 4, false},
        SplitCase{"never after an opening parenthesis", u"see (parenthesis) now", 100, u"see", 1, 4,
                  false},
        SplitCase{"after punctuation", u"one,two,three,four", 100, u"one,two,", 0, 8, false},
        SplitCase{"after a hyphen", u"extra-ordinarily long", 100, u"extra-", 0, 6, false},
        SplitCase{"a word wider than the width is cut hard", u"abcdefghijklmnop", 100,
                  u"abcdefghij", 0, 10, false},
        SplitCase{"at sign and underscore are no break", u"user@example_com", 100, u"user@examp", 0,
                  10, false},
        SplitCase{"tabs count to their stop", u"a\tb c d e f", 100, u"a\tb c d", 1, 8, false},
        SplitCase{"all spaces before the break are counted", u"word    tail end", 100, u"word", 4,
                  8, false},
        SplitCase{"CJK is cut hard by width", u"漢字漢字漢字漢字", 100, u"漢字漢字漢", 0, 5, false},
        SplitCase{"CJK after a space breaks at the space", u"ab 漢字漢字漢字", 100, u"ab", 1, 3,
                  false},
        SplitCase{"an emoji pair is never cut", u"abcdefgh😀xyz", 85, u"abcdefgh", 0, 8, false},
        SplitCase{"a combining accent stays with its letter", u"abcdefghie\u0301x", 100,
                  u"abcdefghi", 0, 9, false},
        SplitCase{"NUL is a break character", u"abcd\0efghijk"sv, 100, u"abcd\0"sv, 0, 5, false},
        SplitCase{"the first character does not fit", u"\tabc", 30, u"", 0, 4, true},
        SplitCase{"nothing fits a width of 0", u"abc", 0, u"", 0, 3, true}),
    CaseLabel);

TEST(SplitLineToWidth, PiecesOfALongLineFitAndKeepEveryCharacter) {
    // A 2 000 000-character line; the width function counts what it is asked to measure.
    QString line;
    for (int k = 0; line.size() < 2'000'000; ++k)
        line += QStringLiteral("word%1 ").arg(k % 1000);
    // The limit below allows 50 measurements per character. Measuring the whole rest of the line
    // for each of more than 25000 pieces would come to thousands per character.
    qsizetype measured = 0;
    const TTextWidth width = [&measured](QStringView s) {
        measured += s.size();
        return TestWidth(s);
    };
    QString rebuilt;
    QStringView rest = line;
    qsizetype pieces = 0;
    while (!rest.isEmpty()) {
        const TLineSplit s = SplitLineToWidth(rest, 800, width);
        ASSERT_FALSE(s.nothingFits);
        // This has to be an ASSERT: with nothing taken, rest would never shrink and the loop would
        // not end.
        ASSERT_GT(s.taken, 0);
        ASSERT_LE(TestWidth(s.piece), 800);
        rebuilt += s.piece;
        // Puts back the blanks dropped at the break. The difference is used rather than
        // trailingSpaces because it also covers a blank just past the width. Filling with blanks
        // is correct only because the line has no other characters at which a piece could lose
        // something.
        rebuilt += QString(s.taken - s.piece.size(), u' ');
        rest = rest.sliced(s.taken);
        ++pieces;
    }
    EXPECT_EQ(rebuilt, line);
    // At 10 px per character a piece of 800 px holds at most 80 characters, and breaking at blanks
    // leaves many pieces shorter.
    EXPECT_GT(pieces, 2'000'000 / 80);
    // Each piece is measured near its own length, never to the end of the line.
    EXPECT_LT(measured, 50 * line.size());
}

// --- SplitBlockToWidth ---------------------------------------------------------------------

namespace {
struct BlockCase {
    const char* label;
    std::u16string_view block;
    int width;
    // Breaks already in the block and those added by cutting look alike here: both are CR LF.
    // Blanks at an added break are gone, as in "the quick\r\nbrown fox".
    std::u16string_view out;
};
} // namespace

class SplitBlockCases : public ::testing::TestWithParam<BlockCase> {};

TEST_P(SplitBlockCases, PutsEveryPieceOnALineOfItsOwn) {
    EXPECT_EQ(SplitBlockToWidth(Q(GetParam().block), GetParam().width, TestWidth),
              Q(GetParam().out));
}

// Where a single line would report that nothing fits, a block still moves on by one whole
// character: at 30 px each 40 px tab gets its own line and "ab" follows with 20 px. An emoji
// counts as one character here, so its two code units stay together even at 10 px.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitBlockCases,
    ::testing::Values(
        BlockCase{"empty block", u"", 100, u""},
        BlockCase{"a line that fits stays", u"fits", 100, u"fits"},
        BlockCase{"an empty line stays one empty line", u"abc\r\n\r\ndef", 100, u"abc\r\n\r\ndef"},
        BlockCase{"a line three times as wide", u"the quick brown fox jumps over", 100,
                  u"the quick\r\nbrown fox\r\njumps over"},
        BlockCase{"never after an opening parenthesis or a quote", u"say (\"quoted words\") now",
                  100, u"say\r\n(\"quoted\r\nwords\")\r\nnow"},
        BlockCase{"no break character: a hard cut", u"abcdefghijklmnopqrstuvwxyz", 100,
                  u"abcdefghij\r\nklmnopqrst\r\nuvwxyz"},
        BlockCase{"a trailing CR LF stays one", u"abcdefghijkl\r\n", 100, u"abcdefghij\r\nkl\r\n"},
        BlockCase{"every line of the block is cut", u"abcdefghijkl\r\nmnopqrstuvwx", 100,
                  u"abcdefghij\r\nkl\r\nmnopqrstuv\r\nwx"},
        BlockCase{"a character wider than the editor gets a line of its own", u"\t\tab", 30,
                  u"\t\r\n\t\r\nab"},
        BlockCase{"an emoji wider than the editor stays whole", u"😀😀", 10, u"😀\r\n😀"},
        BlockCase{"a width of 0 gives one character per line", u"ab", 0, u"a\r\nb"},
        BlockCase{"lone breaks end lines and become CR LF", u"ab\ncd\ref", 100, u"ab\r\ncd\r\nef"},
        BlockCase{"CJK is cut by width", u"漢字漢字漢字漢字", 100, u"漢字漢字漢\r\n字漢字"}),
    CaseLabel);
