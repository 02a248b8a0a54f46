// Line operations on blocks of text: join, compress, trim, indent, line breaks, sort, line blocks.
#include "text/line_operations.h"

#include "support/qt_printers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

using namespace std::literals;

namespace {
using ::PrintTo; // rows print as their label

struct TextCase {
    const char* label;
    // A view carries its length, so a row can contain NUL characters. Such a row needs the sv
    // suffix, since a view made from a plain literal ends at the first NUL.
    std::u16string_view in;
    std::u16string_view out;
};

} // namespace

// --- JoinLines -----------------------------------------------------------------------------

class JoinLinesCases : public ::testing::TestWithParam<TextCase> {};

// Each row runs twice, through a view and through a temporary string whose buffer the function may
// reuse. Working in place must not overwrite characters that are still to be read, so both results
// have to agree.
TEST_P(JoinLinesCases, JoinsAsTheRowSays) {
    const QString in = Q(GetParam().in);
    EXPECT_EQ(JoinLines(QStringView(in)), Q(GetParam().out));
    EXPECT_EQ(JoinLines(QString(in)), Q(GetParam().out)) << "over its own buffer";
}

// An empty line ends the joined line but is itself joined with what follows: "first", an empty
// line and "last" give "first\r\nlast", so one of the two breaks goes. With two empty lines only
// the last of the three breaks is joined away.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinLinesCases,
    ::testing::Values(
        TextCase{"empty text", u"", u""},
        TextCase{"single line without a break", u"just one line", u"just one line"},
        TextCase{"two lines get one space", u"first\r\nsecond", u"first second"},
        TextCase{"blanks around the join become one space", u"one  \r\n   two", u"one two"},
        TextCase{"tabs around the join become one space", u"one\t \r\n\t two", u"one two"},
        TextCase{"a hyphen joins without a space", u"compre-\r\nhensive", u"compre-hensive"},
        TextCase{"several lines become one", u"a\r\nb\r\nc\r\nd", u"a b c d"},
        TextCase{"a trailing CR LF stays", u"a\r\nb\r\n", u"a b\r\n"},
        TextCase{"a line after an empty line joins the empty line", u"first\r\n\r\nlast",
                 u"first\r\nlast"},
        TextCase{"of two empty lines one stays", u"a\r\n\r\n\r\nb", u"a\r\n\r\nb"},
        TextCase{"a line of blanks only ends the joined line", u"first\r\n   \r\nlast",
                 u"first \r\nlast"},
        TextCase{"a first line of blanks only disappears", u"  \t\r\nword", u"word"},
        TextCase{"an empty first line disappears", u"\r\nword", u"word"},
        TextCase{"leading blanks of the first line stay", u"  a\r\nb", u"  a b"},
        TextCase{"non-ASCII lines", u"Grüße\r\nübermorgen", u"Grüße übermorgen"},
        TextCase{"CJK and emoji lines", u"漢字\r\n😀 かな", u"漢字 😀 かな"},
        TextCase{"a lone LF is a line break", u"a\nb", u"a b"},
        TextCase{"a lone CR is a line break", u"a\rb", u"a b"},
        TextCase{"NUL characters are copied", u"a\0\r\n\0b"sv, u"a\0 \0b"sv}),
    CaseLabel);

namespace {

// Join Lines as a character scan over text with CR LF breaks only: at an LF that is not the last
// character and not followed by CR, drop the CR copied before it and the blanks before that, put
// one space unless the output is empty or ends in LF or "-", skip the LF and the next line's
// leading blanks and copy the next two characters unexamined.
QString JoinByScan(const QString& t) {
    // A second, deliberately simple implementation that the random test compares with JoinLines.
    // It looks for LF alone and takes a CR before it for granted, so it must not be given lone
    // breaks.
    QString out;
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < n) {
        // An LF at the very end is copied like any character, which keeps a trailing break. An LF
        // with CR after it stands before an empty line, so that break stays too.
        if (t[i] == u'\n' && i != n - 1 && t[i + 1] != u'\r') {
            // The CR was copied before its LF was seen. It has to go first, or the blanks in front
            // of it would not be at the end of the output.
            if (out.endsWith(u'\r')) out.chop(1);
            while (!out.isEmpty() && blank(out.back()))
                out.chop(1);
            // An empty output means that the first line was empty or all blanks, and a space would
            // then indent the result. After LF the joined line starts fresh, and after a hyphen
            // the word goes on: "compre-" and "hensive" give "compre-hensive".
            if (!out.isEmpty() && out.back() != u'\n' && out.back() != u'-') out += u' ';
            ++i;
            while (i < n && blank(t[i]))
                ++i;
            // If the next line held only blanks, these two characters are its CR LF, and copying
            // them unexamined keeps that break. So "first", a line of three spaces and "last"
            // become "first \r\nlast", with the space added before the blank line was known to be
            // one.
            for (int k = 0; k < 2 && i < n; ++k)
                out += t[i++];
            continue;
        }
        out += t[i++];
    }
    return out;
}

