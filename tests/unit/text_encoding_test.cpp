// Document encodings: UTF-8 checks, Windows-1252 both ways, detection, round trips, OEM tables.
#include "platform/text_encoding.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// The byte at index i has the value i. The tests that walk the result by index depend on this
// order.
QByteArray AllBytes() {
    QByteArray b(256, '\0');
    // The counter is an int because an unsigned char wraps from 255 to 0 and would never end the
    // loop.
    for (int i = 0; i < 256; ++i)
        b[i] = static_cast<char>(i);
    return b;
}

// Starts from an empty array, so the result holds just the converted bytes.
QByteArray ToUtf8Via1252(const QByteArray& bytes) {
    QByteArray out;
    AppendWindows1252AsUtf8(bytes.constData(), bytes.size(), out);
    return out;
}

// Decode as detected, encode back in the same encoding: the bytes must not change.
void ExpectRoundTrip(const QByteArray& bytes, TTextEncoding expected) {
    // A failed ASSERT leaves this helper, not the test that called it; later round trips in the
    // same test still run.
    const TTextEncoding enc = DetectEncoding(bytes);
    ASSERT_EQ(enc, expected);
    QByteArray again;
    // Starts at 0, a possible error position, so the check for -1 shows that a successful encode
    // sets it.
    qsizetype bad = 0;
    ASSERT_TRUE(EncodeText(DecodeText(bytes, enc), enc, again, &bad));
    EXPECT_EQ(bad, -1);
    // Compared as hex so that a failure shows NUL and control bytes in readable form.
    EXPECT_EQ(again.toHex(' '), bytes.toHex(' '));
}

} // namespace

// --- UTF-8 validation -----------------------------------------------------------------------

struct Utf8Case {
    const char* label;
    // A literal converted to a QByteArray ends at its first NUL, which is why the nul_byte row
    // passes its length of 3 explicitly.
    QByteArray bytes;
    bool valid;
};

class Utf8Validation : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validation, WholeAndSplitAtEveryByte) {
    const Utf8Case& c = GetParam();
    TUtf8Validator whole;
    whole.Feed(c.bytes.constData(), c.bytes.size());
    EXPECT_EQ(whole.Finish(), c.valid);
    // Every split point, and one byte at a time, gives the same answer.
    for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
        // With the cut at 0 or at the full size one of the two chunks is empty, so feeding nothing
        // must not disturb the state. For the euro sign E2 82 AC, cuts 1 and 2 fall inside the
        // sequence, and the validator has to carry the open sequence into the next call.
        TUtf8Validator v;
        v.Feed(c.bytes.constData(), cut);
        v.Feed(c.bytes.constData() + cut, c.bytes.size() - cut);
        EXPECT_EQ(v.Finish(), c.valid) << "cut at " << cut;
    }
    // Single bytes are the hardest split: a four-byte character then spans four calls, and limits
    // on the second byte must still be known in the call after the lead byte.
    TUtf8Validator bytewise;
    for (char ch : c.bytes)
        bytewise.Feed(&ch, 1);
    EXPECT_EQ(bytewise.Finish(), c.valid);
}

