// Speed of the profile index on 10 MB settings files: reading them from disk with
// TProfileFile::Load (as the program reads its settings), looking names up, and writing back.
//
//   profile_bench [benchmark flags]
//
// Two files: 10 MB of short sections ("[s1]", "[s2]", ...) and 10 MB of keys in ten sections
// ("[Section0]", "Key1=value 1", ...), both with CR LF.
#include "platform/profile_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Measures TProfileFile on two generated files that are built on first use, outside the timed
// loops, and kept for the rest of the run. SectionsFile and KeysFile each return a path, a size
// and a count; the size feeds the throughput figures and the size check, the count tells Names
// which numbers exist. Loaded reads a file into a fresh index, inside the timing for the load
// benchmarks and outside it for the others. The lookup and write benchmarks also check their
// results, so a fast but wrong answer is reported as an error.
constexpr qsizetype kBytes = 10 << 20;
constexpr int kKeySections = 10;
constexpr int kLookups = 100000;

// Created at the first call and shared by both files; the folder is removed when statics are
// destroyed at exit.
QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

struct TBenchFile {
    QString path;
    qsizetype size = 0;
    int count = 0; // sections, or keys per section
};

// Aborts on a failed or short write, since every later figure would be wrong. The QFile closes on
// return, which flushes the data before anyone loads it.
TBenchFile Write(const QString& name, const QByteArray& bytes, int count) {
    TBenchFile file{Scratch().filePath(name), bytes.size(), count};
    QFile f(file.path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
    return file;
}

const TBenchFile& SectionsFile() {
    static const TBenchFile file = [] {
        QByteArray text;
        text.reserve(kBytes + 64);
        int i = 0;
        // Numbers run from 1 without gaps, so the last i is also the count, about 963 000
        // sections. The last entry may pass kBytes by a few bytes, which the 64 spare bytes in the
        // reserve cover.
        while (text.size() < kBytes)
            text += "[s" + QByteArray::number(++i) + "]\r\n";
        return Write(QStringLiteral("sections.INI"), text, i);
    }();
    return file;
}

const TBenchFile& KeysFile() {
    static const TBenchFile file = [] {
        QByteArray text;
        text.reserve(kBytes + 64);
        int perSection = 0;
        for (int s = 0; s < kKeySections; ++s) {
            text += "[Section" + QByteArray::number(s) + "]\r\n";
            int k = 0;
            // The limit is cumulative: section s ends once the text reaches (s + 1) * 1 048 576
            // bytes, so the overshoot of one section does not add up over the next ones.
            while (text.size() < (s + 1) * (kBytes / kKeySections)) {
                ++k;
                text += "Key" + QByteArray::number(k) + "=value " + QByteArray::number(k) + "\r\n";
            }
            // Taken from the first section, about 48 700 keys; the others can differ by one key,
            // which hardly shifts the hit rate.
            if (s == 0) perSection = k;
        }
        return Write(QStringLiteral("keys.INI"), text, perSection);
    }();
    return file;
}

TProfileFile Loaded(const TBenchFile& file, benchmark::State& state) {
    TProfileFile ini;
    QString error;
    // A failed load marks the benchmark as failed but still returns the index; when this happens
    // before the loop, the loop does not run at all.
    if (!ini.Load(file.path, &error)) state.SkipWithError(qPrintable(error));
    return ini;
}

void BM_LoadSections(benchmark::State& state) {
    const TBenchFile& file = SectionsFile();
    for (auto _ : state) {
        // The index is destroyed at the end of each iteration, so the time covers freeing it as
        // well as loading it.
        TProfileFile ini = Loaded(file, state);
        benchmark::DoNotOptimize(ini);
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_LoadSections)->Unit(benchmark::kMillisecond);

void BM_LoadKeys(benchmark::State& state) {
    const TBenchFile& file = KeysFile();
    for (auto _ : state) {
        TProfileFile ini = Loaded(file, state);
        benchmark::DoNotOptimize(ini);
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_LoadKeys)->Unit(benchmark::kMillisecond);

// Names asked for in another case than written, half of them present.
std::vector<QString> Names(const char* prefix, int count) {
    std::mt19937 random(7);
    std::vector<QString> names;
    names.reserve(kLookups);
    for (int i = 0; i < kLookups; ++i) {
        // Draws from 1 to 2 * count, of which only 1 to count exist: with a count of 4 the names
        // run from 1 to 8 and 5 to 8 are misses.
        const int n = int(random() % unsigned(2 * count)) + 1;
        names.push_back(QLatin1String(prefix) + QString::number(n));
    }
    return names;
}

void BM_LookupSections(benchmark::State& state) {
    const TBenchFile& file = SectionsFile();
    const TProfileFile ini = Loaded(file, state);
    const std::vector<QString> names = Names("S", file.count);
    for (auto _ : state) {
        int found = 0;
        for (const QString& name : names) {
            found += ini.SectionExists(name);
            // The key "k" is in no section, so this times a read that falls back to the default.
            // One item in the rate therefore stands for two calls.
            benchmark::DoNotOptimize(ini.ReadString(name, QStringLiteral("k"), QString()));
        }
        // About 50 000 hits are expected. A lookup that minded case would find none and fail here.
        if (found < kLookups / 3 || found > 2 * kLookups / 3) state.SkipWithError("lookups");
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LookupSections)->Unit(benchmark::kMillisecond);

void BM_LookupKeys(benchmark::State& state) {
    const TBenchFile& file = KeysFile();
    const TProfileFile ini = Loaded(file, state);
    const std::vector<QString> names = Names("KEY", file.count);
    for (auto _ : state) {
        int found = 0;
        int i = 0;
        for (const QString& name : names) {
            const QString section = QStringLiteral("section%1").arg(i++ % kKeySections);
            // An empty default marks a miss, because every key in the file has a value. Building
            // the section name is part of the time.
            found += !ini.ReadString(section, name, QString()).isEmpty();
        }
        if (found < kLookups / 3 || found > 2 * kLookups / 3) state.SkipWithError("lookups");
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LookupKeys)->Unit(benchmark::kMillisecond);

// What the exit does: a few settings written, the file's bytes made.
void BM_WriteAndMakeBytes(benchmark::State& state) {
    const TBenchFile& file = KeysFile();
    for (auto _ : state) {
        state.PauseTiming();
        TProfileFile ini = Loaded(file, state);
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) {
            // Keys 1, 98, 195 up to 4754 all exist, so these replace values, while the Options
            // section is new to the file.
            ini.WriteString(QStringLiteral("Section5"), QStringLiteral("Key%1").arg(i * 97 + 1),
                            QStringLiteral("new"));
            ini.WriteString(QStringLiteral("Options"), QStringLiteral("Option%1").arg(i),
                            QString::number(i));
        }
        const QByteArray bytes = ini.ToBytes();
        // The 50 shorter values take away 336 bytes and the Option lines add 630 in the file's own
        // format, so a result smaller than the file means that entries were dropped.
        if (bytes.size() < file.size) state.SkipWithError("bytes lost");
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_WriteAndMakeBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
