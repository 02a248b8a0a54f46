// The document tab bar: tabs own their objects while DestroyObjects is on; captions by index.
#include "framework/errors.h"
#include "framework/tab_set.h"
#include "support/qt_printers.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Three tabs whose pages are children of a separate owner, as the main window's stack.
class TabSetTest : public ::testing::Test {
protected:
    // Each page belongs to owner as its QWidget parent, and the bar is only told of it as the
    // tab's object. Page i starts on tab i with the caption "Tab i".
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            pages[i] = new QWidget(&owner);
            tabs->AddTab(QStringLiteral("Tab %1").arg(i), pages[i]);
        }
    }
    // Declared before tabs, so destroyed after it: the bar goes while the pages it may free still
    // exist, and owner then frees the ones left.
    QWidget owner;
    std::unique_ptr<TEnhTabSet> tabs = std::make_unique<TEnhTabSet>();
    // A QPointer turns null when its widget is destroyed, which is how the tests see whether a
    // page was freed.
    QPointer<QWidget> pages[3];
};

TEST_F(TabSetTest, DeletingATabFreesItsPageWhenDestroyObjects) {
    ASSERT_TRUE(tabs->DestroyObjects());
    tabs->DeleteTab(1);
    EXPECT_TRUE(pages[1].isNull());
    EXPECT_FALSE(pages[0].isNull());
    EXPECT_FALSE(pages[2].isNull());
    EXPECT_EQ(tabs->count(), 2);
    // Tab 2 has moved down to index 1 and brought both its object and its caption along.
    EXPECT_EQ(tabs->Object(1), pages[2].data());
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Tab 2"));
}

TEST_F(TabSetTest, DeletingATabKeepsItsPageWhenDestroyObjectsIsOff) {
    tabs->SetDestroyObjects(false);
    tabs->DeleteTab(0);
    EXPECT_FALSE(pages[0].isNull());
    EXPECT_EQ(tabs->count(), 2);
    // The setting holds for the bar's own end too: the pages outlive it and are left to owner.
    tabs.reset();
    for (const auto& page : pages)
        EXPECT_FALSE(page.isNull());
}

TEST_F(TabSetTest, DestroyingTheBarFreesThePagesWhenDestroyObjects) {
    tabs.reset();
    for (const auto& page : pages)
        EXPECT_TRUE(page.isNull());
}

TEST_F(TabSetTest, InvalidDeleteDoesNothing) {
    tabs->DeleteTab(3);
    tabs->DeleteTab(-1);
    EXPECT_EQ(tabs->count(), 3);
    for (const auto& page : pages)
        EXPECT_FALSE(page.isNull());
}

TEST_F(TabSetTest, PageFreedByItsOwnerLeavesTheBar) {
    delete pages[0].data();
    // The tab itself stays, with a null object, until DeleteTab removes it and the count drops
    // from 3 to 2.
    EXPECT_EQ(tabs->Object(0), nullptr);
    tabs->DeleteTab(0); // no second free
    EXPECT_EQ(tabs->count(), 2);
    tabs.reset();
    EXPECT_TRUE(pages[1].isNull());
}

TEST_F(TabSetTest, RenamingTabFiveOfThreeFails) {
    // EXPECT_THROW cannot look at the message, so this case catches the error itself.
    try {
        tabs->SetTabCaption(5, QStringLiteral("x"));
        ADD_FAILURE() << "no failure";
    } catch (const EProgramError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tab index out of range!"));
    }
    // Index 3 equals the count, the first index past the end.
    EXPECT_THROW(tabs->SetTabCaption(3, QStringLiteral("x")), EProgramError);
    EXPECT_THROW(tabs->SetTabCaption(-1, QStringLiteral("x")), EProgramError);
    tabs->SetTabCaption(2, QStringLiteral("Renamed"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Renamed"));
}

TEST_F(TabSetTest, ObjectsFollowTheirTabsWhenMoved) {
    // The order is now 1, 2, 0, so deleting index 2 must free page 0 and not page 2.
    tabs->moveTab(0, 2);
    EXPECT_EQ(tabs->Object(2), pages[0].data());
    EXPECT_EQ(tabs->IndexOfObject(pages[0]), 2);
    tabs->DeleteTab(2);
    EXPECT_TRUE(pages[0].isNull());
    EXPECT_FALSE(pages[1].isNull());
}
} // namespace
