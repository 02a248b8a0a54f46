// TEnhFind and TEnhRepl: settings, tokens, history lists and the life of their dialogs.
#include "search/find_components.h"

#include "search_fake_dialogs.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// deleteLater() only posts an event, and these tests run no event loop that would deliver it.
// Sending the deferred deletes by hand lets a test check, through a QPointer, that a dialog is
// really gone.
void ProcessDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test a find component whose factory makes fake dialogs. Tests write straight into the
// fake's public fields, press its buttons, and then compare what the component took over, while
// the counters show how often the factory and the events ran.
class FindComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        find.SetDialogFactory([this](QWidget* owner) {
            ++made;
            dialog = new TFakeFindDialog(owner);
            return dialog.data();
        });
        find.OnFind = [this](QObject* sender) {
            EXPECT_EQ(sender, &find);
            ++finds;
        };
        find.OnClose = [this](QObject*) { ++closes; };
    }
    // Declared before the component, so it is destroyed after it; the component is given its
    // address and uses it as the parent of its dialogs.
    QWidget owner;
    TEnhFind find{&owner};
    // A QPointer turns null when the dialog is deleted, which is how the tests tell a closed
    // dialog from a destroyed one.
    QPointer<TFakeFindDialog> dialog;
    int made = 0;
    int finds = 0;
    int closes = 0;
};

// The same arrangement for the replace component. It hooks only OnClose, because the find and
// replace events have other signatures and the one test that needs them installs its own handlers.
class ReplaceComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        repl.SetDialogFactory([this](QWidget* owner) {
            ++made;
            dialog = new TFakeReplaceDialog(owner);
            return dialog.data();
        });
        repl.OnClose = [this](QObject*) { ++closes; };
    }
    QWidget owner;
    TEnhRepl repl{&owner};
    QPointer<TFakeReplaceDialog> dialog;
    int made = 0;
    int closes = 0;
};

} // namespace

TEST(SearchComponents, StartWithOnlyDirectionDown) {
    TEnhFind find;
    TEnhRepl repl;
    EXPECT_EQ(find.Options(), TFindOptions(frDown));
    EXPECT_EQ(repl.Options(), TFindOptions(frDown));
    EXPECT_FALSE(repl.ReplaceEnabled());
    EXPECT_FALSE(find.IsOpen());
    EXPECT_TRUE(repl.ReportNotFound()) << "no dialog: failures are reported";
}

// The token keeps the text as typed, while the text is its decoded form: ^P becomes a carriage
// return and line feed, ^^ a single caret, and a lone caret at the end is dropped. The decoded
// text is cut at 255 characters.
TEST(SearchComponents, TokensSetTheTexts) {
    TEnhRepl repl;
    repl.SetSearchToken("a^Pb");
    repl.SetReplaceToken("x^^y^");
    EXPECT_EQ(repl.SearchToken(), "a^Pb");
    EXPECT_EQ(repl.FindText(), "a\r\nb");
    EXPECT_EQ(repl.ReplaceToken(), "x^^y^");
    EXPECT_EQ(repl.ReplaceText(), "x^y");
    repl.SetSearchToken(QString(300, u'z'));
    EXPECT_EQ(repl.FindText().size(), 255);
}

TEST(SearchComponents, HistoryListsAreCopies) {
    TEnhRepl repl;
    QStringList items{"one", "two"};
    repl.SetFindList(items);
    repl.SetReplaceList(items);
    items.append("three");
    EXPECT_EQ(repl.FindList(), QStringList({"one", "two"}));
    // Emptying the find list must leave the replace list alone, although both were filled from the
    // same variable.
    repl.SetFindList({});
    EXPECT_TRUE(repl.FindList().isEmpty());
    EXPECT_EQ(repl.ReplaceList().size(), 2);
}

// No factory is set here, so there is nothing to build a dialog with. The last two calls have no
// expectation; they must simply do nothing when no dialog is open.
TEST(SearchComponents, WithoutADialogNothingOpens) {
    TEnhFind find;
    find.Execute();
    find.ExecuteModal();
    EXPECT_FALSE(find.IsOpen());
    find.CloseDialog();
    find.FocusFindNext();
}

