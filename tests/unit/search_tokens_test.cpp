// Search tokens, the word rule, the ANSI upper-case mapping, the searches and replacing runs.
#include "text/search_tokens.h"
#include "text/work_progress.h"

#include "support/qt_printers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {
using ::PrintTo; // rows print as their label

// The first flag is matchCase, the second asks for whole words. No constant sets both, so the
// tables test each rule without the other.
constexpr TSearchOptions AnyCase{false, false};
constexpr TSearchOptions MatchCase{true, false};
constexpr TSearchOptions WholeWord{false, true};

// Serves both conversion tables: `in` goes to the function under test and `out` is the exact text
// expected back.
struct ConversionRow {
    const char* label;
    QString in;
    QString out;
};

} // namespace

class TokensToTextCases : public ::testing::TestWithParam<ConversionRow> {};

TEST_P(TokensToTextCases, Converts) {
    EXPECT_EQ(TokensToText(GetParam().in), GetParam().out);
}

// The cut to 255 units comes before the tokens are read, and the last rows depend on that order.
// 254 letters and "^P" make 256 units; the cut removes the P, the caret left at the end is
// dropped, and 254 letters remain. 127 "^T" and one caret are exactly 255 units and give 127 tabs.
// A surrogate pair that straddles the limit goes as a whole, which leaves 254 units, not 255.
INSTANTIATE_TEST_SUITE_P(
    Table, TokensToTextCases,
    ::testing::Values(
        ConversionRow{"empty", "", ""}, ConversionRow{"no tokens", "plain text", "plain text"},
        ConversionRow{"tab", "a^Tb", "a\tb"}, ConversionRow{"tab in lower case", "a^tb", "a\tb"},
        ConversionRow{"paragraph", "a^Pb", "a\r\nb"},
        ConversionRow{"paragraph in lower case", "a^pb", "a\r\nb"},
        ConversionRow{"carriage return", "a^Cb", "a\rb"},
        ConversionRow{"line feed", "a^lb", "a\nb"}, ConversionRow{"page break", "^B^b", "\f\f"},
        ConversionRow{"two carets make one", "a^^b", "a^b"},
        ConversionRow{"caret before another character stays", "a^xb", "a^xb"},
        ConversionRow{"caret before a digit stays", "^1^T", "^1\t"},
        ConversionRow{"escaped caret is not a token start", "^^T", "^T"},
        ConversionRow{"trailing caret is dropped", "a^", "a"},
        ConversionRow{"a lone caret is dropped", "^", ""},
        ConversionRow{"three carets", "^^^", "^"},
        ConversionRow{"cut to 255 first", QString(300, u'a'), QString(255, u'a')},
        ConversionRow{"a token cut at 255 loses its letter", QString(254, u'a') + "^P",
                      QString(254, u'a')},
        ConversionRow{"255 characters of tokens only", QString("^T").repeated(127) + "^",
                      QString(127, u'\t')},
        ConversionRow{"the cut keeps surrogate pairs whole", QString(254, u'a') + Q(u"\U0001F600"),
                      QString(254, u'a')}),
    CaseLabel);

class TextToTokensCases : public ::testing::TestWithParam<ConversionRow> {};

TEST_P(TextToTokensCases, Converts) {
    EXPECT_EQ(TextToTokens(GetParam().in), GetParam().out);
}

