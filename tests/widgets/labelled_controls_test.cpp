// Tests of the labelled controls (label text, placing, attaching, disabled look) and of the list
// editor TInputListBox.
#include "controls/input_list_box.h"
#include "controls/labelled_controls.h"
#include "support/qt_printers.h"
#include "support/seams.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Shows a form holding one control, drives the control through its public setters and compares the
// label or editor beside it with literal positions, texts and states. The labelled-control tests
// build a LabelFixture, directly or through CheckPlacing, and the list editor tests build a
// ListEditorFixture. Each test has its own fixture, so no state passes between tests. The
// fixture's widgets are siblings under the form, which lets their coordinates be compared directly
// and leaves their deletion to the form.
template <class Control> struct LabelFixture {
    QWidget form;
    Control* control;
    LabelFixture() {
        form.resize(400, 300);
        control = new Control(&form);
        // The tests compare this name literally, inside the label's own name "lbl_ctl" and in the
        // error messages.
        control->setObjectName(QStringLiteral("ctl"));
        // The offsets expected further down count from this rectangle, for example 20 - 150 for a
        // label dragged to x 20.
        control->setGeometry(150, 100, 120, 40);
        // Moves of widgets that are not shown reach them only when they show.
        form.show();
    }
    // Asks the control at each call, so the result follows a label exchanged by SetLabelComponent.
    // It is null for a control that has no label.
    QLabel* Label() const { return control->LabelComponent(); }
};

// The same arithmetic runs for each control class, and kind is printed with a failure to tell
// which class it came from.
template <class Control> void CheckPlacing(const char* kind) {
    struct Row {
        TLabelPos pos;
        int margin;
    } rows[] = {{lpLeft, 8}, {lpTop, 2}, {lpBottom, 5}, {lpRight, 8}};
    for (const Row& row : rows) {
        // A new fixture for each row keeps a position or margin from leaking into the next.
        LabelFixture<Control> f;
        f.control->SetLabelText(QStringLiteral("Caption"));
        f.control->SetLabelMargin(row.margin);
        f.control->SetLabelPos(row.pos);
        // Both rectangles are copies, so they still hold the old places after the control is moved
        // below.
        const QRect c = f.control->geometry();
        const QRect l = f.Label()->geometry();
        switch (row.pos) {
        case lpLeft:
            // Adds x and width because QRect::right() is one pixel less. With margin 8 the label
            // has to end at 150 - 8 = 142.
            EXPECT_EQ(l.x() + l.width() + row.margin, c.x()) << kind;
            EXPECT_EQ(l.y(), c.y() + 3) << kind;
            break;
        case lpTop:
            EXPECT_EQ(l.x(), c.x()) << kind;
            // With margin 2 the label ends at y 98, just above the control's top at 100.
            EXPECT_EQ(l.y() + l.height() + row.margin, c.y()) << kind;
            break;
        case lpBottom:
            EXPECT_EQ(l.x(), c.x()) << kind;
            // Here the label starts at 100 + 40 + 5 = 145.
            EXPECT_EQ(l.y(), c.y() + c.height() + row.margin) << kind;
            break;
        case lpRight:
            // Here the label starts at 150 + 120 + 8 = 278.
            EXPECT_EQ(l.x(), c.x() + c.width() + row.margin) << kind;
            EXPECT_EQ(l.y(), c.y() + 3) << kind;
            break;
        default:
            break;
        }
        // The label follows the control.
        f.control->move(c.x() + 10, c.y() + 20);
        EXPECT_EQ(f.Label()->pos(), l.topLeft() + QPoint(10, 20)) << kind << " " << int(row.pos);
    }
}

} // namespace

// No margin, position or colon option is set, so this test pins down the defaults.
TEST(LabelledControls, NameShowsAsNameColonEightPixelsLeftAndThreeLower) {
    LabelFixture<TLblEdit> f;
    f.control->SetLabelText(QStringLiteral("Name"));
    QLabel* label = f.Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Name:"));
    // The colon belongs to the displayed text only, and reading the label text back gives it
    // without the colon.
    EXPECT_EQ(f.control->LabelText(), QStringLiteral("Name"));
    EXPECT_EQ(label->objectName(), QStringLiteral("lbl_ctl"));
    // The label is a child of the form and not of the control, so the control itself has to move,
    // hide and free it.
    EXPECT_EQ(label->parentWidget(), &f.form);
    EXPECT_EQ(label->buddy(), f.control);
    EXPECT_EQ(label->x() + label->width() + 8, f.control->x());
    EXPECT_EQ(label->y(), f.control->y() + 3);
    EXPECT_TRUE(qobject_cast<TEnhLabel*>(label));
}

