// Speed of the text transforms on a 20 MB document of 450 000 lines.
//
// `text_bench --dump=FILE` writes the document (UTF-8, CR LF) so other tools can run on it.
#include "text/case_change.h"
#include "text/line_operations.h"
#include "text/spaces.h"
#include "text/split_line.h"

#include <QFile>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

constexpr int kLines = 450'000;
constexpr qsizetype kChars = 20'000'000;

// Prose-like lines: mixed-case words, some indented, some with trailing blanks or runs of
// spaces, a few empty, a few non-ASCII words; about 44 characters a line.
QString MakeDocument() {
    static const char16_t* const words[] = {
        u"the",  u"Quick", u"brown", u"FOX",    u"jumps",      u"over",   u"lazy", u"dog",
        u"and",  u"then",  u"some",  u"more",   u"words",      u"follow", u"in",   u"a",
        u"line", u"of",    u"text",  u"Editor", u"file",       u"Größe",  u"漢字", u"naïve",
        u"x",    u"42",    u"end.",  u"(note)", u"well-known", u"it's",   u"Zeta", u"alpha"};
    std::mt19937 rng(20240305);
    std::uniform_int_distribution<int> word(0, std::size(words) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    QString text;
    text.reserve(kChars + 1000);
    const qsizetype perLine = kChars / kLines - 2;
    for (int line = 0; line < kLines; ++line) {
        const int p = percent(rng);
        if (p < 4) {
            text += u"\r\n";
            continue;
        }
        if (p < 30) text += QString(4 * (1 + p % 2), u' ');
        const qsizetype target = text.size() + perLine - 8 + percent(rng) % 17;
        while (text.size() < target) {
            text += QString::fromUtf16(words[word(rng)]);
            text += percent(rng) < 8 ? u"   " : u" ";
        }
        if (p % 5 == 0) text += u"\t  ";
        text += u"\r\n";
    }
    return text;
}

const QString& Document() {
    static const QString text = MakeDocument();
    return text;
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * Document().size());
    state.counters["lines"] = kLines;
}

void BM_SortLines(benchmark::State& state) {
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state)
        benchmark::DoNotOptimize(SortLines(Document(), locale));
    Report(state);
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond);

void BM_JoinLines(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(JoinLines(Document()));
    Report(state);
}
BENCHMARK(BM_JoinLines)->Unit(benchmark::kMillisecond);

void BM_CompressBreaks(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CompressBreaks(Document()));
    Report(state);
}
BENCHMARK(BM_CompressBreaks)->Unit(benchmark::kMillisecond);

void BM_TrimBlanks(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TrimBlanks(Document()));
    Report(state);
}
BENCHMARK(BM_TrimBlanks)->Unit(benchmark::kMillisecond);

// TrimRightSpaces line by line, as Split Lines uses it on word-wrapped lines.
void BM_TrimRightSpacesPerLine(benchmark::State& state) {
    const QString& text = Document();
    for (auto _ : state) {
        qsizetype total = 0;
        for (QStringView line : QStringView(text).tokenize(u"\r\n"))
            total += TrimRightSpaces(line).size();
        benchmark::DoNotOptimize(total);
    }
    Report(state);
}
BENCHMARK(BM_TrimRightSpacesPerLine)->Unit(benchmark::kMillisecond);

void BM_IndentBlock(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(IndentBlock(Document(), 4));
    Report(state);
}
BENCHMARK(BM_IndentBlock)->Unit(benchmark::kMillisecond);

void BM_UnindentBlock(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(UnindentBlock(Document(), 4));
    Report(state);
}
BENCHMARK(BM_UnindentBlock)->Unit(benchmark::kMillisecond);

void BM_AdjustLineBreaks(benchmark::State& state) {
    QString lf = Document();
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(AdjustLineBreaks(lf));
    state.SetBytesProcessed(int64_t(state.iterations()) * lf.size());
}
BENCHMARK(BM_AdjustLineBreaks)->Unit(benchmark::kMillisecond);

void BM_ChangeCase(benchmark::State& state) {
    const auto change = TCaseChange(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ChangeCase(Document(), change));
    Report(state);
}
BENCHMARK(BM_ChangeCase)
    ->ArgName("change")
    ->Arg(int(TCaseChange::Upper))
    ->Arg(int(TCaseChange::Lower))
    ->Arg(int(TCaseChange::Invert))
    ->Arg(int(TCaseChange::Capitalize))
    ->Unit(benchmark::kMillisecond);

void BM_ConvertSpaces(benchmark::State& state) {
    const auto conversion = TSpaceConversion(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertSpaces(Document(), conversion));
    Report(state);
}
BENCHMARK(BM_ConvertSpaces)
    ->ArgName("tab")
    ->Arg(int(TSpaceConversion::SingleSpace))
    ->Arg(int(TSpaceConversion::SingleTab))
    ->Unit(benchmark::kMillisecond);

void BM_ExtendSelectionToLines(benchmark::State& state) {
    const QString& text = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtendSelectionToLines(text, {1, text.size() - 2}));
    Report(state);
}
BENCHMARK(BM_ExtendSelectionToLines)->Unit(benchmark::kMillisecond);

// Split Lines at 40 characters of a monospaced font (a cheap width function, so this measures
// the splitter, not text layout).
void BM_SplitBlockToWidth(benchmark::State& state) {
    const TTextWidth width = [](QStringView s) { return int(s.size()) * 8; };
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitBlockToWidth(Document(), 320, width));
    Report(state);
}
BENCHMARK(BM_SplitBlockToWidth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dump=", 7) == 0) {
            QFile out(QString::fromLocal8Bit(argv[i] + 7));
            if (!out.open(QIODevice::WriteOnly)) return 1;
            out.write(Document().toUtf8());
            return 0;
        }
    }
    Document(); // made once, outside the timed runs
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