TEST_F(FindComponentTest, ExecuteBuildsTheDialogFromTheSettings) {
    find.SetHelpContext(21);
    // Setting the options replaces the default, so frDown is gone and the search goes up.
    find.SetOptions(frMatchCase | frWholeWord);
    find.SetFindList({"alpha", "beta"});
    find.SetSearchToken("alpha");
    // The scope choice needs both settings: this one shows it in the dialog, the next one ticks
    // it.
    find.SetCanSearchAll(true);
    find.SetSearchAll(true);
    find.Execute();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(find.IsOpen());
    EXPECT_EQ(dialog->parentWidget(), &owner) << "the dialog belongs to the component's owner";
    EXPECT_EQ(dialog->helpContext, 21);
    EXPECT_TRUE(dialog->minimizeButton);
    EXPECT_EQ(dialog->systemMenuItems, 1);
    EXPECT_EQ(dialog->options, frMatchCase | frWholeWord);
    EXPECT_EQ(dialog->findHistory, QStringList({"alpha", "beta"}));
    EXPECT_EQ(dialog->searchText, "alpha");
    EXPECT_TRUE(dialog->scopeVisible);
    EXPECT_TRUE(dialog->searchAll);
    EXPECT_EQ(dialog->shows, 1);
    EXPECT_FALSE(dialog->isHidden());
}

// The fake records whether its setters were called, which tells a setting left alone from one set
// to an empty value.
TEST_F(FindComponentTest, EmptySettingsAreNotPutIntoTheDialog) {
    find.SetSearchAll(true); // without CanSearchAll the scope stays hidden and unticked
    find.Execute();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findHistorySet);
    EXPECT_EQ(dialog->searchTextSets, 0);
    EXPECT_FALSE(dialog->scopeVisible);
    EXPECT_FALSE(dialog->searchAll);
}

TEST_F(FindComponentTest, ExecuteAgainReusesTheOpenDialog) {
    find.Execute();
    ASSERT_TRUE(dialog);
    // Hiding is not closing: the component still holds this dialog, so the second Execute must
    // show it again and not call the factory, and the new token must still reach it.
    dialog->hide();
    find.SetSearchToken("second");
    find.Execute();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dialog->searchText, "second");
    EXPECT_FALSE(dialog->isHidden()) << "a hidden dialog is shown again";
    EXPECT_EQ(dialog->findNextFocus, 1);
    find.FocusFindNext();
    EXPECT_EQ(dialog->findNextFocus, 2);
}

TEST_F(FindComponentTest, FindNextReadsTheDialogBeforeOnFind) {
    find.SetCanSearchAll(true);
    find.Execute();
    ASSERT_TRUE(dialog);
    // These fields change without telling the component, so the values seen in OnFind can only
    // come from reading the dialog when the button is pressed.
    dialog->options = frWholeWord; // direction Up
    dialog->searchText = "x^Ty";
    dialog->searchAll = true;
    find.OnFind = [this](QObject*) {
        ++finds;
        EXPECT_EQ(find.Options(), TFindOptions(frWholeWord));
        EXPECT_EQ(find.FindText(), "x\ty");
        EXPECT_TRUE(find.SearchAll());
    };
    dialog->PressFindNext();
    // Without this count the test would pass even if OnFind never ran, since the other
    // expectations sit inside the handler.
    EXPECT_EQ(finds, 1);
}

TEST_F(FindComponentTest, ClosingTheDialogTakesItsSettingsBack) {
    find.SetFindList({"old"});
    find.SetCanSearchAll(false);
    find.Execute();
    ASSERT_TRUE(dialog);
    dialog->options = frMatchCase;
    dialog->searchText = "typed";
    dialog->findHistory = {};
    // Ticked in the dialog although the component does not allow the scope; reading back must drop
    // it.
    dialog->searchAll = true;
    dialog->CloseWindow();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(find.IsOpen());
    EXPECT_EQ(find.Options(), TFindOptions(frMatchCase));
    EXPECT_EQ(find.SearchToken(), "typed");
    EXPECT_FALSE(find.SearchAll()) << "no scope without CanSearchAll";
    EXPECT_TRUE(find.FindList().isEmpty()) << "an empty combo list empties the history";
    // The window is still alive when CloseWindow returns, as its deletion is deferred; only this
    // call destroys it.
    ProcessDeferredDeletes();
    EXPECT_FALSE(dialog);
}