// "\r\n" and "^P" are both two units, so line breaks can be converted at any length. A tab or form
// feed grows by one unit and is converted only while the text is shorter than 254. With 250
// letters and three tabs the text has 253 units: the first tab becomes "^T", the length is then
// 254, and the other two stay. Form feeds get their turn after the tabs, so with 251 letters, a
// tab and a form feed the tab uses up the last room.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToTokensCases,
    ::testing::Values(
        ConversionRow{"empty", "", ""}, ConversionRow{"line break", "a\r\nb", "a^Pb"},
        ConversionRow{"two lines and tabs", "x\ty\r\nz\t", "x^Ty^Pz^T"},
        ConversionRow{"form feed", "a\fb", "a^Bb"},
        ConversionRow{"carets, lone CR and LF stay", "a^b\rc\nd\n\re", "a^b\rc\nd\n\re"},
        ConversionRow{"cut to 255", QString(256, u'x'), QString(255, u'x')},
        ConversionRow{"a pair cut at 255 leaves its CR", QString(254, u'a') + "\r\n",
                      QString(254, u'a') + "\r"},
        ConversionRow{"no tabs converted at 254 characters", QString(250, u'a') + "\t\t\t\t",
                      QString(250, u'a') + "\t\t\t\t"},
        ConversionRow{"tabs converted while shorter than 254", QString(250, u'a') + "\t\t\t",
                      QString(250, u'a') + "^T\t\t"},
        ConversionRow{"form feeds wait for the tabs", QString(251, u'a') + "\t\f",
                      QString(251, u'a') + "^T\f"},
        ConversionRow{"line breaks converted at any length", QString(253, u'a') + "\r\n",
                      QString(253, u'a') + "^P"}),
    CaseLabel);

// The round trip holds for this text because it is short and has no caret. TextToTokens leaves
// carets as they are, so a literal "^T" in the text would come back as a tab.
TEST(TextToTokens, RoundTripsThroughTokensToText) {
    const QString text = "one\ttwo\r\nthree\fend";
    EXPECT_EQ(TokensToText(TextToTokens(text)), text);
}

struct DelimiterRow {
    const char* label;
    char16_t c;
    bool delimiter;
};

class WordDelimiterCases : public ::testing::TestWithParam<DelimiterRow> {};

TEST_P(WordDelimiterCases, Classifies) {
    EXPECT_EQ(IsWordDelimiter(GetParam().c), GetParam().delimiter);
    // The table is indexed by the character code, so only codes below 256 are looked up in it. The
    // Cyrillic row, U+0416, checks the function alone.
    if (GetParam().c < 256) {
        EXPECT_EQ(WordDelimiters[GetParam().c], GetParam().delimiter);
    }
}

// In these rows only ASCII letters and digits belong to words. Underscore and accented letters
// count as delimiters, unlike in the word rules of many editors and regular expressions, and the
// whole-word rows of the searches below build on that.
INSTANTIATE_TEST_SUITE_P(
    Table, WordDelimiterCases,
    ::testing::Values(DelimiterRow{"lower letter", u'q', false},
                      DelimiterRow{"upper letter", u'Z', false}, DelimiterRow{"digit", u'7', false},
                      DelimiterRow{"underscore", u'_', true}, DelimiterRow{"space", u' ', true},
                      DelimiterRow{"NUL", u'\0', true}, DelimiterRow{"caret", u'^', true},
                      DelimiterRow{"code 128", u'\x80', true}, DelimiterRow{"a umlaut", u'ä', true},
                      DelimiterRow{"y diaeresis", u'ÿ', true},
                      DelimiterRow{"Cyrillic letter", u'Ж', true}),
    CaseLabel);

struct UpperRow {
    const char* label;
    char16_t in;
    char16_t out;
};

class AnsiUpperCaseCases : public ::testing::TestWithParam<UpperRow> {};

// Compared as numbers, so that a mismatch prints the two codes and not characters that may look
// alike.
TEST_P(AnsiUpperCaseCases, Maps) {
    EXPECT_EQ(unsigned(AnsiUpperCase(GetParam().in)), unsigned(GetParam().out));
}

// The mapping gives one unit for one unit. Sharp s therefore stays, since its usual capital form
// is two letters. The micro sign stays although Unicode maps it to the Greek capital mu, while y
// diaeresis does change, to U+0178 outside Latin-1. Half of a surrogate pair comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiUpperCaseCases,
    ::testing::Values(UpperRow{"ASCII letter", u'a', u'A'}, UpperRow{"upper stays", u'Q', u'Q'},
                      UpperRow{"digit stays", u'5', u'5'}, UpperRow{"a grave", u'à', u'À'},
                      UpperRow{"thorn", u'þ', u'Þ'}, UpperRow{"division sign stays", u'÷', u'÷'},
                      UpperRow{"sharp s stays", u'ß', u'ß'},
                      UpperRow{"micro sign stays", u'µ', u'µ'}, UpperRow{"y diaeresis", u'ÿ', u'Ÿ'},
                      UpperRow{"s caron", u'š', u'Š'}, UpperRow{"oe ligature", u'œ', u'Œ'},
                      UpperRow{"z caron", u'ž', u'Ž'}, UpperRow{"Greek", u'λ', u'Λ'},
                      UpperRow{"Cyrillic", u'ж', u'Ж'},
                      UpperRow{"surrogate stays", u'\xD83D', u'\xD83D'}),
    CaseLabel);

