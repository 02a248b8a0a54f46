// What the main window shows of the document's state: the tool buttons after each event, the
// status text, and the buttons' clicks.
#include "app/command_ids.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "app/window_search.h"
#include "framework/modal.h"
#include "framework/tab_set.h"
#include "framework/tray_icon.h"
#include "main_window_fixture.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QToolButton>
#include <QWindowStateChangeEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Drives whole main windows with keys, clicks, menu actions and handed-over parameters, then
// checks what the user would see: buttons, status and caret text, tabs, colours, saved files and
// window placement. Tests get a window from this helper, or build one from their own
// TStartupOptions when they need a settings file. Events are processed between an action and its
// check wherever the display is updated later. The clipboard, the application palette and the tray
// setting are shared by the whole process, so tests set them before use or restore them through
// scope objects.
std::unique_ptr<TQRM_FrmNotepad> MakeWindow(const QStringList& words = {}) {
    TStartupOptions options;
    options.words = words;
    return ShowActiveWindow(options);
}

void WriteFileAt(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Returns the full path so that it can be passed on as a start word. The QFile destructor flushes
// and closes the file before the caller gets the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return dir.filePath(name);
}

// Lets the tests write keys as text. The call inside needs the leading "::", because plain Key
// would find this overload first and a QKeySequence doesn't convert to its parameter.
void Key(QWidget* w, const char* keys) {
    ::Key(w, QKeySequence(QString::fromLatin1(keys)));
}

// The buttons whose state follows the document, as the user reads them: enabled, and for
// the "W" button pressed.
struct TButtonsSeen {
    // The order matters: Seen and the expected rows of the button test fill these members by
    // position.
    bool save, undo, print, copy, pasteTime, find, replace, wrap;
};

// Reads the small buttons. The last value is the pressed state of the wrap button, while the
// others tell whether a button is enabled.
TButtonsSeen Seen(TMainCommands& c) {
    auto on = [&c](const char* name) { return c.Button(name)->isEnabled(); };
    return {on("SBSave"),      on("SBUndo"), on("SBPrint"),   on("SBCopy"),
            on("SBPasteTime"), on("SBFind"), on("SBReplace"), c.Button("SBWordWrap")->isChecked()};
}

// Turns the states into one line, so a failed comparison shows which button differs instead of two
// unreadable structures.
std::string Describe(const TButtonsSeen& b) {
    return QStringLiteral("save %1 undo %2 print %3 copy %4 time %5 find %6 replace %7 wrap %8")
        .arg(b.save)
        .arg(b.undo)
        .arg(b.print)
        .arg(b.copy)
        .arg(b.pasteTime)
        .arg(b.find)
        .arg(b.replace)
        .arg(b.wrap)
        .toStdString();
}
} // namespace

