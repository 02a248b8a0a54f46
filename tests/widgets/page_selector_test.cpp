// The document selector: the sorted names, browsing with the arrow keys while the focus stays,
// the keys, the context menu, the count in the caption, and the updates the main window sends.
#include "dialogs/page_selector.h"
#include "dialogs/selector_host.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The main window's side: documents in tab order, a current one, and the close command that
// selects the tab to the left and tells the selector, as the main window does.
class FakeHost : public TSelectorHost {
public:
    // The index counts tabs, not rows of the selector's sorted list: 0 in kThree is notes.txt,
    // which the list shows in row 1.
    explicit FakeHost(QStringList names, int current = 0)
        : names_(std::move(names)), current_(current) {}

    QStringList DocumentNames() const override { return names_; }
    int CurrentDocument() const override { return current_; }
    // A leading slash stands for a document that has a file. The range check comes first because
    // -1, the state after the last document is closed, must not reach operator[].
    bool CurrentHasFileName() const override {
        return current_ >= 0 && names_[current_].startsWith(QLatin1Char('/'));
    }
    // Calls back into the selector while the selector may still be handling the key or click that
    // led here. If SelectName counted as a user selection, `activated` would get extra entries and
    // the exact comparisons in the tests would fail.
    void ActivateDocument(int index) override {
        current_ = index;
        activated << names_[index];
        if (selector) selector->SelectName(names_[index]);
    }
    void CloseCurrentDocument() override {
        if (current_ < 0) return;
        const QString name = names_.takeAt(current_);
        // Closing index 2 makes 1 current and closing 0 keeps 0, which is then the former right
        // neighbour. The index passed to RemoveName refers to the shortened list.
        current_ = names_.isEmpty() ? -1 : std::max(0, current_ - 1);
        closed << name;
        if (selector) selector->RemoveName(name, current_);
    }
    // value() gives an empty string for -1, where operator[] would be out of range.
    void EraseCurrentDocument() override { erased << names_.value(current_); }
    void FocusMainWindow() override { ++focusMain; }
    void SelectorClosed() override {
        ++closedSelector;
        // Later host calls then skip the selector while it is being taken down.
        selector = nullptr;
    }

    QString Current() const { return names_.value(current_); }

    // A QPointer becomes null when the selector is destroyed, so the checks before each call back
    // hold after a plain delete as well.
    QPointer<TfrmPageSelector> selector;
    // Calls are kept in order with their names, so a test that compares a whole list also catches
    // a repeated or unexpected call.
    QStringList activated, closed, erased;
    int focusMain = 0;
    int closedSelector = 0;

private:
    QStringList names_;
    int current_;
};

// A selector shown and active with the focus in its list.
TfrmPageSelector* Open(FakeHost& host) {
    // There is no parent, so each test must delete the selector or close it. The host has to
    // outlive it, because SelectorClosed is still called on the way out.
    auto* selector = new TfrmPageSelector(host, nullptr);
    // Set after construction, so an activation from the constructor would be recorded by the host
    // but not answered with SelectName.
    host.selector = selector;
    selector->show();
    // The window is made active before its list takes the focus, and pending events are handled,
    // so that keys sent next find the list focused.
    QApplication::setActiveWindow(selector);
    selector->lbxPageNames->setFocus();
    QApplication::processEvents();
    return selector;
}

// Tab order differs from sorted order on purpose: tabs 0, 1 and 2 are rows 1, 0 and 2. A mix-up of
// tab index and row therefore shows up.
const QStringList kThree = {"/docs/notes.txt", "/docs/alpha.txt", "/docs/zeta.txt"};

} // namespace

