// Sorting lines by collation: the fast order is QCollator's, on one thread or many.
#include "text/line_operations.h"
#include "text/line_sort.h"

#include "support/qt_printers.h"

#include <QCollator>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Random lines over letters of both cases, accented and combining letters, digits, punctuation,
// blanks, control characters, CJK and characters outside the basic plane.
std::vector<QString> RandomLines(int count, unsigned seed) {
    static const QString alphabet = QStringLiteral(
        "aAbBcCdDeEzZiIıİsSß_-.,;:!?'\"()[]{}@#$%&*/\\+<=>|~^`0123456789 \tÄäÖöÜüÅåÆæØøÉéÈèÑñ"
        "ÇçŁłŠšŽžΣσςΑαДдЖж漢字かなカナ\u0301\u0308\u0000\u0001\u00A0\u2028");
    static const QString astral = QStringLiteral("😀𐐀𐐨𝒜");
    static const QString longPrefixes[] = {
        QStringLiteral("The Quick Brown Fox Jumps Over The Lazy Dog Again And "),
        QStringLiteral("the quick brown fox jumps over the lazy dog again and "),
        QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DÖG AGAIN AND "),
        QStringLiteral("        indented by eight spaces, and then some words "),
    };
    std::mt19937 rng(seed);
    std::vector<QString> lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        const int length = int(rng() % 12);
        for (int k = 0; k < length; ++k) {
            if (rng() % 20 == 0) {
                const int at = int(rng() % (astral.size() / 2)) * 2;
                line += astral.mid(at, 2);
            } else {
                line += alphabet.at(int(rng() % alphabet.size()));
            }
        }
        // Many near-duplicates, so ties and long common prefixes are common: keys that agree
        // far beyond their first bytes, and lines equal but for letter case.
        if (rng() % 4 == 0 && !lines.empty()) line = lines[rng() % lines.size()] + line.left(2);
        if (rng() % 6 == 0) line.prepend(longPrefixes[rng() % std::size(longPrefixes)]);
        lines.push_back(line);
    }
    return lines;
}

struct TJoined {
    QString text;
    std::vector<TLineSpan> spans;
};

TJoined Join(const std::vector<QString>& lines) {
    TJoined j;
    for (const QString& l : lines) {
        j.spans.push_back({j.text.size(), l.size()});
        j.text += l;
        j.text += QStringLiteral("\r\n");
    }
    return j;
}

// The order QCollator itself gives, letter case ignored, equal lines in their order.
std::vector<std::uint32_t> ReferenceOrder(const std::vector<QString>& lines,
                                          const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::uint32_t> order(lines.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return collator.compare(lines[a], lines[b]) < 0;
    });
    return order;
}

const char* const kLocales[] = {"C",     "en_US", "de_DE", "sv_SE", "tr_TR", "da_DK",
                                "cs_CZ", "es_ES", "ru_RU", "zh_CN", "ja_JP", "fr_FR"};

} // namespace

TEST(CollationOrder, IsQCollatorsOrderInEveryLocale) {
    const std::vector<QString> lines = RandomLines(3000, 7);
    const TJoined joined = Join(lines);
    for (const char* name : kLocales) {
        const QLocale locale = QLocale(QString::fromLatin1(name));
        const std::vector<std::uint32_t> expected = ReferenceOrder(lines, locale);
        for (int threads : {1, 3, 8}) {
            for (TCollationEngine engine : {TCollationEngine::Best, TCollationEngine::QtCollator}) {
                EXPECT_EQ(CollationOrder(joined.text, joined.spans, locale, threads, engine),
                          expected)
                    << name << ", " << threads << " threads, engine " << int(engine);
            }
        }
    }
}

TEST(CollationOrder, ManyLinesOnAllThreadsKeepTheOrder) {
    // Enough lines that the automatic choice uses several threads on a machine that has them.
    const std::vector<QString> lines = RandomLines(120000, 11);
    const TJoined joined = Join(lines);
    for (const char* name : {"C", "en_US"}) {
        const QLocale locale = QLocale(QString::fromLatin1(name));
        EXPECT_EQ(CollationOrder(joined.text, joined.spans, locale),
                  CollationOrder(joined.text, joined.spans, locale, 1))
            << name;
    }
}

TEST(SortLines, TheCLocaleIgnoresLetterCaseToo) {
    // QCollator's own keys in the C locale compare case-sensitively ("B" before "a").
    struct Row {
        const char* label;
        QString in;
        QString out;
    } rows[] = {
        {"lower before upper when the letter is earlier", "B\r\na", "a\r\nB"},
        {"one-letter lines b, A, c", "b\r\nA\r\nc", "A\r\nb\r\nc"},
        {"equal but for case keep their order", "b\r\nB\r\na\r\nb", "a\r\nb\r\nB\r\nb"},
        {"non-ASCII letters fold too", "äb\r\nÄa", "Äa\r\näb"},
        {"NUL characters sort as characters", QStringView(u"b\0\r\na\0b", 7).toString(),
         QStringView(u"a\0b\r\nb\0", 7).toString()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SortLines(r.in, QLocale::c()), r.out) << r.label;
}

namespace {
// Lines the plain way: CR LF, a lone CR and a lone LF end a line; a break at the very end ends
// the last line.
std::vector<std::pair<qsizetype, qsizetype>> ReferenceLines(const QString& text,
                                                            bool* endsWithBreak) {
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.push_back({start, i - start});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    *endsWithBreak = !text.isEmpty() && start == text.size();
    if (start < text.size() || text.isEmpty()) lines.push_back({start, text.size() - start});
    return lines;
}
} // namespace

TEST(LineSpans, SplitAndJoinAlikeOnAnyNumberOfThreads) {
    const QString pieces[] = {"ab", "\r\n",    "\r", "\n", "\n\r", "x", QString(QChar(0)),
                              "\t", "\r\n\r\n"};
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int count = int(rng() % 60);
        for (int k = 0; k < count; ++k)
            text += pieces[rng() % std::size(pieces)];
        bool expectedEnd = false;
        const auto expected = ReferenceLines(text, &expectedEnd);
        for (int threads : {1, 2, 3, 8}) {
            bool endsWithBreak = false;
            const std::vector<TLineSpan> spans = LineSpans(text, &endsWithBreak, threads);
            std::vector<std::pair<qsizetype, qsizetype>> got;
            for (const TLineSpan& s : spans)
                got.push_back({s.start, s.length});
            ASSERT_EQ(got, expected) << threads << " threads, round " << round;
            ASSERT_EQ(endsWithBreak, expectedEnd);
            // Backwards, joined: the lines in reverse with CR LF between them.
            std::vector<std::uint32_t> order(spans.size());
            QStringList reversed;
            for (size_t k = 0; k < spans.size(); ++k) {
                order[k] = std::uint32_t(spans.size() - 1 - k);
                reversed << text.mid(spans[order[k]].start, spans[order[k]].length);
            }
            ASSERT_EQ(JoinInOrder(text, spans, order, endsWithBreak, threads),
                      reversed.join("\r\n") + (endsWithBreak ? "\r\n" : ""));
        }
    }
}
