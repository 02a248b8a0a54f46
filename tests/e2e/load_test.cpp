// The real program under load: five hundred documents at once, a file of a gigabyte, and
// settings and properties files of 200 000 entries. Timings and memory figures are measured by
// bench/reliability_bench.cpp; these tests check that everything still works and is kept within
// the rules' limits.
#include "e2e_helpers.h"

#include <sys/statvfs.h>

using namespace e2e;

class Load : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    }
};

TEST_F(Load, FiveHundredDocumentsOpenSwitchAndCloseAll) {
    QStringList files;
    for (int i = 1; i <= 500; ++i)
        files << WriteFile(runner.Home() + QStringLiteral("/docs/d%1.txt").arg(i),
                           QByteArray::number(i) + "\n");
    QProcess& program = runner.Start(files);
    const QString window = runner.WaitForMainWindow(120000);
    ASSERT_FALSE(window.isEmpty());
    // Files of the program's own command line open behind the first.
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + files[0]), "Quillory (" + files[0] + ")");
    runner.Keys(window, {"ctrl+Tab", "ctrl+Tab", "ctrl+Tab"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + files[3]), "Quillory (" + files[3] + ")");
    runner.Keys(window, {"ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + files[499]),
              "Quillory (" + files[499] + ")");

    // Close All Documents leaves one blank page, and the window goes on working.
    runner.Keys(window, {"alt+f", "d"});
    EXPECT_TRUE(runner.WaitUntilIdle());
    const QString blank = runner.WaitForWindowTitle("Quillory (Untitled.", 60000);
    EXPECT_TRUE(blank.startsWith("Quillory (Untitled.")) << blank.toStdString();
    runner.Type(window, "still here");
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(0).left(16), "Save changes to ");
    runner.AnswerBox({"n"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program, 60000));
    EXPECT_EQ(runner.Boxes().size(), 1);

    // The tabs closed from the last to the first: the history keeps the ten closed last, the
    // properties store its capacity of a hundred, the most recent first.
    TProfileFile ini = ReadProfile(runner.SettingsFile());
    EXPECT_EQ(ini.ReadInteger("History", "HistoryCount", 0), 11);
    QStringList history;
    for (int i = 1; i <= 10; ++i)
        history << ini.ReadString("History", QStringLiteral("FileName_%1").arg(i), QString());
    EXPECT_EQ(history, files.mid(0, 10));
    const QList<QByteArray> stored = ReadFile(runner.PropertiesFile()).split('\n');
    ASSERT_EQ(stored.size(), 101); // a hundred lines and the end
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(stored[i], (files[i] + "=16;1\r").toUtf8());
}

TEST_F(Load, AGigabyteFileOpensAndTheProgramStaysUsable) {
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(runner.Home()).constData(), &fs), 0);
    if (qint64(fs.f_bavail) * qint64(fs.f_frsize) < (3LL << 30))
        GTEST_SKIP() << "less than 3 GB free for a 1 GB file and its saved copy";
    const QString file = runner.Home() + "/huge.txt";
    {
        QByteArray chunk;
        for (int i = 0; chunk.size() < (1 << 20); ++i)
            chunk += "a line of text in a very large file, number " +
                     QByteArray::number(i).rightJustified(9, '0') + "\n";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(f.write(chunk), chunk.size());
    }
    const qint64 size = QFileInfo(file).size();
    QByteArray end;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && f.seek(size - 20));
        end = f.readAll();
    }

    QProcess& program = runner.Start({file});
    // Either it opens, or the program says why not (naming the file) and stays.
    const QString window = runner.WaitForMainWindow(180000);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(runner.WaitUntilIdle(180000));
    if (!runner.Boxes().isEmpty()) {
        // A message instead of the document: the file did not open, which is a failure; the
        // program must still survive it.
        const QString box = runner.Boxes().first();
        runner.AnswerBox({"Return"});
        EXPECT_EQ(program.state(), QProcess::Running);
        FAIL() << "the file did not open: " << box.toStdString();
    }
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + file + ")"});

    // Usable: an edit at the end is saved whole.
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "tail");
    runner.Keys(window, {"ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return QFileInfo(file).size() == size + 4; }, 180000));
    EXPECT_TRUE(runner.WaitUntilIdle(180000));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.read(45), "a line of text in a very large file, number 0");
    ASSERT_TRUE(saved.seek(size - 20));
    EXPECT_EQ(saved.readAll(), end + "tail");
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program, 120000));
    EXPECT_EQ(runner.Boxes(), QStringList{});
    QFile::remove(file);
}

TEST_F(Load, SettingsAndPropertiesOf200000EntriesAreReadAndKeptByTheRules) {
    constexpr int kEntries = 200000;
    const QString doc = WriteFile(runner.Home() + "/docs/remembered.txt", "one\r\ntwo\r\n");
    QByteArray settings = SettingsWithOptions("") +
                          "[History]\r\nHistoryCount=" + QByteArray::number(kEntries + 1) + "\r\n";
    for (int i = 1; i <= kEntries; ++i)
        settings += "FileName_" + QByteArray::number(i) + "=/old/history-" + QByteArray::number(i) +
                    ".txt\r\n";
    WriteFile(runner.SettingsFile(), settings);
    // The document's own record is the last of 200 000: UNIX line ends.
    QByteArray store;
    for (int i = 1; i < kEntries; ++i)
        store += "/old/properties-" + QByteArray::number(i) + ".txt=0;1\r\n";
    store += doc.toUtf8() + "=16;1\r\n";
    WriteFile(runner.PropertiesFile(), store);

    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow(60000);
    ASSERT_FALSE(window.isEmpty());
    // The stored record was found: the CR LF file is saved with LF line ends.
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, "three");
    runner.Keys(window, {"ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == "one\ntwo\nthree"; }, 10000))
        << ReadFile(doc).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program, 60000));
    EXPECT_EQ(runner.Boxes(), QStringList{});

    // The history holds ten names: the document closed last on top, then the top nine read.
    TProfileFile ini = ReadProfile(runner.SettingsFile());
    EXPECT_EQ(ini.ReadInteger("History", "HistoryCount", 0), 11);
    EXPECT_EQ(ini.ReadString("History", "FileName_1", ""), doc);
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(ini.ReadString("History", QStringLiteral("FileName_%1").arg(i), ""),
                  QStringLiteral("/old/history-%1.txt").arg(i - 1));
    EXPECT_FALSE(ini.ValueExists("History", "FileName_11"));
    // The store keeps every record it read (the capacity applies to new ones only), the
    // document's own moved to the top.
    const QByteArray kept = ReadFile(runner.PropertiesFile());
    EXPECT_EQ(kept.count('\n'), kEntries);
    EXPECT_TRUE(kept.startsWith(doc.toUtf8() + "=16;1\r\n/old/properties-1.txt=0;1\r\n"));
    EXPECT_TRUE(kept.endsWith("/old/properties-199999.txt=0;1\r\n"));
}