// `top` and `bottom` are the highest and lowest start positions allowed, both inclusive, and
// `expected` is the start of the occurrence found or -1. A bottom of 4 still finds a start at 4,
// while a bottom of 1 rules out a start at 0.
struct BackwardRow {
    const char* label;
    QString text;
    QString find;
    qsizetype top;
    qsizetype bottom;
    TSearchOptions options;
    qsizetype expected;
};

class SearchBackwardCases : public ::testing::TestWithParam<BackwardRow> {};

TEST_P(SearchBackwardCases, Finds) {
    const auto& r = GetParam();
    EXPECT_EQ(SearchBackward(r.text, r.find, r.top, r.bottom, r.options), r.expected);
}

// A top equal to the text's length is accepted, one beyond it or below zero gives -1. A top too
// near the end for the find text is no error: in "xxabc" the last start that fits is 5 - 3 = 2, so
// a top of 4 finds 2. For whole words the characters on both sides count, which is why "foo" is
// found in "éfooé" but not in "foox". "-b" in "a -b" gives -1 even though a space stands before
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchBackwardCases,
    ::testing::Values(
        BackwardRow{"empty find text", "abc", "", 2, 0, AnyCase, -1},
        BackwardRow{"empty document", "", "a", 0, 0, AnyCase, -1},
        BackwardRow{"top below zero", "abc", "abc", -1, 0, AnyCase, -1},
        BackwardRow{"top beyond the length", "abc", "c", 4, 0, AnyCase, -1},
        BackwardRow{"top at the length", "abc", "c", 3, 0, AnyCase, 2},
        BackwardRow{"nearest occurrence below the top", "abc abc", "abc", 4, 0, AnyCase, 4},
        BackwardRow{"occurrence at the very start", "abc abc", "abc", 3, 0, AnyCase, 0},
        BackwardRow{"occurrence ending at the last character", "xx abc", "abc", 3, 0, AnyCase, 3},
        BackwardRow{"top past the last fitting start", "xxabc", "abc", 4, 0, AnyCase, 2},
        BackwardRow{"bottom limits the candidates", "abc abc", "abc", 3, 1, AnyCase, -1},
        BackwardRow{"bottom reached exactly", "abc abc", "abc", 6, 4, AnyCase, 4},
        BackwardRow{"overlapping occurrences", "aaaa", "aa", 3, 0, AnyCase, 2},
        BackwardRow{"any case", "Hello", "hELLO", 0, 0, AnyCase, 0},
        BackwardRow{"match case", "Hello hello", "Hello", 6, 0, MatchCase, 0},
        BackwardRow{"match case finds nothing", "HELLO", "hello", 0, 0, MatchCase, -1},
        BackwardRow{"accented letters in any case", "der ÄRGER", "ärger", 9, 0, AnyCase, 4},
        BackwardRow{"y diaeresis matches its capital", "Ÿ", "ÿ", 0, 0, AnyCase, 0},
        BackwardRow{"s caron matches its capital", "Šuma", "šuma", 0, 0, AnyCase, 0},
        BackwardRow{"Cyrillic in any case", "ПРИВЕТ", "привет", 0, 0, AnyCase, 0},
        BackwardRow{"sharp s does not expand", "STRASSE", "straße", 1, 0, AnyCase, -1},
        BackwardRow{"micro sign is not Greek mu", "Μ", "µ", 0, 0, AnyCase, -1},
        BackwardRow{"accented capital in any case", "café", "CAFÉ", 0, 0, AnyCase, 0},
        BackwardRow{"line breaks in the find text", "a\r\nb a\r\nb", "A\r\nB", 6, 0, AnyCase, 5},
        BackwardRow{"whole word: inside a word", "foo boo", "oo", 5, 0, WholeWord, -1},
        BackwardRow{"whole word: a word", "foo boo", "boo", 4, 0, WholeWord, 4},
        BackwardRow{"whole word: first word", "foo boo", "foo", 4, 0, WholeWord, 0},
        BackwardRow{"whole word: followed by a letter", "foox", "foo", 1, 0, WholeWord, -1},
        BackwardRow{"whole word: digits belong to words", "1foo foo1", "foo", 6, 0, WholeWord, -1},
        BackwardRow{"whole word: underscore delimits", "a_foo_b", "foo", 4, 0, WholeWord, 2},
        BackwardRow{"whole word: accented letters delimit", "éfooé", "foo", 2, 0, WholeWord, 1},
        BackwardRow{"whole word: a find text starting with a delimiter", "a -b", "-b", 2, 0,
                    WholeWord, -1},
        BackwardRow{"whole word: the text's end delimits", "x foo", "FOO", 2, 0, WholeWord, 2}),
    CaseLabel);

