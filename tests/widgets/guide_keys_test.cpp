// The user guide's list of keys, pressed in the main window: each documented key belongs to an
// item of the menu tables, that item is enabled when the key is pressed, and the key does what
// the guide says (a page, a dialog, a changed text ...). A key added to the guide without a case
// here, or a case whose key the guide lost, fails the test.
#include "app/command_table.h"
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/window_search.h"
#include "clipbook/clipbook_window.h"
#include "controls/pli_listbox.h"
#include "framework/tab_set.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {
struct TGuideKey {
    QString key;     // "Ctrl+Shift+S"
    QString command; // the guide's words for it
};

// Reads the guide from a path fixed at build time. A failed open is recorded without stopping, and
// the empty text that then comes back makes GuideKeys find no rows.
QString GuideText() {
    QFile file(QStringLiteral(QUILLORY_USER_GUIDE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << QUILLORY_USER_GUIDE;
    return QString::fromUtf8(file.readAll());
}

// The rows of the guide's "Keyboard shortcuts" table.
std::vector<TGuideKey> GuideKeys() {
    // Only the text between the anchor and the next closing table tag is searched, so tables
    // elsewhere in the guide add no keys. With no anchor both positions are -1, the slice is empty
    // and the caller's minimum count stops the test.
    const QString guide = GuideText();
    const qsizetype start = guide.indexOf(QStringLiteral("<a name=\"keys\">"));
    const qsizetype end = guide.indexOf(QStringLiteral("</table>"), start);
    EXPECT_GE(start, 0) << "the guide has no list of keys";
    const QString table = guide.mid(start, end - start);
    // Both cells must be plain text: a tag inside either one keeps the row from matching, and its
    // key would be passed over.
    static const QRegularExpression row(
        QStringLiteral("<tr><td class=\"key\">([^<]+)</td><td>([^<]+)</td>"));
    std::vector<TGuideKey> keys;
    for (auto it = row.globalMatch(table); it.hasNext();) {
        const auto m = it.next();
        // The command's words may be wrapped over several source lines; simplified() folds them
        // into one line for the failure trace.
        keys.push_back({m.captured(1).trimmed(), m.captured(2).simplified()});
    }
    return keys;
}

// The table items that take the key.
QStringList ItemsWithKey(const QKeySequence& key) {
    // An item's shortcut field may hold several keys separated by semicolons. Comparing parsed
    // sequences rather than strings makes letter case and spacing irrelevant. Several items may
    // share a key, so all their names are returned.
    QStringList names;
    for (std::span<const TMenuItem> items : {MainMenuItems(), ShortcutItems()})
        for (const TMenuItem& item : items)
            for (const QString& k : QString::fromLatin1(item.shortcut).split(u';'))
                if (!k.trimmed().isEmpty() && QKeySequence(k.trimmed()) == key)
                    names << QString::fromLatin1(item.name);
    return names;
}

// The ASSERT leaves only this helper, so the caller goes on after a failed open; the test looks
// for such failures before it presses the key.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The marker for a file that can't be opened differs from an empty file and satisfies neither of
// the browser checks, so a browser that never ran fails them.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A portable program folder with its settings, a Clipbook template, the user guide and a
// stand-in web browser that records the address it was given.
struct THome {
    ScopedProgramDir program;
    QString Path(const QString& name) const { return program.Path() + u'/' + name; }
    THome() {
        // BrowserName points to the script written below, so a page shown in the browser leaves a
        // file the test can read. The test builds this folder before the window.
        WriteBytes(Path("quillory.INI"), "[Program]\r\nVersion=2.3\r\nV=2300\r\n[Options]\r\n"
                                         "UseRegSettings=0\r\nBrowserName=" +
                                             Path("browser.sh").toUtf8() + "\r\n");
        // The item "sig" has a two-line body. The F2 case types that name and expects
        // "Regards,\r\nJo" in its place, without a line break at the end.
        WriteBytes(Path("HTML.clb"), "=MultiLine\r\n\r\nH=sig\r\nRegards,\r\nJo\r\n\r\n");
        QFile::copy(QStringLiteral(QUILLORY_USER_GUIDE), Path("quillory.hlp"));
        // The script writes its first argument to a .part file and then renames it, so
        // BrowserArgs, which waits for the final name to exist, can't read a half-written address.
        // printf adds no newline, which lets the F8 case compare the ending.
        WriteBytes(Path("browser.sh"),
                   QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part'\nmv '%1.part' '%1'\n")
                       .arg(Path("browser-args"))
                       .toUtf8());
        // The script needs the owner's execute right to be started as a program.
        QFile::setPermissions(Path("browser.sh"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Waits up to 500 × 10 ms = 5 seconds for the script, which runs as a process of its own, and
    // returns as soon as the file exists. The wait blocks this thread and handles no Qt events.
    QString BrowserArgs() const {
        for (int i = 0; i < 500 && !QFileInfo::exists(Path("browser-args")); ++i)
            QThread::msleep(10);
        return QString::fromUtf8(ReadBytes(Path("browser-args")));
    }
};

// What a key press showed: modal dialogs run (answered with Cancel), file dialogs asked for
// (cancelled), message boxes (answered No), and windows that became visible.
struct TSeen {
    QStringList modals;
    QStringList modalTitles;
    QStringList windows;
    std::vector<TFileDialogRequest> fileDialogs;
    QStringList boxes;
    // A window counts whether it ran modally or stayed open on its own, so a case needn't know
    // which way the program shows it.
    bool Showed(const char* className) const {
        return modals.contains(QLatin1String(className)) ||
               windows.contains(QLatin1String(className));
    }
    std::string Describe() const {
        return ("modal: " + modals.join(',') + "; windows: " + windows.join(',') + "; boxes: " +
                boxes.join(" | ") + "; file dialogs: " + QString::number(fileDialogs.size()))
            .toStdString();
    }
};

// Page() asks the window again on each call, because a case may add or switch pages and a stored
// pointer would then name the wrong one.
struct TContext {
    THome& home;
    TQRM_FrmNotepad& w;
    TFilePage* Page() const { return w.CurrentPage(); }
    // The selection is set after the text because its offsets refer to the new text. A length of 0
    // just places the caret at selStart.
    void SetText(const QString& text, int selStart = 0, int selLength = 0) {
        Page()->SetText(text);
        Page()->SetSel(selStart, selLength);
    }
};

// The keyboard focus is in the document (the page or the view inside it).
bool InDocument(QWidget* page) {
    // With no focused widget at all the answer is false, so a lost focus doesn't pass for one in
    // the document.
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == page || page->isAncestorOf(focus));
}

// prepare runs before the key and check after it. An empty prepare has a meaning of its own: the
// test then moves the focus out of the document before pressing the key.
struct TKeyCase {
    std::function<void(TContext&)> prepare;
    std::function<void(TContext&, const TSeen&)> check;
};

// What each documented key does, by the guide's key.
std::map<QString, TKeyCase> KeyCases() {
    // The map's keys must be spelled exactly as in the guide, since they are looked up as strings
    // and not as key sequences.
    std::map<QString, TKeyCase> c;
    // Does nothing but is not null, so the focus stays in the document, unlike with the nullptr of
    // Ctrl+E.
    const auto none = [](TContext&) {};
    c["Ctrl+O"] = {none, [](TContext&, const TSeen& s) {
                       ASSERT_EQ(s.fileDialogs.size(), 1u) << s.Describe();
                       EXPECT_EQ(s.fileDialogs[0].mode, TFileDialogRequest::Open);
                   }};
    c["Ctrl+N"] = {none, [](TContext& x, const TSeen&) { EXPECT_EQ(x.w.Pages().Count(), 2); }};
    c["Shift+F2"] = {none, [](TContext&, const TSeen& s) {
                         EXPECT_TRUE(s.Showed("TfrmFavorites")) << s.Describe();
                     }};
    c["Ctrl+S"] = {[](TContext& x) { x.SetText("to keep"); },
                   [](TContext&, const TSeen& s) {
                       // An untitled document asks for a name.
                       ASSERT_EQ(s.fileDialogs.size(), 1u) << s.Describe();
                       EXPECT_EQ(s.fileDialogs[0].mode, TFileDialogRequest::Save);
                   }};
    c["Ctrl+Shift+S"] = {[](TContext& x) { x.SetText("text"); },
                         [](TContext&, const TSeen& s) {
                             ASSERT_EQ(s.fileDialogs.size(), 1u) << s.Describe();
                             EXPECT_EQ(s.fileDialogs[0].mode, TFileDialogRequest::Save);
                         }};
    // The page added here makes two, so the count of 1 afterwards shows that the key closed one.
    // Blank page reuse is switched off before NewPage is called.
    c["Ctrl+F4"] = {[](TContext& x) {
                        x.w.Pages().ReuseBlankPage = false;
                        x.w.NewPage(QString(), true);
                    },
                    [](TContext& x, const TSeen&) { EXPECT_EQ(x.w.Pages().Count(), 1); }};
    c["Ctrl+P"] = {
        [](TContext& x) { x.SetText("print me"); },
        [](TContext&, const TSeen& s) { EXPECT_TRUE(s.Showed("TfrmPrint")) << s.Describe(); }};
    // The test owns the window object, so it can still be asked for its visibility after the key
    // has closed it.
    c["Ctrl+Q"] = {none, [](TContext& x, const TSeen&) { EXPECT_FALSE(x.w.isVisible()); }};
    // The letter is typed with a real key event to give the user an edit to undo: "abc" becomes
    // "abcd", and the key must bring back "abc".
    c["Ctrl+Z"] = {[](TContext& x) {
                       x.SetText("abc", 3);
                       QTest::keyClicks(x.Page(), QStringLiteral("d"));
                   },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "abc"); }};
    c["Ctrl+J"] = {[](TContext& x) { x.SetText("one\r\ntwo"); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "one two"); }};
    // Selects all 200 × 5 = 1000 characters. Asking for at least three line breaks proves the
    // wrapping without fixing the line width.
    c["Ctrl+Shift+J"] = {
        [](TContext& x) { x.SetText(QString("word ").repeated(200), 0, 1000); },
        [](TContext& x, const TSeen&) { EXPECT_GT(x.Page()->Text().count("\r\n"), 2); }};
    c["Ctrl+I"] = {[](TContext& x) { x.SetText("x"); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), " x"); }};
    c["Ctrl+Shift+I"] = {[](TContext& x) { x.SetText(" x"); },
                         [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "x"); }};
    c["Ctrl+K"] = {[](TContext& x) { x.SetText("aB", 0, 2); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "Ab"); }};
    c["Ctrl+U"] = {[](TContext& x) { x.SetText("ab", 0, 2); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "AB"); }};
    c["Ctrl+L"] = {[](TContext& x) { x.SetText("AB", 0, 2); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "ab"); }};
    c["Ctrl+Shift+K"] = {
        [](TContext& x) { x.SetText("hello WORLD", 0, 11); },
        [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "Hello World"); }};
    c["Ctrl+X"] = {[](TContext& x) { x.SetText("cut me", 0, 3); },
                   [](TContext& x, const TSeen&) {
                       EXPECT_EQ(x.Page()->Text(), " me");
                       EXPECT_EQ(QApplication::clipboard()->text(), "cut");
                   }};
    c["Ctrl+C"] = {
        [](TContext& x) { x.SetText("copy me", 0, 4); },
        [](TContext&, const TSeen&) { EXPECT_EQ(QApplication::clipboard()->text(), "copy"); }};
    // The caret stands between the brackets, so the result shows both the pasted text and the
    // place where it went. Two keys share this case.
    const TKeyCase paste = {
        [](TContext& x) {
            QApplication::clipboard()->setText("pasted");
            x.SetText("[]", 1);
        },
        [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "[pasted]"); }};
    c["Ctrl+V"] = paste;
    c["Shift+Ins"] = paste;
    c["Ctrl+A"] = {[](TContext& x) { x.SetText("all of it"); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->SelLength(), 9); }};
    // The caret is inside the first line, at offset 1. The line must go together with its line
    // break, or an empty line would be left above "kept".
    c["Ctrl+Y"] = {[](TContext& x) { x.SetText("gone\r\nkept", 1); },
                   [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "kept"); }};
    c["Ctrl+F"] = {[](TContext& x) { x.SetText("text"); },
                   [](TContext& x, const TSeen&) { EXPECT_TRUE(x.w.Search().dlgFind.IsOpen()); }};
    const TKeyCase replace = {
        [](TContext& x) { x.SetText("text"); },
        [](TContext&, const TSeen& s) { EXPECT_TRUE(s.Showed("TfrmReplace")) << s.Describe(); }};
    c["Ctrl+R"] = replace;
    c["Ctrl+H"] = replace;
    // The needles begin at offsets 2 and 12. The first search is run from code and must select the
    // one at 2, so that the key has a search to repeat and has to move on to 12.
    c["F3"] = {[](TContext& x) {
                   x.SetText("a needle, a needle");
                   x.w.Search().dlgFind.SetSearchToken("needle");
                   ASSERT_TRUE(x.w.Search().Run().FindFromFindDialog());
                   ASSERT_EQ(x.Page()->SelStart(), 2);
               },
               [](TContext& x, const TSeen&) {
                   EXPECT_EQ(x.Page()->SelStart(), 12);
                   EXPECT_EQ(x.Page()->SelText(), "needle");
               }};
    c["Ctrl+G"] = {
        [](TContext& x) { x.SetText("1\r\n2\r\n3", 0); },
        [](TContext&, const TSeen& s) { EXPECT_TRUE(s.Showed("TfrmQuery")) << s.Describe(); }};
    // Wrapping must be off beforehand, or finding it on afterwards would not prove that the key
    // switched it.
    c["Ctrl+W"] = {[](TContext& x) { ASSERT_FALSE(x.Page()->WordWrap()); },
                   [](TContext& x, const TSeen&) { EXPECT_TRUE(x.Page()->WordWrap()); }};
    // The test's clock stands at 05:06. Only the minutes are compared, so the check holds for a
    // 12-hour as well as a 24-hour form.
    c["F5"] = {[](TContext& x) { x.SetText(""); },
               [](TContext& x, const TSeen&) {
                   const QString stamp = x.Page()->Text();
                   EXPECT_TRUE(stamp.startsWith(">> ") && stamp.contains(":06"))
                       << stamp.toStdString();
               }};
    // Makes three pages and selects the middle one, index 1. Forward must then give 2 and back 0,
    // so a key that moves the wrong way can't pass by wrapping round.
    const auto threePages = [](TContext& x) {
        x.w.Pages().ReuseBlankPage = false;
        x.w.NewPage(QString(), true);
        x.w.NewPage(QString(), true);
        x.w.SelectPage(1);
    };
    c["Ctrl+Tab"] = {threePages, [](TContext& x, const TSeen&) {
                         EXPECT_EQ(x.w.Pages().Tabs()->currentIndex(), 2);
                     }};
    c["Ctrl+Shift+Tab"] = {threePages, [](TContext& x, const TSeen&) {
                               EXPECT_EQ(x.w.Pages().Tabs()->currentIndex(), 0);
                           }};
    c["Ctrl+E"] = {nullptr, [](TContext& x, const TSeen&) {
                       EXPECT_TRUE(InDocument(x.Page()))
                           << QApplication::focusWidget()->metaObject()->className();
                   }};
    c["F4"] = {none, [](TContext&, const TSeen& s) {
                   EXPECT_TRUE(s.Showed("TfrmClipBook")) << s.Describe();
               }};
    // The Clipbook is opened here, before the test notes which windows are visible, so it isn't
    // counted as shown by the key. The selected "snippet" is what the new item would hold.
    c["Ctrl+Alt+C"] = {[](TContext& x) {
                           ASSERT_TRUE(x.w.Commands().Run(TCommandId::Clipbook));
                           x.SetText("snippet", 0, 7);
                       },
                       [](TContext&, const TSeen& s) {
                           // The new item's title is asked for first.
                           EXPECT_TRUE(s.modalTitles.contains("Clipbook Item Title"))
                               << s.modalTitles.join(',').toStdString();
                       }};
    // The caret is at offset 7, right after "sig". The key must replace that word with the
    // template's body and leave "see " alone.
    c["F2"] = {
        [](TContext& x) {
            ASSERT_TRUE(x.w.Commands().Run(TCommandId::Clipbook));
            x.SetText("see sig", 7);
        },
        [](TContext& x, const TSeen&) { EXPECT_EQ(x.Page()->Text(), "see Regards,\r\nJo"); }};
    c["F6"] = {none, [](TContext&, const TSeen& s) {
                   EXPECT_TRUE(s.Showed("TfrmPageSelector")) << s.Describe();
               }};
    c["F8"] = {[](TContext& x) { x.SetText("<b>shown</b>"); },
               [](TContext& x, const TSeen&) {
                   EXPECT_TRUE(x.home.BrowserArgs().endsWith(".htm"))
                       << x.home.BrowserArgs().toStdString();
               }};
    // The address begins at offset 4, so a caret at 8 lies inside it. If the dialog was shown, the
    // second half of the condition is skipped and no time is spent waiting for the browser.
    c["F9"] = {
        [](TContext& x) { x.SetText("see https://example.org/ now", 8); },
        [](TContext& x, const TSeen& s) {
            // The address at the caret goes to the browser at once, or is offered.
            EXPECT_TRUE(s.Showed("TfrmAskCombo") || x.home.BrowserArgs().contains("example.org"))
                << s.Describe();
        }};
    c["F10"] = {[](TContext& x) { x.SetText("some words"); },
                [](TContext&, const TSeen& s) {
                    EXPECT_TRUE(s.Showed("TfrmTextStatistics")) << s.Describe();
                }};
    c["F1"] = {none, [](TContext&, const TSeen& s) {
                   EXPECT_TRUE(s.Showed("THelpViewer")) << s.Describe();
               }};
    c["Shift+F1"] = {none, [](TContext&, const TSeen& s) {
                         EXPECT_TRUE(s.Showed("TfrmAbout")) << s.Describe();
                     }};
    // The menu has to be hidden first, since the check is that the key brings it back.
    c["Shift+F10"] = {
        [](TContext& x) {
            x.w.SetHideMenu(true);
            ASSERT_TRUE(x.w.Commands().MainMenu()->isHidden());
        },
        [](TContext& x, const TSeen&) { EXPECT_FALSE(x.w.Commands().MainMenu()->isHidden()); }};
    // The five characters must appear as the number at the start of the message; the rest of the
    // message is left open.
    c["F11"] = {[](TContext& x) { x.SetText("12345"); },
                [](TContext&, const TSeen& s) {
                    ASSERT_EQ(s.boxes.size(), 1) << s.Describe();
                    EXPECT_TRUE(s.boxes[0].startsWith("Current text size = 5;"))
                        << s.boxes[0].toStdString();
                }};
    c["F12"] = {none, [](TContext&, const TSeen&) {}}; // the paint is checked below
    return c;
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the widget still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

