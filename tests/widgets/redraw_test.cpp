// Redraw suspension: nothing before the main window shows, one window at a time, outermost wins.
#include "framework/redraw.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {
class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override { SetMainShown(true); }
    void TearDown() override {
        // The suspension is shared by the whole process, and OnlyOneWindowAtATime ends with one
        // still held. It is released here because the members, and so the window, are destroyed
        // only after TearDown.
        SuspendRedraw(nullptr);
        SetMainShown(false);
    }
    QWidget window;
    QWidget other;
};

TEST_F(RedrawTest, NothingHappensBeforeTheMainWindowShows) {
    SetMainShown(false);
    EXPECT_FALSE(SuspendRedraw(&window));
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(RedrawFree());
    // Null asks to resume; with nothing suspended the answer is false.
    EXPECT_FALSE(SuspendRedraw(nullptr));
}

TEST_F(RedrawTest, SuspendsAndResumesOneWindow) {
    EXPECT_TRUE(SuspendRedraw(&window));
    EXPECT_FALSE(window.updatesEnabled());
    EXPECT_FALSE(RedrawFree());
    EXPECT_TRUE(SuspendRedraw(nullptr));
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(RedrawFree());
}

TEST_F(RedrawTest, OnlyOneWindowAtATime) {
    ASSERT_TRUE(SuspendRedraw(&window));
    EXPECT_FALSE(SuspendRedraw(&other));
    EXPECT_TRUE(other.updatesEnabled());
}

TEST_F(RedrawTest, NestedSuspensionInnerReturnsFalseAndDoesNotResume) {
    {
        TRedrawSuspension outer(&window);
        EXPECT_TRUE(outer.Suspended());
        {
            // The same window is asked for again, yet the inner object gets no suspension of its
            // own, so its destructor must leave redrawing off.
            TRedrawSuspension inner(&window);
            EXPECT_FALSE(inner.Suspended());
        }
        EXPECT_FALSE(window.updatesEnabled()) << "the inner suspension resumed redrawing";
        EXPECT_FALSE(RedrawFree());
    }
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(RedrawFree());
}

TEST_F(RedrawTest, SuspendedWindowDestroyedMeanwhile) {
    auto* gone = new QWidget;
    ASSERT_TRUE(SuspendRedraw(gone));
    delete gone;
    // Resuming still returns true and frees the slot, but must not touch the deleted widget. The
    // last line proves that another window can then take it.
    EXPECT_TRUE(SuspendRedraw(nullptr));
    EXPECT_TRUE(RedrawFree());
    EXPECT_TRUE(SuspendRedraw(&window));
}
} // namespace
