// The Favorite Files window driven by keys and clicks: lists, entries, the entry box, moving,
// dragging, the menus, saving, and the component's run of it.
#include "favorites/favor_vcl.h"
#include "favorites/favorite_file.h"
#include "favorites/favorites_window.h"

#include "dialogs/prompt_dialogs.h"
#include "support/seams.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A lists folder with the given lists and a shown window on it.
struct WindowFixture {
    QTemporaryDir dir;
    // Declared after the folder, so the window is destroyed while the folder still exists.
    std::unique_ptr<TfrmFavorites> window;

    // Only writes the lists and builds the window; nothing is loaded or shown before Open, so a
    // test can still set properties. Passing no lists leaves the folder empty, the case of a user
    // without favourites.
    explicit WindowFixture(bool multiSelect = true,
                           std::vector<std::pair<QString, QStringList>> lists = {
                               {"Work", {"/w/a.txt", "/w/b.txt", "/w/c.txt", "/w/d.txt"}},
                               {"Home", {"/h/x.txt"}}}) {
        for (const auto& [name, entries] : lists)
            WriteFavoriteFile(FavoriteListPath(dir.path(), name), entries, nullptr);
        window = std::make_unique<TfrmFavorites>(nullptr, multiSelect);
        window->DefExt = "txt";
    }
    // The folder comes first, because the name is looked up among the lists found there. A name
    // without a file becomes a new empty list, and an empty name leaves no list chosen. The window
    // is made active last, since several tests check which control has the focus.
    void Open(const QString& name) {
        window->SetListsDir(dir.path());
        window->SelectListByName(name);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    TLblListbox* list() const { return window->lbxFiles; }
    QString ListPath(const QString& name) const { return FavoriteListPath(dir.path(), name); }
    // The rectangle is in viewport coordinates, which is why Click sends its events to the
    // viewport and not to the list box. The row must exist.
    QPoint ItemCenter(int row) const { return list()->visualItemRect(list()->item(row)).center(); }
    void Click(int row, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, mods, ItemCenter(row));
    }
    // Walks the rows from the top, so the result is ascending whatever the order of the clicks.
    QList<int> Selected() const {
        QList<int> rows;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->isSelected()) rows << i;
        return rows;
    }
    QString EntryBox() const { return window->edtFileSpec->Text(); }
};
} // namespace

TEST(FavoritesWindow, ShowsItsControlsWithTheirHints) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    EXPECT_EQ(w.windowTitle(), "Favorite Files");
    EXPECT_EQ(w.size(), QSize(332, 261));
    // The names come out sorted, although the fixture writes "Work" first.
    EXPECT_EQ(w.cmbFavorites->Items(), (QStringList{"Home", "Work"}));
    EXPECT_EQ(w.cmbFavorites->Text(), "Work");
    EXPECT_EQ(w.btnOpen->text(), "&Open");
    EXPECT_EQ(w.btnOpenAll->text(), "O&pen All");
    EXPECT_TRUE(w.btnOpenAll->isVisible());
    EXPECT_EQ(w.btnAdd->statusTip(), "Add files to the list");
    EXPECT_EQ(w.btnNew->statusTip(), "Add new entry (file name or directory) to the list");
    EXPECT_EQ(w.edtFileSpec->statusTip(), "Edit file or directory name (or specs) of current item");
    EXPECT_EQ(w.cmbFavorites->statusTip(),
              "Available lists of favorite files (click right button for shortcut menu)");
    // The resize rules: drop-down and list follow the main panel, the entry box the bottom one.
    w.resize(500, 400);
    QApplication::processEvents();
    // The window has grown from 332 by 261 to 500 by 400, so controls that kept their old sizes
    // would show up here.
    EXPECT_EQ(w.lbxFiles->width(), w.cmbFavorites->width());
    EXPECT_EQ(w.edtFileSpec->width(), 500 - 13);
    // The button keeps its distance from the bottom edge: 400 - 32 - 30 puts it at 338.
    EXPECT_EQ(w.btnClose->y(), 400 - 32 - 30);
    // Back to the first size, so that the saved picture shows the window as it opens.
    w.resize(332, 261);
    QApplication::processEvents();
    w.grab().save("/tmp/favorites_window.png");
}

