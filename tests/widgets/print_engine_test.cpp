// The print engine on a recording surface: pages, breaks, range, copies, marks, Cancel and bad
// input; printing to a text file.
#include "print/print_engine.h"
#include "print/print_source.h"
#include "print/recording_surface.h"

#include "framework/progress_window.h"
#include "platform/system_paths.h"
#include "support/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Op = TRecordingSurface::Op;

// Hands the engine a recording surface that belongs to the fixture. The surface is held by
// reference and must outlive the device.
class FakeDevice : public TPrintDevice {
public:
    explicit FakeDevice(TRecordingSurface& s) : s_(s) {}
    bool Prepare(QString* error) override {
        // The message is written only if the caller passed a place for it; a null pointer is
        // allowed.
        if (!Available && error) *error = "No printer is available.";
        return Available;
    }
    TPrintSurface& Surface() override { return s_; }
    QString OutputFile() const override { return {}; }
    void SetOutputFile(const QString&) override {}
    // Switched off through the fixture's device_ pointer to play a missing printer.
    bool Available = true;

private:
    TRecordingSurface& s_;
};

class FakeSource : public TPrintSource {
public:
    QString text;
    int selStart = 0, selLength = 0;
    bool HasLines() const override { return !text.isEmpty(); }
    QString Text() const override { return text; }
    int SelectionLength() const override { return selLength; }
    // mid() stops at the end of the text, so selLength can be larger than what is left, as in the
    // quick print test.
    QString SelectedText() const override { return text.mid(selStart, selLength); }
    QFont Font() const override { return QFont(); }
    bool WordWrap() const override { return true; }
};

// Numbered lines "L1" … "Ln" joined by CR LF.
QString Lines(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("L%1").arg(i);
    return lines.join("\r\n");
}

class PrintEngineTest : public ::testing::Test {
protected:
    PrintEngineTest() {
        auto device = std::make_unique<FakeDevice>(surface);
        // The plain pointer is taken before ownership moves to the print component, and it stays
        // valid as long as that component lives.
        device_ = device.get();
        print = std::make_unique<TEnhPrint>(std::move(device));
        // 1000 x 1400 at 100 dpi, lines 20 high: margins of 1 inch leave 60 lines of 80 chars.
        print->SetEditor(&source);
        // Without wrapping, each numbered line is one printed line, so the expected page counts
        // follow from the line count.
        print->WordWrap = false;
    }
    // Returns headers, footers and page numbers as well, unlike Body.
    QStringList TextsOn(int page) const { return surface.PageTexts().at(page); }
    int Count(Op op) const {
        return int(std::count_if(surface.Records.begin(), surface.Records.end(),
                                 [op](const auto& r) { return r.op == op; }));
    }
    // The body lines of a page: texts drawn at the left margin below the header.
    QStringList Body(int page) const {
        QStringList body;
        // Starts at -1 so that the first BeginJob opens page 0. The index runs on over later jobs,
        // so page 2 can be the first page of a second copy.
        int index = -1;
        for (const auto& r : surface.Records) {
            if (r.op == Op::BeginJob || r.op == Op::NewPage)
                ++index;
            else if (r.op == Op::Text && index == page && r.y >= 100 && r.y < 1300)
                body << r.text;
        }
        return body;
    }

    // The surface and the source are declared before `print`, so they are destroyed after it and
    // its references stay valid.
    ScopedMessageBoxes boxes;
    TRecordingSurface surface;
    FakeSource source;
    FakeDevice* device_ = nullptr;
    std::unique_ptr<TEnhPrint> print;
};