// `from` and `to` bound the whole occurrence, with `to` exclusive. In "abc abc" the second "abc"
// covers 4 to 6, so a search from 1 finds it with `to` 7 and gives -1 with `to` 6.
struct ForwardRow {
    const char* label;
    QString text;
    QString find;
    qsizetype from;
    qsizetype to;
    TSearchOptions options;
    qsizetype expected;
};

class SearchForwardCases : public ::testing::TestWithParam<ForwardRow> {};

TEST_P(SearchForwardCases, Finds) {
    const auto& r = GetParam();
    EXPECT_EQ(SearchForward(r.text, r.find, r.from, r.to, r.options), r.expected);
}

// The range limits where an occurrence may lie, not what the word rule looks at: "foo" in "xfoo",
// searched from 1, is refused because of the x at 0. The long row puts its hit at 37 and 38, the
// last two of 39 units, where a scan in blocks has to deal with the remainder.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchForwardCases,
    ::testing::Values(
        ForwardRow{"first occurrence", "abc abc", "abc", 0, 7, AnyCase, 0},
        ForwardRow{"from inside the first", "abc abc", "abc", 1, 7, AnyCase, 4},
        ForwardRow{"must lie entirely inside the range", "abc abc", "abc", 1, 6, AnyCase, -1},
        ForwardRow{"ending at the range end", "abc abc", "abc", 1, 7, AnyCase, 4},
        ForwardRow{"any case, accents", "x ÉCOLE école", "école", 0, 13, AnyCase, 2},
        ForwardRow{"match case", "École école", "école", 0, 11, MatchCase, 6},
        ForwardRow{"whole word skips word parts", "foobar foo", "foo", 0, 10, WholeWord, 7},
        ForwardRow{"whole word looks outside the range", "xfoo", "foo", 1, 4, WholeWord, -1},
        ForwardRow{"long text, hit in the vector tail", QString(37, u'.') + "Zz", "zZ", 0, 39,
                   AnyCase, 37},
        ForwardRow{"empty find text", "abc", "", 0, 3, AnyCase, -1}),
    CaseLabel);

TEST(SearchBackward, AgreesWithSearchForwardOnEveryPosition) {
    // Long enough for the vector scan, with hits in every lane position and both cases.
    QString text;
    // Pieces of two and three units mix, so the hits drift through the alignments. "aB " after
    // "x_" is a whole word, since underscore and space delimit; "Ab" is always followed by a
    // letter, or by the x of the next piece, and is not. A lower-case a is always followed by B,
    // so with MatchCase the answer stays -1 throughout.
    for (int i = 0; i < 200; ++i)
        text += (i % 7 == 0) ? "Ab" : (i % 5 == 0 ? "aB " : "x_");
    const QString find = "ab";
    for (TSearchOptions options : {AnyCase, MatchCase, WholeWord}) {
        // Carries the nearest hit at or below `top` along as `top` rises, which is what the
        // backward search has to return with a bottom of 0.
        qsizetype expected = -1;
        for (qsizetype top = 0; top < text.size(); ++top) {
            // The window is as long as the find text, so a hit can only start at `top` itself. For
            // the last `top` the window's end lies one unit past the text.
            if (SearchForward(text, find, top, top + 2, options) == top) expected = top;
            // ASSERT ends the test at the first mismatch; later positions would mostly repeat the
            // same failure.
            ASSERT_EQ(SearchBackward(text, find, top, 0, options), expected)
                << "top " << top << " match case " << options.matchCase;
        }
    }
}

