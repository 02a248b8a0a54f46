// Tests of the safe file writer on real files: metadata kept, links kept, failures harmless.
#include "file_test_helpers.h"
#include "platform/safe_file_writer.h"

#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/xattr.h>

using namespace filetest;

namespace {

// The CRLF line ends let the byte comparisons notice any translation of line ends on the way to
// disk. The old text has 23 bytes and the new one 38, so a save between them must also change the
// length.
const QByteArray kOld = QByteArrayLiteral("old text\r\nsecond line\r\n");
const QByteArray kNew = QByteArrayLiteral("new text, a little longer than before\n");

// Each test gets its own fresh tree. Documents and the children's TMPDIR lie in separate folders,
// so listing one shows stray files beside the document and listing the other shows safety copies
// left behind.
class SafeFileWriterTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes the framework skip the test body, so the tests may rely on both
    // folders being present.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        SetMode(root_.path(), 0755); // the restricted user must reach the files below
        dir_ = root_.path() + QStringLiteral("/work");
        ASSERT_TRUE(QDir().mkpath(dir_));
        // What mkpath creates is subject to the umask, so the wide-open mode has to be set
        // afterwards.
        SetMode(dir_, 0777);
        tmp_ = root_.path() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(tmp_));
        SetMode(tmp_, 0777);
    }
    QString Path(const QString& name) const { return dir_ + QLatin1Char('/') + name; }

    QTemporaryDir root_;
    QString dir_; // the folder the documents live in
    QString tmp_; // TMPDIR of child processes
};

TEST_F(SafeFileWriterTest, NewFileGetsContentAndUmaskMode) {
    // The mask belongs to the whole process. The result is kept in a variable and the mask put
    // back before the first ASSERT, because a failing ASSERT returns at once and would leave later
    // tests running with 027.
    const mode_t oldMask = ::umask(027);
    // Starts out non-empty so that the check below proves a successful save clears the text,
    // rather than merely not setting it.
    QString error = QStringLiteral("stale");
    const bool ok = WriteFileSafely(Path("new.txt"), kNew, &error);
    ::umask(oldMask);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(ReadBytes(Path("new.txt")), kNew);
    // A new file starts from 0666, and the mask 027 takes away group write and everything for
    // others: 0666 & ~027 = 0640.
    EXPECT_EQ(StatOf(Path("new.txt")).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir_), QStringList{"new.txt"});
}

TEST_F(SafeFileWriterTest, ReplacesTextAndKeepsMode) {
    // 02644 carries the set-group-ID bit, which is why the comparison masks with 07777 and not
    // 0777. Every mode here keeps owner write, so the next round can refill the same file even
    // when the tests do not run as root.
    for (mode_t mode : {0600, 0640, 0755, 02644}) {
        SCOPED_TRACE(mode);
        WriteBytes(Path("a.txt"), kOld);
        SetMode(Path("a.txt"), mode);
        QString error;
        ASSERT_TRUE(WriteFileSafely(Path("a.txt"), kNew, &error)) << error.toStdString();
        EXPECT_EQ(ReadBytes(Path("a.txt")), kNew);
        EXPECT_EQ(StatOf(Path("a.txt")).st_mode & 07777, mode);
        EXPECT_EQ(Entries(dir_), QStringList{"a.txt"});
    }
}

// Goes from 23 bytes to 1 and then to 0. A writer that overwrote without cutting the file would
// leave the tail of the old text. The null error pointer also shows that a caller may decline the
// message.
TEST_F(SafeFileWriterTest, ShorterAndEmptyTextLeaveNothingOfTheOld) {
    WriteBytes(Path("a.txt"), kOld);
    ASSERT_TRUE(WriteFileSafely(Path("a.txt"), "x", nullptr));
    EXPECT_EQ(ReadBytes(Path("a.txt")), QByteArray("x"));
    ASSERT_TRUE(WriteFileSafely(Path("a.txt"), QByteArray(), nullptr));
    EXPECT_EQ(ReadBytes(Path("a.txt")), QByteArray());
}

