// Opening and saving documents through the main window, with real files on disk.
#include "app/file_operations.h"
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "platform/text_encoding.h"
#include "support/seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <unistd.h>

namespace {
// Runs a real main window on files in a temporary directory and compares tabs, page text, prompts
// and the bytes left on disk. Each test gets a fresh window and directory: Write prepares a file,
// the window opens or saves it, and Read looks at the result independently of the page. Scoped
// message boxes and file dialogs stand in for the user; they are given their answers up front and
// record what was asked, so they must exist before the call that prompts.
class FileOps : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        window->show();
        QApplication::processEvents();
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes may stay buffered until f is destroyed on return, so callers can rely on the
        // file being complete only then.
        f.write(bytes);
        return dir.filePath(name);
    }
    QByteArray Read(const QString& path) {
        QFile f(path);
        // The marker keeps a file that cannot be opened distinct from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Looked up on every call, since opening a file can make another page current.
    TFilePage* Page() { return window->CurrentPage(); }
    void TypeAtEnd(const QString& text) {
        // A zero-length selection at the end is a plain caret, so typing appends and replaces
        // nothing.
        Page()->SetSel(Page()->TextLength(), 0);
        QTest::keyClicks(Page(), text);
    }
    TFileDialogResult Chosen(const QString& path, int filterIndex = 1) {
        TFileDialogResult r;
        r.accepted = true;
        r.files = {path};
        r.filterIndex = filterIndex;
        return r;
    }

    // Declared before the window, so it is destroyed after it and the files outlive the pages
    // showing them.
    QTemporaryDir dir;
    std::unique_ptr<TQRM_FrmNotepad> window;
};
} // namespace

TEST_F(FileOps, OneBlankPageIsReplacedThenTabsAreAdded) {
    const QString a = Write("a.txt", "alpha\n"), b = Write("b.txt", "beta\n");
    window->OpenFiles(a, false, true);
    EXPECT_EQ(window->Tabs()->count(), 1);
    // The file holds a bare LF; the page text uses CRLF for every line end.
    EXPECT_EQ(Page()->Text(), "alpha\r\n");
    window->OpenFiles(b, false, true);
    EXPECT_EQ(window->Tabs()->count(), 2);
    EXPECT_EQ(window->Tabs()->tabText(1), "b.txt");
    EXPECT_EQ(window->windowTitle(), "Quillory (" + b + ")");
}

TEST_F(FileOps, WildcardOpensEveryMatchInNameOrder) {
    // Written out of order, with a .log file beside them, so both the sorting and the pattern are
    // put to the test.
    Write("c.txt", "c"), Write("a.txt", "a"), Write("b.log", "b");
    window->OpenDocument(dir.filePath("*.txt"), false, true);
    ASSERT_EQ(window->Tabs()->count(), 2);
    EXPECT_EQ(window->Tabs()->tabText(0), "a.txt");
    EXPECT_EQ(window->Tabs()->tabText(1), "c.txt");
}

TEST_F(FileOps, MissingFileIsCreatedOnRequestAndSavedWithoutADialog) {
    const QString name = dir.filePath("new.txt");
    {
        ScopedMessageBoxes boxes({mbNo});
        window->OpenDocument(name, false, true);
        EXPECT_EQ(boxes.Texts(), QStringList{"File \"" + name + "\" does not exist! Create it?"});
        EXPECT_TRUE(Page()->FileName.isEmpty()) << "No creates nothing";
    }
    ScopedMessageBoxes boxes({mbYes});
    // No answer is prepared: the page already has its name from the Yes above, so saving must not
    // ask for one.
    ScopedFileDialogs dialogs;
    window->OpenDocument(name, false, true);
    EXPECT_EQ(window->Tabs()->tabText(0), "new.txt");
    TypeAtEnd("hi");
    ASSERT_TRUE(window->SavePage(Page()));
    EXPECT_TRUE(dialogs.Requests().empty());
    EXPECT_EQ(Read(name), "hi");
}

