// Tests of TPliEdit, TPliMaskEdit and TPliMemo: overwrite keys, undo point, notifications.
#include "controls/pli_edit.h"
#include "controls/pli_memo.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A selection as start and length, so both can be compared in one check. The order of the fields
// matters, as the tests fill it by position.
struct Sel {
    int start;
    int length;
    bool operator==(const Sel&) const = default;
};
// GoogleTest uses this to print a failed comparison as, for example, (3,1) instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Sel& s) {
    return os << "(" << s.start << "," << s.length << ")";
}

// Needs only SelStart and SelLength, so it works for the edit and the memo without a common base
// type.
template <class Edit> Sel SelOf(const Edit& e) {
    return {e.SelStart(), e.SelLength()};
}

// An edit on a window of its own, loaded with a text.
struct EditFixture {
    QWidget form;
    TPliEdit* edit;
    // The text is set before Loaded, which makes it the undo point and leaves the edit unmodified.
    explicit EditFixture(const QString& text) {
        edit = new TPliEdit(&form);
        edit->setText(text);
        edit->Loaded();
    }
};

} // namespace

// Overwriting works through the selection: the character after the caret is kept selected, so
// typing replaces it. In "abcd" with the caret at 1, X replaces b and c becomes selected, Y
// replaces c, and Z replaces d. The caret is then at 4 with nothing to select, so "!" is simply
// appended.
TEST(PliEditOverwrite, TheCharacterAfterTheCaretIsSelectedAndTypingReplacesIt) {
    EditFixture f(QStringLiteral("abcd"));
    f.edit->SetSel(1, 0);
    f.edit->SetOverwriteMode(true);
    EXPECT_EQ(SelOf(*f.edit), (Sel{1, 1}));
    QTest::keyClicks(f.edit, QStringLiteral("XY"));
    EXPECT_EQ(f.edit->Text(), QStringLiteral("aXYd"));
    EXPECT_EQ(SelOf(*f.edit), (Sel{3, 1}));
    QTest::keyClicks(f.edit, QStringLiteral("Z"));
    EXPECT_EQ(f.edit->Text(), QStringLiteral("aXYZ"));
    EXPECT_EQ(SelOf(*f.edit), (Sel{4, 0})) << "nothing left to select at the end";
    QTest::keyClicks(f.edit, QStringLiteral("!"));
    EXPECT_EQ(f.edit->Text(), QStringLiteral("aXYZ!"));
}

TEST(PliEditOverwrite, KeyRules) {
    // From "abcdef" with the caret at 2 in overwrite mode ("c" selected).
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
        Sel sel;
    } rows[] = {
        {"Right moves one", Qt::Key_Right, Qt::NoModifier, "abcdef", {3, 1}},
        {"Left moves one", Qt::Key_Left, Qt::NoModifier, "abcdef", {1, 1}},
        {"Home", Qt::Key_Home, Qt::NoModifier, "abcdef", {0, 1}},
        {"End", Qt::Key_End, Qt::NoModifier, "abcdef", {6, 0}},
        {"Backspace deletes before the caret", Qt::Key_Backspace, Qt::NoModifier, "acdef", {1, 1}},
        {"Delete deletes the selected character", Qt::Key_Delete, Qt::NoModifier, "abdef", {2, 1}},
        {"Shift+Right extends", Qt::Key_Right, Qt::ShiftModifier, "abcdef", {2, 2}},
        {"Shift+Home extends to the start", Qt::Key_Home, Qt::ShiftModifier, "abcdef", {0, 2}},
    };
    for (const Row& row : rows) {
        // A fresh edit for each row, as the keys change both text and selection.
        EditFixture f(QStringLiteral("abcdef"));
        f.edit->SetSel(2, 0);
        f.edit->SetOverwriteMode(true);
        // Stops at once if the common starting point is wrong, since the results below would then
        // mean nothing.
        ASSERT_EQ(SelOf(*f.edit), (Sel{2, 1}));
        QTest::keyClick(f.edit, row.key, row.mods);
        EXPECT_EQ(f.edit->Text(), QLatin1String(row.text)) << row.name;
        EXPECT_EQ(SelOf(*f.edit), row.sel) << row.name;
    }
}

// After a shifted key the selection must not shrink back to one character. It grows from {0,1}
// over {0,2} to {0,3}, and Z then replaces all three characters at once.
TEST(PliEditOverwrite, ShiftRightKeepsExtendingAfterItsRelease) {
    EditFixture f(QStringLiteral("abcdef"));
    f.edit->SetSel(0, 0);
    f.edit->SetOverwriteMode(true);
    QTest::keyClick(f.edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SelOf(*f.edit), (Sel{0, 3}));
    QTest::keyClicks(f.edit, QStringLiteral("Z"));
    EXPECT_EQ(f.edit->Text(), QStringLiteral("Zdef"));
}

