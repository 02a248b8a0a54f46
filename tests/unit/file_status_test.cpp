// Tests on real files: the status test and its messages, attributes, writable folders, the
// wildcard search, deleting, backups and temporary copies.
#include "file_test_helpers.h"
#include "framework/file_checks.h"
#include "platform/file_paths.h"
#include "platform/file_search.h"
#include "platform/file_status.h"
#include "platform/safe_file_writer.h"
#include "platform/system_paths.h"
#include "support/seams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace filetest;

namespace {

// Each test works in its own subfolder of a temporary folder. Tests may change the mode of that
// subfolder, and put it back so that the files in it can still be removed.
class FileStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        SetMode(root_.path(), 0755); // the restricted user must reach the files below
        dir_ = root_.path() + QStringLiteral("/work");
        ASSERT_TRUE(QDir().mkpath(dir_));
        // Open to everyone, so that a child running as the restricted user can create and delete
        // here until a test takes that right away.
        SetMode(dir_, 0777);
    }
    QString Path(const QString& name) const { return dir_ + QLatin1Char('/') + name; }
    // Creates the file, or overwrites an existing one, and returns its full path, so a call can
    // stand directly where a name is needed.
    QString File(const QString& name, const QByteArray& data = "text") const {
        WriteBytes(Path(name), data);
        return Path(name);
    }

    QTemporaryDir root_;
    QString dir_;
};

TEST_F(FileStatusTest, MessagesByCode) {
    struct TRow {
        int code;
        const char* expected;
    };
    // Codes 0 to 3 are the program's own and the rest are errno values. The two overlap: ENOENT is
    // 2 on Linux, so a missing file must be turned into 0 first or it would read as locked.
    // Folders and special files have their own texts; other codes end with the system's error
    // text, expected here in English.
    const TRow rows[] = {
        {0, "Error: \"/a/b.txt\" not found!"},
        {1, ""},
        {2, "Error: Cannot open \"/a/b.txt\"; locked by another program!"},
        {3, "Error: Drive not ready; cannot open \"/a/b.txt\"!"},
        {EISDIR, "Error: Cannot open \"/a/b.txt\": it is a folder, not a file!"},
        {EINVAL, "Error: Cannot open \"/a/b.txt\": it is not a regular file (a fifo, device or "
                 "socket)!"},
        {EACCES, "Error: Cannot open \"/a/b.txt\": Permission denied!"},
        {ENAMETOOLONG, "Error: Cannot open \"/a/b.txt\": File name too long!"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(FileStatusMessage("/a/b.txt", row.code), QString(row.expected));
    }
}

TEST_F(FileStatusTest, StatusOfNamesThatCannotBeOpened) {
    File("plain.txt");
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    // A plain open of a fifo for reading waits until a writer appears, so a status test that
    // simply opened it would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0644), 0);
    // The link targets are relative and are looked up from the folder of the link, not from the
    // current one. The link "loop" points to itself and so can never be resolved.
    ASSERT_EQ(::symlink("plain.txt", QFile::encodeName(Path("link")).constData()), 0);
    ASSERT_EQ(::symlink("gone.txt", QFile::encodeName(Path("dangling")).constData()), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(Path("loop")).constData()), 0);
    struct TRow {
        const char* name;
        QString path;
        int expected;
    };
    // A missing folder and a file used as a folder count as not found, the same as a missing file.
    // The 300 characters of the last row exceed the 255 bytes that Linux file systems commonly
    // allow for one name.
    const TRow rows[] = {
        {"existing file", Path("plain.txt"), FileStatusCode::CanOpen},
        {"link to a file", Path("link"), FileStatusCode::CanOpen},
        {"missing file", Path("missing.txt"), FileStatusCode::NotFound},
        {"missing folder", Path("nowhere/x.txt"), FileStatusCode::NotFound},
        {"a file used as a folder", Path("plain.txt/x"), FileStatusCode::NotFound},
        {"dangling link", Path("dangling"), FileStatusCode::NotFound},
        {"empty name", QString(), FileStatusCode::NotFound},
        {"folder", Path("folder"), EISDIR},
        {"fifo (never waited on)", Path("fifo"), EINVAL},
        {"device", QStringLiteral("/dev/null"), EINVAL},
        {"link loop", Path("loop"), ELOOP},
        {"name too long", Path(QString(300, 'x')), ENAMETOOLONG},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileStatus(row.path), row.expected);
    }
}

