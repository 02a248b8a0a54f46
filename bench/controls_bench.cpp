// Benchmarks of the document editor: loading large files, offsets, tab stops, typing latency,
// with the naive bare-QScintilla load as the baseline and peak memory measured in child processes.
//
//   controls_bench [benchmark flags]           the benchmarks (files generated in a temp folder)
//   controls_bench --generate <dir>            writes the generated files and exits
//   controls_bench --peak <case> <file>        one load in this process, prints "peak_kib=<n>"
#include "editor/rich_edit.h"
#include "editor/rich_edit_probe.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using SB = QsciScintillaBase;

// ---- Generated files -------------------------------------------------------------------------

const char* const kWords[] = {"lorem", "ipsum", "dolor",  "sit",    "amet",  "consectetur",
                              "elit",  "sed",   "tempor", "labore", "magna", "aliqua",
                              "café",  "naïve", "größe",  "señor",  "déjà",  "vu",
                              "the",   "of",    "and",    "a",      "to",    "in"};

// Lines of a number, a tab and 3 to 12 words with some non-ASCII text, LF line ends (the common
// case on this platform, and the one that makes the loader rewrite every break).
QByteArray GeneratedText(qint64 size) {
    QRandomGenerator rng(42);
    QByteArray out;
    out.reserve(size + 200);
    for (qint64 line = 0; out.size() < size; ++line) {
        out += QByteArray::number(line);
        out += '\t';
        const int words = 3 + int(rng.bounded(10));
        for (int w = 0; w < words; ++w) {
            if (w) out += ' ';
            out += kWords[rng.bounded(int(std::size(kWords)))];
        }
        out += '\n';
    }
    return out;
}

// One line of words, no line break.
QByteArray SingleLine(qint64 size) {
    QRandomGenerator rng(7);
    QByteArray out;
    out.reserve(size + 20);
    while (out.size() < size) {
        if (!out.isEmpty()) out += ' ';
        out += kWords[rng.bounded(int(std::size(kWords)))];
    }
    return out;
}

struct TDataFile {
    const char* name;
    qint64 size;
    bool singleLine;
};

const TDataFile kFiles[] = {{"2MB.txt", 2 << 20, false},
                            {"20MB.txt", 20 << 20, false},
                            {"100MB.txt", 100 << 20, false},
                            {"5MB_line.txt", 5 << 20, true},
                            {"50MB_line.txt", 50 << 20, true}};

void Generate(const QString& dir) {
    QDir().mkpath(dir);
    for (const TDataFile& f : kFiles) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(f.name);
        if (QFileInfo(path).size() >= f.size) continue;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(f.singleLine ? SingleLine(f.size) : GeneratedText(f.size));
    }
}

QString DataDir() {
    static QTemporaryDir temp;
    static const QString dir = [] {
        const QString given = qEnvironmentVariable("QUILLORY_BENCH_DATA");
        const QString d = given.isEmpty() ? temp.path() : given;
        Generate(d);
        return d;
    }();
    return dir;
}