TEST(PageSelector, ListsTheNamesSortedWithTheCurrentSelectedAndTheCount) {
    FakeHost host(kThree, 0);
    TfrmPageSelector* selector = Open(host);
    EXPECT_EQ(selector->lbxPageNames->Items(),
              (QStringList{"/docs/alpha.txt", "/docs/notes.txt", "/docs/zeta.txt"}));
    EXPECT_EQ(selector->lbxPageNames->SelectedText(), QStringLiteral("/docs/notes.txt"));
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [3]"));
    EXPECT_TRUE(host.activated.isEmpty()) << "creating it activates nothing";
    EXPECT_TRUE(selector->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(selector->size(), QSize(220, 177));
    // The picture is for looking at; the result of save() is not checked, so a folder that cannot
    // be written does not fail the test.
    selector->grab().save(QStringLiteral("/tmp/quillory-page-selector.png"));
    // Deleting the selector directly has to report to the host just as closing it does.
    delete selector;
    EXPECT_EQ(host.closedSelector, 1);
}

TEST(PageSelector, NamesDifferingInCaseAreTwoDocumentsOnThisFileSystem) {
    // Three tabs give two entries, because the first and third names are equal. Tab 1 is the
    // lower-case one.
    FakeHost host({"/docs/Read.me", "/docs/read.me", "/docs/Read.me"}, 1);
    TfrmPageSelector* selector = Open(host);
    EXPECT_EQ(selector->lbxPageNames->Count(), 2) << "the same name once, the other case apart";
    EXPECT_EQ(selector->lbxPageNames->SelectedText(), QStringLiteral("/docs/read.me"));
    // Adding a name the list already holds leaves the count at 2.
    selector->AddName(QStringLiteral("/docs/read.me"), false);
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [2]"));
    delete selector;
}

// The rows are alpha, notes, zeta, so the four keys visit rows 1, 2, 1, 0. For the host these are
// tabs 0, 2, 0, 1, so the selector has to turn a row into a tab index.
TEST(PageSelector, ArrowKeysActivateEachDocumentWhileTheFocusStays) {
    FakeHost host(kThree, 1); // alpha
    TfrmPageSelector* selector = Open(host);
    TPliListbox* list = selector->lbxPageNames;
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(host.Current(), QStringLiteral("/docs/notes.txt"));
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(host.Current(), QStringLiteral("/docs/zeta.txt"));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(host.Current(), QStringLiteral("/docs/alpha.txt"));
    EXPECT_EQ(host.activated, (QStringList{"/docs/notes.txt", "/docs/zeta.txt", "/docs/notes.txt",
                                           "/docs/alpha.txt"}));
    EXPECT_TRUE(list->hasFocus());
    // Browsing must not hand the focus to the main window, or the next arrow key would miss the
    // list.
    EXPECT_EQ(host.focusMain, 0);
    delete selector;
}

TEST(PageSelector, DeleteClosesTheDocumentAndSelectsTheOneThatBecomesCurrent) {
    FakeHost host(kThree, 2); // zeta; the tab to its left is alpha
    TfrmPageSelector* selector = Open(host);
    // The host is left with notes, alpha and current index 1. In tab order that is alpha, but row
    // 1 of the sorted list is notes, so the selection checked below shows which order RemoveName
    // uses for its index.
    QTest::keyClick(selector->lbxPageNames, Qt::Key_Delete);
    EXPECT_EQ(host.closed, QStringList{QStringLiteral("/docs/zeta.txt")});
    EXPECT_EQ(selector->lbxPageNames->Items(), (QStringList{"/docs/alpha.txt", "/docs/notes.txt"}));
    EXPECT_EQ(selector->lbxPageNames->SelectedText(), QStringLiteral("/docs/alpha.txt"));
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [2]"));
    EXPECT_TRUE(host.activated.isEmpty()) << "the selector's own update activates nothing";

    QTest::keyClick(selector->lbxPageNames, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(host.closed.size(), 1) << "only Delete without modifiers closes";
    delete selector;
}

TEST(PageSelector, EnterAndDoubleClickReturnToTheEditorEscapeCloses) {
    FakeHost host(kThree, 0);
    TfrmPageSelector* selector = Open(host);
    QTest::keyClick(selector->lbxPageNames, Qt::Key_Return);
    EXPECT_EQ(host.focusMain, 1);
    TPliListbox* list = selector->lbxPageNames;
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(host.focusMain, 2);

    QPointer<TfrmPageSelector> alive(selector);
    QTest::keyClick(list, Qt::Key_Escape);
    // A deferred delete waits for an event loop that does not run here, so the event is delivered
    // by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "closing frees the selector";
    EXPECT_EQ(host.closedSelector, 1);
}

TEST(PageSelector, RightClickSelectsTheEntryAndOffersTheMenu) {
    FakeHost host(kThree, 0); // notes
    TfrmPageSelector* selector = Open(host);
    TPliListbox* list = selector->lbxPageNames;
    const QRect zeta = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, zeta.center());
    EXPECT_EQ(host.Current(), QStringLiteral("/docs/zeta.txt")) << "a user selection";
    // The click has returned with the menu still open, so the menu must be shown without blocking.
    // The checks on its actions make sense only while it is up, hence the ASSERT.
    ASSERT_TRUE(selector->MnuListBox->isVisible());
    EXPECT_TRUE(selector->CloseDocument1->isEnabled());
    EXPECT_TRUE(selector->EraseDocument1->isEnabled());
    EXPECT_TRUE(selector->GoToDocument1->isEnabled());
    selector->MnuListBox->hide();

    // Erase comes before close: the fake host only records it and keeps the document, so zeta is
    // still current when CloseDocument1 is triggered.
    selector->EraseDocument1->trigger();
    EXPECT_EQ(host.erased, QStringList{QStringLiteral("/docs/zeta.txt")});
    selector->GoToDocument1->trigger();
    EXPECT_EQ(host.focusMain, 1);
    selector->CloseDocument1->trigger();
    EXPECT_EQ(host.closed, QStringList{QStringLiteral("/docs/zeta.txt")});

    QPointer<TfrmPageSelector> alive(selector);
    selector->CloseSelectorWindow1->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // One call came from GoToDocument1 and the second comes from closing the selector by its menu,
    // which also returns the focus.
    EXPECT_EQ(host.focusMain, 2);
}

TEST(PageSelector, UntitledDocumentsCannotBeErased) {
    FakeHost host({"Untitled1", "Untitled2"}, 1);
    TfrmPageSelector* selector = Open(host);
    EXPECT_EQ(selector->lbxPageNames->Items(), (QStringList{"Untitled1", "Untitled2"}));
    TPliListbox* list = selector->lbxPageNames;
    // The click makes Untitled1 current. Its name has no leading slash, so CurrentHasFileName is
    // false and erasing is disabled, while closing stays possible.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(selector->MnuListBox->isVisible());
    EXPECT_TRUE(selector->CloseDocument1->isEnabled());
    EXPECT_FALSE(selector->EraseDocument1->isEnabled());
    selector->MnuListBox->hide();
    delete selector;
}

TEST(PageSelector, TheMainWindowsUpdatesKeepTheListInStepWithoutActivating) {
    FakeHost host(kThree, 0);
    TfrmPageSelector* selector = Open(host);
    TPliListbox* list = selector->lbxPageNames;

    // The second argument decides the selection: true moves it to the new entry, false leaves it
    // where it was.
    selector->AddName(QStringLiteral("/docs/beta.txt"), true); // opened
    EXPECT_EQ(list->SelectedText(), QStringLiteral("/docs/beta.txt"));
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [4]"));
    selector->AddName(QStringLiteral("Untitled3"), false); // created behind
    EXPECT_EQ(list->SelectedText(), QStringLiteral("/docs/beta.txt"));

    // The entry moves to its new sorted place, from before notes to after it, and the selection
    // moves along. Untitled3 stays last because '/' sorts before 'U'.
    selector->Rename(QStringLiteral("/docs/beta.txt"), QStringLiteral("/docs/omega.txt"));
    EXPECT_EQ(list->Items(), (QStringList{"/docs/alpha.txt", "/docs/notes.txt", "/docs/omega.txt",
                                          "/docs/zeta.txt", "Untitled3"}));
    EXPECT_EQ(list->SelectedText(), QStringLiteral("/docs/omega.txt"));
    // Renaming selects the renamed entry even though omega was the selected one.
    selector->Rename(QStringLiteral("Untitled3"), QStringLiteral("/docs/saved.txt")); // save as
    EXPECT_EQ(list->SelectedText(), QStringLiteral("/docs/saved.txt"));
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Document Selector [5]"));

    selector->SelectName(QStringLiteral("/docs/alpha.txt"));
    EXPECT_EQ(list->SelectedText(), QStringLiteral("/docs/alpha.txt"));
    selector->SelectName(QStringLiteral("/docs/missing.txt"));
    EXPECT_EQ(list->ItemIndex(), -1) << "no entry selected for a name it does not hold";
    // Removing a name that is not held changes nothing, so the five entries stay.
    selector->RemoveName(QStringLiteral("/docs/missing.txt"), -1);
    EXPECT_EQ(list->Count(), 5);
    EXPECT_TRUE(host.activated.isEmpty());
    delete selector;
}
