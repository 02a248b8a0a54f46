// The document page with real files: character sets, encodings, line ends, safe refusal.
#include "app/file_page.h"
#include "app/settings.h"
#include "framework/progress_window.h"
#include "support/seams.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class Page : public ::testing::Test {
protected:
    void SetUp() override {
        context.Settings = &settings;
        page = std::make_unique<TFilePage>(&context);
        page->SetLoading(false);
    }
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    }
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void TypeAt(int offset, const QString& text) {
        page->SetSel(offset, 0);
        QTest::keyClicks(page.get(), text);
    }

    QTemporaryDir dir;
    TSettings settings;
    TPageContext context;
    std::unique_ptr<TFilePage> page;
};
} // namespace

TEST_F(Page, DosByteShowsAsOemInAsciiModeAndAsAnsiOtherwise) {
    const QString name = Write("dos.txt", "x\x81y");
    page->AsciiText = true;
    ASSERT_TRUE(page->LoadPage(name));
    EXPECT_EQ(page->Text(), QString::fromUtf8("xüy"));
    ASSERT_TRUE(page->SavePageText(dir.filePath("back.txt"), true));
    EXPECT_EQ(Read(dir.filePath("back.txt")), QByteArray("x\x81y"));

    TFilePage ansi(&context);
    ASSERT_TRUE(ansi.LoadPage(name));
    EXPECT_EQ(ansi.Text(), QString("x") + QChar(0x81) + "y");
}

TEST_F(Page, AsciiModeReadsBytesThatFormUtf8AsDosCharactersAndWritesThemBack) {
    // D0 81 is valid UTF-8 ("Ё"); a DOS file holds "ðü" there.
    const QString name = Write("dos8.txt", "\xD0\x81\r\n\xD0\x81");
    page->AsciiText = true;
    ASSERT_TRUE(page->LoadPage(name));
    EXPECT_EQ(page->Text(), QString::fromUtf8("ðü\r\nðü"));
    EXPECT_EQ(page->Encoding, TTextEncoding::Windows1252);
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(page->CanUndo());
    ASSERT_TRUE(page->SavePageText(QString(), true));
    EXPECT_EQ(Read(name), QByteArray("\xD0\x81\r\n\xD0\x81"));
}

TEST_F(Page, RefusedSaveNamesTheLineWhateverTheLineEnds) {
    for (int unix : {0, 1}) {
        TFilePage p(&context);
        const QString name = Write("old.txt", "caf\xe9\r\nsecond\r\n");
        ASSERT_TRUE(p.LoadPage(name));
        p.UnixFormat = unix;
        p.SetSel(p.LineIndex(1), 0);
        p.SetSelText(QString::fromUtf8("✓"));
        ScopedMessageBoxes boxes;
        EXPECT_FALSE(p.SavePageText(QString(), true));
        ASSERT_EQ(boxes.Texts().size(), 1) << unix;
        EXPECT_TRUE(
            boxes.Texts()[0].contains(QString::fromUtf8("\"✓\" in line 2 cannot be written in "
                                                        "Windows-1252")))
            << boxes.Texts()[0].toStdString();
        EXPECT_EQ(Read(name), "caf\xe9\r\nsecond\r\n");
    }
}

TEST_F(Page, SwitchingAnUnmodifiedPageToAsciiLeavesItClean) {
    const QString name = Write("dos.txt", "x\x81y");
    ASSERT_TRUE(page->LoadPage(name));
    page->ToggleAsciiText();
    EXPECT_TRUE(page->AsciiText);
    EXPECT_EQ(page->Text(), QString::fromUtf8("xüy"));
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(page->CanUndo());
}

TEST_F(Page, UnixFormatWritesNoCarriageReturnAndReadsBackTheSameLines) {
    page->SetText("one\r\ntwo\r\n");
    page->UnixFormat = 1;
    const QString name = dir.filePath("u.txt");
    ASSERT_TRUE(page->SavePageText(name, true));
    EXPECT_EQ(Read(name), "one\ntwo\n");
    TFilePage again(&context);
    ASSERT_TRUE(again.LoadPage(name));
    EXPECT_EQ(again.Text(), "one\r\ntwo\r\n");
    EXPECT_TRUE(again.LoadedLfOnly());
}

