// Another program changes, truncates, replaces or deletes a file while the real program has it
// open, or while it is still loading it: the program asks before the user's text and the other
// program's meet, and whatever is saved afterwards is what the user chose.
#include "e2e/e2e_helpers.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/stat.h>

using namespace e2e;

namespace {
QString Question(const QString& file) {
    return "Another application has modified\r\n\"" + file + "\" \r\nReload it?";
}

// Replaces a file the way many editors save: a new file renamed over the old one.
void ReplaceFile(const QString& path, const QByteArray& bytes) {
    WriteFile(path + ".new", bytes);
    ASSERT_TRUE(::rename(QFile::encodeName(path + ".new").constData(),
                         QFile::encodeName(path).constData()) == 0);
}

// True while the process has the file open.
bool HasOpen(qint64 pid, const QString& file) {
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
        if (QFileInfo(fds + "/" + fd).symLinkTarget() == file) return true;
    return false;
}
} // namespace

class ExternalChange : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
        docs_ = runner.Home() + "/docs";
    }
    QString docs_;
};

TEST_F(ExternalChange, ChangedTruncatedReplacedOrDeletedWhileOpen) {
    const QString changed = WriteFile(docs_ + "/changed.txt", "changed: old\n");
    const QString truncated = WriteFile(docs_ + "/truncated.txt", "truncated: old\n");
    const QString replaced = WriteFile(docs_ + "/replaced.txt", "replaced: old\n");
    const QString deleted = WriteFile(docs_ + "/deleted.txt", "deleted: old\n");
    QProcess& program = runner.Start({changed, truncated, replaced, deleted});
    // Files of the first start's own command line open behind the first one.
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + changed), "Quillory (" + changed + ")");
    const QString window = runner.WaitForMainWindow();
    runner.Focus(window);
    QThread::msleep(100); // the other program's time stamps come later than the loads

    WriteFile(changed, "changed: new\n");
    QFile(truncated).resize(0);
    ReplaceFile(replaced, "replaced: new\n");
    QFile::remove(deleted);

    // Coming back to the program: one question for each file still there and changed, in tab
    // order. Reload the changed and the replaced file, keep the text of the truncated one.
    runner.Reactivate(window);
    EXPECT_EQ(runner.WaitForBox(0), Question(changed));
    runner.AnswerBox({"y"});
    EXPECT_EQ(runner.WaitForBox(1), Question(truncated));
    runner.AnswerBox({"n"});
    EXPECT_EQ(runner.WaitForBox(2), Question(replaced));
    runner.AnswerBox({"y"});
    QThread::msleep(500);
    EXPECT_EQ(runner.Boxes().size(), 3); // none for the deleted file
    // The first tab was selected before and is again.
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + changed + ")"});

    // Coming back again asks nothing: the answers stand until the files change again.
    runner.Reactivate(window);
    QThread::msleep(500);
    EXPECT_EQ(runner.Boxes().size(), 3);

    // What each page holds now, saved with one more line: the deleted file comes back.
    const struct {
        QString file;
        QByteArray text;
    } expected[] = {{changed, "changed: new\n"},
                    {truncated, "truncated: old\n"},
                    {replaced, "replaced: new\n"},
                    {deleted, "deleted: old\n"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file.toStdString());
        EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + e.file), "Quillory (" + e.file + ")");
        runner.Keys(window, {"ctrl+End", "x", "ctrl+s"});
        EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(e.file) == e.text + "x"; }, 10000))
            << ReadFile(e.file).toStdString();
        runner.Keys(window, {"ctrl+Tab"});
    }
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes().size(), 3);
    EXPECT_EQ(Entries(docs_),
              (QStringList{"changed.txt", "deleted.txt", "replaced.txt", "truncated.txt"}));
}

// Starts the program on a large file (so that it holds it open for a while as it reads it) and
// changes the file meanwhile, by rewriting it in place or by replacing it; returns the program.
class ChangeWhileLoading : public ExternalChange {
protected:
    QProcess& StartAndChange(bool replace) {
        QByteArray big;
        for (int i = 0; big.size() < (40 << 20); ++i)
            big += "line " + QByteArray::number(i) + " of the file as it was when the load began\n";
        file_ = WriteFile(docs_ + "/loading.txt", big);
        QProcess& program = runner.Start({file_});
        QElapsedTimer waited;
        waited.start();
        bool seenOpen = false;
        while (!seenOpen && waited.elapsed() < 20000 && program.state() == QProcess::Running)
            seenOpen = HasOpen(program.processId(), file_);
        QThread::msleep(20); // past the time stamp taken as the load began
        const bool stillOpen = seenOpen && HasOpen(program.processId(), file_);
        if (replace)
            ReplaceFile(file_, kNow);
        else
            WriteFile(file_, kNow);
        std::cout << (replace ? "replaced" : "rewritten in place") << ": the change came "
                  << (stillOpen ? "while the file was open" : "as the load ended") << " after "
                  << waited.elapsed() << " ms\n";
        return program;
    }
    // The page holds what is on disk: saved with one more line, that is what is there.
    void SaveWithOneMoreLineAndExit(QProcess& program, const QString& window) {
        runner.Keys(window, {"ctrl+End", "x", "ctrl+s"});
        EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(file_) == kNow + "x"; }, 10000));
        runner.Keys(window, {"alt+f", "x"});
        EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    }
    const QByteArray kNow = "the file as another program left it\n";
    QString file_;
};

