// The real program killed with unsaved changes: the next start offers them and restores every
// document byte for byte, with its character set and line ends; damaged snapshots are reported
// and kept aside; two running copies never take each other's snapshots.
#include "e2e/e2e_helpers.h"

#include "platform/file_age.h"
#include "platform/text_file_format.h"
#include "recovery/snapshot_format.h"

#include <QRegularExpression>

using namespace e2e;

namespace {
const QString kRecoverTitle = QStringLiteral("Recover Unsaved Documents");

// The restored documents hold unsaved edits, so the question says they would be lost.
QString ChangedQuestion(const QString& file) {
    return "Another application has modified\r\n\"" + file +
           "\" \r\nYour unsaved changes to it will be lost. Reload it?";
}

// The snapshots in the state folder: file name -> parsed snapshot (or its error).
struct TFound {
    QString path;
    TSnapshotParse parsed;
};
std::vector<TFound> Snapshots(const QString& folder) {
    std::vector<TFound> found;
    for (const QString& name : QDir(folder).entryList({"*.snapshot"}, QDir::Files, QDir::Name))
        found.push_back({folder + "/" + name, ParseSnapshot(ReadFile(folder + "/" + name))});
    return found;
}

// The snapshot of the process whose document has this name ("" and the number for untitled).
std::optional<TSnapshot> SnapshotOf(const QString& folder, qint64 pid, const QString& file,
                                    int untitled = 0) {
    for (const TFound& f : Snapshots(folder))
        if (f.parsed.snapshot && f.parsed.snapshot->owner.pid == pid &&
            f.parsed.snapshot->fileName == file &&
            (!file.isEmpty() || f.parsed.snapshot->untitledNumber == untitled))
            return f.parsed.snapshot;
    return std::nullopt;
}

// The bytes a snapshot's document is saved as.
QByteArray SavedBytes(const TSnapshot& s) {
    return EncodeTextFile(QString::fromUtf8(s.text), s.format).bytes;
}

// A snapshot of an ended run, written as the program writes them.
void WriteOrphan(const QString& folder, int document, TSnapshot s) {
    s.owner = {999999001, 42, BootId()};
    WriteFile(QStringLiteral("%1/999999001-42-%2.snapshot").arg(folder).arg(document),
              SerializeSnapshot(s));
}

class Recovery : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
        docs_ = runner.Home() + "/docs";
        state_ = runner.Home() + "/state/quillory";
    }
    // Presses ctrl+Tab until the window shows the document.
    bool GoTo(const QString& window, const QString& name) {
        for (int i = 0; i < 8; ++i) {
            if (runner.WindowTitles().contains("Quillory (" + name + ")")) return true;
            runner.Keys(window, {"ctrl+Tab"});
        }
        return runner.WindowTitles().contains("Quillory (" + name + ")");
    }
    QString docs_;
    QString state_;
};
} // namespace

