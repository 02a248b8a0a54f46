// Speed of printing a 100 000-line document from the editor through the print commands (the
// path of the tool buttons): to the PDF writer with the progress window live, to a text file,
// and how soon Cancel stops a PDF job.
#include "editor/rich_edit.h"
#include "framework/message_boxes.h"
#include "framework/progress_window.h"
#include "print/print_commands.h"
#include "print/print_host.h"
#include "print/print_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times whole print jobs by calling TPrintCommands::PrintNow on one Host, which main builds once
// and hands over through gHost. The commands reach the text through the Host, whose EditorSource
// reads it from a live TPliRichEdit. Each benchmark first points host.name at "bench.txt" in a
// temporary folder of its own, then makes its commands, and afterwards looks for the output in
// that folder under the same base name. The two throughput benchmarks restart gLoop just before
// their loop and read it through Elapsed for their rates.
constexpr int kLines = 100'000;

// Prose lines of 20 to 100 characters, CR LF; every tenth line is long enough to wrap.
QString Document() {
    static const char* const words[] = {"the",   "quick", "brown", "fox",  "jumps", "over",
                                        "lazy",  "dog",   "and",   "then", "some",  "more",
                                        "words", "in",    "a",     "line", "text",  "Größe"};
    // The seed is fixed and std::mt19937 yields the same sequence everywhere, so every run prints
    // the same text.
    std::mt19937 rng(1997);
    QString text;
    for (int i = 0; i < kLines; ++i) {
        const int target = i % 10 == 0 ? 140 : 20 + int(rng() % 80);
        QString line;
        // Words are added until the target is reached, then the last space is trimmed. No word is
        // longer than 5 letters, so a target of 140 gives 139 to 144 characters. The modulus 18
        // has to match the number of entries in words.
        while (line.size() < target)
            line += QString::fromUtf8(words[rng() % 18]) + u' ';
        text += line.trimmed() + QStringLiteral("\r\n");
    }
    return text;
}

// Forwards to the editor on every call and keeps no copy of the text, so the editor must outlive
// it.
class EditorSource : public TPrintSource {
public:
    explicit EditorSource(TPliRichEdit& e) : e_(e) {}
    bool HasLines() const override { return e_.TextLength() > 0; }
    QString Text() const override { return e_.Text(); }
    int SelectionLength() const override { return e_.SelLength(); }
    QString SelectedText() const override { return e_.SelText(); }
    QFont Font() const override { return e_.font(); }
    // Fixed to true, whatever the editor's own wrap setting, so the long lines are printed
    // wrapped.
    bool WordWrap() const override { return true; }

private:
    TPliRichEdit& e_;
};

class Host : public TPrintHost {
public:
    Host() : source(editor) {
        editor.SetLoading(true);
        editor.SetText(Document());
        editor.SetLoading(false);
        editor.show();
    }
    QWidget* DialogOwner() override { return &editor; }
    TPrintSource* CurrentDocument() override { return &source; }
    QString CurrentDisplayName() const override { return name; }
    QFont CurrentFont() const override { return editor.font(); }
    QString CurrentTabSettings() const override { return {}; }
    TLengthUnits CurrentTabUnits() const override { return luInches; }
    void FocusCurrent() override {}

    // Declared before source, which holds a reference to it: members are destroyed in reverse
    // order, so the editor goes last.
    TPliRichEdit editor;
    EditorSource source;
    QString name;
};

QElapsedTimer gLoop;
Host* gHost = nullptr; // made and destroyed by main, inside the application's life

Host& TheHost() {
    return *gHost;
}

// Wall-clock seconds of the timed loop so far (the rates are per wall-clock second).
double Elapsed(benchmark::State& state) {
    (void)state;
    return gLoop.nsecsElapsed() / 1e9;
}

void PrintToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    Host& host = TheHost();
    host.name = dir.filePath("bench.txt");
    TPrintCommands commands(host, nullptr);
    commands.Engine().PageNumbers = pnBottomCenter;
    commands.Engine().PageHeader = piTitle;
    // Sums the pages of all iterations for the rate, while the "pages" counter shows the last job
    // alone: 3 jobs of 2000 pages in 6 s would give 1000 pages/s.
    qint64 pages = 0;
    gLoop.start();
    for (auto _ : state) {
        commands.PrintNow();
        pages += commands.Engine().LastLayout().pagesLaidOut;
    }
    state.counters["pages"] = double(commands.Engine().LastLayout().pagesLaidOut);
    state.counters["pages/s"] = double(pages) / Elapsed(state);
    state.counters["MB"] = double(QFileInfo(dir.filePath("bench.pdf")).size()) / 1e6;
}

void PrintToTextFile(benchmark::State& state) {
    QTemporaryDir dir;
    Host& host = TheHost();
    host.name = dir.filePath("bench.txt");
    TPrintCommands commands(host, nullptr);
    commands.Engine().PrintToFile = true;
    // The rate is based on the UTF-8 size of the source text, not on the file written; the
    // conversion is done before the clock starts.
    const double bytes = double(host.editor.Text().toUtf8().size());
    gLoop.start();
    for (auto _ : state)
        commands.PrintNow();
    state.counters["MB/s"] = bytes * double(state.iterations()) / 1e6 / Elapsed(state);
    state.counters["file MB"] = double(QFileInfo(dir.filePath("bench.prn")).size()) / 1e6;
}

// Cancel pressed 300 ms into a PDF job: the time until the job has been discarded, against
// the time one page takes.
void CancelPdf(benchmark::State& state) {
    QTemporaryDir dir;
    Host& host = TheHost();
    host.name = dir.filePath("bench.txt");
    TPrintCommands commands(host, nullptr);
    double worst = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 pressedAt = -1;
        QObject guard;
        // The timer can fire only if events are handled while PrintNow runs. The guard is
        // destroyed before clock and pressedAt, so a job that ends sooner takes the pending timer
        // with it and the lambda never touches dead locals.
        QTimer::singleShot(300, &guard, [&] {
            if (TfrmProcessInfo* w = ProgressWindow()) {
                pressedAt = clock.nsecsElapsed();
                w->btnCancel->click();
            }
        });
        clock.start();
        commands.PrintNow();
        const qint64 end = clock.nsecsElapsed();
        // Stays out of the result when Cancel was not pressed (pressedAt is still -1); otherwise
        // the slowest of the iterations is kept, in milliseconds.
        if (pressedAt >= 0) worst = std::max(worst, double(end - pressedAt) / 1e6);
        pages = commands.Engine().LastLayout().pagesLaidOut;
        if (QFileInfo::exists(dir.filePath("bench.pdf"))) state.SkipWithError("a PDF was left");
    }
    state.counters["cancel ms"] = worst;
    state.counters["pages before"] = pages;
}

} // namespace

BENCHMARK(PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrintToTextFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CancelPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set ahead of the first print job, like the platform name above, which Qt reads while
    // QApplication is constructed.
    qputenv("QUILLORY_PRINT_TO_PDF", "1");
    QApplication app(argc, argv);
    SetMessageBoxResponder([](const TMessageBoxRecord&) { return TMsgResult(mbOK); });
    benchmark::Initialize(&argc, argv);
    auto host = std::make_unique<Host>();
    // TheHost is valid from here until host.reset(), which destroys the editor widget while the
    // application still exists.
    gHost = host.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host.reset();
    return 0;
}
