// Counting characters, words and other items, widening a selection to words, the word table.
#include "text/text_statistics.h"

#include "support/qt_printers.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

using namespace std::literals;

namespace {
using ::PrintTo; // rows print as their label

// "word count" lines of the table, for readable comparisons.
QStringList Lines(const std::vector<TWordEntry>& entries) {
    // The order of the entries is kept, so comparing these lists checks the sorting as well as the
    // words and counts.
    QStringList lines;
    for (const TWordEntry& e : entries)
        lines << e.Word + QLatin1Char(' ') + QString::number(e.Count);
    return lines;
}

} // namespace

// --- CountText -----------------------------------------------------------------------------

namespace {
struct CountCase {
    const char* label;
    std::u16string_view text;
    // NUL, CR and LF are left out and a surrogate pair counts once, so this can be less than the
    // length of the text: "one\r\ntwo\r\n" has 10 units but 6 characters.
    qint64 characters;
    // Tokens made only of letters, combining marks and hyphens; a lone hyphen qualifies.
    qint64 words;
    // Tokens with at least one character of another kind, such as the digit in "3rd". A token is
    // counted either here or among the words, not in both.
    qint64 others;
};
} // namespace

class CountCases : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountCases, CountsAsTheRowSays) {
    const CountCase& r = GetParam();
    const TTextCounts counts = CountText(Q(r.text));
    EXPECT_EQ(counts.Characters, r.characters) << "characters";
    EXPECT_EQ(counts.Words, r.words) << "words";
    EXPECT_EQ(counts.Others, r.others) << "others";
    // Over UTF-8, as the editor holds the text (a lone surrogate has no UTF-8 form).
    const QByteArray utf8 = Q(r.text).toUtf8();
    // The expected value comes from the decoded bytes and not from the row, because a lone
    // surrogate is replaced on the way to UTF-8 and may then count differently.
    EXPECT_EQ(CountTextUtf8(utf8), CountText(QString::fromUtf8(utf8))) << "over UTF-8";
}

// The literal with the control code is in two parts because a hex escape takes in all hex digits
// that follow, and c and d are such digits. In "#tag $5 a^b a_b a~b" the four blanks separate five
// tokens, each mixed by its sign, and 15 token characters plus 4 blanks give 19.
INSTANTIATE_TEST_SUITE_P(
    Table, CountCases,
    ::testing::Values(
        CountCase{"empty text", u"", 0, 0, 0},
        CountCase{"a hyphenated word is one word", u"well-known", 10, 1, 0},
        CountCase{"a digit after letters makes an other item", u"3rd", 3, 0, 1},
        CountCase{"a letter and a digit", u"x2", 2, 0, 1},
        CountCase{"a number alone", u"1999", 4, 0, 1},
        CountCase{"blanks count as characters", u"hello world", 11, 2, 0},
        CountCase{"line breaks are no characters", u"one\r\ntwo\r\n", 6, 2, 0},
        CountCase{"lone LF and CR end words too", u"a\nb\rc", 3, 3, 0},
        CountCase{"a tab is a character and a separator", u"a\tb", 3, 2, 0},
        CountCase{"NUL ends a word and is no character", u"a\0b"sv, 2, 2, 0},
        CountCase{"backspace separates and counts", u"a\bb", 3, 2, 0},
        CountCase{"separators only", u" !\"%&'()*+,./:;<=>?@[\\]`{|}", 27, 0, 0},
        CountCase{"an apostrophe splits a word", u"don't", 5, 2, 0},
        CountCase{"an address splits at the at sign and the dots", u"x@y.org", 7, 3, 0},
        CountCase{"# $ ^ _ ~ belong to tokens and mix them", u"#tag $5 a^b a_b a~b", 19, 0, 5},
        CountCase{"a hyphen alone is a word", u"a - b", 5, 3, 0},
        CountCase{"a control code inside a word mixes it",
                  u"ab\x01"
                  u"cd",
                  5, 0, 1},
        CountCase{"DEL belongs to a token", u"a\x7f", 2, 0, 1},
        CountCase{"accented letters are letters", u"naïve Grüße", 11, 2, 0},
        CountCase{"a combining accent keeps a word a word", u"cafe\u0301", 5, 1, 0},
        CountCase{"letters of other scripts", u"日本語 русский", 11, 2, 0},
        CountCase{"a symbol from 128 up mixes a token", u"5€ €", 4, 0, 2},
        CountCase{"curly quotes belong to the token and mix it", u"\u201chi\u201d", 4, 0, 1},
        CountCase{"a surrogate pair is one character", u"\U0001D400\U0001D401", 2, 1, 0},
        CountCase{"an emoji is one character of an other item", u"ok \U0001F600", 4, 1, 1},
        CountCase{"a lone surrogate counts and mixes", u"a\xD800", 2, 0, 1},
        CountCase{"the sentence of the word list", u"The cat. the dog", 16, 4, 0}),
    CaseLabel);