// The rows sit on both sides of the UTF-8 limits. ED 9F BF is U+D7FF and EE 80 80 is U+E000, with
// the refused surrogates between them; F4 8F BF BF is U+10FFFF, the last code point, and F4 90 80
// 80 is one past it. Overlong forms are refused even though their bits decode: C0 AF would be a
// slash. In the last row valid text follows the error, so an error must stick.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Validation,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"ascii", "plain text\r\n", true},
                      Utf8Case{"two_byte", "gr\xC3\xBC\xC3\x9F", true},
                      Utf8Case{"three_byte_euro", "\xE2\x82\xAC", true},
                      Utf8Case{"four_byte_emoji", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"max_code_point", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"last_before_surrogates", "\xED\x9F\xBF", true},
                      Utf8Case{"first_after_surrogates", "\xEE\x80\x80", true},
                      Utf8Case{"nul_byte", QByteArray("a\0b", 3), true},
                      Utf8Case{"lone_continuation", "a\x80", false},
                      Utf8Case{"latin1_umlaut", "gr\xFC\xDF", false},
                      Utf8Case{"overlong_two_byte_c0", "\xC0\xAF", false},
                      Utf8Case{"overlong_two_byte_c1", "\xC1\xBF", false},
                      Utf8Case{"overlong_three_byte", "\xE0\x9F\xBF", false},
                      Utf8Case{"overlong_four_byte", "\xF0\x8F\xBF\xBF", false},
                      Utf8Case{"high_surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"low_surrogate", "\xED\xBF\xBF", false},
                      Utf8Case{"above_max", "\xF4\x90\x80\x80", false},
                      Utf8Case{"f5_lead", "\xF5\x80\x80\x80", false},
                      Utf8Case{"ff_byte", "\xFF", false},
                      Utf8Case{"truncated_two", "ok\xC3", false},
                      Utf8Case{"truncated_four", "\xF0\x9F\x98", false},
                      Utf8Case{"lead_interrupted", "\xE2\x82x", false},
                      Utf8Case{"error_after_long_ascii",
                               QByteArray(40, 'a') + "\x80" + QByteArray(40, 'b'), false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Validator, ValidStaysTrueInsideASplitSequenceAndFinishDecides) {
    TUtf8Validator v;
    v.Feed("\xE2\x82", 2);
    EXPECT_TRUE(v.Valid()); // not an error yet: the chunk ends inside a sequence
    EXPECT_FALSE(v.AllAscii());
    v.Feed("\xAC", 1);
    EXPECT_TRUE(v.Finish());

    // The same two bytes without the third: Finish turns the open sequence into an error, and
    // Valid reports it from then on.
    TUtf8Validator cut;
    cut.Feed("\xE2\x82", 2);
    EXPECT_FALSE(cut.Finish());
    EXPECT_FALSE(cut.Valid());
}

TEST(Utf8Validator, AllAsciiOnlyWhileNoHighByteWasSeen) {
    TUtf8Validator v;
    // A long run, so that any faster path for blocks of ASCII is taken as well.
    const QByteArray ascii(1000, 'x');
    v.Feed(ascii.constData(), ascii.size());
    EXPECT_TRUE(v.AllAscii());
    v.Feed("\xC3\xA9", 2);
    EXPECT_FALSE(v.AllAscii());
    EXPECT_TRUE(v.Finish());
}

// --- Windows-1252 ---------------------------------------------------------------------------

struct CharCase {
    unsigned char byte;
    char16_t unicode;
};

TEST(Windows1252, NamedBytesMapToTheirCharacters) {
    // Windows-1252 departs from Latin-1 between 0x80 and 0x9F. The five bytes without a character
    // there, 81, 8D, 8F, 90 and 9D, map to the control codes of the same number, so that no byte
    // is lost.
    const CharCase cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x83, 0x0192}, {0x91, 0x2018}, {0x99, 0x2122},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const CharCase& c : cases) {
        EXPECT_EQ(Windows1252ToUnicode(c.byte), c.unicode) << "byte " << int(c.byte);
        EXPECT_EQ(UnicodeToWindows1252(c.unicode), c.byte) << "byte " << int(c.byte);
    }
}

TEST(Windows1252, EveryByteHasItsOwnCharacterAndComesBack) {
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char16_t u = Windows1252ToUnicode(static_cast<unsigned char>(b));
        // The second member of the result is false when the character was already in the set, so
        // two bytes sharing one character fail here. That uniqueness is what makes the way back
        // possible.
        EXPECT_TRUE(seen.insert(u).second) << "byte " << b;
        EXPECT_EQ(UnicodeToWindows1252(u), b) << "byte " << b;
    }
}

// U+0080 has no byte because 0x80 stands for the euro sign, whereas U+0081 does have one, as its
// byte is unassigned. The -1 lies outside the byte range and cannot be mistaken for a result.
TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte) {
    for (char16_t u : {char16_t(0x0080), char16_t(0x0082), char16_t(0x009F), char16_t(0x0100),
                       char16_t(0x2713), char16_t(0xFEFF), char16_t(0xD800)})
        EXPECT_EQ(UnicodeToWindows1252(u), -1) << "U+" << std::hex << int(u);
}

TEST(Windows1252, AppendAsUtf8MatchesTheDecodedText) {
    const QByteArray all = AllBytes();
    const QByteArray utf8 = ToUtf8Via1252(all);
    // The direct path from bytes to UTF-8 must agree with the longer one through a QString.
    EXPECT_EQ(utf8, DecodeText(all, TTextEncoding::Windows1252).toUtf8());
    // Appends after what out already holds, long ASCII runs included.
    QByteArray out = "head:";
    // The high bytes stand between runs of 37 and 19 letters, lengths that are no multiple of a
    // word size. Expected are E2 82 AC for 0x80, C3 A9 for 0xE9 and C2 81 for the unassigned 0x81.
    const QByteArray mixed = QByteArray(37, 'a') + "\x80\xE9" + QByteArray(19, 'z') + "\x81";
    AppendWindows1252AsUtf8(mixed.constData(), mixed.size(), out);
    EXPECT_EQ(out, "head:" + QByteArray(37, 'a') + "\xE2\x82\xAC\xC3\xA9" + QByteArray(19, 'z') +
                       "\xC2\x81");
}

