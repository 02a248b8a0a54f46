// Tests of TPliComboBox: completion, texts not in the list, items and objects, undo, read-only.
#include "controls/pli_combo_box.h"
#include "support/qt_printers.h"
#include "support/seams.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A combo box with items on a shown window, focused.
struct ComboFixture {
    // The form is the parent of both controls and deletes them, so the plain pointers below need
    // no cleanup.
    QWidget form;
    TPliComboBox* combo;
    // A second control that can take the focus, so a test can make the combo box lose it.
    QPushButton* other;

    explicit ComboFixture(const QStringList& items, bool sorted = false) {
        combo = new TPliComboBox(&form);
        combo->setGeometry(10, 10, 200, 26);
        other = new QPushButton(QStringLiteral("other"), &form);
        other->setGeometry(10, 50, 80, 26);
        // Sorting is set before the items are added, so with sorted on each one goes to its place
        // as it arrives. Loaded() is left to the tests, which first set the properties it has to
        // see.
        combo->SetSorted(sorted);
        for (const QString& item : items)
            combo->AddString(item);
    }
    void Show() {
        form.show();
        // A widget gets the keyboard focus only in the active window, so activation comes before
        // setFocus.
        QApplication::setActiveWindow(&form);
        combo->setFocus();
    }
    // Completion leaves the part it added selected, so this tells the added letters from the typed
    // ones.
    QString Selected() const { return combo->lineEdit()->selectedText(); }
};

} // namespace

TEST(PliComboBoxCompletion, TypingApCompletesToAppleAndBackspaceDoesNotRecomplete) {
    ComboFixture f({"Apple", "Apricot"});
    f.Show();
    QSignalSpy picks(f.combo, &TPliComboBox::OnListPick);
    QTest::keyClicks(f.combo, QStringLiteral("ap"));
    // The typed "ap" keeps its case and only the missing "ple" is added from "Apple". It comes
    // from the first match, as "Apricot" fits too.
    EXPECT_EQ(f.combo->Text(), QStringLiteral("apple"));
    EXPECT_EQ(f.Selected(), QStringLiteral("ple"));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    // A lower bound, because the first letter already completes to "Apple" and the test does not
    // fix how many picks two keystrokes report.
    EXPECT_GE(picks.count(), 1);
    // Backspace removes the selected "ple". Completing again at once would put it back, and the
    // user could never shorten the text.
    QTest::keyClick(f.combo, Qt::Key_Backspace);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("ap"));
    EXPECT_EQ(f.Selected(), QString());
    // "apr" no longer fits "Apple", so the match moves on to "Apricot" and adds "icot".
    QTest::keyClicks(f.combo, QStringLiteral("r"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("apricot")) << "typing completes again";
    EXPECT_EQ(f.Selected(), QStringLiteral("icot"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
}

TEST(PliComboBoxCompletion, Cases) {
    // Each row gives the items and settings, the keys typed and the expected text, selected tail
    // and item index. In the sorted row "BE" fits both "Beta" and "beta2", and the search must end
    // on the first of them, index 1. In the "alps" row the first three letters match "alpha", and
    // the fourth moves the match to index 1.
    struct Row {
        const char* name;
        QStringList items;
        bool sorted;
        bool autoPick;
        const char* typed;
        const char* text;
        const char* selected;
        int index;
    } rows[] = {
        {"first match from the top", {"Zeta", "beta", "Beta2"}, false, true, "be", "beta", "ta", 1},
        {"binary search when sorted",
         {"alpha", "Beta", "beta2", "gamma"},
         true,
         true,
         "BE",
         "BEta",
         "ta",
         1},
        {"exact length: nothing added", {"one", "two"}, false, true, "TWO", "TWO", "", 1},
        {"no match clears the list selection", {"one", "two"}, false, true, "x", "x", "", -1},
        {"typing on after a match", {"alpha", "alps"}, false, true, "alps", "alps", "", 1},
        {"quiet selection without AutoPickItem", {"one", "two"}, false, false, "t", "two", "wo", 1},
    };
    for (const Row& row : rows) {
        // A new combo box for each row, so no text or selection carries over.
        ComboFixture f(row.items, row.sorted);
        f.combo->SetAutoPickItem(row.autoPick);
        f.Show();
        QTest::keyClicks(f.combo, QLatin1String(row.typed));
        EXPECT_EQ(f.combo->Text(), QLatin1String(row.text)) << row.name;
        EXPECT_EQ(f.Selected(), QLatin1String(row.selected)) << row.name;
        EXPECT_EQ(f.combo->ItemIndex(), row.index) << row.name;
    }
}

TEST(PliComboBoxCompletion, DeletingKeysAndCommandsNeverComplete) {
    ComboFixture f({"Apple"});
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("app"));
    ASSERT_EQ(f.combo->Text(), QStringLiteral("apple"));
    // Removes the added "le" by a command instead of a key; "app" still fits "Apple" but must
    // stay.
    f.combo->DeleteSelection();
    EXPECT_EQ(f.combo->Text(), QStringLiteral("app"));
    // Caret 3 moves left to 2, and Delete takes the second "p". The remaining "ap" would complete
    // if deleting counted as typing.
    f.combo->SetSel(3, 0);
    QTest::keyClick(f.combo, Qt::Key_Left);
    QTest::keyClick(f.combo, Qt::Key_Delete);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("ap"));
}

