// The main window's Clipbook commands through their keys and menus: F4, Ctrl+Alt+C, F2, New and
// Open Template, template pages saved through the chooser, the window following the page and
// the settings at the exit.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/window_clipbook.h"
#include "clipbook/clipbook_window.h"
#include "clipbook/template_chooser.h"
#include "framework/tab_set.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened yields "<missing>", so a comparison fails with a readable text and
// cannot pass as an empty file.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is opened without the Text flag, so each \r\n lands on disk exactly as given; an
// existing file is replaced whole.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test gets its own program folder holding an HTML template and a settings file, and a main
// window that is shown and active. The tests then act through keys, commands and dialogs and read
// the result from the page, the Clipbook window or the files.
class WindowClipbook : public ::testing::Test {
protected:
    void SetUp() override {
        SetBeepRecorder([this] { ++beeps; });
        // The items stand in the file as sig, b, while the Clipbook's list shows them sorted as b,
        // sig. Tests that pick a row by number count in the sorted order.
        writeBytes(templatePath("HTML"), "=MultiLine\r\n\r\nH=sig\r\nRegards,\r\nJo\r\n\r\n"
                                         "H=b\r\n<b>^&</b>\r\n\r\n");
        // A portable copy: the templates named without a folder are beside its settings file.
        writeBytes(programDir.Path() + QStringLiteral("/quillory.INI"), "");
        // Both files are written before this, so the window finds them from its construction on.
        window = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        window->show();
        window->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and press() would have no
        // widget to send its key to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The recorder holds this fixture's pointer, so it is taken out before the members go.
    void TearDown() override { SetBeepRecorder(nullptr); }
    QString templatePath(const char* name) const {
        return programDir.Path() + u'/' + QString::fromLatin1(name) + QStringLiteral(".clb");
    }
    TFilePage* page() const { return window->CurrentPage(); }
    TfrmClipBook* clipbook() const { return window->findChild<TfrmClipBook*>(); }
    // A key pressed in the current document, as the user presses it.
    void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        window->activateWindow();
        page()->setFocus();
        // The key goes to whichever widget took the focus from the page, which may be a child of
        // it. Activating the main window first matters once F4 has opened the Clipbook, as that
        // may hold the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // Replaces the whole text without key events, then selects length characters from start; a
    // length of 0 only places the caret.
    void type(const char* text, int start, int length) {
        page()->SetText(QString::fromUtf8(text));
        page()->SetSel(start, length);
    }
    bool toolsTicked() {
        QMenu* tools = window->Commands().Menu(QStringLiteral("Tools"));
        // The menu is never really opened here, so its signal is sent by hand; what is connected
        // to it has run before the tick is read.
        emit tools->aboutToShow();
        return window->Commands().Action(QStringLiteral("Clipbook1"))->isChecked();
    }

    // Declared before the window and so destroyed after it: the folder is still there while the
    // window is torn down.
    ScopedProgramDir programDir;
    std::unique_ptr<TQRM_FrmNotepad> window;
    int beeps = 0;
};

} // namespace

TEST_F(WindowClipbook, F4OpensTheTemplateOfTheSettingForTheCurrentPage) {
    EXPECT_FALSE(toolsTicked());
    EXPECT_FALSE(window->Commands().Run(QStringLiteral("AddtoClipbook1"))) << "no window yet";
    press(Qt::Key_F4);
    TfrmClipBook* c = clipbook();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->TemplateName(), QStringLiteral("HTML"));
    EXPECT_EQ(c->TargetEditor(), page());
    EXPECT_TRUE(toolsTicked());
    press(Qt::Key_F4); // again: the same window
    EXPECT_EQ(window->findChildren<TfrmClipBook*>().size(), 1);
    // A new page becomes the target.
    window->Pages().ReuseBlankPage = false;
    window->NewPage(QString(), true);
    EXPECT_EQ(c->TargetEditor(), page());
    // Closing the window (Esc in its list) clears the tick.
    c->lbxClipList->setFocus();
    QTest::keyClick(c->lbxClipList, Qt::Key_Escape);
    QApplication::processEvents();
    // A deleteLater() is not carried out by a plain processEvents() outside an event loop.
    // Delivering the deferred deletes here makes sure findChild() no longer meets the closed
    // window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(clipbook(), nullptr);
    EXPECT_FALSE(toolsTicked());
}