TEST(Windows1252, Utf8BackToBytesIsTheInverse) {
    const QByteArray all = AllBytes();
    const QByteArray utf8 = ToUtf8Via1252(all);
    // The x put in beforehand shows that the function appends and does not overwrite.
    QByteArray back = "x";
    qsizetype bad = 0;
    ASSERT_TRUE(AppendUtf8AsWindows1252(utf8.constData(), utf8.size(), back, &bad));
    EXPECT_EQ(bad, -1);
    EXPECT_EQ(back, "x" + all);
}

TEST(Windows1252, Utf8BackToBytesRefusesAtTheOffendingCharacter) {
    struct Row {
        const char* label;
        QByteArray utf8;
        // Counted in bytes of the UTF-8 input, not in characters, and pointing at the first byte
        // of the refused character. In the emoji row the euro sign before it takes three bytes,
        // hence 3; a truncated sequence is reported at its lead byte.
        qsizetype badOffset;
    };
    const Row rows[] = {
        {"check_mark", "ok \xE2\x9C\x93 no", 3},
        {"emoji", "\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
        {"c1_control", "a\xC2\x80", 1},
        {"invalid_utf8", "ab\xFF", 2},
        {"truncated", "ab\xC3", 2},
        {"overlong", "\xE0\x81\x81", 0},
    };
    for (const Row& r : rows) {
        QByteArray out;
        // Neither an offset nor the -1 of a success, so a call that leaves the value untouched
        // fails the check.
        qsizetype bad = -2;
        EXPECT_FALSE(AppendUtf8AsWindows1252(r.utf8.constData(), r.utf8.size(), out, &bad))
            << r.label;
        EXPECT_EQ(bad, r.badOffset) << r.label;
    }
}

// --- Detection, decoding and encoding --------------------------------------------------------

TEST(DetectEncoding, ChoosesByBomAndValidity) {
    struct Row {
        const char* label;
        QByteArray bytes;
        TTextEncoding enc;
    };
    // The BOM decides nothing alone: the bytes after it must be valid UTF-8 too, otherwise the
    // whole text, BOM included, is Windows-1252. Half a BOM is a truncated sequence and ends there
    // as well, while empty and pure ASCII text count as UTF-8.
    const Row rows[] = {
        {"empty", "", TTextEncoding::Utf8},
        {"ascii", "abc\r\n", TTextEncoding::Utf8},
        {"utf8", "gr\xC3\xBC\xC3\x9F", TTextEncoding::Utf8},
        {"bom_only", "\xEF\xBB\xBF", TTextEncoding::Utf8Bom},
        {"bom_text", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F", TTextEncoding::Utf8Bom},
        {"latin", "gr\xFC\xDF", TTextEncoding::Windows1252},
        {"bom_then_invalid", "\xEF\xBB\xBFgr\xFC", TTextEncoding::Windows1252},
        {"half_bom", "\xEF\xBB", TTextEncoding::Windows1252},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DetectEncoding(r.bytes), r.enc) << r.label;
}

TEST(DecodeText, BomIsDroppedOnlyForUtf8Bom) {
    const QByteArray bytes = "\xEF\xBB\xBF\xC3\xA9";
    EXPECT_EQ(DecodeText(bytes, TTextEncoding::Utf8Bom), u"é"_s);
    // Read as plain UTF-8, the same three bytes are an ordinary U+FEFF and stay in the text.
    // Dropping them would lose them when the text is saved.
    EXPECT_EQ(DecodeText(bytes, TTextEncoding::Utf8), u"\uFEFFé"_s);
    // The BOM is optional when decoding as Utf8Bom; text without one loses nothing.
    EXPECT_EQ(DecodeText("\xC3\xA9", TTextEncoding::Utf8Bom), u"é"_s);
    EXPECT_EQ(DecodeText("\xC3\xA9", TTextEncoding::Windows1252), u"Ã©"_s);
}

TEST(EncodeText, WritesTheBomForUtf8Bom) {
    QByteArray out;
    ASSERT_TRUE(EncodeText(u"é"_s, TTextEncoding::Utf8Bom, out));
    EXPECT_EQ(out, "\xEF\xBB\xBF\xC3\xA9");
    // Empty text still gets its BOM, so the encoding is recognised when the file is read again. As
    // out still held the previous result, this also shows that EncodeText replaces its contents,
    // unlike the Append functions.
    ASSERT_TRUE(EncodeText(QString(), TTextEncoding::Utf8Bom, out));
    EXPECT_EQ(out, "\xEF\xBB\xBF");
    ASSERT_TRUE(EncodeText(u"é"_s, TTextEncoding::Utf8, out));
    EXPECT_EQ(out, "\xC3\xA9");
}

TEST(EncodeText, RefusesWhatTheEncodingCannotHold) {
    struct Row {
        const char* label;
        QString text;
        TTextEncoding enc;
        // Counted in UTF-16 units of the text, in contrast to the byte offsets of
        // AppendUtf8AsWindows1252.
        qsizetype badIndex; // -1: accepted
    };
    // The emoji takes two units, at 1 and 2. Windows-1252 refuses it at 1, the first unit of the
    // pair.
    const QString pair = u"a\U0001F600b"_s;
    // UTF-8 refuses just lone surrogates, since they stand for no character; Windows-1252 refuses
    // whatever has no byte. U+0085 is such a case, because byte 0x85 belongs to another character.
    const Row rows[] = {
        {"euro_in_1252", u"5 €"_s, TTextEncoding::Windows1252, -1},
        {"check_mark_in_1252", u"done ✓ ok"_s, TTextEncoding::Windows1252, 5},
        {"check_mark_in_utf8", u"done ✓ ok"_s, TTextEncoding::Utf8, -1},
        {"emoji_in_1252", pair, TTextEncoding::Windows1252, 1},
        {"emoji_in_utf8", pair, TTextEncoding::Utf8, -1},
        {"lone_high_surrogate_utf8", u"ab"_s + QChar(0xD83D) + u"c"_s, TTextEncoding::Utf8, 2},
        {"lone_low_surrogate_bom", QString(QChar(0xDE00)), TTextEncoding::Utf8Bom, 0},
        {"high_surrogate_at_end", u"x"_s + QChar(0xD800), TTextEncoding::Utf8, 1},
        {"c1_control_in_1252", u"a"_s + QChar(0x0085), TTextEncoding::Windows1252, 1},
    };
    for (const Row& r : rows) {
        // Filled in advance to show that a refused text leaves out empty, so a caller cannot write
        // old bytes or half a file.
        QByteArray out = "stale";
        qsizetype bad = -2;
        EXPECT_EQ(EncodeText(r.text, r.enc, out, &bad), r.badIndex < 0) << r.label;
        EXPECT_EQ(bad, r.badIndex) << r.label;
        if (r.badIndex >= 0) {
            EXPECT_TRUE(out.isEmpty()) << r.label;
        }
    }
}

TEST(EncodeText, EuroIsByte0x80InWindows1252) {
    QByteArray out;
    ASSERT_TRUE(EncodeText(u"€"_s, TTextEncoding::Windows1252, out));
    EXPECT_EQ(out, "\x80");
}

// --- Golden round trips: decode as detected, encode, same bytes ---------------------------------

TEST(RoundTrip, Utf8FileKeepsItsBytes) {
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows; joined, \x9F and e would be read as one number.
    ExpectRoundTrip("Gr\xC3\xBC\xC3\x9F"
                    "e \xE2\x82\xAC \xF0\x9F\x98\x80\r\nline\n",
                    TTextEncoding::Utf8);
}

TEST(RoundTrip, Utf8WithBomKeepsTheBom) {
    ExpectRoundTrip("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n", TTextEncoding::Utf8Bom);
    // A text that itself begins with U+FEFF keeps it behind the BOM.
    ExpectRoundTrip("\xEF\xBB\xBF\xEF\xBB\xBFx", TTextEncoding::Utf8Bom);
}

TEST(RoundTrip, AllBytesOfWindows1252Survive) {
    // Starts with 0x00..0x7F then the high half: not valid UTF-8, so read as Windows-1252.
    ExpectRoundTrip(AllBytes(), TTextEncoding::Windows1252);
}

TEST(RoundTrip, InvalidUtf8FallsBackTo1252AndSurvives) {
    // One good sequence, C3 A9, does not save the text: a single error makes all of it
    // Windows-1252. It then reads as two characters, and the five unassigned bytes at the end
    // survive through their control codes.
    ExpectRoundTrip("caf\xC3\xA9 then \xC3 broken \xED\xA0\x80 and \x81\x8D\x8F\x90\x9D",
                    TTextEncoding::Windows1252);
    // Here the BOM is read as three ordinary characters and written back as such, not dropped.
    ExpectRoundTrip("\xEF\xBB\xBF"
                    "bom but \xFF",
                    TTextEncoding::Windows1252);
}

TEST(RoundTrip, NulBytesAreKept) {
    // The lengths are given because the text has NULs inside and at the end; the count of 6 leaves
    // out the terminator of the literal.
    ExpectRoundTrip(QByteArray("a\0b\r\n\0", 6), TTextEncoding::Utf8);
    ExpectRoundTrip(QByteArray("\xE9\0\xE8", 3), TTextEncoding::Windows1252);
}

// --- OEM (code page 850) mode ------------------------------------------------------------------

namespace {
// OEM bytes that turn into a blank on the way to ANSI, 36 in all. What they were cannot be
// recovered, so the round-trip tests treat them apart.
const std::set<int> kOemBlanks = {0x9F, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA, 0xBB,
                                  0xBC, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC8, 0xC9,
                                  0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xD5, 0xD9, 0xDA, 0xDB,
                                  0xDC, 0xDF, 0xEE, 0xEF, 0xF0, 0xF2, 0xF7, 0xFE, 0xFF};

// The two ranges leave out 0x91 and 0x92, which become apostrophes instead of blanks. They hold 17
// and 14 bytes, 31 together.
std::set<int> AnsiBlanks() {
    std::set<int> s;
    for (int b = 0x80; b <= 0x90; ++b)
        s.insert(b);
    for (int b = 0x93; b <= 0xA0; ++b)
        s.insert(b);
    return s;
}
} // namespace

TEST(OemTables, NamedCharactersAndExceptions) {
    struct Row {
        unsigned char oem;
        unsigned char ansi;
    };
    // OEM to ANSI: same character in both code pages, or the stated replacement.
    const Row oemToAnsi[] = {
        {0x81, 0xFC}, // ü
        {0x80, 0xC7}, // Ç
        {0x84, 0xE4}, // ä
        {0x94, 0xF6}, // ö
        {0xE1, 0xDF}, // ß
        {0x9C, 0xA3}, // £
        {0xF8, 0xB0}, // °
        {0xFD, 0xB2}, // ²
        {0xC4, 0xAF}, // box line to macron
        {0xE7, 0xDE}, // small thorn of 850 to capital thorn
        {0xE8, 0xFE}, // capital thorn of 850 to small thorn
        {0x41, 0x41}, {0x7F, 0x7F},
    };
    for (const Row& r : oemToAnsi)
        EXPECT_EQ(OemToAnsiByte(r.oem), r.ansi) << "oem " << std::hex << int(r.oem);
    for (int b : kOemBlanks)
        EXPECT_EQ(OemToAnsiByte(b), 0x20) << "oem " << std::hex << b;

    // In this table the first value is the ANSI byte going in and the second the OEM byte
    // expected, so the loop below passes r.oem as input and compares with r.ansi.
    const Row ansiToOem[] = {
        {0xFC, 0x81}, {0xC7, 0x80}, {0xDF, 0xE1}, {0xA3, 0x9C},
        {0x91, 0x27}, {0x92, 0x27}, {0xB4, 0x27}, // quotes and acute to apostrophe
        {0xAD, 0x2D},                             // soft hyphen
        {0xAF, 0xC4},                             // macron to box line
        {0xB8, 0x2C},                             // cedilla to comma
        {0xDE, 0xE7}, {0xFE, 0xE8},               // thorns exchanged
    };
    for (const Row& r : ansiToOem)
        EXPECT_EQ(AnsiToOemByte(r.oem), r.ansi) << "ansi " << std::hex << int(r.oem);
    for (int b : AnsiBlanks())
        EXPECT_EQ(AnsiToOemByte(b), 0x20) << "ansi " << std::hex << b;
}

TEST(OemTables, AllBytesRoundTripExceptTheStatedOnes) {
    // Bytes below 0x80 never change; every high byte that is not turned into a blank, an
    // apostrophe, a hyphen or a comma comes back unchanged, in both directions.
    const std::set<int> ansiLossy = [] {
        std::set<int> s = AnsiBlanks();
        // These five give an apostrophe, a hyphen or a comma, all below 0x80. Those bytes map to
        // themselves on the way back, so the original cannot return. With the 31 blanks that makes
        // 36 lossy bytes.
        s.insert({0x91, 0x92, 0xB4, 0xAD, 0xB8});
        return s;
    }();
    int oemKept = 0, ansiKept = 0;
    std::set<int> oemImage;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (b < 0x80) {
            EXPECT_EQ(OemToAnsiByte(byte), b);
            EXPECT_EQ(AnsiToOemByte(byte), b);
            continue;
        }
        // For example 0xC4, the box line, goes to 0xAF and back to 0xC4.
        if (!kOemBlanks.count(b)) {
            EXPECT_EQ(AnsiToOemByte(OemToAnsiByte(byte)), b) << "oem " << std::hex << b;
            oemImage.insert(OemToAnsiByte(byte));
            ++oemKept;
        }
        if (!ansiLossy.count(b)) {
            EXPECT_EQ(OemToAnsiByte(AnsiToOemByte(byte)), b) << "ansi " << std::hex << b;
            ++ansiKept;
        }
    }
    // Both counts come to 128 - 36 = 92. They also guard the sets: an entry below 0x80 would make
    // the expected number too small.
    EXPECT_EQ(oemKept, 128 - int(kOemBlanks.size()));
    EXPECT_EQ(ansiKept, 128 - int(ansiLossy.size()));
    // The kept OEM bytes land exactly on the kept ANSI bytes: the tables are inverse there.
    EXPECT_EQ(int(oemImage.size()), oemKept);
    // With 92 different results, none of them lossy, the kept OEM bytes fill the 92 kept ANSI
    // bytes completely. A byte added to one blank set therefore has to be matched on the other
    // side.
    for (int a : oemImage)
        EXPECT_FALSE(ansiLossy.count(a)) << "ansi " << std::hex << a;
}

TEST(OemText, DosFileWith0x81ShowsUmlautAndIsWrittenBack) {
    const QByteArray file = "M\x81nchen\r\n";
    // ANSI mode: byte 0x81 is the unassigned Windows-1252 byte, kept as U+0081.
    const QString ansi = DecodeText(file, TTextEncoding::Windows1252);
    EXPECT_EQ(ansi, u"M\u0081nchen\r\n"_s);
    // ASCII mode: converted from OEM, it shows ü; converted back and written, it is 0x81 again.
    const QString shown = OemToAnsi(ansi);
    EXPECT_EQ(shown, u"München\r\n"_s);
    QByteArray saved;
    // AnsiToOem turns ü back into U+0081, which Windows-1252 writes as 0x81. The text stays a
    // QString throughout, its characters standing for bytes.
    ASSERT_TRUE(EncodeText(AnsiToOem(shown), TTextEncoding::Windows1252, saved));
    EXPECT_EQ(saved, file);
}

TEST(OemText, AllByteFileThroughAsciiModeMatchesTheByteTables) {
    const QByteArray all = AllBytes();
    const QString shown = OemToAnsi(DecodeText(all, TTextEncoding::Windows1252));
    // An ASSERT, since the loop below indexes 256 characters and must not run over a shorter
    // string.
    ASSERT_EQ(shown.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(shown[b].unicode(), Windows1252ToUnicode(OemToAnsiByte(b))) << "byte " << b;
    QByteArray saved;
    ASSERT_TRUE(EncodeText(AnsiToOem(shown), TTextEncoding::Windows1252, saved));
    for (int b = 0; b < 256; ++b) {
        // An OEM blank such as 0xB3 became a space when shown, and a space is written as 0x20. The
        // other bytes return unchanged, so saving a file in this mode alters exactly the bytes in
        // kOemBlanks.
        const unsigned char expect = kOemBlanks.count(b) ? 0x20 : b;
        EXPECT_EQ(static_cast<unsigned char>(saved[b]), expect) << "byte " << b;
    }
}

TEST(OemText, CharactersWithoutA1252ByteAreLeftAlone) {
    const QString text = u"a✓€ü\U0001F600"_s;
    // € (0x80 in 1252) is a blank in OEM; ü becomes 0x81 in OEM; ✓ and the emoji stay.
    EXPECT_EQ(AnsiToOem(text), u"a✓ \u0081\U0001F600"_s);
    // The other direction follows the same rule: a character without a Windows-1252 byte has no
    // table entry to look up and passes through.
    EXPECT_EQ(OemToAnsi(u"✓"_s), u"✓"_s);
}
