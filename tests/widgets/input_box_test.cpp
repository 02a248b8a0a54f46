// Tests of the undo buffer, the input-box master and the input-box context menu.
#include "controls/input_box.h"
#include "controls/pli_combo_box.h"
#include "controls/pli_edit.h"
#include "controls/pli_memo.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Lists the menu as one string per action, in menu order, so a test can check contents and order
// with a single comparison. Separators show up as "-", since their text would otherwise say
// nothing about their place.
QStringList EntryTexts(const TInputBoxMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

// The buffer can hold no text, empty text or some text. GetText returns an empty string for the
// first two, so HasText has to tell them apart. Only the QChar pointer form can store an empty
// text: a lone terminator gives HasText true, while a null pointer or an empty QString leaves the
// buffer without text.
TEST(UndoBuffer, NoneAndEmptyDifferOnlyForTheZeroTerminatedForm) {
    TUndoBuffer buffer;
    EXPECT_FALSE(buffer.HasText());
    // The cast names the pointer overload, as SetText also accepts a QString.
    buffer.SetText(static_cast<const QChar*>(nullptr));
    EXPECT_FALSE(buffer.HasText());
    const QChar empty[] = {QChar(0)};
    buffer.SetText(empty);
    EXPECT_TRUE(buffer.HasText());
    EXPECT_EQ(buffer.GetText(), QString());
    // HasText was true just before, so the false below shows that an empty QString really discards
    // what was held.
    buffer.SetText(QString());
    EXPECT_FALSE(buffer.HasText());
    // Reading stops at the terminator at index 2, so the x behind it is dropped and two characters
    // remain.
    const QChar abc[] = {QChar('a'), QChar('b'), QChar(0), QChar('x')};
    buffer.SetText(abc);
    EXPECT_EQ(buffer.GetText(), QStringLiteral("ab"));
    buffer.SetText(QStringLiteral("new"));
    EXPECT_EQ(buffer.GetText(), QStringLiteral("new"));
    buffer.Clear();
    EXPECT_EQ(buffer.GetText(), QString());
    EXPECT_FALSE(buffer.HasText());
}

// Codes 1, 2, 3 and 7 place the given text inside a fixed sentence. Code 5 uses the text itself as
// the message and falls back to a general message when the text is empty. Code returns the number
// the error was made with.
TEST(ShowError, MessagesByCode) {
    struct Row {
        int code;
        QString text;
        QString message;
    } rows[] = {
        {1, "edName", "Cannot set label position. Label parent is different from edName parent."},
        {2, "edName", "Cannot attach label to edName. Label and control must be on the same form!"},
        {3, "Master1",
         "There can only be one instance of this component. The current one is called Master1."},
        {7, "Clip", "\"Clip\" is not in the list!"},
        {5, "Own text", "Own text"},
        {5, "", "Undefined exception (?)"},
    };
    for (const Row& row : rows) {
        const EShowError error(row.code, row.text);
        EXPECT_EQ(error.Message(), row.message) << row.code;
        EXPECT_EQ(error.Code(), row.code);
    }
}

// A menu built without a set shows every element. The enum value of an element serves as its
// position in the full menu and as the tag on its action, so reordering the enum moves entries
// too. Object names are the menu's name, an underscore and the element's suffix, such as
// mnuInput_Cut.
TEST(InputBoxMenu, BuildsTheTenEntriesWithNamesTagsCaptionsAndHints) {
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("mnuInput"));
    struct Row {
        TShowMenu item;
        const char* name;
        const char* caption;
        const char* hint;
    } rows[] = {
        {smUndo, "mnuInput_Undo", "&Undo", "Undo changes to input text"},
        {smOverwrite, "mnuInput_Overwrite", "&Overwrite Mode", "Toggle Insert/Overwrite mode"},
        {smBreak1, "mnuInput_Break1", "-", ""},
        {smCut, "mnuInput_Cut", "Cu&t", "Cut selected text to clipboard"},
        {smCopy, "mnuInput_Copy", "&Copy", "Copy selected text to clipboard"},
        {smPaste, "mnuInput_Paste", "&Paste", "Paste text from clipboard to input box"},
        {smDelete, "mnuInput_Delete", "&Delete", "Delete selected text"},
        {smClear, "mnuInput_Clear", "C&lear All", "Clear all text from input box"},
        {smBreak2, "mnuInput_Break2", "-", ""},
        {smSelectAll, "mnuInput_SelectAll", "Select &All", "Select all text in input box"},
    };
    ASSERT_EQ(menu.actions().size(), 10);
    // 1023 is 2 to the power of 10 minus 1: the ten lowest bits are set, one for each element.
    EXPECT_EQ(menu.ShowInMenu().Value(), 1023u);
    for (const Row& row : rows) {
        QAction* entry = menu.Entry(row.item);
        // Has to stop the test here, because the checks below dereference the entry.
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(menu.actions().indexOf(entry), int(row.item)) << row.name;
        EXPECT_EQ(entry->objectName(), QLatin1String(row.name));
        EXPECT_EQ(TInputBoxMenu::ItemTag(entry), int(row.item));
        // With the form as parent, the items sit among the form's children, which is also where
        // the menu looks for an item that the form has made itself.
        EXPECT_EQ(entry->parent(), &form) << "the form owns the items";
        // A caption of "-" marks a separator row. It is checked by its kind alone, so its caption
        // and empty hint are not compared.
        if (QLatin1String(row.caption) == QLatin1String("-")) {
            EXPECT_TRUE(entry->isSeparator()) << row.name;
        } else {
            EXPECT_EQ(entry->text(), QLatin1String(row.caption));
            EXPECT_EQ(entry->statusTip(), QLatin1String(row.hint));
        }
    }
}