// Compress as a character scan: at an LF followed by CR drop both and copy the next two
// characters unexamined.
QString CompressByScan(const QString& t) {
    QString out;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n;) {
        // Between two CR LF breaks the inner characters are LF CR, and dropping them leaves the
        // outer CR and LF as one break. The two characters copied next are not examined, so a run
        // of four breaks loses two and a run of three loses one.
        if (t[i] == u'\n' && i + 1 < n && t[i + 1] == u'\r') {
            i += 2;
            for (int k = 0; k < 2 && i < n; ++k)
                out += t[i++];
            continue;
        }
        out += t[i++];
    }
    return out;
}

// Random texts of words, blanks, hyphens and CR LF breaks.
QString RandomCrLfText(std::mt19937& rng) {
    // The break is listed twice so that it comes up in two of seven picks and runs of breaks are
    // frequent. The range of pick must match this table: a new piece needs a higher upper bound,
    // or it is never drawn.
    static const char16_t* const pieces[] = {u"a", u"bc", u"-", u" ", u"\t", u"\r\n", u"\r\n"};
    std::uniform_int_distribution<int> pick(0, 6);
    std::uniform_int_distribution<int> length(0, 24);
    QString t;
    for (int k = length(rng); k > 0; --k)
        t += QString::fromUtf16(pieces[pick(rng)]);
    return t;
}

} // namespace

// Copying a QString shares its buffer, so the moved string still has a second owner. JoinLines may
// write in place only after it has a buffer of its own; otherwise the change would show in the
// first string.
TEST(JoinLines, LeavesAStringThatSharesTheTextAlone) {
    const QString original = QStringLiteral("one  \r\n  two\r\n");
    QString shared = original;
    const QString joined = JoinLines(std::move(shared));
    EXPECT_EQ(joined, QStringLiteral("one two\r\n"));
    EXPECT_EQ(original, QStringLiteral("one  \r\n  two\r\n"));
}

TEST(JoinLines, MatchesTheCharacterScanOnCrLfText) {
    // A fixed seed gives the same texts on each run with the same standard library, so a failing
    // round can be repeated. The first mismatch ends the test and prints its text.
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        const QString t = RandomCrLfText(rng);
        ASSERT_EQ(JoinLines(t), JoinByScan(t)) << "text: " << t.toStdString();
    }
}

TEST(CompressBreaks, MatchesTheCharacterScanOnCrLfText) {
    std::mt19937 rng(11);
    for (int round = 0; round < 20000; ++round) {
        const QString t = RandomCrLfText(rng);
        const TCompressResult r = CompressBreaks(t);
        ASSERT_EQ(r.text, CompressByScan(t)) << "text: " << t.toStdString();
        // The count is checked against the texts themselves. Counting CR LF pairs is enough
        // because the random texts contain no lone breaks.
        ASSERT_EQ(r.removedBreaks, t.count(u"\r\n") - r.text.count(u"\r\n"));
    }
}

// --- CompressBreaks ------------------------------------------------------------------------

namespace {
struct CompressCase {
    const char* label;
    std::u16string_view in;
    std::u16string_view out;
    // The number of breaks taken out, not of characters: for "a\r\n\r\nb" it is 1, although two
    // characters are gone.
    qsizetype removed;
};
} // namespace

class CompressCases : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CompressCases, HalvesEveryRunOfBreaks) {
    const QString in = Q(GetParam().in);
    const TCompressResult r = CompressBreaks(QStringView(in));
    EXPECT_EQ(r.text, Q(GetParam().out));
    EXPECT_EQ(r.removedBreaks, GetParam().removed);
    const TCompressResult own = CompressBreaks(QString(in));
    EXPECT_EQ(own.text, Q(GetParam().out)) << "over its own buffer";
    EXPECT_EQ(own.removedBreaks, GetParam().removed);
}