TEST_F(Recovery, KilledWithFiveUnsavedDocumentsAllComeBackByteForByte) {
    const QByteArray latinBytes = "caf\xe9 cr\xe8me\r\nsecond line\r\n"; // Windows-1252, CR LF
    const QByteArray bomBytes = "\xef\xbb\xbf"
                                "B\xc3\xbc"
                                "cher\nzweite\n"; // UTF-8 BOM, LF
    QByteArray bigBytes;
    for (int i = 0; bigBytes.size() < (50 << 20); ++i)
        bigBytes += "line " + QByteArray::number(i) + " of a large document \xe2\x82\xac\n";
    const QString latin = WriteFile(docs_ + "/latin.txt", latinBytes);
    const QString bom = WriteFile(docs_ + "/bom.txt", bomBytes);
    const QString big = WriteFile(docs_ + "/big.txt", bigBytes);
    const QString unchanged = WriteFile(docs_ + "/unchanged.txt", "left alone\n");

    QProcess& first = runner.Start({latin, bom, big, unchanged});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + latin), "Quillory (" + latin + ")");
    const QString window = runner.WaitForMainWindow();
    ASSERT_TRUE(runner.WaitUntilIdle());
    const qint64 firstPid = first.processId();
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "latin edit");
    ASSERT_TRUE(GoTo(window, bom));
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "bom edit");
    ASSERT_TRUE(GoTo(window, big));
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "big edit");
    // An edit at the start too: the text after it is not where the editor keeps it whole.
    runner.Keys(window, {"ctrl+Home"});
    runner.Type(window, "big start ");
    runner.Keys(window, {"ctrl+n"});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (Untitled.1"), "Quillory (Untitled.1)");
    runner.Type(window, "first untitled");
    runner.Keys(window, {"Return"});
    runner.Type(window, "more");
    runner.Keys(window, {"ctrl+n"});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (Untitled.2"), "Quillory (Untitled.2)");
    runner.Type(window, "second untitled");

    // What each document would be saved as now.
    const QByteArray latinExpected = latinBytes + "latin edit";
    const QByteArray bomExpected = bomBytes + "bom edit";
    const QByteArray bigExpected = "big start " + bigBytes + "big edit";
    const QByteArray firstUntitled = "first untitled\nmore";
    QByteArray secondUntitled = "second untitled";

    // Each changed document has its snapshot within a few seconds; the unchanged one has none.
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            const auto untitled2 = SnapshotOf(state_, firstPid, "", 2);
            return untitled2 && SavedBytes(*untitled2) == secondUntitled;
        },
        15000));
    EXPECT_FALSE(SnapshotOf(state_, firstPid, unchanged).has_value());
    EXPECT_EQ(Snapshots(state_).size(), 5u);
    for (const TFound& f : Snapshots(state_)) {
        EXPECT_TRUE(f.parsed.snapshot.has_value()) << f.parsed.error.toStdString();
        EXPECT_EQ(QFileInfo(f.path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }

    // Typing up to a few seconds before the end is kept too.
    runner.Type(window, " tail");
    secondUntitled += " tail";
    ProgramRunner::WaitFor([] { return false; }, 5500);
    first.kill();
    first.waitForFinished();
    // Meanwhile another program changes one of the files.
    const QByteArray bomOnDisk = "\xef\xbb\xbf"
                                 "changed by another program\n";
    WriteFile(bom, bomOnDisk);

    QProcess& second = runner.Start({});
    const QString dialog = runner.WaitForWindowId(kRecoverTitle);
    ASSERT_FALSE(dialog.isEmpty());
    runner.Screenshot(QDir::tempPath() + "/quillory-recovery-dialog.png");
    runner.Keys(dialog, {"Return"}); // Restore All
    const QString window2 = runner.WaitForMainWindow();
    // The changed file is pointed out; the others are not.
    if (runner.WaitForBox(0, 5000).isEmpty()) runner.Reactivate(window2);
    EXPECT_EQ(runner.WaitForBox(0), ChangedQuestion(bom));
    runner.AnswerBox({"n"}); // keep the unsaved version
    ASSERT_TRUE(runner.WaitUntilIdle());
    EXPECT_EQ(runner.Boxes().size(), 1);

    // The restored documents are the new run's snapshots, taken from its pages: byte for byte
    // what the killed run would have saved.
    const qint64 secondPid = second.processId();
    const struct {
        QString file;
        int untitled;
        QByteArray bytes;
        TTextFileFormat format;
    } expected[] = {
        {latin, 0, latinExpected, {TTextEncoding::Windows1252, TLineEndStyle::CrLf}},
        {bom, 0, bomExpected, {TTextEncoding::Utf8Bom, TLineEndStyle::Lf}},
        {big, 0, bigExpected, {TTextEncoding::Utf8, TLineEndStyle::Lf}},
        {"", 1, firstUntitled, {TTextEncoding::Utf8, TLineEndStyle::Lf}},
        {"", 2, secondUntitled, {TTextEncoding::Utf8, TLineEndStyle::Lf}},
    };
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] { return SnapshotOf(state_, secondPid, "", 2).has_value(); }, 15000));
    for (const auto& e : expected) {
        SCOPED_TRACE(
            (e.file.isEmpty() ? QString("Untitled.%1").arg(e.untitled) : e.file).toStdString());
        const std::optional<TSnapshot> s = SnapshotOf(state_, secondPid, e.file, e.untitled);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->format, e.format);
        EXPECT_TRUE(SavedBytes(*s) == e.bytes) << SavedBytes(*s).left(200).toStdString();
    }
    // The killed run's snapshots are gone once the new run holds the documents.
    for (const TFound& f : Snapshots(state_))
        EXPECT_EQ(f.parsed.snapshot->owner.pid, secondPid) << f.path.toStdString();

    // Saving the named ones writes what was typed before the kill, in the file's own format.
    for (const auto& e : expected) {
        if (e.file.isEmpty()) continue;
        SCOPED_TRACE(e.file.toStdString());
        ASSERT_TRUE(GoTo(window2, e.file));
        runner.Keys(window2, {"ctrl+s"});
        EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(e.file) == e.bytes; }, 15000));
    }
    // Saved, their snapshots go; the untitled ones stay until they are saved or given up.
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return Snapshots(state_).size() == 2; }, 10000));
    EXPECT_FALSE(SnapshotOf(state_, secondPid, latin).has_value());

    // A clean end, the unsaved ones given up ("No" to saving): nothing is left.
    runner.Keys(window2, {"alt+f", "x"});
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(runner.WaitForBox(1 + i).startsWith("Save changes to \"Untitled."));
        runner.AnswerBox({"n"});
    }
    EXPECT_TRUE(ProgramRunner::WaitForExit(second));
    EXPECT_EQ(Entries(state_), QStringList{});
}