// A paste must not swallow the selected character. With b selected in "abc", "12" goes in before
// it, the caret moves to 3 and b is selected again. Switching the mode off drops that selection
// but leaves the caret where it is.
TEST(PliEditOverwrite, SwitchingOffCollapsesAndPasteInserts) {
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    EditFixture f(QStringLiteral("abc"));
    f.edit->SetSel(1, 0);
    f.edit->SetOverwriteMode(true);
    QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("a12bc")) << "the paste inserts";
    EXPECT_EQ(SelOf(*f.edit), (Sel{3, 1}));
    f.edit->SetOverwriteMode(false);
    EXPECT_EQ(SelOf(*f.edit), (Sel{3, 0}));
}

TEST(PliEditOverwrite, MouseReleaseSelectsOneCharacter) {
    EditFixture f(QStringLiteral("abcdef"));
    f.form.resize(200, 40);
    // A fixed size at the left edge of the form makes the click at x = 2 land before the first
    // character, whatever the font.
    f.edit->setGeometry(0, 0, 200, 30);
    f.form.show();
    f.edit->SetOverwriteMode(true);
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(2, 15));
    EXPECT_EQ(SelOf(*f.edit), (Sel{0, 1}));
}

// Nothing can be typed over in a read-only edit, so no character is selected, although the mode
// itself is still switched on.
TEST(PliEditOverwrite, ReadOnlyGetsNoSelection) {
    EditFixture f(QStringLiteral("abc"));
    f.edit->setReadOnly(true);
    f.edit->SetSel(0, 0);
    f.edit->SetOverwriteMode(true);
    EXPECT_EQ(SelOf(*f.edit), (Sel{0, 0}));
    EXPECT_TRUE(f.edit->OverwriteMode());
}

// In the multi-line form a break must never be selected, or typing at the end of a line would join
// it with the next.
TEST(PliEditOverwrite, LineBreaksAreNeverSelectedInTheMultiLineForm) {
    QWidget form;
    auto* edit = new TPliEdit(&form);
    edit->SetWordWrap(true);
    ASSERT_TRUE(edit->IsMultiLine());
    edit->SetText(QStringLiteral("ab\ncd"));
    edit->Loaded();
    // Position 2 is the break itself, so the selection has to stay empty.
    edit->SetSel(2, 0);
    edit->SetOverwriteMode(true);
    EXPECT_EQ(SelOf(*edit), (Sel{2, 0})) << "at the end of a line";
    edit->SetSel(1, 0);
    // Switching off and on again applies the selection rule at the new caret position.
    edit->SetOverwriteMode(false);
    edit->SetOverwriteMode(true);
    EXPECT_EQ(SelOf(*edit), (Sel{1, 1}));
    // Keys go to the inner editor, which does the editing in this form. X replaces b; Y then meets
    // the break and is inserted before it, which leaves the caret at 3 with nothing selected.
    QTest::keyClicks(edit->MultiLineEditor(), QStringLiteral("XY"));
    EXPECT_EQ(edit->Text(), QStringLiteral("aXY\ncd"));
    EXPECT_EQ(SelOf(*edit), (Sel{3, 0}));
}

// The memo follows the same rule as the multi-line edit. After Y the text is "aXY", a break and
// "cd", with the caret at 3. Right steps over the break to 4, where c can be selected again.
TEST(PliMemoOverwrite, LineBreaksAreNeverSelected) {
    QWidget form;
    auto* memo = new TPliMemo(&form);
    memo->setPlainText(QStringLiteral("ab\ncd"));
    memo->Loaded();
    memo->SetSel(1, 0);
    memo->SetOverwriteMode(true);
    EXPECT_EQ(SelOf(*memo), (Sel{1, 1}));
    QTest::keyClicks(memo, QStringLiteral("X"));
    EXPECT_EQ(SelOf(*memo), (Sel{2, 0}));
    QTest::keyClicks(memo, QStringLiteral("Y"));
    EXPECT_EQ(memo->Text(), QStringLiteral("aXY\ncd")) << "the break is not overwritten";
    QTest::keyClick(memo, Qt::Key_Right);
    EXPECT_EQ(SelOf(*memo), (Sel{4, 1})) << "on the next line";
}