TEST(CountText, LongTokenIsOneWord) {
    const QString token(120, QLatin1Char('w'));
    EXPECT_EQ(CountText(token), (TTextCounts{120, 1, 0}));
    // 120 letters, a blank and 121 characters make 242. The 9 turns only the second token into an
    // other item. Counting has no length limit for tokens, unlike the word table, which cuts them
    // at 100 characters.
    EXPECT_EQ(CountText(token + QStringLiteral(" ") + token + QStringLiteral("9")),
              (TTextCounts{242, 1, 1}));
}

// Each invalid byte stands for one character that belongs to a token and mixes it. "\xC0\xAF ok"
// thus has 2 + 1 + 2 = 5 characters, with the two bytes as an other item and "ok" as a word. Valid
// sequences count once however many bytes they take.
TEST(CountText, InvalidUtf8BytesAreOneMixingCharacterEach) {
    struct Row {
        const char* label;
        QByteArray bytes;
        TTextCounts counts;
    } rows[] = {
        {"a stray continuation byte", "ab\x80 cd", {6, 1, 1}},
        {"a lead byte at the end", "word \xC3", {6, 1, 1}},
        {"an overlong form", "\xC0\xAF ok", {5, 1, 1}},
        {"an encoded surrogate", "\xED\xA0\x80", {3, 0, 1}},
        {"a valid two-byte letter", "\xC3\xA9t\xC3\xA9", {3, 1, 0}},
        {"a valid four-byte letter", "\xF0\x9D\x90\x80", {1, 1, 0}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CountTextUtf8(r.bytes), r.counts) << r.label;
}

TEST(CountText, SeparatorClassesMatchTheCharacterTable) {
    const QString separators = QStringLiteral(" !\"%&'()*+,./:;<=>?@[\\]`{|}");
    for (int c = 0; c < 0x3000; ++c) {
        // Beyond the listed ASCII signs only NUL, backspace, tab, LF and CR separate. Every other
        // code below 0x3000 must give false, which includes the no-break space and the Unicode
        // line separator.
        const bool expected = c == 0 || c == 8 || c == 9 || c == 10 || c == 13 ||
                              (c < 128 && separators.contains(QChar(c)));
        EXPECT_EQ(IsStatisticsSeparator(char16_t(c)), expected) << "code " << c;
    }
}

namespace {

// The counting rule read literally: walk the characters followed by a terminating NUL; every
// character but NUL, LF and CR counts; a token character extends the token and mixes it unless it
// is a letter, a combining mark or the hyphen; a separator ends a non-empty token.
TTextCounts CountByRule(const QString& text) {
    TTextCounts counts;
    // The added NUL ends a token that reaches the end of the text, so no extra step is needed
    // after the loop, and it does not count as a character. Working on UCS-4 makes a surrogate
    // pair a single code.
    const QList<uint> codes = (text + QChar(0)).toUcs4();
    qsizetype tokenLength = 0;
    bool mixed = false;
    for (uint code : codes) {
        // The range check must come before the cast: cut to 16 bits, a code such as 0x10020 would
        // turn into 0x20 and pass for a blank.
        const bool separator = code < 128 && IsStatisticsSeparator(char16_t(code));
        if (code != 0 && code != 10 && code != 13) ++counts.Characters;
        if (!separator) {
            ++tokenLength;
            // Once set, the flag stays until the token ends, so a single digit anywhere decides
            // the kind of the whole token.
            if (code != u'-' && !QChar::isLetter(code) && !QChar::isMark(code)) mixed = true;
        } else if (tokenLength > 0) {
            // Reached only for a token that is not empty, so a run of separators, as in ". ",
            // counts nothing after the first.
            ++(mixed ? counts.Others : counts.Words);
            tokenLength = 0;
            mixed = false;
        }
    }
    return counts;
}

} // namespace

TEST(CountText, AgreesWithTheRuleOnRandomTexts) {
    static const char16_t* const pieces[] = {
        u"a", u"Zy",     u"-", u" ", u"\r\n",       u"7",      u".",  u"_", u"\t",
        u"ü", u"\u0301", u"€", u"@", u"\U0001F600", u"\xD800", u"\0", u"#", u"日"};
    // The fixed seed gives the same texts on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
    // Zero pieces are allowed, so empty text is among the cases.
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int k = length(rng); k > 0; --k) {
            const char16_t* piece = pieces[pick(rng)];
            // Without a length, fromUtf16 stops at the first NUL and would give an empty string
            // for that piece, so the NUL is added as a character of its own.
            text += piece[0] == 0 ? QString(QChar(0)) : QString::fromUtf16(piece);
        }
        ASSERT_EQ(CountText(text), CountByRule(text)) << text.toStdString();
        const QByteArray utf8 = text.toUtf8();
        // The rule is applied to the text decoded again, not to the first text, since the lone
        // surrogates among the pieces do not survive the conversion to UTF-8.
        ASSERT_EQ(CountTextUtf8(utf8), CountByRule(QString::fromUtf8(utf8))) << utf8.toStdString();
    }
}

