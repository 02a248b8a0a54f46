// Converting between UTF-8 and UTF-16 in pieces on several threads gives what Qt's one-piece
// conversion gives, also for broken UTF-8 and lone surrogates.
#include "text/utf8_convert.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Lines of ASCII, two-, three- and four-byte characters, with line feeds (the places where the
// pieces are cut) sometimes right after a broken or cut-off sequence.
QByteArray RandomUtf8(int lines, unsigned seed, bool broken) {
    static const char* const pieces[] = {"a", "Z",  " ", "\t", "\r",   "ä",  "ß",
                                         "€", "漢", "😀", "𐐀",  "\r\n", "x\n"};
    static const char* const bad[] = {"\xC3", "\xE2\x82",     "\xF0\x9F\x98", "\x80",
                                      "\xFF", "\xED\xA0\x80", "\xC0\xAF"};
    std::mt19937 rng(seed);
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        const int n = int(rng() % 40);
        for (int k = 0; k < n; ++k) {
            if (broken && rng() % 25 == 0)
                out += bad[rng() % std::size(bad)];
            else
                out += pieces[rng() % std::size(pieces)];
        }
        out += '\n';
    }
    return out;
}

} // namespace

TEST(Utf8Convert, PiecesOnThreadsGiveQtsConversion) {
    for (const bool broken : {false, true}) {
        const QByteArray bytes = RandomUtf8(5000, broken ? 7u : 3u, broken);
        const QString reference = QString::fromUtf8(bytes);
        for (const int threads : {0, 1, 2, 3, 7, 64}) {
            SCOPED_TRACE(testing::Message() << "broken " << broken << ", threads " << threads);
            EXPECT_TRUE(DecodeUtf8(bytes, threads) == reference);
            EXPECT_TRUE(EncodeUtf8(reference, threads) == reference.toUtf8());
        }
    }
}

TEST(Utf8Convert, EdgesOfTheText) {
    const QString lone =
        QString(QChar(0xD800)) + QStringLiteral("\n") + QChar(0xDC00) + QStringLiteral("x\n\n");
    // Byte order marks: one starting the text, then one starting each line, and so some of the
    // pieces; valid, then broken at the end.
    const QByteArray marks = QStringLiteral("\uFEFFa\n").repeated(40).toUtf8();
    const QByteArray cases[] = {QByteArray(),
                                QByteArray("\n"),
                                QByteArray("\n\n\n"),
                                QByteArray("no line feed at all"),
                                QByteArray("\xC3\n\xA4"),
                                QByteArray("ends cut \xE2\x82"),
                                marks,
                                marks + "\xC3"};
    for (const QByteArray& bytes : cases) {
        for (const int threads : {1, 2, 5, 16}) {
            EXPECT_TRUE(DecodeUtf8(bytes, threads) == QString::fromUtf8(bytes));
            const QString text = QString::fromUtf8(bytes);
            EXPECT_TRUE(EncodeUtf8(text, threads) == text.toUtf8());
        }
    }
    for (const int threads : {1, 2, 4})
        EXPECT_TRUE(EncodeUtf8(lone, threads) == lone.toUtf8()) << "lone surrogates as Qt has them";
}
