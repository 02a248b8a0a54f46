// The real program and a file whose name is not valid UTF-8 (`lat\xe9.txt`): opened from the
// command line, edited and saved back to that very file, remembered in the history and reopened
// from it at the next start, and handed over by a second start.
#include "e2e/e2e_helpers.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {

// File names of a folder as the bytes they are (QDir would turn them into U+FFFD).
QList<QByteArray> EntryBytes(const QByteArray& dir) {
    QList<QByteArray> names;
    if (DIR* listing = ::opendir(dir.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") names << name;
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray ReadBytes(const QByteArray& path) {
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArrayLiteral("<unreadable>");
    return f.readAll();
}

void WriteBytes(const QByteArray& path, const QByteArray& text) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
    ::close(fd);
}

const QString kShownName = QStringLiteral("lat\uFFFD.txt"); // how title and tab show it

} // namespace

class NotUtf8Names : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        docs_ = QFile::encodeName(runner.Home()) + "/docs";
        ASSERT_EQ(::mkdir(docs_.constData(), 0755), 0);
        file_ = docs_ + "/lat\xe9.txt";
        WriteBytes(file_, "caf\xc3\xa9 line\n");
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    }
    // The runner's temporary home cannot remove such names itself (Qt's names again).
    void TearDown() override {
        e2e::Test::TearDown();
        if (!docs_.isEmpty())
            ::nftw(
                docs_.constData(),
                [](const char* path, const struct stat*, int, struct FTW*) {
                    return ::remove(path);
                },
                16, FTW_DEPTH | FTW_PHYS);
    }
    QString shownPath() const { return runner.Home() + "/docs/" + kShownName; }

    QByteArray docs_;
    QByteArray file_;
};

TEST_F(NotUtf8Names, OpenedFromTheCommandLineEditedSavedAndReopenedFromTheHistory) {
    QProcess& first = runner.StartWithArgumentBytes({file_});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // The file's own text, not an offer to create a file of another name.
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + shownPath() + ")"});
    runner.Keys(window, {"ctrl+a", "ctrl+c"});
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] { return runner.ClipboardText() == QStringLiteral("caf\u00e9 line\n"); }, 10000))
        << runner.ClipboardText().toStdString();
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, QStringLiteral("added"));
    runner.Keys(window, {"ctrl+s"});
    const QByteArray saved = "caf\xc3\xa9 line\nadded";
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadBytes(file_) == saved; }, 10000))
        << ReadBytes(file_).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(first));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    // Saved into that file: nothing else was made beside it (no U+FFFD look-alike).
    EXPECT_EQ(EntryBytes(docs_), QList<QByteArray>{"lat\xe9.txt"});

    // The history and the properties store keep the exact bytes, as a file URL.
    const QByteArray url = "file://" + file_.toPercentEncoding("/");
    TProfileFile ini = ReadProfile(runner.SettingsFile());
    EXPECT_EQ(ini.ReadString("History", "FileName_1", "").toUtf8(), url);
    EXPECT_TRUE(ReadFile(runner.PropertiesFile()).startsWith(url + "="))
        << ReadFile(runner.PropertiesFile()).toStdString();

    // The next start reopens it from the Reopen list and saves into it again.
    QProcess& second = runner.Start({});
    const QString again = runner.WaitForMainWindow();
    ASSERT_FALSE(again.isEmpty());
    runner.Keys(again, {"alt+f", "r", "0"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + shownPath()),
              "Quillory (" + shownPath() + ")");
    runner.Keys(again, {"ctrl+End", "Return", "x", "ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadBytes(file_) == saved + "\nx"; }, 10000))
        << ReadBytes(file_).toStdString();
    runner.Keys(again, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(second));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    EXPECT_EQ(EntryBytes(docs_), QList<QByteArray>{"lat\xe9.txt"});
}

TEST_F(NotUtf8Names, ASecondStartHandsSuchANameOverAndTheFirstWindowOpensIt) {
    QProcess& first = runner.Start({});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // A name relative to the second start's folder, through a folder that is not UTF-8 either,
    // and an absolute one. (The second start runs in docs: QProcess takes only UTF-8 folders.)
    const QByteArray folder = docs_ + "/d\xfc";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray inner = folder + "/\xe9t\xe9.txt";
    WriteBytes(inner, "inner\n");
    QProcess& second =
        runner.StartWithArgumentBytes({"d\xfc/\xe9t\xe9.txt", file_}, QFile::decodeName(docs_));
    ASSERT_TRUE(ProgramRunner::WaitForExit(second));
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + shownPath()),
              "Quillory (" + shownPath() + ")");
    EXPECT_EQ(runner.WindowTitles().size(), 1);
    // Both documents opened from their files.
    runner.Keys(window, {"ctrl+a", "ctrl+c"});
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] { return runner.ClipboardText() == QStringLiteral("caf\u00e9 line\n"); }, 10000))
        << runner.ClipboardText().toStdString();
    runner.Keys(window, {"ctrl+shift+Tab"});
    const QString innerShown = runner.Home() + QStringLiteral("/docs/d\uFFFD/\uFFFDt\uFFFD.txt");
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + innerShown),
              "Quillory (" + innerShown + ")");
    runner.Keys(window, {"ctrl+a", "ctrl+c"});
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] { return runner.ClipboardText() == QStringLiteral("inner\n"); }, 10000))
        << runner.ClipboardText().toStdString();
    runner.Keys(window, {"ctrl+Tab", "ctrl+End"});
    runner.Type(window, QStringLiteral("z"));
    runner.Keys(window, {"ctrl+s"});
    EXPECT_TRUE(
        ProgramRunner::WaitFor([&] { return ReadBytes(file_) == "caf\xc3\xa9 line\nz"; }, 10000))
        << ReadBytes(file_).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(first));
    EXPECT_EQ(EntryBytes(docs_), (QList<QByteArray>{"d\xfc", "lat\xe9.txt"}));
    EXPECT_EQ(EntryBytes(folder), QList<QByteArray>{"\xe9t\xe9.txt"});
}