// The rows are one continuous session in one window: each starts from the state the row before
// left, so they can't be reordered or run alone. Undo goes off on saving, copy and print need text
// but no selection, and wrap belongs to the page, which is why it is off again back in the first
// file.
TEST(ToolButtons, FollowTheRulesAfterEveryEvent) {
    QTemporaryDir dir;
    const QString a = WriteFile(dir, "a.txt", "first line\nsecond line\n");
    const QString b = WriteFile(dir, "b.txt", "locked\n");
    auto w = MakeWindow({a});
    TMainCommands& c = w->Commands();
    // Asks for the current page at every use, because some rows switch to another page and a
    // stored pointer would send keys to the old one.
    auto page = [&w] { return static_cast<QWidget*>(w->CurrentPage()); };
    struct Row {
        const char* event;
        std::function<void()> act;
        TButtonsSeen expected;
    } rows[] = {
        {"file opened", [] {}, {false, false, true, true, true, true, true, false}},
        {"typed",
         [&] { QTest::keyClicks(page(), "x"); },
         {true, true, true, true, true, true, true, false}},
        {"selection made",
         [&] { Key(page(), "Shift+End"); },
         {true, true, true, true, true, true, true, false}},
        {"saved by Ctrl+S",
         [&] { Key(page(), "Ctrl+S"); },
         {false, false, true, true, true, true, true, false}},
        {"new blank page by Ctrl+N",
         [&] { Key(page(), "Ctrl+N"); },
         {false, false, false, false, true, true, true, false}},
        {"wrap on by Ctrl+W",
         [&] { Key(page(), "Ctrl+W"); },
         {false, false, false, false, true, true, true, true}},
        {"back to the file by Ctrl+Shift+Tab",
         [&] { Key(page(), "Ctrl+Shift+Tab"); },
         {false, false, true, true, true, true, true, false}},
        {"typed and undone by Ctrl+Z",
         [&] {
             QTest::keyClicks(page(), "y");
             Key(page(), "Ctrl+Z");
         },
         // The page stays modified; its undo now restores the change.
         {true, true, true, true, true, true, true, false}},
        {"read-only file opened",
         [&] { w->OpenDocument(b, true, true); },
         {false, false, true, true, false, true, false, false}},
        {"W clicked",
         [&] { QTest::mouseClick(c.Button("SBWordWrap"), Qt::LeftButton); },
         {false, false, true, true, false, true, false, true}},
        {"to the first page by Ctrl+Tab",
         [&] { Key(page(), "Ctrl+Tab"); },
         {true, true, true, true, true, true, true, false}},
        {"text cleared",
         [&] {
             // Deleting everything is an edit, so save and undo stay on, while print and copy go
             // off for lack of text.
             Key(page(), "Ctrl+A");
             Key(page(), "Delete");
         },
         {true, true, false, false, true, true, true, false}},
    };
    // Printing is live once its command has a handler; until then its buttons stay disabled.
    const bool printing = c.HasHandler(TCommandId::PrintNow);
    for (Row& r : rows) {
        // This can only turn an expected true into false, so the rows can be written as if
        // printing were available.
        r.expected.print = r.expected.print && printing;
        r.act();
        // The buttons are brought up to date while events are processed; reading them straight
        // after the action could show the old state.
        QApplication::processEvents();
        EXPECT_EQ(Describe(Seen(c)), Describe(r.expected)) << "after: " << r.event;
        // The large buttons follow the same rules.
        EXPECT_EQ(c.Button("BBSave")->isEnabled(), r.expected.save) << r.event;
        EXPECT_EQ(c.Button("BBPrint")->isEnabled(), r.expected.print) << r.event;
        EXPECT_EQ(c.Button("BBCopy")->isEnabled(), r.expected.copy) << r.event;
    }
}

TEST(ToolButtons, ClicksRunTheirCommands) {
    QTemporaryDir dir;
    const QString a = WriteFile(dir, "a.txt", "hello\n");
    auto w = MakeWindow({a});
    TMainCommands& c = w->Commands();
    QTest::keyClicks(w->CurrentPage(), "x");
    QApplication::processEvents();

    // The x was typed at the start of the file, so the saved bytes must begin with "xhello" and
    // the page must no longer count as modified.
    QTest::mouseClick(c.Button("SBSave"), Qt::LeftButton);
    EXPECT_FALSE(w->CurrentPage()->Modified());
    QFile saved(a);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("xhello"));

    QTest::mouseClick(c.Button("SBCopy"), Qt::LeftButton);
    // Nothing is selected, so the button copies the whole text. The clipboard gets "\r\n" although
    // the file was written with "\n".
    EXPECT_EQ(QApplication::clipboard()->text(), "xhello\r\n");

    // Makes sure the dialog is closed beforehand, so that its being open afterwards is due to the
    // click.
    ASSERT_FALSE(w->Search().dlgFind.IsOpen());
    QTest::mouseClick(c.Button("SBFind"), Qt::LeftButton);
    EXPECT_TRUE(w->Search().dlgFind.IsOpen()) << "the Find button opens the find dialog";
    w->Search().dlgFind.CloseDialog();
}