QString DataFile(int index) {
    return DataDir() + QLatin1Char('/') + QLatin1String(kFiles[index].name);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Peak resident memory of this process (VmHWM: unlike getrusage's maximum, not inherited from
// the parent across exec).
long PeakKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The text with CR LF breaks, as a program would hand it to SetText.
QString CrLfText(const QString& path) {
    const QByteArray bytes = ReadAll(path);
    QByteArray crlf;
    crlf.reserve(bytes.size() + bytes.size() / 16);
    qsizetype from = 0;
    for (qsizetype lf; (lf = bytes.indexOf('\n', from)) >= 0; from = lf + 1) {
        crlf.append(bytes.constData() + from, lf - from);
        crlf.append("\r\n", 2);
    }
    crlf.append(bytes.constData() + from, bytes.size() - from);
    return QString::fromUtf8(crlf);
}

std::unique_ptr<TPliRichEdit> ShownEditor() {
    auto edit = std::make_unique<TPliRichEdit>();
    edit->resize(1000, 700);
    edit->SetLoading(false);
    edit->show();
    QCoreApplication::processEvents();
    return edit;
}

std::unique_ptr<QsciScintilla> ShownBareEditor() {
    auto bare = std::make_unique<QsciScintilla>();
    bare->resize(1000, 700);
    bare->show();
    QCoreApplication::processEvents();
    return bare;
}

// The naive way: the whole file in one SCI_SETTEXT of a default document, then one paint.
void NaiveLoad(QsciScintilla& bare, const QString& path) {
    const QByteArray bytes = ReadAll(path);
    bare.SendScintilla(SB::SCI_SETTEXT, 0UL, bytes.constData());
    bare.repaint();
}

// The program's way, as the document page does it.
int EditorLoad(TPliRichEdit& edit, const QString& path) {
    edit.SetLoading(true);
    edit.SetUpdating(true);
    const int result = edit.LoadFromFile(path);
    edit.SetUpdating(false);
    edit.SetLoading(false);
    edit.repaint();
    return result;
}

void SetCounters(benchmark::State& state, qint64 fileBytes) {
    state.counters["MB/s"] = benchmark::Counter(double(fileBytes) / (1 << 20),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// ---- Loading ---------------------------------------------------------------------------------

void BM_LoadFromFile(benchmark::State& state) {
    const QString path = DataFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = ShownEditor();
        state.ResumeTiming();
        benchmark::DoNotOptimize(EditorLoad(*edit, path));
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
    SetCounters(state, QFileInfo(path).size());
}

void BM_SetText(benchmark::State& state) {
    const QString path = DataFile(int(state.range(0)));
    const QString text = CrLfText(path);
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = ShownEditor();
        state.ResumeTiming();
        edit->SetLoading(true);
        edit->SetText(text);
        edit->SetLoading(false);
        edit->repaint();
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
    SetCounters(state, QFileInfo(path).size());
}

void BM_NaiveSetText(benchmark::State& state) {
    const QString path = DataFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = ShownBareEditor();
        state.ResumeTiming();
        NaiveLoad(*bare, path);
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
    SetCounters(state, QFileInfo(path).size());
}

// The 5 MB single line under Scintilla's layout options: arg 1 the wrap mode (SC_WRAP_*), arg 2
// the position cache size (0: Scintilla's default of 1024), arg 3 the layout cache level.
void BM_SingleLineLayout(benchmark::State& state) {
    const QString path = DataFile(3);
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = ShownEditor();
        edit->ChangeWordWrap(false);
        TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_SETWRAPMODE, state.range(0));
        if (state.range(1) > 0)
            TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_SETPOSITIONCACHE,
                                                           state.range(1));
        TRichEditProbe::Component(*edit).SendScintilla(SB::SCI_SETLAYOUTCACHE, state.range(2));
        state.ResumeTiming();
        EditorLoad(*edit, path);
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}

// ---- Peak memory in a fresh process per case ---------------------------------------------------

int PeakChild(const QString& what, const QString& path) {
    long before = PeakKib();
    if (what == QLatin1String("naive")) {
        auto bare = ShownBareEditor();
        before = PeakKib();
        NaiveLoad(*bare, path);
    } else if (what == QLatin1String("settext")) {
        auto edit = ShownEditor();
        // The peak so far is the high-water mark: taken after building the text, which costs
        // more than setting it, it would hide what the editor adds.
        before = PeakKib();
        const QString text = CrLfText(path);
        edit->SetLoading(true);
        edit->SetText(text);
        edit->SetLoading(false);
        edit->repaint();
    } else {
        auto edit = ShownEditor();
        before = PeakKib();
        EditorLoad(*edit, path);
    }
    std::printf("peak_kib=%ld before_kib=%ld\n", PeakKib(), before);
    std::fflush(stdout);
    return 0;
}

QString SelfPath;

void BM_PeakMemory(benchmark::State& state, const char* what) {
    const QString path = DataFile(int(state.range(0)));
    double peak = 0, before = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(SelfPath, {QStringLiteral("--peak"), QLatin1String(what), path});
        child.waitForFinished(-1);
        const QString out = QString::fromLatin1(child.readAllStandardOutput());
        peak =
            out.section(QLatin1String("peak_kib="), 1).section(QLatin1Char(' '), 0, 0).toDouble();
        before = out.section(QLatin1String("before_kib="), 1).trimmed().toDouble();
    }
    const double file = double(QFileInfo(path).size()) / 1024;
    state.counters["peak_MiB"] = peak / 1024;
    state.counters["peak_x_file"] = peak / file;
    state.counters["added_x_file"] = (peak - before) / file;
}

// ---- Offsets, typing and caret moves in a loaded 100 MB document -------------------------------

// Shared by the benchmarks on the 100 MB document; destroyed in main, before the application.
std::unique_ptr<TPliRichEdit> LargeEditor;

TPliRichEdit& LoadedLarge() {
    if (!LargeEditor) {
        LargeEditor = ShownEditor();
        EditorLoad(*LargeEditor, DataFile(2));
    }
    return *LargeEditor;
}

qsizetype Where(benchmark::State& state, qsizetype total) {
    switch (state.range(0)) {
    case 0:
        return 10;
    case 1:
        return total / 2;
    default:
        return total - 10;
    }
}

void BM_OffsetToPosition(benchmark::State& state) {
    TPliRichEdit& edit = LoadedLarge();
    const qsizetype offset = Where(state, edit.TextLength());
    for (auto _ : state)
        benchmark::DoNotOptimize(edit.PositionOfOffset(offset));
}

void BM_PositionToOffset(benchmark::State& state) {
    TPliRichEdit& edit = LoadedLarge();
    const qsizetype pos = Where(state, edit.PositionOfOffset(edit.TextLength()));
    for (auto _ : state)
        benchmark::DoNotOptimize(edit.OffsetOfPosition(pos));
}

// SetSel and the caret's line and column, as the status line reads them after every move.
void BM_SetSelAndCaretPos(benchmark::State& state) {
    TPliRichEdit& edit = LoadedLarge();
    const int offset = int(Where(state, edit.TextLength()));
    int line = 0, column = 0;
    for (auto _ : state) {
        edit.SetSel(offset, 0);
        edit.GetCaretPos(line, column);
        benchmark::DoNotOptimize(line + column);
    }
}

void SendKey(QWidget& w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &release);
}