// A run of n breaks keeps half of them, rounded up: 1, 2, 3 and 4 leave 1, 1, 2 and 2. Any
// character between two breaks, even a space or a tab, ends the run, so a line of blanks is never
// removed here.
INSTANTIATE_TEST_SUITE_P(
    Table, CompressCases,
    ::testing::Values(
        CompressCase{"empty text", u"", u"", 0},
        CompressCase{"single line without a break", u"line", u"line", 0},
        CompressCase{"one break stays", u"a\r\nb", u"a\r\nb", 0},
        CompressCase{"two breaks become one", u"a\r\n\r\nb", u"a\r\nb", 1},
        CompressCase{"three breaks become two", u"a\r\n\r\n\r\nb", u"a\r\n\r\nb", 1},
        CompressCase{"four breaks become two", u"a\r\n\r\n\r\n\r\nb", u"a\r\n\r\nb", 2},
        CompressCase{"double spacing becomes single", u"one\r\n\r\ntwo\r\n\r\nthree\r\n\r\n",
                     u"one\r\ntwo\r\nthree\r\n", 3},
        CompressCase{"a trailing CR LF stays", u"a\r\nb\r\n", u"a\r\nb\r\n", 0},
        CompressCase{"blank lines are no empty lines", u"a\r\n \r\nb", u"a\r\n \r\nb", 0},
        CompressCase{"a line of a tab is no empty line", u"a\r\n\t\r\n\r\nb", u"a\r\n\t\r\nb", 1},
        CompressCase{"LF CR is two breaks, one stays", u"a\n\rb", u"a\nb", 1},
        CompressCase{"lone LFs are breaks", u"a\n\n\n\nb", u"a\n\nb", 2},
        CompressCase{"non-ASCII text is copied", u"ä\r\n\r\n漢😀", u"ä\r\n漢😀", 1}),
    CaseLabel);

// --- TrimBlanks and TrimRightSpaces --------------------------------------------------------

class TrimBlanksCases : public ::testing::TestWithParam<TextCase> {};

// As with joining, each row goes through a view and through a string that may be edited in place.
// The end of the text closes a line just as a break does, so the last line is trimmed as well.
TEST_P(TrimBlanksCases, RemovesTrailingBlanksOfEveryLine) {
    const QString in = Q(GetParam().in);
    EXPECT_EQ(TrimBlanks(QStringView(in)), Q(GetParam().out));
    EXPECT_EQ(TrimBlanks(QString(in)), Q(GetParam().out)) << "over its own buffer";
}

// Only space and tab go. The no-break space U+00A0 stays, so a general test for white space would
// be too wide. Lone CR and LF end a line here and are kept as they are, not turned into CR LF.
INSTANTIATE_TEST_SUITE_P(
    Table, TrimBlanksCases,
    ::testing::Values(
        TextCase{"empty text", u"", u""},
        TextCase{"single line without a break", u"word  \t ", u"word"},
        TextCase{"every line, the last one too", u"a  \r\nb\t\r\nc \t", u"a\r\nb\r\nc"},
        TextCase{"a line of blanks only becomes empty", u"a\r\n \t \r\nb", u"a\r\n\r\nb"},
        TextCase{"leading blanks and breaks stay", u"  a  \r\n\r\n\tb\r\n", u"  a\r\n\r\n\tb\r\n"},
        TextCase{"no-break space is no blank", u"a\u00a0", u"a\u00a0"},
        TextCase{"lone breaks end lines", u"a \nb\t\rc ", u"a\nb\rc"},
        TextCase{"CJK and emoji lines", u"漢字 \r\n😀\t", u"漢字\r\n😀"}),
    CaseLabel);

// Unlike TrimBlanks this stops at a tab: "word\t " loses one space and keeps the tab. In each row
// the count equals the difference in length between input and output, so the two functions must
// use the same idea of a space.
TEST(TrimRightSpaces, RemovesSpacesOnlyAndCountsThem) {
    struct Row {
        const char* label;
        std::u16string_view in;
        std::u16string_view out;
        qsizetype count;
    };
    const Row rows[] = {{"empty", u"", u"", 0},
                        {"no trailing space", u"word", u"word", 0},
                        {"spaces go", u"word   ", u"word", 3},
                        {"a tab stays", u"word\t ", u"word\t", 1},
                        {"leading spaces stay", u"  word ", u"  word", 1},
                        {"spaces only", u"    ", u"", 4}};
    for (const Row& r : rows) {
        EXPECT_EQ(TrimRightSpaces(Q(r.in)), Q(r.out)) << r.label;
        EXPECT_EQ(CountTrailingSpaces(Q(r.in)), r.count) << r.label;
    }
}