// Each row of the guide takes its case out of the map, gets a new program folder and window, and
// goes through prepare, the menu check, the key press and check. Cases still in the map at the end
// belong to keys the guide doesn't list.
TEST(GuideKeys, EveryDocumentedKeyRunsAnEnabledCommandThatActs) {
    const std::vector<TGuideKey> keys = GuideKeys();
    // Stops early when the table can't be parsed, instead of reporting every case as lost from the
    // guide.
    ASSERT_GE(keys.size(), 40u) << "the guide's list of keys was not found whole";
    std::map<QString, TKeyCase> cases = KeyCases();
    ScopedClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6)));
    for (const TGuideKey& k : keys) {
        SCOPED_TRACE((k.key + " (" + k.command + ")").toStdString());
        const auto found = cases.find(k.key);
        if (found == cases.end()) {
            ADD_FAILURE() << "a documented key without a case here";
            continue;
        }
        // Copied before the erase, which destroys the map's entry. Because the entry is gone, a
        // key listed twice in the guide fails as having no case the second time.
        const TKeyCase keyCase = found->second;
        cases.erase(found);
        const QKeySequence key(k.key);
        ASSERT_FALSE(key.isEmpty());

        // Declared before the window so that it outlives it on every way out of the loop body,
        // including an early continue.
        THome home;
        auto w = std::make_unique<TQRM_FrmNotepad>(TStartupOptions{});
        w->show();
        QApplication::processEvents();
        w->activateWindow();
        // Keyboard focus and window shortcuts depend on the active window, so the key would go
        // astray before activation has finished.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        TContext x{home, *w};
        x.Page()->setFocus();
        if (keyCase.prepare) keyCase.prepare(x);
        // An ASSERT that fails inside prepare returns from that function alone, so its failure has
        // to be looked up here.
        if (::testing::Test::HasFatalFailure()) continue;
        if (!keyCase.prepare) {
            // Ctrl+E: the focus is elsewhere first.
            w->findChild<QToolButton*>(QStringLiteral("PLineEnds"))->setFocus();
            QApplication::processEvents();
            ASSERT_FALSE(InDocument(x.Page()));
        } else {
            // Focus is set again because prepare may have made another page current or opened
            // another window.
            x.Page()->setFocus();
        }
        QApplication::processEvents();

        // The key belongs to an item of the tables (or, Shift+F10, to the hidden menu's twin),
        // and that item may run now.
        const QStringList items = ItemsWithKey(key);
        if (k.key == QLatin1String("Shift+F10")) {
            EXPECT_TRUE(items.isEmpty());
            QAction* twin = w->Commands().Action(QStringLiteral("HideMenu2"));
            EXPECT_TRUE(twin->shortcuts().contains(key));
            EXPECT_TRUE(twin->isEnabled());
        } else {
            ASSERT_FALSE(items.isEmpty()) << "no menu item takes this key";
            // One item that has a handler and is allowed in the present state is enough when
            // several share the key.
            bool allowed = false;
            for (const QString& item : items)
                allowed = allowed || (w->Commands().HasHandler(*ItemCommand(item)) &&
                                      ItemAllowed(item, w->CommandState()));
            EXPECT_TRUE(allowed) << "its item is greyed: " << items.join(',').toStdString();
        }

        TSeen seen;
        TPaintCounter painted;
        // The filter sits on the viewport, where a scroll area's content is painted. Pending
        // paints are handled before the counter is zeroed, so only those after the key press
        // count.
        x.Page()->viewport()->installEventFilter(&painted);
        QApplication::processEvents();
        painted.paints = 0;
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before.insert(top);
        {
            ScopedModal modal([&](QDialog& d) {
                seen.modals << QString::fromLatin1(d.metaObject()->className());
                seen.modalTitles << d.windowTitle();
                return int(QDialog::Rejected);
            });
            ScopedFileDialogs files;
            ScopedMessageBoxes boxes({}, mbNo);
            // The key goes to whatever widget has the focus, as it would for a user, and not
            // straight to the menu action.
            QTest::keySequence(QApplication::focusWidget(), key);
            QApplication::processEvents();
            seen.fileDialogs = files.Requests();
            seen.boxes = boxes.Texts();
        }
        // Compared with the earlier snapshot, this finds windows still open after the key; dialogs
        // that were already answered are known only from the modal list.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top)) {
                seen.windows << QString::fromLatin1(top->metaObject()->className());
            }
        keyCase.check(x, seen);
        if (k.key == QLatin1String("F12")) {
            EXPECT_GT(painted.paints, 0) << "nothing repainted";
        }
        x.Page()->viewport()->removeEventFilter(&painted);

        // Windows left open would be in the next key's snapshot and could take its focus. This
        // comes after check, which may still need them.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible()) top->close();
        // Many cases leave changed text behind, so closing may ask about saving; the answer No
        // lets the window close without a user.
        ScopedMessageBoxes closing({}, mbNo); // nothing is saved
        w->close();
        w.reset();
        QApplication::processEvents();
    }
    for (const auto& [key, unused] : cases)
        ADD_FAILURE() << "the guide no longer lists " << key.toStdString();
}
