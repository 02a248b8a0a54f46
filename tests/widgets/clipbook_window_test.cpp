// The Clipbook window driven by keys, clicks and its menus: pasting around a selection and with
// the date, launching command items, word expansion, template picking, renaming and saving.
#include "clipbook/clipbook_host.h"
#include "clipbook/clipbook_window.h"
#include "editor/rich_edit.h"
#include "support/qt_printers.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that cannot be opened reads as "<missing>", so an absent file cannot pass for an empty
// one when a test expects QByteArray().
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is opened without QIODevice::Text, so "\r\n" reaches the disk exactly as written here.
// A failed ASSERT leaves this helper only; the calling test carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Stands in for the application around the window: it answers the window's questions from its
// fields and records what it is told, so tests can check calls that would otherwise leave the
// process.
class FakeHost : public TClipbookHost {
public:
    QString documentFile;
    QStringList addresses;
    QStringList closedWith;
    // Set to false, it makes OpenAddress report failure while still recording the address.
    bool addressOpens = true;
    QString DocumentFileName(TPliRichEdit*) override { return documentFile; }
    bool OpenAddress(const QString& address) override {
        addresses << address;
        return addressOpens;
    }
    void ClipbookClosed(const QString& name) override { closedWith << name; }
};

// A Clipbook window on a folder of templates, with a document as its target.
class ClipbookWindow : public ::testing::Test {
protected:
    // The document is shown because a paste hands the focus back to it, and a hidden widget cannot
    // take the focus.
    void SetUp() override {
        SetBeepRecorder([this] { ++beeps; });
        // Written in the order greet, date, lone, sig. The header has no NoSorting, so the window
        // lists them as date, greet, lone, sig, and rows used in the tests follow that order.
        writeBytes(path("notes"), "=MultiLine\r\n\r\nH=greet\r\nDear ^&,\r\n\r\n"
                                  "H=date\r\nDate: ^[yyyy-mm-dd^]\r\n\r\nH=lone\r\na ^[ b\r\n\r\n"
                                  "H=sig\r\nRegards,\r\nJo\r\n\r\n");
        // Without MultiLine in the header each line is an item whose title is its own text, and
        // NoSorting keeps zebra before apple.
        writeBytes(path("other"), "=NoSorting\r\n\r\nzebra\r\napple\r\n");
        document = std::make_unique<TPliRichEdit>();
        document->resize(400, 200);
        document->show();
    }
    // The window goes first, since it refers to the document and the host, which are members and
    // die later. Closing before deleting takes the normal closing path, including its saving. The
    // beep recorder captures this fixture, so it must be removed before the fixture is gone.
    void TearDown() override {
        if (window) window->close();
        delete window.data();
        SetBeepRecorder(nullptr);
    }
    QString path(const char* name) const {
        return dir.filePath(QString::fromLatin1(name) + QStringLiteral(".clb"));
    }
    // The reference is a path without the ".clb" ending. The window has to be exposed before a
    // test goes on, because clicks are aimed at item rectangles that need a finished layout.
    void open(const char* reference = "notes") {
        window = new TfrmClipBook(host, nullptr);
        window->OpenTemplate(dir.filePath(QString::fromLatin1(reference)));
        window->SetTargetEditor(document.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Searches the template, not the list box, and the result is used as a list row. This holds
    // while both keep the same order. A title that does not exist gives a negative number.
    int row(const char* title) const {
        return window->Template().IndexOfTitle(QString::fromUtf8(title));
    }
    // Selects as a user does, with a click in the middle of the row. The click goes to the
    // viewport, which is the part of an item view that receives mouse events. The last check stops
    // a test from acting on a wrong row.
    void select(const char* title) {
        const int index = row(title);
        ASSERT_GE(index, 0) << title;
        QListWidgetItem* item = window->lbxClipList->item(index);
        QTest::mouseClick(window->lbxClipList->viewport(), Qt::LeftButton, {},
                          window->lbxClipList->visualItemRect(item).center());
        ASSERT_EQ(window->lbxClipList->ItemIndex(), index);
    }
    // The focus is set first because an earlier paste may have moved it to the document.
    void pressInList(Qt::Key key) {
        window->lbxClipList->setFocus();
        QTest::keyClick(window->lbxClipList, key);
    }
    // Opens the item menu with a right click on the item and presses the entry's letter.
    void menuEntry(const char* title, char letter) {
        const int index = row(title);
        const QPoint at =
            window->lbxClipList->visualItemRect(window->lbxClipList->item(index)).center();
        QTest::mouseClick(window->lbxClipList->viewport(), Qt::RightButton, {}, at);
        // The check runs straight after the click, so the menu has to open without blocking; a
        // menu with its own event loop would not let mouseClick return. The letter then picks an
        // entry by its mnemonic, as 'x' does for "E&xecute Command".
        ASSERT_TRUE(window->MnuListBox->isVisible());
        QTest::keyClick(window->MnuListBox, letter);
    }
    // A drag entering the widget, moving and dropped at the point, as a real one arrives.
    static bool dragAndDrop(QWidget* target, const QMimeData& data, const QPoint& at) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        // The result is that of the drop alone; whether the enter and move events were accepted is
        // not looked at.
        return drop.isAccepted();
    }
    // The text is set before the selection, since start and length count in the new text. A line
    // break counts as two characters when it is written "\r\n".
    void setDocument(const char* text, int start, int length) {
        document->SetText(QString::fromUtf8(text));
        document->SetSel(start, length);
    }

    QTemporaryDir dir;
    FakeHost host;
    std::unique_ptr<TPliRichEdit> document;
    // A QPointer turns null if the window is destroyed elsewhere, so TearDown then deletes a null
    // pointer, which does nothing.
    QPointer<TfrmClipBook> window;
    int beeps = 0;
};

} // namespace

