// Printing from the main window: Print... (Ctrl+P) with the dialog, the tool buttons with the
// 100/101-character selection rule, the print file named after the document, and /P.
#include "app/file_page.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "main_window_fixture.h"
#include "print/print_dialog.h"
#include "support/seams.h"

#include "controls/labelled_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "framework/progress_window.h"

#include <gtest/gtest.h>

namespace {

// Prints documents from a shown main window and checks the outcome in files, so no printer is
// needed. SetUp writes a document and a settings file into a temporary folder, window() starts the
// program on that settings file, and the tests then act by button, key, menu action or start
// parameter. Output lands beside the document under its base name, as .prn or .pdf, where read()
// picks it up. A test that needs other settings has to rewrite the settings file before it calls
// window().
class WindowPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUILLORY_PRINT_TO_PDF", "1");
        doc = dir.filePath("notes.txt");
        // 150 letters a, a blank, 150 letters b.
        write(doc, QByteArray(150, 'a') + " " + QByteArray(150, 'b') + "\n");
        ini = dir.filePath("quillory.INI");
        write(ini, "[Program]\r\nV=2300\r\nVersion=2.3\r\n[Printing]\r\nPrintToFile=1\r\n"
                   "MarginLeft=0.1\r\nMarginRight=0.1\r\n");
    }
    // A failed ASSERT returns from the function it stands in, so it ends this helper and not the
    // calling test.
    static void write(const QString& name, const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    std::unique_ptr<TQRM_FrmNotepad> window(const QStringList& words) {
        TStartupOptions options;
        options.settingsFileName = ini;
        options.words = words;
        return ShowActiveWindow(options);
    }
    // Falls back to the large button when the small one is missing or hidden, because the click
    // should go to a button the user can see. The result can still be null.
    QToolButton* printButton(TQRM_FrmNotepad& w) {
        QToolButton* b = w.Commands().Button("SBPrint");
        if (!b || !b->isVisible()) b = w.Commands().Button("BBPrint");
        return b;
    }

    QTemporaryDir dir;
    QString doc, ini;
    ScopedMessageBoxes boxes;
};