// OverwriteMode is the control's own mode, while overwriteMode, spelled with a small o, belongs to
// QPlainTextEdit. The native one must stay off, because the control already overwrites by means of
// the selection.
TEST(PliMemo, InsertTogglesTheProgramsModeNotTheEditorsOwn) {
    QWidget form;
    auto* memo = new TPliMemo(&form);
    memo->setPlainText(QStringLiteral("abc"));
    memo->Loaded();
    QTest::keyClick(memo, Qt::Key_Insert);
    EXPECT_TRUE(memo->OverwriteMode());
    EXPECT_FALSE(memo->overwriteMode()) << "the editor's native overwrite stays off";
}

// Undo goes back to the undo point in a single step, however many keys were typed. Two characters
// give two OnEdited signals, but undoing both gives one OnEdited and one OnChange.
TEST(PliEditUndo, UndoReturnsToTheUndoPointOnceWithOneNotification) {
    EditFixture f(QStringLiteral("start"));
    QSignalSpy edited(f.edit, &TPliEdit::OnEdited);
    QSignalSpy changed(f.edit, &TPliEdit::OnChange);
    f.edit->SetSel(5, 0);
    QTest::keyClicks(f.edit, QStringLiteral("ed"));
    EXPECT_EQ(edited.count(), 2);
    EXPECT_TRUE(f.edit->Modified());
    // Both spies are emptied so that the counts below belong to Undo alone.
    edited.clear();
    changed.clear();
    f.edit->Undo();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("start"));
    EXPECT_FALSE(f.edit->Modified());
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(SelOf(*f.edit), (Sel{0, 0})) << "caret to the start";
    f.edit->Undo();
    EXPECT_EQ(edited.count(), 1) << "a second undo does nothing";
}

// Until loading ends, a new text sends OnChange but not OnEdited, so filling in the designed text
// does not look like an edit by the user. Showing the form ends loading just as an explicit Loaded
// call does.
TEST(PliEditUndo, NoEditedWhileLoadingAndTheUndoPointIsTheLoadedText) {
    QWidget form;
    auto* edit = new TPliEdit(&form);
    QSignalSpy edited(edit, &TPliEdit::OnEdited);
    QSignalSpy changed(edit, &TPliEdit::OnChange);
    edit->setText(QStringLiteral("designed"));
    EXPECT_TRUE(edit->Loading());
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    form.show(); // showing initialises
    EXPECT_FALSE(edit->Loading());
    EXPECT_EQ(edit->UndoText(), QStringLiteral("designed"));
    edit->setText(QStringLiteral("later"));
    EXPECT_EQ(edited.count(), 1);
}

TEST(PliEditUndo, OriginalTextCommitAndEscape) {
    EditFixture f(QStringLiteral("a"));
    QSignalSpy edited(f.edit, &TPliEdit::OnEdited);
    // Sets the text and the undo point together, so there is nothing to undo and OnEdited stays
    // silent.
    f.edit->SetOriginalText(QStringLiteral("original"));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(f.edit->UndoText(), QStringLiteral("original"));
    EXPECT_FALSE(f.edit->Modified());
    EXPECT_FALSE(f.edit->CanUndo());

    f.edit->SetText(QStringLiteral("accepted"));
    // Moves the undo point to the current text. The Escape below therefore returns to "accepted"
    // and not to "original".
    f.edit->CommitUndo();
    EXPECT_EQ(f.edit->UndoText(), QStringLiteral("accepted"));
    EXPECT_FALSE(f.edit->Modified());

    // "accepted" has eight characters, so the caret goes to the end and "!" is appended.
    f.edit->SetSel(8, 0);
    QTest::keyClicks(f.edit, QStringLiteral("!"));
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("accepted!")) << "UndoWhenEsc is off";
    f.edit->SetUndoWhenEsc(true);
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("accepted"));
}