TEST_F(ClipbookWindow, OpensTheNamedTemplateSortedWithRedCommandItems) {
    // "run" stands first in the file but "plain" comes first in the list, which shows the sorting.
    // "plain" has no H= line, so its text is its title.
    writeBytes(path("cmds"), "=MultiLine\r\n\r\nH=run\r\n^!ls ^&\r\n\r\nplain\r\n\r\n");
    open("cmds");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Clipbook"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->cbxTemplate->Items(), (QStringList{"cmds", "notes", "other"}));
    EXPECT_EQ(window->cbxTemplate->Text(), QStringLiteral("cmds"));
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"plain", "run"}));
    EXPECT_EQ(window->lbxClipList->property("Tag").toInt(), 67);
    TItemAttr attr = 0;
    // Emitting the signal directly asks the window's handler how row 1, the command item, is to be
    // drawn. The answer comes back in attr, so nothing has to be painted or compared by pixels.
    emit window->lbxClipList->OnAskItemAttr(window->lbxClipList, 1, attr);
    EXPECT_TRUE(attr & iaCustomColor);
    EXPECT_FALSE(window->Modified());
}

// There is no such file in the folder, so the window comes up with an empty name and no items but
// stays usable. AnUnnamedTemplateAsksForANameWhenSaved starts from this same state.
TEST_F(ClipbookWindow, AnUnlistedReferenceLoadsNothing) {
    open("missing");
    EXPECT_EQ(window->TemplateName(), QString());
    EXPECT_EQ(window->lbxClipList->Count(), 0);
}

TEST_F(ClipbookWindow, EnterPastesAroundTheSelectionAsOneUndoStep) {
    open();
    // Selects "Jo", which takes the place of ^& in "Dear ^&,". The result "Dear Jo," replaces the
    // two selected characters, so the caret ends at 3 + 8 = 11.
    setDocument("Hi Jo!", 3, 2);
    select("greet");
    pressInList(Qt::Key_Return);
    EXPECT_EQ(document->Text(), QStringLiteral("Hi Dear Jo,!"));
    EXPECT_EQ(document->SelStart(), 11); // the caret after the inserted text
    // The focus can arrive with a later event, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->hasFocus(); }, 5000));
    // A single Undo must bring back the old text, so removing the selection and inserting the item
    // may not be two steps.
    document->Undo();
    EXPECT_EQ(document->Text(), QStringLiteral("Hi Jo!"));
}