TEST_F(Page, SavingASelectionChangesNothingOnThePage) {
    const QString name = Write("a.txt", "hello world");
    ASSERT_TRUE(page->LoadPage(name));
    TypeAt(0, ">");
    page->SetSel(1, 5);
    ASSERT_TRUE(page->SavePageText(dir.filePath("part.txt"), false));
    EXPECT_EQ(Read(dir.filePath("part.txt")), "hello");
    EXPECT_EQ(page->FileName, name);
    EXPECT_TRUE(page->Modified());
    EXPECT_TRUE(page->CanUndo());
}

TEST_F(Page, Utf8AndWindows1252FilesRoundTripByteExactApartFromTheEdit) {
    struct Case {
        const char* label;
        QByteArray bytes;
        QByteArray expected;
    } cases[] = {
        {"utf-8", "caf\xc3\xa9 \xe2\x82\xac\r\nz", ">caf\xc3\xa9 \xe2\x82\xac\r\nz"},
        {"utf-8 with BOM", "\xef\xbb\xbf\xc3\xa9\r\n", "\xef\xbb\xbf>\xc3\xa9\r\n"},
        {"windows-1252", "caf\xe9 \x80 \x81\x8d\r\n", ">caf\xe9 \x80 \x81\x8d\r\n"},
        {"nul kept", QByteArray("a\0b", 3), QByteArray(">a\0b", 4)},
    };
    for (const Case& c : cases) {
        TFilePage p(&context);
        p.SetLoading(false);
        const QString name = Write("f.txt", c.bytes);
        ASSERT_TRUE(p.LoadPage(name)) << c.label;
        p.SetSel(0, 0);
        QTest::keyClicks(&p, ">");
        ASSERT_TRUE(p.SavePageText(QString(), true)) << c.label;
        EXPECT_EQ(Read(name), c.expected) << c.label;
    }
}

TEST_F(Page, ACharacterTheFileCannotHoldRefusesTheSaveAndWritesNothing) {
    const QString name = Write("old.txt", "caf\xe9");
    ASSERT_TRUE(page->LoadPage(name));
    ASSERT_EQ(page->Encoding, TTextEncoding::Windows1252);
    page->SetSel(page->TextLength(), 0);
    page->SetSelText(QString::fromUtf8(" ✓"));
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(page->SavePageText(QString(), true));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0],
              QString::fromUtf8("The character \"✓\" in line 1 cannot be written in "
                                "Windows-1252, the character set of \"") +
                  name + "\".\r\nSave the document as UTF-8 instead?");
    EXPECT_EQ(Read(name), "caf\xe9");
    EXPECT_TRUE(page->Modified());
}

// Yes to the offer writes the whole text as UTF-8, and the document stays UTF-8 from then on.
TEST_F(Page, ACharacterOutsideWindows1252IsSavedAsUtf8WhenTheUserSaysYes) {
    const QString name = Write("old.txt", "caf\xe9\r\n");
    ASSERT_TRUE(page->LoadPage(name));
    page->SetSel(page->TextLength(), 0);
    page->SetSelText(QString::fromUtf8("✓"));
    ScopedMessageBoxes boxes({mbYes});
    ASSERT_TRUE(page->SavePageText(QString(), true));
    EXPECT_EQ(Read(name), "caf\xc3\xa9\r\n\xe2\x9c\x93");
    EXPECT_EQ(page->Encoding, TTextEncoding::Utf8);
    TypeAt(0, ">");
    ASSERT_TRUE(page->SavePageText(QString(), true));
    EXPECT_EQ(Read(name), ">caf\xc3\xa9\r\n\xe2\x9c\x93");
    EXPECT_EQ(boxes.Texts().size(), 1);
}

TEST_F(Page, ReadOnlyFileIsNotOverwritten) {
    const QString name = Write("ro.txt", "keep");
    QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup);
    page->SetText("new");
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(page->SavePageText(name, true));
    EXPECT_EQ(boxes.Texts(), QStringList{"Error: \"" + name + "\" is marked as ReadOnly!"});
    EXPECT_EQ(Read(name), "keep");
}

TEST_F(Page, NamesOfUntitledAndMissingPages) {
    int counter = 1;
    EXPECT_EQ(page->DisplayName(), "[No Name]");
    EXPECT_EQ(page->ShortName(counter), "Untitled.2");
    EXPECT_EQ(page->DisplayName(), "Untitled.2");
    page->FileName = dir.filePath("new/x.txt");
    EXPECT_EQ(page->ShortName(counter), "x.txt");
    EXPECT_EQ(page->DisplayName(), dir.filePath("new/x.txt"));
}

// --- Temporary copies for the browser ------------------------------------------------------

