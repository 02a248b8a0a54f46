// Tests of the text-file codec: detection, line-end styles, round trips of every format, errors.
#include "platform/text_file_format.h"
#include "platform/text_file_loader.h"
#include "support/qt_printers.h"

#include <QFile>

#include <QSet>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// ---- Golden files: load through the streamed loader, save, compare the bytes ------------------

struct GoldenCase {
    const char* file;
    // Empty leaves the encoding to detection. Only the oem850.txt row sets it, because those bytes
    // are no UTF-8 and detection would settle on Windows-1252.
    std::optional<TTextEncoding> chosen;
    TTextEncoding encoding;
    TLineEndStyle lineEnds;
    // The breaks here are CR LF whatever the file holds: utf8_lf.txt and utf8_cr.txt expect "\r\n"
    // too, and only lineEnds remembers what has to be written back.
    QString text; // as the editor holds it
};

// EXPECT_TRUE is used because the ASSERT macros need a function returning void. A file that does
// not open therefore fails the test but still yields an empty array, and the caller's comparisons
// run on with it.
QByteArray ReadData(const char* name) {
    QFile f(QStringLiteral(QUILLORY_UNIT_DATA "/text_files/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Collects what the loader hands over.
class TextSink : public TTextSink {
public:
    void Reserve(qint64) override {}
    void Append(const char* utf8, qsizetype n, const std::vector<TUtf16Block>&) override {
        text.append(utf8, n);
    }
    // A load that gives up UTF-8 begins again at the first byte, so the text collected so far must
    // go. If it were kept, it would stand in front of the second reading and the comparison with
    // the expected text would fail.
    void Restart() override { text.clear(); }
    QByteArray text;
};

class GoldenFileTest : public ::testing::TestWithParam<GoldenCase> {};

// The windows1252.txt row includes U+0081 and U+009D, the control characters that stand for bytes
// 0x81 and 0x9D, which have no printable character in that code page. They must survive for the
// saved bytes to match. The empty file counts as UTF-8 without any line-end style.
INSTANTIATE_TEST_SUITE_P(
    Formats, GoldenFileTest,
    ::testing::Values(
        GoldenCase{"utf8_crlf.txt",
                   {},
                   TTextEncoding::Utf8,
                   TLineEndStyle::CrLf,
                   u"Café crème\r\n€ 5 😀\r\n\tindented\r\n"_s},
        GoldenCase{"utf8_lf.txt",
                   {},
                   TTextEncoding::Utf8,
                   TLineEndStyle::Lf,
                   u"Café crème\r\n€ 5 😀\r\n\tindented\r\n"_s},
        GoldenCase{"utf8_cr.txt",
                   {},
                   TTextEncoding::Utf8,
                   TLineEndStyle::Cr,
                   u"Café\r\nlast line without break"_s},
        GoldenCase{"utf8_bom.txt", {}, TTextEncoding::Utf8Bom, TLineEndStyle::CrLf, u"Größe\r\n"_s},
        GoldenCase{"windows1252.txt",
                   {},
                   TTextEncoding::Windows1252,
                   TLineEndStyle::CrLf,
                   u"München € \u0081 \u009D\r\nété\r\n"_s},
        GoldenCase{"oem850.txt", TTextEncoding::Oem850, TTextEncoding::Oem850, TLineEndStyle::CrLf,
                   u"München £\r\nété\r\n"_s},
        GoldenCase{"empty.txt", {}, TTextEncoding::Utf8, TLineEndStyle::None, QString()}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a parameter name, so the
        // extension is cut off: "utf8_crlf.txt" becomes "utf8_crlf". Two rows whose file names
        // agree up to the first dot would clash.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// Each file goes through two readers, the whole-file decoder and the streamed loader, and both are
// held to the same row. Only the first result is encoded again, using the format the decoder
// reported, and must reproduce the file byte for byte.
TEST_P(GoldenFileTest, LoadsAndSavesTheSameBytes) {
    const GoldenCase& c = GetParam();
    const QByteArray bytes = ReadData(c.file);

    // The whole-file decoder.
    const TDecodedTextFile decoded = DecodeTextFile(bytes, c.chosen);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(decoded.bom, c.encoding == TTextEncoding::Utf8Bom);
    EXPECT_EQ(decoded.lineEnds, c.lineEnds);
    EXPECT_FALSE(decoded.loss.Any());
    const TEncodedTextFile saved = EncodeTextFile(decoded.text, decoded.Format());
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(saved.bytes, bytes);

    // The streamed loader in small chunks, with its read-ahead thread, gives the same.
    QFile file(QStringLiteral(QUILLORY_UNIT_DATA "/text_files/") + QLatin1String(c.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TextSink sink;
    // Chunks of 16 bytes cut through characters. In utf8_crlf.txt the first line with its break
    // takes 14 bytes, so the three bytes of "€" lie at offsets 14 to 16 and the first chunk ends
    // after two of them.
    const TTextLoadResult loaded = LoadText(file, file.size(), sink, nullptr, 16, true, c.chosen);
    EXPECT_EQ(loaded.outcome, TLoadOutcome::Complete);
    EXPECT_EQ(QString::fromUtf8(sink.text), c.text);
    EXPECT_EQ(loaded.encoding, c.encoding);
    EXPECT_EQ(loaded.lineEnds, c.lineEnds);
}

// Once every break is CR LF in the text, nothing tells which one was a lone LF or CR. The loss
// flag is what warns a caller that saving will change the file, and the last check proves that it
// does.
TEST(GoldenFile, MixedBreaksAreReportedAsNotRoundTripping) {
    const QByteArray bytes = ReadData("mixed_breaks.txt");
    const TDecodedTextFile decoded = DecodeTextFile(bytes);
    EXPECT_EQ(decoded.text, u"one\r\ntwo\r\nthree\r\nfour"_s);
    EXPECT_EQ(decoded.lineEnds, TLineEndStyle::Mixed);
    EXPECT_TRUE(decoded.loss.lineEnds);
    const TEncodedTextFile saved = EncodeTextFile(decoded.text, decoded.Format());
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(saved.bytes, QByteArray("one\r\ntwo\r\nthree\r\nfour")) << "one style: CR LF";
    EXPECT_NE(saved.bytes, bytes);
}

// The same three bytes differ between the code pages: 0x81, 0x82 and 0x9C are "ü", "é" and "£" in
// 850, but U+0081, "‚" and "œ" in Windows-1252. The text is wrong for a reader, yet the bytes come
// back because each maps to its own character.
TEST(GoldenFile, OemFileReadWithoutChoosingItIsWindows1252AndStillRoundTrips) {
    // Byte 0x81 is no UTF-8: detection falls back to Windows-1252, which holds every byte.
    const QByteArray bytes = ReadData("oem850.txt");
    const TDecodedTextFile decoded = DecodeTextFile(bytes);
    EXPECT_EQ(decoded.encoding, TTextEncoding::Windows1252);
    EXPECT_EQ(decoded.text, u"M\u0081nchen œ\r\n‚t‚\r\n"_s);
    EXPECT_EQ(EncodeTextFile(decoded.text, decoded.Format()).bytes, bytes);
}

// ---- Decoding ------------------------------------------------------------------------------

TEST(TextFileDecoder, SameTextWhereverTheChunksEnd) {
    // The first literal is split after \xBF because a hex escape takes in every hex digit that
    // follows, and the "a" would become part of it.
    const QByteArray inputs[] = {
        "\xEF\xBB\xBF"
        "a\xC3\xA9\r\n\xF0\x9F\x98\x80\rb\n", // BOM, two- and four-byte sequences
        "x\r\r\ny\n\r",                       // CR CR LF, LF CR
        "caf\xC3\xA9\xE9",                    // valid at first, Windows-1252 late
    };
    for (const QByteArray& in : inputs) {
        const TDecodedTextFile whole = DecodeTextFile(in);
        // Size 1 separates every CR from its LF and every byte of a sequence from the next, while
        // 5 is longer than the longest UTF-8 sequence. The result must not depend on the size.
        for (qsizetype chunk = 1; chunk <= 5; ++chunk) {
            TTextFileDecoder decoder;
            QByteArray out;
            bool ok = true;
            for (qsizetype i = 0; i < in.size() && ok; i += chunk)
                ok = decoder.Feed(in.constData() + i, std::min(chunk, in.size() - i), out);
            // Feed cannot know that a chunk is the last one, so an unfinished sequence shows only
            // here. The closing 0xE9 of the third input could still start a three-byte character,
            // and it is Finish that refuses it.
            if (ok) ok = decoder.Finish(out);
            if (!ok) { // not UTF-8: read again from the start
                // Chunks accepted before the refusal, such as "caf", are already in the output and
                // would appear twice. The same decoder is then fed from byte 0, now as
                // Windows-1252, where no byte can be refused.
                out.clear();
                for (qsizetype i = 0; i < in.size(); i += chunk)
                    ASSERT_TRUE(
                        decoder.Feed(in.constData() + i, std::min(chunk, in.size() - i), out));
                ASSERT_TRUE(decoder.Finish(out));
            }
            EXPECT_EQ(QString::fromUtf8(out), whole.text) << in.toStdString() << " / " << chunk;
            EXPECT_EQ(decoder.Encoding(), whole.encoding) << in.toStdString() << " / " << chunk;
            EXPECT_EQ(decoder.LineEnds().Style(), whole.lineEnds) << chunk;
        }
    }
}

TEST(TextFileDecoder, RefusesUtf8WithoutAppendingAndRestartsAsWindows1252) {
    TTextFileDecoder decoder;
    QByteArray out;
    ASSERT_TRUE(decoder.Feed("ok\n", 3, out));
    EXPECT_EQ(out, QByteArray("ok\r\n"));
    out.clear();
    // 0xE9 announces two continuation bytes, but "t" follows, so the chunk is refused at once. The
    // decoder has now switched encoding and expects the file from its beginning, not from this
    // chunk.
    EXPECT_FALSE(decoder.Feed("\xE9t\xE9", 3, out));
    EXPECT_TRUE(out.isEmpty()) << "nothing of a refused chunk is handed over";
    EXPECT_EQ(decoder.Encoding(), TTextEncoding::Windows1252);
    ASSERT_TRUE(decoder.Feed("ok\n\xE9t\xE9", 6, out));
    ASSERT_TRUE(decoder.Finish(out));
    EXPECT_EQ(QString::fromUtf8(out), u"ok\r\nété"_s);
    EXPECT_TRUE(decoder.LineEnds().LfOnly()) << "the counts start again with the bytes";
}

// 0xC3 opens a two-byte character whose second byte never comes. The whole file is then read as
// Windows-1252, where 0xC3 is "Ã", rather than kept as UTF-8 with a replacement character.
TEST(TextFileDecoder, FileCutInsideASequenceIsWindows1252) {
    const TDecodedTextFile d = DecodeTextFile("caf\xC3");
    EXPECT_EQ(d.encoding, TTextEncoding::Windows1252);
    EXPECT_EQ(d.text, u"cafÃ"_s);
}

TEST(TextFileDecoder, ChosenOemReadsBytesThatLookLikeUtf8AsDosCharacters) {
    // D0 81 is "Ё" in UTF-8; in code page 850 it is two characters, "ðü".
    const QByteArray bytes = "\xD0\x81";
    EXPECT_EQ(DecodeTextFile(bytes).text, u"Ё"_s);
    const TDecodedTextFile oem = DecodeTextFile(bytes, TTextEncoding::Oem850);
    EXPECT_EQ(oem.encoding, TTextEncoding::Oem850);
    EXPECT_EQ(oem.text, u"ðü"_s);
    EXPECT_EQ(EncodeTextFile(oem.text, oem.Format()).bytes, bytes);
}

// Every byte read in the DOS set is written back the same, those the table leaves blank too:
// box drawing shows as itself, and no two bytes share a character.
TEST(TextFileDecoder, EveryOemByteComesBackTheSame) {
    // CR and LF are left out because the decoder turns breaks into CR LF: a lone CR would become
    // two characters and the counts below would not match. The other 254 values stay, byte 0 among
    // them.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(char(b));
    const TDecodedTextFile d = DecodeTextFile(all, TTextEncoding::Oem850);
    EXPECT_FALSE(d.loss.Any());
    // A set drops duplicates, so equal sizes mean 254 different characters. If two bytes shared
    // one, the encoder could return only one of them and the other would come back changed.
    EXPECT_EQ(QSet<QChar>(d.text.begin(), d.text.end()).size(), all.size());
    EXPECT_EQ(EncodeTextFile(d.text, d.Format()).bytes, all);
    EXPECT_EQ(DecodeTextFile("a\xC3\xC4\xB0", TTextEncoding::Oem850).text,
              u"a\u251C\u00AF\u2591"_s); // the box line 0xC4 stays the macron of the table
}

// After the first byte, EF BB BF is the ordinary character U+FEFF and stays in the text. At the
// start it is taken out of the text and kept only in the encoding, which is how a file of nothing
// but the mark can be written back.
TEST(TextFileDecoder, UnicodeBomOnlyCountsAtTheStart) {
    const TDecodedTextFile inside = DecodeTextFile("a\xEF\xBB\xBF");
    EXPECT_EQ(inside.encoding, TTextEncoding::Utf8);
    EXPECT_EQ(inside.text, u"a\uFEFF"_s);
    const TDecodedTextFile onlyBom = DecodeTextFile("\xEF\xBB\xBF");
    EXPECT_EQ(onlyBom.encoding, TTextEncoding::Utf8Bom);
    EXPECT_TRUE(onlyBom.text.isEmpty());
    EXPECT_EQ(EncodeTextFile(onlyBom.text, onlyBom.Format()).bytes, QByteArray("\xEF\xBB\xBF"));
}

// The rows where a lone CR is the last byte matter most: whether it is CR or half of CR LF is
// known only when the input ends, and it must still be counted.
TEST(LineEndCounts, StyleOfTheBreaksSeen) {
    struct Row {
        const char* bytes;
        TLineEndStyle style;
    };
    const Row rows[] = {
        {"", TLineEndStyle::None},           {"abc", TLineEndStyle::None},
        {"a\r\nb\r\n", TLineEndStyle::CrLf}, {"a\nb", TLineEndStyle::Lf},
        {"a\rb\r", TLineEndStyle::Cr},       {"a\r\nb\n", TLineEndStyle::Mixed},
        {"a\rb\n", TLineEndStyle::Mixed},    {"\r", TLineEndStyle::Cr},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DecodeTextFile(r.bytes).lineEnds, r.style) << r.bytes;
}

// ---- Encoding ------------------------------------------------------------------------------

TEST(EncodeTextFile, WritesTheLineEndsOfTheFormat) {
    const QString text = u"a\r\nb\r\n"_s;
    struct Row {
        TLineEndStyle style;
        QByteArray bytes;
    };
    // None and Mixed name no single break to write, so both fall back to CR LF. A file read
    // without breaks has style None, and breaks added to its text later are written this way.
    const Row rows[] = {{TLineEndStyle::CrLf, "a\r\nb\r\n"},
                        {TLineEndStyle::Lf, "a\nb\n"},
                        {TLineEndStyle::Cr, "a\rb\r"},
                        {TLineEndStyle::None, "a\r\nb\r\n"},
                        {TLineEndStyle::Mixed, "a\r\nb\r\n"}};
    for (const Row& r : rows) {
        const TEncodedTextFile e = EncodeTextFile(text, {TTextEncoding::Utf8, r.style});
        ASSERT_TRUE(e.Ok());
        EXPECT_EQ(e.bytes, r.bytes) << int(r.style);
    }
}

// Writing the editor's UTF-8 bytes directly gives exactly the bytes of the text's own encoding,
// for every UTF-8 format and line-end style; other encodings and invalid bytes are left to it.
TEST(EncodeUtf8TextFile, WritesWhatEncodingTheTextWrites) {
    // The texts cover no bytes at all, clean CR LF, lone breaks in odd orders, a leading U+FEFF
    // that must not be mistaken for the mark, and a long ASCII run followed by two-byte
    // characters.
    const QString texts[] = {
        u""_s,
        u"a\r\nb\r\n"_s,
        u"\r\n\r\nlone\rcr and lone\nlf\r\r\n\n"_s,
        u"\uFEFFbom char, caf\u00e9 \u05e9\u05dc\u05d5\u05dd e\u0301 \u6f22 \U0001F600\r\nend\r"_s,
        QString(5000, u'x') + u"\r\n"_s + QString(3, u'\u00e9'),
        // Many short pieces on several threads: cuts fall inside characters and CR LF pairs.
        u"\u00e9\r\n\U0001F600\r\r\n\u6f22\r\nx\r"_s.repeated(9),
    };
    for (const QString& text : texts) {
        const QByteArray utf8 = text.toUtf8();
        for (TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Utf8Bom}) {
            for (TLineEndStyle style : {TLineEndStyle::CrLf, TLineEndStyle::Lf, TLineEndStyle::Cr,
                                        TLineEndStyle::None, TLineEndStyle::Mixed}) {
                SCOPED_TRACE(text.left(20).toStdString() + " " + std::to_string(int(encoding)) +
                             " " + std::to_string(int(style)));
                const TTextFileFormat format{encoding, style};
                const TEncodedTextFile viaText = EncodeTextFile(text, format);
                ASSERT_TRUE(viaText.Ok());
                // The thread count must never show in the bytes. The repeated text is 9 times 18,
                // or 162 bytes, so an even split over 40 threads gives about four bytes each, no
                // more than one emoji. The empty text has fewer bytes than threads.
                for (int threads : {0, 1, 2, 3, 7, 40}) {
                    const std::optional<QByteArray> direct =
                        EncodeUtf8TextFile(utf8, format, threads);
                    ASSERT_TRUE(direct.has_value()) << threads;
                    EXPECT_EQ(*direct, viaText.bytes) << threads;
                }
            }
        }
    }
    const QByteArray text = "abc\r\n";
    // An empty optional means that this shortcut does not apply, even for plain ASCII text; the
    // caller has to go through EncodeTextFile for these encodings.
    EXPECT_FALSE(EncodeUtf8TextFile(text, {TTextEncoding::Windows1252, TLineEndStyle::CrLf}));
    EXPECT_FALSE(EncodeUtf8TextFile(text, {TTextEncoding::Oem850, TLineEndStyle::CrLf}));
    EXPECT_FALSE(EncodeUtf8TextFile(text, {TTextEncoding::Utf16Le, TLineEndStyle::CrLf}));
    // Not UTF-8: a lone continuation byte, a cut sequence, an encoded surrogate.
    const QByteArray bad[] = {QByteArray("a\x80"
                                         "b"),
                              QByteArray("a\xc3"), QByteArray("\xed\xa0\x80")};
    // These texts have two or three bytes, so with several threads a cut can fall inside the bad
    // sequence itself. The refusal must be the same as with one thread. The first literal is split
    // so that "b" is not read as part of the hex escape.
    for (const QByteArray& b : bad)
        for (int threads : {1, 2, 3})
            EXPECT_FALSE(
                EncodeUtf8TextFile(b, {TTextEncoding::Utf8, TLineEndStyle::CrLf}, threads));
    // A bad byte far into a text cut into pieces.
    const QByteArray late = QByteArray(100, 'a') + "\xc3" + QByteArray(100, 'b');
    // The text has 201 bytes with 0xC3 at index 100, followed by "b". When it is cut into pieces,
    // the others are valid, yet one bad piece must void the whole result.
    for (int threads : {1, 4, 16})
        EXPECT_FALSE(EncodeUtf8TextFile(late, {TTextEncoding::Utf8, TLineEndStyle::Lf}, threads));
}

TEST(EncodeTextFile, ErrorNamesTheFirstCharacterTheEncodingCannotHoldAndItsLine) {
    struct Row {
        const char* label;
        QString text;
        TTextFileFormat format;
        // Counted from 0 in UTF-16 units of the editor's text, where a break is two units even if
        // the format writes one. In the first row "ok", CR LF and "fine " fill 0 to 8, so the
        // check mark is at 9.
        qsizetype index;
        int line;
        // A string rather than a QChar, because a character outside the basic plane takes two
        // units: the emoji is reported whole, not as its first half.
        QString character;
    };
    // U+D800 is the first half of a pair without its second half. UTF-8 can encode every character
    // except surrogates, so this is the way to make that encoding fail.
    const QString surrogate = QString(QChar(0xD800));
    const Row rows[] = {
        {"check mark in Windows-1252",
         u"ok\r\nfine ✓ ✗\r\n"_s,
         {TTextEncoding::Windows1252, TLineEndStyle::CrLf},
         9,
         2,
         u"✓"_s},
        {"emoji whole, LF breaks",
         u"a\r\nb\r\nc😀"_s,
         {TTextEncoding::Windows1252, TLineEndStyle::Lf},
         7,
         3,
         u"😀"_s},
        {"line counted with CR breaks",
         u"a\r\nb\r\n✓"_s,
         {TTextEncoding::Windows1252, TLineEndStyle::Cr},
         6,
         3,
         u"✓"_s},
        {"OEM mode", u"é\r\n✓"_s, {TTextEncoding::Oem850, TLineEndStyle::CrLf}, 3, 2, u"✓"_s},
        {"unpaired surrogate in UTF-8",
         u"x"_s + surrogate,
         {TTextEncoding::Utf8, TLineEndStyle::CrLf},
         1,
         1,
         surrogate},
    };
    for (const Row& r : rows) {
        const TEncodedTextFile e = EncodeTextFile(r.text, r.format);
        ASSERT_FALSE(e.Ok()) << r.label;
        EXPECT_TRUE(e.bytes.isEmpty()) << r.label;
        EXPECT_EQ(e.error->index, r.index) << r.label;
        EXPECT_EQ(e.error->line, r.line) << r.label;
        EXPECT_EQ(e.error->character, r.character) << r.label;
    }
}

// What to tell the decoder: single-byte encodings are chosen, the others detected. (The
// Windows-1252 bytes E9 80 81 are valid UTF-8 too.)
std::optional<TTextEncoding> Chosen(TTextEncoding enc) {
    // Detection would take E9 80 81 for the single character U+9001 instead of "é€" and U+0081, so
    // the row for Windows-1252 could not read back its own bytes.
    if (enc == TTextEncoding::Windows1252 || enc == TTextEncoding::Oem850) return enc;
    return std::nullopt;
}

TEST(EncodeTextFile, EveryEncodingWritesWhatItHolds) {
    struct Row {
        TTextEncoding encoding;
        QString text;
        QByteArray bytes;
    };
    const Row rows[] = {
        {TTextEncoding::Utf8, u"é€"_s, "\xC3\xA9\xE2\x82\xAC"},
        {TTextEncoding::Utf8Bom, u"é"_s, "\xEF\xBB\xBF\xC3\xA9"},
        {TTextEncoding::Utf8Bom, QString(), "\xEF\xBB\xBF"},
        {TTextEncoding::Windows1252, u"é€\u0081"_s, "\xE9\x80\x81"},
        {TTextEncoding::Oem850, u"Müé£"_s, "M\x81\x82\x9C"},
    };
    for (const Row& r : rows) {
        const TEncodedTextFile e = EncodeTextFile(r.text, {r.encoding, TLineEndStyle::CrLf});
        ASSERT_TRUE(e.Ok());
        EXPECT_EQ(e.bytes, r.bytes) << int(r.encoding);
        EXPECT_EQ(DecodeTextFile(e.bytes, Chosen(r.encoding)).text, r.text) << int(r.encoding);
    }
}

TEST(DetectEncoding, OneRuleForWholeBytesAndChunks) {
    // The last input starts with a full mark but goes on with 0xFF, which UTF-8 never uses. The
    // mark alone does not decide: the bytes after it must be valid as well.
    const QByteArray inputs[] = {"",         "abc",  "\xEF\xBB\xBFx",   "\xEF\xBB",
                                 "\xC3\xA9", "\xE9", "\xEF\xBB\xBF\xFF"};
    for (const QByteArray& in : inputs) {
        TEncodingDetector bytewise;
        // One byte per call spreads the mark over three calls and "é" over two, so the detector
        // has to carry its state from call to call.
        for (char c : in)
            bytewise.Feed(&c, 1);
        EXPECT_EQ(bytewise.Finish(), DetectEncoding(in)) << in.toStdString();
        EXPECT_EQ(DecodeTextFile(in).encoding, DetectEncoding(in)) << in.toStdString();
    }
    EXPECT_EQ(DetectEncoding("\xEF\xBB\xBFx"), TTextEncoding::Utf8Bom);
    EXPECT_EQ(DetectEncoding("\xEF\xBB"), TTextEncoding::Windows1252) << "a cut BOM is no UTF-8";
    EXPECT_EQ(DetectEncoding("\xEF\xBB\xBF\xFF"), TTextEncoding::Windows1252);
}

} // namespace

// UTF-16 with its byte order mark reads as UTF-16 wherever the chunks are cut (inside a unit,
// between the halves of a surrogate pair, inside the mark) and writes back the same bytes.
TEST(TextFileDecoder, Utf16WithAByteOrderMarkRoundTrips) {
    // The sizes are given because the bytes contain zeros, at which a plain C string would end. In
    // little endian "=" is 0x3D, so "=\xD8\0\xDE" is the pair D83D DE00, which is U+1F600.
    const struct {
        const char* name;
        QByteArray bytes;
        TTextEncoding encoding;
    } cases[] = {
        {"little endian",
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0\xE9\0=\xD8\0\xDE",
                    14),
         TTextEncoding::Utf16Le},
        {"big endian", QByteArray("\xFE\xFF\0a\0\r\0\n\0\xE9\xD8=\xDE\0", 14),
         TTextEncoding::Utf16Be},
    };
    const QString text = QString::fromUtf16(u"a\r\n\u00e9\U0001F600");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are included, so one of the two Feed calls gets no bytes at cut 0 and at cut
        // 14. Cut 1 splits the mark, 6 parts CR from LF, 11 falls inside a unit and 12 between the
        // surrogate halves.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            TTextFileDecoder decoder;
            QByteArray utf8;
            ASSERT_TRUE(decoder.Feed(c.bytes.constData(), cut, utf8));
            ASSERT_TRUE(decoder.Feed(c.bytes.constData() + cut, c.bytes.size() - cut, utf8));
            ASSERT_TRUE(decoder.Finish(utf8));
            EXPECT_EQ(QString::fromUtf8(utf8), text) << "cut at " << cut;
            EXPECT_EQ(decoder.Encoding(), c.encoding);
            EXPECT_FALSE(decoder.Loss().Any());
        }
        const TDecodedTextFile d = DecodeTextFile(c.bytes);
        EXPECT_EQ(d.lineEnds, TLineEndStyle::CrLf);
        EXPECT_EQ(EncodeTextFile(d.text, d.Format()).bytes, c.bytes);
    }
}

// Bytes UTF-16 cannot read (a lone surrogate, an odd last byte) are told as a loss; a file that
// only looks like a mark in the middle, or Windows-1252 text "ÿþ", is no UTF-16 file.
TEST(TextFileDecoder, Utf16ThatCannotBeWrittenBackIsTold) {
    // Here D800 is followed by "a" instead of a second half. The next input ends with half a unit,
    // and the third is well formed, showing that the flag is not set for every UTF-16 file.
    EXPECT_TRUE(DecodeTextFile(QByteArray("\xFF\xFE\x00\xD8"
                                          "a\0",
                                          6))
                    .loss.undecodable);
    EXPECT_TRUE(DecodeTextFile(QByteArray("\xFF\xFE"
                                          "a\0b",
                                          5))
                    .loss.undecodable);
    EXPECT_FALSE(DecodeTextFile(QByteArray("\xFF\xFE"
                                           "a\0",
                                           4))
                     .loss.undecodable);
    EXPECT_EQ(DecodeTextFile("a\xFF\xFE").encoding, TTextEncoding::Windows1252);
    EXPECT_EQ(DecodeTextFile("\xFF").encoding, TTextEncoding::Windows1252);
    // A chosen encoding wins over the mark: the two bytes that would otherwise announce UTF-16 are
    // plain characters here.
    EXPECT_EQ(DecodeTextFile("\xFF\xFE", TTextEncoding::Windows1252).text, u"\u00ff\u00fe"_s);
}
