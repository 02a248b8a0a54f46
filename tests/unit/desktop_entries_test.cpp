// Choosing the default application from mimeapps.list files and desktop entries, and the
// Exec line's field codes.
#include "framework/desktop_entries.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        dirs.configHome = root.filePath(QStringLiteral("config"));
        dirs.configDirs = {root.filePath(QStringLiteral("etc"))};
        dirs.dataHome = root.filePath(QStringLiteral("home"));
        dirs.dataDirs = {root.filePath(QStringLiteral("usr"))};
    }
    void write(const QString& relative, const QString& text) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // An installed application in the system data dir.
    void app(const QString& id, const QString& extra = QString(), const QString& base = "usr") {
        write(base + QStringLiteral("/applications/") + id,
              QStringLiteral("[Desktop Entry]\nType=Application\nName=x\nExec=") + id +
                  QStringLiteral(" %f\n") + extra);
    }
    QString chosen(const QString& type = QStringLiteral("text/plain")) {
        return DefaultApplication({type}, dirs);
    }
    QTemporaryDir root;
    TXdgDirs dirs;
};

TEST_F(DesktopEntriesTest, ConfigHomeDefaultWinsOverSystemDefaults) {
    app(QStringLiteral("sys.desktop"));
    app(QStringLiteral("mine.desktop"));
    write(QStringLiteral("usr/applications/mimeapps.list"),
          QStringLiteral("[Default Applications]\ntext/plain=sys.desktop\n"));
    EXPECT_EQ(chosen(), QStringLiteral("sys.desktop"));
    write(QStringLiteral("config/mimeapps.list"),
          QStringLiteral("[Added Associations]\ntext/plain=sys.desktop;\n"
                         "[Default Applications]\ntext/plain=mine.desktop;\n"));
    EXPECT_EQ(chosen(), QStringLiteral("mine.desktop"));
}

TEST_F(DesktopEntriesTest, DesktopSpecificListComesFirstInItsFolder) {
    app(QStringLiteral("plain.desktop"));
    app(QStringLiteral("gnome.desktop"));
    write(QStringLiteral("config/mimeapps.list"),
          QStringLiteral("[Default Applications]\ntext/plain=plain.desktop\n"));
    write(QStringLiteral("config/gnome-mimeapps.list"),
          QStringLiteral("[Default Applications]\ntext/plain=gnome.desktop\n"));
    EXPECT_EQ(chosen(), QStringLiteral("plain.desktop"));
    dirs.desktops = {QStringLiteral("gnome")};
    EXPECT_EQ(chosen(), QStringLiteral("gnome.desktop"));
}

TEST_F(DesktopEntriesTest, DefaultsThatAreNotInstalledArePassedOver) {
    app(QStringLiteral("second.desktop"));
    app(QStringLiteral("gone.desktop"), QStringLiteral("Hidden=true\n"));
    write(QStringLiteral("config/mimeapps.list"),
          QStringLiteral("[Default Applications]\n"
                         "text/plain=missing.desktop;gone.desktop;second.desktop;\n"));
    EXPECT_EQ(chosen(), QStringLiteral("second.desktop"));
}

TEST_F(DesktopEntriesTest, LegacyDefaultsListThenAddedAssociations) {
    app(QStringLiteral("legacy.desktop"));
    app(QStringLiteral("added.desktop"));
    write(QStringLiteral("config/mimeapps.list"),
          QStringLiteral("[Added Associations]\ntext/plain=added.desktop\n"));
    EXPECT_EQ(chosen(), QStringLiteral("added.desktop"));
    write(QStringLiteral("usr/applications/defaults.list"),
          QStringLiteral("[Default Applications]\ntext/plain=legacy.desktop\n"));
    EXPECT_EQ(chosen(), QStringLiteral("legacy.desktop"));
}

TEST_F(DesktopEntriesTest, RemovedAssociationHidesLowerAddedAndListedEntries) {
    app(QStringLiteral("a.desktop"), QStringLiteral("MimeType=text/plain;\n"));
    app(QStringLiteral("b.desktop"), QStringLiteral("MimeType=text/plain;\n"));
    EXPECT_EQ(chosen(), QStringLiteral("a.desktop")); // listed entries, by id
    write(QStringLiteral("etc/mimeapps.list"),
          QStringLiteral("[Added Associations]\ntext/plain=a.desktop;b.desktop\n"));
    EXPECT_EQ(chosen(), QStringLiteral("a.desktop"));
    write(QStringLiteral("config/mimeapps.list"),
          QStringLiteral("[Removed Associations]\ntext/plain=a.desktop\n"));
    EXPECT_EQ(chosen(), QStringLiteral("b.desktop"));
}