TEST(FavoritesWindow, AListWithoutAFileIsAddedAndEmpty) {
    WindowFixture f;
    f.Open("Projects");
    TfrmFavorites& w = *f.window;
    // The unknown name is put in its sorted place between the two existing ones.
    EXPECT_EQ(w.cmbFavorites->Items(), (QStringList{"Home", "Projects", "Work"}));
    EXPECT_EQ(w.CurrentName(), "Projects");
    EXPECT_EQ(w.lbxFiles->count(), 0);
    EXPECT_EQ(f.EntryBox(), "[No files selected]");
    EXPECT_TRUE(w.edtFileSpec->isReadOnly());
    for (QPushButton* b : {w.btnOpen, w.btnOpenAll, w.btnRemove, w.btnUp, w.btnDown})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // An empty list has nothing to select, so the focus goes to the button that can fill it.
    EXPECT_TRUE(w.btnAdd->hasFocus());
    EXPECT_FALSE(QFileInfo::exists(f.ListPath("Projects"))); // no file until it is saved
}

TEST(FavoritesWindow, TheEntryBoxAndButtonsFollowTheSelection) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    EXPECT_EQ(f.Selected(), QList<int>{0}); // loading selects the first entry
    EXPECT_TRUE(w.lbxFiles->hasFocus());
    // The steps build on each other, each starting from the selection the last one left: row 2;
    // rows 0 and 2; rows 0 to 3, with the Ctrl click as the anchor of the Shift click; row 2
    // alone, one up from the last; and then none. Changing one step changes all after it.
    struct Step {
        const char* label;
        std::function<void()> act;
        QString box;
        bool readOnly;
        bool open;
    };
    const std::vector<Step> steps{
        {"click the third", [&] { f.Click(2); }, "/w/c.txt", false, true},
        {"ctrl-click the first", [&] { f.Click(0, Qt::ControlModifier); }, "[2 files selected]",
         true, true},
        {"shift-click the last", [&] { f.Click(3, Qt::ShiftModifier); }, "[4 files selected]", true,
         true},
        {"key up", [&] { QTest::keyClick(w.lbxFiles, Qt::Key_Up); }, "/w/c.txt", false, true},
        {"ctrl-click it off", [&] { f.Click(2, Qt::ControlModifier); }, "[No files selected]", true,
         false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(f.EntryBox(), s.box) << s.label;
        EXPECT_EQ(w.edtFileSpec->isReadOnly(), s.readOnly) << s.label;
        EXPECT_EQ(w.btnOpen->isEnabled(), s.open) << s.label;
        EXPECT_EQ(w.btnRemove->isEnabled(), s.open) << s.label;
        // Up is enabled whenever something is selected, even the first entry. Whether a move is
        // possible is decided only when the button is pressed.
        EXPECT_EQ(w.btnUp->isEnabled(), s.open) << s.label;
    }
}

