// Unique file names on real files, and the safe pattern formatting.
#include "framework/unique_file_name.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Each test gets a fixture of its own and with it a new empty folder, which QTemporaryDir deletes
// with its contents at the end. Files made by one test therefore cannot take names in another.
class UniqueFileNameTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Only the file's existence matters, so it stays empty and is closed when f goes out of scope.
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but goes on.
    void touch(const QString& name) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void touchNumbers(int from, int to) {
        for (int i = from; i <= to; ++i)
            touch(QStringLiteral("qrm~%1.txt").arg(i));
    }
    QTemporaryDir dir;
    const QString pattern = QStringLiteral("qrm~%d.txt");
};

TEST_F(UniqueFileNameTest, ExistingFirstNameGivesTheNextNumberAndCounterOneAbove) {
    touch(QStringLiteral("qrm~0.txt"));
    QString name;
    int counter = 0;
    // The counter goes in as the first number to try and comes back one above the number used: 0
    // is taken, 1 is free, so 2 is returned. The third argument limits the digits of the number.
    UniqueFileName(dir.path(), pattern, 4, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~1.txt")));
    EXPECT_EQ(counter, 2);
}

TEST_F(UniqueFileNameTest, FreeFirstNameIsTaken) {
    QString name;
    int counter = 7;
    UniqueFileName(dir.path(), pattern, 4, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~7.txt")));
    EXPECT_EQ(counter, 8);
}

TEST_F(UniqueFileNameTest, SkipsEveryTakenName) {
    touchNumbers(0, 2);
    QDir(dir.path()).mkdir(QStringLiteral("qrm~3.txt"));
    // The target does not exist, and QFile::exists() gives false for such a link. A check by that
    // function alone would call the name free.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("qrm~4.txt"))));
    QString name;
    int counter = 0;
    UniqueFileName(dir.path(), pattern, 4, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~5.txt"))) << "a folder or dangling link is taken";
    EXPECT_EQ(counter, 6);
}

TEST_F(UniqueFileNameTest, CounterWithTooManyDigitsStartsAgainAtZero) {
    touchNumbers(8, 9);
    QString name;
    int counter = 8;
    // With one digit allowed, 8 and 9 are taken and 10 is too long, so the search goes on at 0.
    UniqueFileName(dir.path(), pattern, 1, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~0.txt")));
    EXPECT_EQ(counter, 1);

    touchNumbers(0, 3);
    // Now 9 and 0 to 3 are taken, so the search passes the wrap and ends at 4.
    counter = 9;
    UniqueFileName(dir.path(), pattern, 1, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~4.txt")));
    EXPECT_EQ(counter, 5);
}

TEST_F(UniqueFileNameTest, SecondPassWithoutAFreeNameGivesTheNameWithZero) {
    touchNumbers(0, 9);
    QString name;
    int counter = 3;
    // All ten names exist. The name with 0 comes back although its file is there, and the counter
    // is 0 instead of one above the number, so the result is not a free name.
    UniqueFileName(dir.path(), pattern, 1, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~0.txt")));
    EXPECT_EQ(counter, 0);
    counter = 12345; // already too long
    UniqueFileName(dir.path(), pattern, 1, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~0.txt")));
    EXPECT_EQ(counter, 0);
}

TEST_F(UniqueFileNameTest, FolderJoining) {
    QString name;
    int counter = 1;
    // A slash at the end of the folder must not be doubled, and an empty folder, as in the second
    // call, gives the bare file name.
    UniqueFileName(dir.path() + QLatin1Char('/'), pattern, 4, name, counter);
    EXPECT_EQ(name, path(QStringLiteral("qrm~1.txt")));
    counter = 1;
    UniqueFileName(QString(), QStringLiteral("quillory-unlikely-%d.tmp"), 4, name, counter);
    EXPECT_EQ(name, QStringLiteral("quillory-unlikely-1.tmp"));
}

TEST(FormatCounterPattern, TableOfCases) {
    // Only the first integer conversion receives the counter, with its flags and width, and "%%"
    // becomes one percent sign. Other conversions, a second "%d" and an unfinished "%5" are copied
    // as they stand, so "%n%x%d%" with 5 gives "%n%x5%".
    const struct {
        const char* pattern;
        int counter;
        const char* result;
    } rows[] = {
        {"qrm~%d.txt", 12, "qrm~12.txt"},
        {"qrm~%d.", 0, "qrm~0."},
        {"%04d", 7, "0007"},
        {"[%3d]", 7, "[  7]"},
        {"[%-3d]", 7, "[7  ]"},
        {"%+d", 7, "+7"},
        {"%i", -3, "-3"},
        {"%05d", -3, "-0003"},
        {"%u", 3, "3"},
        {"100%%-%d", 5, "100%-5"},
        {"a.%s%d", 5, "a.%s5"},
        {"%d.%d", 5, "5.%d"},
        {"%n%x%d%", 5, "%n%x5%"},
        {"no number", 5, "no number"},
        {"%", 5, "%"},
        {"%5", 5, "%5"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatCounterPattern(QString::fromLatin1(row.pattern), row.counter),
                  QString::fromLatin1(row.result))
            << row.pattern;
}
} // namespace
