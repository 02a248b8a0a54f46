// The main window's desktop keys and tab closing, driven by real key presses and mouse clicks.
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "support/seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {
std::unique_ptr<TQRM_FrmNotepad> MakeWindow() {
    TStartupOptions options;
    auto w = std::make_unique<TQRM_FrmNotepad>(options);
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->CurrentPage()->setFocus();
    QApplication::processEvents();
    return w;
}

// Three untitled pages; the second holds unsaved text.
void AddPages(TQRM_FrmNotepad& w) {
    w.Pages().ReuseBlankPage = false;
    w.NewPage(QString(), true);
    QTest::keyClicks(w.CurrentPage(), QStringLiteral("unsaved"));
    w.NewPage(QString(), true);
    QApplication::processEvents();
}

void Press(TQRM_FrmNotepad& w, QKeySequence key) {
    w.CurrentPage()->setFocus();
    QTest::keySequence(w.CurrentPage(), key);
    QApplication::processEvents();
}
} // namespace

TEST(MainWindowKeys, CtrlQExitsAndAsksFirstForUnsavedText) {
    auto w = MakeWindow();
    QTest::keyClicks(w->CurrentPage(), QStringLiteral("draft"));
    {
        ScopedMessageBoxes boxes({mbCancel});
        Press(*w, QKeySequence(QStringLiteral("Ctrl+Q")));
        EXPECT_EQ(boxes.Texts(), QStringList{"Save changes to \"Untitled.1\"?"});
        EXPECT_TRUE(w->isVisible());
    }
    ScopedMessageBoxes boxes({mbNo});
    Press(*w, QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_FALSE(w->isVisible());
}

TEST(MainWindowKeys, BothReplaceKeysOpenTheReplaceDialog) {
    auto w = MakeWindow();
    QTest::keyClicks(w->CurrentPage(), QStringLiteral("text to search")); // Replace needs text
    for (const char* key : {"Ctrl+H", "Ctrl+R"}) {
        SCOPED_TRACE(key);
        Press(*w, QKeySequence(QString::fromLatin1(key)));
        QStringList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != w.get()) {
                shown << QString::fromLatin1(top->metaObject()->className());
                top->close();
            }
        EXPECT_EQ(shown, QStringList{"TfrmReplace"});
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
}

TEST(MainWindowKeys, OlderKeysKeepTheirCommands) {
    auto w = MakeWindow();
    TFilePage* page = w->CurrentPage();
    page->SetSelText(QStringLiteral("one\ntwo\nthree"));
    page->SetSel(0, 0);
    Press(*w, QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(page->Text(), "two\nthree") << "Ctrl+Y deletes the caret's line";
    const bool wrap = page->WordWrap();
    Press(*w, QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_EQ(page->WordWrap(), !wrap) << "Ctrl+W toggles word wrap";
    EXPECT_TRUE(w->isVisible());
}

TEST(MainWindowKeys, MiddleClickClosesTheTabUnderThePointer) {
    auto w = MakeWindow();
    AddPages(*w);
    TEnhTabSet* tabs = w->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    QObject* third = tabs->Object(2);
    {
        ScopedMessageBoxes boxes({mbNo});
        QTest::mouseClick(tabs, Qt::MiddleButton, Qt::NoModifier, tabs->tabRect(1).center());
        QApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{"Save changes to \"Untitled.2\"?"})
            << "the clicked tab's page is asked about, not the current one";
    }
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Untitled.1");
    EXPECT_EQ(tabs->Object(1), third);
    // A middle click beside the tabs closes nothing.
    QTest::mouseClick(tabs, Qt::MiddleButton, Qt::NoModifier,
                      QPoint(tabs->tabRect(1).right() + 30, tabs->tabRect(1).center().y()));
    QApplication::processEvents();
    EXPECT_EQ(tabs->count(), 2);
}

TEST(MainWindowKeys, EachTabHasACloseButtonThatClosesItsPage) {
    auto w = MakeWindow();
    AddPages(*w);
    TEnhTabSet* tabs = w->Tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        auto* button = qobject_cast<QAbstractButton*>(tabs->tabButton(i, QTabBar::RightSide));
        if (!button) button = qobject_cast<QAbstractButton*>(tabs->tabButton(i, QTabBar::LeftSide));
        ASSERT_NE(button, nullptr) << "tab " << i;
    }
    auto closeButton = [&](int i) {
        QWidget* b = tabs->tabButton(i, QTabBar::RightSide);
        return b ? b : tabs->tabButton(i, QTabBar::LeftSide);
    };
    {
        ScopedMessageBoxes boxes({mbCancel});
        QTest::mouseClick(closeButton(1), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{"Save changes to \"Untitled.2\"?"});
    }
    EXPECT_EQ(tabs->count(), 3) << "Cancel keeps the page";
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Untitled.2*");
}