// One typed character at the end of the document, with the repaint it causes.
void BM_KeystrokeAtEnd(benchmark::State& state) {
    TPliRichEdit& edit = LoadedLarge();
    edit.SetSel(edit.TextLength(), 0);
    edit.repaint();
    for (auto _ : state) {
        SendKey(edit, Qt::Key_A, QStringLiteral("a"));
        edit.repaint();
    }
}

// A caret move (Left, then Right) at the end of the document, with its repaint.
void BM_CaretMoveAtEnd(benchmark::State& state) {
    TPliRichEdit& edit = LoadedLarge();
    edit.SetSel(edit.TextLength(), 0);
    edit.repaint();
    bool left = true;
    for (auto _ : state) {
        SendKey(edit, left ? Qt::Key_Left : Qt::Key_Right);
        edit.repaint();
        left = !left;
    }
}

// One typed character, or a caret move (Left, then Right), at the end of a single-line file
// (arg: the file): a typed character makes Scintilla lay the whole line out again.
void BM_SingleLineAction(benchmark::State& state, bool type) {
    auto edit = ShownEditor();
    EditorLoad(*edit, DataFile(int(state.range(0))));
    edit->SetSel(edit->TextLength(), 0);
    edit->repaint();
    bool left = true;
    for (auto _ : state) {
        if (type) {
            SendKey(*edit, Qt::Key_A, QStringLiteral("a"));
        } else {
            SendKey(*edit, left ? Qt::Key_Left : Qt::Key_Right);
            left = !left;
        }
        edit->repaint();
    }
}

// ---- Tab stops
// -----------------------------------------------------------------------------------