TEST_F(FileStatusTest, FileLockedThroughAnotherOpenFileIsLocked) {
    const QString file = File("held.txt");
    // A flock lock belongs to the open file and not to the process, so this second opening
    // conflicts with the one under test although both are in the same process.
    const int holder = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0); // even a shared (reading) lock keeps others out
    // A shared lock conflicts only with a request for an exclusive one, so a test that asked for a
    // shared lock would miss this holder.
    EXPECT_EQ(FileStatus(file), FileStatusCode::Locked);
    ::close(holder);
    // Closing the only descriptor of that opening released its lock.
    EXPECT_EQ(FileStatus(file), FileStatusCode::CanOpen);
    // The test itself leaves no lock behind: a second test sees the file free.
    EXPECT_EQ(FileStatus(file), FileStatusCode::CanOpen);
}

TEST_F(FileStatusTest, FileLockedByAnotherProcessIsLocked) {
    const QString file = File("held.txt");
    // Two pipes order the processes: through ready the child reports that it holds the lock,
    // through release the parent tells it to go.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    // The child leaves through _exit, so neither the destructors nor the test framework run a
    // second time; a normal exit from the test could delete the temporary folder under the parent.
    if (pid == 0) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
        char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        // The blocking read keeps the child alive, and with it the lock, while the parent makes
        // its checks.
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) < 0) ::_exit(2);
        ::_exit(0);
    }
    char c = 0;
    // Waits for the child's answer. Without it the status could be taken before the lock exists.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(FileStatus(file), FileStatusCode::Locked);
    EXPECT_EQ(FileStatusMessage(file, FileStatus(file)),
              "Error: Cannot open \"" + file + "\"; locked by another program!");
    // The lock ends with the child, so the parent must also wait for its exit before it expects
    // the file to be free.
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    ::waitpid(pid, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_EQ(FileStatus(file), FileStatusCode::CanOpen);
}

// Permission denied is told as such, not as a lock of another program.
TEST_F(FileStatusTest, PermissionDeniedIsItsOwnCode) {
    const QString unreadable = File("secret.txt");
    // Write permission alone: the file exists and can be found, but cannot be opened for reading.
    SetMode(unreadable, 0200);
    ASSERT_TRUE(QDir().mkpath(Path("closed")));
    const QString behindClosedFolder = File("closed/inside.txt");
    // Without the search bit the names inside cannot be reached, so even the existence of the file
    // is unknown, and "not found" would be a wrong answer.
    SetMode(Path("closed"), 0600); // no search permission
    // Root passes permission checks, so the calls run in a child with restricted rights, which
    // hands its results back as text.
    const TChildResult child = RunInChild(Restricted(), [&](QString* text) {
        *text =
            QStringLiteral("%1 %2").arg(FileStatus(unreadable)).arg(FileStatus(behindClosedFolder));
        return true;
    });
    SetMode(Path("closed"), 0755);
    ASSERT_EQ(child.status, 0) << child.text.toStdString();
    // Both places take the same argument; EACCES is 13 on Linux, so the text is "13 13".
    EXPECT_EQ(child.text, QStringLiteral("%1 %1").arg(EACCES));
}