TEST_F(ClipbookWindow, DoubleClickPastesTheDateAndALoneMarkUnchanged) {
    // The clock is fixed so that the result is known. Month 7 and minute 11 differ, so "mm" read
    // as minutes would give 2031-11-09 and fail.
    ScopedClock clock(QDateTime(QDate(2031, 7, 9), QTime(10, 11, 12)));
    open();
    setDocument("", 0, 0);
    select("date");
    QTest::mouseDClick(
        window->lbxClipList->viewport(), Qt::LeftButton, {},
        window->lbxClipList->visualItemRect(window->lbxClipList->item(row("date"))).center());
    EXPECT_EQ(document->Text(), QStringLiteral("Date: 2031-07-09"));
    // This item has a ^[ without the closing ^], so there is no date format to apply and the text
    // goes in as it stands. It lands at the caret the first paste left, directly after
    // "2031-07-09".
    select("lone");
    pressInList(Qt::Key_Enter);
    EXPECT_EQ(document->Text(), QStringLiteral("Date: 2031-07-09a ^[ b"));
}

TEST_F(ClipbookWindow, NothingIsPastedIntoAReadOnlyDocumentOrWithoutOne) {
    open();
    // The whole text is selected, so a paste that got through would replace "keep" and be noticed.
    setDocument("keep", 0, 4);
    document->SetReadOnly(true);
    select("greet");
    pressInList(Qt::Key_Return);
    EXPECT_EQ(document->Text(), QStringLiteral("keep"));
    // Without a target both ways in, the key and the direct call, must return without using the
    // null editor.
    window->SetTargetEditor(nullptr);
    pressInList(Qt::Key_Return);
    window->PasteItem();
    EXPECT_EQ(document->Text(), QStringLiteral("keep"));
}

