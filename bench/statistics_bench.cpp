// Speed of the text statistics: counting a 100 M character document, and the word table of
// 1 000 000 words with 50 000 different ones (collecting and sorting); then the same through the
// Text Statistics window on a document in the editor (offscreen): reading the text out of the
// editor and counting, and "More" filling the word list under its progress windows.
//
// `statistics_bench --dump=DIR` writes both documents (UTF-8) into DIR for statistics_anchors.sh.
#include "editor/rich_edit.h"
#include "dialogs/text_statistics_window.h"
#include "statistics_document.h"
#include "text/text_statistics.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>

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

// The same over the document's UTF-8 form, as the editor holds it.
void BM_CountTextUtf8_100M(benchmark::State& state) {
    static const QByteArray utf8 = CountDocument().toUtf8();
    TTextCounts counts;
    for (auto _ : state)
        benchmark::DoNotOptimize(counts = CountTextUtf8(utf8));
    state.SetBytesProcessed(int64_t(state.iterations()) * utf8.size());
    state.counters["words"] = double(counts.Words);
}
BENCHMARK(BM_CountTextUtf8_100M)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// An editor holding the text, loaded once per document.
TPliRichEdit& EditorWith(const QString& text) {
    static std::map<const QString*, std::unique_ptr<TPliRichEdit>> editors;
    auto& editor = editors[&text];
    if (!editor) {
        editor = std::make_unique<TPliRichEdit>();
        editor->SetLoading(true);
        editor->SetText(text);
        editor->SetLoading(false);
    }
    return *editor;
}

// Opening the window on the document: the text read out of the editor and counted.
void BM_WindowCount100M(benchmark::State& state) {
    TPliRichEdit& editor = EditorWith(CountDocument());
    QString words;
    for (auto _ : state) {
        TfrmTextStatistics window;
        window.Loaded();
        window.SetEditor(&editor);
        words = window.edtWords->Text();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * CountDocument().size());
    state.counters["words"] = words.toDouble();
}
BENCHMARK(BM_WindowCount100M)->Unit(benchmark::kMillisecond)->UseRealTime();

// "More" on the 1 000 000-word document: collecting, sorting and filling the list.
void BM_WindowWordList(benchmark::State& state) {
    TPliRichEdit& editor = EditorWith(TableDocument());
    for (auto _ : state) {
        state.PauseTiming();
        TfrmTextStatistics window;
        window.Loaded();
        window.SetEditor(&editor);
        window.show();
        QApplication::processEvents();
        state.ResumeTiming();
        window.btnMoreClick();
        window.edtWordStatistics->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        if (!window.edtWordStatistics->Text().endsWith(QStringLiteral("counted: 50000")))
            state.SkipWithError("the list is not complete");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowWordList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            return Dump(QString::fromLocal8Bit(argv[i] + 7)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