// Both sides are mapped unit by unit, so ß equals ß but accents are not removed: e and É differ.
// Texts of different length are unequal even if one begins with the other.
TEST(EqualsAnsiIgnoreCase, ComparesThroughTheMapping) {
    EXPECT_TRUE(EqualsAnsiIgnoreCase(u"Straße", u"STRAßE"));
    EXPECT_TRUE(EqualsAnsiIgnoreCase(u"élan", u"ÉLAN"));
    EXPECT_FALSE(EqualsAnsiIgnoreCase(u"elan", u"ÉLAN"));
    EXPECT_FALSE(EqualsAnsiIgnoreCase(u"abc", u"abcd"));
}

// `before` and `after` are the characters just outside the range, which the word rule needs at its
// two ends. A 0 there is NUL, a delimiter by the table above, so the range's ends then count as
// word boundaries.
struct ReplaceRow {
    const char* label;
    QString range;
    QString find;
    QString replacement;
    TSearchOptions options;
    bool down;
    char16_t before;
    char16_t after;
    QString expected;
    qsizetype count;
};

class ReplaceOccurrencesCases : public ::testing::TestWithParam<ReplaceRow> {};

TEST_P(ReplaceOccurrencesCases, Replaces) {
    const auto& r = GetParam();
    const TReplaceRun run =
        ReplaceOccurrences(r.range, r.find, r.replacement, r.options, r.down, r.before, r.after);
    EXPECT_EQ(run.text, r.expected);
    EXPECT_EQ(run.count, r.count);
}

// Text put in is not searched again: "aaa" with "a" to "aa" gives six letters and a count of 3.
// The direction decides overlaps: "aa" in "aaa" is taken at 0 going down and at 1 going up. It
// also decides whole words in "ab-ab-". Going up, the last "ab-" becomes "--" first, so the first
// one is then followed by a dash and is replaced too. Going down, the first is followed by the
// original a and stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceOccurrencesCases,
    ::testing::Values(
        ReplaceRow{"down", "a b A", "a", "x", AnyCase, true, 0, 0, "x b x", 2},
        ReplaceRow{"up", "a b A", "a", "x", AnyCase, false, 0, 0, "x b x", 2},
        ReplaceRow{"nothing found", "abc", "z", "x", AnyCase, true, 0, 0, "abc", 0},
        ReplaceRow{"match case", "a b A", "a", "x", MatchCase, true, 0, 0, "x b A", 1},
        ReplaceRow{"replacement contains the find text", "aaa", "a", "aa", AnyCase, true, 0, 0,
                   "aaaaaa", 3},
        ReplaceRow{"replacement contains the find text, up", "a-a", "a", "aa", AnyCase, false, 0, 0,
                   "aa-aa", 2},
        ReplaceRow{"find text equals the replacement", "xyx", "x", "x", AnyCase, true, 0, 0, "xyx",
                   2},
        ReplaceRow{"empty replacement", "a,b,c", ",", "", AnyCase, true, 0, 0, "abc", 2},
        ReplaceRow{"overlaps taken from the left going down", "aaa", "aa", "x", AnyCase, true, 0, 0,
                   "xa", 1},
        ReplaceRow{"overlaps taken from the right going up", "aaa", "aa", "x", AnyCase, false, 0, 0,
                   "ax", 1},
        ReplaceRow{"whole words", "cat catalog cat", "cat", "dog", WholeWord, true, 0, 0,
                   "dog catalog dog", 2},
        ReplaceRow{"whole word at the range start sees the character before", "cat", "cat", "x",
                   WholeWord, true, u'a', 0, "cat", 0},
        ReplaceRow{"whole word at the range end sees the character after", "ab-", "ab-", "--",
                   WholeWord, true, 0, u'a', "ab-", 0},
        ReplaceRow{"a delimiter after the range makes a whole word", "ab-", "ab-", "--", WholeWord,
                   true, 0, u'-', "--", 1},
        ReplaceRow{"going up the word rule sees the replacement made before", "ab-ab-", "ab-", "--",
                   WholeWord, false, 0, 0, "----", 2},
        ReplaceRow{"going down the original text decides", "ab-ab-", "ab-", "--", WholeWord, true,
                   0, 0, "ab---", 1}),
    CaseLabel);

