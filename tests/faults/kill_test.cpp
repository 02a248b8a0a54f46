// SIGKILL at random moments while a child process saves through the program's own code: a
// 50 MB document, the settings file and "FileProp.inf". After every kill the file on disk is the
// old version or the new one, whole, and nothing is left behind but, at most, the writer's own
// hidden temporary file.
#include "fault_documents.h"
#include "fault_versions.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using faults::DocumentVersion;
using faults::WholeVersion;

namespace {

constexpr int kRounds = 50;
constexpr qsizetype kDocumentSize = 50 << 20;

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What one run of the child said before it ended or was killed.
struct TChildRun {
    std::vector<int> started; // versions announced with "saving"
    std::vector<int> saved;   // versions reported as written
    QStringList failures;     // "failed" and "box" lines
    qint64 firstSaveMs = -1;  // from the first "saving" to the first "saved" (when not killed)
};

class KillDuringSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        dir_ = root_.path() + QStringLiteral("/docs");
        tmp_ = root_.path() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(dir_));
        ASSERT_TRUE(QDir().mkpath(tmp_));
        runtime_ = root_.path() + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(runtime_));
        QFile::setPermissions(runtime_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    }

    // Runs the child. With `killAfterMs` >= 0 it is killed that long after its first "saving",
    // with `killWhen` as soon as that holds (polled from the first "saving" on); otherwise it
    // makes `saves` saves and ends by itself.
    TChildRun Run(const QStringList& args, qint64 killAfterMs, int saves = 0,
                  const std::function<bool()>& killWhen = {}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), tmp_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        if (killAfterMs < 0 && !killWhen)
            env.insert(QStringLiteral("QUILLORY_FAULT_SAVES"), QString::number(saves));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(QUILLORY_FAULT_CHILD), args);
        EXPECT_TRUE(child.waitForStarted(10000));

        TChildRun run;
        QElapsedTimer sinceFirst;
        QByteArray pending;
        const auto readLines = [&] {
            pending += child.readAllStandardOutput();
            for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("saving ")) {
                    run.started.push_back(line.mid(7).toInt());
                    if (run.started.size() == 1) sinceFirst.start();
                } else if (line.startsWith("saved ")) {
                    run.saved.push_back(line.mid(6).toInt());
                    if (run.saved.size() == 1) run.firstSaveMs = sinceFirst.elapsed();
                } else {
                    run.failures << QString::fromUtf8(line);
                }
            }
        };
        while (run.started.empty() && child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(100);
            readLines();
        }
        if (killAfterMs >= 0 || killWhen) {
            const auto due = [&] {
                return killWhen ? killWhen() || sinceFirst.elapsed() > 60000
                                : sinceFirst.elapsed() >= killAfterMs;
            };
            while (sinceFirst.isValid() && !due() && child.state() != QProcess::NotRunning) {
                QThread::usleep(200);
                readLines();
            }
            ::kill(pid_t(child.processId()), SIGKILL);
        }
        child.waitForFinished(120000);
        readLines();
        return run;
    }

    // The hidden temporary file or safety copy the writer makes beside `name` while it saves.
    static bool IsWritersTemp(const QString& entry, const QString& name) {
        static const QRegularExpression suffix(QStringLiteral("^\\.qrm(-old)?~[A-Za-z0-9]{6}$"));
        return entry.startsWith(QLatin1Char('.') + name) &&
               suffix.match(entry.mid(name.size() + 1)).hasMatch();
    }

    // Checks the folder after a kill: `name`, maybe the writer's temporary file (removed here,
    // counted), maybe the writability probe (counted); the child's temporary folder stays empty.
    void CheckLeftovers(const QString& name, const QStringList& alsoThere = {}) {
        for (const QString& entry : Entries(dir_)) {
            if (entry == name || alsoThere.contains(entry)) continue;
            if (IsWritersTemp(entry, name)) {
                ++tempsLeft_;
                QFile::remove(dir_ + QLatin1Char('/') + entry);
            } else if (entry == QLatin1String("qrm~.tmp")) {
                ++probesLeft_;
                QFile::remove(dir_ + QLatin1Char('/') + entry);
            } else {
                ADD_FAILURE() << "stray file " << entry.toStdString();
            }
        }
        EXPECT_EQ(Entries(tmp_), QStringList{});
    }

    // Kill delays spread from "at once" to twice a save's length, so that kills land before,
    // in and after the first save; a little randomness on top.
    qint64 Delay(int round, qint64 saveMs) const {
        const qint64 spread = 2 * saveMs * round / (kRounds - 1);
        return spread + QRandomGenerator::global()->bounded(qint64(saveMs / 10 + 1));
    }

    void Report(const char* what, int oldKept, int newWritten) const {
        std::cout << what << ": " << oldKept << " rounds kept the old version, " << newWritten
                  << " wrote a new one; the writer's temporary file was left " << tempsLeft_
                  << " times, the writability probe " << probesLeft_ << " times\n";
    }

    QTemporaryDir root_;
    QString dir_;
    QString tmp_;
    QString runtime_;
    int tempsLeft_ = 0;
    int probesLeft_ = 0;
};