// A colon typed by the caller is taken as the label's own: "Size:" is shown once and read back as
// "Size". With the colon option off, the text is shown unchanged.
TEST(LabelledControls, AColonIsNotDoubled) {
    LabelFixture<TLblEdit> f;
    f.control->SetLabelText(QStringLiteral("Size:"));
    EXPECT_EQ(f.Label()->text(), QStringLiteral("Size:"));
    EXPECT_EQ(f.control->LabelText(), QStringLiteral("Size"));
    f.control->SetLabelColon(false);
    f.control->SetLabelText(QStringLiteral("Plain"));
    EXPECT_EQ(f.Label()->text(), QStringLiteral("Plain"));
}

TEST(LabelledControls, EveryPositionForEveryKind) {
    CheckPlacing<TLblEdit>("edit");
    CheckPlacing<TLblMemo>("memo");
    CheckPlacing<TLblComboBox>("combo box");
    CheckPlacing<TLblListbox>("list box");
}

TEST(LabelledControls, ACustomLabelKeepsItsDraggedPlaceATopLabelSnapsBack) {
    LabelFixture<TLblEdit> f;
    f.control->SetLabelText(QStringLiteral("Custom"));
    f.control->SetLabelPos(lpCustom);
    // Moves the label itself, as dragging would. In lpCustom the control takes the new place over
    // as offsets from its own corner, here -130 and -70.
    f.Label()->move(20, 30);
    EXPECT_EQ(f.control->LabelRelLeft(), 20 - 150);
    EXPECT_EQ(f.control->LabelRelTop(), 30 - 100);
    f.control->move(160, 110);
    // The control went 10 right and 10 down, so the label goes from (20, 30) to (30, 40) and the
    // offsets stay the same.
    EXPECT_EQ(f.Label()->pos(), QPoint(30, 40));

    f.control->SetLabelPos(lpTop);
    const QPoint placed = f.Label()->pos();
    // In a fixed position a direct move of the label is reversed before move() returns, so no
    // event processing is needed before the check.
    f.Label()->move(5, 5);
    EXPECT_EQ(f.Label()->pos(), placed);
}

TEST(LabelledControls, RelativeOffsetsSwitchToCustom) {
    LabelFixture<TLblComboBox> f;
    f.control->SetLabelText(QStringLiteral("Offsets"));
    // Setting one offset is enough to leave the default position. The label's y becomes 100 - 30 =
    // 70.
    f.control->SetLabelRelTop(-30);
    EXPECT_EQ(f.control->LabelPos(), lpCustom);
    EXPECT_EQ(f.Label()->y(), 100 - 30);
}

TEST(LabelledControls, ACustomLabelMadeWithoutOffsetsStartsAsALeftLabel) {
    LabelFixture<TLblEdit> f;
    // The position is set before there is a text, so the offsets have to be worked out from the
    // text that follows.
    f.control->SetLabelPos(lpCustom);
    f.control->SetLabelText(QStringLiteral("Start"));
    EXPECT_EQ(f.control->LabelRelTop(), 3);
    // The width includes the added colon. If "Start:" were 40 pixels wide, the offset would be
    // -48.
    EXPECT_EQ(f.control->LabelRelLeft(),
              -f.Label()->fontMetrics().horizontalAdvance(QStringLiteral("Start:")) - 8);
}

TEST(LabelledControls, DisablingGreysTheLabelInItsDisabledColour) {
    LabelFixture<TLblEdit> f;
    f.control->SetLabelText(QStringLiteral("Greyed"));
    auto* label = qobject_cast<TEnhLabel*>(f.Label());
    ASSERT_NE(label, nullptr);
    // The two colours differ so that the palette shows which of them is in use.
    label->SetFontColor(QColor(0, 0, 200));
    label->SetDisabledColor(QColor(128, 128, 128));
    // Only the control is disabled, and the label has to follow by itself.
    f.control->setEnabled(false);
    EXPECT_TRUE(label->DisabledLook());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    label->SetDisabledColor(QColor(100, 100, 100));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(100, 100, 100))
        << "recoloured at once";
    f.control->setEnabled(true);
    EXPECT_FALSE(label->DisabledLook());
    // The font colour survives the greying and also the change of the disabled colour in between.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 200));
}

