// The real program with a settings file or properties file it cannot use: a folder, a fifo, a
// file it may not read, a folder it may not write. It starts with the defaults, does not hang,
// tells about what it cannot save, replaces nothing it could not read, and exits cleanly.
#include "e2e/e2e_helpers.h"

#include <QRegularExpression>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {
constexpr uid_t kNobody = 65534;

QString CannotSave(const QString& file) {
    return "Error: Cannot save \"" + file +
           "\": the file could not be read, so it is left as it is.";
}

bool IsFifo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct TCase {
    const char* name;
    bool asNobody;
    // Prepares the file (in the runner's home); returns the "/INI=" path to start with, or
    // empty for the usual settings file.
    std::function<QString(ProgramRunner&)> prepare;
    // The boxes expected at exit, given the settings path.
    std::function<QStringList(const QString& ini, ProgramRunner&)> boxes;
    // Checks after the exit.
    std::function<void(const QString& ini, ProgramRunner&)> check;
};

// Starts the program, waits for its window, exits, answers the boxes that come with OK.
void StartAndExit(ProgramRunner& runner, const QString& ini, const QStringList& expectedBoxes) {
    QProcess& program = runner.StartRaw({"/INI=" + ini});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty()) << "no window: the program hangs or ended";
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (Untitled.1)"});
    runner.Keys(window, {"alt+f", "x"});
    for (int i = 0; i < expectedBoxes.size(); ++i) {
        EXPECT_EQ(runner.WaitForBox(i), expectedBoxes[i]);
        runner.AnswerBox({"Return"});
    }
    EXPECT_TRUE(ProgramRunner::WaitForExit(program)) << "the program did not exit cleanly";
    EXPECT_EQ(runner.Boxes(), expectedBoxes);
}
} // namespace

class BadSettings : public e2e::Test {};