TEST_F(FileStatusTest, ANewFileNamesWhyItCannotBeMade) {
    WriteBytes(File("plain.txt"), "x");
    // 300 letters and ".txt" make 304 characters, too long for one path part, while the folder
    // itself is fine.
    const QString longName = Path(QString(300, 'n') + ".txt");
    struct TRow {
        const char* label;
        QString name;
        QString expected;
    };
    // An empty answer means no obstacle, also when the file already exists or the name has no
    // folder part. A missing folder has a message that names the folder; a file in the place of a
    // folder is told apart from it through the system's error text.
    const TRow rows[] = {
        {"can be made", Path("new.txt"), ""},
        {"exists already", File("plain.txt"), ""},
        {"no folder part", "new.txt", ""},
        {"folder missing", Path("none/new.txt"),
         "Error: Cannot create \"" + Path("none/new.txt") + "\": the folder \"" + Path("none") +
             "\" does not exist!"},
        {"folder is a file", File("plain.txt") + "/new.txt",
         "Error: Cannot open \"" + File("plain.txt") + "/new.txt\": Not a directory!"},
        {"name too long", longName, "Error: Cannot open \"" + longName + "\": File name too long!"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(NewFileProblem(row.name), row.expected);
    }
}

TEST_F(FileStatusTest, CheckFileShowsTheMessageAndReturnsTheCode) {
    ScopedMessageBoxes boxes;
    EXPECT_EQ(CheckFile(File("a.txt")), FileStatusCode::CanOpen);
    // Success must stay silent; only a failing status brings up a box.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(CheckFile(Path("missing.txt")), FileStatusCode::NotFound);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(boxes.Shown()[0].text, "Error: \"" + Path("missing.txt") + "\" not found!");
    // The code comes back unchanged, so a caller can report and test it in one expression. Code 3
    // is passed by hand, since no file here leads to it.
    EXPECT_EQ(ReportFileStatus("x", 3), 3);
    EXPECT_EQ(boxes.Texts().last(), "Error: Drive not ready; cannot open \"x\"!");
}

TEST_F(FileStatusTest, ReadOnlyAttributeFollowsWhatTheUserMayWrite) {
    const QString writable = File("w.txt");
    const QString noWriteBits = File("r.txt");
    SetMode(noWriteBits, 0444);
    const QString others = File("o.txt");
    SetMode(others, 0644);
    GiveToRestrictedUser(writable);
    GiveToRestrictedUser(noWriteBits);
    if (!IsRoot()) GTEST_SKIP() << "a file of another user needs root to set up";
    // The question is what the current user may do, so it is asked as the restricted user. That
    // user owns the first two files; the third belongs to root, and its mode 0644 lets others only
    // read.
    const TChildResult child = RunInChild(Restricted(), [&](QString* text) {
        *text = QStringLiteral("%1%2%3")
                    .arg(HasAttribute(writable, FileAttr::ReadOnly))
                    .arg(HasAttribute(noWriteBits, FileAttr::ReadOnly))
                    .arg(HasAttribute(others, FileAttr::ReadOnly)); // root's file, 0644
        return true;
    });
    ASSERT_EQ(child.status, 0);
    // In order: the own file can be written (0), the own file without write bits cannot (1), and
    // root's file cannot (1).
    EXPECT_EQ(child.text, "011");
    // Root may write anything, but a file without write bits still reads as read-only to root.
    EXPECT_FALSE(HasAttribute(writable, FileAttr::ReadOnly));
    EXPECT_TRUE(HasAttribute(noWriteBits, FileAttr::ReadOnly));
}

TEST_F(FileStatusTest, AttributesByTable) {
    const QString plain = File("plain.txt");
    const QString readOnly = File("ro.txt");
    SetMode(readOnly, 0444);
    const QString hidden = File(".hidden");
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    struct TRow {
        const char* name;
        QString path;
        int attrs;
        bool expected;
    };
    // Every bit asked for must be present, so a hidden but writable file fails the combined row.
    // With no bits asked the call reduces to a test of existence: true for the plain file, false
    // for the missing one. Hidden means a name that starts with a dot.
    const TRow rows[] = {
        {"plain file is not read-only", plain, FileAttr::ReadOnly, false},
        {"read-only file", readOnly, FileAttr::ReadOnly, true},
        {"missing file has nothing", Path("missing"), FileAttr::ReadOnly, false},
        {"missing file and no bits asked", Path("missing"), 0, false},
        {"existing file and no bits asked", plain, 0, true},
        {"hidden file", hidden, FileAttr::Hidden, true},
        {"hidden and read-only needs both", hidden, FileAttr::Hidden | FileAttr::ReadOnly, false},
        {"folder", Path("folder"), FileAttr::Directory, true},
        {"file is not a folder", plain, FileAttr::Directory, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HasAttribute(row.path, row.attrs), row.expected);
    }
}

TEST_F(FileStatusTest, WritableFolderIsNeitherCdRomNorNotWritable) {
    EXPECT_FALSE(IsCdRomDrive(dir_));
    EXPECT_FALSE(DriveNotWritable(dir_));
    EXPECT_EQ(Entries(dir_), QStringList{}); // the probe is gone again
}

TEST_F(FileStatusTest, ProbeNeverTouchesAFileOfTheSameName) {
    // The user's file has the very name a fixed probe file might take. It must neither be
    // overwritten by the probe nor deleted along with it.
    const QString mine = File("qrm~.tmp", "the user's own file");
    EXPECT_FALSE(DriveNotWritable(dir_));
    EXPECT_EQ(ReadBytes(mine), QByteArray("the user's own file"));
    EXPECT_EQ(Entries(dir_), QStringList{"qrm~.tmp"});
}

TEST_F(FileStatusTest, FolderTheUserMayNotWriteIn) {
    // Mode 0555 still lets the folder be listed and entered, so only the attempt to write in it
    // can reveal the problem.
    SetMode(dir_, 0555);
    const TChildResult child = RunInChild(Restricted(), [&](QString* text) {
        *text = QStringLiteral("%1%2").arg(IsCdRomDrive(dir_)).arg(DriveNotWritable(dir_));
        return true;
    });
    SetMode(dir_, 0777);
    ASSERT_EQ(child.status, 0) << child.text.toStdString();
    // Both functions say yes: IsCdRomDrive goes by whether the folder can be written in, not by
    // the kind of medium.
    EXPECT_EQ(child.text, "11");
}

TEST_F(FileStatusTest, ReadOnlyMedium) {
    const QString disk = Path("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    // Mounting needs privileges that an ordinary user or a container often lacks, so the test is
    // skipped there rather than failed.
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a read-only file system here (" << strerror(errno) << ")";
    // Even root cannot write there.
    const bool cdRom = IsCdRomDrive(disk);
    // The answers are stored first and checked after the unmount, so that the mount is gone before
    // any check is made and the folder can be cleaned up.
    const bool notWritable = DriveNotWritable(disk);
    ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
    EXPECT_TRUE(cdRom);
    EXPECT_TRUE(notWritable);
}

// The settings folder is the per-user folder until the start names the folder of the settings
// file in use; the per-user folder is made owner-only, below a base that did not exist yet.
TEST_F(FileStatusTest, SettingsFolderIsThePerUserFolderUntilTheStartSetsIt) {
    const QString previous = ProgramDirForTesting();
    // Two levels are missing, so the call has to create the parents as well as the settings folder
    // itself.
    const QString config = root_.path() + QStringLiteral("/missing/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    SetProgramDirForTesting(QString());
    const QString perUser = SettingsDir();
    struct stat st {};
    // Looked up before the later calls change the folder in use, which shows that asking for the
    // settings folder already creates it.
    const bool exists = ::stat(QFile::encodeName(perUser).constData(), &st) == 0;
    SetSettingsDir(dir_);
    const QString set = SettingsDir();
    SetProgramDirForTesting(dir_);
    const QString portable = SettingsDir();
    // The program folder and the environment are shared by the whole process, so both are put back
    // before the checks; a failed ASSERT below would otherwise leave them set for later tests.
    SetProgramDirForTesting(previous);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(perUser, config + "/quillory");
    ASSERT_TRUE(exists);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and keeps the permissions; 0700 means the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u)
        << "group and others have no business in the settings folder";
    EXPECT_EQ(set, dir_);
    EXPECT_EQ(portable, dir_) << "a test's program folder is a portable copy";
}

TEST_F(FileStatusTest, WildcardSearchInNameOrder) {
    for (const char* name : {"b.txt", "a.txt", "C.txt", ".h.txt", "notes.doc", "c.txt.bak"})
        File(name);
    ASSERT_TRUE(QDir().mkpath(Path("dir.txt"))); // folders are left out
    // A link to a file is listed under its own name, unlike the folder above, although both fit
    // the pattern.
    ASSERT_EQ(::symlink("a.txt", QFile::encodeName(Path("l.txt")).constData()), 0);
    TFileSearch search(Path("*.txt"));
    EXPECT_EQ(search.Dir(), dir_);
    QStringList found;
    for (QString name; search.NextMatch(&name);)
        found.append(name);
    // The order goes by character code and not by language rules: '.' is 0x2E, 'C' is 0x43 and 'a'
    // is 0x61, so the hidden file comes first and the capital before the small letters.
    // "c.txt.bak" is absent because the pattern must cover the whole name.
    const QStringList expected{Path(".h.txt"), Path("C.txt"), Path("a.txt"), Path("b.txt"),
                               Path("l.txt")};
    EXPECT_EQ(found, expected);
    // At the end the search leaves the caller's variable alone, so a loop keeps its last match.
    QString name = "unchanged";
    EXPECT_FALSE(search.NextMatch(&name)); // stays at the end
    EXPECT_EQ(name, "unchanged");
    // The question mark stands for one character, and "notes" has five.
    EXPECT_EQ(FindMatches(Path("?.doc")), QStringList{});
    EXPECT_EQ(FindMatches(Path("notes.*")), QStringList{Path("notes.doc")});
    EXPECT_EQ(FindMatches(Path("missing/*")), QStringList{});
}

TEST_F(FileStatusTest, WildcardSearchWithoutFolderUsesTheCurrentOne) {
    File("one.txt");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_));
    const QStringList found = FindMatches("*.txt");
    // Put back before the check, since the current folder is shared by the whole process and this
    // one is about to be deleted.
    QDir::setCurrent(before);
    // The match comes back as the bare name, because the pattern had no folder part to put in
    // front.
    EXPECT_EQ(found, QStringList{"one.txt"});
}

