// The progress of the long text transforms: it rises through values between the start and the
// end, and a request to stop ends the work early, without a result.
#include "text/case_change.h"
#include "text/line_operations.h"
#include "text/line_sort.h"
#include "text/spaces.h"
#include "text/split_line.h"
#include "text/work_progress.h"

#include "support/qt_printers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

// Keeps every value reported and asks to stop once one passes `cancelAbove`. Values come one
// at a time (the meter's lock orders them), from any thread.
class TFakeProgress final : public TWorkProgress {
public:
    explicit TFakeProgress(int cancelAbove = 1000) : cancelAbove_(cancelAbove) {}
    void SetProgress(int permille) override {
        seen.push_back(permille);
        if (permille > cancelAbove_) cancelled_.store(true);
    }
    bool Cancelled() const override { return cancelled_.load(); }

    std::vector<int> seen;

private:
    int cancelAbove_;
    std::atomic<bool> cancelled_{false};
};

// Lines of words in both cases, in no order, some repeated, some empty; CR LF, LF and CR breaks.
QString ManyLines(int count) {
    static const QStringView words[] = {u"delta", u"Alpha", u"echo", u"Bravo", u"charlie",
                                        u"Größe", u"naïve", u"x",    u"42",    u"Zeta"};
    static const QStringView breaks[] = {u"\r\n", u"\r\n", u"\n", u"\r"};
    std::mt19937 rng(7);
    QString text;
    text.reserve(qsizetype(count) * 32);
    for (int i = 0; i < count; ++i) {
        const int length = int(rng() % 5);
        for (int k = 0; k < length; ++k) {
            text += words[rng() % std::size(words)];
            text += u' ';
        }
        text += QString::number(rng() % 100000);
        text += breaks[rng() % std::size(breaks)];
    }
    return text;
}

void ExpectRising(const std::vector<int>& seen) {
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.front(), 0);
    for (size_t k = 1; k < seen.size(); ++k)
        EXPECT_LT(seen[k - 1], seen[k]) << "at report " << k;
    EXPECT_LE(seen.back(), 1000);
}

bool SomeBetween(const std::vector<int>& seen, int above, int below) {
    return std::any_of(seen.begin(), seen.end(), [=](int v) { return v > above && v < below; });
}

const QLocale kLocales[] = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()};

} // namespace

TEST(SortProgress, RisesThroughEveryStepToTheEndAndGivesThePlainResult) {
    const QString text = ManyLines(400'000);
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        TFakeProgress progress;
        const std::optional<QString> sorted = SortLines(text, locale, progress);
        ASSERT_TRUE(sorted.has_value());
        EXPECT_TRUE(*sorted == SortLines(text, locale)) << "the same order as without progress";
        ExpectRising(progress.seen);
        EXPECT_EQ(progress.seen.back(), 1000);
        // Each step that goes through pieces on every number of threads moves the progress
        // within its share (the sort of a slice is one piece: on one thread that step jumps).
        int stepStart = 0;
        for (size_t k = 0; k < SortProgressSteps.size(); ++k) {
            const int stepEnd = SortProgressSteps[k];
            EXPECT_TRUE(std::count(progress.seen.begin(), progress.seen.end(), stepEnd) == 1)
                << "step " << k << " ends at " << stepEnd;
            if (k != 2) {
                EXPECT_TRUE(SomeBetween(progress.seen, stepStart, stepEnd))
                    << "nothing reported inside step " << k;
            }
            stepStart = stepEnd;
        }
    }
}

