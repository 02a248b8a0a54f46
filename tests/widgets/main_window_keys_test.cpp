// The main window's desktop keys, tab closing and format panels, driven by real keys and clicks.
#include "app/file_page.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "framework/tab_set.h"
#include "support/seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Returns the window when it is active and its page has the keyboard focus, because the tests
// below drive it by shortcuts, which Qt delivers within the active window. The options keep their
// defaults, so no file is opened and no page holds text.
std::unique_ptr<TQRM_FrmNotepad> MakeWindow() {
    TStartupOptions options;
    auto w = std::make_unique<TQRM_FrmNotepad>(options);
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    // Activation is granted by the window system some time after the request, so the event loop
    // has to run until it arrives. A timeout records a failure but the window is still returned,
    // since EXPECT does not leave the function.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->CurrentPage()->setFocus();
    QApplication::processEvents();
    return w;
}

// Three untitled pages; the second holds unsaved text.
void AddPages(TQRM_FrmNotepad& w) {
    // With reuse left on, a new page could take over the blank first one, and the tests that count
    // three tabs would find fewer.
    w.Pages().ReuseBlankPage = false;
    w.NewPage(QString(), true);
    // The page just made is the current one, so the text lands in the tab at index 1. The next
    // NewPage then makes a different page current, which lets a test tell the clicked tab from the
    // current one.
    QTest::keyClicks(w.CurrentPage(), QStringLiteral("unsaved"));
    w.NewPage(QString(), true);
    QApplication::processEvents();
}

// Focus goes back to the page before the key is sent, as an earlier dialog or popup may have taken
// it. The events run afterwards so that work queued by the command is done before the caller
// checks its effect.
void Press(TQRM_FrmNotepad& w, QKeySequence key) {
    w.CurrentPage()->setFocus();
    QTest::keySequence(w.CurrentPage(), key);
    QApplication::processEvents();
}
} // namespace

