// The main window's pages: untitled numbering, closing, the close query, reordering, captions.
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "platform/file_name_codec.h"
#include "platform/os_version.h"
#include "support/seams.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
// The words are the start-up arguments, here names of files to open; with none, the window starts
// on an untitled page. It does not wait for activation, because the tests below call the window's
// methods or send events straight to a widget.
std::unique_ptr<TQRM_FrmNotepad> MakeWindow(const QStringList& words = {}) {
    TStartupOptions options;
    options.words = words;
    auto w = std::make_unique<TQRM_FrmNotepad>(options);
    w->show();
    QApplication::processEvents();
    return w;
}

// An empty selection at the end of the text puts the caret there, so the keys append and neither
// replace a selection nor land in the middle of a loaded file.
void Type(TFilePage* page, const QString& text) {
    page->SetSel(page->TextLength(), 0);
    QTest::keyClicks(page, text);
    QApplication::processEvents();
}

// The file closes when the function returns, so the bytes are on disk before a window is asked to
// open the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return dir.filePath(name);
}
} // namespace

TEST(MainWindow, StartsWithOneUntitledPageAndCaption) {
    auto w = MakeWindow();
    EXPECT_EQ(w->Tabs()->count(), 1);
    EXPECT_EQ(w->Tabs()->tabText(0), "Untitled.1");
    EXPECT_EQ(w->windowTitle(), "Quillory (Untitled.1)");
    EXPECT_EQ(w->findChild<QLabel*>("PCaretPos")->text(), "1:1");
    EXPECT_EQ(w->findChild<QLabel*>("PInsert")->text(), "Ins");
}

// The open file is named just as the first untitled page would be, so the numbering has to look at
// the names of the open pages and not only at a counter.
TEST(MainWindow, UntitledNumbersSkipAnOpenFileOfThatName) {
    QTemporaryDir dir;
    const QString taken = WriteFile(dir, "Untitled.1", "x");
    auto w = MakeWindow({taken});
    // The blank first page was reused for the file (the count starts again); the next
    // untitled page skips the number that the open file's name already has.
    ASSERT_EQ(w->Tabs()->count(), 1);
    w->Pages().ReuseBlankPage = false;
    w->NewPage(QString(), true);
    EXPECT_EQ(w->Tabs()->tabText(1), "Untitled.2");
    EXPECT_EQ(w->windowTitle(), "Quillory (Untitled.2)");
}

