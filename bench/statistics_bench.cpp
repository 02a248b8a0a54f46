// Speed of the text statistics: counting a 100 M character document, and the word table of
// 1 000 000 words with 50 000 different ones (collecting and sorting).
//
// `statistics_bench --dump=DIR` writes both documents (UTF-8) into DIR for statistics_anchors.sh.
#include "statistics_document.h"
#include "text/text_statistics.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void BM_CountText100M(benchmark::State& state) {
    const QString& text = CountDocument();
    TTextCounts counts;
    for (auto _ : state)
        benchmark::DoNotOptimize(counts = CountText(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["words"] = double(counts.Words);
    state.counters["others"] = double(counts.Others);
}
BENCHMARK(BM_CountText100M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectWords(benchmark::State& state) {
    const QString& text = TableDocument();
    for (auto _ : state) {
        TWordTable table;
        CollectWords(text, table, [](qsizetype) { return true; });
        benchmark::DoNotOptimize(table.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_CollectWords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WordTableCollectAndSort(benchmark::State& state) {
    const QString& text = TableDocument();
    qsizetype entries = 0;
    for (auto _ : state) {
        TWordTable table;
        CollectWords(text, table, [](qsizetype) { return true; });
        const std::vector<TWordEntry> sorted = table.Sorted(QLocale());
        entries = qsizetype(sorted.size());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_WordTableCollectAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();

bool Dump(const QString& dir) {
    QDir().mkpath(dir);
    const std::pair<const char*, const QString*> files[] = {
        {"count-document.txt", &CountDocument()}, {"table-document.txt", &TableDocument()}};
    for (const auto& [name, text] : files) {
        QFile file(QDir(dir).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            return Dump(QString::fromLocal8Bit(argv[i] + 7)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