// Each block has a window of its own, because choosing or cancelling ends the window's run.
TEST(FavoritesWindow, OpenChoosesTheSelectedEntriesInListOrder) {
    {
        WindowFixture f;
        f.Open("Work");
        // Clicked from the bottom up, while the result is expected from the top down.
        f.Click(3);
        f.Click(1, Qt::ControlModifier);
        QTest::keyClick(f.list(), Qt::Key_Return);
        EXPECT_EQ(f.window->result(), QDialog::Accepted);
        EXPECT_EQ(f.window->Chosen(), (QStringList{"/w/b.txt", "/w/d.txt"}));
    }
    {
        WindowFixture f;
        f.Open("Work");
        // A double click as the window system delivers it.
        QWidget* viewport = f.list()->viewport();
        const QPoint at = f.ItemCenter(2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The last argument but one of the event tells which buttons are held after it, so it
            // is empty for a release and has the left button for both presses.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
        EXPECT_EQ(f.window->Chosen(), QStringList{"/w/c.txt"});
    }
    {
        WindowFixture f;
        f.Open("Work");
        // Only the first entry is selected after loading; Open All pays no attention to that.
        QTest::mouseClick(f.window->btnOpenAll, Qt::LeftButton);
        EXPECT_EQ(f.window->Chosen(),
                  (QStringList{"/w/a.txt", "/w/b.txt", "/w/c.txt", "/w/d.txt"}));
    }
    {
        WindowFixture f;
        f.Open("Work");
        QTest::keyClick(f.list(), Qt::Key_Escape);
        EXPECT_EQ(f.window->result(), QDialog::Rejected);
        EXPECT_TRUE(f.window->Chosen().isEmpty());
    }
}

TEST(FavoritesWindow, NewThenLeavingTheBoxKeepsTheNewEntryAndClosingSavesIt) {
    WindowFixture f;
    f.Open("Home");
    TfrmFavorites& w = *f.window;
    QTest::mouseClick(w.btnNew, Qt::LeftButton);
    EXPECT_TRUE(w.edtFileSpec->hasFocus());
    EXPECT_EQ(f.EntryBox(), "NewSpecs.txt");
    // The new entry is already in the list, after the only old one, before anything has been
    // typed.
    EXPECT_EQ(f.Selected(), QList<int>{1});
    EXPECT_TRUE(w.Modified());
    // The proposed name is kept as it is. Only a box that was emptied removes its entry when it is
    // left.
    QTest::keyClick(w.edtFileSpec, Qt::Key_Tab); // leave without typing
    EXPECT_EQ(w.Entries(), (QStringList{"/h/x.txt", "NewSpecs.txt"}));
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(f.ListPath("Home")), "/h/x.txt\r\nNewSpecs.txt\r\n");
}

TEST(FavoritesWindow, TypingInTheBoxEditsTheEntryAndClearingItRemovesIt) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    f.Click(1);
    w.edtFileSpec->setFocus();
    w.edtFileSpec->selectAll();
    // The list follows each typed character; no key is needed to confirm the change.
    QTest::keyClicks(w.edtFileSpec, "/w/B.txt");
    EXPECT_EQ(w.lbxFiles->item(1)->text(), "/w/B.txt");
    EXPECT_EQ(f.Selected(), QList<int>{1});
    EXPECT_TRUE(w.Modified());

    // Cleared and left: the entry goes, the one before it is selected.
    w.edtFileSpec->selectAll();
    QTest::keyClick(w.edtFileSpec, Qt::Key_Delete);
    // The empty entry is removed when the box loses the focus, not at the key press that cleared
    // it.
    w.lbxFiles->setFocus();
    EXPECT_EQ(w.Entries(), (QStringList{"/w/a.txt", "/w/c.txt", "/w/d.txt"}));
    EXPECT_EQ(f.Selected(), QList<int>{0});

    // The first entry cleared: the next one moves up into its place and is selected.
    w.edtFileSpec->setFocus();
    w.edtFileSpec->selectAll();
    QTest::keyClick(w.edtFileSpec, Qt::Key_Backspace);
    QTest::mouseClick(w.btnAdd, Qt::LeftButton, {}, QPoint(-100, -100)); // focus away, no click
    w.lbxFiles->setFocus();
    EXPECT_EQ(w.Entries(), (QStringList{"/w/c.txt", "/w/d.txt"}));
    EXPECT_EQ(f.Selected(), QList<int>{0});
    EXPECT_EQ(f.EntryBox(), "/w/c.txt");
}