TEST_F(ClipbookWindow, CommandItemsLaunchWithTheDocumentAsOneArgument) {
    // A harmless program that records its arguments, one per line.
    const QString recorder = dir.filePath(QStringLiteral("record.sh"));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    // The script writes to args.tmp and renames it when done, so args.txt appears with its full
    // contents. Writing to args.txt directly would let the wait below end on a half-written file.
    writeBytes(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                         "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    QFile::setPermissions(recorder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The program path is quoted inside the command. In a command item ^& stands for the
    // document's file name, not for the selected text as in a pasted item.
    writeBytes(path("cmds"), "=MultiLine\r\n\r\nH=run\r\n^!'" + recorder.toUtf8() +
                                 "' -n ^& --end\r\n\r\nH=nothing\r\n^!\r\n\r\n");
    open("cmds");
    // The name holds blanks, quotes and shell syntax. It has to arrive as one unchanged argument,
    // which fails if the command line is split after the name is put in or is handed to a shell.
    host.documentFile = dir.filePath(QStringLiteral("a b; $(touch x) `y` 'q\".txt"));
    setDocument("text", 0, 0);
    select("run");
    // Collects message boxes from here to the end, so the empty list checked last covers both
    // launches.
    ScopedMessageBoxes boxes;
    pressInList(Qt::Key_Return);
    // The program runs on its own after the key press returns, so its output has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 30000));
    EXPECT_EQ(QString::fromUtf8(readBytes(record)),
              QStringLiteral("-n\n") + host.documentFile + QStringLiteral("\n--end\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    EXPECT_EQ(document->Text(), QStringLiteral("text"));
    // An item that is only "^!" starts nothing and says nothing.
    select("nothing");
    pressInList(Qt::Key_Return);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(document->Text(), QStringLiteral("text"));
}

TEST_F(ClipbookWindow, ADroppedCommandItemIsPastedAsText) {
    writeBytes(path("cmds"), "=MultiLine\r\n\r\nH=run\r\n^!notepad ^&\r\n\r\n");
    open("cmds");
    setDocument("abcdef", 0, 0);
    select("run");
    QMimeData data;
    // The payload has the form process id, colon, row. The editor takes it although the id is not
    // that of this process, whereas the clip list refuses such data in
    // DraggingInASortedListTurnsSortingOff.
    data.setData(QLatin1String(kClipItemMimeType), "1:0");
    // A point just inside the left margin on the first line, so the text is dropped before
    // "abcdef".
    const QPoint at(TPliRichEdit::LeftMargin + 1, 5);
    // The editor only reports the drop; the pasting is done by whoever listens. PasteItem inserts
    // the selected item's text, while Enter on the same item would launch it.
    QObject::connect(document.get(), &TPliRichEdit::ClipItemDropped, window.data(),
                     [this](TPliRichEdit*) { window->PasteItem(); });
    EXPECT_TRUE(dragAndDrop(document->viewport(), data, at));
    // Nothing is selected, so ^& becomes empty: "^!notepad " goes in front of "abcdef", with the
    // leading ^! kept as plain text.
    EXPECT_EQ(document->Text(), QStringLiteral("^!notepad abcdef"));
    // A read-only document refuses the drop.
    document->SetReadOnly(true);
    EXPECT_FALSE(dragAndDrop(document->viewport(), data, at));
    EXPECT_EQ(document->Text(), QStringLiteral("^!notepad abcdef"));
}

TEST_F(ClipbookWindow, LaunchFailuresAndAddresses) {
    writeBytes(path("cmds"), "=MultiLine\r\n\r\nH=bad\r\n^!/nonexistent/program --x\r\n\r\n"
                             "H=web\r\n^!url:https://example.org/x\r\n\r\n");
    open("cmds");
    ScopedMessageBoxes boxes;
    select("bad");
    pressInList(Qt::Key_Return);
    EXPECT_EQ(boxes.Texts(), (QStringList{"Error: could not launch application!\r\n"
                                          "Application not found or incorrect command."}));
    select("web");
    menuEntry("web", 'x'); // "E&xecute Command"
    // What follows "^!url:" goes to the host and is not started as a program.
    EXPECT_EQ(host.addresses, (QStringList{"https://example.org/x"}));
    host.addressOpens = false;
    pressInList(Qt::Key_Return);
    // One box from the program that could not start and one from the refused address; the address
    // that opened added none.
    EXPECT_EQ(boxes.Texts().size(), 2);
}

TEST_F(ClipbookWindow, TheItemMenuFollowsTheState) {
    writeBytes(path("cmds"), "=MultiLine\r\n\r\nH=run\r\n^!ls\r\n\r\nplain\r\n\r\n");
    open("cmds");
    // The clipboard is shared by the tests in this process, so it is emptied to give a known
    // start.
    QApplication::clipboard()->clear();
    setDocument("text", 0, 0);
    // Brings the entries up to date without showing the menu, so their state can be read directly.
    // It has to be called again after each change below.
    window->MnuListBoxPopup();
    EXPECT_FALSE(window->PastetoDocument1->isEnabled());
    EXPECT_FALSE(window->AddfromDocument1->isEnabled());
    EXPECT_FALSE(window->CopytoClipboard1->isEnabled());
    EXPECT_FALSE(window->AddfromClipboard1->isEnabled());
    EXPECT_FALSE(window->EditHeader1->isEnabled());
    EXPECT_FALSE(window->Delete1->isEnabled());
    // Sorting can be switched with no item selected, unlike the entries that act on an item. It is
    // checked because the header has no NoSorting.
    EXPECT_TRUE(window->Sorted1->isEnabled());
    EXPECT_TRUE(window->Sorted1->isChecked());
    EXPECT_FALSE(window->SaveNow1->isEnabled());
    EXPECT_FALSE(window->UndoAllChanges1->isEnabled());
    select("run");
    document->SetSel(0, 2);
    document->SetReadOnly(true);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    window->MnuListBoxPopup();
    EXPECT_EQ(window->PastetoDocument1->text(), QStringLiteral("E&xecute Command"));
    EXPECT_EQ(window->PastetoDocument1->statusTip(),
              QStringLiteral("Execute selected item command"));
    EXPECT_TRUE(window->PastetoDocument1->isEnabled()) << "a command runs on a read-only page";
    // Adding from the document needs a selection but only reads it, so a read-only page does not
    // stand in the way.
    EXPECT_TRUE(window->AddfromDocument1->isEnabled());
    EXPECT_TRUE(window->AddfromClipboard1->isEnabled());
    // The same menu entry serves both kinds of item, so its text and status tip must change back,
    // and pasting, unlike launching, needs a writable document.
    select("plain");
    window->MnuListBoxPopup();
    EXPECT_EQ(window->PastetoDocument1->text(), QStringLiteral("&Paste to Document"));
    EXPECT_EQ(window->PastetoDocument1->statusTip(),
              QStringLiteral("Paste selected item to document"));
    EXPECT_FALSE(window->PastetoDocument1->isEnabled());
    document->SetReadOnly(false);
    window->MnuListBoxPopup();
    EXPECT_TRUE(window->PastetoDocument1->isEnabled());
    // The deletion makes the template modified, which is what enables saving and undoing.
    pressInList(Qt::Key_Delete);
    window->MnuListBoxPopup();
    EXPECT_TRUE(window->SaveNow1->isEnabled());
    EXPECT_TRUE(window->UndoAllChanges1->isEnabled());
}

TEST_F(ClipbookWindow, ExpandWord) {
    // Two titles differ only in case, so a search that ignores case could find the wrong one. The
    // first item holds ^& to show that expansion inserts it as it stands.
    writeBytes(path("words"), "=MultiLine\r\n\r\nH=sig\r\nRegards,\r\n^& Jo\r\n\r\n"
                              "H=Sig\r\nSIG\r\n\r\nH=x_y\r\nunderscore\r\n\r\n");
    open("words");
    struct Row {
        const char* label;
        const char* text;
        int caret;
        bool expanded;
        const char* result;
        int beeps;
    };
    // In "my sig." the word covers positions 3 to 5, so caret 6 is right behind it and the full
    // stop stays. A beep means there was a word but no such title; with no word at the caret the
    // call fails silently.
    const Row rows[] = {
        {"caret right after the word", "my sig.", 6, true, "my Regards,\r\n^& Jo.", 0},
        {"caret inside the word", "my sig.", 4, true, "my Regards,\r\n^& Jo.", 0},
        {"caret before the word", "sig here", 0, true, "Regards,\r\n^& Jo here", 0},
        {"letter case counts", "my SIG.", 6, false, "my SIG.", 1},
        {"a word of its own", "x_y", 3, true, "underscore", 0},
        {"caret between two blanks", "a  b", 2, false, "a  b", 0},
        {"empty document", "", 0, false, "", 0},
        {"no such title", "my sag.", 6, false, "my sag.", 1},
    };
    for (const Row& r : rows) {
        beeps = 0;
        setDocument(r.text, r.caret, 0);
        EXPECT_EQ(window->ExpandWord(), r.expanded) << r.label;
        EXPECT_EQ(document->Text(), QString::fromUtf8(r.result)) << r.label;
        EXPECT_EQ(beeps, r.beeps) << r.label;
    }
    // The title exists here, so the refusal and its beep come from the read-only state alone.
    beeps = 0;
    setDocument("my sig.", 6, 0);
    document->SetReadOnly(true);
    EXPECT_FALSE(window->ExpandWord());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(document->Text(), QStringLiteral("my sig."));
}

TEST_F(ClipbookWindow, EditingATitleInASingleLineTemplateSavesItMultiLine) {
    open("other");
    // The handler has to be in place before the menu entry is chosen, because the dialog then runs
    // modally until it is answered.
    ScopedModal modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Clipbook Item Title"));
        QLineEdit* edit = d.findChild<QLineEdit*>();
        EXPECT_EQ(edit->text(), QStringLiteral("apple"));
        edit->setText(QStringLiteral("fruit"));
        return int(QDialog::Accepted);
    });
    menuEntry("apple", 'e');
    // The new title would sort before "zebra", but this template is unsorted, so the item keeps
    // its row.
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"zebra", "fruit"}));
    EXPECT_EQ(window->lbxClipList->ItemIndex(), 1);
    menuEntry("fruit", 'n'); // "Save &Now"
    // The title "fruit" now differs from the text "apple", which one line per item cannot express,
    // so the file changes to MultiLine with an H= line. "zebra" still equals its text and needs
    // none.
    EXPECT_EQ(readBytes(path("other")),
              QByteArray("=MultiLine NoSorting\r\n\r\nzebra\r\n\r\nH=fruit\r\napple\r\n\r\n"));
    EXPECT_FALSE(window->Modified());
}