// A file dropped on the window whose name is not UTF-8 opens from its own bytes; the tab and
// the caption show those bytes as U+FFFD.
TEST(MainWindow, ADroppedFileWhoseNameIsNotUtf8Opens) {
    QTemporaryDir dir;
    // The byte E9 before ".txt" is not valid UTF-8, so the path is built as bytes and the file is
    // made with the system's open; going through a QString could lose that byte.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/p\xe9.txt";
    {
        QFile f;
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // AutoCloseHandle passes the descriptor to the QFile, which flushes and closes it at the
        // end of the block, before the window reads the file.
        ASSERT_TRUE(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write("dropped\n");
    }
    // With no queued answers, mbNo serves any question that comes up, so an unexpected box cannot
    // hold up the test; the check at the end then reports its text.
    ScopedMessageBoxes boxes(std::deque<TMsgResult>{}, mbNo);
    auto w = MakeWindow();
    QMimeData data;
    // The slash is left out of the encoding to keep the path's separators, while E9 becomes "%E9"
    // and so travels as plain ASCII. A line in a URI list ends with CR LF.
    data.setData("text/uri-list", "file://" + bytes.toPercentEncoding("/") + "\r\n");
    // The enter event comes before the drop, as in a real drag, where the widget first decides
    // whether it takes the data. Both are sent directly, so no pointer or window system is
    // involved.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w.get(), &drop);
    QApplication::processEvents();
    ASSERT_NE(w->CurrentPage(), nullptr);
    // The page's name must convert back to the exact bytes, although the tab and the caption show
    // a replacement character; a name stored in its shown form could not be used to save the file.
    EXPECT_EQ(FileNameToBytes(w->CurrentPage()->FileName), bytes);
    EXPECT_EQ(w->CurrentPage()->Text(), "dropped\r\n");
    EXPECT_EQ(w->Tabs()->tabText(w->Tabs()->currentIndex()), QStringLiteral("p\uFFFD.txt"));
    EXPECT_EQ(w->windowTitle(), "Quillory (" + dir.path() + QStringLiteral("/p\uFFFD.txt)"));
    EXPECT_EQ(boxes.Texts(), QStringList{});
    ::unlink(bytes.constData());
}

TEST(MainWindow, ModifiedMarkerFollowsThePage) {
    QTemporaryDir dir;
    const QString name = WriteFile(dir, "a.txt", "hello\n");
    auto w = MakeWindow({name});
    // The caption carries the full path, while the tab shows only the file's own name and the
    // star.
    EXPECT_EQ(w->windowTitle(), "Quillory (" + name + ")");
    Type(w->CurrentPage(), "x");
    EXPECT_EQ(w->Tabs()->tabText(0), "a.txt*");
    ASSERT_TRUE(w->SavePage(w->CurrentPage()));
    EXPECT_EQ(w->Tabs()->tabText(0), "a.txt");
}

// A window is never left without a page here: after No, ClosePage reports success and a blank
// untitled page is in place. Its number is left open, so only the start of its title is compared.
TEST(MainWindow, ClosingTheOnlyModifiedPageAsksAndLeavesABlankPage) {
    auto w = MakeWindow();
    Type(w->CurrentPage(), "draft");
    ScopedMessageBoxes boxes({mbNo});
    EXPECT_TRUE(w->ClosePage());
    ASSERT_EQ(boxes.Texts(), QStringList{"Save changes to \"Untitled.1\"?"});
    EXPECT_EQ(w->Tabs()->count(), 1);
    EXPECT_TRUE(w->CurrentPage()->IsBlank);
    EXPECT_TRUE(w->CurrentPage()->Text().isEmpty());
    EXPECT_TRUE(w->Tabs()->tabText(0).startsWith("Untitled."));
}

TEST(MainWindow, CloseAllWithCancelOnTheSecondQuestionKeepsTheRest) {
    auto w = MakeWindow();
    w->Pages().ReuseBlankPage = false;
    Type(w->CurrentPage(), "one");
    // The first page was typed in above and both new ones are typed in here, so all three would
    // ask before closing.
    for (int i = 0; i < 2; ++i) {
        w->NewPage(QString(), true);
        Type(w->CurrentPage(), "more");
    }
    ASSERT_EQ(w->Tabs()->count(), 3);
    {
        // No drops one page and Cancel ends the run, so the third page is never asked about: two
        // questions, and 3 - 1 = 2 pages left.
        ScopedMessageBoxes boxes({mbNo, mbCancel});
        w->CloseAllPages();
        EXPECT_EQ(boxes.Shown().size(), 2u);
    }
    EXPECT_EQ(w->Tabs()->count(), 2);
    {
        // An empty queue with mbNo as the fallback answers No however many questions are asked, so
        // this run reaches the end.
        ScopedMessageBoxes boxes({}, mbNo);
        w->CloseAllPages();
    }
    EXPECT_EQ(w->Tabs()->count(), 1);
    EXPECT_TRUE(w->CurrentPage()->IsBlank);
    // Reuse was switched off at the start of the test; after all pages are closed it must be on
    // again, so that the next file can take the blank page.
    EXPECT_TRUE(w->Pages().ReuseBlankPage);
}

TEST(MainWindow, CloseQueryCancelKeepsTheWindowAndPages) {
    auto w = MakeWindow();
    Type(w->CurrentPage(), "keep me");
    ScopedMessageBoxes boxes({mbCancel});
    // QWidget::close returns false when the close event is ignored, which is how Cancel must reach
    // the caller.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentPage()->Text(), "keep me");
}

TEST(MainWindow, DroppingATabBeyondTheLastMovesItToTheEnd) {
    auto w = MakeWindow();
    w->Pages().ReuseBlankPage = false;
    w->NewPage(QString(), true);
    w->NewPage(QString(), true);
    TEnhTabSet* tabs = w->Tabs();
    w->SelectPage(0);
    TFilePage* first = w->CurrentPage();
    const QPoint start = tabs->tabRect(0).center();
    // The release point lies 40 pixels to the right of the last tab and at the same height, so no
    // tab is under it and the drop must count as the end of the row.
    const QPoint beyond(tabs->tabRect(2).right() + 40, start.y());
    QTest::mousePress(tabs, Qt::LeftButton, Qt::NoModifier, start);
    // The move is built by hand to carry the two button values of a drag: no button changed by
    // this event, and the left one still held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(beyond), tabs->mapToGlobal(QPointF(beyond)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &move);
    QTest::mouseRelease(tabs, Qt::LeftButton, Qt::NoModifier, beyond);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // The page itself is compared as well as the index, since selecting the last tab without
    // moving anything would also give index 2.
    EXPECT_EQ(tabs->Object(2), first);
    EXPECT_EQ(w->CurrentPage(), first);
    EXPECT_EQ(tabs->tabText(2), "Untitled.1");
}

TEST(MainWindow, StatusHintAndFindPage) {
    QTemporaryDir dir;
    const QString name = WriteFile(dir, "Notes.txt", "n");
    auto w = MakeWindow({name});
    EXPECT_TRUE(w->CurrentPage()->statusTip().startsWith("Ready   (Press mouse right button"));
    // FindPage gives the tab's index, and -1 when no open page has that name.
    EXPECT_EQ(w->FindPage(dir.filePath("Notes.txt")), 0);
    EXPECT_EQ(w->FindPage(dir.filePath("NOTES.TXT")), -1) << "file names compare exactly";
    EXPECT_EQ(w->FindPage(dir.filePath("other.txt")), -1);
}

TEST(MainWindow, RefusesToRunOnAnOldSystem) {
    // The version is changed just around the constructor, where the refusal is decided, and set to
    // 0 before the checks. It is held outside the window, so it would otherwise carry over into
    // later tests.
    SetOperatingSystemMajorVersionForTesting(3);
    ScopedMessageBoxes boxes;
    TStartupOptions options;
    TQRM_FrmNotepad w(options);
    SetOperatingSystemMajorVersionForTesting(0);
    EXPECT_TRUE(w.Refused());
    EXPECT_EQ(boxes.Texts(),
              QStringList{"This program needs a newer version of the operating system."});
    EXPECT_EQ(boxes.Shown().at(0).kind, TMsgKind::Error);
}