TEST(LabelledControls, LabelClicksFocusTheControlExceptInTheDisabledLook) {
    LabelFixture<TLblEdit> f;
    // Gives the focus somewhere else to be, so that a click on the label has something to change.
    auto* other = new QPushButton(&f.form);
    other->show();
    f.control->SetLabelText(QStringLiteral("Click"));
    f.form.show();
    // hasFocus() is true only inside the active window.
    QApplication::setActiveWindow(&f.form);
    other->setFocus();
    auto* label = qobject_cast<TEnhLabel*>(f.Label());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(f.control->hasFocus());
    // Without this the edit would still hold the focus from the first click, and the last check
    // would fail for the wrong reason.
    other->setFocus();
    // The look is set on the label alone while the edit stays enabled, so the ignored click can
    // only come from the look.
    label->SetDisabledLook(true);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(f.control->hasFocus());
}

TEST(LabelledControls, TheLabelHidesShowsRenamesAndGoesWithTheControl) {
    LabelFixture<TLblListbox> f;
    f.control->SetLabelText(QStringLiteral("Items"));
    f.form.show();
    EXPECT_TRUE(f.Label()->isVisible());
    f.control->hide();
    EXPECT_FALSE(f.Label()->isVisible());
    f.control->show();
    EXPECT_TRUE(f.Label()->isVisible());
    f.control->setObjectName(QStringLiteral("lbxItems"));
    EXPECT_EQ(f.Label()->objectName(), QStringLiteral("lbl_lbxItems"));
    // The control can't be asked for its label once it is deleted, so a QPointer watches the label
    // and turns null when it is destroyed.
    QPointer<QLabel> label = f.Label();
    // A deleted child leaves its parent's list, so the form doesn't delete the control a second
    // time.
    delete f.control;
    EXPECT_TRUE(label.isNull());
}

TEST(LabelledControls, AttachingAFormsLabel) {
    LabelFixture<TLblEdit> f;
    f.control->SetLabelText(QStringLiteral("Own"));
    QPointer<QLabel> own = f.Label();
    auto* designed = new QLabel(QStringLiteral("&Question:"), &f.form);
    designed->move(40, 60);
    // Attaching leaves the label where it stands: the position becomes lpCustom with offsets -110
    // and -40.
    f.control->SetLabelComponent(designed);
    EXPECT_TRUE(own.isNull()) << "the former own label is freed";
    EXPECT_EQ(f.control->LabelComponent(), designed);
    EXPECT_EQ(f.control->LabelPos(), lpCustom);
    EXPECT_EQ(f.control->LabelRelLeft(), 40 - 150);
    EXPECT_EQ(f.control->LabelRelTop(), 60 - 100);
    EXPECT_EQ(designed->objectName(), QStringLiteral("lbl_ctl"));
    EXPECT_EQ(designed->buddy(), f.control);
    EXPECT_TRUE(f.control->LabelColon());
    // The colon at the end counts as the label's colon and is cut off, while the ampersand stays
    // in the text.
    EXPECT_EQ(f.control->LabelText(), QStringLiteral("&Question"));
    f.control->move(160, 100);
    EXPECT_EQ(designed->pos(), QPoint(50, 60));
    f.control->setEnabled(false);
    EXPECT_FALSE(designed->isEnabled()) << "a plain label shares the enabled state";

    auto* second = new TLblEdit(&f.form);
    second->SetLabelComponent(designed);
    // A label that already has a control is refused without an exception, and the second edit
    // stays without one.
    EXPECT_EQ(second->LabelComponent(), nullptr) << "held by another labelled edit";
}

TEST(LabelledControls, TheThreeErrors) {
    LabelFixture<TLblEdit> f;
    QWidget otherForm;
    auto* foreign = new QLabel(QStringLiteral("x"), &otherForm);
    // A try block is used because both the code and the message of the exception are checked.
    // FAIL() leaves the test if nothing is thrown.
    try {
        f.control->SetLabelComponent(foreign);
        FAIL() << "attached a label of another window";
    } catch (const EShowError& e) {
        EXPECT_EQ(e.Code(), 2);
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot attach label to ctl. Label and control must "
                                              "be on the same form!"));
    }
    // The panel lies in the same window, so attaching its label succeeds. Only the placing fails,
    // because label and control have different parents.
    auto* panel = new QWidget(&f.form);
    auto* elsewhere = new QLabel(QStringLiteral("y"), panel);
    f.control->SetLabelComponent(elsewhere);
    try {
        f.control->SetLabelPos(lpTop);
        FAIL() << "placed a label of another parent";
    } catch (const EShowError& e) {
        EXPECT_EQ(e.Code(), 1);
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot set label position. Label parent is "
                                              "different from ctl parent."));
    }
    // The third error is built directly, without a throw, to check how the given text is quoted in
    // the message.
    EXPECT_EQ(EShowError(7, QStringLiteral("Clip")).Message(),
              QStringLiteral("\"Clip\" is not in the list!"));
}