// The occurrences lie at 1 and 4. firstStart and lastEnd refer to the original range, so both
// directions give 1 and 4 + 1 = 5. lastStep is where the replacement made last starts in the new
// text: going down that is 4 plus the 2 units gained by the first replacement.
TEST(ReplaceOccurrences, ReportsWhereItReplaced) {
    const TReplaceRun down = ReplaceOccurrences(u"-a--a-", u"a", u"xyz", AnyCase, true);
    EXPECT_EQ(down.text, "-xyz--xyz-");
    EXPECT_EQ(down.firstStart, 1);
    EXPECT_EQ(down.lastEnd, 5);
    EXPECT_EQ(down.lastStep, 6); // the second replacement in the new text
    const TReplaceRun up = ReplaceOccurrences(u"-a--a-", u"a", u"xyz", AnyCase, false);
    EXPECT_EQ(up.firstStart, 1);
    EXPECT_EQ(up.lastEnd, 5);
    EXPECT_EQ(up.lastStep, 1); // going up the first occurrence is replaced last
}

namespace {

// Keeps every value reported and asks to stop once one reaches `cancelFrom`.
class TRecordedProgress final : public TWorkProgress {
public:
    // The default lies above the full 1000 per mille, so a run that reports no more than that is
    // not cancelled.
    explicit TRecordedProgress(int cancelFrom = 1001) : cancelFrom_(cancelFrom) {}
    // The value is stored before the flag is set, so the report that triggers the stop is itself
    // in `seen`. The stop test counts on finding exactly that one entry.
    void SetProgress(int permille) override {
        seen.push_back(permille);
        if (permille >= cancelFrom_) cancelled_.store(true);
    }
    bool Cancelled() const override { return cancelled_.load(); }
    std::vector<int> seen;

private:
    int cancelFrom_;
    // Atomic, so the flag may be read on another thread than the one that sets it. `seen` has no
    // such protection and is to be read after the work is done.
    std::atomic<bool> cancelled_{false};
};

// The run as a metered pass in pieces of `piece` units, which must not stop.
TReplaceRun MeteredRun(QStringView range, QStringView find, QStringView replacement,
                       TSearchOptions options, bool down, char16_t before, char16_t after,
                       qsizetype piece, std::vector<int>* seen = nullptr) {
    TRecordedProgress progress;
    TProgressMeter meter(&progress);
    // One stage as long as the range takes up the whole scale, so the reported values can be read
    // as per mille of the range.
    meter.Stage(range.size(), 1000);
    TPassMeter pass(meter, piece);
    TReplaceRun run =
        ReplaceOccurrences(range, find, replacement, options, down, before, after, pass);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a run.
    EXPECT_FALSE(pass.Stopped());
    EXPECT_TRUE(pass.Finish(range.size()));
    // Copied after Finish, so the list includes the last value, which Finish brings to 1000.
    if (seen) *seen = progress.seen;
    return run;
}

// The positions are compared as well as the text: replacing "a b A" down or up gives the same text
// and count, but a different lastStep.
void ExpectSameRun(const TReplaceRun& a, const TReplaceRun& b) {
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.firstStart, b.firstStart);
    EXPECT_EQ(a.lastEnd, b.lastEnd);
    EXPECT_EQ(a.lastStep, b.lastStep);
}

} // namespace

// Searched piece by piece, the run is the same, also for occurrences across a piece's end.
TEST_P(ReplaceOccurrencesCases, InPiecesGivesTheSameRun) {
    const auto& r = GetParam();
    const TReplaceRun whole =
        ReplaceOccurrences(r.range, r.find, r.replacement, r.options, r.down, r.before, r.after);
    // Using the same fixture, this test gets every row of the table above. Pieces of 1 and 2 are
    // shorter than a find text such as "cat", so no piece can hold the occurrence alone.
    for (qsizetype piece : {1, 2, 3, 5}) {
        SCOPED_TRACE(piece);
        ExpectSameRun(
            MeteredRun(r.range, r.find, r.replacement, r.options, r.down, r.before, r.after, piece),
            whole);
    }
}