TEST_F(Recovery, ADamagedSnapshotIsReportedAndKeptAsideAndLaterKeepsTheRest) {
    QDir().mkpath(state_);
    QDir().mkpath(docs_);
    TSnapshot good;
    good.fileName = docs_ + "/kept.txt";
    good.text = "kept for later";
    good.format = {TTextEncoding::Utf8, TLineEndStyle::Lf};
    WriteOrphan(state_, 1, good);
    QByteArray cut = SerializeSnapshot(good);
    cut.chop(4);
    WriteFile(state_ + "/999999001-42-2.snapshot", cut);

    QProcess& program = runner.Start({});
    const QString box = runner.WaitForBox(0, 30000);
    EXPECT_TRUE(box.startsWith("Unsaved changes kept from a previous run could not be read back:"))
        << box.toStdString();
    EXPECT_TRUE(box.contains("\"999999001-42-2.snapshot\": its text is cut short"))
        << box.toStdString();
    EXPECT_TRUE(box.contains(state_ + "/damaged/999999001-42-2.snapshot")) << box.toStdString();
    runner.AnswerBox({"Return"});
    // The readable one is offered; "Later" (Escape) keeps it for the next start.
    const QString dialog = runner.WaitForWindowId(kRecoverTitle);
    ASSERT_FALSE(dialog.isEmpty());
    runner.Keys(dialog, {"Escape"});
    const QString window = runner.WaitForMainWindow();
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (Untitled.1)"});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(Entries(state_),
              (QStringList{"999999001-42-1.snapshot", "999999001-42.lock", "damaged"}));
    EXPECT_EQ(Entries(state_ + "/damaged"), QStringList{"999999001-42-2.snapshot"});
    EXPECT_EQ(ReadFile(state_ + "/damaged/999999001-42-2.snapshot"), cut);

    // The next start offers it again; restored, it is a page with unsaved changes.
    QProcess& next = runner.Start({});
    const QString again = runner.WaitForWindowId(kRecoverTitle);
    ASSERT_FALSE(again.isEmpty());
    runner.Keys(again, {"Return"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + good.fileName),
              "Quillory (" + good.fileName + ")");
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] { return !QFile::exists(state_ + "/999999001-42-1.snapshot"); }, 10000));
    const QString window2 = runner.WaitForMainWindow();
    runner.Keys(window2, {"ctrl+s"});
    EXPECT_TRUE(
        ProgramRunner::WaitFor([&] { return ReadFile(good.fileName) == "kept for later"; }, 10000));
    runner.Keys(window2, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(next));
}

