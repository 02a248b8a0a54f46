// The Find and the Find and Replace dialog driven through their components over two documents:
// controls and hints, Find Next, Replace, Replace All (also on big pages under the progress
// window, its gauge and Cancel), history, options, paste, sizes, placement.
#include "search/find_dialog.h"
#include "search/replace_dialog.h"

#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/window_search.h"
#include "cancel_presser.h"
#include "controls/input_box.h"
#include "editor/rich_edit.h"
#include "framework/background_work.h"
#include "framework/gauge.h"
#include "framework/placement.h"
#include "framework/progress_window.h"
#include "search/search_run.h"
#include "support/seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The main window as the search sees it, with documents of its own; it records what its hint
// line is asked to show.
class THostWindow : public QWidget, public TSearchHost {
public:
    int PageCount() const override { return int(pages.size()); }
    TPliRichEdit* Page(int index) const override { return pages.at(index); }
    int CurrentIndex() const override { return current; }
    // Records the index and touches no widget, so after a search over several documents
    // host.current tells which page was chosen last, and Current() and Selected() in the fixture
    // read that page.
    void SelectPage(int index) override { current = index; }
    void UpdateCaretPosition() override {}
    QWidget* RedrawWindow() const override { return nullptr; }
    bool StayOnTop() const override { return stayOnTop; }

    // The page becomes a Qt child of the host, which deletes it in the end; pages holds bare
    // pointers. A test that deletes pages early has to clear the vector as well. The caret goes to
    // 0, so a search down starts at the first character unless the test moves it.
    TPliRichEdit& Add(const QString& text) {
        auto* page = new TPliRichEdit(this);
        page->SetLoading(true);
        page->SetText(text);
        page->SetLoading(false);
        page->SetSel(0, 0);
        pages.push_back(page);
        return *page;
    }

    std::vector<TPliRichEdit*> pages;
    int current = 0;
    bool stayOnTop = false;
    QStringList hints;

protected:
    // Status tips end here: they are recorded and reported as handled, so they travel no further.
    // All other events keep the normal widget behaviour, which showing and closing the windows
    // depends on.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            hints << static_cast<QStatusTipEvent*>(event)->tip();
            return true;
        }
        return QWidget::event(event);
    }
};

// A settings section in memory for the dialogs' placement.
class ScopedPlacementStore {
public:
    // The old store is copied before the new one is installed, and the destructor puts it back.
    // Both functions capture this, so the object has to outlive every dialog that may read or save
    // its placement. A value lives under "section/key"; a key that was not written yields the
    // caller's default.
    ScopedPlacementStore() : previous_(PlacementStore()) {
        SetPlacementStore({[this](const QString& section, const QString& key, const QString& def) {
                               return values.value(section + '/' + key, def);
                           },
                           [this](const QString& section, const QString& key,
                                  const QString& value) { values[section + '/' + key] = value; }});
    }
    ~ScopedPlacementStore() { SetPlacementStore(previous_); }
    QMap<QString, QString> values;

private:
    TPlacementStore previous_;
};