// --- WidenToWords --------------------------------------------------------------------------

namespace {
struct WidenCase {
    const char* label;
    std::u16string_view text;
    // The selection before the call, in UTF-16 units; the next two fields hold the selection
    // expected after it.
    qsizetype start, length;
    qsizetype wideStart, wideLength;
};
} // namespace

class WidenCases : public ::testing::TestWithParam<WidenCase> {};

TEST_P(WidenCases, WidensAsTheRowSays) {
    const WidenCase& r = GetParam();
    // WidenToWords changes both values in place, so it works on copies of the row's numbers.
    qsizetype start = r.start;
    qsizetype length = r.length;
    WidenToWords(Q(r.text), start, length);
    EXPECT_EQ(start, r.wideStart) << "start";
    EXPECT_EQ(length, r.wideLength) << "length";
}

// The two ends move independently, and an end moves only when it lies within a word. Start 3 and
// length 5 in "hello world" cover "lo wo", which grows to 0 and 11; start 5 lies on the blank, so
// there only the end moves, from 9 to 11. The hyphen ends a word here, although it is part of a
// word when counting: selecting "no" in "well-known" gives "known".
INSTANTIATE_TEST_SUITE_P(
    Table, WidenCases,
    ::testing::Values(WidenCase{"inside one word to the whole word", u"hello world", 1, 3, 0, 5},
                      WidenCase{"whole word stays", u"hello world", 0, 5, 0, 5},
                      WidenCase{"a start on a blank stays", u"hello world", 5, 4, 5, 6},
                      WidenCase{"an end on a blank stays", u"hello world", 1, 5, 0, 6},
                      WidenCase{"across two words", u"hello world", 3, 5, 0, 11},
                      WidenCase{"the hyphen ends a word for widening", u"well-known", 6, 2, 5, 5},
                      WidenCase{"a selection over the hyphen takes both parts", u"well-known", 2, 5,
                                0, 10},
                      WidenCase{"line breaks end words", u"ab\r\ncd\r\nef", 4, 1, 4, 2},
                      WidenCase{"the last word of the text", u"one two", 5, 1, 4, 3},
                      WidenCase{"an empty selection stays", u"hello", 2, 0, 2, 0},
                      WidenCase{"a selection past the end is clamped", u"abc", 1, 10, 0, 3}),
    CaseLabel);

// --- The word table ------------------------------------------------------------------------

TEST(WordTable, CountsEachDifferentWordInOrderIgnoringCase) {
    TWordTable table;
    EXPECT_TRUE(CollectWords(QStringLiteral("The cat. the dog"), table));
    // "The" and "the" share one entry, shown in small letters, and the full stop is not part of
    // "cat".
    EXPECT_EQ(Lines(table.Sorted(QLocale::c())), (QStringList{"cat 1", "dog 1", "the 2"}));
}