TEST(FavoritesWindow, UpAndDownInMultiSelectMode) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    const QStringList original = w.Entries();
    // The first entry among the selected: up moves nothing.
    f.Click(0);
    f.Click(2, Qt::ControlModifier);
    // Rows 0 and 2 are selected. Row 2 would have room above it, but since row 0 cannot move, the
    // whole selection stays.
    QTest::mouseClick(w.btnUp, Qt::LeftButton);
    EXPECT_EQ(w.Entries(), original);
    // A move that changed nothing must not mark the list, or closing would write the file for no
    // reason.
    EXPECT_FALSE(w.Modified());
    // ... and the window still follows the selection.
    f.Click(3);
    EXPECT_EQ(f.EntryBox(), "/w/d.txt");
    // Neighbouring selected entries move together.
    f.Click(1);
    f.Click(2, Qt::ControlModifier);
    // Rows 1 and 2 go down as a block: "/w/d.txt" passes above both, and the selection goes with
    // them to rows 2 and 3.
    QTest::mouseClick(w.btnDown, Qt::LeftButton);
    EXPECT_EQ(w.Entries(), (QStringList{"/w/a.txt", "/w/d.txt", "/w/b.txt", "/w/c.txt"}));
    EXPECT_EQ(f.Selected(), (QList<int>{2, 3}));
    EXPECT_EQ(f.EntryBox(), "[2 files selected]");
    QTest::mouseClick(w.btnDown, Qt::LeftButton); // the last is selected: nothing moves
    EXPECT_EQ(w.Entries(), (QStringList{"/w/a.txt", "/w/d.txt", "/w/b.txt", "/w/c.txt"}));
    // From a, d, b, c the first Up gives a, b, c, d and the second b, c, a, d, with the selected
    // pair now at the top.
    QTest::mouseClick(w.btnUp, Qt::LeftButton);
    QTest::mouseClick(w.btnUp, Qt::LeftButton);
    EXPECT_EQ(w.Entries(), (QStringList{"/w/b.txt", "/w/c.txt", "/w/a.txt", "/w/d.txt"}));
    EXPECT_TRUE(w.Modified());
}

TEST(FavoritesWindow, UpAndDownInSingleSelectMode) {
    // The false switches multiple selection off, which also hides Open All.
    WindowFixture f(false);
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    EXPECT_FALSE(w.btnOpenAll->isVisible());
    f.Click(0);
    QTest::mouseClick(w.btnUp, Qt::LeftButton); // no neighbour above
    EXPECT_FALSE(w.Modified());
    // The entry stays selected as it moves, so two clicks carry it from row 0 over row 1 to row 2.
    QTest::mouseClick(w.btnDown, Qt::LeftButton);
    QTest::mouseClick(w.btnDown, Qt::LeftButton);
    EXPECT_EQ(w.Entries(), (QStringList{"/w/b.txt", "/w/c.txt", "/w/a.txt", "/w/d.txt"}));
    EXPECT_EQ(f.Selected(), QList<int>{2});
    EXPECT_EQ(f.EntryBox(), "/w/a.txt");
    // Return chooses the entry in its new place.
    QTest::keyClick(f.list(), Qt::Key_Return);
    EXPECT_EQ(w.Chosen(), QStringList{"/w/a.txt"});
}

TEST(FavoritesWindow, RemoveTakesTheSelectedEntries) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    // Two rows that are not neighbours, so taking out the first shifts the second before it is
    // removed.
    f.Click(0);
    f.Click(2, Qt::ControlModifier);
    QTest::mouseClick(w.btnRemove, Qt::LeftButton);
    EXPECT_EQ(w.Entries(), (QStringList{"/w/b.txt", "/w/d.txt"}));
    EXPECT_TRUE(w.lbxFiles->hasFocus());
    // Nothing is selected after the removal, so the button goes dead until an entry is chosen
    // again. Open All still works on what is left.
    EXPECT_FALSE(w.btnRemove->isEnabled());
    QTest::mouseClick(w.btnOpenAll, Qt::LeftButton);
    EXPECT_EQ(w.Chosen(), (QStringList{"/w/b.txt", "/w/d.txt"}));
    EXPECT_EQ(ReadBytes(f.ListPath("Work")), "/w/b.txt\r\n/w/d.txt\r\n"); // saved on closing
}

