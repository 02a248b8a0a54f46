// The favourite lists and the browser link in the main window, driven by its keys, menus and
// mouse: Favorite Files, Add To Favorites, rename following, lists at start-up, View In
// Browser, Open Link and Ctrl+double-click.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/page_tabs.h"
#include "app/settings.h"
#include "dialogs/prompt_dialogs.h"
#include "favorites/favorite_file.h"
#include "favorites/favorites_window.h"
#include "main_window_fixture.h"
#include "platform/system_paths.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Creates the folders on the way to the file and replaces what the file held. A failed ASSERT
// leaves only this function; the caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A settings folder of its own (settings file, lists, the stand-in browser's record).
struct Home {
    QTemporaryDir dir;
    ScopedProgramDir program;
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Settings() const { return Path("quillory.INI"); }
    // The given text lands at the end, inside [Options], so it must consist of whole "Name=value"
    // lines, each with its own line end. An empty text leaves the section without entries.
    void WriteSettings(const QByteArray& options) {
        WriteBytes(Settings(), "[Program]\r\nVersion=2.3\r\nV=2300\r\n[Options]\r\n" + options);
    }
    // A browser that records its arguments, one a line, in "args".
    QString StandInBrowser() {
        const QString script = Path("browser.sh");
        // The arguments go to "args.part" first and are then renamed, so "args" appears only when
        // it is complete. WaitForArgs looks for nothing but its existence and could otherwise read
        // half a record. arg() replaces each %1 and leaves the %s of printf alone.
        WriteBytes(script, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                          "done > '%1.part'\nmv '%1.part' '%1'\n")
                               .arg(Path("args"))
                               .toUtf8());
        // The script is started as a program, so it needs the execute permission, which a newly
        // written file lacks.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QString WaitForArgs() const {
        for (int i = 0; i < 2000 && !QFileInfo::exists(Path("args")); ++i)
            QThread::msleep(10);
        return QString::fromUtf8(ReadBytes(Path("args")));
    }
    // Call it after the settings and lists are written. The words are passed on as start-up words,
    // such as "/F=" with a list's path.
    std::unique_ptr<TQRM_FrmNotepad> Window(const QStringList& words = {}) {
        TStartupOptions options;
        options.settingsFileName = Settings();
        options.words = words;
        return ShowActiveWindow(options);
    }
};

// Whether a menu item is enabled as its menu shows it.
bool EnabledInMenu(TQRM_FrmNotepad& w, const char* menu, const char* item) {
    QMenu* m = w.Commands().Menu(QLatin1String(menu));
    // Without this the action would keep the state from the last time the rules ran, perhaps for
    // another document.
    w.Commands().ApplyRules(m);
    return w.Commands().Action(QLatin1String(item))->isEnabled();
}
} // namespace

// Row 0 is a directory, row 1 a file and row 2 a wildcard. The directory alone leads to a file
// dialog; chosen along with the others it is passed over.
TEST(FavoritesInMainWindow, ASingleDirectoryEntryOpensTheFileDialogThere) {
    Home home;
    home.WriteSettings("");
    const QString docs = home.Path("docs");
    WriteBytes(docs + "/a.txt", "a");
    WriteBytes(docs + "/b.txt", "b");
    WriteFavoriteFile(home.Path("Favorite.fvr"), {docs + "/", docs + "/a.txt", docs + "/*.txt"},
                      nullptr);
    auto w = home.Window();
    ScopedFileDialogs dialogs;
    // Captured by reference: changing it further down changes what the same handler selects when
    // the window opens the second time.
    QList<int> rows{0};
    ScopedModal modal([&](QDialog& d) {
        auto* favorites = qobject_cast<TfrmFavorites*>(&d);
        // A dialog of another kind is turned away, so it cannot be worked as if it were the
        // favourites window.
        if (!favorites) return int(QDialog::Rejected);
        EXPECT_EQ(favorites->CurrentName(), "Favorite");
        d.show();
        // The window selects the first entry when it loads a list, so the selection is emptied
        // before the wanted rows are added.
        favorites->lbxFiles->clearSelection();
        for (int row : rows)
            favorites->lbxFiles->item(row)->setSelected(true);
        QTest::mouseClick(favorites->btnOpen, Qt::LeftButton);
        return d.result();
    });
    Key(w.get(), QKeySequence("Shift+F2"));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].directory, docs + "/");
    EXPECT_EQ(w->Settings().DefaultDirectory, ""); // put back afterwards
    // The recorded file dialog was given no answer, so no document came of it.
    EXPECT_EQ(w->Pages().Count(), 1);

    // Together with other entries the directory is left out; wildcards open every match.
    rows = {0, 1, 2};
    QTest::mouseClick(w->Commands().Button("btnFavorites"), Qt::LeftButton);
    // Still the one request from before: the directory row asked for no second dialog.
    EXPECT_EQ(dialogs.Requests().size(), 1u);
    QStringList names;
    for (int i = 0; i < w->Pages().Count(); ++i)
        names << w->Pages().Page(i)->FileName;
    // a.txt is named by row 1 and matched again by the wildcard of row 2, yet it opens once. The
    // blank page of the start does not remain beside the two files.
    EXPECT_EQ(names, (QStringList{docs + "/a.txt", docs + "/b.txt"}));
}

