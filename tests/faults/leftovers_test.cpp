// What killed saves leave behind, and the next start of the real program: stale temporaries
// beside the files it knows are removed, the safety copy of an interrupted save in place is
// offered back, and what a running save still uses is left alone. The kill rounds kill the
// real program while it saves a large page.
#include "fault_documents.h"

#include "e2e/e2e_helpers.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace e2e;

namespace {
// Settings with the document in the Reopen list, so the next start knows it. The unsaved
// change is not kept for recovery (MaxSnapshotSize=0), so no recovery question comes between a
// kill and the next start's window: what is looked at here is the saving's own leftovers.
QByteArray SettingsKnowing(const QString& doc) {
    return SettingsWithOptions("MaxSnapshotSize=0\r\n") +
           "[History]\r\nHistoryCount=1\r\nFileName_1=" + QFile::encodeName(doc) + "\r\n";
}

QStringList Leftovers(const QString& dir) {
    return Entries(dir).filter(QRegularExpression("\\.qrm"));
}

QString Offer(const QString& doc, const QString& copy) {
    return "A save of \"" + doc + "\" was interrupted; the text it had before is kept in \"" +
           copy + "\". Put that text back?";
}
} // namespace

class SaveLeftovers : public e2e::Test {};

TEST_F(SaveLeftovers, TheNextStartRemovesTemporariesAndOffersTheSafetyCopy) {
    struct TCase {
        const char* name;
        const char* answer;
        bool restored;
    };
    for (const TCase c :
         {TCase{"Yes puts the old text back", "y", true}, TCase{"No keeps the copy", "n", false}}) {
        SCOPED_TRACE(c.name);
        ProgramRunner r;
        const QString dir = r.Home() + "/docs";
        QDir().mkpath(dir);
        const QString doc = WriteFile(dir + "/doc.txt", "half writ");
        WriteFile(r.SettingsFile(), SettingsKnowing(doc));
        const QString temp = WriteFile(dir + "/.doc.txt.qrm~a1B2c3", "part of a new text");
        const QString copy = WriteFile(dir + "/.doc.txt.qrm-old~x9Y8z7", "the old text\n");
        // A save of another running program still writes this one: it holds the lock.
        const QString busy = WriteFile(dir + "/.doc.txt.qrm~busy00", "being written");
        const int busyFd = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
        // Another file's leftovers and a look-alike of the user's are not the program's business.
        const QString foreign = WriteFile(dir + "/.other.txt.qrm~q1w2e3", "other");
        const QString usersOwn = WriteFile(dir + "/.doc.txt.qrm~notes.txt", "mine");

        QProcess& program = r.Start({});
        EXPECT_EQ(r.WaitForBox(0, 60000), Offer(doc, copy));
        r.AnswerBox({c.answer});
        const QString window = r.WaitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        ProgramRunner::WaitFor([] { return false; }, 500);
        EXPECT_EQ(ReadFile(doc), c.restored ? "the old text\n" : "half writ");
        EXPECT_FALSE(QFileInfo::exists(temp));
        EXPECT_EQ(QFileInfo::exists(copy), !c.restored);
        EXPECT_TRUE(QFileInfo::exists(busy));
        EXPECT_TRUE(QFileInfo::exists(foreign));
        EXPECT_TRUE(QFileInfo::exists(usersOwn));
        r.Keys(window, {"alt+f", "x"});
        EXPECT_TRUE(ProgramRunner::WaitForExit(program));
        EXPECT_EQ(r.Boxes().size(), 1);
        ::close(busyFd);
    }
}

// The real program saving a 50 MB page is killed at spread moments, by rename and in place
// (the file has a second name). The file is always the old or the new version, whole; the
// next start leaves no leftover of that save, and answering Yes to an offered safety copy
// gives the old version back.
TEST_F(SaveLeftovers, KillingTheProgramWhileItSavesLeavesNothingTheNextStartDoesNotTidy) {
    constexpr qsizetype kSize = 50 * 1024 * 1024;
    const QByteArray old = faults::DocumentVersion(0, kSize);
    for (const bool hardLinked : {false, true}) {
        for (const int delayMs : {0, 10, 30, 60, 100, 200}) {
            SCOPED_TRACE(std::string(hardLinked ? "in place" : "by rename") + ", kill after " +
                         std::to_string(delayMs) + " ms");
            ProgramRunner r;
            const QString dir = r.Home() + "/docs";
            QDir().mkpath(dir);
            const QString doc = WriteFile(dir + "/doc.txt", old);
            if (hardLinked) {
                ASSERT_EQ(::link(QFile::encodeName(doc).constData(),
                                 QFile::encodeName(r.Home() + "/second-name.txt").constData()),
                          0);
            }
            WriteFile(r.SettingsFile(), SettingsKnowing(doc));
            QProcess& program = r.Start({doc});
            const QString window = r.WaitForMainWindow();
            ASSERT_FALSE(window.isEmpty());
            r.Keys(window, {"ctrl+End"});
            r.Type(window, "x");
            r.WaitUntilIdle();
            // Ctrl+S from a process of its own, so that this one watches the save from its start.
            r.Focus(window);
            QProcess key;
            key.setProcessEnvironment(r.Environment());
            key.start("xdotool", {"key", "ctrl+s"});
            // The kill comes a spread time after the save has begun (its first hidden file).
            QElapsedTimer begun;
            begun.start();
            while (Leftovers(dir).isEmpty() && begun.elapsed() < 20000)
                ::usleep(500);
            QThread::msleep(delayMs);
            ::kill(pid_t(program.processId()), SIGKILL);
            program.waitForFinished(10000);
            key.waitForFinished(10000);
            const QByteArray after = ReadFile(doc);
            EXPECT_TRUE(after == old || after == old + "x") << "the file is neither version";

            const QStringList left = Leftovers(dir);
            if (!left.isEmpty())
                std::cout << "left by the kill: " << left.join(", ").toStdString() << "\n";
            QProcess& next = r.Start({});
            const bool offered = !left.filter(".qrm-old~").isEmpty();
            if (offered) {
                EXPECT_TRUE(r.WaitForBox(0, 60000).startsWith("A save of \"" + doc + "\""));
                r.AnswerBox({"y"});
            }
            const QString nextWindow = r.WaitForMainWindow();
            ASSERT_FALSE(nextWindow.isEmpty());
            ProgramRunner::WaitFor([] { return false; }, 500);
            EXPECT_EQ(Leftovers(dir), QStringList{}) << "left: " << left.join(", ").toStdString();
            if (offered) {
                EXPECT_EQ(ReadFile(doc), old);
            }
            r.Keys(nextWindow, {"alt+f", "x"});
            EXPECT_TRUE(ProgramRunner::WaitForExit(next));
        }
    }
}
