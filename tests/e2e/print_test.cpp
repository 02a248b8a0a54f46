// The real program prints pages 3 and 4 of a six-page document to PDF, from Print... (Ctrl+P)
// and from the command line's /P; pdftotext reads back what came out.
#include "print_helpers.h"

#include <QStandardPaths>

using namespace e2e;

namespace {

const QByteArray PagesThreeToFour =
    "[Printing]\r\nPrintRange=2\r\nStartPage=3\r\nEndPage=4\r\nPageHeader=2\r\n"
    "PageNumbers=5\r\nPageNumberFormat=Page %d\r\n";

// A failed ASSERT here leaves only this helper, so the calling test goes on to close the program.
// PdfPages returns an empty list when pdftotext fails, and the size check then stops before
// pages[i] is read.
void ExpectPagesThreeAndFour(const QString& pdf, const QString& title) {
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2) << pages.join("\n----\n").toStdString();
    for (int i = 0; i < 2; ++i) {
        const int number = i + 3;
        const QString& page = pages[i];
        EXPECT_TRUE(page.contains(QStringLiteral("page %1 line 1").arg(number)))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("page %1 line 3").arg(number)));
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1").arg(number))) << page.toStdString();
        EXPECT_TRUE(page.contains(title)) << page.toStdString();
        // Two pages alone would not prove the range: this catches body lines of a neighbouring
        // page that ran over onto page 3 or 4.
        for (int other : {1, 2, 5, 6})
            EXPECT_FALSE(page.contains(QStringLiteral("page %1 line").arg(other)));
    }
}

} // namespace

class Print : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // again here.
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            FAIL() << "pdftotext (poppler-utils) is not installed";
        // Whatever printer the machine has, the program writes PDF.
        qputenv("QUILLORY_PRINT_TO_PDF", "1");
    }
};

TEST_F(Print, PagesThreeAndFourFromThePrintDialog) {
    const QString doc = WriteFile(runner.Home() + "/docs/six.txt", SixPages());
    WriteFile(runner.SettingsFile(), SettingsWithOptions("") + PagesThreeToFour);
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+p"});
    const QString dialog = WaitForDialog(runner, "Print [");
    ASSERT_FALSE(dialog.isEmpty());
    // WaitForDialog matched just the prefix; the full title shows that the dialog is for this
    // document.
    EXPECT_EQ(runner.XDoTool({"getwindowname", dialog}), "Print [" + doc + "]");
    // The range is typed: each document starts printing from page 1 to the end.
    runner.Keys(dialog, {"alt+f", "ctrl+a", "3", "alt+o", "4", "Return"});
    const QString pdf = runner.Home() + "/docs/six.pdf";
    ASSERT_EQ(runner.WaitForBox(0, 30000), "The document was printed to \"" + pdf + "\".");
    runner.AnswerBox({"Return"});
    ExpectPagesThreeAndFour(pdf, doc);
    // The PDF lands beside its document, and nothing else may be left there.
    EXPECT_EQ(Entries(runner.Home() + "/docs"), QStringList({"six.pdf", "six.txt"}));
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
}

TEST_F(Print, EveryPageWithSlashP) {
    const QString doc = WriteFile(runner.Home() + "/docs/six.txt", SixPages());
    WriteFile(runner.SettingsFile(), SettingsWithOptions("") + PagesThreeToFour);
    QProcess& program = runner.Start({"/P", doc});
    const QString pdf = runner.Home() + "/docs/six.pdf";
    // No window is awaited first, so this time limit also covers the program's start.
    ASSERT_EQ(runner.WaitForBox(0, 60000), "The document was printed to \"" + pdf + "\".");
    runner.AnswerBox({"Return"});
    // A document printed after opening starts at page 1 and goes to the end.
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1 line 2").arg(i + 1)));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1").arg(i + 1)));
        EXPECT_TRUE(pages[i].contains(doc));
    }
    // The program stays open after a /P print and has to be closed like any other session.
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
}