// Entry returns null for an element outside the set, so code working with a reduced menu must
// check the pointer before using it.
TEST(InputBoxMenu, CopyAndSelectAllOnlyGiveTwoEntriesInOrder) {
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("mnuAbout"), {smCopy, smSelectAll});
    EXPECT_EQ(EntryTexts(menu), (QStringList{"&Copy", "Select &All"}));
    EXPECT_EQ(menu.Entry(smUndo), nullptr);
}

// A new entry is placed by element order and not at the end. The menu starts as Undo, Overwrite,
// Copy; Cut belongs between the last two and so lands at index 2.
TEST(InputBoxMenu, AddingCutLandsBeforeCopy) {
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("m"), {smUndo, smOverwrite, smCopy});
    TShowMenuSet show = menu.ShowInMenu();
    show.Include(smCut);
    // The actions are brought in line with the set when it is handed back here.
    menu.SetShowInMenu(show);
    EXPECT_EQ(EntryTexts(menu), (QStringList{"&Undo", "&Overwrite Mode", "Cu&t", "&Copy"}));
    EXPECT_EQ(menu.actions().indexOf(menu.Entry(smCut)), 2);
}

// An action that the form already owns under the expected name is taken over instead of a second
// one being made. Its caption and hint stay as the form set them, yet triggering it still carries
// out the menu's command.
TEST(InputBoxMenu, AdoptsTheFormsOwnItemAndStillUndoesThroughIt) {
    QWidget form;
    auto* own = new QAction(QStringLiteral("&Undo typing"), &form);
    // The name must equal the menu's name plus "_Undo" and must be in place before the menu is
    // constructed, since that is when the menu looks for it.
    own->setObjectName(QStringLiteral("mnuEditor_Undo"));
    own->setStatusTip(QStringLiteral("My own hint"));
    TInputBoxMenu menu(&form, QStringLiteral("mnuEditor"));
    ASSERT_EQ(menu.Entry(smUndo), own);
    EXPECT_EQ(own->statusTip(), QStringLiteral("My own hint"));
    EXPECT_EQ(own->text(), QStringLiteral("&Undo typing"));
    EXPECT_EQ(menu.actions().indexOf(own), 0);

    auto* edit = new TPliEdit(&form);
    edit->setText(QStringLiteral("start"));
    // Loaded makes "start" the undo point. The text set after it counts as a change, so there is
    // something for the menu item to undo.
    edit->Loaded();
    edit->setText(QStringLiteral("changed"));
    // Commands act on the popup component. No popup is opened here, so it has to be set by hand
    // before the trigger.
    menu.SetPopupComponent(edit);
    own->trigger();
    EXPECT_EQ(edit->Text(), QStringLiteral("start"));
}

