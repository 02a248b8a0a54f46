// Speed of the text tools in the editor: each command on the 50 MB document of 1 000 000 lines in
// a page of the main window (offscreen), from choosing it to the repainted page: selecting, reading
// the block out of the editor, transforming it, replacing it as one undo step, repainting.
// Between runs one Undo (not timed) restores the document.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/text_commands.h"
#include "text/line_sort.h"
#include "text_document.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <memory>

namespace {

// The window, made by main.
TQRM_FrmNotepad* gWindow = nullptr;

TQRM_FrmNotepad& Window() {
    return *gWindow;
}

// The page holding the document (with LF breaks when lf), loaded once.
TFilePage& Page(bool lf) {
    static TFilePage* pages[2] = {nullptr, nullptr};
    TFilePage*& page = pages[lf ? 1 : 0];
    if (!page) {
        TQRM_FrmNotepad& w = Window();
        if (lf || w.CurrentPage()->TextLength() > 0) {
            w.Pages().ReuseBlankPage = false;
            w.NewPage(QString(), true);
        }
        page = w.CurrentPage();
        QString text = BenchDocument();
        if (lf) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        page->SetLoading(true);
        page->SetText(text);
        page->SetLoading(false);
        page->SetModified(false);
    }
    for (int i = 0; i < Window().Pages().Count(); ++i)
        if (Window().Pages().Page(i) == page) Window().SelectPage(i);
    return *page;
}

// The processors this run may use (taskset limits them), as the sort counts them.
int Processors() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

enum TSelection { Caret, All };

void RunCommand(benchmark::State& state, const char* item, TSelection selection, bool lf = false) {
    TFilePage& page = Page(lf);
    const int length = page.TextLength();
    for (auto _ : state) {
        if (selection == All)
            page.SelectAll();
        else
            page.SetSel(0, 0);
        if (!Window().Commands().Run(QLatin1String(item))) state.SkipWithError("not allowed");
        page.viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        const bool changed = page.Modified();
        if (changed) page.Undo();
        page.SetModified(false);
        if (page.TextLength() != length) state.SkipWithError("Undo did not restore the text");
        state.counters["changed"] = changed;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * length);
    state.counters["lines"] = kBenchLines;
    state.counters["processors"] = Processors();
    state.counters["icu"] = CollationUsesIcu();
}

#define TEXT_COMMAND(name, item, selection, ...)                                                   \
    void BM_##name(benchmark::State& state) {                                                      \
        RunCommand(state, item, selection, ##__VA_ARGS__);                                         \
    }                                                                                              \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)

TEXT_COMMAND(Sort, "SortLines1", Caret);
TEXT_COMMAND(AdjustLineBreaks_LfDocument, "AdjustLineBreaks1", Caret, true);
TEXT_COMMAND(Compress, "Compress1", Caret);
TEXT_COMMAND(TrimBlanks, "TruncateBlanks1", All);
TEXT_COMMAND(Indent, "Indent1", All);
TEXT_COMMAND(Unindent, "Unindent1", All);
TEXT_COMMAND(JoinLines, "Paragraph1", All);
TEXT_COMMAND(SplitLines, "SplitLines1", All);
// Split Lines in a window a third as wide, so most lines are cut.
void BM_SplitLinesNarrow(benchmark::State& state) {
    const QSize size = Window().size();
    Window().resize(size.width() / 3, size.height());
    QApplication::processEvents();
    RunCommand(state, "SplitLines1", All);
    Window().resize(size);
    QApplication::processEvents();
}
BENCHMARK(BM_SplitLinesNarrow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

TEXT_COMMAND(UpperCase, "UpperCase1", All);
TEXT_COMMAND(Capitalize, "Capitalize1", All);
TEXT_COMMAND(SingleTab, "Tab1", Caret);

// The one Undo that takes a whole-document Sort back.
void BM_UndoOfSort(benchmark::State& state) {
    TFilePage& page = Page(false);
    for (auto _ : state) {
        state.PauseTiming();
        page.SetSel(0, 0);
        Window().Commands().Run(QStringLiteral("SortLines1"));
        state.ResumeTiming();
        page.Undo();
        page.viewport()->repaint();
        QApplication::processEvents();
    }
    page.SetModified(false);
}
BENCHMARK(BM_UndoOfSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    BenchDocument(); // made once, outside the timed runs
    const auto window = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
    window->resize(1000, 700);
    window->show();
    QApplication::processEvents();
    RegisterTextCommands(*window);
    gWindow = window.get();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