// --- IndentBlock and UnindentBlock ---------------------------------------------------------

namespace {
struct IndentCase {
    const char* label;
    // Spaces in one step. The type serves both directions, as the width to add in IndentCases and
    // the width to take away in UnindentCases.
    int size;
    std::u16string_view in;
    std::u16string_view out;
};
} // namespace

class IndentCases : public ::testing::TestWithParam<IndentCase> {};

TEST_P(IndentCases, IndentsEveryLineThatIsNotEmpty) {
    EXPECT_EQ(IndentBlock(Q(GetParam().in), GetParam().size), Q(GetParam().out));
}

// An empty line gets no indent, so indenting never creates lines of trailing spaces. That also
// covers what follows a final CR LF: "a\r\nb\r\n" gains no spaces at its end. A line with one
// space is not empty and grows to three with a step of 2.
INSTANTIATE_TEST_SUITE_P(
    Table, IndentCases,
    ::testing::Values(IndentCase{"empty text", 4, u"", u""},
                      IndentCase{"single line without a break", 4, u"a", u"    a"},
                      IndentCase{"the empty middle line stays empty", 4, u"one\r\n\r\nthree",
                                 u"    one\r\n\r\n    three"},
                      IndentCase{"a trailing CR LF stays", 2, u"a\r\nb\r\n", u"  a\r\n  b\r\n"},
                      IndentCase{"a line of blanks is indented", 2, u" \r\nx", u"   \r\n  x"},
                      IndentCase{"tabs stay after the indent", 1, u"\ta", u" \ta"},
                      IndentCase{"lone breaks start lines", 1, u"a\nb\rc", u" a\n b\r c"},
                      IndentCase{"CJK and emoji lines", 2, u"漢字\r\n😀", u"  漢字\r\n  😀"}),
    CaseLabel);

// Sizes outside the range are clamped and not refused: 256 acts as 99, while 0 and -5 act as 1. A
// caller therefore always gets some indent on a line that is not empty.
TEST(IndentBlock, StepIsOneToNinetyNineSpaces) {
    EXPECT_EQ(IndentBlock(u"a", 99), QString(99, u' ') + u'a');
    EXPECT_EQ(IndentBlock(u"a", 256), QString(99, u' ') + u'a');
    EXPECT_EQ(IndentBlock(u"a", 0), QStringLiteral(" a"));
    EXPECT_EQ(IndentBlock(u"a", -5), QStringLiteral(" a"));
}

class UnindentCases : public ::testing::TestWithParam<IndentCase> {};

// A line loses a full step or nothing. With a step of 4, two leading spaces stay and six become
// two, so unindenting never shifts lines of a block by different amounts.
TEST_P(UnindentCases, RemovesExactlyOneStep) {
    const QString in = Q(GetParam().in);
    EXPECT_EQ(UnindentBlock(QStringView(in), GetParam().size), Q(GetParam().out));
    EXPECT_EQ(UnindentBlock(QString(in), GetParam().size), Q(GetParam().out))
        << "over its own buffer";
}

// The step must be made of spaces at the very start of the line. With a step of 2 neither "\t a"
// nor " \ta" qualifies, as the tab interrupts the spaces and is not converted into them.
INSTANTIATE_TEST_SUITE_P(
    Table, UnindentCases,
    ::testing::Values(IndentCase{"empty text", 4, u"", u""},
                      IndentCase{"single line without a break", 4, u"    a", u"a"},
                      IndentCase{"restores an indented block", 4, u"    one\r\n\r\n    three",
                                 u"one\r\n\r\nthree"},
                      IndentCase{"fewer spaces than a step stay", 4, u"  two spaces",
                                 u"  two spaces"},
                      IndentCase{"only one step goes", 4, u"      six", u"  six"},
                      IndentCase{"a tab is no space", 2, u"\t a\r\n \ta", u"\t a\r\n \ta"},
                      IndentCase{"a trailing CR LF stays", 2, u"  a\r\n  b\r\n", u"a\r\nb\r\n"},
                      IndentCase{"inner spaces stay", 2, u"  a  b", u"a  b"},
                      IndentCase{"lone breaks start lines", 1, u" a\n b\r c", u"a\nb\rc"},
                      IndentCase{"CJK line", 2, u"  漢字", u"漢字"}),
    CaseLabel);