TEST_F(KillDuringSave, DocumentPageIsOldOrNewWhole) {
    const QString file = dir_ + QStringLiteral("/big.txt");
    WriteBytes(file, DocumentVersion(0, kDocumentSize));
    // How long one save takes here (setting the text included), from a run that is not killed.
    const TChildRun calibration = Run({"page", file, QString::number(kDocumentSize), "1"}, -1, 1);
    ASSERT_EQ(calibration.saved, std::vector<int>{1})
        << calibration.failures.join("\n").toStdString();
    ASSERT_EQ(WholeVersion(ReadBytes(file), kDocumentSize), 1);
    const qint64 saveMs = std::max<qint64>(calibration.firstSaveMs, 20);

    int version = 1; // on disk
    int next = 2;
    int oldKept = 0, newWritten = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TChildRun run =
            Run({"page", file, QString::number(kDocumentSize), QString::number(next)},
                Delay(round, saveMs));
        ASSERT_FALSE(run.started.empty());
        EXPECT_EQ(run.failures, QStringList{});
        const int onDisk = WholeVersion(ReadBytes(file), kDocumentSize);
        const bool known =
            onDisk == version || (onDisk >= run.started.front() && onDisk <= run.started.back());
        ASSERT_TRUE(known) << "the file holds " << onDisk << ", not " << version << " nor one of "
                           << run.started.front() << ".." << run.started.back();
        if (!run.saved.empty()) {
            EXPECT_GE(onDisk, run.saved.back()); // a reported save stays
        }
        (onDisk == version ? oldKept : newWritten)++;
        version = onDisk;
        next = run.started.back() + 1;
        CheckLeftovers(QStringLiteral("big.txt"));
    }
    Report("document page", oldKept, newWritten);
    EXPECT_GT(oldKept, 0) << "no kill landed before a save was complete";
    EXPECT_GT(newWritten, 0) << "no save was complete before a kill";
}

// A file with a second hard link is overwritten in place (a rename would part the two names),
// which no kill can make atomic: the old text must then be whole in the safety copy beside it.
// Half the kills come the moment the file starts to change, so that some land mid-write.
TEST_F(KillDuringSave, HardLinkedDocumentKeepsTheOldTextInTheSafetyCopy) {
    constexpr int kLinkedRounds = 20;
    constexpr qsizetype kSize = 20 << 20;
    const QString file = dir_ + QStringLiteral("/linked.txt");
    const QString link = dir_ + QStringLiteral("/other-name.txt");
    WriteBytes(file, DocumentVersion(0, kSize));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    const TChildRun calibration = Run({"page", file, QString::number(kSize), "1"}, -1, 1);
    ASSERT_EQ(calibration.saved, std::vector<int>{1})
        << calibration.failures.join("\n").toStdString();
    const qint64 saveMs = std::max<qint64>(calibration.firstSaveMs, 20);
    const QByteArray native = QFile::encodeName(file);
    const auto modified = [&] {
        struct stat st {};
        ::stat(native.constData(), &st);
        return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    };

    int version = 1;
    int next = 2;
    int torn = 0;
    for (int round = 0; round < kLinkedRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QStringList args{"page", file, QString::number(kSize), QString::number(next)};
        const qint64 before = modified();
        const TChildRun run = round % 2 == 0
                                  ? Run(args, -1, 0, [&] { return modified() != before; })
                                  : Run(args, 2 * saveMs * round / (kLinkedRounds - 1));
        ASSERT_FALSE(run.started.empty());
        const QByteArray bytes = ReadBytes(file);
        EXPECT_EQ(ReadBytes(link), bytes); // still one file under two names
        int onDisk = WholeVersion(bytes, kSize);
        QStringList copies;
        for (const QString& entry : Entries(dir_))
            if (IsWritersTemp(entry, QStringLiteral("linked.txt")) && entry.contains("-old~"))
                copies << entry;
        // The versions the file may hold: the one before this run, those the run wrote.
        const auto possible = [&](int v) {
            return v == version || (v >= run.started.front() && v <= run.started.back());
        };
        if (onDisk < 0) {
            // Killed while writing in place: the copy beside holds the text before that save.
            ++torn;
            ASSERT_EQ(copies.size(), 1) << "the old text is lost";
            const QByteArray copy = ReadBytes(dir_ + QLatin1Char('/') + copies.first());
            const int kept = WholeVersion(copy, kSize);
            ASSERT_TRUE(kept >= 0 && kept != run.started.back() && possible(kept))
                << "the safety copy holds " << kept;
            if (!run.saved.empty()) {
                EXPECT_GE(kept, run.saved.back());
            }
            WriteBytes(file, copy); // what a user would do with it
            onDisk = kept;
        } else {
            EXPECT_TRUE(possible(onDisk)) << "the file holds " << onDisk;
        }
        version = onDisk;
        next = run.started.back() + 1;
        CheckLeftovers(QStringLiteral("linked.txt"), {QStringLiteral("other-name.txt")});
    }
    std::cout << "hard-linked document: " << torn << " of " << kLinkedRounds
              << " kills left the file part-written, the old text whole in the safety copy\n";
    EXPECT_GT(torn, 0) << "no kill landed while the file was overwritten";
}