// Escape belongs to the edit only while there is something to undo. Accepting the key press keeps
// it from reaching the window, where it could close a dialog. Once the text is back at the undo
// point, the next Escape is passed on.
TEST(PliEditUndo, EscapeUndoDoesNotCloseTheDialogButASecondEscapeDoes) {
    QWidget form;
    auto* edit = new TPliEdit(&form);
    edit->setText(QStringLiteral("x"));
    edit->Loaded();
    edit->SetUndoWhenEsc(true);
    edit->setText(QStringLiteral("y"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    EXPECT_TRUE(press.isAccepted()) << "taken by the edit while it can undo";
    // The text is checked only after the release, so the test does not depend on which half of the
    // keystroke does the undo.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &release);
    EXPECT_EQ(edit->Text(), QStringLiteral("x"));
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &again);
    EXPECT_FALSE(again.isAccepted()) << "left to the window";
}

TEST(PliEditLook, DisabledAtLoadShowsGreyTextUntilEnabled) {
    QWidget form;
    auto* edit = new TPliEdit(&form);
    // Read before the edit is disabled and loaded, since loading replaces the active text colour.
    const QColor normal = edit->palette().color(QPalette::Active, QPalette::Text);
    edit->setEnabled(false);
    // Loading a disabled edit saves its normal text colour and paints with the disabled one.
    // Enabling puts the saved colour back and leaves SavedFontColor invalid, which means that
    // nothing is saved.
    edit->Loaded();
    EXPECT_EQ(edit->SavedFontColor(), normal);
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text),
              edit->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_NE(edit->palette().color(QPalette::Active, QPalette::Text), normal);
    edit->setEnabled(true);
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), normal);
    EXPECT_FALSE(edit->SavedFontColor().isValid());
}

// The background follows the read-only state in both directions, so the original base colour has
// to be remembered and restored when the edit becomes writable again.
TEST(PliEditLook, ReadOnlyTakesTheButtonFaceBackground) {
    EditFixture f(QStringLiteral("x"));
    const QColor base = f.edit->palette().color(QPalette::Base);
    f.edit->setReadOnly(true);
    EXPECT_EQ(f.edit->palette().color(QPalette::Base), f.edit->palette().color(QPalette::Button));
    f.edit->setReadOnly(false);
    EXPECT_EQ(f.edit->palette().color(QPalette::Base), base);
}

// Changing between the single-line and multi-line forms carries over the text, the modified mark
// and the undo point, so Undo in the new form still returns to "one two". Going multi-line also
// turns AutoSelect and AutoSize off.
TEST(PliEditMultiLine, WordWrapKeepsTextAndModifiedMark) {
    EditFixture f(QStringLiteral("one two"));
    f.edit->SetText(QStringLiteral("one two three"));
    ASSERT_TRUE(f.edit->Modified());
    f.edit->SetWordWrap(true);
    EXPECT_TRUE(f.edit->IsMultiLine());
    EXPECT_EQ(f.edit->Text(), QStringLiteral("one two three"));
    EXPECT_TRUE(f.edit->Modified());
    EXPECT_FALSE(f.edit->AutoSelect());
    EXPECT_FALSE(f.edit->AutoSize());
    EXPECT_EQ(SelOf(*f.edit), (Sel{0, 0}));
    f.edit->Undo();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("one two"));
    f.edit->SetWordWrap(false);
    EXPECT_FALSE(f.edit->IsMultiLine());
    // Reads QLineEdit's own text, which shows that the content was copied back from the multi-line
    // editor.
    EXPECT_EQ(f.edit->text(), QStringLiteral("one two"));
}

// Unlike TPliEdit, whose Undo puts the caret at the start, the mask edit leaves it where it was.
TEST(PliMaskEdit, UndoKeepsTheCaret) {
    QWidget form;
    auto* edit = new TPliMaskEdit(&form);
    edit->SetEditMask(QStringLiteral("99-99"));
    edit->setText(QStringLiteral("12-34"));
    edit->Loaded();
    edit->setText(QStringLiteral("56-78"));
    edit->setCursorPosition(3);
    edit->Undo();
    EXPECT_EQ(edit->Text(), QStringLiteral("12-34"));
    EXPECT_EQ(edit->cursorPosition(), 3);
}