TEST(FavoritesInMainWindow, AddToFavoritesIsForTitledDocumentsNotInTheList) {
    Home home;
    // The setting decides which list the command works on, here Work.fvr.
    home.WriteSettings("FavoriteName=Work\r\n");
    const QString listed = home.Path("listed.txt");
    const QString other = home.Path("other.txt");
    WriteBytes(listed, "x");
    WriteBytes(other, "y");
    WriteFavoriteFile(home.Path("Work.fvr"), {listed}, nullptr);
    auto w = home.Window();
    EXPECT_FALSE(EnabledInMenu(*w, "Document", "AddToFavorites1")) << "untitled";
    w->OpenDocument(listed, false, true);
    EXPECT_FALSE(EnabledInMenu(*w, "Document", "AddToFavorites1")) << "already listed";
    w->OpenDocument(other, false, true);
    // Asserted, since triggering a disabled item does nothing and the check of the file would then
    // mislead.
    ASSERT_TRUE(EnabledInMenu(*w, "Document", "AddToFavorites1"));
    w->Commands().Action("AddToFavorites1")->trigger();
    // The new name goes after the existing one, and each entry ends with CR LF.
    EXPECT_EQ(ReadBytes(home.Path("Work.fvr")), (listed + "\r\n" + other + "\r\n").toUtf8());
    EXPECT_FALSE(EnabledInMenu(*w, "Document", "AddToFavorites1"));
}

TEST(FavoritesInMainWindow, ARenamedDocumentIsRenamedInTheList) {
    Home home;
    home.WriteSettings("");
    const QString old = home.Path("old.txt");
    WriteBytes(old, "x");
    // The old name is listed twice on purpose, to show how far the renaming goes.
    WriteFavoriteFile(home.Path("Favorite.fvr"), {"/elsewhere.txt", old, old}, nullptr);
    auto w = home.Window();
    w->OpenDocument(old, false, true);
    ScopedModal modal([](QDialog& d) {
        auto& query = static_cast<TfrmQuery&>(d);
        // The prompt may already hold a name; with everything selected the typing replaces it.
        query.edUserInput->selectAll();
        QTest::keyClicks(query.edUserInput, "new.txt");
        return int(QDialog::Accepted);
    });
    w->Commands().Action("Rename1")->trigger();
    // Only "new.txt" was typed, and the document stays in the folder of the old file.
    ASSERT_EQ(w->CurrentPage()->FileName, home.Path("new.txt"));
    // The first entry of the old name follows.
    EXPECT_EQ(ParseFavoriteList(ReadBytes(home.Path("Favorite.fvr"))),
              (QStringList{"/elsewhere.txt", home.Path("new.txt"), old}));
}

TEST(FavoritesInMainWindow, TheListOfAnFWordOpensAtStartUpWithAutoLoadFavorites) {
    Home home;
    // The setting names one list and the start-up word another, so the result shows which of them
    // wins.
    home.WriteSettings("AutoLoadFavorites=1\r\nFavoriteName=Favorite\r\n");
    const QString docs = home.Path("docs");
    WriteBytes(docs + "/1.txt", "1");
    WriteBytes(docs + "/2.log", "2");
    WriteBytes(docs + "/3.txt", "3");
    WriteFavoriteFile(home.Path("Favorite.fvr"), {docs + "/1.txt"}, nullptr);
    WriteFavoriteFile(home.Path("Mine.fvr"), {docs + "/2.log", docs + "/*.txt", ""}, nullptr);
    auto w = home.Window({"/F=" + home.Path("Mine.fvr")});
    QStringList names;
    for (int i = 0; i < w->Pages().Count(); ++i)
        names << w->Pages().Page(i)->FileName;
    // The entries open in list order, and the wildcard adds its matches by name: 2.log, then 1.txt
    // and 3.txt. The empty entry opens nothing.
    EXPECT_EQ(names, (QStringList{docs + "/2.log", docs + "/1.txt", docs + "/3.txt"}));
    // The list from the start-up word becomes the current one, under its bare name without folder
    // and extension.
    EXPECT_EQ(w->Settings().FavoriteName, "Mine");
}