// The set and the actions are kept in step both ways: excluding an element destroys its action,
// and destroying an action from outside takes its element out of the set.
TEST(InputBoxMenu, RemovedElementsFreeTheirItemsAndFreedItemsLeaveTheSet) {
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("m"));
    // A QPointer turns null when its object is destroyed, so it can tell a deleted action from one
    // merely removed from the menu. No event loop runs before the check, so the deletion must be
    // immediate.
    QPointer<QAction> paste = menu.Entry(smPaste);
    TShowMenuSet show = menu.ShowInMenu();
    show.Exclude(smPaste);
    menu.SetShowInMenu(show);
    EXPECT_TRUE(paste.isNull());
    EXPECT_EQ(menu.actions().size(), 9);

    // Deleted behind the menu's back: Entry must give null afterwards and not a dangling pointer.
    // The count goes from 9 to 8.
    delete menu.Entry(smCopy);
    EXPECT_FALSE(menu.ShowInMenu().Contains(smCopy));
    EXPECT_EQ(menu.Entry(smCopy), nullptr);
    EXPECT_EQ(menu.actions().size(), 8);
}

// Entry names are built from the menu's object name, so a plain setObjectName on the menu has to
// carry through to the existing items.
TEST(InputBoxMenu, RenamingRenamesTheEntries) {
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("old"), {smCut, smCopy});
    menu.setObjectName(QStringLiteral("mnuNew"));
    EXPECT_EQ(menu.Entry(smCut)->objectName(), QStringLiteral("mnuNew_Cut"));
    EXPECT_EQ(menu.Entry(smCopy)->objectName(), QStringLiteral("mnuNew_Copy"));
}

namespace {

// A copy of the entry states after one popup, which stays unchanged when a later DoPopup sets the
// entries again. StateOf fills it by position, so the order of the fields must match the order of
// its initialisers.
struct PopupState {
    bool undo, overwrite, overwriteChecked, cut, copy, paste, del, clear, selectAll;
};

// Dereferences the entries without a check, so the menu must contain all commands; one built with
// a reduced set would crash here. The values are those the last DoPopup left behind.
PopupState StateOf(const TInputBoxMenu& menu) {
    return {menu.Entry(smUndo)->isEnabled(),      menu.Entry(smOverwrite)->isEnabled(),
            menu.Entry(smOverwrite)->isChecked(), menu.Entry(smCut)->isEnabled(),
            menu.Entry(smCopy)->isEnabled(),      menu.Entry(smPaste)->isEnabled(),
            menu.Entry(smDelete)->isEnabled(),    menu.Entry(smClear)->isEnabled(),
            menu.Entry(smSelectAll)->isEnabled()};
}

} // namespace

TEST(InputBoxMenu, ReadOnlyControlEnablesOnlyCopyAndSelectAll) {
    // With text on the clipboard, a disabled Paste can only come from the control being read-only.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("m"));
    auto* edit = new TPliEdit(&form);
    edit->setText(QStringLiteral("read only"));
    edit->setReadOnly(true);
    edit->Loaded();
    menu.SetPopupComponent(edit);

    // Selects "read" out of "read only". Copy then has something to take, and Select All still has
    // something to add.
    edit->SetSel(0, 4);
    menu.DoPopup();
    PopupState s = StateOf(menu);
    EXPECT_FALSE(s.overwrite);
    EXPECT_FALSE(s.cut);
    EXPECT_FALSE(s.paste);
    EXPECT_FALSE(s.del);
    EXPECT_FALSE(s.clear);
    EXPECT_TRUE(s.copy);
    EXPECT_TRUE(s.selectAll);

    edit->SetSel(0, 0);
    // The states are worked out at popup time, so a changed selection shows only after another
    // DoPopup.
    menu.DoPopup();
    EXPECT_FALSE(StateOf(menu).copy);
}