TEST(PliComboBoxCompletion, ListPickSetsTheTextAndReportsIt) {
    ComboFixture f({"one", "two", "three"});
    f.Show();
    QSignalSpy picks(f.combo, &TPliComboBox::OnListPick);
    QSignalSpy edited(f.combo, &TPliComboBox::OnEdited);
    // Nothing is selected at first, so Down goes to item 0.
    QTest::keyClick(f.combo, Qt::Key_Down);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("one"));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(edited.count(), 0) << "a list pick is no typing";
    // The text counts as modified even though no edit was reported: the flag compares with the
    // undo point, not with how the change was made.
    EXPECT_TRUE(f.combo->TextModified());
}

TEST(PliComboBoxValidate, LimitToListWithoutHandlerReturnsToTheUndoPoint) {
    ComboFixture f({"red", "green"});
    f.combo->SetLimitToList(true);
    // Without this, completion could alter the typed text and the test would not reach validation
    // with a plain unlisted word.
    f.combo->SetAutoExpand(false);
    f.combo->SetValue(QStringLiteral("green"));
    // Makes the current text the undo point, so it has to come after SetValue; the next line
    // relies on it.
    f.combo->Loaded();
    ASSERT_EQ(f.combo->UndoText(), QStringLiteral("green"));
    f.Show();
    f.combo->lineEdit()->selectAll();
    QTest::keyClicks(f.combo, QStringLiteral("blue"));
    ASSERT_EQ(f.combo->Text(), QStringLiteral("blue"));
    // Losing the focus is what starts the validation. With no OnNotInList handler there is nobody
    // to accept "blue", so text and selection go back to "green" at index 1.
    f.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("green"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
}

TEST(PliComboBoxValidate, LimitToListAsksTheHandlerAndAddsWhatItAccepts) {
    ComboFixture f({"red"});
    f.combo->SetLimitToList(true);
    f.combo->SetAutoExpand(false);
    f.combo->Loaded();
    auto* object = new QObject(&f.form);
    QObject::connect(f.combo, &TPliComboBox::OnNotInList, &f.form,
                     [&](TPliComboBox*, QString& text, QObject*& newObject, bool& accept) {
                         // The handler answers through its reference parameters: the text to add,
                         // the object to store with it, and whether to add it at all. The item
                         // becomes "BLUE", not the "blue" that was typed.
                         text = text.toUpper();
                         newObject = object;
                         accept = true;
                     });
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("blue"));
    // Return confirms the text and validates it without the focus leaving.
    QTest::keyClick(f.combo, Qt::Key_Return);
    EXPECT_EQ(f.combo->Items(), (QStringList{"red", "BLUE"}));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("BLUE"));
    EXPECT_EQ(f.combo->ItemObject(1), object);
}

