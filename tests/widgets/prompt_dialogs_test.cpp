// Tests of the prompts TfrmQuery and TfrmAskCombo: request, layout, character filter, answers.
#include "dialogs/prompt_dialogs.h"
#include "support/qt_printers.h"
#include "support/seams.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// An empty set means no restriction, not that nothing is allowed. AllowsAll fails as soon as one
// character is outside the set: "20a4" is refused for its single letter. The row name in the
// message tells which case broke.
TEST(CharSet, EmptyAllowsEverythingOnlyAndAllExceptLimit) {
    struct Row {
        const char* name;
        TCharSet set;
        QString text;
        bool allowed;
    } rows[] = {
        {"empty set", TCharSet(), QStringLiteral("a*?\\/\u00e9\u20ac"), true},
        {"only digits: digits", TCharSet::Only(QStringLiteral("0123456789")), "2024", true},
        {"only digits: letter", TCharSet::Only(QStringLiteral("0123456789")), "20a4", false},
        {"only digits: euro", TCharSet::Only(QStringLiteral("0123456789")), "\u20ac", false},
        {"all but wildcards: name", TCharSet::AllExcept(QStringLiteral("*?\\")),
         QStringLiteral("caf\u00e9 \u20ac.txt"), true},
        {"all but wildcards: star", TCharSet::AllExcept(QStringLiteral("*?\\")), "a*.txt", false},
        {"all but wildcards: backslash", TCharSet::AllExcept(QStringLiteral("*?\\")), "a\\b",
         false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.set.AllowsAll(row.text), row.allowed) << row.name;
}

namespace {

// A filled request shared by several tests. It leaves maxLength unset, so the 255 checked later is
// the default.
TQueryRequest RenameRequest() {
    TQueryRequest r;
    r.caption = QStringLiteral("Rename Document");
    r.clientWidth = 400;
    r.prompt = QStringLiteral("Rename \"notes.txt\" to:");
    r.text = QStringLiteral("notes.txt");
    r.allowed = TCharSet::AllExcept(QStringLiteral("*?\\/"));
    return r;
}

} // namespace

TEST(PromptQuery, TypedCharactersOutsideTheSetAreDroppedAndPastesHoldingThemRefused) {
    TfrmQuery dialog;
    dialog.Request = RenameRequest();
    // Loaded() carries the Request over into the widgets without showing the dialog, so the
    // Request has to be filled before this call.
    dialog.Loaded();
    QLineEdit* edit = dialog.edUserInput;
    edit->selectAll();
    // Typing is filtered one character at a time: of the nine keys, the four in the forbidden set
    // vanish and "abcde" remains. The selectAll before it makes the first key replace "notes.txt".
    QTest::keyClicks(edit, QStringLiteral("a*b?c\\d/e"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcde"));
    // A paste is taken whole or not at all: the star makes "x*y" fail, and its x and y are not
    // inserted either.
    QGuiApplication::clipboard()->setText(QStringLiteral("x*y"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abcde"));
    // The refused paste left the cursor at the end of the text, so this one is appended there.
    QGuiApplication::clipboard()->setText(QStringLiteral("-fine"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abcde-fine"));
}

TEST(PromptQuery, AnEmptySetAcceptsEveryCharacter) {
    TfrmQuery dialog;
    // The Request is untouched here, so its allowed set is the empty one and the characters
    // refused in the rename test are accepted.
    dialog.Loaded();
    QTest::keyClicks(dialog.edUserInput, QStringLiteral("*?\\/:|"));
    EXPECT_EQ(dialog.edUserInput->text(), QStringLiteral("*?\\/:|"));
}

TEST(PromptQuery, TheRequestIsShownAndOkGivesTheText) {
    // The callback receives the dialog opened by ExecQuery and plays the user; the value it
    // returns serves as the dialog's answer. The cast inside is unchecked and relies on ExecQuery
    // opening a TfrmQuery.
    ScopedModal modal([](QDialog& d) {
        auto& dialog = static_cast<TfrmQuery&>(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename Document"));
        EXPECT_EQ(dialog.lbledUserInput->text(), QStringLiteral("Rename \"notes.txt\" to:"));
        EXPECT_EQ(dialog.lbledUserInput->buddy(), dialog.edUserInput);
        EXPECT_EQ(dialog.edUserInput->Text(), QStringLiteral("notes.txt"));
        // The suggested text starts out fully selected, so a user's first key replaces it.
        EXPECT_EQ(dialog.edUserInput->selectedText(), QStringLiteral("notes.txt"));
        EXPECT_EQ(dialog.edUserInput->maxLength(), 255);
        EXPECT_EQ(dialog.Request.text, QString()) << "cleared until OK stores the answer";
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        dialog.edUserInput->selectAll();
        QTest::keyClicks(dialog.edUserInput, QStringLiteral("ideas.txt"));
        return int(QDialog::Accepted);
    });
    TQueryRequest request = RenameRequest();
    EXPECT_TRUE(ExecQuery(nullptr, request));
    EXPECT_EQ(request.text, QStringLiteral("ideas.txt"));
}

TEST(PromptQuery, CancelGivesNoText) {
    ScopedModal modal([](QDialog& d) {
        QTest::keyClicks(static_cast<TfrmQuery&>(d).edUserInput, QStringLiteral("typed"));
        return int(QDialog::Rejected);
    });
    TQueryRequest request = RenameRequest();
    EXPECT_FALSE(ExecQuery(nullptr, request));
    // After a cancel the request holds an empty text, not the "notes.txt" it came with. Callers
    // must look at the return value before using the text, and keep their own copy if they need
    // the old one.
    EXPECT_EQ(request.text, QString());
}

TEST(PromptQuery, DefaultsAndLimits) {
    TfrmQuery dialog;
    dialog.Request.maxLength = 8;
    // Prompt and caption are cut to 120 characters, so 200 go in and 120 are shown. The input
    // limit of 8 is applied as given.
    dialog.Request.prompt = QString(200, QLatin1Char('p'));
    dialog.Request.caption = QString(200, QLatin1Char('c'));
    dialog.Loaded();
    EXPECT_EQ(dialog.edUserInput->maxLength(), 8);
    EXPECT_EQ(dialog.lbledUserInput->text().size(), 120);
    EXPECT_EQ(dialog.windowTitle().size(), 120);
    // A request left at its defaults shows the default title and the designed size of 321 by 81,
    // which the layout tests below build on.
    TfrmQuery plain;
    plain.Loaded();
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Input"));
    EXPECT_EQ(plain.width(), 321);
    EXPECT_EQ(plain.height(), 81);
}

TEST(PromptLayout, DesignedButtonsSitEightPixelsFromTheRightEdge) {
    TfrmQuery dialog;
    dialog.Loaded();
    // QRect::right() is the last column inside the button, x + width - 1, so adding 1 gives the
    // true edge and 8 is the margin to the window border.
    EXPECT_EQ(dialog.BBOk->geometry().right() + 1 + 8, dialog.width());
    EXPECT_EQ(dialog.BBCancel->x(), dialog.BBOk->x());
    EXPECT_GT(dialog.BBCancel->y(), dialog.BBOk->geometry().bottom());
    EXPECT_LT(dialog.Bevel1->geometry().right(), dialog.BBOk->x());
    EXPECT_TRUE(dialog.Bevel1->geometry().contains(dialog.edUserInput->geometry()));
}

TEST(PromptLayout, AWidthOf540WidensInputAndBevelAndMovesTheButtonsBy219) {
    for (const bool combo : {false, true}) {
        // The two dialogs share the base TPromptForm, but their inputs are reached through the
        // concrete classes. The inputs are therefore picked up through typed pointers first, and
        // ownership then passes to the base pointers so that the checks below serve both.
        std::unique_ptr<TPromptForm> designed, wide;
        QWidget *designedInput, *wideInput;
        if (combo) {
            auto* a = new TfrmAskCombo;
            auto* b = new TfrmAskCombo;
            designedInput = a->edUserInput;
            wideInput = b->edUserInput;
            designed.reset(a);
            wide.reset(b);
        } else {
            auto* a = new TfrmQuery;
            auto* b = new TfrmQuery;
            designedInput = a->edUserInput;
            wideInput = b->edUserInput;
            designed.reset(a);
            wide.reset(b);
        }
        // The width must be set before Loaded(), which applies it. The other dialog keeps the
        // designed width of 321, and 540 - 321 = 219 is the difference expected in the checks
        // below.
        wide->Request.clientWidth = 540;
        designed->Loaded();
        wide->Loaded();
        EXPECT_EQ(wide->width(), 540);
        EXPECT_EQ(wideInput->width() - designedInput->width(), 219) << combo;
        EXPECT_EQ(wide->Bevel1->width() - designed->Bevel1->width(), 219);
        EXPECT_EQ(wide->BBOk->x() - designed->BBOk->x(), 219);
        EXPECT_EQ(wide->BBCancel->x() - designed->BBCancel->x(), 219);
        EXPECT_EQ(wide->lbledUserInput->width(), wideInput->width()) << "the label takes it too";
    }
}

TEST(PromptLayout, ResizingKeepsOkAtTheEdgeAndStretchesTheInput) {
    TfrmQuery dialog;
    dialog.show();
    // Read after show(), so the value comes from the finished layout and the later difference of
    // 50 is due to the resize alone.
    const int input = dialog.edUserInput->width();
    dialog.resize(dialog.width() + 50, dialog.height());
    EXPECT_EQ(dialog.BBOk->geometry().right() + 1 + 8, dialog.width());
    EXPECT_EQ(dialog.edUserInput->width(), input + 50);
}

TEST(PromptLayout, ALongPromptWrapsAboveTheInput) {
    TfrmQuery dialog;
    dialog.Request.prompt = QStringLiteral("Rename \"a rather long document name that will not "
                                           "fit on one line of the prompt.txt\" to:");
    dialog.Loaded();
    // A label taller than the height of one text line shows that the prompt wrapped. The checks
    // after it make sure that the input and the bevel moved down with it and still fit in the
    // window.
    EXPECT_GT(dialog.lbledUserInput->height(), dialog.lbledUserInput->fontMetrics().height());
    EXPECT_GE(dialog.edUserInput->y(), dialog.lbledUserInput->geometry().bottom());
    EXPECT_TRUE(dialog.Bevel1->geometry().contains(dialog.edUserInput->geometry()));
    EXPECT_LE(dialog.Bevel1->geometry().bottom(), dialog.height());
}

TEST(PromptAskCombo, OkAddsTheNewTextAtTheTopOfTheList) {
    ScopedModal modal([](QDialog& d) {
        auto& dialog = static_cast<TfrmAskCombo&>(d);
        // The list appears in the caller's order, and the starting text is shown without having to
        // be one of its entries.
        EXPECT_EQ(dialog.edUserInput->Items(), (QStringList{"http://b", "http://a"}));
        EXPECT_EQ(dialog.edUserInput->Text(), QStringLiteral("start"));
        EXPECT_EQ(dialog.edUserInput->maxVisibleItems(), 10);
        // The selection is made on the combo's inner line edit, so the typed text replaces "start"
        // instead of being added to it.
        dialog.edUserInput->lineEdit()->selectAll();
        QTest::keyClicks(dialog.edUserInput, QStringLiteral("http://new"));
        return int(QDialog::Accepted);
    });
    QStringList history{"http://b", "http://a"};
    QString text = QStringLiteral("start");
    EXPECT_TRUE(AskWithList(nullptr, 540, 255, &history, text,
                            QStringLiteral("Open Link in browser..."),
                            QStringLiteral("Select, complete or type a URL")));
    EXPECT_EQ(text, QStringLiteral("http://new"));
    // The new text goes in front and the older entries keep their order, so the caller's list
    // grows from two to three with the latest answer first.
    EXPECT_EQ(history, (QStringList{"http://new", "http://b", "http://a"}));
}

TEST(PromptAskCombo, AListedTextStaysWhereItIsAndCaseCounts) {
    ScopedModal modal([](QDialog& d) {
        auto& dialog = static_cast<TfrmAskCombo&>(d);
        // The list holds "b" but not "B". A comparison that ignored case would find a match and
        // leave the list at two entries.
        dialog.edUserInput->SetText(QStringLiteral("B"));
        return int(QDialog::Accepted);
    });
    QStringList history{"a", "b"};
    QString text;
    EXPECT_TRUE(AskWithList(nullptr, 0, 0, &history, text, QString(), QString()));
    EXPECT_EQ(history, (QStringList{"B", "a", "b"})) << "case-sensitive: B is new";
}

TEST(PromptAskCombo, CancelAndEmptyOkLeaveTextAndListAlone) {
    // Both ways out must count as no answer: Cancel after typing, and OK with an empty input.
    // AskWithList returns false in either case, so a true result comes with a text that is not
    // empty.
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        ScopedModal modal([answer](QDialog& d) {
            auto& dialog = static_cast<TfrmAskCombo&>(d);
            if (answer == QDialog::Rejected)
                QTest::keyClicks(dialog.edUserInput, QStringLiteral("typed"));
            else
                dialog.edUserInput->lineEdit()->clear();
            return answer;
        });
        QStringList history{"one"};
        QString text = QStringLiteral("initial");
        EXPECT_FALSE(AskWithList(nullptr, 0, 0, &history, text, QString(), QString())) << answer;
        EXPECT_EQ(text, QStringLiteral("initial"));
        EXPECT_EQ(history, (QStringList{"one"}));
    }
}

TEST(PromptAskCombo, WithoutAListOnlyTheTextComesBack) {
    ScopedModal modal([](QDialog& d) {
        QTest::keyClicks(static_cast<TfrmAskCombo&>(d).edUserInput, QStringLiteral("x"));
        return int(QDialog::Accepted);
    });
    QString text;
    // A null list is allowed: there is no history to offer or extend, and the typed text is still
    // returned.
    EXPECT_TRUE(AskWithList(nullptr, 0, 0, nullptr, text, QString(), QString()));
    EXPECT_EQ(text, QStringLiteral("x"));
}

TEST(PromptShown, OpensCentredWithTheInputFocusedAndAFixedHeight) {
    TfrmQuery dialog;
    dialog.Request = RenameRequest();
    dialog.show();
    // Keyboard focus needs an active window, and activation takes effect through events. The short
    // wait lets them run before the focus is checked.
    QApplication::setActiveWindow(&dialog);
    QTest::qWait(20);
    EXPECT_TRUE(dialog.edUserInput->hasFocus());
    // Equal limits lock the height, while the width has just a lower limit, so the user can widen
    // the dialog for long texts.
    EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight());
    EXPECT_EQ(dialog.minimumWidth(), 321) << "the designed width is the least";
    const QRect screen = ScreenRectOf(&dialog);
    // The tolerance of 2 pixels covers rounding when an odd width is halved.
    EXPECT_NEAR(dialog.frameGeometry().center().x(), screen.center().x(), 2);
    QTest::keyClicks(dialog.edUserInput, QStringLiteral("new.txt"));
    // The dialog runs without ExecQuery here, so this shows that Enter itself closes it as
    // accepted and stores the typed text in the Request.
    QTest::keyClick(dialog.edUserInput, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << "Enter presses OK";
    EXPECT_EQ(dialog.Request.text, QStringLiteral("new.txt"));
}

TEST(PromptShown, EnterInTheDropDownPressesOkAndAddsTheText) {
    TfrmAskCombo dialog;
    // The entry is added straight to the combo, before show(), and must survive the loading of the
    // dialog.
    dialog.edUserInput->AddString(QStringLiteral("old"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::qWait(20);
    ASSERT_TRUE(dialog.edUserInput->hasFocus());
    QTest::keyClicks(dialog.edUserInput, QStringLiteral("fresh"));
    QTest::keyClick(dialog.edUserInput, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Request.text, QStringLiteral("fresh"));
    // The dialog puts the new text at the top of its own list when OK is pressed; AskWithList
    // takes no part in this test.
    EXPECT_EQ(dialog.edUserInput->Items(), (QStringList{"fresh", "old"}));
}