// The exit key is pressed twice on the same draft: Cancel must leave the window and its text in
// place, or the second round would have nothing to ask about; No must then let the window close.
TEST(MainWindowKeys, CtrlQExitsAndAsksFirstForUnsavedText) {
    auto w = MakeWindow();
    QTest::keyClicks(w->CurrentPage(), QStringLiteral("draft"));
    {
        // The inner block ends this set of answers before the next one is installed with a
        // different answer.
        ScopedMessageBoxes boxes({mbCancel});
        Press(*w, QKeySequence(QStringLiteral("Ctrl+Q")));
        EXPECT_EQ(boxes.Texts(), QStringList{"Save changes to \"Untitled.1\"?"});
        EXPECT_TRUE(w->isVisible());
    }
    ScopedMessageBoxes boxes({mbNo});
    Press(*w, QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_FALSE(w->isVisible());
}

// Each pass must leave the main window as it found it, because both keys are tried on the same
// window and the list of open dialogs has to hold exactly one name each time.
TEST(MainWindowKeys, BothReplaceKeysOpenTheReplaceDialog) {
    auto w = MakeWindow();
    QTest::keyClicks(w->CurrentPage(), QStringLiteral("text to search")); // Replace needs text
    for (const char* key : {"Ctrl+H", "Ctrl+R"}) {
        SCOPED_TRACE(key);
        Press(*w, QKeySequence(QString::fromLatin1(key)));
        QStringList shown;
        // The dialog is found by what is on screen: visible top-level widgets other than the main
        // window. Its class name comes from the meta object, so the dialog's type need not be
        // known here. Closing it at once keeps it out of the next pass.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != w.get()) {
                shown << QString::fromLatin1(top->metaObject()->className());
                top->close();
            }
        EXPECT_EQ(shown, QStringList{"TfrmReplace"});
        w->activateWindow();
        // The second key would miss the main window while the closed dialog's activation is still
        // being handed back, so the loop stops here if the window does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
}

TEST(MainWindowKeys, OlderKeysKeepTheirCommands) {
    auto w = MakeWindow();
    TFilePage* page = w->CurrentPage();
    page->SetSelText(QStringLiteral("one\ntwo\nthree"));
    // A selection of length 0 at position 0 puts the caret on the first line. Ctrl+Y then removes
    // "one" with its line break and leaves "two\nthree".
    page->SetSel(0, 0);
    Press(*w, QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(page->Text(), "two\nthree") << "Ctrl+Y deletes the caret's line";
    // The state before the key is read from the page, so the check holds whichever way word wrap
    // starts.
    const bool wrap = page->WordWrap();
    Press(*w, QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_EQ(page->WordWrap(), !wrap) << "Ctrl+W toggles word wrap";
    EXPECT_TRUE(w->isVisible());
}

// The third page is current while the second tab is clicked, so closing the current page by
// mistake would show up both in the question's name and in the objects that remain.
TEST(MainWindowKeys, MiddleClickClosesTheTabUnderThePointer) {
    auto w = MakeWindow();
    AddPages(*w);
    TEnhTabSet* tabs = w->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    // Kept by identity because indexes shift: once tab 1 is gone, the object that was at index 2
    // must be at index 1.
    QObject* third = tabs->Object(2);
    {
        ScopedMessageBoxes boxes({mbNo});
        QTest::mouseClick(tabs, Qt::MiddleButton, Qt::NoModifier, tabs->tabRect(1).center());
        QApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), QStringList{"Save changes to \"Untitled.2\"?"})
            << "the clicked tab's page is asked about, not the current one";
    }
    // This has to stop the test on failure, since the lines below read tabs 0 and 1.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Untitled.1");
    EXPECT_EQ(tabs->Object(1), third);
    // A middle click beside the tabs closes nothing.
    QTest::mouseClick(tabs, Qt::MiddleButton, Qt::NoModifier,
                      QPoint(tabs->tabRect(1).right() + 30, tabs->tabRect(1).center().y()));
    // Running the events first means that a close which was only queued by the click would still
    // be counted.
    QApplication::processEvents();
    EXPECT_EQ(tabs->count(), 2);
}

TEST(MainWindowKeys, EachTabHasACloseButtonThatClosesItsPage) {
    auto w = MakeWindow();
    AddPages(*w);
    TEnhTabSet* tabs = w->Tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        // The style decides on which side of a tab Qt puts the close button, so the right side is
        // tried first and then the left.
        auto* button = qobject_cast<QAbstractButton*>(tabs->tabButton(i, QTabBar::RightSide));
        if (!button) button = qobject_cast<QAbstractButton*>(tabs->tabButton(i, QTabBar::LeftSide));
        ASSERT_NE(button, nullptr) << "tab " << i;
    }
    // The button is looked up at the moment of each click, because closing a page renumbers the
    // tabs behind it.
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
    // No answer is prepared here: the first page was never typed in, so it should close without a
    // question.
    QTest::mouseClick(closeButton(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(tabs->count(), 2);
    // The second page has moved from index 1 to 0. Its star shows that the cancelled close left
    // the text unsaved and did not discard it.
    EXPECT_EQ(tabs->tabText(0), "Untitled.2*");
}

namespace {
// A panel may be a label or a button, so both kinds are searched by object name. If neither
// exists, the returned text matches none of the expected values, and the comparison fails readably
// instead of reading through a null pointer.
QString Panel(TQRM_FrmNotepad& w, const char* name) {
    if (auto* label = w.findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
    if (auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name)))
        return button->text();
    return QStringLiteral("(no panel)");
}
} // namespace

TEST(MainWindowStatus, CharacterSetAndLineEndPanelsFollowThePage) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* charSet;
        const char* lineEnds;
    };
    // The UTF-16 rows give their length because a QByteArray built from a plain literal ends at
    // the first zero byte. The LE row has 2 mark bytes and 3 characters of 2 bytes, 8 in all; the
    // BE row has 2 + 4 * 2 = 10. In "ansi.txt" the byte E9 followed by CR is not valid UTF-8, so
    // that row must fall to the single-byte set.
    const Case cases[] = {
        {"plain.txt", "one\ntwo\n", "UTF-8", "LF"},
        {"bom.txt", "\xEF\xBB\xBFone\r\ntwo\r\n", "UTF-8 with BOM", "CR LF"},
        {"ansi.txt", "caf\xE9\r\n", "Windows-1252", "CR LF"},
        {"le.txt", QByteArray("\xFF\xFEo\0k\0\n\0", 8), "UTF-16 LE", "LF"},
        {"be.txt", QByteArray("\xFE\xFF\0o\0k\0\r\0\n", 10), "UTF-16 BE", "CR LF"},
    };
    QStringList names;
    // Each QFile closes at the end of its pass, so the bytes are on disk before the window reads
    // them. The names are collected in table order, which lets tab i be compared with cases[i].
    for (const Case& c : cases) {
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        names << f.fileName();
    }
    TStartupOptions options;
    options.words = names;
    TQRM_FrmNotepad w(options);
    w.show();
    QApplication::processEvents();
    // Five files must give five tabs, with no untitled page left over. The loop below indexes the
    // table by tab number, so a different count must stop the test.
    ASSERT_EQ(w.Tabs()->count(), int(std::size(cases)));
    for (int i = 0; i < w.Tabs()->count(); ++i) {
        SCOPED_TRACE(cases[i].name);
        w.SelectPage(i);
        QApplication::processEvents();
        EXPECT_EQ(Panel(w, "PCharSet"), cases[i].charSet);
        EXPECT_EQ(Panel(w, "PLineEnds"), cases[i].lineEnds);
    }
    w.SelectPage(1);
    // The second page was loaded as "UTF-8 with BOM". Going to another page and back makes the
    // window show the panels for it anew, and they must give the page's present state, not what
    // was found at loading.
    w.CurrentPage()->SetAsciiText(true);
    w.SelectPage(0);
    w.SelectPage(1);
    EXPECT_EQ(Panel(w, "PCharSet"), "DOS/OEM");
}