TEST(FavoritesWindow, DraggingAnEntryMovesIt) {
    WindowFixture f;
    f.Open("Work");
    QWidget* viewport = f.list()->viewport();
    // Builds the mouse events by hand to hold the button down between them: a move names no button
    // of its own but reports the left one as held.
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    const QPoint from = f.ItemCenter(0);
    const QPoint to = f.ItemCenter(2);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 8), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The entry lands where it was dropped: "/w/a.txt" ends at row 2, and the two entries it
    // passed each move up by one.
    EXPECT_EQ(f.window->Entries(), (QStringList{"/w/b.txt", "/w/c.txt", "/w/a.txt", "/w/d.txt"}));
    EXPECT_EQ(f.Selected(), QList<int>{2});
    EXPECT_TRUE(f.window->Modified());

    // Below the last entry: it goes to the end.
    const QPoint below(to.x(), viewport->height() - 3);
    send(QEvent::MouseButtonPress, f.ItemCenter(0), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, f.ItemCenter(0) + QPoint(0, 8), Qt::NoButton, Qt::LeftButton);
    // Released 3 pixels above the bottom of the viewport, in the empty space under the four rows,
    // without a move event for that place.
    send(QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.window->Entries(), (QStringList{"/w/c.txt", "/w/a.txt", "/w/d.txt", "/w/b.txt"}));
}

TEST(FavoritesWindow, TheListMenuSortsUndoesAndOpensADirectory) {
    // The entries are out of order and mix a capital, a directory and a name without a folder, so
    // that sorting and Open Directory each meet their special cases.
    WindowFixture f(true, {{"Work", {"/w/c.txt", "/w/B.txt", "a.txt", "/w/x/"}}});
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    QTest::mouseClick(f.list()->viewport(), Qt::RightButton, {}, f.ItemCenter(1));
    ASSERT_TRUE(w.MnuListBox->isVisible());
    // The right click also selects the entry under the mouse, so the menu acts on what was pointed
    // at.
    EXPECT_EQ(f.Selected(), QList<int>{1});
    EXPECT_TRUE(w.OpenDirectory1->isEnabled());
    EXPECT_TRUE(w.SortList1->isEnabled());
    EXPECT_FALSE(w.UndoChanges1->isEnabled());
    // The popup is closed first and the item triggered directly; an open menu would keep the mouse
    // to itself.
    w.MnuListBox->hide();
    w.SortList1->trigger();
    // The slash sorts before the letters, so the name without a folder comes last.
    EXPECT_EQ(w.Entries(), (QStringList{"/w/B.txt", "/w/c.txt", "/w/x/", "a.txt"}));
    EXPECT_EQ(f.Selected(), QList<int>{0});

    QTest::mouseClick(f.list()->viewport(), Qt::RightButton, {}, f.ItemCenter(3));
    EXPECT_TRUE(w.UndoChanges1->isEnabled());
    w.MnuListBox->hide();
    w.UndoChanges1->trigger();
    EXPECT_EQ(w.Entries(), (QStringList{"/w/c.txt", "/w/B.txt", "a.txt", "/w/x/"}));
    // Undo goes back to the order of the file, and the list no longer counts as changed.
    EXPECT_FALSE(w.Modified());

    f.Click(2); // "a.txt" has no directory: nothing happens
    w.OpenDirectory1->trigger();
    EXPECT_TRUE(w.isVisible());
    f.Click(1);
    w.OpenDirectory1->trigger();
    // Row 1 is "/w/B.txt"; its folder is handed back with the closing slash, the form in which a
    // directory is listed.
    EXPECT_EQ(w.Chosen(), QStringList{"/w/"});
}

