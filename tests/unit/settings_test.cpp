// The settings file: defaults, round trip, reading rules, upgrades, order of writing, the path
// rule and folders or files that cannot be written or read.
#include "app/settings.h"
#include "platform/file_name_codec.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A file that cannot be opened reads as empty, just like an empty one. A test that must tell the
// two apart has to check for the file itself.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The file is flushed and closed when `f` goes out of scope. A failed ASSERT leaves only this
// helper, not the test that called it.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TProfileFile FromBytes(const QByteArray& bytes) {
    TProfileFile p;
    p.LoadFromBytes(bytes);
    return p;
}

// ReadVersion and LoadSettings on a file's bytes, into `s`.
TLoadResult LoadInto(const QByteArray& bytes, TSettings& s, const QString& programDir = QString()) {
    // ReadVersion goes first because LoadSettings chooses its rules by the version it finds in
    // `s`. `programDir` stands for both the program's and the settings folder here. The profile is
    // local, so tests that look at sections erased while loading make the two calls themselves.
    TProfileFile ini = FromBytes(bytes);
    ReadVersion(ini, s);
    return LoadSettings(ini, s, programDir, programDir);
}

// Tests that take rights away from a temporary folder give them back at the end, since
// QTemporaryDir could not otherwise delete what is in it.
void Chmod(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Runs `body` in a child process without root's rights (root writes and reads anything), and
// returns its exit code.
int RunUnprivileged(const std::function<int()>& body) {
    // The child works on a copy of the parent's memory: files it writes are seen by the parent,
    // but variables it sets and failed gtest checks are not. That is why the bodies return a
    // different number for each step that can fail, with 0 for success.
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group must change first, because after setuid the process no longer has the right to
        // change it. Exit code 100 tells a failure to give up root from the body's own codes.
        // _exit skips the exit handlers and the destructors of the test's objects, so the child
        // does not delete the temporary folders the parent still uses.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // A child ended by a signal has no exit code and is reported as -1, the same as a failed fork
    // or wait.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Sets XDG_CONFIG_HOME (the per-user directory's base) for one test.
class ScopedConfigHome {
public:
    // The old value has to be saved before qputenv overwrites it. The environment belongs to the
    // whole process, and a child forked while this object lives inherits the changed value.
    explicit ScopedConfigHome(const QString& dir) : old_(qgetenv("XDG_CONFIG_HOME")) {
        had_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir));
    }
    // An unset variable must be removed again, not set to nothing, since a program can tell the
    // two apart.
    ~ScopedConfigHome() {
        if (had_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray old_;
    // Needed beside `old_`, because qgetenv returns an empty array both for a variable that is
    // unset and for one set to an empty value.
    bool had_ = false;
};

// A settings value far from every default.
TSettings Changed() {
    TSettings s;
    s.MinimizeToTray = true;
    s.ShowSelector = true;
    s.ShowClipbook = true;
    s.ClipbookTemplate = "Letters";
    s.MaxStoreProperties = 7;
    // Has to stay false here: with AutoLoadFiles on, loading turns AutoLoadFavorites off, and the
    // settings would not come back equal.
    s.AutoLoadFiles = false;
    s.AutoLoadFavorites = true;
    s.FavoriteName = "Work";
    s.AutoSaveFiles = true;
    s.AutoRefresh = true;
    s.MakeBackups = true;
    // Also keeps the tray window keys out of the file, which are written only when this and
    // MinimizeToTray are both on.
    s.AutoSavePos = false;
    s.Font = TSettingsFont{"DejaVu Sans Mono", 13, true, true};
    s.TabSettings = "0.5;1;2.25";
    s.TabUnits = 1;
    s.ColorTabs = false;
    s.TextColor = 0x00112233;
    s.PageColor = 0x00FFEEDD;
    s.WordWrap = true;
    s.ManyUndoLevels = true;
    s.ShowLineNumbers = true;
    s.IndentSize = 4;
    s.UseLargeButtons = true;
    s.HideMenu = true;
    s.HideButtonBar = true;
    s.HideRuler = true;
    s.HideStatusBar = true;
    s.RulerUnits = 2;
    s.DefaultDirectory = "/home/user/texte";
    s.FileBoxFilter = "Notes (*.not)|*.not|ASCII (*.asc)|*.asc";
    s.FileBoxExt = "not";
    s.DateFilter = "dd.mm.yyyy hh:nn";
    // BrowserName is written and read only while this is false, so the round trip of the name
    // depends on it.
    s.UseRegSettings = false;
    s.BrowserName = "/usr/bin/firefox";
    // Each name added goes to the top, so "/tmp/a & b.txt" is the most recent and is written as
    // FileName_1.
    s.History.AddToHistory("/tmp/c.txt");
    s.History.AddToHistory("/tmp/b.txt");
    s.History.AddToHistory("/tmp/a & b.txt");
    return s;
}
} // namespace

// ---------------------------------------------------------------- defaults and round trip

TEST(Settings, NothingGivesTheDefaults) {
    TSettings s;
    const TLoadResult r = LoadInto(QByteArray(), s);
    EXPECT_FALSE(r.NotFirstRun);
    EXPECT_TRUE(r.PreviousDocuments.isEmpty());
    EXPECT_TRUE(s == TSettings());
    EXPECT_EQ(s.Font.Name, "Courier New");
    // This is 0x80000005 as a signed 32-bit number, the same value as kColorWindow.
    EXPECT_EQ(s.PageColor, -2147483643);
    // The index counts from 1: "DOS Ascii" is the second name in the default filter.
    EXPECT_EQ(AsciiFilterIndex(s.FileBoxFilter), 2);
}

TEST(Settings, DefaultsAreWrittenInTheFileOrder) {
    TProfileFile ini;
    WriteSettings(ini, TSettings(), TExitState());
    // The bytes are compared as a whole, so a key that is added, moved or spelled differently has
    // to be changed here too. An empty history still gives HistoryCount=1, because the count
    // includes a placeholder, while LoadFiles counts the names alone and is 0.
    const QByteArray expected =
        "[Program]\r\nVersion=2.3\r\nV=2300\r\n"
        "[Options]\r\nShowSelector=0\r\nShowClipbook=0\r\nClipbookTemplate=HTML\r\n"
        "MaxStoreProperties=100\r\nAutoLoadFiles=0\r\nAutoLoadFavorites=0\r\n"
        "FavoriteName=Favorite\r\nAutoSaveFiles=0\r\nAutoRefresh=0\r\nMakeBackups=0\r\n"
        "AutoSavePos=1\r\nMinimizeToTray=0\r\nFontName=Courier New\r\nFontSize=10\r\n"
        "FontStyle=\r\nTabSettings=\r\nTabUnits=0\r\nPageColor=-2147483643\r\nTextColor=0\r\n"
        "ColorTabs=1\r\nWordWrap=0\r\nManyUndoLevels=0\r\nShowLineNumbers=0\r\nIndentSize="
        "1\r\nUseLargeButtons=0\r\nHideMenu=0\r\n"
        "HideButtonBar=0\r\nHideRuler=0\r\nHideStatusBar=0\r\nRulerUnits=0\r\n"
        "DefaultDirectory=\r\nFileBoxFilter=Text files (*.txt)|*.txt|DOS Ascii "
        "(*.txt;*.asc)|*.txt;*.asc|HTML files (*.*htm*)|*.*htm*|Ini files (*.ini)|*.ini|"
        "All files (*.*)|*.*\r\nFileBoxExt=txt\r\nDateFilter=\r\n"
        "UseRegSettings=1\r\nBrowserName=\r\n"
        "[AutoLoad]\r\nLoadFiles=0\r\n"
        "[History]\r\nHistoryCount=1\r\n";
    EXPECT_EQ(ini.ToBytes(), expected);
}

TEST(Settings, RoundTripThroughTheFile) {
    const TSettings changed = Changed();
    TProfileFile ini;
    WriteSettings(ini, changed, TExitState());
    TSettings back;
    const TLoadResult r = LoadInto(ini.ToBytes(), back);
    EXPECT_TRUE(r.NotFirstRun);
    TSettings expected = changed;
    // The file gets the current version whatever `changed` holds, and loading puts it into V, so V
    // must be set before the comparison.
    expected.V = kSettingsVersion;
    EXPECT_TRUE(back == expected);
    // The comparison above only says that something differs; these show the values of the fields
    // most likely to be of interest.
    EXPECT_EQ(back.History.Names(), changed.History.Names());
    EXPECT_EQ(back.Font, changed.Font);
    EXPECT_EQ(back.BrowserName, "/usr/bin/firefox");

    // Saved again unchanged, the file is the same bytes.
    TProfileFile again = FromBytes(ini.ToBytes());
    // This time the profile already holds the keys. Equal bytes show that a save changes values in
    // place and neither moves nor repeats lines.
    WriteSettings(again, back, TExitState());
    EXPECT_EQ(again.ToBytes(), ini.ToBytes());
}

TEST(Settings, PreviousDocumentsRoundTripInTabOrder) {
    TSettings s;
    s.AutoLoadFiles = true;
    TExitState exit;
    // The names are deliberately not in alphabetical order, so a list that was sorted on the way
    // would be noticed.
    exit.PageFileNames = QStringList{"/d/z.txt", "/d/a.txt", "/d/not yet there.txt"};
    TProfileFile ini;
    WriteSettings(ini, s, exit);
    EXPECT_EQ(ini.ReadInteger("AutoLoad", "LoadFiles", -1), 3);
    TSettings back;
    EXPECT_EQ(LoadInto(ini.ToBytes(), back).PreviousDocuments, exit.PageFileNames);

    // With "AutoLoadFiles" off nothing is remembered, and the old list goes.
    s.AutoLoadFiles = false;
    // Written into the profile that still holds three names, so they have to be removed and not
    // merely left out.
    WriteSettings(ini, s, exit);
    EXPECT_EQ(ini.ReadInteger("AutoLoad", "LoadFiles", -1), 0);
    EXPECT_TRUE(ini.Keys("AutoLoad") == QStringList{"LoadFiles"});
}

// ---------------------------------------------------------------- reading rules

struct RuleCase {
    const char* label;
    int version;
    QByteArray options; // lines of the "Options" section
    std::function<void(TSettings&)> before;
    std::function<void(const TSettings&)> check;
};

TEST(Settings, ReadingRules) {
    const auto none = [](TSettings&) {};
    // Several numbers are cut to their low byte first and checked after that. IndentSize=261 gives
    // 261 - 256 = 5; 256 gives 0 and is raised to 1; 150 fits a byte and is lowered to 99.
    // FontSize=268 gives 12 and TabUnits=258 gives 2. The text colour rows stand on both sides of
    // version 202: below it 0x80000008 is read as black, from 202 on it is kept.
    const RuleCase cases[] = {
        {"hexadecimal page colour", 2300, "PageColor=0x00FF8040", none,
         [](const TSettings& s) { EXPECT_EQ(s.PageColor, 0x00FF8040); }},
        {"hexadecimal system colour", 2300, "PageColor=0X80000005", none,
         [](const TSettings& s) { EXPECT_EQ(s.PageColor, kColorWindow); }},
        {"colour not a number", 2300, "PageColor=red", none,
         [](const TSettings& s) { EXPECT_EQ(s.PageColor, kColorWindow); }},
        {"indent size 0", 2300, "IndentSize=0", none,
         [](const TSettings& s) { EXPECT_EQ(s.IndentSize, 1); }},
        {"indent size 256 is byte 0", 2300, "IndentSize=256", none,
         [](const TSettings& s) { EXPECT_EQ(s.IndentSize, 1); }},
        {"indent size 261 is byte 5", 2300, "IndentSize=261", none,
         [](const TSettings& s) { EXPECT_EQ(s.IndentSize, 5); }},
        {"indent size above 99", 2300, "IndentSize=150", none,
         [](const TSettings& s) { EXPECT_EQ(s.IndentSize, 99); }},
        {"indent size not a number", 2300, "IndentSize=four", none,
         [](const TSettings& s) { EXPECT_EQ(s.IndentSize, 1); }},
        {"font style letters in any case", 2300, "FontStyle=ib", none,
         [](const TSettings& s) { EXPECT_TRUE(s.Font.Bold && s.Font.Italic); }},
        {"font style other letters ignored", 2300, "FontStyle=xuBs", none,
         [](const TSettings& s) { EXPECT_TRUE(s.Font.Bold && !s.Font.Italic); }},
        {"font style absent", 2300, "", [](TSettings& s) { s.Font.Bold = true; },
         [](const TSettings& s) { EXPECT_FALSE(s.Font.Bold || s.Font.Italic); }},
        {"font size 0 leaves it unchanged", 2300, "FontSize=0",
         [](TSettings& s) { s.Font.Size = 14; },
         [](const TSettings& s) { EXPECT_EQ(s.Font.Size, 14); }},
        {"font size as one byte", 2300, "FontSize=268", none,
         [](const TSettings& s) { EXPECT_EQ(s.Font.Size, 12); }},
        {"font name cut at 31", 2300, "FontName=" + QByteArray(40, 'F'), none,
         [](const TSettings& s) { EXPECT_EQ(s.Font.Name, QString(31, QLatin1Char('F'))); }},
        {"text colour 0x80000008 below 202 is black", 201, "TextColor=-2147483640", none,
         [](const TSettings& s) { EXPECT_EQ(s.TextColor, 0); }},
        {"text colour 0x80000008 from 202 on is kept", 202, "TextColor=0x80000008", none,
         [](const TSettings& s) { EXPECT_EQ(s.TextColor, kColorWindowText); }},
        {"favourites not auto-loaded with the files", 2300,
         "AutoLoadFiles=1\r\nAutoLoadFavorites=1", none,
         [](const TSettings& s) { EXPECT_TRUE(s.AutoLoadFiles && !s.AutoLoadFavorites); }},
        {"favourites auto-loaded without the files", 2300, "AutoLoadFiles=0\r\nAutoLoadFavorites=1",
         none, [](const TSettings& s) { EXPECT_TRUE(!s.AutoLoadFiles && s.AutoLoadFavorites); }},
        {"browser name ignored while the registry is used", 2300,
         "UseRegSettings=1\r\nBrowserName=/opt/b", [](TSettings& s) { s.BrowserName = "cur"; },
         [](const TSettings& s) { EXPECT_EQ(s.BrowserName, "cur"); }},
        {"browser name read without the registry", 2300, "UseRegSettings=0\r\nBrowserName=/opt/b",
         none, [](const TSettings& s) { EXPECT_EQ(s.BrowserName, "/opt/b"); }},
        {"any integer but 0 is true", 2300, "WordWrap=-7\r\nMakeBackups=2", none,
         [](const TSettings& s) { EXPECT_TRUE(s.WordWrap && s.MakeBackups); }},
        {"a boolean that is no number gives the default", 2300, "AutoSavePos=no", none,
         [](const TSettings& s) { EXPECT_TRUE(s.AutoSavePos); }},
        {"current values are the defaults", 2300, "",
         [](TSettings& s) {
             // For these keys a missing line keeps the value already in `s`.
             s.ShowSelector = true;
             s.HideMenu = true;
             s.ColorTabs = false;
             s.TabSettings = "1;2";
         },
         [](const TSettings& s) {
             EXPECT_TRUE(s.ShowSelector && s.HideMenu && !s.ColorTabs);
             EXPECT_EQ(s.TabSettings, "1;2");
         }},
        {"built-in values are the defaults", 2300, "",
         [](TSettings& s) {
             // For these keys a missing line brings back the built-in value, whatever `s` held
             // before, so the two groups must not be mixed up.
             s.MinimizeToTray = true;
             s.WordWrap = true;
             s.FileBoxExt = "md";
         },
         [](const TSettings& s) {
             EXPECT_FALSE(s.MinimizeToTray || s.WordWrap);
             EXPECT_EQ(s.FileBoxExt, "txt");
         }},
        {"date format cut at 80", 2300, "DateFilter=" + QByteArray(100, 'd'), none,
         [](const TSettings& s) { EXPECT_EQ(s.DateFilter.size(), 80); }},
        {"strings cut at 1023", 2300, "TabSettings=" + QByteArray(2000, '1'), none,
         [](const TSettings& s) { EXPECT_EQ(s.TabSettings.size(), 1023); }},
        {"favourite name is the base name", 2300, "FavoriteName=/x/My.List.fvr", none,
         [](const TSettings& s) { EXPECT_EQ(s.FavoriteName, "My.List"); }},
        {"empty favourite name", 2300, "FavoriteName=.fvr", none,
         [](const TSettings& s) { EXPECT_EQ(s.FavoriteName, "Favorite"); }},
        {"tab units as one byte", 2300, "TabUnits=258", none,
         [](const TSettings& s) { EXPECT_EQ(s.TabUnits, 2); }},
        {"tab units out of range", 2300, "TabUnits=3", none,
         [](const TSettings& s) { EXPECT_EQ(s.TabUnits, 0); }},
        {"ruler units out of range", 2300, "RulerUnits=-1", none,
         [](const TSettings& s) { EXPECT_EQ(s.RulerUnits, 0); }},
        {"properties capacity below one", 2300, "MaxStoreProperties=-5", none,
         [](const TSettings& s) { EXPECT_EQ(s.MaxStoreProperties, 100); }},
        {"properties capacity", 2300, "MaxStoreProperties=3", none,
         [](const TSettings& s) { EXPECT_EQ(s.MaxStoreProperties, 3); }},
        {"properties file from 202 on", 202, "FileProperties=Other.inf", none,
         [](const TSettings& s) { EXPECT_EQ(s.FileProperties, "Other.inf"); }},
        {"properties file not read up to 201", 201, "FileProperties=Other.inf", none,
         [](const TSettings& s) { EXPECT_EQ(s.FileProperties, "FileProp.inf"); }},
        {"keys in any case", 2300, "hidestatusbar=1\r\nFONTNAME=Mono", none,
         [](const TSettings& s) {
             EXPECT_TRUE(s.HideStatusBar);
             EXPECT_EQ(s.Font.Name, "Mono");
         }},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh object for each row, so that no value carries over from the row before. `before`
        // must run ahead of LoadInto, as it sets the starting values the fallbacks use.
        TSettings s;
        c.before(s);
        LoadInto("[Program]\r\nV=" + QByteArray::number(c.version) + "\r\n[Options]\r\n" +
                     c.options + "\r\n",
                 s);
        c.check(s);
    }
}

TEST(Settings, FontStyleWrittenBack) {
    TSettings s;
    // There is no version line, and the options are read all the same: only files of certain old
    // versions have them dropped.
    LoadInto("[Options]\r\nFontStyle=ib\r\n", s);
    TProfileFile ini;
    WriteSettings(ini, s, TExitState());
    // Reading accepts the letters in any order and case; writing uses capitals with B first.
    EXPECT_EQ(ini.ReadString("Options", "FontStyle", ""), "BI");
    s.Font.Bold = false;
    WriteSettings(ini, s, TExitState());
    EXPECT_EQ(ini.ReadString("Options", "FontStyle", ""), "I");
}

TEST(Settings, BrowserNameWrittenEmptyWhileTheRegistryIsUsed) {
    TSettings s;
    s.BrowserName = "/usr/bin/lynx";
    TProfileFile ini;
    WriteSettings(ini, s, TExitState());
    // The default "x" tells a key written without a value from a key that is not there at all.
    EXPECT_EQ(ini.ReadString("Options", "BrowserName", "x"), "");
    s.UseRegSettings = false;
    WriteSettings(ini, s, TExitState());
    EXPECT_EQ(ini.ReadString("Options", "BrowserName", "x"), "/usr/bin/lynx");
}

TEST(Settings, FavoriteNameWrittenAsItsBaseName) {
    TSettings s;
    // The folder and the last extension are both dropped. Reading applies the same rule, so a
    // value that is already a base name stays as it is.
    s.FavoriteName = "/home/u/Lists/Projects.fvr";
    TProfileFile ini;
    WriteSettings(ini, s, TExitState());
    EXPECT_EQ(ini.ReadString("Options", "FavoriteName", ""), "Projects");
}

// ---------------------------------------------------------------- history

TEST(Settings, HistoryReadOldestFirst) {
    TSettings s;
    // The count of 5 leaves out FileName_6. FileName_3 has no value and is skipped, FileName_5
    // does not exist, and "02" with its leading zero is not taken as number 2. Names() lists the
    // most recent first, and that is FileName_1, wherever its line stands in the file.
    LoadInto("[History]\r\nHistoryCount=5\r\nFileName_4=/d\r\nFileName_1=/a\r\nFileName_3=\r\n"
             "FileName_2=/b\r\nFileName_6=/beyond the count\r\nFileName_02=/not a number\r\n",
             s);
    EXPECT_EQ(s.History.Names(), (QStringList{"/a", "/b", "/d"}));
}

TEST(Settings, HistoryOfMoreThanTenKeepsTheMostRecent) {
    // Twelve names and the placeholder make 13.
    QByteArray file = "[History]\r\nHistoryCount=13\r\n";
    for (int i = 1; i <= 12; ++i)
        file += "FileName_" + QByteArray::number(i) + "=/f" + QByteArray::number(i) + "\r\n";
    TSettings s;
    LoadInto(file, s);
    // The names are added from the highest number down, so /f12 and /f11 are the oldest and drop
    // out once there are more than ten.
    ASSERT_EQ(s.History.Count(), 10);
    EXPECT_EQ(s.History.Names().first(), "/f1");
    EXPECT_EQ(s.History.Names().last(), "/f10");
}

TEST(Settings, HugeCountsDoNotLoopOverEveryNumber) {
    TSettings s;
    // The counts are far larger than the number of keys, so going through every number would take
    // very long, and a 32-bit counter could not go past 2147483647. The names present are still
    // put in order of their numbers: FileName_2 stands before FileName_1 in the file but comes
    // second in the list.
    const TLoadResult r =
        LoadInto("[Options]\r\nAutoLoadFiles=1\r\n[History]\r\nHistoryCount=2000000000\r\n"
                 "FileName_1999999999=/old\r\nFileName_1=/new\r\n"
                 "[AutoLoad]\r\nLoadFiles=2147483647\r\nFileName_2=/two\r\nFileName_1=/one\r\n",
                 s);
    EXPECT_EQ(s.History.Names(), (QStringList{"/new", "/old"}));
    EXPECT_EQ(r.PreviousDocuments, (QStringList{"/one", "/two"}));

    // The same holds for saving: the old document sections up to the count are erased, found by
    // the sections that exist and not by trying each number.
    TProfileFile ini = FromBytes("[Options]\r\nLoadFiles=2147483647\r\n[File_1]\r\na=1\r\n"
                                 "[File_2000000000]\r\nb=2\r\n");
    WriteSettings(ini, s, TExitState());
    EXPECT_FALSE(ini.SectionExists("File_1"));
    EXPECT_FALSE(ini.SectionExists("File_2000000000"));
}

TEST(Settings, HistoryWrittenTopFirstWithThePlaceholderCounted) {
    TSettings s;
    s.History.AddToHistory("/old");
    s.History.AddToHistory("/mid");
    s.History.AddToHistory("/new");
    // The profile starts with a higher number than will be written, so FileName_9 must be removed
    // and not just covered by the smaller count.
    TProfileFile ini = FromBytes("[History]\r\nHistoryCount=9\r\nFileName_9=/stale\r\n");
    WriteSettings(ini, s, TExitState());
    const QByteArray bytes = ini.ToBytes();
    // Three names and the placeholder give 4. Lines go from the highest number down to 1, so the
    // most recent name comes last in the file.
    EXPECT_TRUE(bytes.endsWith("[History]\r\nHistoryCount=4\r\nFileName_3=/old\r\n"
                               "FileName_2=/mid\r\nFileName_1=/new\r\n"))
        << bytes.toStdString();
}

// Names whose bytes are not UTF-8 come back exact from the UTF-8 settings file; the names
// of older files read as they always did.
TEST(Settings, NamesThatAreNotUtf8RoundTripAsFileUrls) {
    // The byte E9 begins a longer UTF-8 sequence, which the dot after it breaks off, so this name
    // cannot be stored as UTF-8 text.
    const QString latin = FileNameFromBytes("/d/lat\xe9.txt");
    TSettings s;
    s.AutoLoadFiles = true;
    s.History.AddToHistory("/d/plain.txt");
    s.History.AddToHistory(latin);
    TExitState exit;
    exit.PageFileNames = {latin, QStringLiteral("/d/caf\u00e9.txt")};
    TProfileFile ini;
    WriteSettings(ini, s, exit);
    const QByteArray bytes = ini.ToBytes();
    // Only the name that is not valid UTF-8 is written as a file URL with its byte escaped. The
    // plain name and the one with a proper é stay readable, as the next two checks show.
    EXPECT_TRUE(bytes.contains("FileName_1=file:///d/lat%E9.txt\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("FileName_2=/d/plain.txt\r\n"));
    EXPECT_TRUE(bytes.contains("FileName_2=/d/caf\xc3\xa9.txt\r\n"));
    TSettings back;
    const TLoadResult r = LoadInto(bytes, back);
    EXPECT_EQ(back.History.Names(), (QStringList{latin, "/d/plain.txt"}));
    // Compared as bytes too, since the bytes are what must name the same file on disk again.
    EXPECT_EQ(FileNameToBytes(back.History.Names().first()), "/d/lat\xe9.txt");
    EXPECT_EQ(r.PreviousDocuments, (QStringList{latin, QStringLiteral("/d/caf\u00e9.txt")}));

    TSettings old;
    LoadInto("[History]\r\nHistoryCount=3\r\nFileName_1=/a%E9\r\nFileName_2=file:///b%20c\r\n",
             old);
    EXPECT_EQ(old.History.Names(), (QStringList{"/a%E9", "file:///b%20c"}));
}

// ---------------------------------------------------------------- upgrades and legacy data

TEST(Settings, Version150Upgrade) {
    // Two folders, so that each result shows which one was used: the favourite list is renamed in
    // the settings folder and the welcome text comes from the program's.
    QTemporaryDir program;
    QTemporaryDir settings;
    WriteAll(settings.filePath("Favorite.txt"), "/a.txt\r\n");
    WriteAll(program.filePath("WhatsNew.txt"), "news");
    WriteAll(program.filePath("Readme.txt"), "readme");
    TProfileFile ini = FromBytes("[Program]\r\nV=150\r\n[Options]\r\nWordWrap=1\r\nHideMenu=1\r\n"
                                 "[RestoreWindows]\r\nTQRM_FrmNotepad_Left=5\r\n"
                                 "[Printing]\r\nCopies=2\r\n");
    TSettings s;
    // Called directly and not through LoadInto, because the sections left in the profile are
    // checked below.
    ReadVersion(ini, s);
    const TLoadResult r = LoadSettings(ini, s, program.path(), settings.path());
    EXPECT_TRUE(r.NotFirstRun);
    // The old list is renamed where the favourite lists live: in the settings folder.
    EXPECT_FALSE(QFileInfo::exists(settings.filePath("Favorite.txt")));
    EXPECT_EQ(ReadAll(settings.filePath("Favorite.fvr")), QByteArray("/a.txt\r\n"));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("Favorite.fvr")));
    // The readme exists as well but is opened on a first run only; an upgrade shows the news.
    EXPECT_EQ(r.WelcomeFiles, QStringList{program.filePath("WhatsNew.txt")});
    EXPECT_FALSE(s.WordWrap || s.HideMenu) << "the old options are not read";
    EXPECT_FALSE(ini.SectionExists("Options"));
    EXPECT_FALSE(ini.SectionExists("RestoreWindows"));
    // Only the sections that no longer fit are erased; printing options of the old version
    // survive.
    EXPECT_EQ(ini.ReadInteger("Printing", "Copies", 0), 2);
}

TEST(Settings, OldFavoriteListDoesNotReplaceANewOne) {
    QTemporaryDir program;
    WriteAll(program.filePath("Favorite.txt"), "old");
    WriteAll(program.filePath("Favorite.fvr"), "new");
    TSettings s;
    // A version that does lead to the rename: only the list already there holds it back, and both
    // files keep their contents.
    LoadInto("[Program]\r\nV=198\r\n", s, program.path());
    EXPECT_EQ(ReadAll(program.filePath("Favorite.fvr")), QByteArray("new"));
    EXPECT_EQ(ReadAll(program.filePath("Favorite.txt")), QByteArray("old"));
}

struct VersionCase {
    int version;
    bool readme;
    bool whatsNew;
    bool optionsKept;
};

TEST(Settings, WelcomeTextsAndErasureByVersion) {
    QTemporaryDir program;
    WriteAll(program.filePath("WhatsNew.txt"), "news");
    WriteAll(program.filePath("Readme.txt"), "readme");
    // The rows sit on both sides of each limit. Options are dropped up to 198 and kept from 199
    // on; the news is shown up to 2299 and no longer from 2300 on. Version 0 stands for a file
    // without a version, which counts as a first run: it shows the readme and keeps its options.
    const VersionCase cases[] = {
        {0, true, false, true},     {150, false, true, false}, {198, false, true, false},
        {199, false, true, true},   {2299, false, true, true}, {2300, false, false, true},
        {2400, false, false, true},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version);
        QByteArray file = "[Options]\r\nWordWrap=1\r\n";
        // For version 0 the whole "Program" section is left out, rather than written with V=0.
        if (c.version) file = "[Program]\r\nV=" + QByteArray::number(c.version) + "\r\n" + file;
        TSettings s;
        const TLoadResult r = LoadInto(file, s, program.path());
        EXPECT_EQ(r.NotFirstRun, c.version > 0);
        EXPECT_EQ(r.WelcomeFiles.contains(program.filePath("Readme.txt")), c.readme);
        EXPECT_EQ(r.WelcomeFiles.contains(program.filePath("WhatsNew.txt")), c.whatsNew);
        EXPECT_EQ(s.WordWrap, c.optionsKept);
    }
    // Missing texts are simply not opened.
    QTemporaryDir empty;
    TSettings s;
    EXPECT_TRUE(LoadInto(QByteArray(), s, empty.path()).WelcomeFiles.isEmpty());
    EXPECT_TRUE(LoadInto("[Program]\r\nV=150\r\n", s, empty.path()).WelcomeFiles.isEmpty());
}