TEST_F(PrintEngineTest, LayoutValuesFromMarginsAndOffset) {
    // The margins are measured from the paper's edge and drawing starts at the offset: 100 - 25 =
    // 75 across and 100 - 40 = 60 down. That leaves 64 lines and a width of 850.
    surface.PrintOffset = {25, 40};
    source.text = "x";
    print->PrintNow();
    const auto& l = print->LastLayout();
    EXPECT_EQ(l.left, 75);
    EXPECT_EQ(l.right, 75);
    EXPECT_EQ(l.top, 60);
    EXPECT_EQ(l.bottom, 60);
    EXPECT_EQ(l.linesPerPage, (1400 - 120) / 20);
    EXPECT_EQ(l.width, 1000 - 150);
    ASSERT_EQ(surface.Records.at(1).op, Op::Text);
    EXPECT_EQ(surface.Records.at(1).x, 75);
    EXPECT_EQ(surface.Records.at(1).y, 60);
}

TEST_F(PrintEngineTest, NoLinesPrintsNothingAndShowsNoWindow) {
    bool started = false;
    // Empty text ends the run before OnStartPrint, so a handler may take that event to mean that
    // something will be printed.
    print->OnStartPrint = [&] { started = true; };
    source.text.clear();
    print->PrintNow();
    EXPECT_TRUE(surface.Records.empty());
    EXPECT_FALSE(started);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PrintEngineTest, PagesBreakAtTheLineCountAndEventsFire) {
    source.text = Lines(130); // 60 + 60 + 10
    int starts = 0, ends = 0, newPages = 0;
    print->OnStartPrint = [&] { ++starts; };
    print->OnEndPrint = [&] { ++ends; };
    print->OnNewPage = [&] { ++newPages; };
    print->PrintNow();
    ASSERT_EQ(surface.PageTexts().size(), 3u);
    EXPECT_EQ(Body(0).size(), 60);
    EXPECT_EQ(Body(0).first(), "L1");
    EXPECT_EQ(Body(1).first(), "L61");
    EXPECT_EQ(Body(2).last(), "L130");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // Three pages give two events, because the first page comes with the start of the job.
    EXPECT_EQ(newPages, 2);
    EXPECT_EQ(surface.Records.back().op, Op::EndJob);
    EXPECT_FALSE(ProgressOpen());
}

TEST_F(PrintEngineTest, FormFeedInTheMiddleOfALine) {
    for (bool wrap : {false, true}) {
        // The surface keeps collecting over several runs, so it is emptied before each one that is
        // checked by page index.
        surface.Records.clear();
        print->WordWrap = wrap;
        source.text = "one\r\nabc\fdef\r\nnext";
        print->PrintNow();
        ASSERT_EQ(surface.PageTexts().size(), 2u) << wrap;
        // The form feed ends its line at once: "abc" stays on the old page and "def" starts the
        // new page as a line of its own.
        EXPECT_EQ(Body(0), QStringList({"one", "abc"})) << wrap;
        EXPECT_EQ(Body(1), QStringList({"def", "next"})) << wrap;
    }
}

TEST_F(PrintEngineTest, PageBreakLineFromTheEditorStartsTheNextPage) {
    source.text = "first\r\n\f\r\nsecond";
    print->PrintNow();
    ASSERT_EQ(surface.PageTexts().size(), 2u);
    // The line end after the form feed must not leave an empty line of text at the top of the new
    // page.
    EXPECT_EQ(Body(1), QStringList({"second"}));
}

TEST_F(PrintEngineTest, PageRangeThreeToFourOfSix) {
    // 360 lines at 60 a page make six pages; page 3 starts at 2 * 60 + 1 = 121 and page 4 ends at
    // 240.
    source.text = Lines(360);
    print->PrintRange = prPageNums;
    print->FromPage = 3;
    print->ToPage = 4;
    print->PageNumbers = pnBottomRight;
    print->PageHeader = piTitle;
    print->Title = "/tmp/six.txt";
    int newPages = 0;
    print->OnNewPage = [&] { ++newPages; };
    print->PrintNow();
    ASSERT_EQ(surface.PageTexts().size(), 2u);
    // Skipped pages raise no event; the single one lies between pages 3 and 4.
    EXPECT_EQ(newPages, 1);
    EXPECT_EQ(Body(0).first(), "L121");
    EXPECT_EQ(Body(1).last(), "L240");
    // The number is the page's place in the document, not the count of sheets printed.
    EXPECT_TRUE(TextsOn(0).contains("Page 3"));
    EXPECT_TRUE(TextsOn(1).contains("Page 4"));
    EXPECT_TRUE(TextsOn(1).contains("/tmp/six.txt"));
    EXPECT_EQ(TextsOn(0).count("/tmp/six.txt"), 1); // each mark once
}