TEST(FavoritesWindow, AddAppendsNewFilesOnly) {
    WindowFixture f;
    f.Open("Home");
    // Folder and filter are set here only to be found again in the recorded request.
    f.window->DefPath = f.dir.path();
    f.window->Filter = "Text files (*.txt)|*.txt";
    ScopedFileDialogs dialogs;
    // The answer is queued before the click, because the click asks for the files at once.
    dialogs.Answer({true, {"/H/X.TXT", "/h/x.txt", "/h/new.txt"}, 1, false});
    QTest::mouseClick(f.window->btnAdd, Qt::LeftButton);
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].title, "Select Files");
    EXPECT_EQ(dialogs.Requests()[0].directory, f.dir.path());
    EXPECT_EQ(dialogs.Requests()[0].filter, "Text files (*.txt)|*.txt");
    EXPECT_TRUE(dialogs.Requests()[0].allowMultiple);
    // Compared without regard to case, as the list compares.
    EXPECT_EQ(f.window->Entries(), (QStringList{"/h/x.txt", "/h/new.txt"}));
    EXPECT_TRUE(f.window->Modified());

    dialogs.Answer({true, {"/h/new.txt"}, 1, false});
    QTest::mouseClick(f.window->btnAdd, Qt::LeftButton);
    // The only file chosen is already listed, so nothing is added.
    EXPECT_EQ(f.window->Entries(), (QStringList{"/h/x.txt", "/h/new.txt"}));

    // Thousands at once, each once.
    QStringList many;
    // 5000 names of which 4000 differ: from i = 4000 on, the remainder starts again at 0 and
    // repeats the first thousand.
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("/h/many/%1.txt").arg(i % 4000);
    dialogs.Answer({true, many, 1, false});
    QTest::mouseClick(f.window->btnAdd, Qt::LeftButton);
    EXPECT_EQ(f.window->lbxFiles->count(), 2 + 4000);
    // Two entries were there before, so the new file number n stands at row n + 2, and 3999 at row
    // 4001.
    EXPECT_EQ(f.window->lbxFiles->item(4001)->text(), "/h/many/3999.txt");
}

TEST(FavoritesWindow, ChoosingAnotherListSavesTheModifiedOne) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    f.Click(0);
    // Gives the list a change that is not yet in its file.
    QTest::mouseClick(w.btnRemove, Qt::LeftButton);
    w.cmbFavorites->setFocus();
    QTest::keyClick(w.cmbFavorites, Qt::Key_Up); // "Home" sorts before "Work"
    EXPECT_EQ(w.CurrentName(), "Home");
    EXPECT_EQ(w.Entries(), QStringList{"/h/x.txt"});
    // The change of list alone wrote the file; the window is still open.
    EXPECT_EQ(ReadBytes(f.ListPath("Work")), "/w/b.txt\r\n/w/c.txt\r\n/w/d.txt\r\n");
}

TEST(FavoritesWindow, TypingAnUnknownListNameAsksToCreateIt) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    // The question about the new list is answered with Yes.
    ScopedMessageBoxes boxes({mbYes});
    w.cmbFavorites->setFocus();
    w.cmbFavorites->lineEdit()->selectAll();
    QTest::keyClicks(w.cmbFavorites, "Re*ci.pes"); // the wildcard and the stop cannot be typed
    QTest::keyClick(w.cmbFavorites, Qt::Key_Return);
    ASSERT_EQ(boxes.Texts(), QStringList{"Create new Favorite Files list \"Recipes\"?"});
    EXPECT_EQ(boxes.Shown()[0].beep, TMsgBeep::Default);
    EXPECT_EQ(w.CurrentName(), "Recipes");
    // The new list starts empty and does not take over the entries of "Work".
    EXPECT_EQ(w.lbxFiles->count(), 0);
    EXPECT_TRUE(w.cmbFavorites->Items().contains("Recipes"));
}