TEST(ToolButtons, ButtonsOfCommandsWithoutAHandlerAreDisabledUntilOneIsGiven) {
    auto w = MakeWindow();
    TMainCommands& c = w->Commands();
    struct Row {
        const char* button;
        TCommandId command;
    } rows[] = {
        {"SBOptions", TCommandId::Preferences},
        {"BBOptions", TCommandId::Preferences},
        {"SBPageProp", TCommandId::PageProperties},
        {"btnFavorites", TCommandId::FavoriteFiles},
    };
    for (const Row& r : rows) {
        // Skipping is decided per command, so the test keeps working when some of these commands
        // have handlers and others don't.
        if (c.HasHandler(r.command)) continue; // built already: its click is tested with it
        EXPECT_FALSE(c.Button(r.button)->isEnabled()) << r.button;
    }
    // A handler registered by identifier makes the button live at the next update.
    int runs = 0;
    // The command is known by its identifier, not by the button, and the new handler shows on the
    // button after UpdateButtons. The counter then proves that one click runs it exactly once.
    c.SetHandler(TCommandId::PageProperties, [&runs] { ++runs; });
    w->UpdateButtons();
    ASSERT_TRUE(c.Button("SBPageProp")->isEnabled());
    QTest::mouseClick(c.Button("SBPageProp"), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST(StatusText, FollowsThePageState) {
    QTemporaryDir dir;
    const QString a = WriteFile(dir, "a.txt", "hello\n");
    const QString b = WriteFile(dir, "b.txt", "locked\n");
    auto w = MakeWindow({a});
    QLabel* status = w->findChild<QLabel*>("PStatus");
    // Cuts the text before three blanks and an opening bracket, so "Ready   (Press ...)" becomes
    // "Ready". Text without that separator comes back whole.
    auto shown = [status] { return status->text().section(QStringLiteral("   ("), 0, 0); };
    // Reads the page's status tip with the same cut, so the tip and the label can be compared with
    // the same words.
    auto hint = [&w] {
        return w->CurrentPage()->statusTip().section(QStringLiteral("   ("), 0, 0);
    };
    EXPECT_EQ(hint(), "Ready");
    QTest::keyClicks(w->CurrentPage(), "x");
    QApplication::processEvents();
    EXPECT_EQ(hint(), "Modified");
    EXPECT_EQ(shown(), "Modified");
    Key(w->CurrentPage(), "Ctrl+S");
    EXPECT_EQ(hint(), "Ready");
    EXPECT_EQ(shown(), "Ready");
    // A read-only file handed over by a later start.
    w->ProcessParameter("/r");
    // The name follows its switch: "/r" has already been handed over, and this document is then
    // expected to open as read-only.
    w->ProcessParameter(b);
    w->ProcessParameter(QString());
    QApplication::processEvents();
    ASSERT_TRUE(w->CurrentPage()->ReadOnly());
    EXPECT_EQ(hint(), "Read only");
    EXPECT_EQ(shown(), "Read only");
    EXPECT_TRUE(
        w->CurrentPage()->statusTip().endsWith("(Press mouse right button for shortcut menu)"));
}

namespace {
// Every item of the menu tables that has a key, with the key as written there.
std::vector<std::pair<QString, QString>> ItemsWithKeys(TMainCommands& c) {
    std::vector<std::pair<QString, QString>> items;
    for (QMenu* menu : {c.Menu("File"), c.Menu("Edit"), c.Menu("Search"), c.Menu("Document"),
                        c.Menu("Options"), c.Menu("Tools"), c.Menu("Help"), c.Menu("mnuDummy")}) {
        QList<QAction*> actions = menu->actions();
        // The loop goes by index and checks the size anew each time, because submenu items are
        // appended to the list while it runs. They are visited later in the same loop, so submenus
        // inside submenus are reached too. Iterators would become invalid when the list grows.
        for (qsizetype i = 0; i < actions.size(); ++i) {
            if (QMenu* sub = actions[i]->menu()) actions.append(sub->actions());
            if (!actions[i]->shortcut().isEmpty())
                items.emplace_back(actions[i]->objectName(), actions[i]->shortcut().toString());
        }
    }
    return items;
}

// Works on a copy, since replace() changes the string it is called on. The page may use either
// line end and still match the expected text.
QString Plain(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

// Each key of the menus reaches its item while a document has the focus, except the editing
// keys the editor acts on itself (their effect is checked below).
TEST(FocusedDocumentKeys, EveryMenuKeyReachesItsItem) {
    // Spelled the way QKeySequence::toString() writes keys by default, since the names are
    // compared as text: "Shift+Ins" matches, "Shift+Insert" would not.
    const QStringList editorOwn = {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A", "Shift+Ins"};
    auto probe = MakeWindow();
    const auto items = ItemsWithKeys(probe->Commands());
    ASSERT_GT(items.size(), 30u); // the tables were read, not an empty list
    // The list holds copied strings, so it outlives the probe window. Closing that window leaves
    // the one under test as the receiver of the keys.
    probe.reset();
    for (const auto& [name, keys] : items) {
        // A fresh window for each key keeps the effect of one command, such as a changed page or
        // hidden item, from reaching the next.
        auto w = MakeWindow();
        TFilePage* page = w->CurrentPage();
        page->setFocus();
        QTest::keyClicks(page, "abc");
        // Handlers that do nothing: every item is live, and no command opens a dialog.
        for (int i = 0; i < kCommandCount; ++i)
            w->Commands().SetHandler(TCommandId(i), [] {});
        QAction* item = w->Commands().Action(name);
        int triggered = 0;
        QObject::connect(item, &QAction::triggered, [&triggered] { ++triggered; });
        // To the focused widget, as the display sends it (the editor's inner view).
        const QKeyCombination k = QKeySequence(keys)[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        // The count must be 0 for the editor's own keys and for hidden items and exactly 1 for the
        // rest, so a key that triggers its item twice fails as well.
        QApplication::processEvents();
        // A hidden item's key is off with it (Redo while one undo level is set).
        EXPECT_EQ(triggered, editorOwn.contains(keys) || !item->isVisible() ? 0 : 1)
            << name.toStdString() << " " << keys.toStdString();
    }
}

// The keys of the text commands, pressed in a focused document, change its text.
TEST(FocusedDocumentKeys, TextCommandKeysActOnTheDocument) {
    // Offsets count each line end as one character: in the Ctrl+Y row, 7 is the e of "second", and
    // that whole line goes. A start of -1 leaves the caret where typing ended, so Ctrl+Z takes
    // back the typing, and one step has to remove all of it.
    struct Row {
        const char* keys;
        const char* text;
        int selStart, selLength;
        const char* expected;
    } rows[] = {
        {"Ctrl+U", "one two\n", 0, 3, "ONE two\n"},
        {"Ctrl+L", "ONE TWO\n", 4, 3, "ONE two\n"},
        {"Ctrl+K", "One two\n", 0, 3, "oNE two\n"},
        {"Ctrl+Shift+K", "one two\n", 0, 7, "One Two\n"},
        {"Ctrl+Y", "first\nsecond\nthird\n", 7, 0, "first\nthird\n"},
        {"Ctrl+J", "first\nsecond\n", 0, 0, "first second\n"},
        {"Ctrl+I", "a\nb\n", 0, 4, " a\n b\n"},
        {"Ctrl+Shift+I", " a\n b\n", 0, 5, "a\nb\n"},
        {"Ctrl+X", "cut me\n", 0, 4, "me\n"},
        {"Ctrl+Z", "typed\n", -1, 0, ""},
        {"Ctrl+V", "ab\n", 1, 0, "aPb\n"},
        {"Shift+Ins", "ab\n", 1, 0, "aPb\n"},
        {"Ctrl+A", "all\n", 0, 0, "all\n"},
    };
    for (const Row& r : rows) {
        // Set anew for every row, because the Ctrl+X row puts its cut text on the clipboard and
        // the paste rows after it expect "P".
        QApplication::clipboard()->setText(QStringLiteral("P"));
        auto w = MakeWindow();
        TFilePage* page = w->CurrentPage();
        page->setFocus();
        // The text is typed and not set, so that undo has something to take back. Line ends are
        // sent as carriage returns, the character of the Return key.
        QTest::keyClicks(QApplication::focusWidget(),
                         QString::fromLatin1(r.text).replace('\n', '\r'));
        if (r.selStart >= 0) page->SetSel(r.selStart, r.selLength);
        QApplication::processEvents();
        const QKeyCombination k = QKeySequence(QString::fromLatin1(r.keys))[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(Plain(page->Text()), r.expected) << r.keys;
    }
}

// The caret panel shows the whole position on the last line of a long document.
TEST(CaretPanel, WideEnoughForTheDocumentsLineCount) {
    QTemporaryDir dir;
    for (const int lines : {9, 123456, 1234567}) {
        const QString name = WriteFile(dir, QStringLiteral("lines%1.txt").arg(lines),
                                       QByteArray(lines, '\n') + "the last line, long enough");
        auto w = MakeWindow({name});
        QLabel* panel = w->findChild<QLabel*>("PCaretPos");
        Key(QApplication::focusWidget(), "Ctrl+End");
        // The file has as many line ends as the loop value, so the caret ends one line further
        // down. The last line has 26 characters, which puts the caret in column 27: 9 gives
        // "10:27" and 123456 gives "123457:27".
        const QString expected = QStringLiteral("%1:27").arg(lines + 1);
        ASSERT_EQ(panel->text(), expected);
        // Compares with the contents rectangle and not the widget's width, because a frame or
        // margin takes room from the text.
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                  panel->contentsRect().width())
            << lines << " lines: the position is cut";
    }
}

// On the first run the Readme opens too, but a file named on the command line is the one the
// user meets.
TEST(FirstStart, TheNamedFileIsTheCurrentTabNotTheReadme) {
    // Gives the program a folder of its own for the length of the test, where the Readme can be
    // placed and found.
    ScopedProgramDir program;
    WriteFileAt(program.Path() + "/Readme.txt", "About this program\n");
    QTemporaryDir dir;
    const QString mine = WriteFile(dir, "mine.txt", "my text\n");
    TStartupOptions options;
    options.settingsFileName = dir.filePath("Quillory.ini"); // no file yet: the first run
    const QString other = WriteFile(dir, "other.txt", "more\n");
    options.words = {mine, other};
    auto w = std::make_unique<TQRM_FrmNotepad>(options);
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(w->Tabs()->count(), 3) << "the Readme and the named files";
    // The current page must be the first named file: neither the Readme nor "other.txt", the last
    // name given.
    EXPECT_EQ(w->CurrentPage()->FileName, mine);
    EXPECT_EQ(w->Tabs()->tabText(w->Tabs()->currentIndex()), "mine.txt");
    EXPECT_EQ(w->windowTitle(), "Quillory (" + mine + ")");

    // Named files on a later start (no Readme): the first of them is current.
    TStartupOptions later;
    later.settingsFileName = options.settingsFileName;
    // With a settings file in place this is no longer a first run, so the Readme stays away and
    // two tabs are left instead of three.
    WriteFileAt(later.settingsFileName, "[Program]\r\nV=2300\r\n");
    later.words = {mine, other};
    auto third = std::make_unique<TQRM_FrmNotepad>(later);
    ASSERT_EQ(third->Tabs()->count(), 2);
    EXPECT_EQ(third->CurrentPage()->FileName, mine);

    // Without a named file the first tab, the Readme, is current.
    TStartupOptions plain;
    // This settings file doesn't exist either, so the start counts as a first run again and opens
    // the Readme.
    plain.settingsFileName = dir.filePath("Other.ini");
    auto second = std::make_unique<TQRM_FrmNotepad>(plain);
    EXPECT_TRUE(second->CurrentPage()->FileName.endsWith("Readme.txt"));
}

namespace {
// Text differs from WindowText, and Base from Window, so a check can tell from which role a colour
// was taken.
QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor("#303030"));
    p.setColor(QPalette::WindowText, QColor("#f0f0f0"));
    p.setColor(QPalette::Base, QColor("#202020"));
    p.setColor(QPalette::Text, QColor("#e0e0e0"));
    p.setColor(QPalette::Button, QColor("#383838"));
    p.setColor(QPalette::ButtonText, QColor("#f0f0f0"));
    p.setColor(QPalette::Link, QColor("#80b0ff"));
    p.setColor(QPalette::AlternateBase, QColor("#3a3a3a"));
    return p;
}

// Adds up the differences of red, green and blue and ignores alpha. #e0e0e0 and #f0f0f0 differ by
// 16 in each, 48 in all, and don't match; a shift of 13 in each gives 39 and still does.
bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
}

// Whether some pixel inside the rectangle has (nearly) the colour: a label drawn in it.
bool HasPixelOf(const QImage& image, const QRect& rect, QColor color) {
    // The bounds are inclusive because QRect's bottom() and right() are the last row and column
    // inside. An empty rectangle has no pixel to visit and gives false.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (Near(image.pixelColor(x, y), color)) return true;
    return false;
}

// The palette belongs to the whole application, so it has to be put back for the tests that
// follow. Declare the object before the window: the window is then built with the new palette and
// destroyed before the old one returns.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& p) : previous_(QApplication::palette()) {
        QApplication::setPalette(p);
    }
    ~ScopedPalette() { QApplication::setPalette(previous_); }

private:
    QPalette previous_;
};
} // namespace

TEST(Colours, ColourTabsColourTheOtherTabsAndTheSelectedLabelIsReadableOnADarkPalette) {
    ScopedPalette dark(DarkPalette());
    QTemporaryDir dir;
    auto w = MakeWindow({WriteFile(dir, "first.txt", "a\n"), WriteFile(dir, "second.txt", "b\n")});
    ASSERT_TRUE(w->Settings().ColorTabs);
    w->Settings().PageColor = 0x80FFFF; // yellowish, stored as blue-green-red
    // Changing the setting alone doesn't recolour anything here; this call carries it to the page
    // and tabs. 0x80FFFF is blue 80, green FF, red FF, hence the QColor(0xFF, 0xFF, 0x80) below.
    w->ApplyPageColors();
    QApplication::processEvents();
    TEnhTabSet* tabs = w->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    const int selected = tabs->currentIndex();
    // Holds for exactly two tabs, which the assertion above ensures: 0 gives 1 and 1 gives 0.
    const int other = 1 - selected;
    const QImage image = tabs->grab().toImage();
    // Goes three pixels inwards on each side to keep clear of the tab's border. The top left
    // corner then serves as a sample of the background.
    const QRect selectedRect = tabs->tabRect(selected).adjusted(3, 3, -3, -3);
    const QRect otherRect = tabs->tabRect(other).adjusted(3, 3, -3, -3);
    EXPECT_TRUE(Near(image.pixelColor(otherRect.topLeft()), QColor(0xFF, 0xFF, 0x80)))
        << "another tab in the page colour: "
        << image.pixelColor(otherRect.topLeft()).name().toStdString();
    EXPECT_FALSE(Near(image.pixelColor(selectedRect.topLeft()), QColor(0xFF, 0xFF, 0x80)))
        << "the selected tab stands out";
    EXPECT_TRUE(HasPixelOf(image, selectedRect, QColor("#f0f0f0")))
        << "the selected tab's label in the palette's light text";
    tabs->grab().save("/tmp/ux_dark_tabs.png");

    // The default black text on the system page colour is the palette's text on a dark one.
    w->Settings().PageColor = kColorWindow;
    w->ApplyPageColors();
    // The ink must be the palette's Text and the paper its Base. These are values and not drawn
    // pixels, so they are compared exactly.
    EXPECT_EQ(w->InkColor(), QColor("#e0e0e0"));
    EXPECT_EQ(w->PaperColor(), QColor("#202020"));
    QTest::keyClicks(QApplication::focusWidget(), "typed on a dark page");
    QApplication::processEvents();
    w->grab().save("/tmp/ux_dark_main.png");
}

TEST(Colours, HelpViewerTakesItsColoursFromThePalette) {
    ScopedPalette dark(DarkPalette());
    QTemporaryDir dir;
    const QString help = WriteFile(dir, "guide.hlp",
                                   "<html><body><h1>Title</h1><p>Body text</p>"
                                   "<table><tr><th>Head</th></tr></table></body></html>");
    auto w = MakeWindow();
    w->ShowHelp(help);
    QApplication::processEvents();
    auto* browser = w->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    QTextCursor title(browser->document()->findBlockByNumber(0));
    ASSERT_EQ(title.block().text(), "Title");
    // charFormat() describes the character before the cursor, so the cursor steps over the T to
    // read the heading's own format.
    title.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(title.charFormat().foreground().color(), QColor("#80b0ff"));
    // A null cursor means the text wasn't found. Otherwise the cursor lies in the header cell,
    // which lets the table and then the cell be reached from it.
    const QTextCursor head = browser->document()->find("Head");
    ASSERT_FALSE(head.isNull());
    QTextTable* table = head.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(head).format().background().color(), QColor("#3a3a3a"));
    browser->window()->grab().save("/tmp/ux_dark_help.png");
}