TEST_F(PrintEngineTest, PageRangeToTheEndAndPastTheEnd) {
    source.text = Lines(130);
    print->PrintRange = prPageNums;
    print->FromPage = 2;
    // 0 means till the end, so the 130 lines leave pages 2 and 3 to print.
    print->ToPage = 0;
    print->PrintNow();
    ASSERT_EQ(surface.PageTexts().size(), 2u);
    EXPECT_EQ(Body(0).first(), "L61");
    surface.Records.clear();
    print->FromPage = 7; // nothing in range: an empty job
    print->PrintNow();
    EXPECT_EQ(Count(Op::Text), 0);
}

TEST_F(PrintEngineTest, CopiesWithAndWithoutCollate) {
    source.text = Lines(70);
    print->Copies = 3;
    // Without Collate the engine sends three separate jobs of one copy each. With it there is one
    // job, and the count of 3 is passed to the printer.
    print->Collate = false;
    print->PrintNow();
    ASSERT_EQ(surface.Jobs.size(), 3u);
    for (const auto& job : surface.Jobs)
        EXPECT_EQ(job.copies, 1);
    EXPECT_EQ(Count(Op::EndJob), 3);
    EXPECT_EQ(surface.PageTexts().size(), 6u); // each job starts again at page 1
    // Two pages a job make index 2 the first page of the second job.
    EXPECT_EQ(Body(2).first(), "L1");

    surface.Records.clear();
    // Jobs are kept apart from Records, so both lists have to be emptied.
    surface.Jobs.clear();
    print->Collate = true;
    print->PrintNow();
    ASSERT_EQ(surface.Jobs.size(), 1u);
    EXPECT_EQ(surface.Jobs[0].copies, 3);
    EXPECT_TRUE(surface.Jobs[0].collate);
    EXPECT_EQ(surface.PageTexts().size(), 2u);
}

TEST_F(PrintEngineTest, HeaderDateAndTitleWithTheirRules) {
    const QDateTime when(QDate(1997, 12, 25), QTime(14, 5));
    // The clock is fixed so that the printed time can be compared exactly.
    ScopedClock clock(when);
    source.text = "x";
    print->Title = "/notes.txt";
    print->PageHeader = piDateTitle;
    print->PageFooter = piTitleDate;
    print->PrintNow();
    // With no date filter set, the date takes the short form of the current locale. Building it
    // the same way keeps the test independent of that locale.
    const QString date = QLocale().toString(when.date(), QLocale::ShortFormat) + " 14:05";
    const auto& r = surface.Records;
    auto text = std::find_if(r.begin(), r.end(), [&](const auto& x) {
        return x.op == Op::Text && x.text == "[" + date + "] /notes.txt";
    });
    ASSERT_NE(text, r.end());
    EXPECT_EQ(text->y, 20);
    EXPECT_EQ(text->x, 100);
    auto footer = std::find_if(r.begin(), r.end(), [&](const auto& x) {
        return x.op == Op::Text && x.text == "/notes.txt [" + date + "]";
    });
    ASSERT_NE(footer, r.end());
    EXPECT_EQ(footer->y, 1400 - 40);
    std::vector<std::pair<int, int>> rules;
    for (const auto& x : r)
        if (x.op == Op::Rule) rules.push_back({x.y, x.x2 - x.x});
    // Text is 20 high. The header at 20 ends at 40 and its rule is 6 below, at 46; the footer
    // starts at 1360 and its rule is 6 above, at 1354. Both span the 800 between the margins.
    EXPECT_EQ(rules, (std::vector<std::pair<int, int>>{{20 + 20 + 6, 800}, {1360 - 6, 800}}));
}