TEST(Settings, LegacyDocumentSectionsErasedOnSaving) {
    // LoadFiles in "Options" is the old count of document sections. With a count of 2, File_1 and
    // file_2 go, the second one despite its small letter; File_3 lies above the count and File_x
    // has no number.
    TProfileFile ini = FromBytes("; mine\r\n[Options]\r\nLoadFiles=2\r\n[File_1]\r\nName=a\r\n"
                                 "[file_2]\r\nName=b\r\n[File_3]\r\nName=c\r\n[File_x]\r\n"
                                 "[Printing]\r\nCopies=2\r\n");
    WriteSettings(ini, TSettings(), TExitState());
    EXPECT_FALSE(ini.SectionExists("File_1"));
    EXPECT_FALSE(ini.SectionExists("File_2"));
    EXPECT_TRUE(ini.SectionExists("File_3")) << "beyond the old count";
    EXPECT_TRUE(ini.SectionExists("File_x"));
    // The comment at the top and the old count itself stay where they were, and the new keys
    // follow after them.
    EXPECT_TRUE(ini.ToBytes().startsWith("; mine\r\n[Options]\r\nLoadFiles=2\r\n"));
    EXPECT_EQ(ini.ReadInteger("Printing", "Copies", 0), 2) << "other sections untouched";
}