// "Save Window State" writes the settings file at once, and is offered only while positions
// are not saved at exit anyway.
TEST(SaveWindowState, WritesTheFileAtOnceAndIsOffWhileAutoSavePosIsOn) {
    for (const bool autoSave : {false, true}) {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Quillory.ini");
        WriteFileAt(ini, QStringLiteral("[Program]\r\nV=2300\r\n[Options]\r\nAutoSavePos=%1\r\n")
                             .arg(int(autoSave))
                             .toLatin1());
        TStartupOptions options;
        options.settingsFileName = ini;
        const auto w = ShowActiveWindow(options);
        ASSERT_NE(w->SystemMenu(), nullptr);
        QAction* save = w->SystemMenuAction(scSaveWindowState);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->isEnabled(), !autoSave) << "AutoSavePos " << autoSave;
        // With automatic saving on, the disabled item is all there is to check; triggering it
        // would do nothing.
        if (autoSave) continue;
        // An unusual size can't be mistaken for a default. The events are processed first so that
        // the window has taken the size before it is saved.
        w->resize(611, 433);
        QApplication::processEvents();
        save->trigger();
        // Read while the window is still open, so the values can't come from saving at exit.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains("TQRM_FrmNotepad_Width=611")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("TQRM_FrmNotepad_Height=433")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("AutoSavePos=0")) << "the rest of the file kept";
    }
}

