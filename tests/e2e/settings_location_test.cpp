// Where the real program keeps its settings and properties store: an installed copy (no
// settings file beside it) in $XDG_CONFIG_HOME/quillory, a portable copy in its own folder, and a
// "/INI=" word beside the file it names; nothing else is written in those places.
#include "e2e_helpers.h"

#include <sys/stat.h>

using namespace e2e;

namespace {
struct TLocationCase {
    const char* name;
    bool portable;          // a settings file is put beside the program first
    const char* iniWord;    // relative to the home; "" for none
    const char* keptFolder; // relative to the home: where the settings and the store go
};
} // namespace

class SettingsLocation : public e2e::Test {};

TEST_F(SettingsLocation, SettingsAndStoreGoWithTheSettingsFileInUse) {
    const TLocationCase cases[] = {
        {"an installed copy", false, "", "config/quillory"},
        {"a portable copy", true, "", "prog"},
        {"an installed copy with /INI=", false, "elsewhere/mine", "elsewhere"},
        {"a portable copy with /INI=", true, "elsewhere/mine", "elsewhere"},
    };
    for (const TLocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRunner r;
        const QString home = r.Home();
        const QString doc = WriteFile(home + "/docs/notes.txt", "one\ntwo\n");
        if (c.portable) WriteFile(r.SettingsFile(), SettingsWithOptions(""));
        const QString iniWord = QLatin1String(c.iniWord);
        if (!iniWord.isEmpty()) QDir().mkpath(QFileInfo(home + "/" + iniWord).absolutePath());
        const QStringList programBefore = Entries(r.ProgramDir());

        QStringList args{doc};
        if (!iniWord.isEmpty()) args.prepend("/INI=" + home + "/" + iniWord);
        QProcess& program = r.StartRaw(args);
        const QString window = r.WaitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        r.Keys(window, {"alt+f", "x"});
        ASSERT_TRUE(ProgramRunner::WaitForExit(program));
        EXPECT_EQ(r.Boxes(), QStringList{});

        const QString kept = home + "/" + QLatin1String(c.keptFolder);
        const QString iniName = iniWord.isEmpty() ? "quillory.INI" : "mine.INI";
        TProfileFile ini = ReadProfile(kept + "/" + iniName);
        EXPECT_EQ(ini.ReadInteger("Program", "V", 0), 2300);
        EXPECT_EQ(ini.ReadString("History", "FileName_1", ""), doc);
        EXPECT_EQ(ReadFile(kept + "/FileProp.inf"), (doc + "=16;1\r\n").toUtf8());
        if (QLatin1String(c.keptFolder) != QLatin1String("prog")) {
            EXPECT_EQ(Entries(r.ProgramDir()), programBefore) << "written beside the program";
        }
        if (QLatin1String(c.keptFolder) != QLatin1String("config/quillory")) {
            const QStringList own = Entries(home + "/config/quillory");
            EXPECT_FALSE(own.contains("quillory.INI") || own.contains("FileProp.inf"))
                << own.join(' ').toStdString();
        } else {
            // The per-user folder the program made is the user's alone.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
        if (HasFailure()) r.Screenshot(QDir::tempPath() + "/quillory-settings-location.png");
    }
}
