// The progress window: layout, gauge, and Cancel stopping a running loop at its next step.
#include "framework/gauge.h"
#include "framework/progress_window.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The progress functions work on one shared window and one shared cancel flag. Closing after each
// test, even one that ended early on a failed ASSERT, keeps that state from reaching the next
// test.
class ProgressWindowTest : public ::testing::Test {
protected:
    void TearDown() override { CloseProgress(); }
};

// Queues a real click on the widget, as the user's click waits while a loop runs.
void PostClick(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    // Events are posted rather than sent, so nothing happens until the code under test processes
    // events. The queue takes ownership of them, which is why they are created with new and not
    // deleted here.
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The buttons argument tells what is still held down after the event, hence LeftButton for the
    // press and NoButton for the release.
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

TEST_F(ProgressWindowTest, LayoutAndTexts) {
    ShowProgress(QString(), QStringLiteral("Loading file..."), 0, 200);
    TfrmProcessInfo* w = ProgressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ProgressOpen());
    EXPECT_TRUE(w->isVisible());
    // An empty caption falls back to this default title; a caption that is given replaces it, as
    // CaptionGivenTakesTitleAndHint shows.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Processing Data..."));
    EXPECT_EQ(w->size(), QSize(360, 90));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->pnlInfo->text(), QStringLiteral("Loading file..."));
    EXPECT_EQ(w->pnlInfo->height(), 25);
    EXPECT_EQ(w->pnlInfo->geometry().top(), 0);
    EXPECT_EQ(w->Gauge->MinValue(), 0);
    EXPECT_EQ(w->Gauge->MaxValue(), 200);
    EXPECT_EQ(w->Gauge->statusTip(), QStringLiteral("Progress"));
    EXPECT_EQ(w->btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(w->btnCancel->statusTip(), QStringLiteral("Cancel current operation"));
    EXPECT_TRUE(w->btnCancel->isEnabled());
    // Message above the gauge above the button, all inside the window.
    EXPECT_LT(w->pnlInfo->geometry().bottom(), w->Gauge->mapTo(w, QPoint(0, 0)).y());
    // mapTo turns the gauge's lower edge into window coordinates, so the comparison holds even if
    // the gauge sits inside another container.
    EXPECT_LT(w->Gauge->mapTo(w, QPoint(0, w->Gauge->height())).y(), w->btnCancel->y());
    EXPECT_LE(w->btnCancel->geometry().bottom(), 90);

    StepProgress(100);
    EXPECT_EQ(w->minimumSize(), QSize(360, 90)) << "fixed size";
    EXPECT_EQ(w->maximumSize(), QSize(360, 90));
    w->grab().save(QStringLiteral("/tmp/quillory_progress.png"));
}

TEST_F(ProgressWindowTest, CaptionGivenTakesTitleAndHint) {
    ShowProgress(QStringLiteral("Printing"), QStringLiteral("Page 1"), 1, 10);
    EXPECT_EQ(ProgressWindow()->windowTitle(), QStringLiteral("Printing"));
    EXPECT_EQ(ProgressWindow()->statusTip(), QStringLiteral("Printing"));
}

TEST_F(ProgressWindowTest, StepsMoveTheGaugeWithinItsRange) {
    ShowProgress(QString(), QString(), 10, 20);
    TGauge* gauge = ProgressWindow()->Gauge;
    // The gauge starts at the minimum of the range, not at zero.
    EXPECT_EQ(gauge->Progress(), 10);
    StepProgressByOne();
    StepProgressByOne();
    EXPECT_EQ(gauge->Progress(), 12);
    // The percentage is measured from the minimum: (12 - 10) of (20 - 10) is 20 percent, and 15
    // below gives 50.
    EXPECT_EQ(gauge->PercentDone(), 20);
    StepProgress(15);
    EXPECT_EQ(gauge->PercentDone(), 50);
    // Positions outside the range are clamped to the nearer end: 99 becomes 20 and -5 becomes 10.
    StepProgress(99);
    EXPECT_EQ(gauge->Progress(), 20);
    StepProgress(-5);
    EXPECT_EQ(gauge->Progress(), 10);
}