namespace {
struct TableCase {
    const char* label;
    std::u16string_view text;
    const char* lines; // "word count" entries, joined by '|'
};
} // namespace

class WordTableCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(WordTableCases, ListsAsTheRowSays) {
    const TableCase& r = GetParam();
    TWordTable table;
    CollectWords(Q(r.text), table);
    const QString expected = QString::fromUtf8(r.lines);
    // Splitting an empty string gives a list with one empty entry, not an empty list, so the row
    // without tokens needs its own case.
    EXPECT_EQ(Lines(table.Sorted(QLocale(QLocale::English, QLocale::UnitedStates))),
              expected.isEmpty() ? QStringList() : expected.split(QLatin1Char('|')));
}

// Forms that differ only in case share an entry, which shows the form with the highest character
// codes. Small letters come after capitals, so "apple" wins over "APPLE", "Apple" and "aPPle"
// wherever it stands in the text.
INSTANTIATE_TEST_SUITE_P(
    Table, WordTableCases,
    ::testing::Values(
        TableCase{"no tokens", u" .,\r\n", ""},
        TableCase{"the form sorting last in character order is shown", u"APPLE Apple apple aPPle",
                  "apple 4"},
        TableCase{"the first form stays when it sorts last", u"zoo Zoo ZOO", "zoo 3"},
        TableCase{"other items are listed too", u"3rd 3RD x2 and", "3rd 2|and 1|x2 1"},
        TableCase{"hyphenated words stay whole", u"well-known well known",
                  "known 1|well 1|"
                  "well-known 1"},
        TableCase{"accented capitals fold to their small letters", u"Über über ÜBER", "über 3"},
        TableCase{"the last token ends with the text", u"end", "end 1"},
        TableCase{"order by collation, not by code", u"zebra Apple banana",
                  "Apple 1|banana "
                  "1|zebra 1"}),
    CaseLabel);

TEST(WordTable, TokenKeepsItsFirstHundredCharacters) {
    // The b marks the hundredth character, so an entry cut one character too early or too late
    // would differ. The two tokens, of 120 and 101 characters, then fall together into one entry
    // with count 2.
    const QString first100 = QString(99, QLatin1Char('a')) + QLatin1Char('b');
    TWordTable table;
    CollectWords(first100 + QString(20, QLatin1Char('c')) + QStringLiteral(" ") + first100 +
                     QStringLiteral("d"),
                 table);
    const std::vector<TWordEntry> entries = table.Sorted(QLocale::c());
    ASSERT_EQ(entries.size(), 1u) << "both tokens agree in their first 100 characters";
    EXPECT_EQ(entries[0].Word, first100);
    EXPECT_EQ(entries[0].Count, 2);
}

TEST(WordTable, CutNeverSplitsASurrogatePair) {
    // The pair takes units 100 and 101. A cut after 100 units would keep only its first half, so
    // the entry has to end after 99.
    const QString token = QString(99, QLatin1Char('a')) + QStringLiteral("\U0001D400xyz");
    TWordTable table;
    CollectWords(token, table);
    const std::vector<TWordEntry> entries = table.Sorted(QLocale::c());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Word, QString(99, QLatin1Char('a')));
}

TEST(WordTable, StoppedRunKeepsWhatWasCounted) {
    // Forty different words of three characters and a blank; a step comes every 50 characters.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("w%1 ").arg(i, 2, 10, QLatin1Char('0'));
    QList<qsizetype> steps;
    TWordTable table;
    // Returning false stops the run. The first call, at 50, returns true and the second, at 100,
    // returns false, so no step at 150 follows.
    const bool finished = CollectWords(text, table, [&](qsizetype position) {
        steps << position;
        return steps.size() < 2;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(steps, (QList<qsizetype>{50, 100}));
    // Each word takes 4 units with its blank, so 100 units hold exactly 25 finished words.
    EXPECT_EQ(table.Size(), 25) << "the words ended before the second step";

    TWordTable whole;
    EXPECT_TRUE(CollectWords(text, whole, [](qsizetype) { return true; }));
    EXPECT_EQ(whole.Size(), 40);
}