TEST_F(ClipbookWindow, DraggingInASortedListTurnsSortingOff) {
    open();
    ASSERT_EQ(window->lbxClipList->Items(), (QStringList{"date", "greet", "lone", "sig"}));
    select("sig");
    QMimeData data;
    // Carries this process's own id, which the list requires, and row 3, where "sig" stands.
    data.setData(QLatin1String(kClipItemMimeType),
                 QByteArray::number(QCoreApplication::applicationPid()) + ":3");
    const QPoint at = window->lbxClipList->visualItemRect(window->lbxClipList->item(0)).center();
    EXPECT_TRUE(dragAndDrop(window->lbxClipList->viewport(), data, at));
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"sig", "date", "greet", "lone"}));
    EXPECT_EQ(window->lbxClipList->ItemIndex(), 0);
    // A position chosen by hand cannot last in a sorted list, so the drop gives up sorting, and
    // the header saved below gets NoSorting.
    EXPECT_FALSE(window->Template().Sorted());
    EXPECT_TRUE(window->Modified());
    // Below the last item: to the end. Data of another process: refused.
    EXPECT_TRUE(dragAndDrop(window->lbxClipList->viewport(), data,
                            QPoint(at.x(), window->lbxClipList->viewport()->height() - 2)));
    // The payload still says row 3, where "lone" is now, yet "sig" moves from row 0 to the end.
    // The item moved is the selected one, not the one the number names.
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"date", "greet", "lone", "sig"}));
    QMimeData foreign;
    foreign.setData(QLatin1String(kClipItemMimeType), "1:0");
    EXPECT_FALSE(dragAndDrop(window->lbxClipList->viewport(), foreign, at));
    pressInList(Qt::Key_Escape); // closing saves
    EXPECT_TRUE(readBytes(path("notes")).startsWith("=MultiLine NoSorting\r\n"));
    EXPECT_EQ(host.closedWith, (QStringList{"notes"}));
}

