// Tests of the streaming text loader and the UTF-16 offset index behind the editor.
#include "platform/text_file_loader.h"
#include "support/qt_printers.h"
#include "text/utf16_index.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

namespace {

// ---- Line breaks -----------------------------------------------------------------------------

struct BreakCase {
    const char* name;
    QByteArray in;
    QByteArray out;
    // True for a text with no break at all, as in "plain"; a single CR, alone or in a CR LF, makes
    // it false.
    bool lfOnly;
};

class LineBreakNormalizerTest : public ::testing::TestWithParam<BreakCase> {};

// Every way of cutting the input into two chunks gives the same text.
TEST_P(LineBreakNormalizerTest, SameResultWhereverTheChunkEnds) {
    const BreakCase& c = GetParam();
    // The cut runs from 0 to the size inclusive, so an empty first chunk and an empty second chunk
    // are tried too. For "a\r\nb\r\n", cut 2 leaves the CR in one chunk and its LF in the next.
    for (qsizetype cut = 0; cut <= c.in.size(); ++cut) {
        TLineBreakNormalizer n;
        QByteArray out;
        n.Feed(c.in.constData(), cut, out);
        n.Feed(c.in.constData() + cut, c.in.size() - cut, out);
        // The output is compared only after Finish, so a CR that ends the input may come out
        // either in Feed or here.
        n.Finish(out);
        EXPECT_EQ(out, c.out) << c.name << " cut at " << cut;
        EXPECT_EQ(n.LfOnly(), c.lfOnly) << c.name << " cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, LineBreakNormalizerTest,
    ::testing::Values(BreakCase{"crlf", "a\r\nb\r\n", "a\r\nb\r\n", false},
                      BreakCase{"lone lf", "a\nb\n", "a\r\nb\r\n", true},
                      BreakCase{"lone cr", "a\rb\r", "a\r\nb\r\n", false},
                      BreakCase{"lf cr is two breaks", "a\n\rb", "a\r\n\r\nb", false},
                      BreakCase{"mixed", "x\r\ny\nz\rw", "x\r\ny\r\nz\r\nw", false},
                      BreakCase{"empty lines", "\n\n\r\n\r\r", "\r\n\r\n\r\n\r\n\r\n", false},
                      BreakCase{"no break", "plain", "plain", true},
                      BreakCase{"nul kept", QByteArray("a\0b\nc", 5), QByteArray("a\0b\r\nc", 6),
                                true}),
    [](const auto& info) {
        // googletest does not accept spaces in the names of parameterized tests, so "lone lf"
        // becomes "lone_lf". The names must also stay distinct within the suite.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// ---- Loading -----------------------------------------------------------------------------------

class RecordingSink : public TTextSink {
public:
    // Keeps the largest request, and Restart does not reset it, so it covers the whole load.
    void Reserve(qint64 bytes) override { reserved = std::max(reserved, bytes); }
    // Checks each piece by itself: its blocks must add up to exactly its bytes and its UTF-16
    // units, and it must hold whole characters. The checks are EXPECTs, so the piece is still
    // added to the text after a mismatch.
    void Append(const char* utf8, qsizetype n, const std::vector<TUtf16Block>& blocks) override {
        QByteArray piece(utf8, n);
        qsizetype bytes = 0, units = 0;
        for (const TUtf16Block& b : blocks)
            bytes += b.bytes, units += b.units;
        EXPECT_EQ(bytes, n);
        EXPECT_EQ(units, QString::fromUtf8(piece).size());
        // Qt decodes broken sequences to U+FFFD, which encodes back to other bytes, so a piece cut
        // inside a character fails the round trip.
        EXPECT_TRUE(QString::fromUtf8(piece).toUtf8() == piece) << "invalid UTF-8 handed over";
        text += piece;
    }
    void Restart() override {
        text.clear();
        ++restarts;
    }
    QByteArray text;
    qint64 reserved = 0;
    int restarts = 0;
};

// Every loading test runs with the read-ahead thread and without it.
class LoadTextTest : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter goes in as the last argument and turns the read-ahead thread on or off.
    // QBuffer needs an array it can point to, so a local copy is kept alive until LoadText
    // returns.
    TTextLoadResult Load(const QByteArray& bytes, RecordingSink& sink, qsizetype chunk,
                         TLoadProgress* progress = nullptr) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return LoadText(buffer, copy.size(), sink, progress, chunk, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Threads, LoadTextTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadAhead" : "OneThread"; });

TEST_P(LoadTextTest, CrLfSplitBetweenTwoChunksIsOneBreak) {
    RecordingSink sink;
    const TTextLoadResult r = Load("abc\r\ndef", sink, 4); // the chunk ends after the CR
    EXPECT_EQ(sink.text, QByteArray("abc\r\ndef"));
    EXPECT_EQ(r.outcome, TLoadOutcome::Complete);
    EXPECT_FALSE(r.lfOnly);
}

// lfOnly tells about the breaks in the file, not in the loaded text: the sink gets CR LF in both
// loads.
TEST_P(LoadTextTest, LoneBreaksBecomeCrLfAndLfOnlyIsReported) {
    RecordingSink lf, cr;
    EXPECT_TRUE(Load("a\nb\n", lf, 16).lfOnly);
    EXPECT_EQ(lf.text, QByteArray("a\r\nb\r\n"));
    EXPECT_FALSE(Load("a\rb\r", cr, 16).lfOnly);
    EXPECT_EQ(cr.text, QByteArray("a\r\nb\r\n"));
}

TEST_P(LoadTextTest, Utf8SequencesSplitBetweenChunksStayWhole) {
    const QByteArray text = QStringLiteral("é€😀x\n").repeated(50).toUtf8();
    // One repeat is 2 + 3 + 4 + 1 + 1 = 11 bytes, and none of these sizes shares a factor with 11.
    // Over the 550 bytes the chunk ends therefore fall on every place in the pattern, inside each
    // multi-byte character too.
    for (qsizetype chunk : {16, 17, 18, 19}) {
        RecordingSink sink;
        const TTextLoadResult r = Load(text, sink, chunk);
        EXPECT_EQ(r.encoding, TTextEncoding::Utf8) << chunk;
        EXPECT_EQ(QString::fromUtf8(sink.text), QStringLiteral("é€😀x\r\n").repeated(50)) << chunk;
        EXPECT_EQ(sink.restarts, 0);
    }
}

TEST_P(LoadTextTest, ByteOrderMarkIsRememberedAndDropped) {
    RecordingSink sink;
    const TTextLoadResult r = Load("\xEF\xBB\xBFhi\n", sink, 16);
    EXPECT_EQ(r.encoding, TTextEncoding::Utf8Bom);
    EXPECT_EQ(sink.text, QByteArray("hi\r\n"));
}

TEST_P(LoadTextTest, InvalidUtf8LateInTheFileRestartsAsWindows1252) {
    // Twenty lines of 9 bytes put the first invalid byte at 180, in the sixth chunk of 32, so
    // valid UTF-8 has gone before it when the encoding turns out to be wrong.
    QByteArray bytes = QByteArray("caf\xC3\xA9 ok\n").repeated(20); // valid UTF-8 "café"
    bytes += "\xE9t\xE9\n";                                         // Windows-1252 "été"
    RecordingSink sink;
    const TTextLoadResult r = Load(bytes, sink, 32);
    EXPECT_EQ(r.encoding, TTextEncoding::Windows1252);
    EXPECT_EQ(sink.restarts, 1);
    // The restart covers the whole file, so the early lines are read as Windows-1252 as well: the
    // bytes C3 A9, first taken for "é", become the two characters "Ã©".
    const QString expected =
        QStringLiteral("cafÃ© ok\r\n").repeated(20) + QStringLiteral("été\r\n");
    EXPECT_EQ(QString::fromUtf8(sink.text), expected);
    // The count is the file's 184 bytes; what was read before the restart is not added on top.
    EXPECT_EQ(r.bytesRead, bytes.size());
}

TEST_P(LoadTextTest, FileEndingInsideASequenceIsWindows1252) {
    RecordingSink sink;
    // E2 82 begins the three-byte sequence of "€" and the third byte never comes. As Windows-1252
    // the two bytes are "â" and a low quotation mark.
    const TTextLoadResult r = Load("abc\xE2\x82", sink, 64);
    EXPECT_EQ(r.encoding, TTextEncoding::Windows1252);
    EXPECT_EQ(QString::fromUtf8(sink.text), QStringLiteral("abcâ‚"));
}

TEST_P(LoadTextTest, NulBytesAreCharacters) {
    RecordingSink sink;
    // The length is given because a QByteArray made from a plain literal would stop at the first
    // NUL.
    Load(QByteArray("a\0b\n\0", 5), sink, 2);
    EXPECT_EQ(sink.text, QByteArray("a\0b\r\n\0", 6));
}

TEST_P(LoadTextTest, ReservesAboutTheFinalSizeBeforeTheText) {
    const QByteArray bytes = QByteArray("0123456789\n").repeated(1000);
    RecordingSink sink;
    Load(bytes, sink, 1024);
    // The file has 11000 bytes but the text 12000, since each LF gains a CR. Reserving just the
    // file size would fail here; 24000 or more fails the next check.
    EXPECT_GE(sink.reserved, sink.text.size());
    EXPECT_LT(sink.reserved, sink.text.size() * 2);
}

// A device whose reads fail after a number of bytes.
class FailingDevice : public QIODevice {
public:
    // Opens itself, so a test can hand it to LoadText directly.
    FailingDevice(QByteArray data, qint64 failAt) : data_(std::move(data)), failAt_(failAt) {
        open(QIODevice::ReadOnly);
    }
    // Gives the full length of the data, although reads stop at failAt_, so the loader cannot
    // foresee the failure from the size.
    qint64 size() const override { return data_.size(); }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 at = pos();
        if (at >= failAt_) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // A read that would cross failAt_ is cut short there, so the bytes before it are delivered
        // and only the next read returns -1.
        const qint64 n = std::min({max, failAt_ - at, data_.size() - at});
        std::memcpy(out, data_.constData() + at, size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 failAt_;
};

TEST_P(LoadTextTest, ReadFailurePartWayKeepsTheTextReadSoFar) {
    // 50 bytes are exactly ten lines of 5 but not a multiple of the chunk of 16, so the last 2
    // bytes before the failure must reach the sink as well.
    FailingDevice device(QByteArray("line\n").repeated(100), 50);
    RecordingSink sink;
    const TTextLoadResult r = LoadText(device, device.size(), sink, nullptr, 16, GetParam());
    EXPECT_EQ(r.outcome, TLoadOutcome::ReadFailed);
    EXPECT_EQ(r.error, QStringLiteral("Input/output error"));
    EXPECT_EQ(sink.text, QByteArray("line\r\n").repeated(10));
}

class CancelAfter : public TLoadProgress {
public:
    explicit CancelAfter(int steps) : steps_(steps) {}
    void Advance(qint64 bytesRead, bool atEnd) override {
        ++calls;
        last = bytesRead;
        sawEnd = sawEnd || atEnd;
    }
    // Becomes true with the call of Advance numbered steps_ and stays true, since calls only
    // grows.
    bool Cancelled() override { return calls >= steps_; }
    int calls = 0;
    qint64 last = 0;
    bool sawEnd = false;

private:
    int steps_;
};

TEST_P(LoadTextTest, CancelEndsWithTheTextReadSoFar) {
    RecordingSink sink;
    CancelAfter progress(2);
    // Eight lines of 8 bytes make 64; two chunks of 16 are 32 bytes, or four lines. The expected
    // text is the same with the read-ahead thread, so chunks read early but not yet reported must
    // not show up in it.
    const TTextLoadResult r = Load(QByteArray("abcdefg\n").repeated(8), sink, 16, &progress);
    EXPECT_EQ(r.outcome, TLoadOutcome::Cancelled);
    EXPECT_EQ(sink.text, QByteArray("abcdefg\r\n").repeated(4));
    EXPECT_EQ(progress.last, 32);
    EXPECT_FALSE(progress.sawEnd);
}

TEST_P(LoadTextTest, ProgressReachesTheEndOnce) {
    RecordingSink sink;
    CancelAfter never(1000);
    // The 40 bytes make two full chunks and a last one of 8, far fewer steps than the 1000 that
    // would cancel.
    const TTextLoadResult r = Load(QByteArray(40, 'x'), sink, 16, &never);
    EXPECT_EQ(r.outcome, TLoadOutcome::Complete);
    EXPECT_TRUE(never.sawEnd);
    EXPECT_EQ(never.last, 40);
}

// A text longer than the most the editor holds ends there, whole characters and whole breaks
// only, and the load says so; what fits exactly is complete.
TEST_P(LoadTextTest, TextOverTheLimitStopsAtACharacterBoundary) {
    const struct {
        const char* name;
        QByteArray file;
        // Counts bytes of the text given to the sink, after conversion, not bytes of the file.
        // "ab\ncd" becomes "ab\r\ncd", so 3 would fall between CR and LF and the text ends at 2.
        // Two Windows-1252 "é" take 4 bytes in UTF-8, so a 4-byte file grows to 6 and only "abé"
        // fits.
        qint64 max;
        QByteArray text;
        TLoadOutcome outcome;
    } cases[] = {
        {"ascii", "abcdefghij", 4, "abcd", TLoadOutcome::TooLarge},
        {"inside a two-byte character",
         "ab\xc3\xa9"
         "cd",
         3, "ab", TLoadOutcome::TooLarge},
        {"inside a four-byte character",
         "a\xf0\x9f\x98\x80"
         "b",
         4, "a", TLoadOutcome::TooLarge},
        {"between cr and lf", "ab\ncd", 3, "ab", TLoadOutcome::TooLarge},
        {"in a later chunk", QByteArray(40, 'x'), 33, QByteArray(33, 'x'), TLoadOutcome::TooLarge},
        {"limit before any text", "abc", 0, "", TLoadOutcome::TooLarge},
        {"exactly the limit", "abcd", 4, "abcd", TLoadOutcome::Complete},
        {"windows-1252 grows past it", "ab\xe9\xe9", 4, "ab\xc3\xa9", TLoadOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        QByteArray copy = c.file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const TTextLoadResult r =
            LoadText(buffer, copy.size(), sink, nullptr, 16, GetParam(), std::nullopt, c.max);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(sink.text, c.text);
        EXPECT_EQ(r.textBytes, c.text.size());
        // The reservation must respect the limit too, even where the file is larger than it.
        EXPECT_LE(sink.reserved, std::max<qint64>(c.max, 0));
    }
}

// ---- UTF-16 offsets ---------------------------------------------------------------------------

TEST(Utf16LengthTest, CountsSurrogatePairsAsTwo) {
    const QString s = QStringLiteral("aé€😀b");
    const QByteArray u = s.toUtf8();
    // The characters take 1 + 2 + 3 + 4 + 1 = 11 bytes but 1 + 1 + 1 + 2 + 1 = 6 units.
    EXPECT_EQ(Utf16Length(u.constData(), u.size()), s.size());
    // Every length up to past the point where the counts are gathered, from every start of a
    // mixed text: the sum of what Qt counts.
    const QByteArray mixed = QStringLiteral("ab\u00e9\u20ac\U0001F600 ").repeated(700).toUtf8();
    for (qsizetype from : {0, 1, 3, 6}) {
        // Lengths grow by 1 up to 64, then by 61. As 61 shares no factor with the 12 bytes of the
        // pattern, the ends still fall on every place in it.
        for (qsizetype n = 0; from + n <= mixed.size(); n += n < 64 ? 1 : 61) {
            const qsizetype qt = QString::fromUtf8(mixed.constData() + from, n).size();
            // A text cut inside a sequence: Qt counts the broken pieces differently; only whole
            // characters are compared.
            const auto cut = [&](qsizetype at) { return (uchar(mixed[at]) & 0xC0) == 0x80; };
            // The end of the text is a boundary without a byte to look at, so the size is tested
            // before cut reads one.
            if (cut(from) || (from + n < mixed.size() && cut(from + n))) continue;
            ASSERT_EQ(Utf16Length(mixed.constData() + from, n), qt) << from << " " << n;
        }
    }
    EXPECT_EQ(Utf8BytesForUnits(u.constData(), u.size(), 3), 1 + 2 + 3);
    // Between the halves of the pair: back to the start of the character.
    EXPECT_EQ(Utf8BytesForUnits(u.constData(), u.size(), 4), 1 + 2 + 3);
    EXPECT_EQ(Utf8BytesForUnits(u.constData(), u.size(), 5), 1 + 2 + 3 + 4);
}

// The index over a std::string that the test edits like the editor would.
class IndexModel {
public:
    // The callback captures this and asks for doc.data() on each call, because an edit can move
    // the string's memory. A copied model would still read the first one's doc, so use each model
    // in place.
    IndexModel() : index([this](qsizetype from, qsizetype) { return doc.data() + from; }) {}
    void Insert(qsizetype pos, const std::string& s) {
        // The text changes before the index is told, so the callback can already read the new
        // bytes.
        doc.insert(size_t(pos), s);
        index.Inserted(pos, qsizetype(s.size()));
    }
    void Remove(qsizetype pos, qsizetype n) {
        // The other order from Insert: the index is told while the bytes to be removed can still
        // be read.
        index.Removing(pos, n);
        doc.erase(size_t(pos), size_t(n));
    }
    // Brute-force offsets at every character start.
    void Check(const char* what) {
        // A failed ASSERT leaves only Check; the calling test goes on.
        ASSERT_TRUE(index.Verify(qsizetype(doc.size()))) << what;
        qsizetype units = 0;
        for (qsizetype pos = 0; pos <= qsizetype(doc.size());) {
            ASSERT_EQ(index.ToOffset(pos), units) << what << " pos " << pos;
            ASSERT_EQ(index.ToPosition(units), pos) << what << " offset " << units;
            // The end is left here and not in the loop condition, so the offset just past the last
            // character is compared as well.
            if (pos == qsizetype(doc.size())) break;
            const auto c = static_cast<unsigned char>(doc[size_t(pos)]);
            // The first byte gives the length: C3 is 2, E2 is 3, F0 is 4. This needs valid UTF-8
            // and pos at a character start. The cast above matters, since a signed char would make
            // these bytes negative and count them as 1.
            const qsizetype len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            units += len == 4 ? 2 : 1;
            pos += len;
        }
        ASSERT_EQ(index.Units(), units) << what;
    }
    // A character boundary at or before pos.
    qsizetype Boundary(qsizetype pos) const {
        // pos may equal the size: std::string gives a NUL there, which is no continuation byte, so
        // the end is returned as it is.
        while (pos > 0 && (static_cast<unsigned char>(doc[size_t(pos)]) & 0xC0) == 0x80)
            --pos;
        return pos;
    }
    std::string doc;
    TUtf16Index index;
};

TEST(Utf16IndexTest, FollowsRandomEditsExactly) {
    const std::string pieces[] = {"a",
                                  "é",
                                  "€",
                                  "😀",
                                  "\r\n",
                                  "plain ascii text ",
                                  "x😀é€y",
                                  std::string(5000, 'q'),
                                  "ü" + std::string(9000, 'z')};
    IndexModel m;
    // The fixed seed gives the same edits on every run, so a failing step can be repeated.
    QRandomGenerator rng(7);
    const std::string start = QStringLiteral("Start é€😀 ").repeated(3000).toStdString();
    m.doc = start;
    m.index.Append(m.doc.data(), qsizetype(m.doc.size()));
    m.Check("initial");
    for (int step = 0; step < 400; ++step) {
        const qsizetype size = qsizetype(m.doc.size());
        if (size > 0 && rng.bounded(3) == 0) {
            const qsizetype a = m.Boundary(rng.bounded(int(size)));
            qsizetype b = m.Boundary(std::min<qsizetype>(size, a + 1 + rng.bounded(20000)));
            // Both ends can fall back to the same character: with a at "😀" and a length of 1, b
            // returns to a. The removal then runs to the end of the text, so it is never empty.
            if (b == a) b = size;
            m.Remove(a, b - a);
        } else {
            // The size itself can be drawn, which appends at the end; an empty text leaves only 0.
            const qsizetype at = m.Boundary(size ? rng.bounded(int(size + 1)) : 0);
            m.Insert(at, pieces[rng.bounded(int(std::size(pieces)))]);
        }
        // Check walks the whole text, so it runs at every twentieth step and not after each edit.
        if (step % 20 == 0) m.Check(("step " + std::to_string(step)).c_str());
    }
    m.Check("end");
    m.Remove(0, qsizetype(m.doc.size()));
    m.Check("emptied");
    m.Insert(0, "😀");
    m.Check("after emptying");
}

TEST(Utf16IndexTest, LargePasteIsSplitIntoSmallBlocks) {
    IndexModel m;
    m.Insert(0, "ab");
    m.Insert(1, QStringLiteral("é").repeated(200000).toStdString());
    m.Check("paste");
    // The text is 400002 bytes, so more than 50 blocks means fewer than 8000 bytes in a block on
    // average.
    EXPECT_GT(m.index.BlockCount(), 50);
}

} // namespace
