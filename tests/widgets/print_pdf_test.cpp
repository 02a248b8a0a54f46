// Printing on a real QPrinter writing PDF: the file appears only when the job is complete.
#include "print/print_engine.h"
#include "print/printer_surface.h"

#include "framework/progress_window.h"
#include "support/seams.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A print device that is always ready and sends its pages to a PDF file. printer must stay
// declared before surface: members are built in declaration order, and surface is constructed from
// printer.
class PdfDevice : public TPrintDevice {
public:
    PdfDevice() : printer(QPrinter::HighResolution), surface(printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    // Returns true without asking anything and leaves the message argument untouched, so a test
    // runs with no printer dialog.
    bool Prepare(QString*) override { return true; }
    TPrintSurface& Surface() override { return surface; }
    QString OutputFile() const override { return printer.outputFileName(); }
    void SetOutputFile(const QString& name) override { printer.setOutputFileName(name); }
    QPrinter printer;
    TPrinterSurface surface;
};

QString Lines(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("line %1\tof the text").arg(i);
    return lines.join("\r\n");
}

TEST(PrintPdf, WritesTheFileAndSaysWhere) {
    ScopedMessageBoxes boxes;
    QTemporaryDir dir;
    auto device = std::make_unique<PdfDevice>();
    // The raw pointer is taken before the move, because device is empty afterwards. It stays
    // usable as long as print keeps the device alive.
    PdfDevice* pdf = device.get();
    TEnhPrint print(std::move(device));
    pdf->SetOutputFile(dir.filePath("doc.pdf"));
    print.PageNumbers = pnBottomCenter;
    print.PageHeader = piTitle;
    print.Title = "doc.txt";
    EXPECT_TRUE(print.PrintText(Lines(200)));
    QFile f(dir.filePath("doc.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // A lower bound, so the check does not depend on the exact font metrics of the machine.
    EXPECT_GE(print.LastLayout().pagesLaidOut, 3);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(dir.filePath("doc.pdf")));
    // Hidden files are counted as well, so a temporary file left beside doc.pdf would raise the
    // count to 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(PrintPdf, CancelLeavesNoFileAndKeepsAnOldOne) {
    ScopedMessageBoxes boxes;
    QTemporaryDir dir;
    const QString name = dir.filePath("doc.pdf");
    {
        // The inner block closes the file before printing starts, so "old" is fully written to
        // disk by then.
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    auto device = std::make_unique<PdfDevice>();
    device->SetOutputFile(name);
    TEnhPrint print(std::move(device));
    QObject guard;
    // The click can happen only while PrintText lets events run, as the timer needs event
    // processing to fire. guard is the timer's context object: once it is destroyed at the end of
    // the test, a timer that has not fired is dropped and cannot click in a later test.
    QTimer::singleShot(0, &guard, [] {
        if (ProgressWindow()) ProgressWindow()->btnCancel->click();
    });
    EXPECT_FALSE(print.PrintText(Lines(3000)));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(PrintPdf, MissingFolderIsReported) {
    ScopedMessageBoxes boxes;
    QTemporaryDir dir;
    auto device = std::make_unique<PdfDevice>();
    device->SetOutputFile(dir.filePath("gone/doc.pdf"));
    TEnhPrint print(std::move(device));
    EXPECT_FALSE(print.PrintText("x"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(dir.filePath("gone/doc.pdf")));
    // The missing folder must not be created as a side effect of the failed job.
    EXPECT_FALSE(QFile::exists(dir.filePath("gone")));
}

TEST(PrintPdf, UnknownFontPrintsWithASubstitute) {
    ScopedMessageBoxes boxes;
    QTemporaryDir dir;
    auto device = std::make_unique<PdfDevice>();
    device->SetOutputFile(dir.filePath("doc.pdf"));
    TEnhPrint print(std::move(device));
    print.SetFontName("No Such Font At All");
    EXPECT_TRUE(print.PrintText("text"));
    EXPECT_GT(print.LastLayout().lineHeight, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("doc.pdf")));
    ASSERT_EQ(boxes.Shown().size(), 1u); // where the file went
}

TEST(PrintPdf, TenMegabyteLineWithAndWithoutWordWrap) {
    ScopedMessageBoxes boxes;
    QTemporaryDir dir;
    auto device = std::make_unique<PdfDevice>();
    device->SetOutputFile(dir.filePath("doc.pdf"));
    TEnhPrint print(std::move(device));
    // 5 characters times 2,097,152 gives 10,485,760 characters without a line break, so the engine
    // sees one single line.
    const QString line = QStringLiteral("word ").repeated(2 * 1024 * 1024);
    print.WordWrap = false;
    EXPECT_TRUE(print.PrintText(line));
    // Without word wrap the text remains one line, which fits on one page however long it is.
    EXPECT_EQ(print.LastLayout().pagesLaidOut, 1);
    print.WordWrap = true;
    // The second run writes to doc.prn instead, where the test can search the printed words as
    // plain bytes.
    print.PrintToFile = true;
    print.PrintFile = dir.filePath("doc.prn");
    EXPECT_TRUE(print.PrintText(line));
    QFile f(dir.filePath("doc.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray out = f.readAll();
    // A dropped piece, or a break placed inside a "word", would lower this count.
    EXPECT_EQ(out.count("word"), 2 * 1024 * 1024); // nothing lost in the pieces
    EXPECT_GT(print.LastLayout().pagesLaidOut, 100);
}

} // namespace