TEST(PliComboBoxValidate, AddNewToStartPutsAConfirmedTextAtTheTop) {
    ComboFixture f({"older", "oldest"});
    f.combo->SetAddNewToList(true);
    // Puts the new item at index 0 and moves the others down, so the selection must be 0 and not
    // the end of the list.
    f.combo->SetAddNewToStart(true);
    f.combo->SetAutoExpand(false);
    f.combo->Loaded();
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("newest"));
    QTest::keyClick(f.combo, Qt::Key_Return);
    EXPECT_EQ(f.combo->Items(), (QStringList{"newest", "older", "oldest"}));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("newest"));
}

TEST(PliComboBoxValidate, AddNewToListWithRejectingHandlerUndoes) {
    ComboFixture f({"a"});
    f.combo->SetAddNewToList(true);
    f.combo->SetAutoExpand(false);
    f.combo->Loaded();
    QObject::connect(f.combo, &TPliComboBox::OnNotInList, &f.form,
                     [](TPliComboBox*, QString&, QObject*&, bool& accept) {
                         EXPECT_TRUE(accept) << "asked with accept set";
                         accept = false;
                     });
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("new"));
    // The result is true although the text was rejected: it tells that the text was not in the
    // list and had to be dealt with. The undo point is the empty text from the start, so that is
    // what returns.
    EXPECT_TRUE(f.combo->Validate(false));
    EXPECT_EQ(f.combo->Items(), (QStringList{"a"}));
    EXPECT_EQ(f.combo->Text(), QString());
}

TEST(PliComboBoxValidate, ATextInTheListNeedsNothing) {
    ComboFixture f({"Alpha", "Beta"});
    f.combo->SetLimitToList(true);
    f.combo->SetAutoExpand(false);
    f.combo->Loaded();
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("beta"));
    // The comparison ignores case, so "beta" is found, nothing has to be done and the result is
    // false. The text still changes to the spelling in the list.
    EXPECT_FALSE(f.combo->Validate(false));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Beta")) << "the listed spelling";
}

// The two settings contradict each other, so turning one on turns the other off and the last one
// set wins. Code that sets both therefore depends on the order.
TEST(PliComboBoxValidate, LimitAndAddExcludeEachOther) {
    TPliComboBox combo;
    combo.SetLimitToList(true);
    combo.SetAddNewToList(true);
    EXPECT_FALSE(combo.LimitToList());
    combo.SetLimitToList(true);
    EXPECT_FALSE(combo.AddNewToList());
}

TEST(PliComboBoxItems, WithoutAllowNullTheSelectionPassesOnAndAnEmptyTextSelectsTheFirst) {
    ComboFixture f({"one", "two", "three"});
    // Without null something must be selected whenever there are items, so a deletion or a cleared
    // text picks a replacement instead of leaving index -1.
    f.combo->SetAllowNull(false);
    f.combo->Loaded();
    EXPECT_EQ(f.combo->ItemIndex(), 0) << "item 0 at initialisation";
    f.combo->SelectIndex(2);
    f.combo->DeleteString(2);
    EXPECT_EQ(f.combo->ItemIndex(), 1) << "the new last item";
    EXPECT_EQ(f.combo->Text(), QStringLiteral("two"));
    // The selected "two" moves from index 1 to 0 when the item above it goes; the selection
    // follows the item, not the number.
    f.combo->DeleteString(0);
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("two"));

    f.combo->AddString(QStringLiteral("four"));
    f.combo->SelectIndex(1);
    f.Show();
    // Clears the text and not the items: "two" and "four" remain, and the empty text leads back to
    // item 0.
    f.combo->ClearAll();
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("two"));

    // The higher index goes first, so index 0 is still valid for the second call.
    f.combo->DeleteString(1);
    f.combo->DeleteString(0);
    EXPECT_EQ(f.combo->Text(), QString()) << "the only item went";
    f.combo->AddString(QStringLiteral("fresh"));
    EXPECT_EQ(f.combo->ItemIndex(), 0) << "adding to an empty list selects";
}

TEST(PliComboBoxItems, WithAllowNullNothingIsSelectedForYou) {
    ComboFixture f({"one", "two"});
    f.combo->Loaded();
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.combo->Text(), QString());
    // With null allowed, deleting the selected item leaves no selection, even though "two" is
    // still there to take over.
    f.combo->SelectIndex(0);
    f.combo->DeleteString(0);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
}