TEST_F(WindowPrintTest, ToolButtonPrintsTheSelectionFrom101Characters) {
    auto w = window({doc});
    const QString prn = dir.filePath("notes.prn");
    for (int length : {100, 101}) {
        // Without the removal the second round could read the output of the first.
        QFile::remove(prn);
        // Offset 151 is the first b, after 150 a's and the blank. With 100 letters selected the
        // whole document is printed (150 a's, 150 b's); with 101 the selection alone is (no a, 101
        // b's).
        w->CurrentPage()->SetSel(151, length);
        QToolButton* button = printButton(*w);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled())
            << button->objectName().toStdString() << " " << w->CurrentPage()->LineCount() << " "
            << w->CurrentPage()->DisplayName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        const QByteArray out = read(prn);
        EXPECT_EQ(out.count('a'), length == 100 ? 150 : 0) << length;
        EXPECT_EQ(out.count('b'), length == 100 ? 150 : 101) << length;
    }
    EXPECT_TRUE(w->CurrentPage()->hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST_F(WindowPrintTest, CtrlPOpensTheDialogAndPrintsToPdf) {
    // Replaces the settings from SetUp before the window reads them. Without PrintToFile=1 the
    // output is a PDF instead of a .prn file.
    write(ini, "[Program]\r\nV=2300\r\nVersion=2.3\r\n");
    auto w = window({doc});
    QString caption;
    bool changedTitle = false;
    // The handler stands in for the modal loop: it shows the dialog, works its controls and
    // returns the result the caller gets. Another kind of dialog is rejected, which leaves the
    // caption empty and fails the test.
    ScopedModal modal([&](QDialog& d) {
        auto* dialog = qobject_cast<TfrmPrint*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        caption = dialog->windowTitle();
        changedTitle = dialog->cmbUnits->isEnabled(); // the PDF writer has a resolution
        dialog->show();
        QApplication::processEvents();
        dialog->cbxLandscape->click();
        dialog->btnOk->click();
        return dialog->result();
    });
    QTest::keyClick(w->CurrentPage(), Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(caption, "Print [" + doc + "]");
    EXPECT_TRUE(changedTitle);
    const QString pdf = dir.filePath("notes.pdf");
    EXPECT_TRUE(read(pdf).startsWith("%PDF-"));
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts().last(), "The document was printed to \"" + pdf + "\".");
    // Close with Print saved the changed settings in the settings file's section.
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(read(ini).contains("Landscape=1")) << read(ini).toStdString();
}

TEST_F(WindowPrintTest, PrintAfterOpenPrintsEachNamedDocument) {
    const QString second = dir.filePath("second.txt");
    write(second, "second document\n");
    // Here /P covers the two names after it, while the name behind -NS must give no third.prn. The
    // output is read as soon as window() returns, so printing has to be finished by then.
    auto w = window({"/P", doc, second, "-NS", dir.filePath("third.txt")});
    EXPECT_TRUE(read(dir.filePath("notes.prn")).contains("aaaa"));
    EXPECT_EQ(read(dir.filePath("second.prn")), "second document\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("third.prn")));
}

TEST_F(WindowPrintTest, SelectionIsOfferedFromThreeCharacters) {
    write(ini, "[Program]\r\nV=2300\r\nVersion=2.3\r\n");
    auto w = window({doc});
    for (int length : {2, 3}) {
        w->CurrentPage()->SetSel(0, length);
        // Starts as true so that length 2 passes only if the dialog opened and had the choice
        // disabled.
        bool offered = true;
        ScopedModal modal([&](QDialog& d) {
            auto* dialog = qobject_cast<TfrmPrint*>(&d);
            if (dialog) offered = dialog->rbtSelection->isEnabled();
            return int(QDialog::Rejected);
        });
        w->Commands().Action("Print2")->trigger();
        EXPECT_EQ(offered, length == 3) << length;
    }
}

TEST_F(WindowPrintTest, PrinterSetupOpensThePageSetupOfThePdfWriter) {
    auto w = window({doc});
    QString kind;
    ScopedModal modal([&](QDialog& d) {
        kind = QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    w->Commands().Action("PrintSetup1")->trigger();
    EXPECT_EQ(kind, "QPageSetupDialog");
}

TEST_F(WindowPrintTest, TitleFollowsTheDocumentsNewName) {
    auto w = window({doc});
    w->CurrentPage()->SetSel(0, 0);
    // One print under the old name comes first, so a title kept from it would show up in the
    // second caption.
    QTest::mouseClick(printButton(*w), Qt::LeftButton);
    const QString renamed = dir.filePath("renamed.txt");
    ScopedFileDialogs files;
    TFileDialogResult answer;
    answer.accepted = true;
    answer.files = QStringList{renamed};
    files.Answer(answer);
    w->Commands().Action("SaveAs2")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(renamed));
    QString caption;
    ScopedModal modal([&](QDialog& d) {
        caption = d.windowTitle();
        return int(QDialog::Rejected);
    });
    w->Commands().Action("Print2")->trigger();
    EXPECT_EQ(caption, "Print [" + renamed + "]");
}

TEST_F(WindowPrintTest, DocumentHandedOverDuringAPrintIsPrintedAfterIt) {
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "a line of the long document\n";
    write(doc, big);
    const QString second = dir.filePath("second.txt");
    write(second, "second document\n");
    auto w = window({doc});
    QObject guard;
    bool duringPrint = false;
    // A second start hands over "/P second.txt" while the first print's progress window runs.
    QTimer::singleShot(0, &guard, [&] {
        duringPrint = ProgressOpen();
        w->ProcessParameter("/P");
        w->ProcessParameter(second);
        w->Parameters().PrintAfterOpen = false;
    });
    // The zero timer fires when events are next processed, which must happen inside this print,
    // while its progress window is open. The 20000 lines keep the print going long enough for
    // that. Both files are read right after the click, so the second document has to be printed
    // before the click returns.
    QTest::mouseClick(printButton(*w), Qt::LeftButton);
    EXPECT_TRUE(duringPrint);
    EXPECT_EQ(read(dir.filePath("notes.prn")).count("a line of"), 20000);
    EXPECT_EQ(read(dir.filePath("second.prn")), "second document\n");
}

} // namespace