// ---------------------------------------------------------------------------------------------
// TInputListBox

namespace {

// Prepares a list whose editor is visible and focused. The list starts at y 80 to leave room above
// it for the editor and the editor's label.
struct ListEditorFixture {
    QWidget form;
    TInputListBox* list;
    QPushButton* other;
    ListEditorFixture() {
        form.resize(300, 300);
        list = new TInputListBox(&form);
        list->setObjectName(QStringLiteral("lbxFiles"));
        list->setGeometry(20, 80, 200, 150);
        other = new QPushButton(QStringLiteral("other"), &form);
        other->setGeometry(230, 80, 60, 25);
        list->SetShowEditor(true);
        // "Clip" is also the beginning of "Clipboard", so the completion tests have both an exact
        // match and a longer one.
        for (const char* text : {"Clip", "Clipboard", "Notes"})
            list->AddString(QLatin1String(text));
        form.show();
        QApplication::setActiveWindow(&form);
        // The editor needs the focus from the start, as one test checks what happens when the
        // focus leaves it.
        list->Editor()->setFocus();
    }
    QLineEdit* Editor() const { return list->Editor(); }
};

} // namespace

TEST(InputListBox, TheEditorSitsAboveTheListWithTheListsName) {
    ListEditorFixture f;
    // The editor is a labelled edit itself, so it carries a label of its own, showing the list's
    // name.
    auto* editor = qobject_cast<TLblEdit*>(f.Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), QStringLiteral("edt_lbxFiles"));
    EXPECT_EQ(editor->LabelPos(), lpTop);
    EXPECT_EQ(editor->LabelText(), QStringLiteral("lbxFiles"));
    EXPECT_EQ(editor->x(), 20);
    EXPECT_EQ(editor->width(), 200);
    // The default margin is 4, so the editor ends at y 76. With margin 6 it ends at 74.
    EXPECT_EQ(editor->y() + editor->height() + 4, 80);
    f.list->SetEditorMargin(6);
    EXPECT_EQ(editor->y() + editor->height() + 6, 80);
    f.list->setGeometry(30, 100, 150, 100);
    EXPECT_EQ(editor->geometry().left(), 30);
    EXPECT_EQ(editor->width(), 150);
    f.list->SetShowEditor(false);
    EXPECT_FALSE(editor->isVisible());
    // The editor is renamed along with the list even while it is hidden.
    f.list->setObjectName(QStringLiteral("lbxOther"));
    EXPECT_EQ(editor->objectName(), QStringLiteral("edt_lbxOther"));
}

TEST(InputListBox, ClipbCompletesToClipboardAndBackspaceDoesNotRecomplete) {
    ListEditorFixture f;
    QSignalSpy edited(f.list, &TInputListBox::OnEdited);
    // "Clip" matches the first entry exactly, and only the "b" leads on to "Clipboard". The
    // completed rest "oard" is selected, so the next key would overwrite it.
    QTest::keyClicks(f.Editor(), QStringLiteral("Clipb"));
    EXPECT_EQ(f.list->SelectedText(), QStringLiteral("Clipboard"));
    EXPECT_EQ(f.Editor()->text(), QStringLiteral("Clipboard"));
    EXPECT_EQ(f.Editor()->selectedText(), QStringLiteral("oard"));
    // One signal for each key typed: the text filled in by the completion adds none.
    EXPECT_EQ(edited.count(), 5);
    // This removes only the selected "oard". Completing again here would put it straight back, and
    // the user could never delete it.
    QTest::keyClick(f.Editor(), Qt::Key_Backspace);
    EXPECT_EQ(f.Editor()->text(), QStringLiteral("Clipb"));
    EXPECT_EQ(f.Editor()->selectedText(), QString());
    QTest::keyClick(f.Editor(), Qt::Key_Backspace);
    EXPECT_EQ(f.Editor()->text(), QStringLiteral("Clip")) << "still no completion at the end";
    EXPECT_EQ(f.list->SelectedText(), QStringLiteral("Clip")) << "the equal entry is selected";
}