namespace {
// Answers each name prompt with the next text, recording the captions and labels.
struct NamePrompts {
    // Taken from the front, one for each prompt. Once the list is empty, further prompts are
    // cancelled.
    QStringList answers;
    QStringList asked;
    // The handler holds a pointer to this object, so the object must stay where it is as long as
    // it lives. It comes after the two lists it uses, which therefore exist before it and outlast
    // it.
    ScopedModal modal{[this](QDialog& d) {
        auto* query = qobject_cast<TfrmQuery*>(&d);
        if (!query) return int(QDialog::Rejected);
        // Noted as "caption: label [proposed text]" before the answer is given, so a cancelled
        // prompt is recorded too.
        asked << query->windowTitle() + ": " + query->lbledUserInput->text() + " [" +
                     query->edUserInput->Text() + "]";
        if (answers.isEmpty()) return int(QDialog::Rejected);
        query->edUserInput->selectAll();
        QTest::keyClicks(query->edUserInput, answers.takeFirst());
        return int(QDialog::Accepted);
    }};
};
} // namespace

TEST(FavoritesWindow, TheDropDownMenuMakesRenamesAndDeletesLists) {
    WindowFixture f;
    f.Open("Work");
    TfrmFavorites& w = *f.window;
    ScopedMessageBoxes boxes;
    NamePrompts prompts;

    // Only the letter case differs: ignored.
    prompts.answers = {"work"};
    // No answer is left over from one step to the next, since each rename asks exactly once.
    w.Rename1->trigger();
    EXPECT_EQ(w.CurrentName(), "Work");
    EXPECT_TRUE(QFileInfo::exists(f.ListPath("Work")));
    // A name in use.
    prompts.answers = {"HOME"};
    w.Rename1->trigger();
    // One message in all: "HOME" matches the existing "Home" without regard to case, and the
    // attempt with "work" before it raised none.
    EXPECT_EQ(boxes.Texts(), QStringList{"Name is already used!"});
    EXPECT_EQ(w.CurrentName(), "Work");
    // A new name renames the file.
    prompts.answers = {"Job"};
    w.Rename1->trigger();
    EXPECT_EQ(w.CurrentName(), "Job");
    EXPECT_EQ(w.cmbFavorites->Items(), (QStringList{"Home", "Job"}));
    EXPECT_FALSE(QFileInfo::exists(f.ListPath("Work")));
    // All four entries moved over with the file.
    EXPECT_EQ(ReadBytes(f.ListPath("Job")).count("\r\n"), 4);
    // The first prompt of the run, the one answered with "work"; it proposes the current name.
    EXPECT_EQ(prompts.asked.first(), "Favorite List Name: Rename list to: [Work]");

    prompts.answers = {"Fresh"};
    w.New1->trigger();
    EXPECT_EQ(prompts.asked.last(), "Favorite List Name: Enter a name for new list: []");
    EXPECT_EQ(w.CurrentName(), "Fresh");
    EXPECT_EQ(w.lbxFiles->count(), 0);

    // Delete: the file goes, the first remaining list is selected.
    w.cmbFavorites->SelectIndex(w.cmbFavorites->IndexOfText("Job"));
    // The deletion below acts on the current list, so it is made certain that this is "Job".
    EXPECT_EQ(w.CurrentName(), "Job");
    w.Delete1->trigger();
    EXPECT_FALSE(QFileInfo::exists(f.ListPath("Job")));
    EXPECT_EQ(w.cmbFavorites->Items(), (QStringList{"Fresh", "Home"}));
    // "Fresh" is the first of the two names left.
    EXPECT_EQ(w.CurrentName(), "Fresh");
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(f.ListPath("Job"))); // nothing writes it back
}

TEST(FavoritesWindow, TheDropDownMenuOffersRenameAndDeleteOnlyWithAList) {
    WindowFixture f(true, {});
    f.Open(QString());
    TfrmFavorites& w = *f.window;
    QWidget* edit = w.cmbFavorites->lineEdit();
    // The menu is asked for at the line edit, which covers the text part of the drop-down and
    // receives a right click there. The event needs the point both in its own and in screen
    // coordinates.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &menuEvent);
    // The items get their state as the menu opens, so they mean something only if it did.
    ASSERT_TRUE(w.MnuComboBox->isVisible());
    EXPECT_TRUE(w.New1->isEnabled());
    EXPECT_FALSE(w.Rename1->isEnabled());
    EXPECT_FALSE(w.Delete1->isEnabled());
    // A popup left open would take the input of whatever follows.
    w.MnuComboBox->hide();
}