TEST(MainWindowStatus, ClickOnTheLineEndPanelOffersTheOtherStyleAndASaveWritesIt) {
    QTemporaryDir dir;
    const QString name = dir.filePath("unix.txt");
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\n");
    }
    TStartupOptions options;
    options.words = {name};
    TQRM_FrmNotepad w(options);
    w.show();
    QApplication::processEvents();
    auto* panel = w.findChild<QAbstractButton*>("PLineEnds");
    ASSERT_NE(panel, nullptr);
    // The file starts with LF, so the first menu offers CR LF; after that choice the second menu
    // must offer LF again. The order of the list is therefore part of the test.
    for (const char* next : {"CR LF", "LF"}) {
        SCOPED_TRACE(next);
        QTest::mouseClick(panel, Qt::LeftButton);
        QApplication::processEvents();
        // The menu is expected to be still open after the click has returned, so it can be fetched
        // as the active popup and clicked like any other widget.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* offer = menu->actions().at(0);
        EXPECT_EQ(offer->text(), next);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(offer).center());
        QApplication::processEvents();
        EXPECT_EQ(panel->text(), next);
        EXPECT_TRUE(w.CurrentPage()->Modified());
        EXPECT_EQ(w.Tabs()->tabText(0), "unix.txt*");
        // Saving between the passes clears the modified state, so in the second pass the mark and
        // the star can come only from the second change of style.
        if (QLatin1String(next) == QLatin1String("CR LF")) {
            ASSERT_TRUE(w.SavePage(w.CurrentPage()));
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Both line ends are converted on disk: 8 bytes were written at the start and 10 are
            // read back.
            EXPECT_EQ(f.readAll(), "one\r\ntwo\r\n");
            EXPECT_FALSE(w.CurrentPage()->Modified());
        }
    }
}

TEST(MainWindowFont, AMissingStoredFamilyGivesWayToTheSystemFixedFont) {
    // The fallback can be seen only where the family is absent, so a system that has it fails here
    // before a window is made.
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Courier New")))
        << "this check needs a system without the stored default family";
    auto w = MakeWindow();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont shown = w->CurrentPage()->font();
    EXPECT_EQ(shown.family(), fixed.family());
    // The size must be the stored one even when the system's fixed font has another, so only the
    // family is compared with that font.
    EXPECT_EQ(shown.pointSize(), 10) << "the stored size stays";
}