TEST(InputListBox, TypedCaseStaysWhileTheEntryIsSelected) {
    ListEditorFixture f;
    QTest::keyClicks(f.Editor(), QStringLiteral("no"));
    EXPECT_EQ(f.Editor()->text(), QStringLiteral("Notes")) << "selecting copies the entry";
    // The key replaces the completed rest, so "No" becomes "Not" and the remaining "es" is filled
    // in and selected again.
    QTest::keyClicks(f.Editor(), QStringLiteral("t"));
    EXPECT_EQ(f.Editor()->text(), QStringLiteral("Notes"));
    EXPECT_EQ(f.Editor()->selectedText(), QStringLiteral("es"));
    // The "x" overwrites the selected "es". The text "Notx" matches nothing, so the list loses its
    // selection.
    QTest::keyClicks(f.Editor(), QStringLiteral("x"));
    EXPECT_EQ(f.list->ItemIndex(), -1) << "no entry begins with Notx";
}

TEST(InputListBox, SelectingAnEntryCopiesItIntoTheEditor) {
    ListEditorFixture f;
    f.list->SelectIndex(2);
    EXPECT_EQ(f.Editor()->text(), QStringLiteral("Notes"));
}

TEST(InputListBox, EnterAddsANewTextWithAddNewToList) {
    ListEditorFixture f;
    f.list->SetAddNewToList(true);
    QTest::keyClicks(f.Editor(), QStringLiteral("Zeta"));
    // The event is built by hand so that its accepted flag can be read afterwards. An accepted key
    // press is not passed on to the parent widget.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Editor(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "Enter is swallowed";
    EXPECT_EQ(f.list->Items(), (QStringList{"Clip", "Clipboard", "Notes", "Zeta"}));
    EXPECT_EQ(f.list->SelectedText(), QStringLiteral("Zeta"));
}

TEST(InputListBox, TheHandlerDecidesAndGivesTheObject) {
    ListEditorFixture f;
    QObject object;
    QObject::connect(f.list, &TInputListBox::OnNotInList, &f.form,
                     [&](TInputListBox*, QString& text, bool& accept, QObject*& newObject) {
                         // The handler answers through its reference parameters. Since accept
                         // arrives as false, a handler that leaves it alone refuses the text.
                         EXPECT_FALSE(accept);
                         accept = text != QLatin1String("zz");
                         newObject = &object;
                     });
    QTest::keyClicks(f.Editor(), QStringLiteral("yes"));
    EXPECT_TRUE(f.list->CheckInput(true));
    EXPECT_EQ(f.list->SelectedObject(), &object);
    // Empties the editor first, or "zz" would be typed onto the text left from the first half.
    f.Editor()->clear();
    QTest::keyClicks(f.Editor(), QStringLiteral("zz"));
    EXPECT_FALSE(f.list->CheckInput(true));
    // The handler supplied an object for "zz" too, but a refused text is not added.
    EXPECT_EQ(f.list->IndexOfText(QStringLiteral("zz")), -1);
}

TEST(InputListBox, LeavingWithAnUnknownTextReportsItWithResetFocus) {
    ListEditorFixture f;
    f.list->SetResetFocus(true);
    // Must exist before the focus moves, because the message appears while the editor loses the
    // focus.
    ScopedMessageBoxes boxes;
    QTest::keyClicks(f.Editor(), QStringLiteral("xyz"));
    f.other->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(boxes.Texts(), (QStringList{"Error: \"xyz\" is not in the list!"}));
    // Pending events have to run before the returned focus can be checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Editor()->hasFocus()) << "the focus comes back";
    EXPECT_EQ(f.list->Count(), 3);
}

TEST(InputListBox, WithoutACheckNothingIsAdded) {
    ListEditorFixture f;
    f.list->SetAutoCheckInput(false);
    // Adding is switched on here, so the unchanged count shows that this option does nothing
    // without a check.
    f.list->SetAddNewToList(true);
    QTest::keyClicks(f.Editor(), QStringLiteral("new"));
    EXPECT_FALSE(f.list->CheckInput(false));
    EXPECT_EQ(f.list->Count(), 3);
}