// The chain is outer -> inner -> real/target.txt. Replacing the name that was passed in would turn
// "outer" into a regular file and leave the target with its old text, so both links, the target's
// text and its mode are checked separately.
TEST_F(SafeFileWriterTest, WritesThroughSymbolicLinkAndKeepsTheLink) {
    ASSERT_TRUE(QDir().mkpath(Path("real")));
    WriteBytes(Path("real/target.txt"), kOld);
    SetMode(Path("real/target.txt"), 0604);
    // A relative link to a relative link: both stay links.
    ASSERT_EQ(::symlink("real/target.txt", QFile::encodeName(Path("inner")).constData()), 0);
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory of the process, so the save has to do the same at each step of the chain.
    ASSERT_EQ(::symlink("inner", QFile::encodeName(Path("outer")).constData()), 0);
    QString error;
    ASSERT_TRUE(WriteFileSafely(Path("outer"), kNew, &error)) << error.toStdString();
    EXPECT_TRUE(S_ISLNK(StatOf(Path("outer")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(Path("inner")).st_mode));
    EXPECT_EQ(QFileInfo(Path("outer")).canonicalFilePath(),
              QFileInfo(Path("real/target.txt")).canonicalFilePath());
    EXPECT_EQ(ReadBytes(Path("real/target.txt")), kNew);
    EXPECT_EQ(StatOf(Path("real/target.txt")).st_mode & 07777, 0604u);
    // Looks in the target's folder rather than the link's, since a temporary file meant to be
    // renamed over the target would lie there.
    EXPECT_EQ(Entries(Path("real")), QStringList{"target.txt"});
}

// The link's target does not exist yet, so the save takes the new-file path, but at the place the
// link names: "made.txt" appears and "link" stays a link.
TEST_F(SafeFileWriterTest, DanglingLinkCreatesItsTarget) {
    ASSERT_EQ(::symlink("made.txt", QFile::encodeName(Path("link")).constData()), 0);
    ASSERT_TRUE(WriteFileSafely(Path("link"), kNew, nullptr));
    EXPECT_TRUE(S_ISLNK(StatOf(Path("link")).st_mode));
    EXPECT_EQ(ReadBytes(Path("made.txt")), kNew);
}

// The links a -> b -> a never reach a file, so following them has to end in an error rather than
// run on. Only the start of the message is compared, which leaves the wording of the reason open.
TEST_F(SafeFileWriterTest, LinkLoopFails) {
    ASSERT_EQ(::symlink("b", QFile::encodeName(Path("a")).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(Path("b")).constData()), 0);
    QString error;
    EXPECT_FALSE(WriteFileSafely(Path("a"), kNew, &error));
    EXPECT_TRUE(error.startsWith("Cannot save \"" + Path("a") + "\": ")) << error.toStdString();
}

// Renaming a new file over "one.txt" would give that name a new inode and leave "two.txt" on the
// old one with the old text. Equal text under both names, the same inode and a link count of 2
// together show that the existing file was rewritten.
TEST_F(SafeFileWriterTest, HardLinkedFileIsWrittenInPlace) {
    WriteBytes(Path("one.txt"), kOld);
    ASSERT_EQ(::link(QFile::encodeName(Path("one.txt")).constData(),
                     QFile::encodeName(Path("two.txt")).constData()),
              0);
    const ino_t inode = StatOf(Path("one.txt")).st_ino;
    QString error;
    ASSERT_TRUE(WriteFileSafely(Path("one.txt"), kNew, &error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Path("one.txt")), kNew);
    EXPECT_EQ(ReadBytes(Path("two.txt")), kNew);
    EXPECT_EQ(StatOf(Path("one.txt")).st_ino, inode);
    EXPECT_EQ(StatOf(Path("one.txt")).st_nlink, 2u);
    EXPECT_EQ(Entries(dir_), (QStringList{"one.txt", "two.txt"})); // the safety copy is gone
    // Shrinking in place cuts the old tail off.
    ASSERT_TRUE(WriteFileSafely(Path("two.txt"), "ab", &error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Path("one.txt")), QByteArray("ab"));
}

TEST_F(SafeFileWriterTest, ExtendedAttributesAreKept) {
    WriteBytes(Path("a.txt"), kOld);
    const QByteArray file = QFile::encodeName(Path("a.txt"));
    // The value is stored as 4 bytes without a terminator. The zeroed 16-byte buffer below
    // supplies the terminator that the string comparison needs.
    if (::setxattr(file.constData(), "user.quillory", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system has no user extended attributes";
    ASSERT_TRUE(WriteFileSafely(Path("a.txt"), kNew, nullptr));
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.constData(), "user.quillory", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

TEST_F(SafeFileWriterTest, OwnerAndGroupAreKept) {
    if (!IsRoot()) GTEST_SKIP() << "giving a file to another user needs root";
    WriteBytes(Path("a.txt"), kOld);
    // The file is given to an owner other than the saving root user, so a replacement that simply
    // kept its creator's ids would show up as 0 instead of 65534.
    ASSERT_EQ(::chown(QFile::encodeName(Path("a.txt")).constData(), 65534, 65534), 0);
    ASSERT_TRUE(WriteFileSafely(Path("a.txt"), kNew, nullptr));
    EXPECT_EQ(StatOf(Path("a.txt")).st_uid, 65534u);
    EXPECT_EQ(StatOf(Path("a.txt")).st_gid, 65534u);
    EXPECT_EQ(ReadBytes(Path("a.txt")), kNew);
}

// The saving user may write the file but cannot give a new file its owner: written in place.
TEST_F(SafeFileWriterTest, ForeignOwnerIsKeptByWritingInPlace) {
    if (!IsRoot()) GTEST_SKIP() << "a file of another user needs root to set up";
    WriteBytes(Path("shared.txt"), kOld);
    // The folder is open to everyone, so the child could create a temporary file there. What rules
    // out the rename is the owner: an unprivileged process cannot give a file to root.
    SetMode(Path("shared.txt"), 0666); // root's file, writable by everyone
    const ino_t inode = StatOf(Path("shared.txt")).st_ino;
    // The save runs in a child process so that the restrictions do not touch the test itself.
    // Status 0 stands for a save that returned true and 1 for one that returned false, and the
    // text carries the error message.
    const TChildResult child = RunInChild(Restricted(tmp_), [&](QString* text) {
        return WriteFileSafely(Path("shared.txt"), kNew, text);
    });
    ASSERT_EQ(child.status, 0) << child.text.toStdString();
    EXPECT_EQ(ReadBytes(Path("shared.txt")), kNew);
    EXPECT_EQ(StatOf(Path("shared.txt")).st_uid, 0u);
    EXPECT_EQ(StatOf(Path("shared.txt")).st_ino, inode);
    EXPECT_EQ(Entries(dir_), QStringList{"shared.txt"});
}

// Mode 0555 on the folder forbids creating or renaming entries, while the file itself stays
// writable for its owner. Writing in place is the only way left, and the safety copy cannot lie
// beside the file.
TEST_F(SafeFileWriterTest, WritableFileInReadOnlyFolderIsWrittenInPlace) {
    WriteBytes(Path("a.txt"), kOld);
    GiveToRestrictedUser(Path("a.txt"));
    SetMode(Path("a.txt"), 0640);
    SetMode(dir_, 0555);
    const ino_t inode = StatOf(Path("a.txt")).st_ino;
    const TChildResult child = RunInChild(Restricted(tmp_), [&](QString* text) {
        return WriteFileSafely(Path("a.txt"), kNew, text);
    });
    // Put back before the first ASSERT, which may return early; without write permission on the
    // folder an unprivileged run could not delete the temporary tree afterwards.
    SetMode(dir_, 0777);
    ASSERT_EQ(child.status, 0) << child.text.toStdString();
    EXPECT_EQ(ReadBytes(Path("a.txt")), kNew);
    EXPECT_EQ(StatOf(Path("a.txt")).st_ino, inode);
    EXPECT_EQ(StatOf(Path("a.txt")).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir_), QStringList{"a.txt"});
    EXPECT_EQ(Entries(tmp_), QStringList{}); // the safety copy was made there and removed
}

// In the first case the folder would allow a rename over the read-only file, so this shows that
// the file's own mode is respected and not bypassed through the folder. The other two are stopped
// by the folder as well.
TEST_F(SafeFileWriterTest, PermissionDeniedLeavesEverythingAsItWas) {
    struct TCase {
        const char* name;
        bool fileExists;
        mode_t fileMode;
        mode_t dirMode;
    };
    const TCase cases[] = {
        {"read-only file in a writable folder", true, 0444, 0777},
        {"file of nobody else's in a read-only folder", true, 0444, 0555},
        {"new file in a read-only folder", false, 0, 0555},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path("a.txt");
        // Removes the file of the previous round, which is read-only and could not be refilled by
        // an unprivileged run. Deleting needs write permission on the folder only, and that was
        // restored at the end of the round.
        QFile::remove(file);
        if (c.fileExists) {
            WriteBytes(file, kOld);
            GiveToRestrictedUser(file);
            SetMode(file, c.fileMode);
        }
        SetMode(dir_, c.dirMode);
        const TChildResult child = RunInChild(
            Restricted(tmp_), [&](QString* text) { return WriteFileSafely(file, kNew, text); });
        SetMode(dir_, 0777);
        EXPECT_EQ(child.status, 1);
        EXPECT_EQ(child.text, "Cannot save \"" + file + "\": Permission denied.");
        if (c.fileExists) {
            EXPECT_EQ(ReadBytes(file), kOld);
        }
        // A temporary file left behind would appear as an extra entry, and a half-made new file
        // would turn the empty list of the third case into one entry.
        EXPECT_EQ(Entries(dir_), c.fileExists ? QStringList{"a.txt"} : QStringList{});
        EXPECT_EQ(Entries(tmp_), QStringList{});
    }
}

TEST_F(SafeFileWriterTest, NotARegularFileIsRefused) {
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    // Opening a FIFO for writing normally blocks until a reader appears, and there is none here,
    // so the kind of file has to be found out without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0644), 0);
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(WriteFileSafely(Path(name), kNew, &error));
        EXPECT_EQ(error, "Cannot save \"" + Path(name) + "\": It is not a regular file.");
    }
    // A rename over the name would have succeeded and put a regular file in the FIFO's place.
    EXPECT_TRUE(S_ISFIFO(StatOf(Path("fifo")).st_mode));
}

// A file-size limit makes every write beyond it fail, as a full disk does.
TEST_F(SafeFileWriterTest, WriteErrorLeavesOldFileAndNoTemporaryFile) {
    struct TCase {
        const char* name;
        bool hardLinked; // in place instead of by rename
    };
    for (const TCase c : {TCase{"by rename", false}, TCase{"in place", true}}) {
        SCOPED_TRACE(c.name);
        QDir(dir_).removeRecursively();
        QDir().mkpath(dir_);
        SetMode(dir_, 0777);
        WriteBytes(Path("a.txt"), kOld);
        // The second name is what steers the save onto the in-place path. There the old text may
        // already be partly overwritten when the write fails, so it has to be put back from the
        // safety copy; its 23 bytes fit well under the limit.
        if (c.hardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(Path("a.txt")).constData(),
                             QFile::encodeName(Path("b.txt")).constData()),
                      0);
        }
        // 200000 bytes against a limit of 65536: the failure comes part of the way through the
        // text, not at its first byte.
        const QByteArray big(200000, 'x');
        const TChildResult child = RunInChild(SizeLimited(65536, tmp_), [&](QString* text) {
            return WriteFileSafely(Path("a.txt"), big, text);
        });
        EXPECT_EQ(child.status, 1);
        EXPECT_EQ(child.text, "Cannot save \"" + Path("a.txt") + "\": File too large.");
        EXPECT_EQ(ReadBytes(Path("a.txt")), kOld);
        EXPECT_EQ(StatOf(Path("a.txt")).st_size, kOld.size());
        EXPECT_EQ(Entries(dir_),
                  c.hardLinked ? (QStringList{"a.txt", "b.txt"}) : QStringList{"a.txt"});
        EXPECT_EQ(Entries(tmp_), QStringList{});
    }
}