// Closing from the component's side must do the same as closing the window: read the settings
// back, report OnClose once and defer the deletion.
TEST_F(FindComponentTest, CloseDialogReadsBackAndDestroysTheWindow) {
    find.SetCanSearchAll(true);
    find.Execute();
    ASSERT_TRUE(dialog);
    dialog->findHistory = {"new", "old"};
    dialog->searchAll = true;
    find.CloseDialog();
    EXPECT_FALSE(find.IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(find.FindList(), QStringList({"new", "old"}));
    EXPECT_TRUE(find.SearchAll());
    ProcessDeferredDeletes();
    EXPECT_FALSE(dialog);
}

// Between closing and the deferred deletion the old window still exists and can send events. The
// component must have let go of it by then: no find is reported, and the close count stays at the
// one from CloseDialog.
TEST_F(FindComponentTest, EventsOfAClosedDialogAreIgnored) {
    find.Execute();
    ASSERT_TRUE(dialog);
    QPointer<TFakeFindDialog> old = dialog;
    find.CloseDialog();
    ASSERT_TRUE(old); // its deletion is deferred
    old->PressFindNext();
    old->CloseWindow();
    EXPECT_EQ(finds, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(FindComponentTest, ExecuteModalRunsUntilTheDialogCloses) {
    find.SetSearchToken("abc");
    bool ranModal = false;
    find.SetDialogFactory([&](QWidget* owner) {
        dialog = new TFakeFindDialog(owner);
        // Runs inside the fake's modal call and plays the user, since ExecuteModal does not return
        // before the dialog is done. Find Next does not end the modal run; it reports one find,
        // and the close follows afterwards.
        dialog->whileModal = [&] {
            ranModal = true;
            EXPECT_TRUE(find.IsOpen());
            dialog->searchText = "def";
            dialog->PressFindNext();
        };
        return dialog.data();
    });
    find.ExecuteModal();
    EXPECT_TRUE(ranModal);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(find.IsOpen());
    EXPECT_EQ(find.SearchToken(), "def");
    ProcessDeferredDeletes();
    EXPECT_FALSE(dialog);
}

TEST_F(FindComponentTest, DestroyingTheComponentDestroysItsDialog) {
    QPointer<TFakeFindDialog> window;
    {
        TEnhFind local(&owner);
        local.SetDialogFactory([&](QWidget* parent) {
            window = new TFakeFindDialog(parent);
            return window.data();
        });
        local.Execute();
        ASSERT_TRUE(window);
    }
    // No deferred deletes are processed here, so the component must delete its dialog directly in
    // its destructor. The owner is still alive, so it cannot be the parent's clean-up that did it.
    EXPECT_FALSE(window);
}

TEST_F(ReplaceComponentTest, ExecuteFillsTheReplacePartToo) {
    repl.SetReplaceList({"r1"});
    repl.SetReplaceToken("with^T");
    repl.SetReplaceEnabled(true);
    repl.Execute();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->replaceHistory, QStringList({"r1"}));
    EXPECT_EQ(dialog->replaceText, "with^T");
    EXPECT_TRUE(dialog->replaceEnabled);
    // Changed while the dialog is open, so the component has to pass the value on at once and not
    // wait for the next Execute.
    repl.SetReplaceEnabled(false);
    EXPECT_FALSE(dialog->replaceEnabled) << "an open dialog follows at once";
    EXPECT_FALSE(repl.ReplaceEnabled());
}

TEST_F(ReplaceComponentTest, ButtonsReadTheReplacementBeforeTheirEvents) {
    repl.Execute();
    ASSERT_TRUE(dialog);
    dialog->searchText = "a";
    dialog->replaceText = "b^Pc";
    QStringList events;
    // The found flag travels by reference: this handler sets it to true, OnReplaceCheck receives
    // it as 1 and sets it to false, and that last value is what PressFindNext returns.
    repl.OnFind = [&](QObject* sender, bool& found) {
        EXPECT_EQ(sender, &repl);
        events << "find " + repl.FindText() + "/" + repl.ReplaceText();
        found = true;
    };
    repl.OnReplaceCheck = [&](QObject*, bool& found) {
        events << QString("check %1").arg(found);
        found = false;
    };
    repl.OnReplace = [&](QObject*) { events << "replace"; };
    repl.OnReplaceAll = [&](QObject*) {
        // Both values are read inside the event, because ReplacingAll is true only while replacing
        // all runs; it is false again at the end of the test.
        events << QString("all %1 report %2").arg(repl.ReplacingAll()).arg(repl.ReportNotFound());
    };
    EXPECT_FALSE(dialog->PressFindNext()) << "the check has the last word";
    dialog->PressReplace();
    dialog->PressReplaceAll();
    // The order matters as much as the texts. The check follows the find started by Find Next,
    // whereas the find after the replace brings no second check.
    EXPECT_EQ(events, QStringList({"find a/b\r\nc", "check 1", "replace", "find a/b\r\nc",
                                   "all 1 report 0"}));
    EXPECT_FALSE(repl.ReplacingAll());
}

// The answer is read from the dialog at each call, not remembered from when it opened, so both
// changes show immediately.
TEST_F(ReplaceComponentTest, ReportNotFoundFollowsTheOpenDialog) {
    repl.Execute();
    ASSERT_TRUE(dialog);
    dialog->reportNotFound = false;
    EXPECT_FALSE(repl.ReportNotFound());
    dialog->reportNotFound = true;
    EXPECT_TRUE(repl.ReportNotFound());
}

TEST_F(ReplaceComponentTest, ReplaceCountBecomesTheHint) {
    repl.ShowReplaceCount(5); // no dialog: nothing to show it in
    repl.Execute();
    ASSERT_TRUE(dialog);
    repl.ShowReplaceCount(0);
    EXPECT_EQ(dialog->hint, "0 replacement(s) made!");
    EXPECT_EQ(dialog->activations, 1) << "a modeless dialog gets the focus again";
    repl.ShowReplaceCount(12);
    EXPECT_EQ(dialog->hint, "12 replacement(s) made!");
}

// No CloseWindow is called here: the modal run simply ends. The component must still read the
// fields back, report the close once and have the hidden window deleted.
TEST_F(ReplaceComponentTest, ExecuteModalClosesTheDialogForGood) {
    repl.SetDialogFactory([this](QWidget* owner) {
        dialog = new TFakeReplaceDialog(owner);
        dialog->whileModal = [this] {
            dialog->searchText = "s";
            dialog->replaceText = "r";
            dialog->replaceHistory = {"r"};
            repl.ShowReplaceCount(3);
            EXPECT_EQ(dialog->activations, 0) << "a modal dialog keeps the focus anyway";
        };
        return dialog.data();
    });
    repl.ExecuteModal();
    EXPECT_FALSE(repl.IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(repl.SearchToken(), "s");
    EXPECT_EQ(repl.ReplaceToken(), "r");
    EXPECT_EQ(repl.ReplaceList(), QStringList({"r"}));
    ProcessDeferredDeletes();
    EXPECT_FALSE(dialog) << "the hidden modal dialog is destroyed";
}

// Reusing an open dialog must treat the two settings differently. The component's own find list is
// still empty and must not overwrite what the dialog has gathered, while the newly set search
// token must reach it.
TEST_F(ReplaceComponentTest, ExecuteModalOverAnOpenDialogKeepsItsHistory) {
    repl.Execute();
    ASSERT_TRUE(dialog);
    dialog->findHistory = {"typed meanwhile"};
    QPointer<TFakeReplaceDialog> first = dialog;
    // Set on the existing dialog because the factory will not run again. It checks the history
    // during the modal run, before anything is read back.
    dialog->whileModal = [&] { EXPECT_EQ(first->findHistory, QStringList({"typed meanwhile"})); };
    repl.SetSearchToken("from the selection");
    repl.ExecuteModal();
    EXPECT_EQ(made, 1) << "the open dialog is reused";
    EXPECT_EQ(repl.FindList(), QStringList({"typed meanwhile"}));
    EXPECT_EQ(repl.SearchToken(), "from the selection");
}