TEST(SortProgress, ACancelInAnyStepStopsWithinThatStepWithoutAResult) {
    // Enough lines for two pieces a thread on up to 32 threads in every step that goes by lines.
    const QString text = ManyLines(800'000);
    for (const QLocale& locale : kLocales) {
        int stepStart = 0;
        for (size_t k = 0; k < SortProgressSteps.size(); ++k) {
            SCOPED_TRACE(locale.name().toStdString() + " step " + std::to_string(k));
            // Asks to stop at the first value reported inside step k.
            TFakeProgress progress(stepStart);
            EXPECT_FALSE(SortLines(text, locale, progress).has_value());
            ExpectRising(progress.seen);
            ASSERT_FALSE(progress.seen.empty());
            EXPECT_LE(progress.seen.back(), SortProgressSteps[k]) << "a later step ran";
            // Where the threads go by pieces of lines (the keys, the refining, the joining),
            // each finishes the piece it is in and no more, so the step does not end.
            if (k == 1 || k == 3 || k == 4) {
                EXPECT_LT(progress.seen.back(), SortProgressSteps[k]) << "the step ran to its end";
            }
            stepStart = SortProgressSteps[k];
        }
    }
}

TEST(SortProgress, PiecesCutAnywhereGiveThePlainResult) {
    // Lines of one letter: three characters a line, so the pieces each thread splits its slice
    // of the text into (a power of two long) end at every place of a line in turn, between the
    // CR and the LF of its break too.
    QString text;
    text.reserve(6'600'000);
    std::mt19937 rng(11);
    for (int i = 0; i < 2'200'000; ++i) {
        text += QChar(char16_t(u'a' + rng() % 26));
        text += u"\r\n";
    }
    for (const QLocale& locale : kLocales) {
        SCOPED_TRACE(locale.name().toStdString());
        TFakeProgress progress;
        const std::optional<QString> sorted = SortLines(text, locale, progress);
        ASSERT_TRUE(sorted.has_value());
        EXPECT_EQ(sorted->size(), text.size());
        EXPECT_TRUE(*sorted == SortLines(text, locale)) << "the same order as without progress";
    }
}

TEST(SortProgress, ShortTextsReachTheEndToo) {
    for (const QString& text : {QString(), QStringLiteral("one"), QStringLiteral("b\r\na\r\n")}) {
        TFakeProgress progress;
        const std::optional<QString> sorted = SortLines(text, QLocale::c(), progress);
        ASSERT_TRUE(sorted.has_value());
        EXPECT_EQ(*sorted, SortLines(text, QLocale::c()));
        ExpectRising(progress.seen);
        EXPECT_EQ(progress.seen.back(), 1000);
    }
}

namespace {

using TMetered = std::function<std::optional<QString>(QStringView, TWorkProgress&)>;
using TPlain = std::function<QString(QStringView)>;

struct TPassRow {
    const char* label;
    TMetered metered;
    TPlain plain;
};

int Width(QStringView s) {
    return int(s.size()) * 7;
}

const TPassRow kPasses[] = {
    {"JoinLines", [](QStringView t, TWorkProgress& p) { return JoinLines(t, p); },
     [](QStringView t) { return JoinLines(t); }},
    {"CompressBreaks",
     [](QStringView t, TWorkProgress& p) -> std::optional<QString> {
         if (auto r = CompressBreaks(t, p)) return r->text;
         return std::nullopt;
     },
     [](QStringView t) { return CompressBreaks(t).text; }},
    {"TrimBlanks", [](QStringView t, TWorkProgress& p) { return TrimBlanks(t, p); },
     [](QStringView t) { return TrimBlanks(t); }},
    {"IndentBlock", [](QStringView t, TWorkProgress& p) { return IndentBlock(t, 3, p); },
     [](QStringView t) { return IndentBlock(t, 3); }},
    {"UnindentBlock", [](QStringView t, TWorkProgress& p) { return UnindentBlock(t, 1, p); },
     [](QStringView t) { return UnindentBlock(t, 1); }},
    {"AdjustLineBreaks", [](QStringView t, TWorkProgress& p) { return AdjustLineBreaks(t, p); },
     [](QStringView t) { return AdjustLineBreaks(t); }},
    {"Capitalize",
     [](QStringView t, TWorkProgress& p) { return ChangeCase(t, TCaseChange::Capitalize, p); },
     [](QStringView t) { return ChangeCase(t, TCaseChange::Capitalize); }},
    {"SingleTab",
     [](QStringView t, TWorkProgress& p) {
         return ConvertSpaces(t, TSpaceConversion::SingleTab, p);
     },
     [](QStringView t) { return ConvertSpaces(t, TSpaceConversion::SingleTab); }},
    {"SplitBlockToWidth",
     [](QStringView t, TWorkProgress& p) { return SplitBlockToWidth(t, 120, Width, p); },
     [](QStringView t) { return SplitBlockToWidth(t, 120, Width); }},
};

// Lines with blanks and runs of spaces at their starts, ends and inside, empty lines between.
QString SpacedLines(int count) {
    QString text = ManyLines(count);
    text.replace(u'\n', QStringLiteral("\n "));
    text.replace(QStringLiteral(" 4"), QStringLiteral("   4 \t"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" \r\n\r\n"));
    return text;
}

} // namespace

TEST(PassProgress, EveryPassRisesToTheEndAndStopsWhenAsked) {
    // Several times as long as the pieces the passes report after.
    const QString text = SpacedLines(400'000);
    ASSERT_GT(text.size(), 3 * TPassMeter::kPiece);
    for (const TPassRow& row : kPasses) {
        SCOPED_TRACE(row.label);
        TFakeProgress whole;
        const std::optional<QString> result = row.metered(text, whole);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(*result == row.plain(text)) << "the same result as without progress";
        ExpectRising(whole.seen);
        EXPECT_EQ(whole.seen.back(), 1000);
        EXPECT_TRUE(SomeBetween(whole.seen, 0, 1000));

        TFakeProgress stopped(0); // stop at the first report
        EXPECT_FALSE(row.metered(text, stopped).has_value());
        ASSERT_EQ(stopped.seen.size(), 1u) << "the pass went on after it was asked to stop";
        EXPECT_LT(stopped.seen.front(), 1000);
    }
}