// A large text is written in pieces and the progress is told after each and once it is flushed;
// answering false at any of them leaves the old file whole and nothing beside it.
TEST_F(SafeFileWriterTest, ProgressIsToldAndACancelLeavesTheOldFile) {
    const QByteArray big(20 << 20, 'n');
    struct TCase {
        const char* name;
        bool hardLinked; // in place instead of by rename
        int cancelAt;    // the call that answers false; -1: none
        bool uncached = false;
    };
    const TCase cases[] = {
        {"by rename, to the end", false, -1},
        {"by rename, first piece", false, 0},
        {"by rename, once flushed", false, 2},
        {"by rename around the cache, to the end", false, -1, true},
        {"by rename around the cache, second piece", false, 1, true},
        {"in place, to the end", true, -1},
        {"in place, first piece", true, 0},
        {"in place, once flushed", true, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder also drops the "b.txt" of an earlier row. Left there, it
        // would make the next link() fail because the name exists.
        QDir(dir_).removeRecursively();
        QDir().mkpath(dir_);
        WriteBytes(Path("a.txt"), kOld);
        if (c.hardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(Path("a.txt")).constData(),
                             QFile::encodeName(Path("b.txt")).constData()),
                      0);
        }
        std::vector<qint64> told;
        TSafeWriteOptions options;
        options.Uncached = c.uncached;
        options.Progress = [&](qint64 written, qint64 total) {
            EXPECT_EQ(total, big.size());
            told.push_back(written);
            // The index of the current call is the size after the push, less one. With cancelAt 2
            // the third call computes 3 - 1 = 2 and answers false; with -1 no index ever matches,
            // so every call answers true.
            return int(told.size()) - 1 != c.cancelAt;
        };
        QString error;
        const bool saved = WriteFileSafely(Path("a.txt"), big, &error, options);
        const QStringList entries =
            c.hardLinked ? QStringList{"a.txt", "b.txt"} : QStringList{"a.txt"};
        EXPECT_EQ(Entries(dir_), entries);
        if (c.cancelAt < 0) {
            EXPECT_TRUE(saved) << error.toStdString();
            EXPECT_EQ(told, (std::vector<qint64>{8 << 20, 16 << 20, big.size()}));
            // Compared inside EXPECT_TRUE so that a mismatch does not print 20 MiB of text.
            EXPECT_TRUE(ReadBytes(Path("a.txt")) == big);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, "Cannot save \"" + Path("a.txt") + "\": Operation canceled.");
        // With cancelAt 0 exactly one report is expected: undoing the save must not call back
        // again after the refusal.
        EXPECT_EQ(int(told.size()), c.cancelAt + 1) << "nothing more after the cancel";
        EXPECT_EQ(ReadBytes(Path("a.txt")), kOld);
        if (c.hardLinked) {
            EXPECT_EQ(ReadBytes(Path("b.txt")), kOld);
        }
    }
}