TEST_F(PrintEngineTest, DateFilterFormatsTheDate) {
    ScopedClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6)));
    source.text = "x";
    print->PageHeader = piDate;
    print->SetDateFilter("yyyy-MM-dd HH:mm");
    print->PrintNow();
    // contains() compares whole texts, so a date on its own is printed without the square brackets
    // it has next to a title.
    EXPECT_TRUE(TextsOn(0).contains("2026-03-04 05:06"));
}

TEST_F(PrintEngineTest, PageNumberPositions) {
    // A character is 10 wide, so the five of a dashed number take 50 and start at 475. Numbers on
    // the left start at the margin, 100, while those on the right end at the paper's edge, 1000.
    struct Case {
        TPageNumbers position;
        const char* format;
        const char* text;
        int x, y;
    } cases[] = {
        {pnBottomCenter, "", "\u2014 1 \u2014", (1000 - 50) / 2, 1360},
        {pnBottomCenter, "p. %d", "p. 1", (1000 - 40) / 2, 1360},
        {pnTopCenter, "", "\u2014 1 \u2014", (1000 - 50) / 2, 20},
        {pnTopLeft, "", "1", 100, 20},
        {pnTopRight, "Page %d", "Page 1", 1000 - 60, 20},
        {pnBottompLeft, "%03d", "001", 100, 1360},
        {pnBottomRight, "", "1", 990, 1360},
    };
    source.text = "x";
    for (const Case& c : cases) {
        surface.Records.clear();
        print->PageNumbers = c.position;
        print->SetNumberFormat(QString::fromUtf8(c.format));
        print->PrintNow();
        const auto& r = surface.Records;
        auto it = std::find_if(r.begin(), r.end(), [&](const auto& x) {
            return x.op == Op::Text && x.text == QString::fromUtf8(c.text);
        });
        ASSERT_NE(it, r.end()) << c.format << " " << c.position;
        EXPECT_EQ(it->x, c.x) << c.position;
        EXPECT_EQ(it->y, c.y) << c.position;
    }
}

TEST_F(PrintEngineTest, NumbersOnTheLeftOrCentreReplaceHeaderOrFooter) {
    source.text = "x";
    print->Title = "T";
    print->PageHeader = piTitle;
    print->PageFooter = piTitle;
    // The number takes the place of the header at the top, and the header's rule goes with it. The
    // one title and the one rule left belong to the footer.
    print->PageNumbers = pnTopLeft;
    print->PrintNow();
    EXPECT_EQ(TextsOn(0).count("T"), 1); // only the footer
    EXPECT_EQ(Count(Op::Rule), 1);
}

TEST(PageNumberText, Formats) {
    // An empty format depends on the position: dashes in the centre, the bare number elsewhere.
    // Only the first number place is filled, and %% becomes a single percent sign. The width 99 is
    // held to 20, so the digit at the end is not lost.
    struct Case {
        const char* format;
        int k;
        TPageNumbers position;
        const char* text;
    } cases[] = {
        {"", 3, pnBottomCenter, "\u2014 3 \u2014"},
        {"", 3, pnTopCenter, "\u2014 3 \u2014"},
        {"", 12, pnBottomRight, "12"},
        {"Page %d", 3, pnBottomCenter, "Page 3"},
        {"p. %D", 4, pnTopLeft, "p. 4"},
        {"%s %d", 3, pnTopLeft, "%s 3"}, // only an integer is ever formatted
        {"%n%p%x", 3, pnTopLeft, "%n%p%x"},
        {"%03d", 7, pnTopLeft, "007"},
        {"%-3d|", 7, pnTopLeft, "7  |"},
        {"100%% %d", 3, pnTopLeft, "100% 3"},
        {"%d of %d", 2, pnTopLeft, "2 of %d"},
        {"Seite", 3, pnTopLeft, "Seite"},
        {"%99d", 1, pnTopLeft, "                   1"}, // at most 20 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageNumberText(QString::fromUtf8(c.format), c.k, c.position),
                  QString::fromUtf8(c.text))
            << c.format;
}