// Handling one event can post others, for example a layout request after a resize, so a few rounds
// are run. Dialogs waiting for deletion stay alive here: called outside a running event loop,
// processEvents() does not deliver DeferredDelete, so the tests send those events themselves.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the box's text as the user does: select all, type.
void Type(TPliComboBox* box, const QString& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    // Typing an empty string would send no key at all and leave the old text in place. The
    // selected text is removed with Delete instead, so that the box sees a real edit in both
    // cases.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// Wires two search components to one TSearchRun and lets the tests work the real dialogs. A button
// press goes from the dialog to its component's handler, from there to the run, and the run
// changes the pages of the host. Tests then look at the page text, the selection, the recorded
// hints and the message boxes.
class SearchDialogsTest : public ::testing::Test {
protected:
    SearchDialogsTest() {
        // As the main window sets up its components.
        for (TEnhSearchBase* c :
             {static_cast<TEnhSearchBase*>(&dlgFind), static_cast<TEnhSearchBase*>(&dlgReplace)}) {
            c->SetCanSearchAll(true);
            c->SetSearchAll(false);
            c->SetHelpContext(21);
        }
        // The components know no dialog class of their own here; each opening calls the factory
        // with the owner window. The owner being the host is what lets OpenFind() and
        // OpenReplace() look the dialog up among the host's children.
        dlgFind.SetDialogFactory([](QWidget* owner) { return new TfrmSearch(owner); });
        dlgReplace.SetDialogFactory([](QWidget* owner) { return new TfrmReplace(owner); });
        dlgFind.OnFind = [this](QObject*) { run.FindFromFindDialog(); };
        // The handlers of the Replace dialog give their answer back through the reference
        // parameter, while the one of the Find dialog has no answer to give. ReplaceAll() returns
        // its count, which is kept in replaced for the tests to compare.
        dlgReplace.OnFind = [this](QObject*, bool& found) { found = run.FindFromReplaceDialog(); };
        dlgReplace.OnReplaceCheck = [this](QObject*, bool& found) { found = run.ReplaceCheck(); };
        dlgReplace.OnReplace = [this](QObject*) { run.Replace(); };
        dlgReplace.OnReplaceAll = [this](QObject*) { replaced = run.ReplaceAll(); };
        host.resize(600, 400);
        host.show();
    }
    // A closed dialog may still be waiting for its deletion. The body of a destructor runs before
    // the members go, so the dialog is deleted here while the host, the components and the
    // placement store still exist.
    ~SearchDialogsTest() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives null if no dialog was made. A closed dialog remains a child of the host until its
    // DeferredDelete is delivered, and findChild() could return that old one, so a test that opens
    // the same dialog again flushes those events first.
    TfrmSearch* OpenFind() {
        run.OpenFind();
        Settle();
        return host.findChild<TfrmSearch*>();
    }
    TfrmReplace* OpenReplace() {
        run.OpenReplace();
        Settle();
        return host.findChild<TfrmReplace*>();
    }
    TPliRichEdit& Current() { return *host.pages.at(host.current); }
    QString Selected() { return Current().SelText(); }

    // The order of the members matters. The components are built on the host and the run on all
    // three, so they follow it; destruction goes the other way round. The store comes first and so
    // goes last, after everything that might still ask for a placement.
    ScopedPlacementStore store;
    THostWindow host;
    TEnhFind dlgFind{&host};
    TEnhRepl dlgReplace{&host};
    TSearchRun run{host, dlgFind, dlgReplace};
    ScopedMessageBoxes boxes;
    // The start value -1 tells a Replace All that never ran from one that ran and replaced
    // nothing, which gives 0.
    int replaced = -1; // what the last Replace All returned
};

// The controls of a window in tab order, by name, from `first` on.
QStringList TabOrder(QWidget* first, const QStringList& names) {
    // The focus chain is a ring, so the walk ends when it is back at the first widget. Widgets not
    // listed in names, such as inner parts of a box, are passed over. The result keeps the order
    // of the chain: comparing it with names fails both for a control in the wrong place and for
    // one that is absent.
    QStringList order;
    QWidget* w = first;
    do {
        if (names.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return order;
}

struct THintRow {
    const char* name;
    const char* hint;
};

// A control that cannot be found gives a text naming it instead of a null pointer access, so the
// comparison fails with a readable message and the remaining rows are still checked.
QString StatusTipOf(QWidget* dialog, const char* name) {
    auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
    return w ? w->statusTip() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

} // namespace

// --- What the dialogs show --------------------------------------------------------------------

TEST_F(SearchDialogsTest, FindDialogCaptionsHintsAndTabOrder) {
    host.Add("text");
    TfrmSearch* d = OpenFind();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Find");
    // The status tip of the window itself, apart from those of its controls, which the table below
    // covers.
    EXPECT_EQ(d->statusTip(), "Find...");
    EXPECT_EQ(d->cmbFind->LabelComponent()->text(), "Fi&nd what:");
    EXPECT_EQ(d->cmbFind->LabelComponent()->objectName(), "lblcmbFind");
    EXPECT_EQ(d->gbxCriteria->title(), "Criteria");
    EXPECT_EQ(d->cbxWholeWord->text(), "&Whole words only");
    EXPECT_EQ(d->cbxMatchCase->text(), "&Case Sensitive");
    EXPECT_EQ(d->rdgDirection->title(), "Direction");
    EXPECT_EQ(d->rdgDirectionUp->text(), "&Up");
    EXPECT_EQ(d->rdgDirectionDown->text(), "&Down");
    EXPECT_TRUE(d->rdgDirectionDown->isChecked());
    EXPECT_EQ(d->gbxScope->title(), "Scope");
    EXPECT_EQ(d->cbxAll->text(), "&All Documents");
    EXPECT_TRUE(d->gbxScope->isVisible()) << "the main window allows all documents";
    EXPECT_EQ(d->btnFindNext->text(), "&Find Next");
    EXPECT_TRUE(d->btnFindNext->isDefault());
    EXPECT_FALSE(d->btnFindNext->isEnabled()) << "nothing to search for yet";
    EXPECT_EQ(d->btnCancel->text(), "Close");
    EXPECT_EQ(d->HelpContext(), 21);
    EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(d->isModal()) << "modeless unless the main window stays on top";

    const THintRow hints[] = {
        {"cmbFind", "Text to search (tokens: ^T = tab; ^P = paragraph; ^C = carriage-return; "
                    "^L = line-feed)"},
        {"rdgDirection", "Up searches backwards and Down forwards"},
        {"cbxWholeWord", "Search only whole words"},
        {"cbxMatchCase", "Search is case sensitive"},
        {"cbxAll", "Search through all open documents"},
        {"btnFindNext", "Search for next occurence of text"},
        {"btnCancel", "Close dialog box"},
    };
    for (const THintRow& row : hints)
        EXPECT_EQ(StatusTipOf(d, row.name), row.hint) << row.name;

    const QStringList order = {"cmbFind",          "cbxWholeWord", "cbxMatchCase", "rdgDirectionUp",
                               "rdgDirectionDown", "cbxAll",       "btnFindNext",  "btnCancel"};
    EXPECT_EQ(TabOrder(d->cmbFind, order), order);

    // The input-box menu with its entries serves the search box.
    ASSERT_EQ(ContextMenuOf(d->cmbFind), d->InputBoxMenu1);
    // Separators are written as "-" so that the comparison also fixes where the groups of the menu
    // begin and end.
    QStringList entries;
    for (QAction* a : d->InputBoxMenu1->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, QStringList({"&Undo", "&Overwrite Mode", "-", "Cu&t", "&Copy", "&Paste",
                                    "&Delete", "C&lear All", "-", "Select &All"}));
    // The window menu offers saving the window state and nothing else.
    ASSERT_NE(d->SystemMenu(), nullptr);
    QStringList items;
    for (QAction* a : d->SystemMenu()->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, QStringList({"Save &Window State"}));
}

TEST_F(SearchDialogsTest, ReplaceDialogCaptionsHintsAndTabOrder) {
    host.Add("text");
    TfrmReplace* d = OpenReplace();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Find and Replace");
    EXPECT_EQ(d->statusTip(), "Find and Replace...");
    EXPECT_EQ(d->cmbReplace->LabelComponent()->text(), "Re&place With:");
    EXPECT_EQ(d->cmbReplace->LabelComponent()->objectName(), "lblcmbReplace");
    // Captions are compared exactly, and the two dialogs differ. Here A is the access key of
    // Replace All, so All Documents uses M; in the Find dialog, which has no such button, All
    // Documents uses A.
    EXPECT_EQ(d->cbxMatchCase->text(), "&Case sensitive");
    EXPECT_EQ(d->cbxAll->text(), "All Docu&ments");
    EXPECT_EQ(d->btnReplace->text(), "&Replace");
    EXPECT_EQ(d->btnReplaceAll->text(), "Replace &All");
    EXPECT_FALSE(d->btnReplace->isEnabled());
    EXPECT_FALSE(d->btnReplaceAll->isEnabled());
    EXPECT_TRUE(d->cmbFind->UndoWhenEsc());
    EXPECT_FALSE(d->cmbReplace->UndoWhenEsc());
    EXPECT_EQ(ContextMenuOf(d->cmbReplace), d->InputBoxMenu1);

    // In this dialog the hint about all documents sits on the group box gbxScope; in the Find
    // dialog it sits on the check box cbxAll.
    const THintRow hints[] = {
        {"cmbFind", "Text to search (tokens: ^T = tab; ^P = paragraph; ^C = carriage-return; "
                    "^L = line-feed)"},
        {"cmbReplace", "New text (tokens: ^T = tab; ^P = paragraph; ^C = carriage-return; "
                       "^L = line-feed)"},
        {"gbxScope", "Search through all open documents"},
        {"btnReplace", "Replace text selected in document"},
        {"btnReplaceAll", "Replace all occurences of the text without prompting (starts from "
                          "caret position)"},
        {"btnCancel", "Close dialog box"},
    };
    for (const THintRow& row : hints)
        EXPECT_EQ(StatusTipOf(d, row.name), row.hint) << row.name;

    const QStringList order = {"cmbFind",        "cmbReplace",       "cbxWholeWord", "cbxMatchCase",
                               "rdgDirectionUp", "rdgDirectionDown", "cbxAll",       "btnFindNext",
                               "btnReplace",     "btnReplaceAll",    "btnCancel"};
    EXPECT_EQ(TabOrder(d->cmbFind, order), order);
}

TEST_F(SearchDialogsTest, HintsOfTheDialogShowInTheOwnersHintLine) {
    host.Add("text");
    TfrmSearch* d = OpenFind();
    // The event is sent directly instead of moving the mouse. Qt hands a status tip up through the
    // parents no further than the window, so it reaches the host because the dialog passes it on
    // to its owner.
    QStatusTipEvent tip(d->cbxWholeWord->statusTip());
    QCoreApplication::sendEvent(d->cbxWholeWord, &tip);
    ASSERT_FALSE(host.hints.isEmpty());
    EXPECT_EQ(host.hints.last(), "Search only whole words");
}

// --- Find -------------------------------------------------------------------------------------

TEST_F(SearchDialogsTest, TypingAndFindNextFindsAndSelects) {
    host.Add("a needle and a Needle");
    TfrmSearch* d = OpenFind();
    Type(d->cmbFind, "needle");
    ASSERT_TRUE(d->btnFindNext->isEnabled());
    Click(d->btnFindNext);
    // In "a needle and a Needle" the first match begins at 2 and the second at 15. The second
    // press has to go on behind the current selection, or it would find position 2 again.
    EXPECT_EQ(Current().SelStart(), 2);
    EXPECT_EQ(Selected(), "needle");
    Click(d->btnFindNext);
    EXPECT_EQ(Current().SelStart(), 15) << "without match case";
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // Nothing follows the match at 15, and the search does not start over from the top: the third
    // press gives the message, which quotes the search text.
    Click(d->btnFindNext);
    EXPECT_EQ(boxes.Texts(), QStringList({"\"needle\" not found!"}));
    EXPECT_EQ(dlgFind.SearchToken(), "needle");
}

TEST_F(SearchDialogsTest, EnterInTheSearchBoxPressesFindNext) {
    host.Add("xx yy");
    TfrmSearch* d = OpenFind();
    Type(d->cmbFind, "yy");
    QTest::keyClick(d->cmbFind, Qt::Key_Return);
    EXPECT_EQ(Current().SelStart(), 3);
    EXPECT_EQ(Selected(), "yy");
}

TEST_F(SearchDialogsTest, AllDocumentsFindsInTheNextDocument) {
    host.Add("nothing here");
    host.Add("the needle");
    TfrmSearch* d = OpenFind();
    Type(d->cmbFind, "needle");
    QTest::mouseClick(d->cbxAll, Qt::LeftButton);
    ASSERT_TRUE(d->cbxAll->isChecked());
    EXPECT_TRUE(d->rdgDirection->isEnabled()) << "in Find the direction stays free";
    Click(d->btnFindNext);
    // The first document has no match, so the run moves on and calls SelectPage(1) on the host.
    // Selected() therefore reads the second page from here on.
    EXPECT_EQ(host.current, 1);
    EXPECT_EQ(Selected(), "needle");
    EXPECT_TRUE(dlgFind.SearchAll());
}

TEST_F(SearchDialogsTest, ClearingTheSearchBoxDisablesTheButtons) {
    host.Add("abc");
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, "abc");
    EXPECT_TRUE(r->btnFindNext->isEnabled());
    EXPECT_TRUE(r->btnReplaceAll->isEnabled());
    // Emptying the box is an edit like any other: both buttons have to follow the text each time
    // it changes, in either direction, and not just once when the dialog opens.
    Type(r->cmbFind, "");
    EXPECT_FALSE(r->btnFindNext->isEnabled());
    EXPECT_FALSE(r->btnReplaceAll->isEnabled());
    Type(r->cmbFind, "a");
    EXPECT_TRUE(r->btnFindNext->isEnabled());
    EXPECT_TRUE(r->btnReplaceAll->isEnabled());
    r->CloseWindow();

    TfrmSearch* f = OpenFind();
    Type(f->cmbFind, "");
    EXPECT_FALSE(f->btnFindNext->isEnabled());
    Type(f->cmbFind, "b");
    EXPECT_TRUE(f->btnFindNext->isEnabled());
}

TEST_F(SearchDialogsTest, ASelectionOpensTheDialogWithItAsSearchText) {
    host.Add("one\ttwo three");
    // The second argument of SetSel() is a length: 7 characters from 0 are "one", the tab and
    // "two". A tab cannot stand in the box as itself, so it arrives there as the token ^T.
    Current().SetSel(0, 7);
    TfrmSearch* d = OpenFind();
    EXPECT_EQ(d->cmbFind->Text(), "one^Ttwo");
    EXPECT_TRUE(d->btnFindNext->isEnabled());
}

TEST_F(SearchDialogsTest, CloseFindDestroysTheDialogAndKeepsItsSettings) {
    host.Add("abc");
    // A QPointer turns null when its object is destroyed. That separates the two stages below: the
    // component counts as closed at once, while the dialog object goes when DeferredDelete is
    // delivered.
    QPointer<TfrmSearch> d = OpenFind();
    Type(d->cmbFind, "zz");
    d->cbxWholeWord->setChecked(true);
    d->rdgDirectionUp->setChecked(true);
    Click(d->btnCancel);
    EXPECT_FALSE(dlgFind.IsOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(dlgFind.SearchToken(), "zz");
    // The boxes survive closing in Find even without a button press.
    EXPECT_EQ(dlgFind.Options(), TFindOptions(frWholeWord));
}

TEST_F(SearchDialogsTest, EscapeFirstUndoesTheSearchBoxThenCloses) {
    host.Add("abc");
    // This is the text the box opens with and so the one the first Escape brings back: "abc"
    // becomes "xyz" by typing, then "abc" again with the dialog still open. With nothing left to
    // undo, the second Escape closes it.
    dlgFind.SetSearchToken("abc");
    TfrmSearch* d = OpenFind();
    Type(d->cmbFind, "xyz");
    QTest::keyClick(d->cmbFind, Qt::Key_Escape);
    EXPECT_EQ(d->cmbFind->Text(), "abc");
    EXPECT_TRUE(dlgFind.IsOpen());
    QTest::keyClick(d->cmbFind, Qt::Key_Escape);
    EXPECT_FALSE(dlgFind.IsOpen());
}

// --- Options ----------------------------------------------------------------------------------

TEST_F(SearchDialogsTest, OptionsRoundTripThroughBothDialogs) {
    host.Add("abc");
    struct Row {
        const char* label;
        TFindOptions options;
        bool wholeWord;
        bool matchCase;
        bool down;
    };
    const Row rows[] = {
        {"only down", frDown, false, false, true},
        {"up, whole words", frWholeWord, true, false, false},
        {"down, case, whole words", frDown | frMatchCase | frWholeWord, true, true, true}};
    for (const Row& row : rows) {
        // frShowHelp has no control in the dialog. It is added to see that closing writes back the
        // three settings the dialog does show and leaves the other flags of the component as they
        // were.
        dlgFind.SetOptions(row.options | frShowHelp);
        TfrmSearch* d = OpenFind();
        EXPECT_EQ(d->cbxWholeWord->isChecked(), row.wholeWord) << row.label;
        EXPECT_EQ(d->cbxMatchCase->isChecked(), row.matchCase) << row.label;
        EXPECT_EQ(d->rdgDirectionDown->isChecked(), row.down) << row.label;
        EXPECT_EQ(d->rdgDirectionUp->isChecked(), !row.down) << row.label;
        d->CloseWindow();
        EXPECT_EQ(dlgFind.Options(), row.options | frShowHelp) << row.label << ": others stay";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // No button is pressed in this dialog, so the component keeps exactly what it was given.
        // ReplaceKeepsTheOptionsOfTheLastButtonPress covers what happens when the boxes are
        // changed.
        dlgReplace.SetOptions(row.options);
        TfrmReplace* r = OpenReplace();
        EXPECT_EQ(r->cbxWholeWord->isChecked(), row.wholeWord) << row.label;
        EXPECT_EQ(r->cbxMatchCase->isChecked(), row.matchCase) << row.label;
        EXPECT_EQ(r->rdgDirectionDown->isChecked(), row.down) << row.label;
        r->CloseWindow();
        EXPECT_EQ(dlgReplace.Options(), row.options) << row.label;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // frDisableUpDown locks the direction group even though a direction is set as well.
    dlgFind.SetOptions(frDown | frDisableUpDown);
    TfrmSearch* d = OpenFind();
    EXPECT_FALSE(d->rdgDirection->isEnabled());
}

TEST_F(SearchDialogsTest, ReplaceKeepsTheOptionsOfTheLastButtonPress) {
    host.Add("abc");
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, "zz");
    r->cbxMatchCase->setChecked(true);
    Click(r->btnFindNext);
    // The press of Find Next hands the boxes to the component: Down from the start plus the case
    // box just ticked. The Find dialog differs, as it also keeps changes made without any press.
    EXPECT_EQ(dlgReplace.Options(), frDown | frMatchCase);
    r->cbxWholeWord->setChecked(true);
    r->rdgDirectionUp->setChecked(true);
    r->CloseWindow();
    EXPECT_EQ(dlgReplace.Options(), frDown | frMatchCase) << "changes after the press are lost";
}

TEST_F(SearchDialogsTest, AllDocumentsForcesDownInTheReplaceDialogOnly) {
    host.Add("abc");
    TfrmReplace* r = OpenReplace();
    r->rdgDirectionUp->setChecked(true);
    // Up was chosen before, so ticking the box has to change the direction as well as lock it.
    // Unticking it below gives the group back to the user.
    QTest::mouseClick(r->cbxAll, Qt::LeftButton);
    EXPECT_TRUE(r->rdgDirectionDown->isChecked());
    EXPECT_FALSE(r->rdgDirection->isEnabled());
    QTest::mouseClick(r->cbxAll, Qt::LeftButton);
    EXPECT_TRUE(r->rdgDirection->isEnabled());
    r->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened with "All Documents" on, the direction is fixed from the start.
    dlgReplace.SetOptions(TFindOptions());
    // The empty options above mean Up. All Documents has to win over them while the dialog is
    // being set up, without any click that would trigger the change.
    dlgReplace.SetSearchAll(true);
    r = OpenReplace();
    EXPECT_TRUE(r->cbxAll->isChecked());
    EXPECT_TRUE(r->rdgDirectionDown->isChecked());
    EXPECT_FALSE(r->rdgDirection->isEnabled());

    TfrmSearch* f = OpenFind(); // closes the Replace dialog
    EXPECT_FALSE(dlgReplace.IsOpen());
    f->rdgDirectionUp->setChecked(true);
    QTest::mouseClick(f->cbxAll, Qt::LeftButton);
    EXPECT_TRUE(f->rdgDirectionUp->isChecked());
    EXPECT_TRUE(f->rdgDirection->isEnabled());
}

// --- Replace ----------------------------------------------------------------------------------

TEST_F(SearchDialogsTest, FindNextEnablesReplaceAndReplaceWalksToTheLastOccurrence) {
    host.Add("one two one two");
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, "two");
    Type(r->cmbReplace, "2");
    // A search text alone does not enable Replace; the button needs a selection in the document
    // that equals it, which Find Next provides.
    EXPECT_FALSE(r->btnReplace->isEnabled());
    Click(r->btnFindNext);
    EXPECT_EQ(Current().SelStart(), 4);
    ASSERT_TRUE(r->btnReplace->isEnabled()) << "the selection is the search text";
    // Replacing the "two" at 4 by "2" shortens the text by two characters, so the second "two"
    // moves from 12 to 10. The next search therefore has to work on the changed text and not on
    // positions noted earlier.
    Click(r->btnReplace);
    EXPECT_EQ(Current().Text(), "one 2 one two");
    EXPECT_EQ(Current().SelStart(), 10) << "the next occurrence is selected";
    EXPECT_EQ(Selected(), "two");
    EXPECT_TRUE(r->btnReplace->isEnabled());
    Click(r->btnReplace);
    EXPECT_EQ(Current().Text(), "one 2 one 2");
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "no not-found message after Replace";
    EXPECT_FALSE(r->btnReplace->isEnabled());
    EXPECT_EQ(r->focusWidget(), r->btnFindNext);
    // The silence belongs to the Replace press, which searched on by itself and found nothing.
    // Reporting must be on again afterwards, or the Find Next below would fail without a word.
    EXPECT_TRUE(r->ReportNotFound());
    // Find Next itself reports.
    Click(r->btnFindNext);
    EXPECT_EQ(boxes.Texts(), QStringList({"\"two\" not found!"}));
}

TEST_F(SearchDialogsTest, ReturningWithAnotherSelectionDisablesReplace) {
    host.Add("abc abc");
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, "abc");
    Click(r->btnFindNext);
    ASSERT_TRUE(r->btnReplace->isEnabled());
    // The user activates the dialog again without changing the selection ...
    QEvent activate(QEvent::WindowActivate);
    // The event is sent by hand, so the test does not depend on a window system that really moves
    // the activation. It is sent twice because coming back repeatedly with the same selection must
    // not change the state of the button.
    QCoreApplication::sendEvent(r, &activate);
    QCoreApplication::sendEvent(r, &activate);
    EXPECT_TRUE(r->btnReplace->isEnabled());
    // ... then after selecting something else in the document.
    Current().SetSel(1, 2);
    // Two characters from 1 of "abc abc" are "bc", which is not the search text. Replace would now
    // overwrite the wrong text, so it is disabled and the focus goes to Find Next.
    QCoreApplication::sendEvent(r, &activate);
    EXPECT_FALSE(r->btnReplace->isEnabled());
    EXPECT_EQ(r->focusWidget(), r->btnFindNext);
}

TEST_F(SearchDialogsTest, ReplaceAllShowsTheCountInTheHint) {
    host.Add("a-a-a");
    host.Add("a");
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, "a");
    Type(r->cmbReplace, "bb");
    QTest::mouseClick(r->cbxAll, Qt::LeftButton);
    Click(r->btnReplaceAll);
    EXPECT_EQ(host.pages[0]->Text(), "bb-bb-bb");
    EXPECT_EQ(host.pages[1]->Text(), "bb");
    // Three matches in the first document and one in the second make 4. The same text has to reach
    // both the dialog and the hint line of its owner.
    EXPECT_EQ(r->HintText(), "4 replacement(s) made!");
    ASSERT_FALSE(host.hints.isEmpty());
    EXPECT_EQ(host.hints.last(), "4 replacement(s) made!");
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "Replace All reports no failure";
    EXPECT_FALSE(r->btnReplace->isEnabled());
    EXPECT_TRUE(r->ReportNotFound());

    // The replacement "bb" contains no "a", so the second run has nothing left to do. It shows a
    // count of 0 and no message box.
    Click(r->btnReplaceAll);
    EXPECT_EQ(r->HintText(), "0 replacement(s) made!");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SearchDialogsTest, ReplacementTokensAreReplacedAsTheirCharacters) {
    host.Add("a b");
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, " ");
    // The token is two characters in the box but stands for a line break, so "a b" becomes "a",
    // CR, LF, "b". The single space is a valid search text too.
    Type(r->cmbReplace, "^P");
    Click(r->btnReplaceAll);
    EXPECT_EQ(host.pages[0]->Text(), "a\r\nb");
}