// Written around the file cache, the text is exact at every edge of the blocks such writes go in
// (the last one padded, then cut back), whatever its pieces; where the file system takes such
// writes, none of it is left in the cache.
TEST_F(SafeFileWriterTest, UncachedTextIsExactAtEveryBlockEdgeAndLeavesNothingCached) {
    const QString probe = Path("probe");
    // Finds out whether this file system accepts O_DIRECT at all; some refuse it at open. Only the
    // cache check at the end depends on the answer, because the text must be exact either way.
    const int probeFd = ::open(QFile::encodeName(probe).constData(),
                               O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
    const bool direct = probeFd >= 0;
    if (direct) ::close(probeFd);
    QFile::remove(probe);

    constexpr qsizetype kMiB = 1 << 20;
    // Sizes lie just below, on and just above the 4096-byte block and the 8 MiB piece. The last
    // one, 8 MiB + 4097, needs a full piece, one whole block and a single byte more.
    const qsizetype sizes[] = {0, 1, 4095, 4096, 4097, 8 * kMiB - 1, 8 * kMiB, 8 * kMiB + 4097};
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        QByteArray text(size, Qt::Uninitialized);
        // Adding i / 4096 shifts the pattern from block to block: block 0 starts with 'a' and
        // block 1 with 'v' (28673 % 26 = 21). Blocks swapped with a neighbour or written twice
        // would thus be noticed.
        for (qsizetype i = 0; i < size; ++i)
            text[i] = char('a' + (i * 7 + i / 4096) % 26);
        // Three pieces cut where no block edge is.
        const qsizetype a = std::min<qsizetype>(size, 3);
        // The max keeps the middle piece from getting a negative length. For 4097 bytes the cuts
        // give 3, 0 and 4094, so an empty piece is covered too; for 8 MiB they give 3, 8383605 and
        // 5000.
        const qsizetype b = std::max(a, size - 5000);
        const QByteArrayView view(text);
        const QByteArrayView pieces[] = {view.first(a), view.sliced(a, b - a), view.sliced(b)};
        WriteBytes(Path("a.txt"), kOld);
        TSafeWriteOptions options;
        options.Uncached = true;
        QString error;
        ASSERT_TRUE(WriteFileSafely(Path("a.txt"), pieces, &error, options)) << error.toStdString();
        EXPECT_TRUE(ReadBytes(Path("a.txt")) == text);
        EXPECT_EQ(Entries(dir_), QStringList{"a.txt"});
    }

    // A new 20 MiB file: which of its pages the cache holds.
    WriteFileSafely(Path("a.txt"), QByteArray(20 * kMiB, 'c'), nullptr, [] {
        TSafeWriteOptions options;
        options.Uncached = true;
        return options;
    }());
    const int fd = ::open(QFile::encodeName(Path("a.txt")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Mapping the file does not read it, whereas reading its text here would pull the pages into
    // the cache and spoil the measurement. The mapping stays valid after the descriptor is closed.
    void* map = ::mmap(nullptr, 20 * kMiB, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(map, MAP_FAILED);
    // mincore fills in one byte per page, so 20 MiB in pages of 4096 bytes needs 5120 entries.
    // Only the lowest bit of each tells whether the page is resident.
    std::vector<unsigned char> resident(20 * kMiB / 4096);
    ASSERT_EQ(::mincore(map, 20 * kMiB, resident.data()), 0);
    ::munmap(map, 20 * kMiB);
    const auto cached = std::count_if(resident.begin(), resident.end(),
                                      [](unsigned char page) { return page & 1; });
    if (direct) {
        EXPECT_LE(cached, 1) << "pages of the file in the cache";
    }
}

// In place, the old text must be copied aside first; without room for the copy nothing is done.
TEST_F(SafeFileWriterTest, NoRoomForSafetyCopyLeavesFileUntouched) {
    // The old text of 100000 bytes exceeds the 65536-byte limit while the new one has only 5. The
    // save itself would fit, so the refusal can come only from the safety copy.
    const QByteArray old(100000, 'o');
    WriteBytes(Path("a.txt"), old);
    ASSERT_EQ(::link(QFile::encodeName(Path("a.txt")).constData(),
                     QFile::encodeName(Path("b.txt")).constData()),
              0);
    const TChildResult child = RunInChild(SizeLimited(65536, tmp_), [&](QString* text) {
        return WriteFileSafely(Path("a.txt"), "short", text);
    });
    EXPECT_EQ(child.status, 1);
    EXPECT_EQ(child.text, "Cannot save \"" + Path("a.txt") +
                              "\": No safety copy of the old text could be made (File too large); "
                              "the file was not changed.");
    // Read through the second name, which shares the inode, so this checks the very file that an
    // in-place write would have changed.
    EXPECT_EQ(ReadBytes(Path("b.txt")), old);
    EXPECT_EQ(Entries(dir_), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(Entries(tmp_), QStringList{});
}

// A really full disk: a small memory file system, where the kernel allows mounting one.
class SafeFileWriterFullDiskTest : public SafeFileWriterTest {
protected:
    void SetUp() override {
        SafeFileWriterTest::SetUp();
        disk_ = root_.path() + QStringLiteral("/disk");
        ASSERT_TRUE(QDir().mkpath(disk_));
        // Mounting needs privileges that an ordinary run lacks, so a refusal skips the test
        // instead of failing it.
        if (::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0,
                    "size=128k,mode=0777") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << strerror(errno)
                         << "); the file-size-limit tests cover write errors";
        // Set only after the mount succeeded. TearDown also runs after a skipped SetUp, and the
        // flag keeps it from unmounting something that was never mounted.
        mounted_ = true;
    }
    void TearDown() override {
        // A lazy unmount detaches the folder at once even if something still holds it busy, so the
        // temporary tree can be deleted when the fixture is destroyed.
        if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }
    QString disk_;
    bool mounted_ = false;
};

TEST_F(SafeFileWriterFullDiskTest, FullDiskLeavesOldFileAndNoTemporaryFile) {
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "in place" : "by rename");
        const QString file = disk_ + QStringLiteral("/a.txt");
        const QString other = disk_ + QStringLiteral("/b.txt");
        // Both names must go before each round: a leftover "b.txt" would make link() fail.
        QFile::remove(file);
        QFile::remove(other);
        WriteBytes(file, kOld);
        if (hardLinked) {
            ASSERT_EQ(
                ::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                0);
        }
        QString error;
        // 1 MiB cannot fit on a disk of 128 KiB, while the old text and its small safety copy can,
        // so it is the new text that runs out of space.
        EXPECT_FALSE(WriteFileSafely(file, QByteArray(1 << 20, 'x'), &error));
        EXPECT_EQ(error, "Cannot save \"" + file + "\": No space left on device.");
        EXPECT_EQ(ReadBytes(file), kOld);
        EXPECT_EQ(Entries(disk_),
                  hardLinked ? (QStringList{"a.txt", "b.txt"}) : QStringList{"a.txt"});
        // With the space given back, the same save works.
        ASSERT_TRUE(WriteFileSafely(file, kNew, &error)) << error.toStdString();
        EXPECT_EQ(ReadBytes(file), kNew);
    }
}

} // namespace

// A name that was loaded and has since become a symbolic link or a second name of another file:
// written through only when it still leads to the loaded file.
TEST_F(SafeFileWriterTest, ALinkInPlaceOfTheLoadedFileIsFollowedOnlyToThatFile) {
    struct TCase {
        const char* name;
        // Turns the loaded "doc.txt" into something else; "other.txt" is another file.
        std::function<void(const QString& doc, const QString& other)> plant;
        bool written; // doc.txt's text reaches the loaded file
    };
    const auto link = [](const QString& to, const QString& at) {
        // symlink() does not replace an existing name, so the name has to be freed first.
        QFile::remove(at);
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()),
                  0);
    };
    const TCase cases[] = {
        {"nothing changed", [](const QString&, const QString&) {}, true},
        {"a link to another file",
         [&](const QString& doc, const QString& other) { link(other, doc); }, false},
        {"a link to a link to another file",
         [&](const QString& doc, const QString& other) {
             link(other, doc + ".via");
             link(doc + ".via", doc);
         },
         false},
        {"a dangling link",
         [&](const QString& doc, const QString& other) { link(other + ".none", doc); }, false},
        {"a hard link to another file with two names",
         [](const QString& doc, const QString& other) {
             // After this "doc.txt" is a regular file and no link check would notice anything;
             // only its identity differs from the loaded one. Having two names, it would otherwise
             // be written in place, and "other.txt" would change with it.
             QFile::remove(doc);
             ASSERT_EQ(
                 ::link(QFile::encodeName(other).constData(), QFile::encodeName(doc).constData()),
                 0);
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString doc = Path("doc.txt");
        const QString other = Path("other.txt");
        for (const QString& name : Entries(dir_))
            QFile::remove(Path(name));
        WriteBytes(doc, kOld);
        WriteBytes(other, kOld);
        TSafeWriteOptions options;
        // The identity is taken while "doc.txt" is still the original. Taken after plant(), it
        // would describe the planted file, and the save would have nothing to object to.
        options.Loaded = FileIdentityOf(doc);
        ASSERT_TRUE(options.Loaded.Known);
        c.plant(doc, other);
        QString error;
        EXPECT_EQ(WriteFileSafely(doc, kNew, &error, options), c.written) << error.toStdString();
        EXPECT_EQ(ReadBytes(other), kOld) << "the other file was written";
        if (c.written) {
            EXPECT_EQ(ReadBytes(doc), kNew);
        } else {
            EXPECT_TRUE(error.startsWith("Cannot save \"" + doc +
                                         "\": It is no longer the file that was loaded"))
                << error.toStdString();
        }
        // Filters by the temporary suffix instead of comparing the whole list, because the rows
        // leave different names behind, such as the extra ".via" link.
        EXPECT_EQ(Entries(dir_).filter(".qrm~"), QStringList{}) << "a temporary file was left";
    }
    // A link that leads to the loaded file itself (it was opened through the link) is used.
    for (const QString& name : Entries(dir_))
        QFile::remove(Path(name));
    WriteBytes(Path("real.txt"), kOld);
    link(Path("real.txt"), Path("doc.txt"));
    TSafeWriteOptions options;
    // The identity is asked for through the link, and the save is accepted, so it describes
    // "real.txt" and not the link itself.
    options.Loaded = FileIdentityOf(Path("doc.txt"));
    QString error;
    EXPECT_TRUE(WriteFileSafely(Path("doc.txt"), kNew, &error, options)) << error.toStdString();
    EXPECT_TRUE(S_ISLNK(StatOf(Path("doc.txt")).st_mode));
    EXPECT_EQ(ReadBytes(Path("real.txt")), kNew);
}

// Without a loaded file to compare with (a new name), a link in a folder others may write in
// is followed only when it belongs to the user or the folder's owner.
TEST_F(SafeFileWriterTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    // World-writable with the sticky bit, like /tmp: anyone may add names there, but not remove
    // those of others.
    SetMode(dir_, 01777);
    WriteBytes(Path("victim.txt"), kOld);
    ASSERT_EQ(::symlink("victim.txt", QFile::encodeName(Path("mine")).constData()), 0);
    QString error;
    EXPECT_TRUE(WriteFileSafely(Path("mine"), kNew, &error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Path("victim.txt")), kNew);
    if (!IsRoot()) return; // a link of another user needs root to make; the own link held above
    // The first half has just written the new text through "mine", so the old text is restored to
    // make an unwanted write visible.
    WriteBytes(Path("victim.txt"), kOld);
    ASSERT_EQ(::symlink("victim.txt", QFile::encodeName(Path("planted")).constData()), 0);
    // lchown changes the link itself; chown would follow it and give away "victim.txt" instead.
    // The link now belongs neither to root, who saves, nor to the owner of the folder, who is root
    // as well.
    ASSERT_EQ(::lchown(QFile::encodeName(Path("planted")).constData(), 65534, 65534), 0);
    EXPECT_FALSE(WriteFileSafely(Path("planted"), kNew, &error));
    EXPECT_EQ(error, "Cannot save \"" + Path("planted") +
                         "\": It is a symbolic link made by another user in a folder others may "
                         "write in; it is not followed. Nothing was written.");
    EXPECT_EQ(ReadBytes(Path("victim.txt")), kOld);
    EXPECT_TRUE(S_ISLNK(StatOf(Path("planted")).st_mode));
}