TEST_F(Page, AnUnmodifiedFileIsShownFromItselfAndNothingIsWritten) {
    const QString name = Write("page.htm", "<p>a</p>\n");
    ASSERT_TRUE(page->LoadPage(name));
    EXPECT_EQ(page->TempCopyName("htm"), name);
    EXPECT_TRUE(context.TempFiles.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.htm"});
}

TEST_F(Page, AModifiedFileIsCopiedBesideItAsASaveWouldWriteIt) {
    const QString name = Write("page.htm", "<p>caf\xe9</p>\n"); // Windows-1252, LF line ends
    ASSERT_TRUE(page->LoadPage(name));
    page->UnixFormat = 1;
    TypeAt(page->TextLength(), "<p>x</p>");
    const QString first = page->TempCopyName("htm");
    const QString second = page->TempCopyName("htm");
    EXPECT_EQ(QFileInfo(first).dir().path(), dir.path());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("qrm~")) << first.toStdString();
    EXPECT_TRUE(first.endsWith(".htm"));
    EXPECT_NE(first, second); // each view its own copy, so an open browser tab keeps its file
    EXPECT_EQ(Read(first), "<p>caf\xe9</p>\n<p>x</p>");
    EXPECT_EQ(context.TempFiles, (QStringList{first, second}));
    EXPECT_EQ(Read(name), "<p>caf\xe9</p>\n"); // the document's file is untouched
    EXPECT_TRUE(page->Modified());
}

TEST_F(Page, AnUntitledDocumentIsCopiedWithTheGivenExtension) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    page->InsertText("<b>new</b>");
    page->ClearUndo(); // even an unmodified untitled text has no file of its own
    const QString copy = page->TempCopyName("htm");
    QDir::setCurrent(previous);
    EXPECT_EQ(QFileInfo(copy).dir().path(), dir.path());
    EXPECT_TRUE(copy.endsWith(".htm")) << copy.toStdString();
    EXPECT_EQ(Read(copy), "<b>new</b>");
}

// A load cancelled in its progress window leaves a part of the file on the page: it is marked
// incomplete, and a save over that file is refused even once the text was changed; Save As to
// another file writes the part shown.
TEST_F(Page, CancelledLoadIsIncompleteAndNeverWrittenOverItsFile) {
    const QByteArray bytes = QByteArray("line\n").repeated(4 << 20);
    const QString name = Write("large.txt", bytes);
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        if (TfrmProcessInfo* w = ProgressWindow()) {
            w->btnCancel->click();
            timer.stop();
        }
    });
    timer.start();
    ASSERT_TRUE(page->LoadPage(name));
    EXPECT_TRUE(page->Incomplete);
    EXPECT_TRUE(page->LoadCancelled);
    ASSERT_LT(page->TextLength(), bytes.size() / 5 * 6); // a part of the text only
    page->SetReadOnly(false); // as if something had lifted it: the save still refuses
    TypeAt(0, ">");
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(page->SavePageText(QString(), true));
    EXPECT_FALSE(page->SavePageText(name, true));
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[0], "Error: Cannot save \"" + name +
                                    "\": the document was not loaded completely, and saving it "
                                    "would cut the file short.");
    EXPECT_EQ(Read(name), bytes);
    const QString part = dir.filePath("part.txt");
    ASSERT_TRUE(page->SavePageText(part, true));
    EXPECT_TRUE(Read(part).startsWith(">line\r\nline\r\n"));
    EXPECT_LT(Read(part).size(), bytes.size());
}