TEST_F(ClipbookWindow, PickingAnotherTemplateSavesTheModifiedOne) {
    open();
    select("lone");
    pressInList(Qt::Key_Delete);
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"date", "greet", "sig"}));
    // After row 2 is deleted the selection goes to the row above, "greet", and not to "sig", which
    // moved into the gap.
    EXPECT_EQ(window->lbxClipList->ItemIndex(), 1);
    window->cbxTemplate->setFocus();
    QTest::keyClick(window->cbxTemplate, Qt::Key_Down); // notes -> other
    EXPECT_EQ(window->TemplateName(), QStringLiteral("other"));
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"zebra", "apple"}));
    // No save was asked for: leaving the modified template wrote it, so the deleted item is gone
    // from the file.
    EXPECT_FALSE(readBytes(path("notes")).contains("H=lone"));
    EXPECT_TRUE(readBytes(path("notes")).contains("H=sig"));
}

TEST_F(ClipbookWindow, UndoAllChangesReloads) {
    open();
    // Kept to compare byte for byte at the end, which would also reveal a rewrite that keeps the
    // items but changes the layout.
    const QByteArray before = readBytes(path("notes"));
    select("sig");
    pressInList(Qt::Key_Delete);
    menuEntry("date", 'u');
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"date", "greet", "lone", "sig"}));
    EXPECT_FALSE(window->Modified());
    window->close();
    EXPECT_EQ(readBytes(path("notes")), before) << "an unchanged template is not written";
}

TEST_F(ClipbookWindow, RenamingAndDeletingTemplates) {
    open();
    ScopedMessageBoxes boxes;
    QString answer;
    // The handler holds answer by reference, so each dialog gets the value assigned just before
    // the call that opens it.
    ScopedModal modal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Clipbook Template"));
        QLineEdit* edit = d.findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, answer);
        return int(QDialog::Accepted);
    });
    answer = QStringLiteral("Notes"); // only the case differs: ignored
    window->Rename1Click();
    EXPECT_TRUE(QFile::exists(path("notes")));
    EXPECT_EQ(window->TemplateName(), QStringLiteral("notes"));
    // Clashes with "other" although the case differs; the name stays "notes" and a message says
    // why.
    answer = QStringLiteral("OTHER");
    window->Rename1Click();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Name is already used!"}));
    answer = QStringLiteral("le*tt.e?r/s"); // refused characters are dropped
    window->Rename1Click();
    EXPECT_EQ(window->TemplateName(), QStringLiteral("letters"));
    EXPECT_TRUE(QFile::exists(path("letters")));
    EXPECT_FALSE(QFile::exists(path("notes")));
    EXPECT_EQ(window->cbxTemplate->Items(), (QStringList{"letters", "other"}));
    // With the current template gone the window moves on to one that is left, here "other".
    window->Delete2Click();
    EXPECT_FALSE(QFile::exists(path("letters")));
    EXPECT_EQ(window->cbxTemplate->Items(), (QStringList{"other"}));
    EXPECT_EQ(window->TemplateName(), QStringLiteral("other"));
    window->close();
    EXPECT_FALSE(QFile::exists(path("letters"))) << "a deleted template is not written back";
}