TEST(FavoritesWindow, AnUnnamedModifiedListAsksForANameWhenClosing) {
    WindowFixture f(true, {});
    f.Open(QString());
    NamePrompts prompts;
    prompts.answers = {"Saved"};
    // A new entry is enough to count as a change, and with no list chosen there is no name to save
    // it under.
    QTest::mouseClick(f.window->btnNew, Qt::LeftButton);
    QTest::mouseClick(f.window->btnClose, Qt::LeftButton);
    EXPECT_EQ(prompts.asked,
              QStringList{"Save Favorite Files: Enter a name for the Favorite Files list: []"});
    // The name typed into the prompt becomes the name of the file, in the folder the window was
    // given.
    EXPECT_EQ(ReadBytes(f.ListPath("Saved")), "NewSpecs.txt\r\n");
}

TEST(FavoritesWindow, AHundredThousandEntriesStayUsable) {
    QStringList many;
    // Padded to six digits, from f000000 to f099999, so the order by name and by number is the
    // same.
    for (int i = 0; i < 100000; ++i)
        many << QStringLiteral("/data/f%1.txt").arg(i, 6, 10, QChar('0'));
    WindowFixture f(true, {{"Big", many}});
    f.Open("Big");
    TfrmFavorites& w = *f.window;
    EXPECT_EQ(w.lbxFiles->count(), 100000);
    // Jumps to the last row, number 99999, which the next click removes.
    QTest::keyClick(w.lbxFiles, Qt::Key_End);
    EXPECT_EQ(f.EntryBox(), "/data/f099999.txt");
    QTest::mouseClick(w.btnRemove, Qt::LeftButton);
    QTest::mouseClick(w.btnOpenAll, Qt::LeftButton);
    EXPECT_EQ(w.Chosen().size(), 99999);
    // Saved in full on closing: everything but the removed last entry, in the old order.
    EXPECT_EQ(ParseFavoriteList(ReadBytes(f.ListPath("Big"))), many.mid(0, 99999));
}

TEST(FavorVcl, RunsTheWindowAndTakesBackItsListAndChoice) {
    QTemporaryDir dir;
    WriteFavoriteFile(FavoriteListPath(dir.path(), "Work"), {"/w/a.txt", "/w/b/"}, nullptr);
    TFavorVcl favor;
    favor.MultiSelect = true;
    favor.ListsDir = dir.path();
    favor.FileName = "Work";
    favor.DefExt = "txt";
    // The handler works the window while Execute is running; what it returns decides whether
    // Execute reports a choice.
    ScopedModal modal([](QDialog& d) {
        auto& w = static_cast<TfrmFavorites&>(d);
        d.show();
        EXPECT_EQ(w.CurrentName(), "Work");
        // Adds a third entry and leaves the box with the proposed name, so the list differs from
        // its file when the window closes.
        QTest::mouseClick(w.btnNew, Qt::LeftButton);
        QTest::keyClick(w.edtFileSpec, Qt::Key_Tab);
        // The new entry was the selected one. Selecting row 1 alone makes Open choose the
        // directory only.
        w.lbxFiles->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        QTest::mouseClick(w.btnOpen, Qt::LeftButton);
        return d.result();
    });
    EXPECT_TRUE(favor.Execute(nullptr));
    EXPECT_EQ(favor.Chosen, QStringList{"/w/b/"});
    EXPECT_EQ(favor.FileName, "Work");
    // All entries come back, the new one included, and not just the chosen one.
    EXPECT_EQ(favor.Entries, (QStringList{"/w/a.txt", "/w/b/", "NewSpecs.txt"}));

    // Takes over from the first handler, which still exists, and cancels at once. The choice of
    // the earlier run must not be left standing after that.
    ScopedModal cancel([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(favor.Execute(nullptr));
    EXPECT_TRUE(favor.Chosen.isEmpty());
}