// --- Replace All under the progress window -----------------------------------------------

namespace {

// Shows the progress window as soon as a long work starts, for the test's lifetime.
class ScopedProgressAtOnce {
public:
    // The delay is a static setting and would reach later tests. As an object on the stack this
    // undoes it even when a failed ASSERT leaves the test early.
    ScopedProgressAtOnce() { TBackgroundWork::SetShowDelayForTesting(0); }
    ~ScopedProgressAtOnce() { TBackgroundWork::SetShowDelayForTesting(-1); }
};

// A find text of 201 characters that fits the start of nearly every place of a long run of
// 'a's and is found only where one 'b' stands in its middle: searching it costs much per
// character, so the search of the big page below lasts many turns of the event loop.
QString SlowFindText() {
    // The letters are capitals while the page has small ones, so the text is found just as long as
    // case is ignored; the tests that use it leave the case box unticked.
    return QString(100, u'A') + u'B' + QString(100, u'A');
}

// About 16 million characters: lines of 150 'a', one 'b', 150 'a'; the find text above occurs
// once in each line, and pieces of several million characters make up the page.
QString SlowPage() {
    // A line is 150 + 1 + 150 letters and the line break, 303 characters, so the page has 303 *
    // 53,000 = 16,059,000. The match covers offsets 50 to 250 of its line, which leaves 50 'a' on
    // either side of it after the replacement.
    const QString line = QString(150, u'a') + u'b' + QString(150, u'a') + QStringLiteral("\r\n");
    QString text;
    text.reserve(line.size() * 53'000);
    for (int i = 0; i < 53'000; ++i)
        text += line;
    return text;
}

} // namespace

TEST_F(SearchDialogsTest, ReplaceAllMovesTheGaugeInsideOneBigPage) {
    ScopedProgressAtOnce atOnce;
    const QString text = SlowPage();
    host.Add(text);
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, SlowFindText());
    Type(r->cmbReplace, "x");
    // Click() comes back when Replace All is over and the progress window is closed again. The
    // reader therefore has to exist beforehand and collects its values while the click is still
    // running.
    TGaugeReader reader(1000);
    Click(r->btnReplaceAll);
    EXPECT_FALSE(ProgressOpen());
    EXPECT_TRUE(reader.SawInside()) << "the gauge stood still while the page was searched";
    // Equal neighbours pass this check: the gauge may stand still for a while but must not fall.
    EXPECT_TRUE(std::is_sorted(reader.values.begin(), reader.values.end()))
        << "the gauge went back";
    EXPECT_EQ(replaced, 53'000);
    QString expected = text;
    // The expected text is worked out by Qt's own replace, independently of the search being
    // tested. The texts are compared inside EXPECT_TRUE, because EXPECT_EQ would print millions of
    // characters on a failure.
    expected.replace(SlowFindText(), QStringLiteral("x"), Qt::CaseInsensitive);
    EXPECT_TRUE(Current().Text() == expected) << "the result differs";
    EXPECT_EQ(r->HintText(), "53000 replacement(s) made!");
}

TEST_F(SearchDialogsTest, CancelInsideABigPageLeavesItAsItWas) {
    ScopedProgressAtOnce atOnce;
    const QString text = SlowPage();
    TPliRichEdit& page = host.Add(text);
    // The UTF-8 bytes of the page before the run; they are compared after the cancel and again
    // after the Undo. The modified flag is cleared next, so that any change made later would show
    // in it.
    const QByteArray bytes = page.Utf8Text().toByteArray();
    page.SetModified(false);
    TfrmReplace* r = OpenReplace();
    Type(r->cmbFind, SlowFindText());
    Type(r->cmbReplace, "x");
    // Set after the search box is filled, since a selection present at opening would become the
    // search text. Its length of 7 makes a lost selection visible, not just a moved caret.
    page.SetSel(1000, 7);
    host.hints.clear();
    {
        // The reader lives in a block of its own, so it is gone before the second press, which has
        // to run to its end undisturbed.
        TGaugeReader reader(1000, QStringLiteral("/tmp/replace_all_gauge.png"));
        Click(r->btnReplaceAll);
        ASSERT_TRUE(reader.cancelled) << "the gauge never stood inside the page";
    }
    EXPECT_FALSE(ProgressOpen());
    // 0 and not -1: Replace All came back in the normal way and reported that it had replaced
    // nothing.
    EXPECT_EQ(replaced, 0);
    EXPECT_TRUE(page.Utf8Text() == bytes) << "the text is as it was";
    EXPECT_FALSE(page.Modified());
    EXPECT_FALSE(page.CanUndo()) << "nothing was added to undo";
    EXPECT_EQ(page.SelStart(), 1000);
    EXPECT_EQ(page.SelLength(), 7);
    EXPECT_FALSE(r->HintText().contains("replacement")) << "no count is shown";
    EXPECT_FALSE(host.hints.join('|').contains("replacement"));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    // A wait cursor set during the work has to be taken back on this way out too; null means that
    // no override is left.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Pressed again, Replace All runs to its end, from the selection's start on.
    Click(r->btnReplaceAll);
    // The run starts at 1000. The matches of the first four lines begin at 50, 353, 656 and 959,
    // all before it. The fourth reaches across 1000, but from there on just 59 'a' precede its
    // 'b', too few for a match. The first one replaced begins at 1262.
    EXPECT_EQ(replaced, 53'000 - 4);
    QString expected = text.mid(1000);
    expected.replace(SlowFindText(), QStringLiteral("x"), Qt::CaseInsensitive);
    EXPECT_TRUE(page.Text() == text.left(1000) + expected);
    EXPECT_EQ(r->HintText(), "52996 replacement(s) made!");
    page.Undo();
    EXPECT_TRUE(page.Utf8Text() == bytes) << "one Undo takes it back";
}

namespace {

// A page built of parts, each with the text it has before Replace All and after it.
struct TPagePart {
    QString before;
    QString after;
};

// Both texts come from the same list of parts, so the page and the result expected of it cannot
// drift apart. A part that must stay untouched has the same text on both sides.
struct TPageInParts {
    std::vector<TPagePart> parts;
    int repeat = 1; // the parts over again
    // Counted in characters of Before(). The other pages leave it at 0, and it is applied to the
    // first page of a row alone.
    int caret = 0;  // where the caret stands before Replace All (start page only)
    QString Before() const { return Joined(&TPagePart::before); }
    QString After() const { return Joined(&TPagePart::after); }

private:
    // The member pointer picks the side to join, so that both results go through the same loop and
    // the same number of repeats.
    QString Joined(QString TPagePart::*side) const {
        QString text;
        for (int k = 0; k < repeat; ++k)
            for (const TPagePart& part : parts)
                text += part.*side;
        return text;
    }
};

// Filler without any of the find texts below, long enough that a page holds several of the
// pieces its search reports after (so occurrences lie across their ends too).
QString Filler(int size) {
    QString text;
    static const QStringView words[] = {u"tree ", u"stone ", u"river\r\n", u"hill "};
    for (int i = 0; text.size() < size; ++i)
        text += words[i % 4];
    // The loop may overshoot by part of a word, and the cut makes the size exact, which the caret
    // positions in the table below rely on. For 700,001 that is 30,434 rounds of 23 characters and
    // 19 more, so the filler ends in "h", directly before the next part.
    text.truncate(size);
    return text;
}

struct TReplaceAllRow {
    const char* label;
    const char* find;
    const char* replacement;
    bool matchCase;
    bool wholeWord;
    bool allDocuments;
    bool down;
    std::vector<TPageInParts> pages; // the first is the start page
    // Replacements over all pages of the row: the matches in the parts times repeat, added up over
    // the pages.
    int count;
};

} // namespace

TEST_F(SearchDialogsTest, ReplaceAllOverBigPagesGivesTheExactResult) {
    ScopedProgressAtOnce atOnce;
    const QString filler = Filler(700'001);
    // Where the replacement contains the find text, searching replaced text again would give too
    // many: 3 matches in 4 repeats must stay 12. In the whole-word row "catalog" and "bobcat"
    // stay, while "_cat_" counts, so an underscore ends a word. The upward row has its caret right
    // before the last "needle", which leaves 2. In the last row the caret is 5 characters behind
    // the first "needle" of the start page, and that one is replaced as well.
    const std::vector<TReplaceAllRow> rows = {
        {"any case, a replacement containing the find text",
         "needle",
         "needles",
         false,
         false,
         false,
         true,
         {{{{filler, filler},
            {"needle", "needles"},
            {"Needle-", "needles-"},
            {filler, filler},
            {"NEEDLE", "needles"},
            {"needl", "needl"}},
           4}},
         12},
        {"match case",
         "Needle",
         "pin",
         true,
         false,
         false,
         true,
         {{{{filler, filler}, {"Needle", "pin"}, {"needle", "needle"}, {"NEEDLE ", "NEEDLE "}}, 5}},
         5},
        {"whole words, the replacement containing the find text",
         "cat",
         "cat cat",
         false,
         true,
         false,
         true,
         {{{{filler, filler},
            {" cat", " cat cat"},
            {" catalog", " catalog"},
            {" bobcat", " bobcat"},
            {" CAT.", " cat cat."},
            {"_cat_", "_cat cat_"}},
           4}},
         12},
        {"up from the caret: only what lies before it",
         "needle",
         "pin",
         false,
         false,
         false,
         false,
         {{{{filler, filler},
            {"needle", "pin"},
            {filler, filler},
            {"Needle", "pin"},
            {filler, filler},
            {"needle", "needle"}},
           1,
           3 * 700'001 + 2 * 6}},
         2},
        {"all documents: the others and then the rest of the start page",
         "needle",
         "haystack",
         false,
         false,
         true,
         true,
         {{{{filler, filler}, {"needle", "haystack"}}, 3, 700'001 + 6 + 5},
          {{{"Needle ", "haystack "}, {filler, filler}}, 3},
          {{{filler, filler}, {"neeDle", "haystack"}, {filler, filler}}, 2}},
         3 + 3 + 2},
    };
    for (const TReplaceAllRow& row : rows) {
        SCOPED_TRACE(row.label);
        // Deleting a page takes it off the host's list of children but leaves its pointer in
        // pages, so the vector is cleared before new pages are added. The dialog of the previous
        // row is already gone by then, thanks to the flush at the end of the loop.
        for (TPliRichEdit* page : host.pages)
            delete page;
        host.pages.clear();
        // A row over all documents may have left another page selected, and the new run has to
        // begin on the first.
        host.current = 0;
        for (const TPageInParts& inParts : row.pages)
            host.Add(inParts.Before());
        host.pages[0]->SetSel(row.pages[0].caret, 0);
        TfrmReplace* r = OpenReplace();
        Type(r->cmbFind, row.find);
        Type(r->cmbReplace, row.replacement);
        // Each box is set in both directions, because the component keeps the options of the last
        // button press and the dialog would otherwise open with those of the previous row.
        r->cbxMatchCase->setChecked(row.matchCase);
        r->cbxWholeWord->setChecked(row.wholeWord);
        // This comes before the direction, since ticking it chooses Down and locks the group. The
        // row that searches up has it off, so the choice made in the next step stands.
        r->cbxAll->setChecked(row.allDocuments);
        (row.down ? r->rdgDirectionDown : r->rdgDirectionUp)->setChecked(true);
        Click(r->btnReplaceAll);
        EXPECT_EQ(replaced, row.count);
        for (size_t k = 0; k < row.pages.size(); ++k)
            EXPECT_TRUE(host.pages[k]->Text() == row.pages[k].After()) << "page " << k;
        r->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// --- History lists ----------------------------------------------------------------------------

TEST_F(SearchDialogsTest, HistoryListsGrowAtTheStartAndOutliveTheDialog) {
    host.Add("alpha beta Beta");
    TfrmReplace* r = OpenReplace();
    for (const char* text : {"alpha", "beta", "Beta"}) {
        Type(r->cmbFind, QString::fromLatin1(text));
        // The find list tells "beta" from "Beta" and takes both. In capitals the two are equal, so
        // the replacement list receives "BETA" once and ends with two entries against three.
        Type(r->cmbReplace, QString::fromLatin1(text).toUpper());
        Click(r->btnFindNext);
    }
    Type(r->cmbFind, "beta"); // in the list already: not added again
    // The caret is behind the last word by now, so this finds nothing and the message goes to
    // boxes. The entry stays where it is: "beta" does not move in front of "Beta".
    Click(r->btnFindNext);

    EXPECT_EQ(r->FindHistory(), QStringList({"Beta", "beta", "alpha"}));
    r->CloseWindow();
    EXPECT_EQ(dlgReplace.FindList(), QStringList({"Beta", "beta", "alpha"}));
    EXPECT_EQ(dlgReplace.ReplaceList(), QStringList({"BETA", "ALPHA"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Current().SetSel(0, 0); // else the selection becomes the search text
    r = OpenReplace();
    EXPECT_EQ(r->FindHistory(), QStringList({"Beta", "beta", "alpha"}));
    EXPECT_EQ(r->ReplaceHistory(), QStringList({"BETA", "ALPHA"}));
    // The box opens with the text searched last, "beta", and not with the first entry of the
    // history, which is "Beta".
    EXPECT_EQ(r->SearchText(), "beta");
    EXPECT_EQ(r->ReplaceText(), "BETA");
    r->CloseWindow();

    TfrmSearch* f = OpenFind();
    Type(f->cmbFind, "gamma");
    Click(f->btnFindNext);
    f->CloseWindow();
    EXPECT_EQ(dlgFind.FindList(), QStringList({"gamma"})) << "each component keeps its own";
}

// --- Paste ------------------------------------------------------------------------------------

TEST_F(SearchDialogsTest, PasteTurnsTabsAndLineBreaksIntoTokens) {
    host.Add("x\r\na\tb\r\nc\r\n");
    struct Row {
        const char* label;
        QString clipboard;
        QString before; // box text, with the selection [1, 2) replaced
        QString expected;
    };
    // A lone LF and a CR LF pair each become one ^P, so text from either kind of source gives the
    // same search.
    const Row rows[] = {
        {"two lines with a tab", "a\tb\nc", "", "a^Tb^Pc"},
        {"Windows line break", "a\r\nb", "", "a^Pb"},
        {"in place of the selection", "\t", "xyz", "x^Tz"},
        {"form feed and caret", "^\f", "", "^^B"},
    };
    TfrmReplace* r = OpenReplace();
    for (const Row& row : rows) {
        for (TLblComboBox* box : {r->cmbFind, r->cmbReplace}) {
            box->setFocus();
            // Removes what the previous row pasted, so that each paste meets the text the row asks
            // for.
            box->SetText(row.before);
            // One character from 1 selects the "y" of "xyz"; the paste takes its place and the
            // letters around it stay.
            if (!row.before.isEmpty()) box->SetSel(1, 1);
            QGuiApplication::clipboard()->setText(row.clipboard);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->Text(), row.expected)
                << row.label << " in " << box->objectName().toStdString();
        }
    }
    // The pasted tokens search for what was copied.
    QGuiApplication::clipboard()->setText("a\tb\nc");
    r->cmbFind->SetText(QString());
    QTest::keyClick(r->cmbFind, Qt::Key_V, Qt::ControlModifier);
    Click(r->btnFindNext);
    // Position 3 follows "x" and its line break. The clipboard had a bare LF while the document
    // has CR LF, so the match shows that ^P stands for the line break of the document.
    EXPECT_EQ(Current().SelStart(), 3);
    EXPECT_EQ(Selected(), "a\tb\r\nc");

    // Through the context menu too; with nothing on the clipboard nothing is pasted.
    r->cmbFind->SetText(QString());
    QGuiApplication::clipboard()->setText("p\tq");
    // The two input boxes share this menu, so it has to be opened for one of them before an entry
    // is triggered; that tells the entry which box to work on.
    r->InputBoxMenu1->PopupFor(r->cmbFind, QPoint());
    r->InputBoxMenu1->Entry(smPaste)->trigger();
    r->InputBoxMenu1->hide();
    EXPECT_EQ(r->cmbFind->Text(), "p^Tq");
    // With an empty clipboard the key must leave the box alone, and the text pasted just before is
    // still there to show it.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(r->cmbFind, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(r->cmbFind->Text(), "p^Tq");
}

TEST_F(SearchDialogsTest, PasteIsCutTo255CharactersFirst) {
    host.Add("abc");
    TfrmSearch* d = OpenFind();
    // Plain letters take one place each and turn into no token, so the result shows the cut by
    // itself: 300 go in and 255 are kept.
    QGuiApplication::clipboard()->setText(QString(300, u'x'));
    QTest::keyClick(d->cmbFind, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->cmbFind->Text(), QString(255, u'x'));
}

// --- Size and placement -----------------------------------------------------------------------

TEST_F(SearchDialogsTest, ResizingKeepsButtonsAtTheRightEdgeAndTheHeightFixed) {
    host.Add("abc");
    struct Row {
        const char* label;
        // Returns the plain widget, since the two dialogs are different classes. The loop then
        // finds the controls by object name, which the dialogs share.
        std::function<QWidget*()> open;
        int rightMargin; // 8 in Find, 9 in Find and Replace
    };
    const Row rows[] = {{"Find", [this] { return OpenFind(); }, 8},
                        {"Find and Replace", [this] { return OpenReplace(); }, 9}};
    for (const Row& row : rows) {
        QWidget* w = row.open();
        auto* findNext = w->findChild<QPushButton*>("btnFindNext");
        auto* cmbFind = w->findChild<TLblComboBox*>("cmbFind");
        const QSize design = w->size();
        // QRect::right() is the last column inside the rectangle, x + width - 1. Adding 1 gives
        // the true edge, here and in the checks below.
        EXPECT_EQ(findNext->geometry().right() + 1, design.width() - 8) << row.label;
        EXPECT_GE(design.width(), row.rightMargin == 8 ? 425 : 482) << row.label;
        EXPECT_EQ(w->minimumSize(), design) << row.label << ": the designed size is the minimum";

        // Both sizes are asked for, but just the width may follow; the 50 extra pixels of height
        // have to be refused.
        w->resize(design.width() + 120, design.height() + 50);
        Settle();
        EXPECT_EQ(w->height(), design.height()) << row.label << ": height fixed";
        ASSERT_EQ(w->width(), design.width() + 120) << row.label;
        for (auto* button : w->findChildren<QPushButton*>()) {
            EXPECT_EQ(button->geometry().right() + 1, w->width() - 8)
                << row.label << " " << button->objectName().toStdString();
            EXPECT_EQ(button->x(), findNext->x()) << button->objectName().toStdString();
        }
        // The search box takes up the extra width: it ends 15 pixels before the button column,
        // wherever that column has moved.
        EXPECT_EQ(cmbFind->geometry().right() + 1, findNext->x() - 15) << row.label;
        // Present in Find and Replace, where the two boxes must stay equally wide. The other
        // branch is the Find dialog, whose scope group moves with the right edge.
        if (auto* cmbReplace = w->findChild<TLblComboBox*>("cmbReplace")) {
            EXPECT_EQ(cmbReplace->width(), cmbFind->width());
        } else {
            auto* scope = w->findChild<QGroupBox*>("gbxScope");
            EXPECT_EQ(scope->geometry().right() + 1, w->width() - 8) << "Find moves its scope";
        }

        // Far below the minimum, so the window comes back to its designed size, and the controls
        // have to follow a shrinking window as well as a growing one.
        w->resize(100, design.height());
        Settle();
        EXPECT_EQ(w->size(), design) << row.label << ": never narrower than designed";
        EXPECT_EQ(cmbFind->geometry().right() + 1, findNext->x() - 15) << row.label;
    }
}

TEST_F(SearchDialogsTest, OnlyTheSizeIsSavedAndOnlyOnRequest) {
    host.Add("abc");
    TfrmSearch* d = OpenFind();
    const QSize design = d->size();
    d->resize(design.width() + 40, design.height());
    d->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(store.values.isEmpty()) << "closing saves nothing";

    d = OpenFind();
    d->resize(design.width() + 40, design.height());
    // The command behind the entry Save Window State of the window menu, called without opening
    // the menu.
    d->SystemCommand(scSaveWindowState);
    QMap<QString, QString> expected;
    expected["RestoreWindows/TfrmSearch_Width"] = QString::number(design.width() + 40);
    expected["RestoreWindows/TfrmSearch_Height"] = QString::number(design.height());
    // Comparing the whole map also shows that nothing else was written, such as a position.
    EXPECT_EQ(store.values, expected);
    d->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    d = OpenFind();
    EXPECT_EQ(d->width(), design.width() + 40) << "restored";
    d->CloseWindow();

    TfrmReplace* r = OpenReplace();
    EXPECT_EQ(r->IniPrefix(), "TfrmReplace");
    // The width saved for the Find dialog must not carry over. The key begins with the class name
    // of the window, so this dialog finds no entry and keeps its designed width.
    EXPECT_EQ(r->width(), r->DesignWidth()) << "each dialog has its own keys";
}

// --- Modal in stay-on-top mode ----------------------------------------------------------------

TEST_F(SearchDialogsTest, StayOnTopOpensTheDialogsModally) {
    host.Add("find me, find me");
    host.stayOnTop = true;
    bool wasModal = false;
    {
        // The handler takes the place of the dialog's modal run, so everything the user would do
        // happens inside it, and its result ends the run. Any dialog of another class is turned
        // away with Rejected.
        ScopedModal modal([&](QDialog& dialog) {
            auto* d = qobject_cast<TfrmSearch*>(&dialog);
            if (!d) return int(QDialog::Rejected);
            d->show(); // as running it does
            wasModal = d->IsModalRun();
            Type(d->cmbFind, "me");
            Click(d->btnFindNext);
            Click(d->btnCancel);
            return int(QDialog::Rejected);
        });
        // Called on the run and not through the fixture's OpenFind(): the call comes back after
        // the modal run is over, when no open dialog is left to return.
        run.OpenFind();
    }
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(Current().SelStart(), 5);
    EXPECT_FALSE(dlgFind.IsOpen());
    EXPECT_EQ(dlgFind.SearchToken(), "me");

    QPointer<TfrmReplace> seen;
    {
        ScopedModal modal([&](QDialog& dialog) {
            auto* r = qobject_cast<TfrmReplace*>(&dialog);
            if (!r) return int(QDialog::Rejected);
            r->show();
            seen = r;
            Type(r->cmbFind, "find");
            Type(r->cmbReplace, "see");
            Click(r->btnReplaceAll);
            return int(QDialog::Accepted); // leaves without closing: the run ends all the same
        });
        run.OpenReplace();
    }
    // The first part left the caret at the "me" at 5. The "find" at 0 lies before it and stays,
    // while the one at 9 becomes "see".
    EXPECT_EQ(Current().Text(), "find me, see me") << "Replace All runs from the caret on";
    EXPECT_FALSE(dlgReplace.IsOpen());
    EXPECT_EQ(dlgReplace.ReplaceToken(), "see");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.isNull()) << "the modal dialog is freed after its run";
}

// --- Layout ---------------------------------------------------------------------------------

// Every control lies inside the dialog and none covers another, at the designed size and wider.
TEST_F(SearchDialogsTest, ControlsFitWithoutOverlapping) {
    host.Add("abc");
    dlgFind.SetSearchToken("abc");
    dlgReplace.SetSearchToken("abc");
    dlgReplace.SetReplaceToken("xyz");
    // Names a folder for pictures of the dialogs at each size. If the variable is not set it is
    // empty and no picture is written, so the checks run the same either way.
    const QByteArray shots = qgetenv("QUILLORY_SCREENSHOTS");
    for (int pass = 0; pass < 2; ++pass) {
        QWidget* w = pass == 0 ? static_cast<QWidget*>(OpenFind()) : OpenReplace();
        for (int extra : {0, 150}) {
            // The minimum width is the designed width, so the two rounds look at the dialog as
            // designed and 150 pixels wider.
            w->resize(w->minimumWidth() + extra, w->height());
            Settle();
            QList<QWidget*> controls;
            for (QObject* child : w->children()) {
                auto* c = qobject_cast<QWidget*>(child);
                // Just what is visible inside the dialog counts. Children that are windows of
                // their own, such as menus, have positions on the screen and would give
                // meaningless overlaps.
                if (c && !c->isWindow() && c->isVisible()) controls << c;
            }
            // Guards the loops below: with an empty or short list they would pass without having
            // compared the controls.
            ASSERT_GE(controls.size(), pass == 0 ? 7 : 10);
            for (int i = 0; i < controls.size(); ++i) {
                const QWidget* a = controls[i];
                EXPECT_TRUE(w->rect().contains(a->geometry()))
                    << w->objectName().toStdString() << " " << a->objectName().toStdString();
                // Starting behind i compares each pair once and no control with itself.
                for (int j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(a->geometry().intersects(controls[j]->geometry()))
                        << a->objectName().toStdString() << " and "
                        << controls[j]->objectName().toStdString();
            }
            if (!shots.isEmpty())
                w->grab().save(QStringLiteral("%1/%2_%3.png")
                                   .arg(QString::fromLocal8Bit(shots), w->objectName())
                                   .arg(extra));
        }
    }
}

// --- In the main window -----------------------------------------------------------------------

TEST(SearchDialogsInTheMainWindow, CommandsOpenTheDialogsAndTheHintLineShowsTheCount) {
    // Stands before the window, so it is destroyed after it and still catches messages while the
    // window goes away.
    ScopedMessageBoxes boxes;
    auto w = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
    w->show();
    w->CurrentPage()->SetText("one needle two needle");
    w->CurrentPage()->SetSel(0, 0);

    w->Commands().Action("Find2")->trigger();
    Settle();
    auto* find = w->findChild<TfrmSearch*>();
    ASSERT_NE(find, nullptr);
    Type(find->cmbFind, "needle");
    Click(find->btnFindNext);
    EXPECT_EQ(w->CurrentPage()->SelStart(), 4);
    EXPECT_EQ(w->CurrentPage()->SelText(), "needle");

    w->Commands().Action("Replace2")->trigger(); // closes Find; the selection is the search text
    Settle();
    EXPECT_FALSE(w->Search().dlgFind.IsOpen());
    auto* replace = w->findChild<TfrmReplace*>();
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->cmbFind->Text(), "needle");
    // Find Next left "needle" selected. Opening the dialog takes it as the search text, so
    // selection and search text agree and Replace is available without another search.
    EXPECT_TRUE(replace->btnReplace->isEnabled());
    Type(replace->cmbReplace, "pin");
    Click(replace->btnReplaceAll);
    // Both words change, although the first one is the selection at 4: Replace All begins at the
    // start of the selection. Beginning behind it would leave the first "needle" and count 1.
    EXPECT_EQ(w->CurrentPage()->Text(), "one pin two pin");
    // The real window shows hints in this label, in place of the list the host in the other tests
    // records, so the count is followed all the way from the dialog to the text on screen.
    auto* status = w->findChild<QLabel*>("PStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "2 replacement(s) made!");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}