TEST_F(FileStatusTest, DeleteIfPresent) {
    const QString file = File("a.txt");
    EXPECT_TRUE(DeleteIfPresent(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(DeleteIfPresent(file)); // not there: nothing to do
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    // A folder is refused with false and left in place, even an empty one.
    EXPECT_FALSE(DeleteIfPresent(Path("folder")));
    EXPECT_TRUE(QDir(Path("folder")).exists());
}

TEST_F(FileStatusTest, DeleteIfPresentKeepsALockedFile) {
    const QString file = File("a.txt");
    const int holder = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // A lock is answered with false and not with an exception, so the caller can go on and leave
    // the file.
    EXPECT_FALSE(DeleteIfPresent(file));
    ::close(holder);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(FileStatusTest, DeleteIfPresentRaisesWhenTheFileCannotBeDeleted) {
    const QString file = File("a.txt");
    SetMode(file, 0644);
    // Deleting a name needs write permission on the folder, not on the file. The file stays
    // readable at 0644, so the failure comes from the delete itself and not from an earlier look
    // at the file.
    SetMode(dir_, 0555);
    const TChildResult child = RunInChild(Restricted(), [&](QString* text) {
        try {
            // Unlike a locked file or a folder, a delete that the system refuses raises EFileError
            // with the reason in its message.
            DeleteIfPresent(file);
            *text = QStringLiteral("no error");
            return false;
        } catch (const EFileError& error) {
            *text = error.Message();
            return true;
        }
    });
    SetMode(dir_, 0777);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.text, "Cannot delete \"" + file + "\": Permission denied.");
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(FileStatusTest, DeleteTempFilesStopsAtTheFirstThatStays) {
    const QString first = File("qrm~1.txt");
    const QString locked = File("qrm~2.txt");
    const QString after = File("qrm~3.txt");
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The missing name counts as done, the first file is deleted, and the locked one ends the run,
    // so "qrm~3.txt" stays although nothing holds it.
    DeleteTempFiles({Path("gone-already.txt"), first, locked, after});
    ::close(holder);
    EXPECT_EQ(Entries(dir_), (QStringList{"qrm~2.txt", "qrm~3.txt"}));
    // With the lock gone, a second call with the remaining names finishes the work.
    DeleteTempFiles({locked, after});
    EXPECT_EQ(Entries(dir_), QStringList{});
}

TEST_F(FileStatusTest, MakeBackupKeepsThePreviousVersionBesideTheFile) {
    const QString file = File("notes.txt", "first");
    // An unusual mode, so that a backup made with default permissions would be noticed.
    SetMode(file, 0750);
    ASSERT_TRUE(MakeBackup(file));
    EXPECT_EQ(ReadBytes(Path("notes.~txt")), QByteArray("first"));
    EXPECT_EQ(StatOf(Path("notes.~txt")).st_mode & 07777, 0750u);
    EXPECT_EQ(ReadBytes(file), QByteArray("first")); // the file stays where it is
    // A second save replaces the backup.
    ASSERT_TRUE(WriteFileSafely(file, "second", nullptr));
    // The second backup has to replace an existing one, which now holds "first"; no numbered
    // copies or temporary files may remain.
    ASSERT_TRUE(MakeBackup(file));
    EXPECT_EQ(ReadBytes(Path("notes.~txt")), QByteArray("second"));
    EXPECT_EQ(Entries(dir_), (QStringList{"notes.txt", "notes.~txt"}));
    // Having nothing to back up is a success, so the first save of a new file is not blocked.
    EXPECT_TRUE(MakeBackup(Path("missing.txt"))); // nothing to keep
    EXPECT_FALSE(QFile::exists(Path("missing.~txt")));
}

TEST_F(FileStatusTest, BackupKeepsLinksOfTheFileItself) {
    const QString file = File("linked.txt", "old");
    // A hard link is a second name for the same file. It shows later whether the save wrote into
    // that file or put a new one in its place.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(Path("other-name.txt")).constData()),
              0);
    ASSERT_EQ(::symlink("linked.txt", QFile::encodeName(Path("shortcut")).constData()), 0);
    ASSERT_TRUE(MakeBackup(Path("shortcut")));
    ASSERT_TRUE(WriteFileSafely(Path("shortcut"), "new", nullptr));
    // The link must still be a link; a save that replaced the name itself would leave an ordinary
    // file here.
    EXPECT_TRUE(S_ISLNK(StatOf(Path("shortcut")).st_mode));
    // The backup is named after the name that was passed, not after the link's target: "shortcut"
    // has no extension, so it becomes "shortcut.~".
    EXPECT_EQ(ReadBytes(Path("shortcut.~")), QByteArray("old"));
    // The other name sees "new", so the content changed inside the shared file. Renaming a fresh
    // file over the old one would have left "old" here.
    EXPECT_EQ(ReadBytes(Path("other-name.txt")), QByteArray("new"));
}

TEST_F(FileStatusTest, BackupIsRefusedWhenItCannotBeMade) {
    const QString file = File("notes.txt", "text");
    // A locked old backup means no new backup, and the old one is kept.
    const QString backup = File("notes.~txt", "older");
    // The lock is on the old backup, not on the file, so the refusal comes from the target of the
    // copy.
    const int holder = ::open(QFile::encodeName(backup).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_FALSE(MakeBackup(file));
    ::close(holder);
    EXPECT_EQ(ReadBytes(backup), QByteArray("older"));
    // A locked file has no backup made.
    const int fileHolder = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fileHolder, LOCK_EX), 0);
    EXPECT_FALSE(MakeBackup(file));
    ::close(fileHolder);
    // A folder the user may not write in: no backup, and the old one is untouched.
    GiveToRestrictedUser(file);
    SetMode(dir_, 0555);
    const TChildResult child = RunInChild(Restricted(), [&](QString*) { return MakeBackup(file); });
    SetMode(dir_, 0777);
    // The child's status is 1 when its function returns false, so this says that MakeBackup
    // refused.
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(ReadBytes(backup), QByteArray("older"));
    EXPECT_EQ(Entries(dir_), (QStringList{"notes.txt", "notes.~txt"}));
}

TEST_F(FileStatusTest, CopyFileSafelyFailureLeavesTargetAsItWas) {
    // 100000 bytes against a limit of 65536: the copy starts normally and breaks off part of the
    // way, the case in which a target written directly would already be damaged.
    const QString from = File("big.txt", QByteArray(100000, 'b'));
    const QString to = File("copy.txt", "old copy");
    const TChildResult child = RunInChild(
        SizeLimited(65536), [&](QString* text) { return CopyFileSafely(from, to, text); });
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.text, "Cannot copy \"" + from + "\" to \"" + to + "\": File too large.");
    EXPECT_EQ(ReadBytes(to), QByteArray("old copy"));
    // The listing also shows that no half-written temporary file stays behind.
    EXPECT_EQ(Entries(dir_), (QStringList{"big.txt", "copy.txt"}));
}

} // namespace

TEST(DataDir, BesideTheProgramElseTheInstalledShareFolder) {
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    const QString share = root.filePath("share/quillory");
    ASSERT_TRUE(QDir().mkpath(bin));
    // With neither a data file nor a share folder the program folder is the fallback, so the
    // caller gets a usable path in any case.
    EXPECT_EQ(DataDirOf(bin), bin) << "no data anywhere: the program folder";
    ASSERT_TRUE(QDir().mkpath(share));
    // The share folder is found from the parent of bin, as "../share/quillory". That it exists is
    // enough; it is still empty here.
    EXPECT_EQ(DataDirOf(bin), share) << "an installed copy";
    // Readme.txt beside the program is what marks that folder as holding the data. An empty file
    // will do, so its presence counts and not its content.
    QFile readme(bin + "/Readme.txt");
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    // The share folder still exists, so this proves the order: the program folder is looked at
    // first, and a portable copy does not pick up the data of an installed one.
    EXPECT_EQ(DataDirOf(bin), bin) << "a build or portable folder wins";
}