TEST_F(ChangeWhileLoading, IsAskedAboutWhenTheProgramIsActivatedAgain) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "rewritten in place");
        const int boxes = int(runner.Boxes().size());
        QProcess& program = StartAndChange(replace);
        const QString window = runner.WaitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        runner.Focus(window); // the first activation: the window is shown
        runner.Reactivate(window);
        EXPECT_EQ(runner.WaitForBox(boxes), Question(file_));
        runner.AnswerBox({"y"});
        SaveWithOneMoreLineAndExit(program, window);
        EXPECT_EQ(runner.Boxes().size(), boxes + 1);
    }
}

// A change made while the file loads is asked about when the window is first activated, so a
// user who types and saves at once cannot overwrite the other program's text unasked.
TEST_F(ChangeWhileLoading, IsAskedAboutAtTheFirstActivation) {
    QProcess& program = StartAndChange(true);
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.WaitUntilIdle();
    runner.Focus(window);
    EXPECT_EQ(runner.WaitForBox(0), Question(file_));
    runner.AnswerBox({"y"});
    SaveWithOneMoreLineAndExit(program, window);
}

namespace {
QString QuestionWithEdits(const QString& file) {
    return "Another application has modified\r\n\"" + file +
           "\" \r\nYour unsaved changes to it will be lost. Reload it?";
}
QString SaveOverQuestion(const QString& file) {
    return "\"" + file +
           "\" was changed by another application since it was loaded!\r\nOverwrite it with "
           "this document?";
}
// Gives the file the modification time it had before (a restore, cp -p).
void KeepModificationTime(const QString& path, const QByteArray& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    WriteFile(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}
} // namespace

// Changes that keep or set back the time stamp, and changes made while the window stays active:
// each is asked about before the user's text and the other program's meet. With unsaved edits
// the reload question says they would be lost, and Return keeps them.
TEST_F(ExternalChange, EqualOrOlderTimeStampsAndChangesWhileActiveAreAskedAbout) {
    const QString restored = WriteFile(docs_ + "/restored.txt", "restored: old\n");
    const QString active = WriteFile(docs_ + "/active.txt", "active: old\n");
    QProcess& program = runner.Start({restored, active});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + restored), "Quillory (" + restored + ")");
    const QString window = runner.WaitForMainWindow();
    runner.Focus(window);

    // Same size, the old time stamp: still a change. The page has edits: Return answers No.
    runner.Keys(window, {"ctrl+End", "e"});
    KeepModificationTime(restored, "restored: new\n");
    runner.Reactivate(window);
    EXPECT_EQ(runner.WaitForBox(0), QuestionWithEdits(restored));
    runner.AnswerBox({"Return"});
    // The edits stayed, and the answer stands: the save writes them without another question.
    runner.Keys(window, {"ctrl+s"});
    EXPECT_TRUE(
        ProgramRunner::WaitFor([&] { return ReadFile(restored) == "restored: old\ne"; }, 10000))
        << ReadFile(restored).toStdString();

    // Changed while the window stays active: the save asks first; Return (No) writes nothing,
    // Yes writes the page.
    runner.Keys(window, {"ctrl+Tab"});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + active), "Quillory (" + active + ")");
    runner.Keys(window, {"ctrl+End", "a"});
    WriteFile(active, "active: theirs\n");
    runner.Keys(window, {"ctrl+s"});
    EXPECT_EQ(runner.WaitForBox(1), SaveOverQuestion(active));
    runner.AnswerBox({"Return"});
    QThread::msleep(300);
    EXPECT_EQ(ReadFile(active), "active: theirs\n");
    runner.Keys(window, {"ctrl+s"});
    EXPECT_EQ(runner.WaitForBox(2), SaveOverQuestion(active));
    runner.AnswerBox({"y"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(active) == "active: old\na"; }, 10000))
        << ReadFile(active).toStdString();

    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes().size(), 3);
}

// A later start hands over a file while the external-change question is open: the file opens
// only after the answer, and Yes reloads the page it was asked about, not the new current one.
// The same while the "does not exist" prompt of a hand-over is open.
TEST_F(ExternalChange, HandOversWaitUntilTheQuestionIsAnsweredAndTheAnswerKeepsItsPage) {
    const QString changed = WriteFile(docs_ + "/changed.txt", "changed: old\n");
    const QString other = WriteFile(docs_ + "/other.txt", "other\n");
    const QString third = WriteFile(docs_ + "/third.txt", "third\n");
    QProcess& program = runner.Start({changed});
    ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + changed), "Quillory (" + changed + ")");
    const QString window = runner.WaitForMainWindow();
    runner.Focus(window);
    runner.Keys(window, {"ctrl+End", "e"}); // unsaved edits on the page asked about
    WriteFile(changed, "changed: new\n");
    runner.Reactivate(window);
    EXPECT_EQ(runner.WaitForBox(0), QuestionWithEdits(changed));

    QProcess& second = runner.Start({other});
    EXPECT_TRUE(ProgramRunner::WaitForExit(second));
    QThread::msleep(500);
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + changed + ")"});
    runner.AnswerBox({"y"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + other), "Quillory (" + other + ")");

    // A hand-over of a missing file asks to create it; another one arrives meanwhile.
    QProcess& missing = runner.Start({docs_ + "/missing.txt"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(missing));
    EXPECT_EQ(runner.WaitForBox(1),
              "File \"" + docs_ + "/missing.txt\" does not exist! Create it?");
    QProcess& fourth = runner.Start({third});
    EXPECT_TRUE(ProgramRunner::WaitForExit(fourth));
    QThread::msleep(300);
    runner.AnswerBox({"n"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + third), "Quillory (" + third + ")");

    // Every page holds its file as it is: nothing is asked at exit, nothing was written.
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes().size(), 2);
    EXPECT_EQ(ReadFile(changed), "changed: new\n");
    EXPECT_EQ(ReadFile(other), "other\n");
    EXPECT_FALSE(QFileInfo::exists(docs_ + "/missing.txt"));
}