TEST_F(ClipbookWindow, NewTemplatesFromTheMenuAndFromTyping) {
    open();
    // Queues a Yes for the question about creating "typed".
    ScopedMessageBoxes boxes({mbYes});
    // Answers two dialogs with the same word: the new template's name and later the added item's
    // title. That is why both are called "fresh".
    ScopedModal modal([](QDialog& d) {
        QTest::keyClicks(d.findChild<QLineEdit*>(), QStringLiteral("fresh"));
        return int(QDialog::Accepted);
    });
    window->New1Click();
    EXPECT_EQ(window->TemplateName(), QStringLiteral("fresh"));
    EXPECT_EQ(window->lbxClipList->Count(), 0);
    EXPECT_FALSE(QFile::exists(path("fresh"))) << "no file until it is saved";
    // Add from the document: the title prompt, then the item.
    setDocument("Hello\r\nWorld", 0, 12);
    window->AddfromDocument1Click();
    EXPECT_EQ(window->lbxClipList->Items(), (QStringList{"fresh"}));
    // Typing an unknown name and Enter asks to create it.
    window->cbxTemplate->setFocus();
    window->cbxTemplate->lineEdit()->selectAll();
    QTest::keyClicks(window->cbxTemplate, QStringLiteral("typed"));
    QTest::keyClick(window->cbxTemplate, Qt::Key_Return);
    EXPECT_EQ(boxes.Texts(), (QStringList{"Create new Clipbook template \"typed\"?"}));
    EXPECT_EQ(window->TemplateName(), QStringLiteral("typed"));
    // Moving on to "typed" saved the modified "fresh", so its file exists only from then on.
    EXPECT_EQ(readBytes(path("fresh")),
              QByteArray("=MultiLine\r\n\r\nH=fresh\r\nHello\r\nWorld\r\n\r\n"));
}

TEST_F(ClipbookWindow, AnUnnamedTemplateAsksForANameWhenSaved) {
    open("missing");
    QStringList asked;
    ScopedModal modal([&](QDialog& d) {
        asked << d.windowTitle();
        // The item's title as proposed; the template's name typed (the full stop is refused).
        if (d.windowTitle() == QLatin1String("Save Clipbook Template"))
            QTest::keyClicks(d.findChild<QLineEdit*>(), QStringLiteral("sav.ed"));
        return int(QDialog::Accepted);
    });
    QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    window->AddfromClipboard1Click();
    // Closing has to save the added item, but the template has no name yet, so the second dialog
    // comes up here.
    pressInList(Qt::Key_Escape);
    EXPECT_EQ(asked, (QStringList{"Clipbook Item Title", "Save Clipbook Template"}));
    // The proposed title was kept and equals the text, so no H= line is written. A template that
    // began without a name is saved unsorted, unlike one made with New1Click, whose header lacks
    // NoSorting.
    EXPECT_EQ(readBytes(path("saved")),
              QByteArray("=MultiLine NoSorting\r\n\r\nfrom the clipboard\r\n\r\n"));
    EXPECT_EQ(host.closedWith, (QStringList{"saved"}));
}

TEST_F(ClipbookWindow, BadTemplateFilesLeaveTheWindowUsable) {
    QByteArray binary;
    // 131 is odd, so any 256 bytes in a row hold each byte value once, including zeros and bare
    // line ends.
    for (int i = 0; i < 70000; ++i)
        binary += char((i * 131) & 0xff);
    writeBytes(path("binary"), binary);
    // An empty title, headings directly after one another and a last heading without text.
    writeBytes(path("heads"), "=MultiLine\r\nH=\r\nH=a\r\n\r\nH=b\r\n");
    writeBytes(path("empty"), "");
    for (const char* name : {"binary", "heads", "empty"}) {
        open(name);
        EXPECT_EQ(window->TemplateName(), QString::fromLatin1(name));
        setDocument("x", 0, 0);
        // A damaged file may give no items at all, and then there is nothing to select or paste.
        if (window->lbxClipList->Count() > 0) {
            window->lbxClipList->SetItemIndex(0);
            window->PasteItem();
        }
        window->close();
        // Pasting from a template does not modify it, so closing must leave even malformed files
        // byte for byte as they were.
        EXPECT_EQ(readBytes(path(name)), name == std::string("binary") ? binary
                                         : name == std::string("heads")
                                             ? QByteArray("=MultiLine\r\nH=\r\nH=a\r\n\r\nH=b\r\n")
                                             : QByteArray())
            << name << ": not written without a change";
    }
}