TEST_F(ProgressWindowTest, CancelStopsALongLoopAtTheNextStep) {
    ShowProgress(QString(), QStringLiteral("Counting"), 0, 1000);
    int stoppedAt = -1;
    for (int step = 1; step <= 1000; ++step) {
        StepProgress(step);
        if (ProgressCancelled()) {
            stoppedAt = step;
            break;
        }
        // The click is queued after the check of step 10, so it is still waiting when that step
        // ends. StepProgress(11) delivers it, the following check sees the flag, and the loop
        // stops at 11.
        if (step == 10) PostClick(ProgressWindow()->btnCancel);
    }
    EXPECT_EQ(stoppedAt, 11);
    // Cancelling closes the window at once, but the flag outlives it so that the running loop can
    // still read it. CloseProgress then clears the flag, even though no window is left.
    EXPECT_TRUE(ProgressCancelled());
    EXPECT_FALSE(ProgressOpen());
    EXPECT_EQ(ProgressWindow(), nullptr);
    StepProgress(12); // nothing: no window
    CloseProgress();
    EXPECT_FALSE(ProgressCancelled());
}

TEST_F(ProgressWindowTest, EscapeCountsAsCancel) {
    ShowProgress(QString(), QString(), 0, 10);
    // keyClick delivers the key directly, so no progress step is needed before the result can be
    // checked.
    QTest::keyClick(ProgressWindow(), Qt::Key_Escape);
    EXPECT_TRUE(ProgressCancelled());
    EXPECT_FALSE(ProgressOpen());
}

TEST_F(ProgressWindowTest, FinishFillsTheGaugeAndDisablesCancel) {
    ShowProgress(QString(), QString(), 0, 50);
    StepProgress(20);
    // Finishing moves the gauge from 20 to the maximum of 50 but leaves the window open; the
    // caller still has to call CloseProgress.
    FinishProgress();
    TfrmProcessInfo* w = ProgressWindow();
    EXPECT_EQ(w->Gauge->Progress(), 50);
    EXPECT_EQ(w->Gauge->PercentDone(), 100);
    EXPECT_FALSE(w->btnCancel->isEnabled());
    // After the finish, Escape must neither close the window nor set the cancel flag, since the
    // work is already done.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(ProgressCancelled());
    EXPECT_TRUE(ProgressOpen());
    CloseProgress();
    EXPECT_FALSE(ProgressOpen());
}

TEST_F(ProgressWindowTest, ShowingAgainReplacesTheOpenWindow) {
    ShowProgress(QString(), QStringLiteral("first"), 0, 10);
    // QPointer turns null when its object is destroyed, so it can be asked about the first window
    // after the replacement.
    QPointer<TfrmProcessInfo> first = ProgressWindow();
    ShowProgress(QString(), QStringLiteral("second"), 0, 10);
    EXPECT_NE(ProgressWindow(), first.data());
    EXPECT_EQ(ProgressWindow()->pnlInfo->text(), QStringLiteral("second"));
    // Deferred deletions wait for an event loop, and this test runs none. They are delivered here
    // by hand, for all receivers because the first argument is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST(Gauge, PaintsNavyBarOnTheWindowColourWithThePercentage) {
    TGauge gauge;
    gauge.resize(200, 20);
    gauge.SetRange(0, 4);
    // 1 of 4 is 25 percent, so the bar covers about 50 of the 200 pixels. Column 5 lies well
    // inside the bar and column 195 well outside it.
    gauge.SetProgress(1);
    EXPECT_EQ(gauge.PercentDone(), 25);
    const QImage image = gauge.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::darkBlue));
    EXPECT_EQ(image.pixelColor(195, 10), gauge.palette().color(QPalette::Window));
    // The text "25%" is drawn in the middle: some pixel there is neither background.
    bool text = false;
    // Columns 80 to 119 are right of the bar, which ends near column 50, so a pixel there that
    // differs from the window colour can only come from the text.
    for (int x = 80; x < 120 && !text; ++x)
        for (int y = 2; y < 18 && !text; ++y)
            text = image.pixelColor(x, y) != gauge.palette().color(QPalette::Window);
    EXPECT_TRUE(text);
}

TEST(Gauge, EmptyRangeIsDoneAtItsEnd) {
    TGauge gauge;
    // With equal ends the span is zero and no ratio can be formed; the gauge then reports 100
    // percent. The second case repeats this with ends other than zero.
    gauge.SetRange(0, 0);
    EXPECT_EQ(gauge.PercentDone(), 100);
    gauge.SetRange(5, 5);
    gauge.SetProgress(5);
    EXPECT_EQ(gauge.PercentDone(), 100);
}
} // namespace