// A name typed without extension under "All files" is saved as typed; under a filter of one
// kind it gets the default extension.
TEST(SaveAs, ANameTypedUnderAllFilesIsKeptAsTyped) {
    struct Row {
        const char* filterName;
        const char* saved;
    } rows[] = {{"All files (*.*)", "Makefile3"}, {"Text files (*.txt)", "Makefile3.txt"}};
    for (const Row& r : rows) {
        QTemporaryDir dir;
        auto w = MakeWindow();
        QTest::keyClicks(QApplication::focusWidget(), "all");
        // The filter setting alternates names and patterns, separated by "|", so name i is field 2
        // * i: the second name is field 2 and has index 2. The dialog's index counts from 1, which
        // leaves 0 to mean that the name wasn't found.
        const QStringList names = DialogNameFilters(w->Settings().FileBoxFilter);
        int index = 0;
        for (int i = 0; i < names.size(); ++i)
            if (w->Settings().FileBoxFilter.split('|').value(2 * i) == r.filterName) index = i + 1;
        ASSERT_GT(index, 0) << r.filterName;
        ScopedFileDialogs dialogs;
        TFileDialogResult answer;
        answer.accepted = true;
        answer.files = {dir.filePath("Makefile3")};
        answer.filterIndex = index;
        // The answer has to be waiting before SavePageAs asks for a name.
        dialogs.Answer(answer);
        ASSERT_TRUE(w->SavePageAs(w->CurrentPage(), true));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(r.saved))) << r.filterName;
        // The page must take over the name actually written, including an added extension.
        EXPECT_EQ(QFileInfo(w->CurrentPage()->FileName).fileName(), r.saved);
    }
}