TEST(ReplaceOccurrences, InPiecesOfAnySizeFindsWhatTheWholeRunFinds) {
    // Words and near misses of the find texts in both cases, with delimiters between.
    std::mt19937 rng(11);
    // std::mt19937 gives the same numbers for the same seed with every standard library. The
    // standard distributions do not promise that, so parts are picked by remainder and a failure
    // can be repeated.
    static const QStringView parts[] = {u"ab", u"AB", u"abab", u"a",     u"b",
                                        u" ",  u"-",  u"abc",  u" aba ", u"-b a-"};
    QString text;
    for (int i = 0; i < 600; ++i)
        text += parts[rng() % std::size(parts)];
    for (const QStringView find : {QStringView(u"ab"), QStringView(u"aba"), QStringView(u"b a")}) {
        for (TSearchOptions options : {AnyCase, MatchCase, WholeWord}) {
            for (bool down : {true, false}) {
                // The replacement itself contains "ab", so a run that searched its own output
                // would show up in the count.
                const TReplaceRun whole = ReplaceOccurrences(text, find, u"ab_", options, down);
                // Makes sure there is something to compare; two runs that find nothing would agree
                // for any piece size.
                ASSERT_GT(whole.count, 0);
                for (qsizetype piece : {1, 2, 3, 4, 7, 16, 61}) {
                    SCOPED_TRACE(find.toString().toStdString() + " piece " + std::to_string(piece) +
                                 (down ? " down" : " up"));
                    ExpectSameRun(MeteredRun(text, find, u"ab_", options, down, 0, 0, piece),
                                  whole);
                }
            }
        }
    }
}

TEST(ReplaceOccurrences, TellsHowFarItCameInsideTheRange) {
    // 1000 units without an occurrence, then one: in pieces of 100 the pass is told at every
    // piece, in rising values, before the search comes to the end.
    const QString text = QString(1000, u'x') + QStringLiteral("needle");
    // The needle is at the far end going down and at the near end going up, so the long stretch
    // without a hit comes before it in one run and after it in the other.
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        std::vector<int> seen;
        const TReplaceRun run =
            MeteredRun(text, u"needle", u"pin", AnyCase, down, 0, 0, 100, &seen);
        EXPECT_EQ(run.count, 1);
        // ASSERT, because front() and back() below are undefined on an empty vector.
        ASSERT_GE(seen.size(), 9u);
        EXPECT_GT(seen.front(), 0);
        // A piece of 100 out of 1006 units is about 99 per mille. A first value of 200 or more
        // would mean the pass was told too late.
        EXPECT_LT(seen.front(), 200);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(seen.back(), 1000) << "finished, the whole range is added";
    }
}

TEST(ReplaceOccurrences, StopsWithinAPieceOnceThePassSaysSo) {
    // A range of many occurrences and long stretches without any: told to stop at the first
    // report, the run ends there and is marked stopped, both ways.
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QString(300, u'-') + QStringLiteral("ab");
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        // With a limit of 1 the first report above zero already asks to stop.
        TRecordedProgress progress(1);
        TProgressMeter meter(&progress);
        meter.Stage(text.size(), 1000);
        TPassMeter pass(meter, 1000);
        const TReplaceRun run = ReplaceOccurrences(text, u"ab", u"x", AnyCase, down, 0, 0, pass);
        EXPECT_TRUE(pass.Stopped());
        ASSERT_EQ(progress.seen.size(), 1u) << "nothing more after the stop";
        // The text has 50 * 302 = 15100 units, so a piece of 1000 is about 66 per mille.
        EXPECT_LT(progress.seen.front(), 100) << "it stopped at the first piece";
        // Occurrences are 302 units apart, so 1000 units hold at most four. Going up, the last
        // 1000 units do hold four; going down, the first 1000 hold three, at 300, 602 and 904.
        EXPECT_LE(run.count, 4) << "no more replacements after the stop";
    }
}