// ---------------------------------------------------------------- the main window's keys

TEST(Settings, TrayWindowKeysOnlyWithAutoSavePosAndTray) {
    struct Case {
        bool autoSavePos;
        bool tray;
        bool written;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.autoSavePos << c.tray);
        TSettings s;
        s.AutoSavePos = c.autoSavePos;
        s.MinimizeToTray = c.tray;
        TExitState exit;
        // A value other than the 0 used as default below, so a key that is missing cannot pass for
        // one that was written.
        exit.WindowState = 3;
        TProfileFile ini;
        WriteSettings(ini, s, exit);
        // The bool is compared as 1 or 0: the key reads 1 when written, and the default 0 stands
        // for a missing one.
        EXPECT_EQ(ini.ReadInteger("RestoreWindows", "TQRM_FrmNotepad_Visible", 0), c.written);
        EXPECT_EQ(ini.ReadInteger("RestoreWindows", "TQRM_FrmNotepad_WindowState", 0),
                  c.written ? 3 : 0);
        // The rest of "Options" stays in its own section.
        EXPECT_TRUE(ini.ValueExists("Options", "BrowserName"));
        // FontName is the key written right after MinimizeToTray, so it would be the first to land
        // in the wrong section if the writer did not return to "Options" after the window keys.
        EXPECT_FALSE(ini.ValueExists("RestoreWindows", "FontName"));
    }
}