TEST(InputBoxMenu, WritableInputControlFollowsItsQueries) {
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("m"));
    auto* edit = new TPliEdit(&form);
    edit->setText(QStringLiteral("abc"));
    // Makes "abc" the undo point, which keeps Undo disabled at the first popup. Once the text is
    // "abcd", Undo becomes available.
    edit->Loaded();
    menu.SetPopupComponent(edit);
    menu.DoPopup();
    PopupState s = StateOf(menu);
    EXPECT_FALSE(s.undo) << "not modified yet";
    EXPECT_TRUE(s.overwrite);
    EXPECT_FALSE(s.overwriteChecked);
    EXPECT_FALSE(s.cut);
    EXPECT_TRUE(s.paste);
    EXPECT_TRUE(s.clear);
    EXPECT_TRUE(s.selectAll);

    edit->setText(QStringLiteral("abcd"));
    edit->selectAll();
    // Switching to overwrite must leave the existing selection alone: the popup below still
    // expects the whole text to be selected, with Cut and Delete enabled and Select All disabled.
    edit->SetOverwriteMode(true);
    menu.DoPopup();
    s = StateOf(menu);
    EXPECT_TRUE(s.undo);
    EXPECT_TRUE(s.overwriteChecked);
    EXPECT_TRUE(s.cut);
    EXPECT_TRUE(s.del);
    EXPECT_FALSE(s.selectAll) << "all is selected";

    // Paste depends on the clipboard at the moment of the popup, so emptying it disables the entry
    // although the control stays writable.
    QGuiApplication::clipboard()->clear();
    menu.DoPopup();
    EXPECT_FALSE(StateOf(menu).paste);
}

// A QLineEdit without the input-control additions is served through its ordinary Qt functions.
// Overwrite is disabled for it, and the other entries follow its text, selection, read-only state
// and the clipboard.
TEST(InputBoxMenu, OtherEditControlsUseThePlainOperations) {
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("m"));
    auto* plain = new QLineEdit(&form);
    // QLineEdit clears its undo history in setText, so Undo is expected to be disabled afterwards.
    plain->setText(QStringLiteral("hello"));
    menu.SetPopupComponent(plain);
    menu.DoPopup();
    PopupState s = StateOf(menu);
    EXPECT_FALSE(s.overwrite) << "no overwrite mode on a plain edit";
    EXPECT_FALSE(s.undo);
    EXPECT_FALSE(s.cut);
    EXPECT_TRUE(s.paste);
    EXPECT_TRUE(s.clear);
    EXPECT_TRUE(s.selectAll);

    // Everything is selected but nothing may be changed, so Copy is enabled while Cut, Paste and
    // Clear are not.
    plain->setReadOnly(true);
    plain->selectAll();
    menu.DoPopup();
    s = StateOf(menu);
    EXPECT_FALSE(s.cut);
    EXPECT_TRUE(s.copy);
    EXPECT_FALSE(s.paste);
    EXPECT_FALSE(s.clear);
}

// Each row starts from "hello" with "hel" selected and "CLIP" on the clipboard. Cut leaves "lo"
// and puts "hel" on the clipboard; Paste replaces the three selected characters, giving "CLIPlo".
// Delete and Clear change the text but must leave the clipboard alone.
TEST(InputBoxMenu, ItemClickCarriesOutTheCommandByTag) {
    struct Row {
        TShowMenu item;
        const char* expected; // text of the control afterwards
        const char* clipboard;
    } rows[] = {
        {smCut, "lo", "hel"},     {smCopy, "hello", "hel"}, {smPaste, "CLIPlo", "CLIP"},
        {smDelete, "lo", "CLIP"}, {smClear, "", "CLIP"},
    };
    // TPliEdit derives from QLineEdit, so the same steps and results can be demanded of both kinds
    // of control.
    for (const bool inputControl : {true, false}) {
        for (const Row& row : rows) {
            // The clipboard outlives the form, and Cut and Copy overwrite it, so it is reset for
            // every row.
            QGuiApplication::clipboard()->setText(QStringLiteral("CLIP"));
            QWidget form;
            TInputBoxMenu menu(&form, QStringLiteral("m"));
            QLineEdit* edit = inputControl ? new TPliEdit(&form) : new QLineEdit(&form);
            edit->setText(QStringLiteral("hello"));
            edit->setSelection(0, 3);
            menu.SetPopupComponent(edit);
            menu.Entry(row.item)->trigger();
            EXPECT_EQ(edit->text(), QLatin1String(row.expected))
                << int(row.item) << (inputControl ? " input control" : " plain edit");
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(row.clipboard))
                << int(row.item);
        }
    }
}

// OnPopup comes after the menu has set its entries. The handler therefore sees the finished state,
// here Undo disabled for an unchanged edit, and whatever it alters is kept and not overwritten.
TEST(InputBoxMenu, PopupNotifiesTheFormAfterSettingTheEntries) {
    QWidget form;
    TInputBoxMenu menu(&form, QStringLiteral("m"));
    auto* edit = new TPliEdit(&form);
    edit->Loaded();
    bool undoSeenDisabled = false;
    QObject::connect(&menu, &TInputBoxMenu::OnPopup, &form, [&](TInputBoxMenu* sender) {
        undoSeenDisabled = !sender->Entry(smUndo)->isEnabled();
        sender->Entry(smUndo)->setEnabled(true); // the form's own adjustment
    });
    menu.SetPopupComponent(edit);
    menu.DoPopup();
    EXPECT_TRUE(undoSeenDisabled);
    EXPECT_TRUE(menu.Entry(smUndo)->isEnabled());
}