TEST_F(FileOps, LockedAndMissingFilesAreReported) {
    const QString locked = Write("locked.txt", "x");
    const int fd = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
    // flock locks belong to the open file description, which fork shares. The lock therefore lasts
    // until the child has ended and this descriptor is closed too.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    const pid_t child = fork();
    if (child == 0) { // hold the lock in another process
        sleep(5);
        // Leaves at once, without running the exit handlers inherited from the test process.
        _exit(0);
    }
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(window->Files().AddFilePage(locked, false, TFilePropRec{}, true, false));
    kill(child, SIGKILL);
    ::close(fd);
    const QString missing = dir.filePath("gone.txt");
    EXPECT_FALSE(window->Files().AddFilePage(missing, false, TFilePropRec{}, true, false));
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"Error: Cannot open \"" + locked + "\"; locked by another program!",
                           "Error: \"" + missing + "\" not found!"}));
    // Neither failed open may use up the blank page the window started with.
    EXPECT_TRUE(Page()->IsBlank);
}

TEST_F(FileOps, AnOpenModifiedFileAsksBeforeReloading) {
    const QString a = Write("a.txt", "disk\n");
    window->OpenFiles(a, false, true);
    TypeAtEnd("edit");
    {
        ScopedMessageBoxes boxes({mbNo});
        EXPECT_FALSE(window->Files().AddFilePage(a, false, TFilePropRec{}, true, false));
        EXPECT_EQ(boxes.Texts(), QStringList{"\"" + a + "\" is already open! Reload document?"});
        // No keeps the unsaved edit; Yes below drops it and reloads into the same tab.
        EXPECT_EQ(Page()->Text(), "disk\r\nedit");
    }
    ScopedMessageBoxes boxes({mbYes});
    EXPECT_TRUE(window->Files().AddFilePage(a, false, TFilePropRec{}, true, false));
    EXPECT_EQ(Page()->Text(), "disk\r\n");
    EXPECT_FALSE(Page()->Modified());
    EXPECT_EQ(window->Tabs()->count(), 1);
}

TEST_F(FileOps, LogDocumentsGetAStampUnlessReadOnly) {
    // Fixes the time at 09:05, so the stamp can be looked for in the text.
    ScopedClock clock(QDateTime(QDate(2026, 12, 20), QTime(9, 5)));
    const QString log = Write("diary.txt", ".log\r\nfirst\r\n");
    window->OpenFiles(log, true, true);
    EXPECT_EQ(Page()->Text(), ".log\r\nfirst\r\n");
    EXPECT_TRUE(Page()->ReadOnly());
    window->Pages().ReuseBlankPage = false;
    // The read-only page is closed first, so the next open reads the file afresh as a writable
    // document.
    window->CloseAllPages();
    window->OpenFiles(log, false, true);
    // The stamp follows the old text after one empty line, hence the second CRLF.
    EXPECT_TRUE(Page()->Text().startsWith(".log\r\nfirst\r\n\r\n"));
    EXPECT_TRUE(Page()->Text().contains("09:05")) << Page()->Text().toStdString();
    EXPECT_TRUE(Page()->Modified());
}

TEST_F(FileOps, SaveAsOfAnUntitledPageProposesTheDefaultNameAndDirectory) {
    window->Settings().DefaultDirectory = dir.path();
    // Keeps the starting page, so the two new ones make three tabs and the saved page is at index
    // 2.
    window->Pages().ReuseBlankPage = false;
    window->NewPage(QString(), true);
    window->NewPage(QString(), true); // Untitled.3
    TypeAtEnd("x");
    ScopedFileDialogs dialogs;
    dialogs.Answer(Chosen(dir.filePath("saved.txt")));
    ASSERT_TRUE(window->SavePage(Page()));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].directory, dir.path());
    // The proposed name leaves out the page's number.
    EXPECT_EQ(dialogs.Requests()[0].fileName, "Untitled.txt");
    EXPECT_EQ(dialogs.Requests()[0].title, "Save Document");
    // Once saved under a real name, the page gives up its untitled number.
    EXPECT_EQ(Page()->UntitledNumber, 0);
    EXPECT_EQ(Page()->DisplayName(), dir.filePath("saved.txt"));
    EXPECT_EQ(window->Tabs()->tabText(2), "saved.txt");
}

TEST_F(FileOps, SavingOverAnotherOpenDocumentIsRefused) {
    const QString a = Write("a.txt", "a"), b = Write("b.txt", "b");
    window->OpenFiles(a, false, true);
    window->OpenFiles(b, false, true);
    ScopedFileDialogs dialogs;
    // Page b is current, but the user picks the file open in the other tab.
    dialogs.Answer(Chosen(a));
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(window->SavePageAs(Page(), true));
    EXPECT_EQ(boxes.Texts(),
              QStringList{"\"" + a + "\" is already open! Close before overwriting."});
    EXPECT_EQ(Read(a), "a");
}