TEST_F(DesktopEntriesTest, EntryListingTheTypeIsTheLastResort) {
    app(QStringLiteral("viewer.desktop"), QStringLiteral("MimeType=image/png;text/html;\n"));
    app(QStringLiteral("hidden.desktop"), QStringLiteral("MimeType=text/plain;\nHidden=true\n"));
    EXPECT_EQ(chosen(QStringLiteral("text/html")), QStringLiteral("viewer.desktop"));
    EXPECT_EQ(chosen(QStringLiteral("text/plain")), QString());
    EXPECT_EQ(chosen(QStringLiteral("application/x-nothing")), QString());
}

TEST_F(DesktopEntriesTest, UserEntryOverridesTheSystemEntryOfTheSameId) {
    app(QStringLiteral("ed.desktop"), QStringLiteral("MimeType=text/plain;\n"));
    app(QStringLiteral("ed.desktop"), QStringLiteral("Hidden=true\nMimeType=text/plain;\n"),
        QStringLiteral("home"));
    EXPECT_EQ(chosen(), QString());
}

TEST_F(DesktopEntriesTest, FirstMimeTypeWithAnApplicationWins) {
    app(QStringLiteral("text.desktop"), QStringLiteral("MimeType=text/plain;\n"));
    EXPECT_EQ(
        DefaultApplication({QStringLiteral("text/x-python"), QStringLiteral("text/plain")}, dirs),
        QStringLiteral("text.desktop"));
}

TEST_F(DesktopEntriesTest, VendorPrefixedIdLivesInASubfolder) {
    write(QStringLiteral("usr/applications/kde/kate.desktop"),
          QStringLiteral("[Desktop Entry]\nExec=kate %U\nMimeType=text/plain;\n"));
    EXPECT_EQ(FindDesktopEntryFile(QStringLiteral("kde-kate.desktop"), dirs),
              root.filePath(QStringLiteral("usr/applications/kde/kate.desktop")));
    EXPECT_EQ(chosen(), QStringLiteral("kde-kate.desktop"));
    EXPECT_EQ(FindDesktopEntryFile(QStringLiteral("../x.desktop"), dirs), QString());
}

TEST_F(DesktopEntriesTest, ReadsExecWithStringEscapes) {
    write(QStringLiteral("e.desktop"),
          QStringLiteral("# comment\n[Other]\nExec=wrong\n[Desktop Entry]\n"
                         "Exec = \"/opt/My App/run\" --title=a\\sb \"x\\\\\\\\y\" %u\n"
                         "Exec=second\nMimeType=text/plain;text/html\n"));
    const auto entry = ReadDesktopEntry(root.filePath(QStringLiteral("e.desktop")));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->exec, QStringLiteral("\"/opt/My App/run\" --title=a b \"x\\\\y\" %u"));
    EXPECT_EQ(entry->mimeTypes,
              (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/html")}));
    EXPECT_EQ(ExecArgumentsForFile(entry->exec, QStringLiteral("/f")),
              (QStringList{QStringLiteral("/opt/My App/run"), QStringLiteral("--title=a"),
                           QStringLiteral("b"), QStringLiteral("x\\y"), QStringLiteral("/f")}));
    EXPECT_FALSE(ReadDesktopEntry(root.filePath(QStringLiteral("none.desktop"))).has_value());
}

TEST(DesktopExec, ArgumentsForAFile) {
    const QString file = QStringLiteral("/tmp/a b.txt");
    const struct {
        const char* exec;
        QStringList args;
    } rows[] = {
        {"gedit %U", {QStringLiteral("gedit"), file}},
        {"foo --open=%f --x",
         {QStringLiteral("foo"), QStringLiteral("--open=") + file, QStringLiteral("--x")}},
        {"bar", {QStringLiteral("bar"), file}},
        {"baz %i %c %k %u %f", {QStringLiteral("baz"), file}},
        {"\"/opt/My App/app\" %F", {QStringLiteral("/opt/My App/app"), file}},
        {"qux 100%% %u", {QStringLiteral("qux"), QStringLiteral("100%"), file}},
        {"a \"b", {}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ExecArgumentsForFile(QString::fromLatin1(row.exec), file), row.args) << row.exec;
}

TEST(DesktopExec, CommandWithoutFieldCodes) {
    const struct {
        const char* exec;
        const char* command;
    } rows[] = {
        {"firefox %u", "firefox"},
        {"firefox --new-window %U", "firefox --new-window"},
        {"\"/opt/My App/app\" %F", "'/opt/My App/app'"},
        {"/usr/bin/flatpak run --command=x org.app @@u %u @@",
         "/usr/bin/flatpak run --command=x org.app @@u @@"},
        {"ed 100%%", "ed 100%"},
        {"a 'b", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ExecWithoutFieldCodes(QString::fromLatin1(row.exec)),
                  QString::fromLatin1(row.command))
            << row.exec;
}
} // namespace