// ---------------------------------------------------------------- small helpers

TEST(Settings, AsciiFilterIndex) {
    // The filter is a list of pairs, name and pattern, separated by bars. The result is the number
    // of the first pair whose name contains "ascii" in any case, counted from 1, or 0 if there is
    // none.
    EXPECT_EQ(AsciiFilterIndex(DefaultFileBoxFilter()), 2);
    EXPECT_EQ(AsciiFilterIndex("ascii text|*.asc"), 1);
    EXPECT_EQ(AsciiFilterIndex("A|*.ascii|B|*.b|Plain Ascii|*.txt"), 3) << "patterns don't count";
    EXPECT_EQ(AsciiFilterIndex("Text|*.txt"), 0);
    EXPECT_EQ(AsciiFilterIndex(""), 0);
}

// ---------------------------------------------------------------- the file on disk

TEST(SettingsFile, WritableFolderKeepsTheRequestedPath) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.INI");
    EXPECT_EQ(ResolveSettingsFileName(path), path);
    TSettingsFile file(path);
    EXPECT_EQ(file.FileName(), path);
    // The file does not exist yet, and that is not an error; only something present but unreadable
    // is reported.
    EXPECT_TRUE(file.LoadError().isEmpty());
    EXPECT_TRUE(file.FolderWritable());
}