TEST(UnindentBlock, UndoesIndentForEverySize) {
    // The lines are chosen to trip a careless inverse: an empty line that gains nothing, one that
    // already has two spaces and one that starts with a tab. With size 4 the second has six spaces
    // in between and must end with its own two.
    const QString text = QStringLiteral("one\r\n\r\n  two\r\n\tthree\r\n");
    for (int size : {1, 2, 4, 8, 99})
        EXPECT_EQ(UnindentBlock(IndentBlock(text, size), size), text) << "size " << size;
    // Unindenting uses the same upper limit as indenting: 150 acts as 99, so of 100 spaces one is
    // left. Without the limit the line would be shorter than a step and would keep all of them.
    EXPECT_EQ(UnindentBlock(QString(100, u' ') + u'a', 150), QStringLiteral(" a"));
}

// --- AdjustLineBreaks ----------------------------------------------------------------------

class AdjustCases : public ::testing::TestWithParam<TextCase> {};

// A CR with an LF right after it is one break and must not be doubled, while the order LF CR is
// two. In "a\r\r\nb" the first CR stands alone and the second belongs to the LF, which gives two
// breaks.
TEST_P(AdjustCases, MakesEveryBreakCrLf) {
    EXPECT_EQ(AdjustLineBreaks(Q(GetParam().in)), Q(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdjustCases,
    ::testing::Values(TextCase{"empty text", u"", u""},
                      TextCase{"single line without a break", u"abc", u"abc"},
                      TextCase{"CR LF stays", u"a\r\nb\r\n", u"a\r\nb\r\n"},
                      TextCase{"a lone LF", u"a\nb", u"a\r\nb"},
                      TextCase{"a lone CR", u"a\rb", u"a\r\nb"},
                      TextCase{"LF CR gives two breaks", u"a\n\rb", u"a\r\n\r\nb"},
                      TextCase{"CR CR LF gives two breaks", u"a\r\r\nb", u"a\r\n\r\nb"},
                      TextCase{"breaks at both ends", u"\nx\r", u"\r\nx\r\n"},
                      TextCase{"non-ASCII text is copied", u"ä\n😀", u"ä\r\n😀"}),
    CaseLabel);

// --- SortLines -----------------------------------------------------------------------------

namespace {
struct SortCase {
    const char* label;
    // The order depends on it: "Ä" sorts among the words with "a" in de_DE, while "ä" comes after
    // "z" in sv_SE. Each row names its locale so that the result does not follow the machine's
    // settings.
    const char* locale;
    std::u16string_view in;
    std::u16string_view out;
};
} // namespace

class SortCases : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortCases, SortsAscendingIgnoringCase) {
    EXPECT_EQ(SortLines(Q(GetParam().in), QLocale(QString::fromLatin1(GetParam().locale))),
              Q(GetParam().out));
}

// Breaks separate the lines and are not sorted with them: "b\r\na" gives "a\r\nb" without a final
// break, and a final break stays at the end. Lines that differ only in case count as equal and
// keep their order, so the sort must be stable: b, B, a, b gives a, b, B, b.
INSTANTIATE_TEST_SUITE_P(
    Table, SortCases,
    ::testing::Values(
        SortCase{"empty text", "en_US", u"", u""},
        SortCase{"single line without a break", "en_US", u"zebra", u"zebra"},
        SortCase{"single line with its break", "en_US", u"zebra\r\n", u"zebra\r\n"},
        SortCase{"letter case is ignored", "en_US", u"b\r\nA\r\nc", u"A\r\nb\r\nc"},
        SortCase{"a trailing CR LF stays at the end", "en_US", u"b\r\na\r\n", u"a\r\nb\r\n"},
        SortCase{"no break is added after the last line", "en_US", u"b\r\na", u"a\r\nb"},
        SortCase{"empty lines come first", "en_US", u"b\r\n\r\na", u"\r\na\r\nb"},
        SortCase{"duplicates are kept", "en_US", u"b\r\na\r\nb", u"a\r\nb\r\nb"},
        SortCase{"lines equal but for case keep their order", "en_US", u"b\r\nB\r\na\r\nb",
                 u"a\r\nb\r\nB\r\nb"},
        SortCase{"tabs and spaces are kept, a tab before a space", "en_US", u" b\r\n\ta",
                 u"\ta\r\n b"},
        SortCase{"German sorts umlauts with their letters", "de_DE", u"b\r\nÄrger\r\nAal",
                 u"Aal\r\nÄrger\r\nb"},
        SortCase{"Swedish sorts umlauts after z", "sv_SE", u"ärlig\r\nzon\r\nalg",
                 u"alg\r\nzon\r\närlig"},
        SortCase{"lone breaks split lines and become CR LF", "en_US", u"c\nb\ra", u"a\r\nb\r\nc"},
        SortCase{"CJK and emoji lines are kept whole", "en_US", u"漢字\r\nabc\r\n😀",
                 u"😀\r\nabc\r\n漢字"}),
    CaseLabel);

TEST(SortLines, KeepsEveryLine) {
    // 7919 and 500 have no common factor, so the remainders take each value from 0 to 499 once, in
    // scattered order. Multiples of 3 get a capital "X", which mixes the case among the lines.
    QString text;
    for (int k = 0; k < 500; ++k)
        text += QString::number((k * 7919) % 500) + (k % 3 ? u'x' : u'X') + QStringLiteral("\r\n");
    const QString sorted = SortLines(text, QLocale(QLocale::English));
    EXPECT_EQ(sorted.size(), text.size());
    // Both lists are sorted again by plain string comparison, so the check does not depend on the
    // locale's order. Equal lists then mean that no line was lost, doubled or altered. The text
    // ends with a break, so each list also has one empty entry.
    QStringList a = text.split(QStringLiteral("\r\n"));
    QStringList b = sorted.split(QStringLiteral("\r\n"));
    a.sort();
    b.sort();
    EXPECT_EQ(a, b);
}

// --- ExtendSelectionToLines ----------------------------------------------------------------

namespace {
struct BlockCase {
    const char* label;
    std::u16string_view text;
    // Start and length in UTF-16 units, with CR LF counting as two. A length of 0 is a caret.
    TTextRange selection;
    TLineBlock block;
};
} // namespace

class BlockCases : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockCases, WidensToWholeLines) {
    const TLineBlock b = ExtendSelectionToLines(Q(GetParam().text), GetParam().selection);
    const TLineBlock& want = GetParam().block;
    EXPECT_EQ(b.first, want.first);
    EXPECT_EQ(b.last, want.last);
    EXPECT_EQ(b.range.start, want.range.start);
    EXPECT_EQ(b.range.length, want.range.length);
}