// In the sorted cases "beta" and "Beta" are equal for the ordering and keep the order they were
// added in. A case-sensitive search for "Beta" must therefore look beyond the first equal item to
// reach index 2, and a search ignoring case must return the first, index 1.
TEST(PliComboBoxItems, IndexOfText) {
    struct Row {
        bool sorted;
        bool caseSensitive;
        const char* text;
        int index;
    } rows[] = {
        {false, false, "BETA", 1},  {false, true, "BETA", -1}, {false, true, "beta", 1},
        {true, false, "BETA", 1},   {true, true, "Beta", 2},   {true, true, "gamma", 3},
        {true, false, "delta", -1},
    };
    for (const Row& row : rows) {
        TPliComboBox combo;
        combo.SetSorted(row.sorted);
        for (const char* item : {"alpha", "beta", "Beta", "gamma"})
            combo.AddString(QLatin1String(item));
        combo.SetCaseSensitive(row.caseSensitive);
        EXPECT_EQ(combo.IndexOfText(QLatin1String(row.text)), row.index)
            << row.text << " sorted " << row.sorted << " case " << row.caseSensitive;
    }
}

TEST(PliComboBoxItems, InsertSortedByTheHandlerOrByTheObjectsValues) {
    // Gives the items a sort key that is not in their text, so the order can come only from the
    // handler.
    struct Rank : QObject {
        explicit Rank(int v, QObject* parent) : QObject(parent), value(v) {}
        int value;
    };
    QWidget form;
    auto* combo = new TPliComboBox(&form);
    QObject::connect(combo, &TPliComboBox::OnCompare, &form,
                     [](TPliComboBox*, QObject* a, QObject* b, TCompareResult& result) {
                         // The casts hold because each object inserted into this combo box is a
                         // Rank.
                         const int x = static_cast<Rank*>(a)->value;
                         const int y = static_cast<Rank*>(b)->value;
                         result = x > y ? crAfter : x < y ? crBefore : crEqual;
                     });
    // 3 comes twice to show that equal items are both kept, next to each other.
    for (int v : {5, 1, 3, 9, 3})
        combo->InsertSorted(QString::number(v), new Rank(v, &form));
    EXPECT_EQ(combo->Items(), (QStringList{"1", "3", "3", "5", "9"}));

    TPliComboBox plain;
    QObject objects[3];
    // With no handler the order is that of the object addresses. Sorting the pointers first makes
    // sorted[0] the lowest address, whatever the memory layout, so the expected order is known.
    QObject* sorted[3] = {&objects[0], &objects[1], &objects[2]};
    std::sort(std::begin(sorted), std::end(sorted),
              [](QObject* a, QObject* b) { return qintptr(a) < qintptr(b); });
    // Inserted highest, lowest, middle, so adding at the end each time would give the wrong list.
    plain.InsertSorted(QStringLiteral("c"), sorted[2]);
    plain.InsertSorted(QStringLiteral("a"), sorted[0]);
    plain.InsertSorted(QStringLiteral("b"), sorted[1]);
    EXPECT_EQ(plain.Items(), (QStringList{"a", "b", "c"}));
}