// The main window opens centred when nothing is stored, and a stored place or size is kept
// wholly on the screen.
TEST(Placement, MainWindowCentredOrKeptOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Row {
        const char* label;
        const char* stored; // "RestoreWindows" keys
        // True for the rows that store no position. Where one is stored, the window must merely be
        // on the screen, because moving it to the centre would ignore the user's place.
        bool centred;
    } rows[] = {
        {"nothing stored", "", true},
        {"far off the screen",
         "TQRM_FrmNotepad_Left=5000\r\nTQRM_FrmNotepad_Top=-3000\r\n"
         "TQRM_FrmNotepad_Width=500\r\nTQRM_FrmNotepad_Height=400\r\n",
         false},
        {"larger than the screen",
         "TQRM_FrmNotepad_Left=10\r\nTQRM_FrmNotepad_Top=10\r\n"
         "TQRM_FrmNotepad_Width=4000\r\nTQRM_FrmNotepad_Height=3000\r\n",
         false},
        {"only a size, too large", "TQRM_FrmNotepad_Width=4000\r\nTQRM_FrmNotepad_Height=3000\r\n",
         true},
    };
    for (const Row& r : rows) {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Quillory.ini");
        // The settings are the same for all rows up to the last section, so only the stored place
        // and size make the difference.
        WriteFileAt(ini, QByteArray("[Program]\r\nV=2300\r\n[Options]\r\nAutoSavePos=1\r\n"
                                    "[RestoreWindows]\r\n") +
                             r.stored);
        TStartupOptions options;
        options.settingsFileName = ini;
        auto w = std::make_unique<TQRM_FrmNotepad>(options);
        w->show();
        QApplication::processEvents();
        // The frame includes the title bar and borders, so a window whose contents fit but whose
        // title bar is off the screen fails.
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << r.label << ": " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << " on " << screen.width() << "x" << screen.height();
        if (r.centred) {
            // Allows 4 pixels, horizontal and vertical distance added, because centres are whole
            // pixels and rounding can shift them: 2 across and 2 down still pass.
            EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 4)
                << r.label << ": centre " << frame.center().x() << "," << frame.center().y();
        }
    }
}