TEST_F(BadSettings, ProgramStartsWithDefaultsAndExitsCleanly) {
    const QByteArray kept = SettingsWithOptions("HideStatusBar=1\r\nFontSize=14\r\n");
    const TCase cases[] = {
        {"the settings file is a folder", false,
         [](ProgramRunner& r) {
             QDir().mkpath(r.SettingsFile());
             return r.SettingsFile();
         },
         [](const QString& ini, ProgramRunner&) { return QStringList{CannotSave(ini)}; },
         [](const QString& ini, ProgramRunner&) { EXPECT_TRUE(QFileInfo(ini).isDir()); }},
        {"the settings file is a fifo", false,
         [](ProgramRunner& r) {
             ::mkfifo(QFile::encodeName(r.SettingsFile()).constData(), 0644);
             return r.SettingsFile();
         },
         [](const QString& ini, ProgramRunner&) { return QStringList{CannotSave(ini)}; },
         [](const QString& ini, ProgramRunner&) { EXPECT_TRUE(IsFifo(ini)); }},
        {"the settings file may not be read", true,
         [&](ProgramRunner& r) {
             WriteFile(r.SettingsFile(), kept);
             ::chown(QFile::encodeName(r.SettingsFile()).constData(), 0, 0);
             ::chmod(QFile::encodeName(r.SettingsFile()).constData(), 0600);
             return r.SettingsFile();
         },
         [](const QString& ini, ProgramRunner&) { return QStringList{CannotSave(ini)}; },
         [&](const QString& ini, ProgramRunner&) { EXPECT_EQ(ReadFile(ini), kept); }},
        {"the settings folder may not be written", true,
         [&](ProgramRunner& r) {
             const QString dir = r.Home() + "/locked";
             WriteFile(dir + "/quillory.INI", kept);
             ::chown(QFile::encodeName(dir).constData(), 0, 0);
             ::chmod(QFile::encodeName(dir).constData(), 0755);
             return dir + "/quillory.INI";
         },
         [](const QString&, ProgramRunner&) { return QStringList{}; },
         [&](const QString& ini, ProgramRunner& r) {
             EXPECT_EQ(ReadFile(ini), kept);
             // The per-user settings file takes its place, written with the defaults.
             TProfileFile own = ReadProfile(r.Home() + "/config/quillory/quillory.INI");
             EXPECT_EQ(own.ReadInteger("Program", "V", 0), 2300);
             EXPECT_EQ(own.ReadInteger("Options", "HideStatusBar", -1), 0);
             EXPECT_EQ(own.ReadInteger("Options", "FontSize", -1), 10);
         }},
        {"FileProp.inf is a folder", false,
         [](ProgramRunner& r) {
             QDir().mkpath(r.PropertiesFile());
             return QString();
         },
         [](const QString&, ProgramRunner&) { return QStringList{}; },
         [](const QString&, ProgramRunner& r) {
             EXPECT_TRUE(QFileInfo(r.PropertiesFile()).isDir());
         }},
        {"FileProp.inf is a fifo", false,
         [](ProgramRunner& r) {
             ::mkfifo(QFile::encodeName(r.PropertiesFile()).constData(), 0644);
             return QString();
         },
         [](const QString&, ProgramRunner&) { return QStringList{}; },
         [](const QString&, ProgramRunner& r) { EXPECT_TRUE(IsFifo(r.PropertiesFile())); }},
        {"FileProp.inf may not be read", true,
         [](ProgramRunner& r) {
             WriteFile(r.PropertiesFile(), "/a.txt=0;1\r\n");
             ::chown(QFile::encodeName(r.PropertiesFile()).constData(), 0, 0);
             ::chmod(QFile::encodeName(r.PropertiesFile()).constData(), 0600);
             return QString();
         },
         [](const QString&, ProgramRunner&) { return QStringList{}; },
         [](const QString&, ProgramRunner& r) {
             EXPECT_EQ(ReadFile(r.PropertiesFile()), "/a.txt=0;1\r\n");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRunner r;
        if (c.asNobody) {
            if (::geteuid() != 0) continue; // permissions bind the tests' own user already
            r.RunAsUser(kNobody, kNobody);
        }
        QString ini = c.prepare(r);
        if (ini.isEmpty()) {
            ini = r.SettingsFile();
            WriteFile(ini, SettingsWithOptions(""));
            if (c.asNobody) ::chown(QFile::encodeName(ini).constData(), kNobody, kNobody);
        }
        StartAndExit(r, ini, c.boxes(ini, r));
        c.check(ini, r);
        if (HasFailure()) r.Screenshot(QDir::tempPath() + "/quillory-bad-settings.png");
    }
}

// "/INI=t.ini" where the user's file is "t.ini": the program reads and writes that file and
// makes no "t.INI" beside it.
TEST_F(BadSettings, TheUsersSettingsFileWithALowerCaseExtensionIsUsed) {
    for (const QString& typed : {QStringLiteral("t.ini"), QStringLiteral("t")}) {
        SCOPED_TRACE(typed.toStdString());
        ProgramRunner r;
        const QString own = r.Home() + "/t.ini";
        WriteFile(own, SettingsWithOptions("FontSize=14\r\nHideStatusBar=1\r\n"));
        StartAndExit(r, r.Home() + "/" + typed, {});
        EXPECT_FALSE(QFileInfo::exists(r.Home() + "/t.INI"));
        EXPECT_EQ(Entries(r.Home()).filter(QRegularExpression("^t\\.")), QStringList{"t.ini"});
        // Read at the start (the options kept) and written at the exit (the whole set).
        TProfileFile ini = ReadProfile(own);
        EXPECT_EQ(ini.ReadInteger("Options", "FontSize", -1), 14);
        EXPECT_EQ(ini.ReadInteger("Options", "HideStatusBar", -1), 1);
        EXPECT_EQ(ini.ReadInteger("AutoLoad", "LoadFiles", -1), 0);
    }
}