TEST(SettingsFile, SaveAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.INI");
    // Written with bare line feeds, to see what a save does with lines it did not write.
    WriteAll(path, "; written by hand\n[Printing]\nCopies=2\n");
    const TSettings changed = Changed();
    {
        // The inner scope ends this object before the file is looked at, and the second object
        // below has to read everything from the disk.
        TSettingsFile file(path);
        TSettings s;
        ReadVersion(file.Profile(), s);
        LoadSettings(file.Profile(), s, dir.path(), dir.path());
        QString error;
        ASSERT_TRUE(SaveSettings(file, changed, TExitState(), &error)) << error.toStdString();
    }
    // Lines that were there keep their line feeds, while added ones end in CR and LF.
    EXPECT_TRUE(ReadAll(path).startsWith("; written by hand\n[Printing]\nCopies=2\n[Program]\r\n"));
    TSettingsFile file(path);
    TSettings back;
    ReadVersion(file.Profile(), back);
    EXPECT_TRUE(LoadSettings(file.Profile(), back, dir.path(), dir.path()).NotFirstRun);
    TSettings expected = changed;
    expected.V = kSettingsVersion;
    EXPECT_TRUE(back == expected);
}

// Which settings file a start asks for: the "/INI=" word's, a portable copy's own, else the one
// in the per-user folder; only the last case makes that folder.
TEST(SettingsFile, RequestedFileOfAPortableOrInstalledCopy) {
    // The temporary folders have new names on each run, so the table uses "<prog>" and "<config>",
    // which are filled in by `expand`.
    struct Case {
        const char* name;
        const char* beside; // a settings file beside the program first; "" for none
        QStringList words;
        const char* expected; // "<prog>/..." or "<config>/..." or an absolute name
        bool perUserFolderMade;
    };
    // The "/INI=" word is recognised in any case and wins over a file beside the program. Its name
    // gets the extension .INI, added to "x" and put in place of ".ini" in "mine.ini"; without a
    // folder it is taken as beside the program. A portable copy's own file keeps the spelling
    // found on disk.
    const Case cases[] = {
        {"installed", "", {}, "<config>/quillory/quillory.INI", true},
        {"installed, other words", "", {"a.txt", "-NS"}, "<config>/quillory/quillory.INI", true},
        {"portable", "quillory.INI", {"a.txt"}, "<prog>/quillory.INI", false},
        {"portable, lower case", "quillory.ini", {}, "<prog>/quillory.ini", false},
        {"a folder of that name still marks a portable copy",
         "quillory.INI/",
         {},
         "<prog>/quillory.INI",
         false},
        {"/INI= wins over a portable copy",
         "quillory.INI",
         {"/ini=<prog>/sub/x"},
         "<prog>/sub/x.INI",
         false},
        {"/INI= of an installed copy", "", {"/INI=/etc/q/mine.ini"}, "/etc/q/mine.INI", false},
        {"/INI= without a folder is beside the program",
         "",
         {"/INI=other"},
         "<prog>/other.INI",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir program;
        QTemporaryDir config;
        const ScopedConfigHome home(config.path());
        const QString beside = QLatin1String(c.beside);
        // A trailing slash in the table asks for a folder of that name instead of a file.
        if (beside.endsWith('/'))
            QDir(program.path()).mkpath(beside);
        else if (!beside.isEmpty())
            WriteAll(program.filePath(beside), "[Program]\r\n");
        // Takes its argument by value because QString::replace changes the string it is called on.
        const auto expand = [&](QString text) {
            return text.replace("<prog>", program.path()).replace("<config>", config.path());
        };
        QStringList words;
        for (const QString& w : c.words)
            words << expand(w);
        EXPECT_EQ(RequestedSettingsFile(words, program.filePath("quillory")),
                  expand(QLatin1String(c.expected)));
        // Making the folder is a side effect of asking for the name, so it is checked that a
        // portable copy or an "/INI=" word leaves no trace in the per-user folder.
        EXPECT_EQ(QFileInfo(config.filePath("quillory")).isDir(), c.perUserFolderMade);
    }
}

// Without a usable XDG_CONFIG_HOME the per-user folder is ~/.config/quillory.
TEST(SettingsFile, InstalledCopyWithoutConfigHomeUsesTheHomeConfigFolder) {
    QTemporaryDir program;
    QTemporaryDir homeDir;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points to a temporary folder so that the fallback does not touch the real home of
    // whoever runs the test. It is put back before the checks.
    qputenv("HOME", QFile::encodeName(homeDir.path()));
    QStringList requested;
    // Set but empty, and relative: both are not given.
    for (const QString& value : {QString(), QStringLiteral("relative/config")}) {
        const ScopedConfigHome config{value};
        requested << RequestedSettingsFile({}, program.filePath("quillory"));
    }
    qputenv("HOME", oldHome);
    const QString expected = homeDir.path() + "/.config/quillory/quillory.INI";
    EXPECT_EQ(requested, (QStringList{expected, expected}));
    // A relative value must not be taken as relative to the working directory and create a folder
    // there.
    EXPECT_FALSE(QFileInfo::exists("relative"));
}

TEST(SettingsFile, ReadOnlyProgramFolderMovesToThePerUserDirectory) {
    QTemporaryDir program;
    QTemporaryDir config;
    Chmod(program.path(), 0555);
    // QTemporaryDir makes its folder accessible to its owner only. The child may run under another
    // user id, so the folder is opened to everyone for it to write there.
    Chmod(config.path(), 0777);
    const ScopedConfigHome home(config.path());
    const QString requested = program.filePath("quillory.INI");
    // Run without root's rights, because root could write into the folder in spite of its mode and
    // nothing would move.
    const int code = RunUnprivileged([&] {
        const QString moved = config.path() + "/quillory/quillory.INI";
        if (ResolveSettingsFileName(requested) != moved) return 1;
        TSettingsFile file(requested);
        if (file.FileName() != moved) return 2;
        QString error;
        if (!SaveSettings(file, TSettings(), TExitState(), &error)) return 3;
        return QFileInfo(moved).isFile() ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    // The checks on the folder come after the child has ended and cover whatever it may have left
    // behind.
    EXPECT_TRUE(QDir(program.path()).isEmpty());
    Chmod(program.path(), 0700);
}

TEST(SettingsFile, NothingWrittenWhenNoFolderCanBeWritten) {
    QTemporaryDir program;
    QTemporaryDir config;
    Chmod(program.path(), 0555);
    Chmod(config.path(), 0555);
    const ScopedConfigHome home(config.path());
    // Having nowhere to write is not treated as a failed save: SaveSettings returns true and
    // leaves the error empty, and FolderWritable is what tells the difference.
    const int code = RunUnprivileged([&] {
        TSettingsFile file(program.filePath("quillory.INI"));
        if (file.FolderWritable()) return 1;
        QString error;
        if (!SaveSettings(file, Changed(), TExitState(), &error)) return 2;
        return error.isEmpty() ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(QDir(program.path()).isEmpty());
    EXPECT_TRUE(QDir(config.path()).isEmpty());
    Chmod(program.path(), 0700);
    Chmod(config.path(), 0700);
}

TEST(SettingsFile, NothingWrittenUnderAFile) {
    // Works with root's rights too: nothing can be created below a plain file.
    QTemporaryDir dir;
    WriteAll(dir.filePath("program"), "x");
    WriteAll(dir.filePath("config"), "y");
    // Both the requested folder and the per-user base are plain files, so neither the first choice
    // nor the fallback can be created.
    const ScopedConfigHome home(dir.filePath("config"));
    TSettingsFile file(dir.filePath("program/quillory.INI"));
    EXPECT_FALSE(file.FolderWritable());
    QString error;
    EXPECT_TRUE(SaveSettings(file, Changed(), TExitState(), &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath("program")), QByteArray("x"));
    EXPECT_EQ(ReadAll(dir.filePath("config")), QByteArray("y"));
    // Exactly the two files made above, so nothing was written beside them either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
}

TEST(SettingsFile, DirectoryInsteadOfAFileIsReported) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.INI");
    ASSERT_TRUE(QDir().mkdir(path));
    // The folder around it can be written, so this does not fall under the rule of saving nothing
    // silently: here both loading and saving have to report the path.
    TSettingsFile file(path);
    EXPECT_TRUE(file.LoadError().contains(path)) << file.LoadError().toStdString();
    TSettings s;
    ReadVersion(file.Profile(), s);
    // What cannot be read counts as a first run with the default settings.
    EXPECT_FALSE(LoadSettings(file.Profile(), s, dir.path(), dir.path()).NotFirstRun);
    EXPECT_TRUE(s == TSettings());
    QString error;
    EXPECT_FALSE(SaveSettings(file, s, TExitState(), &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(SettingsFile, FifoIsReportedWithoutHanging) {
    QTemporaryDir dir;
    const QString path = dir.filePath("quillory.INI");
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so code that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TSettingsFile file(path);
    EXPECT_FALSE(file.LoadError().isEmpty());
    QString error;
    EXPECT_FALSE(SaveSettings(file, TSettings(), TExitState(), &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    struct stat st {};
    // lstat looks at the name itself, so the check shows that the save did not put a regular file
    // in the FIFO's place.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SettingsFile, UnreadableFileIsReportedAndKept) {
    QTemporaryDir dir;
    // The folder stays writable for the child, so replacing the file would be possible there. The
    // refusal to save must come from the file that could not be read, whose contents would be
    // lost.
    Chmod(dir.path(), 0777);
    const QString path = dir.filePath("quillory.INI");
    WriteAll(path, "[Options]\r\nWordWrap=1\r\n");
    Chmod(path, 0);
    const int code = RunUnprivileged([&] {
        TSettingsFile file(path);
        if (!file.LoadError().contains(path)) return 1;
        TSettings s;
        ReadVersion(file.Profile(), s);
        LoadSettings(file.Profile(), s, dir.path(), dir.path());
        // The file says 1 and the default is false, so a true value would mean that the contents
        // were read after all.
        if (s.WordWrap) return 2;
        QString error;
        if (SaveSettings(file, s, TExitState(), &error)) return 3;
        return error.contains(path) ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    // The file must be readable again before its bytes can be compared with those written at the
    // start.
    Chmod(path, 0600);
    EXPECT_EQ(ReadAll(path), QByteArray("[Options]\r\nWordWrap=1\r\n"));
    Chmod(dir.path(), 0700);
}