TEST_F(FileOps, BackupsKeepThePreviousVersion) {
    window->Settings().MakeBackups = true;
    const QString notes = Write("notes.txt", "v1");
    window->OpenFiles(notes, false, true);
    TypeAtEnd("2");
    ASSERT_TRUE(window->SavePage(Page()));
    // The first save turns v1 into v12 and leaves v1 in the backup. The second writes v123 and
    // replaces the backup with v12, so just one earlier version is kept.
    EXPECT_EQ(Read(dir.filePath("notes.~txt")), "v1");
    TypeAtEnd("3");
    ASSERT_TRUE(window->SavePage(Page()));
    EXPECT_EQ(Read(dir.filePath("notes.~txt")), "v12");
    EXPECT_EQ(Read(notes), "v123");
}

TEST_F(FileOps, DosAsciiFilterWritesCodePage850AndLaterSavesToo) {
    window->Settings().DefaultDirectory = dir.path();
    TypeAtEnd("a");
    Page()->SetSelText(QString::fromUtf8("ü"));
    ScopedFileDialogs dialogs;
    const int ascii = window->Files().AsciiFilterIndex();
    // Filter indexes count from 1, so a positive value means the filter was found.
    ASSERT_GT(ascii, 0);
    dialogs.Answer(Chosen(dir.filePath("dos.txt"), ascii));
    ASSERT_TRUE(window->SavePageAs(Page(), true));
    EXPECT_TRUE(Page()->AsciiText);
    // In code page 850 ü is the single byte 81 and ä is 84; Windows-1252 would give FC and E4,
    // UTF-8 two bytes each.
    EXPECT_EQ(Read(dir.filePath("dos.txt")), QByteArray("a\x81"));
    Page()->SetSel(Page()->TextLength(), 0);
    Page()->SetSelText(QString::fromUtf8("ä"));
    // This save uses no dialog, so the character set has to come from the page, where the first
    // save left it.
    ASSERT_TRUE(window->SavePage(Page()));
    EXPECT_EQ(Read(dir.filePath("dos.txt")), QByteArray("a\x81\x84"));
}

TEST_F(FileOps, OpenDialogOpensEveryChosenFileWithItsReadOnlyBox) {
    const QString a = Write("a.txt", "a"), b = Write("b.txt", "b");
    ScopedFileDialogs dialogs;
    TFileDialogResult r = Chosen(a);
    // One answer carries both files. The first takes the blank page's place, so two tabs result
    // rather than three.
    r.files << b;
    r.readOnly = true;
    dialogs.Answer(r);
    window->OpenDialog();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].title, "Open Document(s)");
    EXPECT_TRUE(dialogs.Requests()[0].allowMultiple);
    EXPECT_TRUE(dialogs.Requests()[0].showReadOnly);
    ASSERT_EQ(window->Tabs()->count(), 2);
    EXPECT_TRUE(Page()->ReadOnly());
}

// A line too long to be drawn whole is said when the file opens; one line short of the limit and
// the same bytes in many lines are not.
TEST_F(FileOps, ALineTooLongToDrawWholeIsSaidWhenItOpens) {
    const qint64 limit = TPliRichEdit::kLongestDrawnLine;
    const QString longer = Write("longer.txt", QByteArray(limit + 1, 'x'));
    // The file is 100 bytes over the limit in total, but its longest line is exactly at it, so a
    // check of file size instead of line length would warn wrongly here.
    const QString exact = Write("exact.txt", QByteArray(limit, 'x') + "\n" + QByteArray(99, 'y'));
    ScopedMessageBoxes boxes;
    ASSERT_TRUE(window->Files().AddFilePage(exact, false, TFilePropRec{}, true, false));
    EXPECT_EQ(boxes.Texts(), QStringList{});
    ASSERT_TRUE(window->Files().AddFilePage(longer, false, TFilePropRec{}, true, false));
    EXPECT_EQ(boxes.Texts(), QStringList{"File \"longer.txt\" has a line longer than 128 MB: only "
                                         "its first 128 MB are shown. The whole line is kept "
                                         "and saved."});
    // Only the drawing is cut: the page still holds the extra character and stays editable.
    EXPECT_EQ(Page()->TextLength(), limit + 1);
    EXPECT_FALSE(Page()->ReadOnly());
}
