// The real program saves onto a full disk and into places the user may not write: the file on
// disk stays the old version or becomes the new one, whole, and every failure is shown.
#include "fault_documents.h"

#include "e2e/e2e_helpers.h"

#include <QElapsedTimer>

#include <functional>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace e2e;

namespace {
void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}
} // namespace

// A document on a disk that has no room for its next version.
class FullDisk : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        disk_ = runner.Home() + "/disk";
        ASSERT_TRUE(QDir().mkpath(disk_));
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
        if (::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0, "size=1m") == 0) {
            mounted_ = true;
        } else {
            // No mounting here: a file-size limit makes the same writes fail.
            std::cout << "cannot mount a small tmpfs (" << std::strerror(errno)
                      << "); the program runs under a file-size limit instead\n";
            // A little more than the old text: the safety copy fits, the new text does not.
            runner.LimitFileSize(Old().size() + 2);
        }
    }
    void TearDown() override {
        e2e::Test::TearDown();
        if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }
    // Takes every byte of room left on the disk.
    void Fill() {
        if (!mounted_) return; // the file-size limit already stops every larger write
        const int fd = ::open(QFile::encodeName(disk_ + "/filler").constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        for (const qsizetype size : {block.size(), qsizetype(1)})
            while (::write(fd, block.constData(), size_t(size)) == size) {
            }
        ::close(fd);
    }
    void Free() { QFile::remove(disk_ + "/filler"); }
    QStringList Documents() const {
        QStringList names = Entries(disk_);
        names.removeAll("filler");
        return names;
    }

    // The old text fills its last block, so that any longer text needs room the disk lacks.
    static QByteArray Old() {
        constexpr qsizetype kSize = 300 * 1024;
        return faults::DocumentVersion(0, kSize).left(kSize - 1) + '\n';
    }
    QString disk_;
    bool mounted_ = false;
};

TEST_F(FullDisk, SaveFailsWithAMessageAndTheOldFileStaysWhole) {
    struct TCase {
        const char* name;
        bool hardLinked; // written in place (with a safety copy) rather than by a rename
    };
    for (const TCase c : {TCase{"by rename", false}, TCase{"in place", true}}) {
        SCOPED_TRACE(c.name);
        for (const QString& entry : Entries(disk_))
            QFile::remove(disk_ + "/" + entry);
        const QString doc = WriteFile(disk_ + "/doc.txt", Old());
        if (c.hardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(doc).constData(),
                             QFile::encodeName(disk_ + "/link.txt").constData()),
                      0);
        }
        const QStringList documents = Documents();
        const int boxesBefore = int(runner.Boxes().size());
        Fill();

        QProcess& program = runner.Start({doc});
        const QString window = runner.WaitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        runner.Keys(window, {"ctrl+End"});
        runner.Type(window, "more");
        runner.Keys(window, {"ctrl+s"});
        const QString reason = mounted_ ? "No space left on device." : "File too large.";
        EXPECT_EQ(runner.WaitForBox(boxesBefore), "Error: Cannot save \"" + doc + "\": " + reason);
        runner.AnswerBox({"Return"});
        EXPECT_EQ(ReadFile(doc), Old());
        EXPECT_EQ(Documents(), documents); // no temporary file left behind
        EXPECT_EQ(Entries(runner.Home() + "/tmp"), QStringList{});

        if (!mounted_) {
            // The limit stays: leaving without saving keeps the old text.
            runner.Keys(window, {"alt+f", "x"});
            EXPECT_EQ(runner.WaitForBox(boxesBefore + 1), "Save changes to \"" + doc + "\"?");
            runner.AnswerBox({"n"});
            EXPECT_TRUE(ProgramRunner::WaitForExit(program));
            EXPECT_EQ(ReadFile(doc), Old());
            continue;
        }
        // With room again, the same save works and writes the text typed before.
        Free();
        runner.Keys(window, {"ctrl+s"});
        const QByteArray saved = Old() + "more";
        EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == saved; }, 10000));
        runner.Keys(window, {"alt+f", "x"});
        EXPECT_TRUE(ProgramRunner::WaitForExit(program));
        EXPECT_EQ(int(runner.Boxes().size()), boxesBefore + 1);
        EXPECT_EQ(Documents(), documents);
        if (c.hardLinked) {
            EXPECT_EQ(ReadFile(disk_ + "/link.txt"), saved);
        }
    }
}

// Root ignores permissions: the program runs as "nobody" here.
class NotWritable : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
        docs_ = runner.Home() + "/docs";
        ASSERT_TRUE(QDir().mkpath(docs_));
        runner.RunAsUser(65534, 65534);
    }
    void TearDown() override {
        e2e::Test::TearDown();
        ::chmod(QFile::encodeName(docs_).constData(), 0755);
    }
    QString docs_;
};

