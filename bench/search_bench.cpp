// Speed of Replace All and of a search that finds nothing, over editor documents, with sed doing
// the same replacement on the same text as the anchor.
//
// Documents: prose lines of about 50 characters (CR LF), every second line holding "Needle" in
// one of three spellings, so 50 MB hold 500 000 occurrences. The search is not case-sensitive
// (the dialogs' default), the replacement "haystack" is longer than the find text.
#include "editor/rich_edit.h"
#include "framework/message_boxes.h"
#include "search/find_components.h"
#include "search/search_run.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// Lines of words; every second line has one occurrence of the find text.
QString MakeDocument(qsizetype lines, unsigned seed) {
    // No entry contains the find text, but "need" and "nee" start like it, so a case-insensitive
    // search also meets false starts outside the placed needles.
    static const char16_t* const words[] = {
        u"the",  u"Quick", u"brown",  u"FOX",  u"jumps", u"over",  u"lazy",  u"dog",
        u"and",  u"then",  u"some",   u"more", u"words", u"need",  u"in",    u"a",
        u"line", u"of",    u"text",   u"nee",  u"file",  u"Größe", u"naïve", u"n",
        u"42",   u"end.",  u"(note)", u"it's", u"Zeta",  u"alpha"};
    static const char16_t* const needles[] = {u"needle", u"Needle", u"NEEDLE"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    QString text;
    text.reserve(lines * 52);
    for (qsizetype line = 0; line < lines; ++line) {
        const qsizetype end = text.size() + 46 + line % 7;
        const bool hit = line % 2 == 0;
        const qsizetype hitAt = text.size() + (line * 7) % 30;
        bool placed = false;
        while (text.size() < end) {
            if (hit && !placed && text.size() >= hitAt) {
                text += QString::fromUtf16(needles[line % 3]);
                placed = true;
            } else {
                text += QString::fromUtf16(words[word(rng)]);
            }
            text += u' ';
        }
        // Keeps the count at one needle per even line even if the loop ended before reaching the
        // offset.
        if (hit && !placed) text += QString::fromUtf16(needles[line % 3]);
        text += u"\r\n";
    }
    return text;
}

constexpr qsizetype kLines50MB = 1'000'000;  // 50 MB, 500 000 occurrences
constexpr qsizetype kLines2MB = 40'000;      // 2 MB, 20 000 occurrences
constexpr qsizetype kLines100MB = 2'000'000; // 100 MB

// Made once per line count and kept. The seed is the line count too, so the editor runs and the
// sed runs of one size work on identical text. Map entries don't move, so a returned reference
// stays valid when other sizes are added.
const QString& Document(qsizetype lines) {
    static std::map<qsizetype, QString> made;
    auto it = made.find(lines);
    if (it == made.end()) it = made.emplace(lines, MakeDocument(lines, unsigned(lines))).first;
    return it->second;
}

// The main window as the search sees it.
class TBenchHost : public TSearchHost {
public:
    int PageCount() const override { return int(pages.size()); }
    TPliRichEdit* Page(int index) const override { return pages[size_t(index)].get(); }
    int CurrentIndex() const override { return current; }
    void SelectPage(int index) override { current = index; }
    void UpdateCaretPosition() override {}
    QWidget* RedrawWindow() const override { return const_cast<QWidget*>(&window); }
    bool StayOnTop() const override { return false; }

    void Add(const QString& text) {
        auto page = std::make_unique<TPliRichEdit>(&window);
        page->resize(800, 600);
        page->SetLoading(true);
        page->SetText(text);
        page->SetLoading(false);
        page->SetSel(0, 0);
        pages.push_back(std::move(page));
    }

    // Parent of the pages and declared before them: members are destroyed in reverse order, so the
    // pages are deleted by their owners while the window still exists. The other way round, the
    // window would delete its children first and the unique_ptrs would delete them again.
    QWidget window;
    std::vector<std::unique_ptr<TPliRichEdit>> pages;
    int current = 0;
};

// The order of the members matters: the dialogs take the host's window, and the run takes the host
// and both dialogs, so each must be constructed after what it refers to and is destroyed before
// it.
struct TSearchSetup {
    TBenchHost host;
    TEnhFind dlgFind{&host.window};
    TEnhRepl dlgReplace{&host.window};
    TSearchRun run{host, dlgFind, dlgReplace};
};

void ReplaceAllBench(benchmark::State& state, qsizetype lines, int documents) {
    TSearchSetup s;
    for (int i = 0; i < documents; ++i)
        s.host.Add(Document(lines));
    s.dlgReplace.SetSearchToken("needle");
    s.dlgReplace.SetReplaceToken("haystack");
    s.dlgReplace.SetOptions(frDown);
    s.dlgReplace.SetSearchAll(documents > 1);
    int count = 0;
    for (auto _ : state) {
        count = s.run.ReplaceAll();
        state.PauseTiming();
        // Untimed. Without the undo the next round would find no needles left, since "haystack"
        // has taken their place. The current page is reset as well, because the run can change it
        // through SelectPage.
        for (auto& page : s.host.pages) {
            page->Undo(); // one step restores the document for the next round
            page->SetSel(0, 0);
        }
        s.host.current = 0;
        state.ResumeTiming();
    }
    state.counters["replacements"] = count;
    // Counts UTF-16 units in millions, not bytes of UTF-8; "Größe" and "naïve" make the files sed
    // reads slightly larger.
    state.counters["MB"] = double(Document(lines).size()) * documents / 1e6;
}

void BM_ReplaceAll_50MB_500k(benchmark::State& state) {
    ReplaceAllBench(state, kLines50MB, 1);
}
BENCHMARK(BM_ReplaceAll_50MB_500k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReplaceAll_20x2MB(benchmark::State& state) {
    ReplaceAllBench(state, kLines2MB, 20);
}
BENCHMARK(BM_ReplaceAll_20x2MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Find Next over 100 MB that finds nothing: an absent word, and one whose first six letters
// occur a million times. Arg: 1 Down, 0 Up; the second arg: 1 match case.
void BM_FindNothing_100MB(benchmark::State& state, const char* token) {
    // Loaded once and shared by every token and argument pair, as the search leaves the text
    // unchanged. It is never deleted: a static object would be destroyed after main returns, when
    // the QApplication its widgets need is gone.
    static TSearchSetup* s = [] {
        auto* setup = new TSearchSetup;
        setup->host.Add(Document(kLines100MB));
        return setup;
    }();
    // Answers message boxes with OK, so that no round waits for a user; the responder is taken
    // away again after the loop.
    SetMessageBoxResponder([](const TMessageBoxRecord&) { return TMsgResult(mbOK); });
    TFindOptions options;
    if (state.range(0)) options |= frDown;
    if (state.range(1)) options |= frMatchCase;
    s->dlgFind.SetSearchToken(token);
    s->dlgFind.SetOptions(options);
    s->dlgFind.SetSearchAll(false);
    TPliRichEdit& page = *s->host.pages[0];
    for (auto _ : state) {
        state.PauseTiming();
        // Starts each round at the end the search moves away from, so that the whole text lies
        // ahead of it: 0 for Down, the text length for Up.
        page.SetSel(state.range(0) ? 0 : page.TextLength(), 0);
        state.ResumeTiming();
        if (s->run.FindFromFindDialog()) state.SkipWithError("found something");
    }
    SetMessageBoxResponder(nullptr);
}
BENCHMARK_CAPTURE(BM_FindNothing_100MB, absent, "zebra")
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"down", "case"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
// Every needle is followed by a space, so "needles" fails only at its seventh letter. With match
// case on, just the lower-case third of the million needles gets that far.
BENCHMARK_CAPTURE(BM_FindNothing_100MB, near_misses, "needles")
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"down", "case"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The anchor: sed on the same text written as UTF-8 files, output discarded.
void SedBench(benchmark::State& state, qsizetype lines, int documents, const char* script) {
    QTemporaryDir dir;
    QStringList args{QStringLiteral("-e"), QString::fromLatin1(script)};
    for (int i = 0; i < documents; ++i) {
        const QString name = dir.filePath(QStringLiteral("doc%1.txt").arg(i));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the document file");
            return;
        }
        file.write(Document(lines).toUtf8());
        // All documents go to a single sed process, so the 20-file run pays for starting it once
        // per round, not 20 times.
        args << name;
    }
    for (auto _ : state) {
        QProcess sed;
        sed.setStandardOutputFile(QProcess::nullDevice());
        sed.start(QStringLiteral("sed"), args);
        // Waits without a time limit. A sed that cannot be started makes the wait return false,
        // and one that fails shows in its exit code.
        if (!sed.waitForFinished(-1) || sed.exitCode() != 0) state.SkipWithError("sed failed");
    }
}

void BM_Sed_ReplaceAll_50MB_500k(benchmark::State& state) {
    SedBench(state, kLines50MB, 1, "s/needle/haystack/gI");
}
// Real time is needed here: the work happens in a child process, which this process's own CPU time
// would not show.
BENCHMARK(BM_Sed_ReplaceAll_50MB_500k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Sed_ReplaceAll_20x2MB(benchmark::State& state) {
    SedBench(state, kLines2MB, 20, "s/needle/haystack/gI");
}
BENCHMARK(BM_Sed_ReplaceAll_20x2MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Sed_FindNothing_100MB(benchmark::State& state) {
    // The script matches nothing, but sed still copies every line to its output, which the search
    // in the editor does not do.
    SedBench(state, kLines100MB, 1, "s/zebra/x/gI");
}
BENCHMARK(BM_Sed_FindNothing_100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when constructed; it
    // replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
