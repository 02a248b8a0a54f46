// The program under load: memory of an empty page, switching between and closing 500 pages, and
// reading settings and properties files of 200 000 entries.
//
//   reliability_bench [benchmark flags]
//
// The main window runs offscreen in this process with a settings file and program folder of its
// own; memory is the growth of the resident set while the pages are made.
#include "app/file_properties.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "framework/tab_set.h"
#include "platform/profile_file.h"
#include "platform/system_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kPages = 500;
constexpr int kEntries = 200000;

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// A shown main window on the offscreen screen, as the program makes it at start.
std::unique_ptr<TQRM_FrmNotepad> MakeWindow() {
    const QString ini = Scratch().path() + QStringLiteral("/quillory.INI");
    WriteBytes(ini, "[Program]\r\nV=2300\r\n");
    TStartupOptions options;
    options.settingsFileName = ini;
    auto window = std::make_unique<TQRM_FrmNotepad>(options);
    window->show();
    QApplication::processEvents();
    return window;
}

// Opens `count` empty files, one page each (the first takes the blank page of the start).
void AddEmptyPages(TQRM_FrmNotepad& window, int count) {
    const QString dir = Scratch().path() + QStringLiteral("/empty");
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString file = dir + QStringLiteral("/e%1.txt").arg(i);
        if (!QFile::exists(file)) WriteBytes(file, QByteArray());
        window.OpenFiles(file, false, true);
    }
    QApplication::processEvents();
}

// Bytes the program holds on the heap (malloc'ed and mapped).
qint64 HeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void BM_EmptyPageMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    double heapPerPage = 0;
    double residentPerPage = -1; // from the first round only: later rounds reuse freed memory
    for (auto _ : state) {
        state.PauseTiming();
        auto window = MakeWindow();
        const qint64 heap = HeapBytes();
        const qint64 resident = ResidentBytes();
        state.ResumeTiming();
        AddEmptyPages(*window, pages);
        state.PauseTiming();
        heapPerPage = double(HeapBytes() - heap) / (pages - 1);
        if (residentPerPage < 0) residentPerPage = double(ResidentBytes() - resident) / (pages - 1);
        if (window->Pages().Count() != pages) state.SkipWithError("pages missing");
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["heap_KiB_per_page"] = heapPerPage / 1024;
    state.counters["rss_KiB_per_page"] = residentPerPage / 1024;
}
BENCHMARK(BM_EmptyPageMemory)->Arg(50)->Arg(kPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchTab(benchmark::State& state) {
    const int pages = int(state.range(0));
    auto window = MakeWindow();
    AddEmptyPages(*window, pages);
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % pages;
        window->SelectPage(index);
        QApplication::processEvents(); // the page shown and laid out
    }
}
BENCHMARK(BM_SwitchTab)->Arg(50)->Arg(kPages)->Unit(benchmark::kMicrosecond);

void BM_CloseAllPages(benchmark::State& state) {
    const int pages = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = MakeWindow();
        AddEmptyPages(*window, pages);
        state.ResumeTiming();
        window->CloseAllPages();
        QApplication::processEvents();
        state.PauseTiming();
        if (window->Pages().Count() != 1) state.SkipWithError("pages left after Close All");
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseAllPages)->Arg(50)->Arg(kPages)->Unit(benchmark::kMillisecond)->Iterations(3);

QByteArray HugeSettings() {
    QByteArray settings =
        "[Program]\r\nV=2300\r\n[History]\r\nHistoryCount=" + QByteArray::number(kEntries + 1) +
        "\r\n";
    for (int i = 1; i <= kEntries; ++i)
        settings += "FileName_" + QByteArray::number(i) + "=/old/history-" + QByteArray::number(i) +
                    ".txt\r\n";
    return settings;
}

// The whole start-up read of a settings file with 200 000 history names.
void BM_ReadSettings200000History(benchmark::State& state) {
    const QByteArray bytes = HugeSettings();
    for (auto _ : state) {
        TProfileFile ini;
        ini.LoadFromBytes(bytes);
        TSettings s;
        ReadVersion(ini, s);
        LoadSettings(ini, s, Scratch().path(), Scratch().path());
        if (s.History.Count() != THistoryList::MaxFiles) state.SkipWithError("history not capped");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadSettings200000History)->Unit(benchmark::kMillisecond);

QString HugeStoreDir() {
    const QString dir = Scratch().path() + QStringLiteral("/store");
    static bool written = false;
    if (!written) {
        QByteArray store;
        for (int i = 1; i <= kEntries; ++i)
            store +=
                "/old/properties-" + QByteArray::number(i) + ".txt=16;0;1;0.5/1;10;Courier;B\r\n";
        QDir().mkpath(dir);
        WriteBytes(dir + QStringLiteral("/FileProp.inf"), store);
        written = true;
    }
    return dir;
}

void BM_LoadStore200000(benchmark::State& state) {
    const QString dir = HugeStoreDir();
    for (auto _ : state) {
        TFileProperties store;
        store.LoadStore(dir);
        if (store.Count() != kEntries) state.SkipWithError("records lost");
    }
}
BENCHMARK(BM_LoadStore200000)->Unit(benchmark::kMillisecond);

// What opening a file costs with such a store: the lookup of a name (here the last).
void BM_LookupIn200000(benchmark::State& state) {
    TFileProperties store;
    store.LoadStore(HugeStoreDir());
    const QString last = QStringLiteral("/old/properties-%1.txt").arg(kEntries);
    for (auto _ : state) {
        TFilePropRec record;
        benchmark::DoNotOptimize(store.Lookup(last, &record));
    }
}
BENCHMARK(BM_LookupIn200000)->Unit(benchmark::kMillisecond);

void BM_SaveStore200000(benchmark::State& state) {
    TFileProperties store;
    store.LoadStore(HugeStoreDir());
    const QString out = Scratch().path() + QStringLiteral("/saved");
    QDir().mkpath(out);
    for (auto _ : state) {
        QString error;
        if (!store.SaveStore(out, &error)) state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_SaveStore200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No welcome texts and nothing written beside the build.
    SetProgramDirForTesting(Scratch().path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