// Lines of "one\r\ntwo\r\nthree": one at 0, two at 5, three at 10.
INSTANTIATE_TEST_SUITE_P(
    Table, BlockCases,
    ::testing::Values(
        BlockCase{"empty text", u"", {0, 0}, {0, 0, {0, 0}}},
        BlockCase{"caret inside a line", u"one\r\ntwo\r\nthree", {6, 0}, {1, 1, {5, 3}}},
        BlockCase{"selection inside a line", u"one\r\ntwo\r\nthree", {6, 1}, {1, 1, {5, 3}}},
        BlockCase{"selection across two lines", u"one\r\ntwo\r\nthree", {1, 6}, {0, 1, {0, 8}}},
        BlockCase{"selection ending with a break stops before it",
                  u"one\r\ntwo\r\nthree",
                  {0, 10},
                  {0, 1, {0, 8}}},
        BlockCase{"whole text", u"one\r\ntwo\r\nthree", {0, 15}, {0, 2, {0, 15}}},
        BlockCase{"caret at the end of the text", u"one\r\ntwo", {8, 0}, {1, 1, {5, 3}}},
        BlockCase{"whole text with a trailing break", u"a\r\nb\r\n", {0, 6}, {0, 1, {0, 4}}},
        BlockCase{"caret on the empty last line", u"a\r\n", {3, 0}, {1, 1, {3, 0}}},
        BlockCase{"caret on an empty line", u"a\r\n\r\nb", {3, 0}, {1, 1, {3, 0}}},
        BlockCase{"start inside a CR LF pair", u"one\r\ntwo", {4, 0}, {0, 0, {0, 3}}},
        BlockCase{"end inside a CR LF pair", u"one\r\ntwo", {1, 3}, {0, 0, {0, 3}}},
        BlockCase{"selection past the end is clamped", u"one\r\ntwo", {6, 50}, {1, 1, {5, 3}}},
        BlockCase{"lone breaks end lines", u"a\nbb\rc", {3, 3}, {1, 2, {2, 4}}},
        BlockCase{"a lone break ending the selection", u"a\nbb\rc", {3, 2}, {1, 1, {2, 2}}}),
    CaseLabel);