// The name prompt (Rename, Save under a new name) opens centred on the screen.
TEST(Placement, ThePromptOpensCentredOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto w = MakeWindow();
    w->move(0, 0); // the window's place must not matter
    QRect shown;
    // The handler replaces the modal loop, so it has to show the dialog itself. The frame is read
    // while the dialog is visible, and rejecting it ends the prompt without a name.
    ScopedModal modal([&shown](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        shown = dialog.frameGeometry();
        dialog.hide();
        return int(QDialog::Rejected);
    });
    w->AskName("Rename", "New name:", "a.txt");
    // A default QRect is invalid, so this also catches a prompt that never opened.
    ASSERT_TRUE(shown.isValid());
    EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 4)
        << "centre " << shown.center().x() << "," << shown.center().y() << " of " << screen.width()
        << "x" << screen.height();
}

namespace {
// The window system's minimize, as the user's click on the title bar's button sends it.
void UserMinimizes(QWidget* w) {
    // The old state is kept because the change event carries it; a handler learns what changed by
    // comparing it with the current state.
    const Qt::WindowStates old = w->windowState();
    w->setWindowState(old | Qt::WindowMinimized);
    QWindowStateChangeEvent event(old);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Delivered as the window system does (sending would make it the program's own).
    static_cast<QObject*>(w)->event(&event);
    QApplication::processEvents();
}

// Overrides what the program believes about the system tray, so the tests don't depend on the
// desktop they run on. The destructor removes the override with nullopt instead of setting false.
// Create it before the window.
class ScopedTray {
public:
    explicit ScopedTray(bool available) { SetSystemTrayAvailableForTesting(available); }
    ~ScopedTray() { SetSystemTrayAvailableForTesting(std::nullopt); }
};
} // namespace

TEST(Tray, MinimizingShowsTheIconAClickOrALaterStartBringsTheWindowBack) {
    ScopedTray tray(true);
    auto w = MakeWindow();
    w->SetMinimizeToTray(true);
    auto* icon = w->findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    // Switching the option on must not show the icon yet; it appears with the minimizing below.
    EXPECT_FALSE(icon->isVisible());

    UserMinimizes(w.get());
    EXPECT_FALSE(w->isVisible()) << "the window went to the tray";
    EXPECT_TRUE(icon->isVisible()) << "and its icon is there";
    // Emits the icon's signal directly, since a real tray icon can't be clicked from here.
    Q_EMIT icon->activated(QSystemTrayIcon::Trigger); // a click on the icon
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_FALSE(icon->isVisible());

    UserMinimizes(w.get());
    // The window has to be gone again, or its being visible after the hand-over would prove
    // nothing.
    ASSERT_FALSE(w->isVisible());
    w->ProcessParameter(QString()); // what a second start hands over
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible()) << "a second start brings the window back";
    EXPECT_FALSE(icon->isVisible());
}

TEST(Tray, WithoutATrayTheWindowMinimizesNormally) {
    ScopedTray tray(false);
    auto w = MakeWindow();
    w->SetMinimizeToTray(true);
    UserMinimizes(w.get());
    // Qt counts a minimized window as visible, so both checks hold together: minimized, but not
    // hidden as in the tray case.
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(w->isVisible()) << "not hidden where no icon could bring it back";
}