TEST(FavoritesInMainWindow, AListThatIsMissingOpensNothing) {
    Home home;
    home.WriteSettings("AutoLoadFavorites=1\r\nFavoriteName=Gone\r\n");
    // Set up before the window, so that a message shown during start-up would be recorded too.
    ScopedMessageBoxes boxes;
    auto w = home.Window();
    EXPECT_EQ(w->Pages().Count(), 1);
    EXPECT_TRUE(w->CurrentPage()->FileName.isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(BrowserInMainWindow, ViewInBrowserOfAnUntitledDocumentShowsATemporaryHtmCopy) {
    Home home;
    home.WriteSettings("UseRegSettings=0\r\nBrowserName=" + home.StandInBrowser().toUtf8() +
                       "\r\n");
    const QString previous = QDir::currentPath();
    // The temporary copy is expected in the current folder, so that folder is moved into the
    // test's own before the window exists. It is put back once the browser has reported.
    QDir::setCurrent(home.dir.path());
    auto w = home.Window();
    EXPECT_FALSE(EnabledInMenu(*w, "Tools", "ViewInBrowser1")) << "no line yet";
    QTest::keyClicks(w->CurrentPage(), "<b>new</b>");
    ASSERT_TRUE(EnabledInMenu(*w, "Tools", "ViewInBrowser1"));
    Key(w->CurrentPage(), QKeySequence("F8"));
    const QString args = home.WaitForArgs();
    QDir::setCurrent(previous);
    // The script ends its record with a line break, which has to go before the text is read as a
    // URL. toLocalFile() gives a path only for a file URL, so the checks below also show that one
    // was passed.
    const QString copy = QUrl(args.trimmed()).toLocalFile();
    EXPECT_EQ(QFileInfo(copy).dir().path(), home.dir.path());
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("qrm~")) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(".htm")) << copy.toStdString();
    // The page was never saved, so its text can only have come from the editor.
    EXPECT_EQ(ReadBytes(copy), "<b>new</b>");
    // Answers No to the question about the unsaved page. The window still closes and takes the
    // temporary copy with it.
    ScopedMessageBoxes boxes({mbNo}); // not saved
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST(BrowserInMainWindow, ViewInBrowserIsForHtmlFilesOnly) {
    Home home;
    home.WriteSettings("");
    WriteBytes(home.Path("notes.txt"), "text");
    WriteBytes(home.Path("page.html"), "<p>");
    auto w = home.Window();
    // Each document becomes the current one when opened, and the menu item is judged by that
    // document alone.
    w->OpenDocument(home.Path("notes.txt"), false, true);
    EXPECT_FALSE(EnabledInMenu(*w, "Tools", "ViewInBrowser1"));
    w->OpenDocument(home.Path("page.html"), false, true);
    EXPECT_TRUE(EnabledInMenu(*w, "Tools", "ViewInBrowser1"));
}

TEST(BrowserInMainWindow, OpenLinkOffersTheAddressAroundTheSelection) {
    Home home;
    home.WriteSettings("UseRegSettings=0\r\nBrowserName=" + home.StandInBrowser().toUtf8() +
                       "\r\n");
    auto w = home.Window();
    TFilePage* page = w->CurrentPage();
    // The text before the tag, "link: ", has 6 characters and the tag itself 23, which gives the
    // selection used below.
    page->InsertText("link: <a href=\"ftp://host/y\">here</a> or see http://x.org/host now");
    QString initial;
    bool accept = true;
    // The handler reads both outer variables by reference: it reports what the prompt offered and
    // takes its answer from the current value of accept.
    ScopedModal modal([&](QDialog& d) {
        auto& ask = static_cast<TfrmAskCombo&>(d);
        EXPECT_EQ(ask.windowTitle(), "Open Link in browser...");
        initial = ask.edUserInput->Text();
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    // A selected anchor tag: its href value.
    page->SetSel(6, 23);
    ASSERT_EQ(page->SelText(), "<a href=\"ftp://host/y\">");
    Key(page, QKeySequence("F9"));
    EXPECT_EQ(initial, "ftp://host/y");
    EXPECT_EQ(home.WaitForArgs(), "ftp://host/y\n");

    // A word of an address: the selection widens to the address; the prompt offers the word.
    accept = false;
    // The text has "host" twice. The last one is in the http address, outside the anchor tag.
    page->SetSel(int(page->Text().lastIndexOf("host")), 4);
    ASSERT_EQ(page->SelText(), "host");
    Key(page, QKeySequence("F9"));
    // The selection is widened even though the prompt was then cancelled.
    EXPECT_EQ(page->SelText(), "http://x.org/host");
    EXPECT_EQ(initial, "host");
}

TEST(BrowserInMainWindow, CtrlDoubleClickOpensTheAddressUnderTheMouse) {
    Home home;
    home.WriteSettings("UseRegSettings=0\r\nBrowserName=" + home.StandInBrowser().toUtf8() +
                       "\r\n");
    auto w = home.Window();
    TFilePage* page = w->CurrentPage();
    // 14 characters of address and 10000 more, long enough to show a cut anywhere on the way to
    // the browser.
    const QString longAddress = "https://x.org/" + QString(10000, QChar('q'));
    page->InsertText("www.example.org/page\r\nWrite to ann@example.org!\r\nor a@b now\r\n" +
                     longAddress);
    QStringList prompts;
    ScopedModal modal([&](QDialog& d) {
        prompts << static_cast<TfrmAskCombo&>(d).edUserInput->Text();
        return int(QDialog::Rejected);
    });
    auto doubleClick = [&](int line, int column, Qt::KeyboardModifiers mods) {
        const int offset = page->LineIndex(line - 1) + column - 1;
        const QPoint at = page->PointFromChar(offset) + QPoint(2, 0);
        QTest::mouseDClick(page->viewport(), Qt::LeftButton, mods, at);
        QApplication::processEvents();
    };
    doubleClick(1, 6, Qt::NoModifier); // without Ctrl: a word is selected, nothing opens
    // A browser started by mistake would need a moment to leave its record, so the check waits
    // before it looks.
    QThread::msleep(50);
    EXPECT_FALSE(QFileInfo::exists(home.Path("args")));
    doubleClick(1, 6, Qt::ControlModifier);
    EXPECT_EQ(home.WaitForArgs(), "http://www.example.org/page\n");
    // An old record would end the next wait at once and be taken for the new one.
    QFile::remove(home.Path("args"));
    doubleClick(2, 12, Qt::ControlModifier);
    // The exclamation mark after the address is left out.
    EXPECT_EQ(home.WaitForArgs(), "mailto:ann@example.org\n");
    // "mailto:a@b" is shorter than 12 characters: the prompt offers it instead.
    QFile::remove(home.Path("args"));
    doubleClick(3, 6, Qt::ControlModifier);
    // One prompt in all, so the two addresses before this one were opened without asking.
    EXPECT_EQ(prompts, QStringList{"mailto:a@b"});
    EXPECT_FALSE(QFileInfo::exists(home.Path("args")));
    // An address of ten thousand characters arrives whole.
    doubleClick(4, 3, Qt::ControlModifier);
    EXPECT_EQ(home.WaitForArgs(), longAddress + "\n");
}

// The favourite list's Help button shows the user guide where an installed copy keeps it
// (share/quillory beside the program's bin folder), as Help > Contents does.
TEST(FavoritesInMainWindow, HelpShowsTheInstalledUserGuide) {
    Home home;
    home.WriteSettings("");
    QTemporaryDir prefix;
    // The bin folder may stay empty, since only its place matters: the guide is looked for beside
    // it.
    QDir(prefix.path()).mkpath("bin");
    QDir(prefix.path()).mkpath("share/quillory");
    WriteBytes(prefix.filePath("share/quillory/quillory.hlp"),
               "<html><body><h1>Guide</h1></body></html>");
    // The program folder is shared by the whole process, so the old value is kept and put back
    // before the checks.
    const QString previous = ProgramDirForTesting();
    SetProgramDirForTesting(prefix.filePath("bin"));
    auto w = home.Window();
    ScopedMessageBoxes boxes;
    ScopedModal modal([&](QDialog& d) {
        auto* favorites = qobject_cast<TfrmFavorites*>(&d);
        if (!favorites) return int(QDialog::Rejected);
        QTest::mouseClick(favorites->btnHelp, Qt::LeftButton);
        // The list window is dismissed after the Help click, so the viewer has to stay open
        // without it to be found below.
        return int(QDialog::Rejected);
    });
    Key(w->CurrentPage(), QKeySequence("Shift+F2"));
    bool helpShown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        helpShown = helpShown || (top->isVisible() && top->inherits("THelpViewer"));
    SetProgramDirForTesting(previous);
    // The guide was found without any message to the user.
    EXPECT_EQ(boxes.Texts(), QStringList{});
    EXPECT_TRUE(helpShown);
}