TEST_F(Recovery, TwoRunningCopiesNeverTakeEachOthersSnapshots) {
    const QString a = WriteFile(docs_ + "/a.txt", "a\n");
    const QString b = WriteFile(docs_ + "/b.txt", "b\n");
    QProcess& first = runner.Start({a});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + a), "Quillory (" + a + ")");
    const QString window1 = runner.WaitForMainWindow();
    // Options > Multiple Copies: the next start opens a window of its own.
    // (Up from the first item wraps to the last, Stay-On-Top; the one above it.)
    runner.Keys(window1, {"alt+o", "Up", "Up", "Return"});
    runner.Keys(window1, {"ctrl+End"});
    runner.Type(window1, "first copy");
    // Kept whole: the first snapshot may follow the first key.
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            const auto s = SnapshotOf(state_, first.processId(), a);
            return s && SavedBytes(*s) == "a\nfirst copy";
        },
        15000));

    QProcess& second = runner.Start({b});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + b, 30000), "Quillory (" + b + ")");
    ASSERT_EQ(second.state(), QProcess::Running);
    QString window2;
    for (const QString& id : runner.XDoTool({"search", "--name", "Quillory \\("}).split('\n'))
        if (runner.XDoTool({"getwindowname", id}).contains(b)) window2 = id;
    ASSERT_FALSE(window2.isEmpty());
    runner.Keys(window2, {"ctrl+End"});
    runner.Type(window2, "second copy");
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            const auto s = SnapshotOf(state_, second.processId(), b);
            return s && SavedBytes(*s) == "b\nsecond copy";
        },
        15000));
    // The second copy offered nothing of the first, which still runs.
    EXPECT_TRUE(runner.WaitForWindowId(kRecoverTitle, 2000).isEmpty());

    // The first copy dies; a third copy takes its document, and leaves the second's alone.
    const qint64 firstPid = first.processId();
    first.kill();
    first.waitForFinished();
    QProcess& third = runner.Start({});
    const QString dialog = runner.WaitForWindowId(kRecoverTitle);
    ASSERT_FALSE(dialog.isEmpty());
    runner.Keys(dialog, {"Return"});
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] { return SnapshotOf(state_, third.processId(), a).has_value(); }, 15000));
    const std::optional<TSnapshot> taken = SnapshotOf(state_, third.processId(), a);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(SavedBytes(*taken), "a\nfirst copy");
    EXPECT_FALSE(SnapshotOf(state_, firstPid, a).has_value());
    const std::optional<TSnapshot> kept = SnapshotOf(state_, second.processId(), b);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(SavedBytes(*kept), "b\nsecond copy");
    EXPECT_EQ(second.state(), QProcess::Running);
    second.kill();
    third.kill();
    second.waitForFinished();
    third.waitForFinished();
}

TEST_F(Recovery, AFileReopenedAtStartTakesItsRestoredTextAsAnEdit) {
    const QString file = WriteFile(docs_ + "/reopened.txt", "on disk\n");
    WriteFile(runner.SettingsFile(),
              SettingsWithOptions("AutoLoadFiles=1\r\n[AutoLoad]\r\nLoadFiles=1\r\nFileName_1=" +
                                  file.toUtf8() + "\r\n"));
    QDir().mkpath(state_);
    TSnapshot s;
    s.fileName = file;
    s.text = "on disk\r\nunsaved\r\n";
    s.format = {TTextEncoding::Utf8, TLineEndStyle::Lf};
    s.fileDate = FileAge(file);
    WriteOrphan(state_, 1, s);

    QProcess& program = runner.Start({});
    const QString dialog = runner.WaitForWindowId(kRecoverTitle);
    ASSERT_FALSE(dialog.isEmpty());
    // The question comes once the last run's documents are open again.
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + file + ")"});
    runner.Keys(dialog, {"Return"});
    const QString window = runner.WaitForMainWindow();
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] { return SnapshotOf(state_, program.processId(), file).has_value(); }, 15000));
    EXPECT_EQ(SavedBytes(*SnapshotOf(state_, program.processId(), file)), "on disk\nunsaved\n");
    // Undo brings back the file's text: the page was replaced by one edit, not silently.
    runner.Keys(window, {"ctrl+z"});
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            const auto now = SnapshotOf(state_, program.processId(), file);
            return now && SavedBytes(*now) == "on disk\n";
        },
        15000));
    runner.Keys(window, {"ctrl+z", "ctrl+s"}); // a second Undo restores the edit
    EXPECT_TRUE(
        ProgramRunner::WaitFor([&] { return ReadFile(file) == "on disk\nunsaved\n"; }, 10000));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(Entries(state_), QStringList{});
}

// A state folder that cannot be made: typing goes on, and the user is told once that unsaved
// changes would not survive a crash.
TEST_F(Recovery, SnapshotsThatCannotBeWrittenAreToldOnce) {
    WriteFile(runner.Home() + "/state", "a file where the state folder should be");
    QProcess& program = runner.Start({});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Focus(window);
    runner.Keys(window, {"a"});
    const QString box = runner.WaitForBox(0, 20000);
    EXPECT_TRUE(box.contains(state_)) << box.toStdString();
    EXPECT_TRUE(box.endsWith("Unsaved changes cannot be kept for recovery after a crash; save "
                             "your documents to keep them."))
        << box.toStdString();
    runner.AnswerBox({"Return"});
    runner.Keys(window, {"b"});
    QThread::msleep(7000); // past the next snapshot: no second box
    EXPECT_EQ(runner.Boxes().size(), 1);
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(1), "Save changes to \"Untitled.1\"?");
    runner.AnswerBox({"n"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
}