TEST_F(PrintEngineTest, QuickPrintTakesTheSelectionFrom101Characters) {
    struct Case {
        int length;
        TPrintRange range;
    } cases[] = {{0, prAllPages}, {100, prAllPages}, {101, prSelection}, {5000, prSelection}};
    for (const Case& c : cases) {
        print->Options = 0;
        // Starting from a page range shows that ChooseQuickRange replaces whatever range was set
        // before.
        print->PrintRange = prPageNums;
        print->ChooseQuickRange(c.length);
        EXPECT_EQ(print->PrintRange, c.range) << c.length;
        EXPECT_EQ(bool(print->Options & poSelection), c.range == prSelection) << c.length;
    }
    source.text = QString(150, 'a') + " " + QString(150, 'b');
    // Position 151 is just past the 150 a's and the blank, so the selection holds b's alone.
    // Counting a's tells the whole text from the selection: 150 or 0.
    source.selStart = 151;
    for (int length : {100, 101}) {
        surface.Records.clear();
        source.selLength = length;
        print->ChooseQuickRange(length);
        print->PrintNow();
        EXPECT_EQ(Body(0).join("").count('a'), length == 100 ? 150 : 0) << length;
    }
}

TEST_F(PrintEngineTest, WordWiderThanThePageIsCut) {
    print->WordWrap = true;
    // The long word does not fit behind "ab", so it starts a new line and is cut into 80, 80 and
    // 40 characters. The last piece leaves room for " cd".
    source.text = "ab " + QString(25 * 8, 'w') + " cd"; // 200 characters, 80 fit
    print->PrintNow();
    EXPECT_EQ(Body(0),
              QStringList({"ab", QString(80, 'w'), QString(80, 'w'), QString(40, 'w') + " cd"}));
}

TEST_F(PrintEngineTest, WrapsAtWordsAndDropsLeadingBlanks) {
    print->WordWrap = true;
    surface.Page = {300, 1400}; // 10 characters between 1-inch margins
    // "aaaa bbbb" takes 9 of the 10 places. The blanks and tabs at which a line is broken are
    // dropped, so neither "cccc" nor "dddd" starts with one.
    source.text = "aaaa bbbb cccc\t\tdddd";
    print->PrintNow();
    EXPECT_EQ(Body(0), QStringList({"aaaa bbbb", "cccc", "dddd"}));
}

TEST_F(PrintEngineTest, PrintToFileIgnoresTheStartPage) {
    QTemporaryDir dir;
    source.text = Lines(360);
    print->PrintToFile = true;
    print->PrintFile = dir.filePath("out.prn");
    print->PrintRange = prPageNums;
    print->FromPage = 3;
    print->ToPage = 4;
    print->PageNumbers = pnBottomCenter;
    print->PrintNow();
    QFile f(dir.filePath("out.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Pages in the file are parted by a form feed on its own line. The end page still counts, so
    // pages 1 to 4 are written.
    const QStringList pages = QString::fromUtf8(f.readAll()).split("\f\n");
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].startsWith("L1\nL2\n"));
    EXPECT_TRUE(pages[3].endsWith("L240\n"));
    EXPECT_FALSE(pages[3].contains("\u2014")); // no marks in a file
    EXPECT_EQ(Count(Op::Text), 0);             // the printer only measured
    EXPECT_EQ(Count(Op::AbortJob), 1);
    // The printer's job serves to measure the text and is then aborted, so nothing comes out on
    // paper.
    EXPECT_TRUE(surface.Jobs.at(0).measureOnly);
}

