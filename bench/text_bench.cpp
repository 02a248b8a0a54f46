// Speed of the text transforms on a 50 MB document of 1 000 000 lines.
//
// `text_bench --dump=FILE` writes the document (UTF-8, CR LF) so other tools can run on it.
#include "text/case_change.h"
#include "text/line_operations.h"
#include "text/line_sort.h"
#include "text/spaces.h"
#include "text/split_line.h"
#include "text_document.h"

#include <QFile>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstring>

namespace {

constexpr int kLines = kBenchLines;

const QString& Document() {
    return BenchDocument();
}

// A fresh copy of the document, as the editor hands over a block it has just copied out; made
// outside the timed part.
QString FreshCopy(benchmark::State& state) {
    state.PauseTiming();
    QString copy(Document().size(), Qt::Uninitialized);
    std::memcpy(copy.data(), Document().constData(), size_t(copy.size()) * sizeof(QChar));
    state.ResumeTiming();
    return copy;
}

// Runs fn on the document: into a new string (own = 0) or over a fresh copy of it (own = 1).
template <typename Fn> void RunShrinking(benchmark::State& state, Fn fn) {
    const bool own = state.range(0) != 0;
    for (auto _ : state) {
        if (own)
            benchmark::DoNotOptimize(fn(FreshCopy(state)));
        else
            benchmark::DoNotOptimize(fn(QStringView(Document())));
    }
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * Document().size());
    state.counters["lines"] = kLines;
}

// The floor under every transform that returns a new text of the document's size: allocating the
// result and writing each of its pages once (on a virtual machine the first touch of fresh
// memory is most of it).
void BM_ResultBufferFloor(benchmark::State& state) {
    const QString& text = Document();
    for (auto _ : state) {
        QString out(text.size(), Qt::Uninitialized);
        std::memcpy(out.data(), text.constData(), size_t(text.size()) * sizeof(QChar));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}
BENCHMARK(BM_ResultBufferFloor)->Unit(benchmark::kMillisecond);

void BM_SortLines(benchmark::State& state) {
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state)
        benchmark::DoNotOptimize(SortLines(Document(), locale));
    Report(state);
}
BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lines of the document, as SortLines splits them.
const std::vector<TLineSpan>& DocumentLines() {
    static const std::vector<TLineSpan> lines = [] {
        std::vector<TLineSpan> spans;
        const QString& text = Document();
        qsizetype start = 0;
        for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', start)) {
            spans.push_back({start, i - start});
            start = i + 2;
        }
        return spans;
    }();
    return lines;
}

// The order alone. Arguments: threads (0: as many as the machine has), engine (0: ICU directly
// where built with it, 1: QCollator's keys), locale (0: en_US, 1: the C locale).
void BM_CollationOrder(benchmark::State& state) {
    const int threads = int(state.range(0));
    const auto engine = TCollationEngine(state.range(1));
    const QLocale locale =
        state.range(2) == 0 ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale::c();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CollationOrder(Document(), DocumentLines(), locale, threads, engine));
    state.counters["lines"] = double(DocumentLines().size());
    state.counters["icu"] = CollationUsesIcu() && engine == TCollationEngine::Best ? 1 : 0;
    cpu_set_t set;
    state.counters["processors"] =
        sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}
BENCHMARK(BM_CollationOrder)
    ->ArgNames({"threads", "engine", "C"})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({4, 0, 0})
    ->Args({0, 0, 0})
    ->Args({2, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 1})
    ->Args({2, 0, 1})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_JoinLines(benchmark::State& state) {
    RunShrinking(state, [](auto&& t) { return JoinLines(std::forward<decltype(t)>(t)); });
    Report(state);
}
BENCHMARK(BM_JoinLines)->ArgName("own")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CompressBreaks(benchmark::State& state) {
    RunShrinking(state, [](auto&& t) { return CompressBreaks(std::forward<decltype(t)>(t)); });
    Report(state);
}
BENCHMARK(BM_CompressBreaks)->ArgName("own")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TrimBlanks(benchmark::State& state) {
    RunShrinking(state, [](auto&& t) { return TrimBlanks(std::forward<decltype(t)>(t)); });
    Report(state);
}
BENCHMARK(BM_TrimBlanks)->ArgName("own")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    RunShrinking(state, [](auto&& t) { return UnindentBlock(std::forward<decltype(t)>(t), 4); });
    Report(state);
}
BENCHMARK(BM_UnindentBlock)->ArgName("own")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AdjustLineBreaks(benchmark::State& state) {
    QString lf = Document();
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(AdjustLineBreaks(lf));
    state.SetBytesProcessed(int64_t(state.iterations()) * lf.size());
}
BENCHMARK(BM_AdjustLineBreaks)->Unit(benchmark::kMillisecond);

// Arguments: own (0 new string, 1 over a fresh copy), change (0 upper, 1 lower, 2 invert,
// 3 capitalize).
void BM_ChangeCase(benchmark::State& state) {
    const auto change = TCaseChange(state.range(1));
    RunShrinking(state,
                 [change](auto&& t) { return ChangeCase(std::forward<decltype(t)>(t), change); });
    Report(state);
}
BENCHMARK(BM_ChangeCase)
    ->ArgNames({"own", "change"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// Arguments: own, tab (0 single space, 1 single tab).
void BM_ConvertSpaces(benchmark::State& state) {
    const auto conversion = TSpaceConversion(state.range(1));
    RunShrinking(state, [conversion](auto&& t) {
        return ConvertSpaces(std::forward<decltype(t)>(t), conversion);
    });
    Report(state);
}
BENCHMARK(BM_ConvertSpaces)
    ->ArgNames({"own", "tab"})
    ->ArgsProduct({{0, 1}, {0, 1}})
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