TEST(PliComboBoxItems, ReplaceItemKeepsObjectAndSelection) {
    QObject object;
    TPliComboBox combo;
    combo.SetSorted(true);
    combo.AddString(QStringLiteral("b"));
    combo.AddString(QStringLiteral("c"));
    combo.AddString(QStringLiteral("a"), &object);
    EXPECT_EQ(combo.Items(), (QStringList{"a", "b", "c"}));
    combo.SelectIndex(0);
    // In a sorted list the new text may belong elsewhere: "z" moves from index 0 to 2. The object
    // and the selection have to move with it, or they would end up on "b".
    combo.ReplaceItem(0, QStringLiteral("z"));
    EXPECT_EQ(combo.Items(), (QStringList{"b", "c", "z"}));
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.ItemObject(2), &object);
    EXPECT_EQ(combo.Text(), QStringLiteral("z"));

    combo.SetSorted(false);
    // Unsorted, the item is replaced where it stands, although "a" would sort first.
    combo.ReplaceItem(2, QStringLiteral("a"));
    EXPECT_EQ(combo.Items(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(combo.ItemIndex(), 2);
}

TEST(PliComboBoxItems, DestroyObjectsFreesRemovedAndRemainingObjects) {
    // A QPointer turns null when its object is destroyed, so the test can see the deletion without
    // touching freed memory.
    QPointer<QObject> removed = new QObject;
    QPointer<QObject> kept = new QObject;
    {
        TPliComboBox combo;
        combo.SetDestroyObjects(true);
        combo.AddString(QStringLiteral("x"), removed);
        combo.AddString(QStringLiteral("y"), kept);
        combo.DeleteString(0);
        // No event loop runs here, so the object must be deleted at once and not by deleteLater.
        EXPECT_TRUE(removed.isNull());
        EXPECT_FALSE(kept.isNull());
    }
    // The block has ended, so the combo box's destructor has freed the object of the item that was
    // left.
    EXPECT_TRUE(kept.isNull());
}

TEST(PliComboBoxValue, SetValueSelectsShowsOrClears) {
    ComboFixture f({"one", "two"});
    f.combo->Loaded();
    QSignalSpy picks(f.combo, &TPliComboBox::OnListPick);
    // Found while ignoring case, so the listed spelling is shown and the selection counts as a
    // pick, even though the program made it.
    f.combo->SetValue(QStringLiteral("TWO"));
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("two"));
    EXPECT_EQ(picks.count(), 1);
    f.combo->SetValue(QStringLiteral("other"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("other"));
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.combo->Count(), 2) << "not added without AddNewToList";
    f.combo->SetValue(QString());
    EXPECT_EQ(f.combo->Text(), QString());
    f.combo->SetAddNewToList(true);
    // Unlike SetValue, this also moves the undo point to the new text, so the value counts as
    // unmodified. AddNewToList is on now, so the unknown text is added.
    f.combo->SetValueLoading(QStringLiteral("three"));
    EXPECT_EQ(f.combo->Items(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(f.combo->UndoText(), QStringLiteral("three"));
    EXPECT_FALSE(f.combo->TextModified());
}

TEST(PliComboBoxUndo, UndoReturnsToTheUndoPointAndEscapeUndoes) {
    ComboFixture f({"one", "two"});
    // Sets "one" as the undo point that both parts of this test return to.
    f.combo->SetValueLoading(QStringLiteral("one"));
    f.combo->Loaded();
    f.Show();
    QSignalSpy edited(f.combo, &TPliComboBox::OnEdited);
    f.combo->SelectIndex(1);
    ASSERT_TRUE(f.combo->TextModified());
    f.combo->Undo();
    EXPECT_EQ(f.combo->Text(), QStringLiteral("one"));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_FALSE(f.combo->TextModified());
    // The undo itself reports an edit. The second call finds the text already at the undo point
    // and must report nothing.
    EXPECT_EQ(edited.count(), 1);
    f.combo->Undo();
    EXPECT_EQ(edited.count(), 1) << "nothing to undo";

    // Escape undoes only with this setting, so it is turned on before the key is pressed.
    f.combo->SetUndoWhenEsc(true);
    f.combo->lineEdit()->selectAll();
    QTest::keyClicks(f.combo, QStringLiteral("xyz"));
    QTest::keyClick(f.combo, Qt::Key_Escape);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("one"));
}

TEST(PliComboBoxReadOnly, KeysCannotChangeTheText) {
    ComboFixture f({"one", "two"});
    f.combo->SetValueLoading(QStringLiteral("one"));
    f.combo->Loaded();
    // Set after the value is loaded, so the keys below meet a text that could be changed.
    f.combo->SetReadOnly(true);
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("abc"));
    QTest::keyClick(f.combo, Qt::Key_Backspace);
    // Down would pick "two" in a writable combo box, so read-only has to cover picking from the
    // list as well as editing.
    QTest::keyClick(f.combo, Qt::Key_Down);
    QTest::keyClick(f.combo, Qt::Key_Delete);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("one"));
    EXPECT_EQ(f.combo->ItemIndex(), 0);
    EXPECT_FALSE(f.combo->CanCut());
    EXPECT_FALSE(f.combo->CanPaste());
}