// Switching the character set reads the same bytes in the other set, both ways: a UTF-8 "é"
// (c3 a9) shows as its two DOS characters, comes back as "é", and every save in either set
// writes c3 a9 where the text was not edited.
TEST_F(Page, ConvertingTheCharacterSetReinterpretsTheBytesAndSavesThemBack) {
    const struct {
        const char* name;
        QByteArray bytes;
        TTextEncoding encoding; // after switching back
    } cases[] = {
        {"utf-8", "caf\xc3\xa9\r\nna\xc3\xafve\r\n", TTextEncoding::Utf8},
        {"utf-8 with BOM",
         "\xef\xbb\xbf"
         "caf\xc3\xa9\r\n",
         TTextEncoding::Utf8Bom},
        {"windows-1252", "caf\xe9\r\n\x81\r\n", TTextEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFilePage p(&context);
        p.SetLoading(false);
        const QString name = Write("c.txt", c.bytes);
        ASSERT_TRUE(p.LoadPage(name));
        const QString original = p.Text();
        p.ToggleAsciiText();
        ASSERT_TRUE(p.AsciiText);
        EXPECT_EQ(p.Text(), DecodeTextFile(c.bytes, TTextEncoding::Oem850).text);
        ASSERT_TRUE(p.SavePageText(QString(), true));
        EXPECT_EQ(Read(name), c.bytes);
        // Reopened in the DOS set: the same text as the switch showed.
        TFilePage dos(&context);
        dos.AsciiText = true;
        ASSERT_TRUE(dos.LoadPage(name));
        EXPECT_EQ(dos.Text(), p.Text());

        p.ToggleAsciiText();
        ASSERT_FALSE(p.AsciiText);
        EXPECT_EQ(p.Text(), original);
        EXPECT_EQ(p.Encoding, c.encoding);
        ASSERT_TRUE(p.SavePageText(QString(), true));
        EXPECT_EQ(Read(name), c.bytes);
    }
}

// An edit made in the DOS set is written in it; the untouched bytes around it stay as they were.
TEST_F(Page, EditInTheDosSetKeepsTheOtherBytes) {
    const QString name = Write("e.txt", "caf\xc3\xa9\r\n");
    ASSERT_TRUE(page->LoadPage(name));
    page->ToggleAsciiText();
    page->SetSel(0, 0);
    page->SetSelText(QString::fromUtf8("ü>"));
    ASSERT_TRUE(page->SavePageText(QString(), true));
    EXPECT_EQ(Read(name), "\x81>caf\xc3\xa9\r\n"); // ü is 0x81 in the DOS set
    // Back in the other set the bytes are no UTF-8 any more: they read as Windows-1252.
    page->ToggleAsciiText();
    EXPECT_EQ(page->Text(), QString(QChar(0x81)) + QString::fromUtf16(u">caf\u00c3\u00a9\r\n"));
    EXPECT_EQ(page->Encoding, TTextEncoding::Windows1252);
}

// UTF-16 files are written back as UTF-16 with their mark, line ends as they were.
TEST_F(Page, Utf16FileIsSavedAsUtf16) {
    const QByteArray le("\xFF\xFE"
                        "a\0\r\0\n\0b\0",
                        10);
    const QString name = Write("u16.txt", le);
    ASSERT_TRUE(page->LoadPage(name));
    EXPECT_EQ(page->Text(), "a\r\nb");
    EXPECT_EQ(page->Encoding, TTextEncoding::Utf16Le);
    EXPECT_TRUE(page->ByteChanges.isEmpty());
    TypeAt(0, ">");
    ASSERT_TRUE(page->SavePageText(QString(), true));
    EXPECT_EQ(Read(name), QByteArray("\xFF\xFE>\0a\0\r\0\n\0b\0", 12));
}

// A file a save would not write back the same asks before the first save over it; No leaves it
// as it is, Yes writes and is not asked again.
TEST_F(Page, FileWhoseBytesASaveWouldChangeAsksOnce) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString changes;
    } cases[] = {
        {"mixed", "a\r\nb\nc", "mixed line ends"},
        {"lone cr", "a\rb\r", "line ends of a lone CR"},
        {"binary",
         QByteArray("\x7f"
                    "ELF\0\0\r\n\x90\n\r\x01",
                    13),
         "mixed line ends"},
        {"broken utf-16", QByteArray("\xFF\xFE\x00\xD8", 4), "bytes that are not valid UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFilePage p(&context);
        p.SetLoading(false);
        const QString name = Write("b.bin", c.bytes);
        ASSERT_TRUE(p.LoadPage(name));
        EXPECT_EQ(p.ByteChanges, c.changes);
        p.SetSel(p.TextLength(), 0);
        QTest::keyClicks(&p, "x");
        ScopedMessageBoxes boxes({mbNo, mbYes});
        EXPECT_FALSE(p.SavePageText(QString(), true));
        EXPECT_EQ(Read(name), c.bytes);
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_EQ(boxes.Texts()[0], "\"" + name + "\" has " + c.changes +
                                        ": saving it will write them differently.\r\nSave it "
                                        "anyway?");
        EXPECT_EQ(boxes.Shown()[0].defaultButton, mbNo);
        EXPECT_TRUE(p.SavePageText(QString(), true));
        EXPECT_NE(Read(name), c.bytes);
        QTest::keyClicks(&p, "y");
        EXPECT_TRUE(p.SavePageText(QString(), true));
        EXPECT_EQ(boxes.Texts().size(), 2);
    }
}