TEST_F(KillDuringSave, SettingsFileIsOldOrNewWhole) {
    // A settings file with a large section of another part of the program, kept as it is.
    QByteArray initial = "[Program]\r\nV=2300\r\n[Printing]\r\n";
    for (int i = 0; i < 100000; ++i)
        initial +=
            "Setting" + QByteArray::number(i) + "=a value that is kept as it was written\r\n";
    const QString file = dir_ + QStringLiteral("/quillory.INI");
    WriteBytes(file, initial);

    const TChildRun calibration = Run({"settings", file, "1"}, -1, 1);
    ASSERT_EQ(calibration.saved, std::vector<int>{1})
        << calibration.failures.join("\n").toStdString();
    const qint64 saveMs = std::max<qint64>(calibration.firstSaveMs, 5);

    int next = 2;
    int oldKept = 0, newWritten = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QByteArray old = ReadBytes(file);
        const TChildRun run = Run({"settings", file, QString::number(next)}, Delay(round, saveMs));
        ASSERT_FALSE(run.started.empty());
        EXPECT_EQ(run.failures, QStringList{});
        // What each announced save writes: the same steps on the old file's text.
        TProfileFile expected;
        expected.LoadFromBytes(old);
        std::map<QByteArray, int> versions{{old, 0}};
        for (int v = run.started.front(); v <= run.started.back(); ++v) {
            WriteSettings(expected, faults::SettingsVersion(v), TExitState{});
            versions.emplace(expected.ToBytes(), v);
        }
        const auto found = versions.find(ReadBytes(file));
        ASSERT_NE(found, versions.end()) << "the settings file is neither old nor new";
        (found->second == 0 ? oldKept : newWritten)++;
        next = run.started.back() + 1;
        CheckLeftovers(QStringLiteral("quillory.INI"));
    }
    Report("settings file", oldKept, newWritten);
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(newWritten, 0);
}

TEST_F(KillDuringSave, PropertiesFileIsOldOrNewWhole) {
    QByteArray initial;
    for (int i = 0; i < 50000; ++i)
        initial +=
            "/documents/file-" + QByteArray::number(i) + ".txt=16;0;1;0.5/1;10;Courier New;B\r\n";
    const QString file = dir_ + QStringLiteral("/FileProp.inf");
    WriteBytes(file, initial);
    const QString scratch = root_.path() + QStringLiteral("/expected");
    ASSERT_TRUE(QDir().mkpath(scratch));

    const TChildRun calibration = Run({"properties", dir_, "1"}, -1, 1);
    ASSERT_EQ(calibration.saved, std::vector<int>{1})
        << calibration.failures.join("\n").toStdString();
    const qint64 saveMs = std::max<qint64>(calibration.firstSaveMs, 5);

    int next = 2;
    int oldKept = 0, newWritten = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QByteArray old = ReadBytes(file);
        const TChildRun run =
            Run({"properties", dir_, QString::number(next)}, Delay(round, saveMs));
        ASSERT_FALSE(run.started.empty());
        EXPECT_EQ(run.failures, QStringList{});
        // What each announced save writes: the same steps on a copy of the old file.
        WriteBytes(scratch + QStringLiteral("/FileProp.inf"), old);
        TFileProperties expected;
        expected.Capacity = faults::kStoreCapacity;
        expected.LoadStore(scratch);
        std::map<QByteArray, int> versions{{old, 0}};
        for (int v = run.started.front(); v <= run.started.back(); ++v) {
            faults::StoreVersion(expected, v);
            QString error;
            ASSERT_TRUE(expected.SaveStore(scratch, &error)) << error.toStdString();
            versions.emplace(ReadBytes(scratch + QStringLiteral("/FileProp.inf")), v);
        }
        const auto found = versions.find(ReadBytes(file));
        ASSERT_NE(found, versions.end()) << "FileProp.inf is neither old nor new";
        (found->second == 0 ? oldKept : newWritten)++;
        next = run.started.back() + 1;
        CheckLeftovers(QStringLiteral("FileProp.inf"));
    }
    Report("properties file", oldKept, newWritten);
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(newWritten, 0);
}

} // namespace
