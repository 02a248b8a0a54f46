// The real program on a real display: a document opened from the command line, edited, saved
// and reopened from the history; an exit with several modified documents that is cancelled.
#include "e2e_helpers.h"

#include <iostream>

using namespace e2e;

namespace {
const QString kQuestion = QStringLiteral("Save changes to \"%1\"?");
} // namespace

class EditSave : public e2e::Test {};

TEST_F(EditSave, EditedDocumentIsSavedAndRemembered) {
    const QString docs = runner.Home() + "/docs";
    // Its non-ASCII letter is in the file already: xdotool loses typed non-ASCII keys on a
    // loaded machine (it remaps a spare keycode for each), which is no fault of the program.
    const QString doc = WriteFile(docs + "/notes.txt", "first line\nsecond l\xc3\xafne\n");
    const QString built = QFileInfo(QStringLiteral(QUILLORY_BINARY)).absolutePath();
    const bool builtHadStore = QFileInfo::exists(built + "/FileProp.inf");

    QProcess& first = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(runner.WindowTitles(), QStringList{"Quillory (" + doc + ")"});
    runner.Keys(window, {"ctrl+End"});
    runner.Type(window, QStringLiteral("added x"));
    runner.Keys(window, {"ctrl+s"});
    // The file keeps its line ends (LF) and its encoding (UTF-8).
    const QByteArray saved = "first line\nsecond l\xc3\xafne\nadded x";
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == saved; }, 10000))
        << ReadFile(doc).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(first));
    EXPECT_EQ(runner.Boxes(), QStringList{}); // nothing was left to ask about

    EXPECT_EQ(ReadFile(doc), saved);
    EXPECT_EQ(Entries(docs), QStringList{"notes.txt"}); // no temporary or backup file
    TProfileFile ini = ReadProfile(runner.SettingsFile());
    EXPECT_EQ(ini.ReadInteger("Program", "V", 0), 2300);
    EXPECT_EQ(ini.ReadString("Program", "Version", ""), "2.3");
    EXPECT_EQ(ini.ReadInteger("History", "HistoryCount", 0), 2);
    EXPECT_EQ(ini.ReadString("History", "FileName_1", ""), doc);
    EXPECT_FALSE(ini.ValueExists("History", "FileName_2"));
    EXPECT_EQ(ini.ReadInteger("AutoLoad", "LoadFiles", -1), 0);
    EXPECT_EQ(ini.ReadString("Options", "FontName", ""), "Courier New");
    // The document's line-end format is stored in the program's folder, not beside the build.
    EXPECT_EQ(ReadFile(runner.PropertiesFile()), (doc + "=16;1\r\n").toUtf8());
    EXPECT_EQ(QFileInfo::exists(built + "/FileProp.inf"), builtHadStore);

    // The next run reopens it from the history and still writes LF line ends.
    QProcess& second = runner.Start({});
    const QString again = runner.WaitForMainWindow();
    ASSERT_FALSE(again.isEmpty());
    runner.Keys(again, {"alt+f", "r", "0"});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + doc), "Quillory (" + doc + ")");
    runner.Keys(again, {"ctrl+End", "Return", "x", "ctrl+s"});
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == saved + "\nx"; }, 10000))
        << ReadFile(doc).toStdString();
    runner.Keys(again, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(second));
    EXPECT_EQ(runner.Boxes(), QStringList{});
}

TEST_F(EditSave, CancelOnTheSecondQuestionKeepsAllThreeDocuments) {
    const QString docs = runner.Home() + "/docs";
    WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
    QStringList names;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        names << WriteFile(docs + "/" + name, QByteArray(name) + " on disk\n");

    // Each later start hands its file over and the new tab is selected: edit each in turn.
    QProcess& program = runner.Start({names[0]});
    QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            QProcess& other = runner.Start({names[i]});
            ASSERT_TRUE(ProgramRunner::WaitForExit(other));
        }
        ASSERT_EQ(runner.WaitForWindowTitle("Quillory (" + names[i]),
                  "Quillory (" + names[i] + ")");
        runner.Keys(window, {"ctrl+End"});
        runner.Type(window, QStringLiteral("edit %1").arg(i));
    }

    // Exit: No for the first document, Cancel for the second.
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(0), kQuestion.arg(names[0]));
    runner.AnswerBox({"n"});
    EXPECT_EQ(runner.WaitForBox(1), kQuestion.arg(names[1]));
    runner.AnswerBox({"Escape"});
    QThread::msleep(500);
    EXPECT_EQ(runner.Boxes().size(), 2); // no third question
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(runner.WindowTitles().size(), 1);
    for (const QString& name : names)
        EXPECT_EQ(ReadFile(name), QFileInfo(name).fileName().toUtf8() + " on disk\n");
    EXPECT_FALSE(QFileInfo::exists(runner.PropertiesFile())); // the exit did not happen

    // All three are still modified: the next exit asks about each again, and what is saved
    // now is the text typed before.
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_EQ(runner.WaitForBox(2), kQuestion.arg(names[0]));
    runner.AnswerBox({"y"});
    EXPECT_EQ(runner.WaitForBox(3), kQuestion.arg(names[1]));
    runner.AnswerBox({"n"});
    EXPECT_EQ(runner.WaitForBox(4), kQuestion.arg(names[2]));
    runner.AnswerBox({"y"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes().size(), 5);
    EXPECT_EQ(ReadFile(names[0]), "a.txt on disk\nedit 0");
    EXPECT_EQ(ReadFile(names[1]), "b.txt on disk\n");
    EXPECT_EQ(ReadFile(names[2]), "c.txt on disk\nedit 2");
}

// A file of one 5 MB line: typed at both ends in the window and saved, it is written back whole.
TEST_F(EditSave, LongLineIsEditedAtBothEndsAndSaved) {
    QByteArray line;
    line.reserve(5 << 20);
    for (int i = 0; line.size() < (5 << 20); ++i)
        line += "word" + QByteArray::number(i % 977) + (i % 13 ? " " : ", z\xc3\xa4h ");
    const QString doc = WriteFile(runner.Home() + "/docs/line.txt", line);

    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"End"});
    runner.Type(window, QStringLiteral("tail"));
    runner.Keys(window, {"Home"});
    runner.Type(window, QStringLiteral("head"));
    runner.Keys(window, {"ctrl+s"});
    const QByteArray saved = "head" + line + "tail";
    EXPECT_TRUE(ProgramRunner::WaitFor([&] { return ReadFile(doc) == saved; }, 20000))
        << ReadFile(doc).left(40).toStdString() << " ... " << ReadFile(doc).right(40).toStdString();
    runner.Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(ProgramRunner::WaitForExit(program));
    EXPECT_EQ(runner.Boxes(), QStringList{});
}