// An uneven list on a 450 000-line text with a tab on every line (two lists in turn, so every
// iteration changes every line).
void BM_SetTabStops(benchmark::State& state) {
    QByteArray bytes;
    for (int line = 0; line < 450000; ++line)
        bytes += "Line " + QByteArray::number(line) + "\tcolumn two\tthree é\r\n";
    auto edit = ShownEditor();
    edit->SetLoading(true);
    edit->SetText(QString::fromUtf8(bytes));
    edit->SetLoading(false);
    const QString lists[] = {QStringLiteral("0.5;1.25;2;3.1"), QStringLiteral("0.6;1.3;2.2")};
    int turn = 0;
    for (auto _ : state) {
        edit->SetTabSettings(lists[turn]);
        turn ^= 1;
    }
    state.counters["lines"] = double(edit->LineCount());
}

void Register() {
    for (int f = 0; f < 4; ++f) {
        const std::string name = kFiles[f].name;
        benchmark::RegisterBenchmark(("LoadFromFile/" + name).c_str(), BM_LoadFromFile)
            ->Arg(f)
            ->Iterations(f == 2 ? 3 : 5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("NaiveSetText/" + name).c_str(), BM_NaiveSetText)
            ->Arg(f)
            ->Iterations(f == 2 ? 3 : 5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (f != 3)
            benchmark::RegisterBenchmark(("SetText/" + name).c_str(), BM_SetText)
                ->Arg(f)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    for (int f : {2, 3}) {
        const std::string name = kFiles[f].name;
        for (const char* what : {"load", "settext", "naive"}) {
            if (f == 3 && std::string(what) == "settext") continue;
            benchmark::RegisterBenchmark(("PeakMemory/" + std::string(what) + "/" + name).c_str(),
                                         BM_PeakMemory, what)
                ->Arg(f)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    // Wrap none / word / char, position cache default / 64k entries, layout cache caret / page.
    for (const auto& args :
         std::vector<std::vector<int64_t>>{{SB::SC_WRAP_NONE, 0, SB::SC_CACHE_CARET},
                                           {SB::SC_WRAP_NONE, 65536, SB::SC_CACHE_CARET},
                                           {SB::SC_WRAP_NONE, 0, SB::SC_CACHE_PAGE},
                                           {SB::SC_WRAP_WORD, 0, SB::SC_CACHE_CARET},
                                           {SB::SC_WRAP_CHAR, 0, SB::SC_CACHE_CARET},
                                           {SB::SC_WRAP_WHITESPACE, 65536, SB::SC_CACHE_PAGE}})
        benchmark::RegisterBenchmark("SingleLineLayout/5MB_line", BM_SingleLineLayout)
            ->Args(args)
            ->ArgNames({"wrap", "poscache", "layoutcache"})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (auto* fn : {BM_OffsetToPosition, BM_PositionToOffset, BM_SetSelAndCaretPos}) {
        const char* name = fn == BM_OffsetToPosition   ? "OffsetToPosition/100MB"
                           : fn == BM_PositionToOffset ? "PositionToOffset/100MB"
                                                       : "SetSelAndCaretPos/100MB";
        benchmark::RegisterBenchmark(name, fn)
            ->ArgName("start_middle_end")
            ->DenseRange(0, 2)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("KeystrokeAtEnd/100MB", BM_KeystrokeAtEnd)
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("CaretMoveAtEnd/100MB", BM_CaretMoveAtEnd)
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (int f : {3, 4})
        for (bool type : {true, false})
            benchmark::RegisterBenchmark(
                ((type ? "KeystrokeAtEnd/" : "CaretMoveAtEnd/") +
                 std::string(kFiles[f].name).substr(0, std::string(kFiles[f].name).size() - 4))
                    .c_str(),
                BM_SingleLineAction, type)
                ->Arg(f)
                ->Iterations(10)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::RegisterBenchmark("SetTabStops/450000_lines", BM_SetTabStops)
        ->Iterations(4)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--generate")) {
        Generate(args[2]);
        return 0;
    }
    if (args.size() >= 4 && args[1] == QLatin1String("--peak")) return PeakChild(args[2], args[3]);
    SelfPath = QCoreApplication::applicationFilePath();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LargeEditor.reset();
    return 0;
}