TEST(InputBoxMenu, RightClickOnALinkedControlPopsUpForIt) {
    QWidget form;
    auto* menu = new TInputBoxMenu(&form, QStringLiteral("m"));
    auto* memo = new TPliMemo(&form);
    SetContextMenu(memo, menu);
    EXPECT_EQ(ContextMenuOf(memo), menu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            memo->mapToGlobal(QPoint(5, 5)));
    // A scroll area gets its mouse and context-menu events on the viewport, so the event goes
    // there. The popup component must nevertheless be the memo and not its viewport.
    QCoreApplication::sendEvent(memo->viewport(), &event);
    EXPECT_EQ(menu->PopupComponent(), memo);
    EXPECT_TRUE(menu->isVisible());
    // Closed so that no open popup is left on screen for the checks and tests that follow.
    menu->hide();
    SetContextMenu(memo, nullptr);
    EXPECT_EQ(ContextMenuOf(memo), nullptr);
}

TEST(InputBoxMaster, OnlyOnePerWindow) {
    QWidget form;
    auto* first = new TInputBoxMaster(&form, QStringLiteral("Master1"));
    try {
        // The constructor throws, so the new expression releases the memory itself and there is no
        // pointer to keep.
        new TInputBoxMaster(&form);
        FAIL() << "a second master was made";
    } catch (const EShowError& error) {
        EXPECT_EQ(error.Code(), 3);
        EXPECT_EQ(error.Message(), QStringLiteral("There can only be one instance of this "
                                                  "component. The current one is called Master1."));
    }
    EXPECT_EQ(FindMaster(&form), first);
    // The rejected master must not linger as a child of the form, or later lookups could find two.
    EXPECT_EQ(form.findChildren<TInputBoxMaster*>().size(), 1);
}

namespace {

// A window with four input controls and a master. The form owns them all, so the raw pointers are
// valid for as long as the struct exists and need no deletion.
struct MasterForm {
    QWidget form;
    TPliEdit* edit1;
    TPliEdit* edit2;
    TPliMemo* memo;
    TPliComboBox* combo;
    TInputBoxMaster* master;

    MasterForm() {
        edit1 = new TPliEdit(&form);
        edit2 = new TPliEdit(&form);
        memo = new TPliMemo(&form);
        combo = new TPliComboBox(&form);
        // Made after the controls, so the master has to deal with controls that already exist.
        master = new TInputBoxMaster(&form);
        // The cast gives null for the memo, which is no QLineEdit and gets its text separately
        // below.
        for (QWidget* w : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(edit2),
                           static_cast<QWidget*>(memo)})
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(QStringLiteral("text"));
        memo->setPlainText(QStringLiteral("memo"));
        LoadedInputControls(&form);
    }
};

} // namespace

// Insert in one control goes to the master, which switches every input control of the window, the
// combo box included. OnModeChange is sent once per switch and not once per control. Pressing
// Insert in another edit toggles the shared mode back.
TEST(InputBoxMaster, InsertInOneEditSwitchesTheWholeWindowAndNotifiesOnce) {
    MasterForm f;
    QSignalSpy changes(f.master, &TInputBoxMaster::OnModeChange);
    EXPECT_EQ(f.edit1->Master(), f.master);
    QTest::keyClick(f.edit1, Qt::Key_Insert);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(f.master->OverwriteMode());
    EXPECT_TRUE(f.edit1->OverwriteMode());
    EXPECT_TRUE(f.edit2->OverwriteMode());
    EXPECT_TRUE(f.memo->OverwriteMode());
    EXPECT_TRUE(f.combo->OverwriteMode());
    QTest::keyClick(f.edit2, Qt::Key_Insert);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(f.edit1->OverwriteMode());
}

