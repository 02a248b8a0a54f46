// Message boxes: the text as shown, beeps, the "Error: " prefix, the real box and the
// stay-on-top suspension around it.
#include "framework/errors.h"
#include "framework/message_boxes.h"
#include "support/seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// Runs `inspect` on the next real message box once it is up, then presses `button` in it.
void WithNextBox(std::function<void(QMessageBox&)> inspect, QMessageBox::StandardButton button) {
    // This must be called before the function that shows the box. That function blocks in its own
    // event loop, and the zero timer fires inside that loop, when the box is up. The callback is
    // moved into the lambda because it runs after WithNextBox has returned.
    QTimer::singleShot(0, qApp, [inspect = std::move(inspect), button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box is up";
        inspect(*box);
        // The click ends the box's loop and lets the blocked call return its answer, so the
        // inspection has to come first, while the box still exists.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

// Each tab becomes one space and neighbouring spaces are not merged: the double tab before "end"
// gives two.
TEST(MessageBoxes, TabsShowAsSpaces) {
    ScopedMessageBoxes boxes;
    ShowInfo(QStringLiteral("Name:\tvalue\t\tend"), false);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Name: value  end"));
}

TEST(MessageBoxes, RealBoxShowsSpacesAndReturnsThePressedButton) {
    QString shown;
    bool onTop = false;
    // The lambda writes to locals by reference. They stay alive for it because the call below does
    // not return until the box has been answered from inside that lambda.
    WithNextBox(
        [&](QMessageBox& box) {
            shown = box.text();
            onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box.grab().save(QStringLiteral("/tmp/quillory_message_box.png"));
        },
        QMessageBox::No);
    const TMsgResult answer = AskYesNoCancel(QStringLiteral("Save\tchanges?"), false);
    EXPECT_EQ(answer, mbNo);
    // The real box must get the same tab replacement as the recorded one, so its text is read from
    // the widget itself.
    EXPECT_EQ(shown, QStringLiteral("Save changes?"));
    EXPECT_TRUE(onTop);
}

TEST(MessageBoxes, RealBoxIsParentedToTheActiveWindow) {
    QWidget window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.show();
    window.activateWindow();
    // The parent is chosen from the active window when the box is made, so the test must not go on
    // until this window really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* parent = nullptr;
    // Just the parent's address is taken out of the box; it is compared after the box has closed,
    // and the box itself is not touched again.
    WithNextBox([&](QMessageBox& box) { parent = box.parentWidget(); }, QMessageBox::Ok);
    ShowError(QStringLiteral("x"));
    EXPECT_EQ(parent, &window);
}

// The prefix is added for both kinds of exception: code 2 in EFail yields the text "File not
// found", while a standard exception supplies its own message.
TEST(MessageBoxes, ReportErrorPrefixesErrorAndBeeps) {
    ScopedMessageBoxes boxes;
    ReportError(EFail(2));
    ReportError(std::runtime_error("plain failure"));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Error: File not found"));
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("Error: plain failure"));
    EXPECT_EQ(boxes.Shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(boxes.Shown()[0].buttons, mbOK);
    EXPECT_EQ(boxes.Shown()[0].beep, TMsgBeep::Exclamation);
}

TEST(MessageBoxes, KindsButtonsAndBeepsOfEachBox) {
    const struct {
        const char* name;
        // The call is kept as a function so that it runs only when its row is reached, after that
        // row's recorder has been set up.
        std::function<void()> show;
        TMsgKind kind;
        TMsgButtons buttons;
        TMsgBeep beep;
    } rows[] = {
        {"ShowError", [] { ShowError(QStringLiteral("t")); }, TMsgKind::Error, mbOK,
         TMsgBeep::Exclamation},
        {"ShowInfo beep", [] { ShowInfo(QStringLiteral("t"), true); }, TMsgKind::Information, mbOK,
         TMsgBeep::Default},
        {"ShowInfo quiet", [] { ShowInfo(QStringLiteral("t"), false); }, TMsgKind::Information,
         mbOK, TMsgBeep::None},
        {"AskYesNo beep", [] { AskYesNo(QStringLiteral("t"), true); }, TMsgKind::Confirmation,
         mbYes | mbNo, TMsgBeep::Default},
        {"AskYesNo quiet", [] { AskYesNo(QStringLiteral("t"), false); }, TMsgKind::Confirmation,
         mbYes | mbNo, TMsgBeep::None},
        {"AskYesNoCancel", [] { AskYesNoCancel(QStringLiteral("t"), true); },
         TMsgKind::Confirmation, mbYes | mbNo | mbCancel, TMsgBeep::Default},
        {"ShowMessageBox", [] { ShowMessageBox(QStringLiteral("t"), TMsgKind::Warning, mbOK); },
         TMsgKind::Warning, mbOK, TMsgBeep::None},
    };
    for (const auto& row : rows) {
        // A new recorder for each row keeps the boxes of earlier rows out, so exactly one entry is
        // expected and entry 0 belongs to this row. The size check must stop the test before that
        // entry is read.
        ScopedMessageBoxes boxes;
        row.show();
        ASSERT_EQ(boxes.Shown().size(), 1u) << row.name;
        EXPECT_EQ(boxes.Shown()[0].kind, row.kind) << row.name;
        EXPECT_EQ(boxes.Shown()[0].buttons, row.buttons) << row.name;
        EXPECT_EQ(boxes.Shown()[0].beep, row.beep) << row.name;
    }
}

TEST(MessageBoxes, AskYesNoIsTrueOnlyForYes) {
    // The answers are used up in order, Yes for the first call and No for the second.
    ScopedMessageBoxes boxes({mbYes, mbNo});
    EXPECT_TRUE(AskYesNo(QStringLiteral("q"), false));
    EXPECT_FALSE(AskYesNo(QStringLiteral("q"), false));
}

TEST(MessageBoxes, StayOnTopIsSuspendedWhileTheBoxIsUp) {
    std::vector<bool> calls;
    bool suspendedDuringBox = false;
    SetTopMostSuspender([&](bool suspend) { calls.push_back(suspend); });
    SetMessageBoxResponder([&](const TMessageBoxRecord&) {
        // The responder runs where the box would be shown. At that moment the list must hold a
        // single true: suspension has begun and has not yet been undone.
        suspendedDuringBox = calls == std::vector<bool>{true};
        return mbOK;
    });
    ShowInfo(QStringLiteral("i"), false);
    EXPECT_TRUE(suspendedDuringBox);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    // Restored also when the box fails.
    calls.clear();
    // A responder that throws shows that the restore does not depend on a normal return: the
    // exception reaches the caller, and false has still been recorded after true.
    SetMessageBoxResponder([](const TMessageBoxRecord&) -> TMsgResult {
        throw std::runtime_error("responder failed");
    });
    EXPECT_THROW(ShowError(QStringLiteral("e")), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // Both hooks outlive the test body, and the suspender refers to the local list, so they are
    // cleared before that list goes out of scope.
    SetMessageBoxResponder(nullptr);
    SetTopMostSuspender(nullptr);
}
} // namespace