TEST_F(WindowClipbook, AddToClipbookAndExpandWordFromTheKeys) {
    // The caret stands right behind a title that the template does have, so only the absent
    // Clipbook window can keep F2 from expanding it.
    type("sig", 3, 0);
    press(Qt::Key_F2);
    EXPECT_EQ(page()->Text(), QStringLiteral("sig")) << "Expand Word waits for the Clipbook";
    press(Qt::Key_F4);
    type("Hello there", 0, 5);
    // The handler must be in place before Ctrl+Alt+C is pressed, because the title dialog runs
    // inside that key press.
    ScopedModal modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Clipbook Item Title"));
        d.findChild<QLineEdit*>()->setText(QStringLiteral("hi"));
        return int(QDialog::Accepted);
    });
    press(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(clipbook()->lbxClipList->Items(), (QStringList{"b", "hi", "sig"}));
    EXPECT_EQ(clipbook()->lbxClipList->ItemIndex(), -1) << "the new item is not selected";
    // Offset 6 is just behind "hi" (offsets 4 and 5), so F2 replaces that word alone with the text
    // stored under it, "Hello". The second F2, with the caret at the end, does the same for "sig".
    type("see hi sig", 6, 0);
    // Beeps from the earlier steps are dropped; only the two successful expansions have to be
    // silent.
    beeps = 0;
    press(Qt::Key_F2);
    EXPECT_EQ(page()->Text(), QStringLiteral("see Hello sig"));
    page()->SetSel(page()->TextLength(), 0);
    press(Qt::Key_F2);
    EXPECT_EQ(page()->Text(), QStringLiteral("see Hello Regards,\r\nJo"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(WindowClipbook, ADroppedItemIsPastedIntoThePageItFallsOn) {
    press(Qt::Key_F4);
    TfrmClipBook* c = clipbook();
    c->lbxClipList->SetItemIndex(c->Template().IndexOfTitle(QStringLiteral("b")));
    // The page has a selection before the drop, to show that it does not end up between the tags:
    // the ^& of item b comes out empty, and the item lands in front of the old text.
    type("bold", 0, 4);
    QMimeData data;
    data.setData(QLatin1String(kClipItemMimeType), "1:0");
    const QPoint at(2, 2);
    // The events go straight to the viewport, the widget that receives drags in a scroll area, and
    // the enter comes before the drop as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(page()->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(page()->viewport(), &drop);
    EXPECT_EQ(page()->Text(), QStringLiteral("<b></b>bold"));
}

TEST_F(WindowClipbook, NewTemplatePagesAreClip1AndSaveThroughTheChooser) {
    window->Pages().ReuseBlankPage = false;
    ASSERT_TRUE(window->Commands().Run(QStringLiteral("NewTemplate1")));
    // Tab 0 is the page the window started with; the template page is added beside it and has a
    // numbering of its own.
    EXPECT_EQ(window->Tabs()->tabText(1), QStringLiteral("Clip1.clb"));
    EXPECT_EQ(page()->Tag, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillory (Clip1.clb)"));
    page()->SetText(QStringLiteral("=MultiLine\r\n\r\nH=x\r\ny\r\n"));
    QStringList captions;
    ScopedModal modal([&](QDialog& d) {
        auto& chooser = static_cast<TfrmEditClipFile&>(d);
        captions << chooser.windowTitle();
        // The dialog is shown by hand so that its controls take real keys and clicks; the OK click
        // sets the result that is handed back as the outcome of the modal run.
        chooser.show();
        QTest::keyClicks(chooser.edt_lbxClipbookFiles, QStringLiteral("mine"));
        QTest::mouseClick(chooser.btnOk, Qt::LeftButton);
        return chooser.result();
    });
    ASSERT_TRUE(window->Commands().Run(QStringLiteral("SaveAs1")));
    EXPECT_EQ(captions, (QStringList{"Save Clipbook File"}));
    // The name typed without an extension gains .clb and goes to the program folder. The page's
    // text is written with \n line ends, though it was set with \r\n.
    EXPECT_EQ(readBytes(templatePath("mine")), QByteArray("=MultiLine\n\nH=x\ny\n"));
    EXPECT_EQ(window->Tabs()->tabText(1), QStringLiteral("mine.clb"));
    // The untitled count of ordinary pages went on as if the template page were not there.
    ASSERT_TRUE(window->Commands().Run(QStringLiteral("New1")));
    EXPECT_EQ(window->Tabs()->tabText(2), QStringLiteral("Untitled.2"));
}

TEST_F(WindowClipbook, ATemplateSavedAsAPageReloadsInTheWindow) {
    press(Qt::Key_F4);
    ScopedModal modal([&](QDialog& d) {
        auto& chooser = static_cast<TfrmEditClipFile&>(d);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Open Clipbook File"));
        chooser.show();
        // HTML.clb is the only template in the folder, so row 0 is that file.
        chooser.lbxClipbookFiles->SelectIndex(0);
        QTest::mouseClick(chooser.btnOk, Qt::LeftButton);
        return chooser.result();
    });
    ASSERT_TRUE(window->Commands().Run(QStringLiteral("OpenTemplate1")));
    EXPECT_EQ(page()->FileName, templatePath("HTML"));
    EXPECT_EQ(page()->Tag, 1);
    page()->SetText(page()->Text() + QStringLiteral("\r\nH=new\r\nitem\r\n"));
    ASSERT_TRUE(window->Commands().Run(QStringLiteral("Save1")));
    // The open Clipbook window has read the saved file again, which is why "new" is in its sorted
    // list and the window has no unsaved change of its own.
    EXPECT_EQ(clipbook()->lbxClipList->Items(), (QStringList{"b", "new", "sig"}));
    EXPECT_FALSE(clipbook()->Modified());
}

TEST_F(WindowClipbook, TheExitSavesTheTemplateAndRemembersTheWindow) {
    press(Qt::Key_F4);
    TfrmClipBook* c = clipbook();
    // Row 0 of the sorted list is b, the second item in the file, so the file must keep only sig
    // after the exit.
    c->lbxClipList->SetItemIndex(0);
    c->Delete1Click();
    ASSERT_TRUE(c->Modified());
    ScopedMessageBoxes boxes;
    // close() returns true only if the window accepted the close event. The window object lives
    // on, so its settings can still be read afterwards.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->Settings().ShowClipbook);
    EXPECT_EQ(window->Settings().ClipbookTemplate, QStringLiteral("HTML"));
    EXPECT_EQ(readBytes(templatePath("HTML")),
              QByteArray("=MultiLine\r\n\r\nH=sig\r\nRegards,\r\nJo\r\n\r\n"));
}

TEST_F(WindowClipbook, ACommandGetsTheDocumentsFileOrATemporaryCopy) {
    // A harmless program that records its one argument and the text of that file.
    const QString recorder = programDir.Path() + QStringLiteral("/record.sh");
    const QString record = programDir.Path() + QStringLiteral("/args.txt");
    // The script writes to a temporary name and renames it at the end, so args.txt appears only
    // when complete; the test waits for that name and can read it at once.
    writeBytes(recorder, "#!/bin/sh\n{ printf '%s\\n' \"$@\"; cat \"$1\"; } > \"$0.tmp\"\n"
                         "mv \"$0.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    QFile::setPermissions(recorder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writeBytes(templatePath("cmds"),
               "=MultiLine\r\n\r\nH=run\r\n^!" + recorder.toUtf8() + " ^&\r\n\r\n");
    // Set before F4, since the Clipbook opens the template that the setting names.
    window->Settings().ClipbookTemplate = QStringLiteral("cmds");
    // The space in the name checks that the path reaches the program as one argument: split in
    // two, it would fill two lines of the record.
    const QString doc = programDir.Path() + QStringLiteral("/my doc.txt");
    writeBytes(doc, "saved text\n");
    window->OpenDocument(doc, false, false);
    ASSERT_EQ(page()->FileName, doc);
    press(Qt::Key_F4);
    TfrmClipBook* c = clipbook();
    // Removes the last record first, otherwise the wait would end at once on the old file. Row 0
    // is the template's single item, and Return in the list launches it.
    auto launch = [&] {
        QFile::remove(record);
        c->lbxClipList->SetItemIndex(0);
        c->lbxClipList->setFocus();
        QTest::keyClick(c->lbxClipList, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 30000));
        return QString::fromUtf8(readBytes(record));
    };
    // Saved and unchanged: the document's own file.
    EXPECT_EQ(launch(), doc + QStringLiteral("\nsaved text\n"));
    // Changed: a temporary copy beside it holding the current text.
    page()->SetText(QStringLiteral("changed"));
    ASSERT_TRUE(page()->Modified());
    // The copy takes the folder and the .txt ending of the document, so its full name is known
    // beforehand.
    const QString copy = programDir.Path() + QStringLiteral("/qrm~0.txt");
    EXPECT_EQ(launch(), copy + QStringLiteral("\nchanged"));
    EXPECT_EQ(page()->Text(), QStringLiteral("changed")) << "launching pastes nothing";
}