// With dispatching off, Insert changes the edit's own mode only: the master keeps its mode and
// sends nothing.
TEST(InputBoxMaster, WithoutDispatchOnlyThatEditSwitches) {
    MasterForm f;
    QSignalSpy changes(f.master, &TInputBoxMaster::OnModeChange);
    f.edit1->SetDispatchInsMode(false);
    QTest::keyClick(f.edit1, Qt::Key_Insert);
    EXPECT_TRUE(f.edit1->OverwriteMode());
    EXPECT_FALSE(f.edit2->OverwriteMode());
    EXPECT_FALSE(f.master->OverwriteMode());
    EXPECT_EQ(changes.count(), 0);
}

// Shift+Insert is a paste shortcut, so it must not be taken for the mode key. With the caret at 0,
// "P" goes in front of "text".
TEST(InputBoxMaster, ShiftInsertDoesNotToggle) {
    MasterForm f;
    QGuiApplication::clipboard()->setText(QStringLiteral("P"));
    f.edit1->setCursorPosition(0);
    QTest::keyClick(f.edit1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_FALSE(f.master->OverwriteMode());
    EXPECT_EQ(f.edit1->Text(), QStringLiteral("Ptext"));
}

// A control finds the master through the window it sits in, both when it is created there and when
// it is moved there later. It also takes over the mode that the master already has.
TEST(InputBoxMaster, ControlsMadeLaterFindTheMasterAndTakeItsMode) {
    QWidget form;
    auto* master = new TInputBoxMaster(&form);
    master->SetOverwriteMode(true);
    auto* later = new TPliEdit(&form);
    EXPECT_EQ(later->Master(), master);
    EXPECT_TRUE(later->OverwriteMode());
    auto* orphan = new TPliEdit;
    EXPECT_EQ(orphan->Master(), nullptr);
    // From here on the form owns the edit and deletes it.
    orphan->setParent(&form);
    EXPECT_EQ(orphan->Master(), master);
}

TEST(InputBoxMaster, ContextMenuForControlsWithoutOne) {
    QWidget form;
    auto* edit = new TPliEdit(&form);
    auto* plain = new QPlainTextEdit(&form);
    auto* own = new QLineEdit(&form);
    // A custom policy counts as the control having its own menu, so the master must pass it over.
    own->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* combo = new TPliComboBox(&form);
    auto* master = new TInputBoxMaster(&form);
    master->SetUseContextMenu(true);
    TInputBoxMenu* menu = master->InputBoxMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("zu_InputBoxMenu"));
    EXPECT_EQ(ContextMenuOf(edit), menu);
    EXPECT_EQ(ContextMenuOf(plain), menu);
    EXPECT_EQ(ContextMenuOf(combo), menu);
    EXPECT_EQ(ContextMenuOf(own), nullptr) << "a control with a menu of its own keeps it";
    EXPECT_EQ(ContextMenuOf(combo->lineEdit()), nullptr) << "the combo box's edit is a part";

    // Controls created while the menu is in use are linked as well.
    auto* later = new TPliMemo(&form);
    EXPECT_EQ(ContextMenuOf(later), menu);

    master->SetUseContextMenu(false);
    EXPECT_EQ(ContextMenuOf(edit), nullptr);
    EXPECT_EQ(ContextMenuOf(plain), nullptr);

    master->SetUseContextMenu(true);
    EXPECT_EQ(master->InputBoxMenu(), menu) << "the master keeps its menu";
    EXPECT_EQ(ContextMenuOf(edit), menu);
    // Deleting the menu from outside has to switch the setting off and cut every link, so that
    // neither the master nor a control keeps a dangling pointer.
    delete menu;
    EXPECT_FALSE(master->UseContextMenu());
    EXPECT_EQ(master->InputBoxMenu(), nullptr);
    EXPECT_EQ(ContextMenuOf(edit), nullptr);
}

// The Overwrite entry of a menu opened for the memo takes the same route as the Insert key: the
// edit switches too, with one notification.
TEST(InputBoxMaster, MenuOverwriteEntryGoesThroughTheMaster) {
    MasterForm f;
    QSignalSpy changes(f.master, &TInputBoxMaster::OnModeChange);
    TInputBoxMenu menu(&f.form, QStringLiteral("m"));
    menu.SetPopupComponent(f.memo);
    menu.Entry(smOverwrite)->trigger();
    EXPECT_TRUE(f.edit1->OverwriteMode());
    EXPECT_TRUE(f.memo->OverwriteMode());
    EXPECT_EQ(changes.count(), 1);
}