TEST(PliComboBoxPaste, TheHandlerCanRefuseAPaste) {
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    ComboFixture f({});
    f.combo->Loaded();
    f.Show();
    bool allow = false;
    QObject::connect(f.combo, &TPliComboBox::OnPaste, &f.form,
                     [&](TPliComboBox*, bool& accept) { accept = allow; });
    QTest::keyClick(f.combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.combo->Text(), QString());
    allow = true;
    // The key and the direct call both ask the handler; here it agrees.
    f.combo->PasteFromClipboard();
    EXPECT_EQ(f.combo->Text(), QStringLiteral("pasted"));
}

TEST(PliComboBoxOverwrite, TheEditPartFollowsTheOverwriteRules) {
    ComboFixture f({});
    f.combo->SetAutoExpand(false);
    f.combo->Loaded();
    f.Show();
    QTest::keyClicks(f.combo, QStringLiteral("abcd"));
    f.combo->SetSel(1, 0);
    // In overwrite mode the character after the caret is kept selected, so the next key replaces
    // it. With the caret at 1 in "abcd" that is "b"; typing "X" gives "aXcd" and selects "c", the
    // next one.
    f.combo->SetOverwriteMode(true);
    EXPECT_EQ(f.Selected(), QStringLiteral("b"));
    QTest::keyClicks(f.combo, QStringLiteral("X"));
    EXPECT_EQ(f.combo->Text(), QStringLiteral("aXcd"));
    EXPECT_EQ(f.Selected(), QStringLiteral("c"));
    // Moving left must select again at the new place, or typing would insert instead of replace.
    QTest::keyClick(f.combo, Qt::Key_Left);
    EXPECT_EQ(f.Selected(), QStringLiteral("X"));
}

TEST(PliComboBoxCompletion, AChoiceInTheOpenListIsAPickNotAnEdit) {
    ComboFixture f({"one", "two", "three"});
    f.combo->Loaded();
    f.Show();
    QSignalSpy picks(f.combo, &TPliComboBox::OnListPick);
    QSignalSpy edited(f.combo, &TPliComboBox::OnEdited);
    f.combo->showPopup();
    QAbstractItemView* view = f.combo->view();
    ASSERT_TRUE(view->isVisible());
    // Row 2 is found through the view's model, so the click lands on "three" whatever the row
    // height.
    const QRect rect = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(f.combo->Text(), QStringLiteral("three"));
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    // Choosing in the open list must be reported once, not once for the click and again when the
    // list closes.
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_TRUE(f.combo->TextModified());
}

// The edit part's menu runs the combo box's own cut, paste and delete: a paste the OnPaste
// handler refuses does not happen, and Delete removes the selection.
TEST(PliComboBoxMenu, StandardMenuItemsGoThroughTheComboBox) {
    ComboFixture f({"red", "green"});
    f.Show();
    f.combo->SetText(QStringLiteral("blue"));
    bool refuse = true;
    QObject::connect(f.combo, &TPliComboBox::OnPaste, f.combo,
                     [&](TPliComboBox*, bool& accept) { accept = !refuse; });
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    // Opens the menu, runs the entry with the given object name and closes the menu again. ASSERT
    // returns from the lambda only, so after a failure the test goes on to its text checks.
    auto choose = [&](const char* name) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                                f.combo->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(f.combo, &event);
        // The menu is looked up after sendEvent has returned, so it must open without blocking.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << name;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String(name)) chosen = action;
        ASSERT_NE(chosen, nullptr) << name;
        chosen->trigger();
        // trigger() does not close the menu, and one left open could be taken for the new menu by
        // the next call.
        menu->close();
    };
    // Puts the caret in front with nothing selected, so the accepted paste gives "Xblue".
    f.combo->SetSel(0, 0);
    choose("edit-paste");
    EXPECT_EQ(f.combo->Text(), QStringLiteral("blue")) << "refused by OnPaste";
    refuse = false;
    choose("edit-paste");
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Xblue"));
    // Selects "bl" in "Xblue", which leaves "Xue" once it is deleted.
    f.combo->SetSel(1, 2);
    choose("edit-delete");
    EXPECT_EQ(f.combo->Text(), QStringLiteral("Xue"));
}