// OnCursorMove is sent once for each change of caret position: by SetCaretPos, by a typed key and
// by Undo, which puts the caret at the start.
TEST(PliMemoUndo, UndoPointAndCaretNotification) {
    QWidget form;
    auto* memo = new TPliMemo(&form);
    memo->setPlainText(QStringLiteral("line 1\nline 2"));
    memo->Loaded();
    QSignalSpy moves(memo, &TPliMemo::OnCursorMove);
    QSignalSpy edited(memo, &TPliMemo::OnEdited);
    // The point holds the column in x and the line in y, both counted from 0. (2,1) is therefore
    // after "li" in the second line, where X goes in.
    memo->SetCaretPos(QPoint(2, 1));
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(memo->CaretPos(), QPoint(2, 1));
    QTest::keyClicks(memo, QStringLiteral("X"));
    EXPECT_EQ(memo->Lines(), (QStringList{"line 1", "liXne 2"}));
    EXPECT_EQ(moves.count(), 2) << "after the key release";
    edited.clear();
    memo->Undo();
    EXPECT_EQ(memo->Text(), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(memo->CaretPos(), QPoint(0, 0));
    EXPECT_EQ(moves.count(), 3);
    EXPECT_EQ(edited.count(), 1);
}

// With WindowsUndo on, undo is left to the editor's history: UndoText stays empty and CanUndo
// follows what was typed. The history joins characters typed in a row, so one Undo removes all of
// "abc".
TEST(PliMemoUndo, WindowsUndoUsesTheEditorsHistory) {
    QWidget form;
    auto* memo = new TPliMemo(&form);
    memo->SetWindowsUndo(true);
    memo->Loaded();
    QTest::keyClicks(memo, QStringLiteral("abc"));
    EXPECT_TRUE(memo->CanUndo());
    EXPECT_EQ(memo->UndoText(), QString()) << "no undo point of its own";
    memo->Undo();
    EXPECT_EQ(memo->Text(), QString());
    memo->setReadOnly(true);
    QTest::keyClicks(memo, QStringLiteral("x"));
    EXPECT_FALSE(memo->CanUndo()) << "read-only";
}

TEST(PliMemoTabs, StopsFromTheTabListInPixels) {
    QWidget form;
    auto* memo = new TPliMemo(&form);
    const int dpi = memo->logicalDpiX();
    // The list is read in the memo's tab units, which are inches here. At 96 dpi, "1" would put
    // the first stop near pixel 96 and the second near 192.
    memo->SetTabSettings(QStringLiteral("1"));
    memo->Loaded();
    QList<qreal> stops = memo->EditorTabStops();
    ASSERT_FALSE(stops.isEmpty());
    // One inch through dialog units and back: within a dialog unit of the inch.
    const double unit = AverageCharWidth(memo->viewport(), memo->font()) / 4.0;
    EXPECT_NEAR(stops[0], dpi, unit);
    // The rounding error of the first distance is repeated along with it, so the tolerance
    // doubles.
    EXPECT_NEAR(stops[1], 2 * dpi, 2 * unit) << "repeated at the first distance";

    // Positions given in pixels are converted for storage and back again for the editor, hence the
    // tolerance of one dialog unit. TabUnits must not change along the way.
    memo->SetTabStopsPixels({50, 120});
    EXPECT_EQ(memo->TabUnits(), luInches) << "the units stay";
    stops = memo->EditorTabStops();
    EXPECT_NEAR(stops[0], 50, unit);
    EXPECT_NEAR(stops[1], 120, unit);
}

namespace {

// Opens the control's context menu as a right click does and triggers its item name
// ("edit-paste" …). The menu is the standard one of the widget that does the editing.
void ChooseFromContextMenu(QWidget* receiver, const char* name) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            receiver->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(receiver, &event);
    // Finding the menu here requires that it was opened without blocking; a menu run with exec
    // would keep sendEvent from returning.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed ASSERT leaves only this helper, so the calling test goes on with its own checks.
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String(name)) chosen = action;
    ASSERT_NE(chosen, nullptr) << name;
    // Triggered before the menu is closed, as a menu that deletes itself on closing would take the
    // action with it.
    chosen->trigger();
    menu->close();
}

} // namespace

// In overwrite mode the control's paste keeps the selected character and selects the next one;
// the widget's own paste would replace the selection.
TEST(InputControlMenu, PasteOfTheStandardMenuFollowsTheOverwriteRules) {
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    {
        EditFixture f(QStringLiteral("abc"));
        f.form.show();
        f.edit->SetSel(1, 0);
        f.edit->SetOverwriteMode(true);
        // The widget's own paste would replace the selected b and give "a12c".
        ChooseFromContextMenu(f.edit, "edit-paste");
        EXPECT_EQ(f.edit->Text(), QStringLiteral("a12bc"));
        EXPECT_EQ(SelOf(*f.edit), (Sel{3, 1}));
    }
    {
        QWidget form;
        auto* memo = new TPliMemo(&form);
        memo->setPlainText(QStringLiteral("abc"));
        memo->Loaded();
        form.show();
        memo->SetSel(1, 0);
        memo->SetOverwriteMode(true);
        // Sent to the viewport, where a scroll area receives its context-menu events. The result
        // must be the same as for the edit.
        ChooseFromContextMenu(memo->viewport(), "edit-paste");
        EXPECT_EQ(memo->Text(), QStringLiteral("a12bc"));
        EXPECT_EQ(SelOf(*memo), (Sel{3, 1}));
    }
}
