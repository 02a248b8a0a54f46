// Commands on whole documents: rename, delete, reload, save all, insert file, external changes.
#include "app/document_commands.h"
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "support/seams.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// A test starts with its own temporary folder and a shown main window. It can put files into the
// folder with Write(), open them, run a command through window->Documents(), and then compare the
// page, the tabs and the bytes on disk. Page() asks the window for its current page on each call,
// so it follows every change of tab.
class DocCommands : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        window->show();
        QApplication::processEvents();
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    }
    // A file that cannot be opened reads as "<missing>", which tells it apart from an empty file
    // when a comparison fails.
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Makes the file look changed later than it was loaded.
    void Touch(const QString& path, const QByteArray& bytes) {
        // Write() takes a name inside `dir`, so the path is cut down to its file name; this works
        // for files directly in that folder.
        Write(QFileInfo(path).fileName(), bytes);
        // The step grows with each call: the first touched file gets now + 100 s, the next now +
        // 200 s. Two changes made within one second of the test therefore still differ in time.
        later_ += 100;
        // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
        // modification time.
        struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + later_, 0}};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    void RenameTo(const QString& answer) {
        // The answer has to be in place before Rename() opens its dialog, and it lasts until this
        // helper returns.
        ScopedModal modal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Rename Document");
            d.findChild<QLineEdit*>()->setText(answer);
            d.accept();
            return d.result();
        });
        window->Documents().Rename();
    }
    TFilePage* Page() { return window->CurrentPage(); }

    // Declared before the window and so destroyed after it: the folder still exists while the
    // window is torn down.
    QTemporaryDir dir;
    std::unique_ptr<TQRM_FrmNotepad> window;
    int later_ = 0;
};
} // namespace

TEST_F(DocCommands, RenameKeepsTheFolderAndAddsTheExtension) {
    const QString notes = Write("notes.txt", "n");
    window->OpenFiles(notes, false, true);
    RenameTo("ideas");
    EXPECT_EQ(Page()->FileName, dir.filePath("ideas.txt"));
    EXPECT_EQ(Read(dir.filePath("ideas.txt")), "n");
    EXPECT_FALSE(QFile::exists(notes));
    EXPECT_EQ(window->Tabs()->tabText(0), "ideas.txt");
    RenameTo("Ideas.txt"); // a change of letter case only
    EXPECT_EQ(Page()->FileName, dir.filePath("Ideas.txt"));
    EXPECT_EQ(Read(dir.filePath("Ideas.txt")), "n");
}

TEST_F(DocCommands, RenameOfANeverSavedDocumentTouchesNoDisk) {
    // A document that was never saved has no folder of its own. The test expects the current
    // directory to supply it, so that is set before the rename.
    QDir::setCurrent(dir.path());
    RenameTo("memo");
    EXPECT_EQ(Page()->FileName, dir.filePath("memo.txt"));
    EXPECT_FALSE(QFile::exists(dir.filePath("memo.txt")));
    EXPECT_EQ(window->windowTitle(), "Quillory (" + dir.filePath("memo.txt") + ")");
}

TEST_F(DocCommands, RenameOntoAnotherOpenDocumentOrFileIsRefused) {
    const QString a = Write("a.txt", "a"), b = Write("b.txt", "b");
    window->OpenFiles(a, false, true);
    window->OpenFiles(b, false, true);
    ScopedMessageBoxes boxes;
    // b.txt was opened last, so it is the page that both renames below act on.
    RenameTo("a.txt");
    EXPECT_EQ(boxes.Texts(), QStringList{"Cannot rename, \"" + a + "\" is open in editor!"});
    EXPECT_EQ(Page()->FileName, b);
    const QString c = Write("c.txt", "other file");
    // c.txt is on disk but not open, so this is a different case from a.txt, which was refused
    // because a tab holds it.
    RenameTo("c.txt");
    EXPECT_EQ(Page()->FileName, b) << "an existing file is never renamed over";
    EXPECT_EQ(Read(c), "other file");
    EXPECT_EQ(Read(b), "b");
}