TEST_F(PrintEngineTest, PrintFileWrittenUnchangedWithControlCharacters) {
    QTemporaryDir dir;
    // The zero character is added separately because a C string would end at it, and "c" is kept
    // apart so that it is not read as part of the hex escape.
    source.text = QString("a\tb\x01") + QChar(0) + "c\r\n\r\nend\x02";
    print->PrintToFile = true;
    print->PrintFile = dir.filePath("out.prn");
    print->PrintNow();
    QFile f(dir.filePath("out.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Line ends become a single newline and the last line gets one too; the control characters
    // stay as they are.
    EXPECT_EQ(f.readAll(), QByteArray("a\tb\x01", 4) + QByteArray(1, '\0') + "c\n\nend\x02\n");

    surface.Records.clear();
    print->PrintToFile = false;
    print->PrintNow();
    // The empty line between the two leaves no text on the recorder.
    EXPECT_EQ(Body(0), QStringList({QString("a\tb\x01") + QChar(0) + "c", "end"}));
}

TEST_F(PrintEngineTest, PrintFileNameRule) {
    ScopedProgramDir programDir;
    EXPECT_EQ(ResolvePrintFile("", "/data"), "/data/Print.txt");
    EXPECT_EQ(ResolvePrintFile("doc.prn", "/data"), "/data/doc.prn");
    EXPECT_EQ(ResolvePrintFile("/home/u/doc.prn", "/data"), "/home/u/doc.prn");
    source.text = "x";
    print->PrintToFile = true;
    print->PrintFile.clear();
    print->PrintNow();
    // The name that was worked out is stored back, so a caller can see where the text went.
    EXPECT_EQ(print->PrintFile, SettingsDir() + "/Print.txt");
    EXPECT_TRUE(QFile::exists(SettingsDir() + "/Print.txt"));
}

TEST_F(PrintEngineTest, PrintFileInAMissingOrUnwritableFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("locked");
    // The folder can be entered and read, but no file can be created in it.
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = QFileInfo(dir.filePath("locked")).isWritable();
    for (const QString& name : {dir.filePath("missing/out.prn"), dir.filePath("locked/out.prn")}) {
        if (root && name.contains("locked")) continue; // root writes anywhere
        boxes.Shown();
        const size_t before = boxes.Shown().size();
        source.text = "x";
        print->PrintToFile = true;
        print->PrintFile = name;
        // The failure gives false and exactly one message, which has to name the file.
        EXPECT_FALSE(print->PrintText(source.text));
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_TRUE(boxes.Shown().back().text.contains(name))
            << boxes.Shown().back().text.toStdString();
        EXPECT_FALSE(QFile::exists(name));
        EXPECT_EQ(Count(Op::Text), 0);
    }
    // Write access is given back before the temporary folder is cleared, since nothing inside a
    // folder can be removed without it.
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(PrintEngineTest, CancelDiscardsThePrinterJob) {
    source.text = Lines(500);
    int drawn = 0;
    surface.OnText = [&](const auto&) {
        // The 70th text is the tenth line of page 2, so the click lands in the middle of a page.
        if (++drawn == 70) ProgressWindow()->btnCancel->click();
    };
    bool ended = false;
    print->OnEndPrint = [&] { ended = true; };
    EXPECT_FALSE(print->PrintText(source.text));
    EXPECT_EQ(Count(Op::AbortJob), 1);
    EXPECT_EQ(Count(Op::EndJob), 0);
    EXPECT_LE(drawn, 70 + 60); // within a page
    // OnEndPrint fires after a cancel too, and the cancelled state is reset, so the next run does
    // not start out cancelled.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ProgressCancelled());
}

TEST_F(PrintEngineTest, CancelLeavesNoPrintFileAndKeepsAnOldOne) {
    QTemporaryDir dir;
    const QString name = dir.filePath("out.prn");
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    source.text = Lines(5000);
    print->PrintToFile = true;
    print->PrintFile = name;
    // The file surface draws nothing on the recorder: Cancel is pressed at the first step.
    QObject guard;
    // The timer fires when the running print handles events. The 5000 lines are there to keep it
    // busy long enough for that.
    QTimer::singleShot(0, &guard, [] {
        if (ProgressWindow()) ProgressWindow()->btnCancel->click();
    });
    EXPECT_FALSE(print->PrintText(source.text));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content must survive, so new text may not replace the file until the print is
    // complete. The count below includes hidden files, to catch a temporary one left behind.
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(PrintEngineTest, NoSecondPrintWhileOneRuns) {
    source.text = Lines(100);
    // Starts as true, so the check below also fails if the handler was never called.
    bool nested = true;
    print->OnStartPrint = [&] { nested = print->PrintText("nested"); };
    EXPECT_TRUE(print->PrintText(source.text));
    EXPECT_FALSE(nested);
    EXPECT_EQ(surface.Jobs.size(), 1u);
    EXPECT_FALSE(print->Printing());
    // A second run that succeeds shows that the busy state ended with the first.
    EXPECT_TRUE(print->PrintText("again")); // and the next one runs
}

TEST_F(PrintEngineTest, MarginsWiderThanThePage) {
    source.text = "x";
    // Two margins of 6 inches need 1200 pixels at 100 dots per inch, and the page is 1000 wide. No
    // room is left, so the print is refused with one message.
    print->SetMarginLeft("6");
    print->SetMarginRight("6");
    EXPECT_FALSE(print->PrintText(source.text));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith("Error: "));
    EXPECT_EQ(Count(Op::Text), 0);
    EXPECT_EQ(Count(Op::EndJob), 0);
}

TEST_F(PrintEngineTest, LineHigherThanThePageStillEndsPages) {
    // A line of 2000 does not fit once into the 1200 between the margins. The count is raised from
    // 0 to 1, so three lines give three pages instead of breaks without end.
    surface.Height = 2000;
    source.text = Lines(3);
    EXPECT_TRUE(print->PrintText(source.text));
    EXPECT_EQ(surface.PageTexts().size(), 3u);
    EXPECT_EQ(print->LastLayout().linesPerPage, 1);
}

TEST_F(PrintEngineTest, HugeSingleLineWrapsCompletely) {
    print->WordWrap = true;
    QString word = "abcdefghi ";
    // Each word holds one 'a', so counting that letter counts words. Eight words fit a line and 60
    // lines a page, which makes 625 pages.
    source.text = word.repeated(300000); // 3 MB in one line
    EXPECT_TRUE(print->PrintText(source.text));
    qsizetype letters = 0;
    for (const auto& r : surface.Records)
        if (r.op == Op::Text && r.y >= 100 && r.y < 1300) letters += r.text.count('a');
    EXPECT_EQ(letters, 300000);
}

TEST_F(PrintEngineTest, NoPrinterShowsTheMessageUnlessPrintingToAFile) {
    device_->Available = false;
    EXPECT_FALSE(print->PrepareDevice());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "No printer is available.");
    print->PrintToFile = true;
    // Printing to a file suppresses the message, but the result is still false and the resolution
    // is 0.
    EXPECT_FALSE(print->PrepareDevice());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(print->ResolutionX(), 0);
}

TEST_F(PrintEngineTest, PrintNowPrintsTheSelectionOnlyWhenAsked) {
    source.text = "hello world";
    source.selStart = 6;
    source.selLength = 5;
    print->PrintRange = prSelection;
    print->PrintNow();
    EXPECT_EQ(Body(0), QStringList({"world"}));
    surface.Records.clear();
    // A selection this short falls back to the whole text even though PrintRange still asks for
    // the selection.
    source.selLength = 2; // too short: the whole text
    print->PrintNow();
    EXPECT_EQ(Body(0), QStringList({"hello world"}));
}

TEST_F(PrintEngineTest, TabsGoToTheConvertedStops) {
    print->SetTabUnits(luPixels);
    print->SetTabSettings("150");
    source.text = "a\tb";
    print->PrintNow();
    // One stop at 150 px: "a" then the tab to 150, "b": 160 px wide in all.
    EXPECT_EQ(surface.TextWidth(u"a\tb",
                                [&] {
                                    TTabStops t;
                                    t.stops = {150};
                                    return t;
                                }()),
              160);
    // A single setting still fills 32 device stops, the first of them at the given 150.
    EXPECT_EQ(print->Tabs().DeviceCount(), 32);
    EXPECT_EQ(print->Tabs().DeviceStops()[0], 150);
}

} // namespace