TEST_F(NotWritable, ReadOnlyFileIsNotOverwrittenAndTheSaveDialogComes) {
    const QString doc = WriteFile(docs_ + "/locked.txt", "old text\n");
    ASSERT_EQ(::chown(QFile::encodeName(doc).constData(), 65534, 65534), 0);
    SetMode(doc, 0444);
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "new");
    runner.Keys(window, {"ctrl+s"});
    // A file marked read-only is saved under another name: the save dialog asks for it.
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] {
            const QString id =
                runner.XDoTool({"search", "--onlyvisible", "--name", "Save Document"});
            if (id.isEmpty()) return false;
            runner.Keys(id.section('\n', 0, 0), {"Escape"});
            return true;
        },
        10000));
    EXPECT_EQ(ReadFile(doc), "old text\n");
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(0), "Save changes to \"" + doc + "\"?");
    runner.AnswerBox({"n"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(ReadFile(doc), "old text\n");
    EXPECT_EQ(Entries(docs_), QStringList{"locked.txt"});
}

TEST_F(NotWritable, WritableFileInALockedFolderIsWrittenInPlace) {
    const QString doc = WriteFile(docs_ + "/open.txt", "old text\n");
    ASSERT_EQ(::chown(QFile::encodeName(doc).constData(), 65534, 65534), 0);
    SetMode(doc, 0640);
    SetMode(docs_, 0555);
    struct stat before {};
    ::stat(QFile::encodeName(doc).constData(), &before);
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "new");
    runner.Keys(window, {"ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == "old text\nnew"; }, 10000));
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    struct stat after {};
    ::stat(QFile::encodeName(doc).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(docs_), QStringList{"open.txt"});
    EXPECT_EQ(Entries(runner.Home() + "/tmp"), QStringList{}); // the safety copy went again
}

TEST_F(NotWritable, NewFileInALockedFolderFailsWithAMessage) {
    SetMode(docs_, 0555);
    const QString doc = docs_ + "/new.txt";
    QProcess& program = runner.Start({doc});
    EXPECT_EQ(runner.WaitForBox(0), "File \"" + doc + "\" does not exist! Create it?");
    runner.AnswerBox({"y"});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Type(window, "text");
    runner.Keys(window, {"ctrl+s"});
    EXPECT_EQ(runner.WaitForBox(1), "Error: Cannot save \"" + doc + "\": Permission denied.");
    runner.AnswerBox({"Return"});
    EXPECT_EQ(Entries(docs_), QStringList{});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(2), "Save changes to \"" + doc + "\"?");
    runner.AnswerBox({"n"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(Entries(docs_), QStringList{});
}

namespace {
// Runs `act` in a child process as another user (as root: "nobody"; otherwise the test's own
// user, the only one there is); true when it succeeded.
bool AsOtherUser(const std::function<bool()>& act) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(act() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
} // namespace

// The program (as root when the test is) edits a file in a folder everyone may write in; while
// it is open another user replaces it by a symbolic link to a file of the program's user. Save
// writes nothing through the link, says why, and the other file stays as it was.
class PlantedLink : public e2e::Test {};

TEST_F(PlantedLink, SaveDoesNotFollowALinkPutInPlaceOfTheLoadedFile) {
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    SetMode(runner.Home(), 0711); // the other user reaches the shared folder
    const QString common = runner.Home() + "/common";
    ASSERT_TRUE(QDir().mkpath(common));
    SetMode(common, 0777);
    const QString doc = WriteFile(common + "/y.txt", "shared text\n");
    SetMode(doc, 0666);
    const QString secret = WriteFile(runner.Home() + "/secret.txt", "only mine\n");
    SetMode(secret, 0600);

    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "typed");
    ASSERT_TRUE(AsOtherUser([&] {
        const QByteArray name = QFile::encodeName(doc);
        return ::unlink(name.constData()) == 0 &&
               ::symlink(QFile::encodeName(secret).constData(), name.constData()) == 0;
    }));
    runner.Keys(window, {"ctrl+s"});
    EXPECT_EQ(runner.WaitForBox(0), "Error: Cannot save \"" + doc +
                                        "\": It is no longer the file that was loaded: a symbolic "
                                        "link to \"" +
                                        secret + "\" has taken its place. Nothing was written.");
    runner.AnswerBox({"Return"});
    EXPECT_EQ(ReadFile(secret), "only mine\n");
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(doc).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Entries(common), QStringList{"y.txt"});
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(1), "Save changes to \"" + doc + "\"?");
    runner.AnswerBox({"n"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(ReadFile(secret), "only mine\n");
    if (HasFailure()) runner.Screenshot(QDir::tempPath() + "/quillory-planted-link.png");
}