TEST_F(DocCommands, DeleteAsksThenClosesAndAVanishedFileClosesWithoutQuestion) {
    const QString a = Write("a.txt", "a"), b = Write("b.txt", "b");
    window->OpenFiles(a, false, true);
    window->OpenFiles(b, false, true);
    {
        // One Yes for the one question expected. The block ends before the second half, which
        // needs an empty record of boxes.
        ScopedMessageBoxes boxes({mbYes});
        window->Documents().DeleteFile();
        EXPECT_EQ(boxes.Texts(), QStringList{"Delete \"" + b + "\" from disk?"});
    }
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(window->Tabs()->count(), 1);
    // The remaining page is a.txt. It gets unsaved text and then loses its file, so neither a
    // question about deleting nor one about saving may appear.
    Page()->SetSelText("unsaved");
    QFile::remove(a);
    ScopedMessageBoxes boxes;
    window->Documents().DeleteFile();
    EXPECT_TRUE(boxes.Shown().empty());
    // Closing the last document leaves a blank page, so there is still a current page to ask.
    EXPECT_TRUE(Page()->IsBlank);
}

TEST_F(DocCommands, ExternalChangeAsksUntilTheNextChangeAfterNo) {
    const QString a = Write("a.txt", "one");
    window->OpenFiles(a, false, true);
    Touch(a, "two");
    {
        ScopedMessageBoxes boxes({mbNo});
        window->Documents().CheckExternalChanges();
        EXPECT_EQ(boxes.Texts(),
                  QStringList{"Another application has modified\r\n\"" + a + "\" \r\nReload it?"});
        window->Documents().CheckExternalChanges();
        EXPECT_EQ(boxes.Shown().size(), 1u) << "not asked again for the same change";
    }
    EXPECT_EQ(Page()->Text(), "one");
    // This file time is 100 s past the refused one, so it counts as a new change and is asked
    // about again.
    Touch(a, "three");
    ScopedMessageBoxes boxes({mbYes});
    window->Documents().CheckExternalChanges();
    EXPECT_EQ(Page()->Text(), "three");
}

TEST_F(DocCommands, TwoChangedFilesAreAskedInTurnAndTheTabComesBack) {
    const QString a = Write("a.txt", "a"), b = Write("b.txt", "b"), c = Write("c.txt", "c");
    window->OpenFiles(a, false, true);
    window->OpenFiles(b, false, true);
    window->OpenFiles(c, false, true);
    Touch(a, "A"), Touch(b, "B");
    std::vector<int> selectedWhenAsked;
    // Notes which tab is selected at each question. c.txt (tab 2) is selected at the start, the
    // questions must come with tabs 0 and 1 selected, and tab 2 must be back at the end.
    SetMessageBoxResponder([&](const TMessageBoxRecord&) {
        selectedWhenAsked.push_back(window->Tabs()->currentIndex());
        return mbYes;
    });
    window->Documents().CheckExternalChanges();
    // The responder refers to the local vector, so it is taken out before the vector goes away.
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(selectedWhenAsked, (std::vector<int>{0, 1}));
    EXPECT_EQ(window->Tabs()->currentIndex(), 2);
    EXPECT_EQ(window->Pages().Page(0)->Text(), "A");
}

TEST_F(DocCommands, SaveAllSavesEveryModifiedDocument) {
    const QString a = Write("a.txt", "a"), b = Write("b.txt", "b");
    window->OpenFiles(a, false, true);
    window->OpenFiles(b, false, true);
    for (int i = 0; i < 2; ++i) {
        window->SelectPage(i);
        // With the caret at the start the typed x lands before the old text: "a" becomes "xa".
        Page()->SetSel(0, 0);
        QTest::keyClicks(Page(), "x");
    }
    window->Documents().SaveAll();
    EXPECT_EQ(Read(a), "xa");
    EXPECT_EQ(Read(b), "xb");
    // The loop selected tab 1 last, and saving the other document must not change that.
    EXPECT_EQ(window->Tabs()->currentIndex(), 1);
}

TEST_F(DocCommands, InsertFileConvertsLineBreaksAndDosCharacters) {
    // Byte 0x81 is ü in DOS code pages 437 and 850, and the lone \n must become \r\n, so both
    // conversions show in the result.
    const QString part = Write("part.txt", "one\ntwo\x81");
    Page()->SetSelText("[]");
    // Puts the caret between the brackets, which shows that the file goes in at the caret and the
    // text on both sides stays.
    Page()->SetSel(1, 0);
    ScopedFileDialogs dialogs;
    TFileDialogResult r;
    r.accepted = true;
    r.files = {part};
    r.filterIndex = 2; // the DOS Ascii filter of the built-in list
    // Queued before InsertFile() asks for a file, as if the user had picked part.txt with that
    // filter.
    dialogs.Answer(r);
    window->Documents().InsertFile();
    EXPECT_EQ(Page()->Text(), QString::fromUtf8("[one\r\ntwoü]"));
}
