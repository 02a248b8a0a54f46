// The print dialog: its controls, key filters, unit conversion, font page, and what the
// settings component fills in and reads back after Print, Close or Cancel.
#include "print/print_dialog.h"
#include "print/print_settings.h"

#include "controls/labelled_controls.h"
#include "dialogs/font_list.h"
#include "platform/profile_file.h"
#include "support/seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The two family lists are unsorted and share Alpha TT, which gives the font list something to
// sort and merge. The variants cover raster, device and TrueType fonts.
class FakeFonts : public TFontEnumerator {
public:
    QStringList ScreenFamilies() const override { return {"Zeta TT", "Alpha TT", "Bitmap Fixed"}; }
    QStringList PrinterFamilies() const override { return {"Alpha TT", "Printer Only"}; }
    std::vector<TFontVariant> Variants(const QString& family) const override {
        if (family == "Bitmap Fixed") {
            std::vector<TFontVariant> v;
            // 13 comes twice and the sizes are out of order, to show whether duplicates go and
            // whether the order is kept.
            for (int size : {13, 9, 13, 11}) {
                TFontVariant x;
                x.fontTypes = ftRaster;
                x.pointSize = size;
                v.push_back(x);
            }
            v[1].bold = true;
            return v;
        }
        TFontVariant x;
        x.fontTypes = family == "Printer Only" ? ftDevice : ftTrueType;
        x.variablePitch = true;
        x.pointSize = 12; // ignored: it scales
        return {x};
    }
};

// Lives as long as the program, because the fixture stores its address in the print component.
const FakeFonts Fonts;

TEST(FontList, SortedOnceWithTheSizesOfFontsThatDoNotScale) {
    // False takes the screen families alone; true adds those of the printer, so Printer Only
    // appears just in the second list.
    TFontList screen(false, Fonts);
    EXPECT_EQ(screen.Names(), QStringList({"Alpha TT", "Bitmap Fixed", "Zeta TT"}));
    TFontList all(true, Fonts);
    EXPECT_EQ(all.Names(), QStringList({"Alpha TT", "Bitmap Fixed", "Printer Only", "Zeta TT"}));
    const TFontObj* bitmap = all.Find("Bitmap Fixed");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->Scalable());
    // The sizes 13, 9, 13, 11 lose the repeat but keep the order in which they came; they are not
    // sorted.
    EXPECT_EQ(bitmap->FSizes, (std::vector<int>{13, 9, 11}));
    // One of the four variants is bold, and that is enough for the whole font to have the style.
    EXPECT_EQ(bitmap->FStyles, 1);
    EXPECT_TRUE(all.Find("Alpha TT")->Scalable());
    EXPECT_TRUE(all.Find("Alpha TT")->FSizes.empty());
    EXPECT_EQ(all.Find("Alpha TT")->FPitch, 2);
    // A device font counts as not scalable, although its variant looks like a TrueType one apart
    // from the type.
    EXPECT_FALSE(all.Find("Printer Only")->Scalable());
}

TEST(FontList, SystemFontsAreListed) {
    TFontList list(true);
    EXPECT_GT(list.Count(), 0);
    // Sorting a copy and removing its repeats must change nothing, which checks order and
    // uniqueness at once for whatever fonts the system has.
    QStringList names = list.Names();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(names, sorted);
}

class PrintDialogTest : public ::testing::Test {
protected:
    PrintDialogTest() {
        // A fixed set of fonts keeps the results independent of the fonts installed on the
        // machine.
        print.DialogFonts = &Fonts;
        print.Options = poPageNums | poSelection;
        print.SetProfile(&ini);
    }
    // Runs Execute with `act` working on the shown dialog; returns Execute's result.
    bool Run(const std::function<void(TfrmPrint&)>& act, bool show = true) {
        // The guard has to stay alive until Execute returns, since its function is given the
        // dialog and supplies the dialog's result. Each `act` ends by clicking a button, which
        // sets that result.
        ScopedModal modal([&](QDialog& d) {
            // The cast is unchecked, so Run fits only as long as Execute opens nothing but a
            // TfrmPrint.
            auto& dialog = static_cast<TfrmPrint&>(d);
            // Without showing, a test can change controls before the dialog has ever appeared.
            if (show) {
                dialog.show();
                QApplication::processEvents();
            }
            act(dialog);
            return dialog.result();
        });
        return print.Execute();
    }

    struct Printer : TPrintVcl {
        // 0 stands for a printer without a known resolution. Tests set it before Run, because the
        // dialog decides by it whether units can be changed.
        int dpi = 0;
        int DialogResolutionX() const override { return dpi; }
        int DialogResolutionY() const override { return dpi; }
    } print;
    TProfileFile ini;
};

TEST_F(PrintDialogTest, CaptionsAndHints) {
    Run([](TfrmPrint& d) {
        struct Case {
            QWidget* w;
            const char* text;
            const char* hint;
        } cases[] = {
            {d.rbtAll, "&All", "|Print all document"},
            {d.rbtPages, "&Pages", "|Print selected page range"},
            {d.rbtSelection, "&Selection", "|Print only selected text"},
            {d.edtFrom, "&from:", "|Start printing from"},
            {d.edtTo, "t&o:", "|Last page to print (0 means till the end)"},
            {d.edtCopies, "Number of &Copies:", "|Number of copies to print"},
            {d.cbxCollate, "Collat&e", "|Prints copies in page number order when checked"},
            {d.cbxPrintToFile, "Print To &File", "|Print to file instead of printer"},
            {d.cbxLandscape, "&Landscape",
             "|When checked, the print job prints horizontally on the page"},
            {d.cmbUnits, "&Units:", "|Units of measurement used for margins"},
            {d.cbxWordWrap, "&Word Wrap", "|Wrap long lines"},
            {d.edtLeft, "&Left:", "|Size of left margin"},
            {d.edtBottom, "&Bottom:", "|Size of bottom margin"},
            {d.cmbPrinterFont, "&Font Name:", "|Printer font name"},
            {d.cmbFontSize, "Font &Size:", "|Printer font size"},
            {d.cbxDocFont, "&Use Document Font",
             "Use current document font instead of printer font"},
            {d.edtFontPreview, "Preview Printer Font:", "|Preview printer font"},
            {d.cmbPageNumbers, "Page &Numbers:", "|Page numbers and their position"},
            {d.edtNumberFormat,
             "N&umber Format:", "|Format of page number (%d indicates number position)"},
            {d.cmbHeader, "&Header:", "|Information to print as header"},
            {d.edtDateFilter,
             "&Date Filter:", "|Format the date and time string according to filter"},
            {d.btnOk, "Print", "|Save settings and Start printing"},
            {d.btnClose, "Close", "|Save options and close dialog box without printing"},
            {d.btnCancel, "Cancel", "|Cancel printing and changes to settings"},
        };
        for (const Case& c : cases) {
            QString text;
            // Buttons carry their own caption. Other controls have a separate label, found by the
            // name "lbl_" plus the control's name. If neither is found, the text stays empty and
            // the comparison fails with the control's name.
            if (auto* b = qobject_cast<QAbstractButton*>(c.w))
                text = b->text();
            else if (auto* l = d.findChild<QLabel*>("lbl_" + c.w->objectName()))
                text = l->text();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.w->objectName().toStdString();
            EXPECT_EQ(TfrmPrint::HintOf(c.w), QString::fromUtf8(c.hint))
                << c.w->objectName().toStdString();
        }
        EXPECT_EQ(d.pgcPrint->count(), 4);
        EXPECT_EQ(d.pgcPrint->tabText(3), "&4. Other");
        EXPECT_EQ(d.cmbPageNumbers->Items().at(6), "Bottom, center");
        EXPECT_EQ(d.cmbFooter->Items(),
                  QStringList({"[None]", "Date", "Title", "Date + Title", "Title + Date"}));
        EXPECT_EQ(d.edtFontPreview->toPlainText(),
                  "ABCDEFGHIJKLMNOPQRSTUWWXYZ\n1234567890\nTest Current Font");
        EXPECT_EQ(d.edtNumberFormat->maxLength(), 20);
        EXPECT_EQ(d.edtCopies->maxLength(), 4);
        EXPECT_EQ(d.edtLeft->maxLength(), 6);
        EXPECT_EQ(d.windowTitle(), "Print");
        // isVisible is false for everything in a hidden dialog, so these checks rely on Run having
        // shown it. The help button appears when poHelp is set, as the next test shows.
        EXPECT_FALSE(d.btnHelp->isVisible());
        EXPECT_FALSE(d.cbxPdf->isVisible()); // only beside a real printer
        EXPECT_GE(d.width(), 450);
        for (int i = 0; i < 4; ++i) {
            // Each page is made current and its events are handled first, so that it is laid out
            // before the picture is taken.
            d.pgcPrint->setCurrentIndex(i);
            QApplication::processEvents();
            d.grab().save(QStringLiteral("/tmp/print_dialog_page%1.png").arg(i + 1));
        }
        d.btnCancel->click();
    });
}

TEST_F(PrintDialogTest, FillsFromTheSettings) {
    print.Title = "/home/u/notes.txt";
    // The saved range below asks for the selection, which these options do not offer, so the
    // dialog has to fall back to All.
    print.Options = poPageNums | poHelp; // no selection offered
    print.PrintRange = prSelection;
    print.ToPage = 0;
    print.FromPage = 2;
    print.Copies = 3;
    print.PageNumbers = pnBottomCenter;
    print.PageHeader = piDateTitle;
    Run([](TfrmPrint& d) {
        EXPECT_EQ(d.windowTitle(), "Print [/home/u/notes.txt]");
        EXPECT_TRUE(d.rbtAll->isChecked()); // selection is not offered
        EXPECT_FALSE(d.rbtSelection->isEnabled());
        EXPECT_TRUE(d.rbtPages->isEnabled());
        EXPECT_EQ(d.edtFrom->Text(), "2");
        // A last page of 0 means till the end and is shown as an empty box rather than as a zero.
        EXPECT_EQ(d.edtTo->Text(), "");
        EXPECT_EQ(d.edtCopies->Text(), "3");
        EXPECT_EQ(d.cmbPageNumbers->ItemIndex(), 6);
        // The header list starts with [None], Date, Title, so index 3 is Date + Title, matching
        // piDateTitle.
        EXPECT_EQ(d.cmbHeader->ItemIndex(), 3);
        EXPECT_EQ(d.edtTitle->Text(), "/home/u/notes.txt");
        EXPECT_TRUE(d.btnHelp->isVisible());
        EXPECT_FALSE(d.cmbUnits->isEnabled()); // no printer resolution
        d.btnCancel->click();
    });
    // The same component is used again, so the second dialog must fill itself from the new values
    // and keep nothing of the first.
    print.Options = poPageNums;
    print.PrintRange = prPageNums;
    print.DisableDocFont = true;
    Run([](TfrmPrint& d) {
        EXPECT_TRUE(d.rbtPages->isChecked());
        EXPECT_FALSE(d.cbxDocFont->isEnabled());
        d.btnCancel->click();
    });
}

TEST_F(PrintDialogTest, PixelsAt600AndBack) {
    print.dpi = 600;
    print.SetMarginTop("0.5");
    Run([](TfrmPrint& d) {
        ASSERT_TRUE(d.cmbUnits->isEnabled());
        // At 600 dots per inch the margin of 1.00 inch becomes 600 and 0.5 becomes 300. Index 1
        // gives 600 / 600 * 2.54 = 2.54 centimetres, and index 0 returns to 1.00 inch.
        d.cmbUnits->SelectIndex(2);
        EXPECT_EQ(d.edtLeft->Text(), "600");
        EXPECT_EQ(d.edtTop->Text(), "300");
        d.cmbUnits->SelectIndex(1);
        EXPECT_EQ(d.edtLeft->Text(), "2.54");
        d.cmbUnits->SelectIndex(0);
        EXPECT_EQ(d.edtLeft->Text(), "1.00");
        d.cmbUnits->SelectIndex(2);
        d.btnClose->click();
    });
    // Close stores the unit together with the margins as they stand in the boxes. Saving one
    // without the other would turn 600 pixels into 600 inches.
    EXPECT_EQ(print.LengthUnits(), luPixels);
    EXPECT_EQ(print.MarginLeft(), "600");
    EXPECT_EQ(print.MarginTop(), "300");
}

TEST_F(PrintDialogTest, NoPrinterKeepsTheUnits) {
    print.dpi = 0;
    // A resolution of 0 gives no factor between inches and pixels, so 1.00 has to stay as it is
    // instead of turning into 0.
    Run([](TfrmPrint& d) {
        EXPECT_FALSE(d.cmbUnits->isEnabled());
        d.cmbUnits->SelectIndex(2); // even a pick by the program converts nothing
        EXPECT_EQ(d.edtLeft->Text(), "1.00");
        d.btnCancel->click();
    });
}

TEST_F(PrintDialogTest, KeyFilters) {
    print.dpi = 600;
    Run([](TfrmPrint& d) {
        // Margins in inches accept digits, a point or a comma. In pixels the point is dropped, so
        // 1.5 becomes 15. Copies and page numbers take digits alone, so the minus sign and the
        // blank vanish.
        struct Case {
            TLblEdit* box;
            int units;
            const char* typed;
            const char* result;
        } cases[] = {
            {d.edtLeft, 0, "1a.5", "1.5"}, {d.edtLeft, 0, "2,5x", "2,5"},
            {d.edtLeft, 2, "1.5", "15"},   {d.edtCopies, 0, "2x.", "2"},
            {d.edtFrom, 0, "-3", "3"},     {d.edtTo, 0, "1 2", "12"},
        };
        for (const Case& c : cases) {
            d.SetUnits(c.units);
            // Two parents up from the box is its tab page. The page must be current before the box
            // can take the focus and receive keys.
            d.pgcPrint->setCurrentWidget(c.box->parentWidget()->parentWidget());
            c.box->setFocus();
            // The box is emptied by the program and then filled by key presses, because the filter
            // under test works on typed characters.
            c.box->SetText("");
            QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
            EXPECT_EQ(c.box->Text(), QString::fromLatin1(c.result)) << c.typed;
        }
        d.pgcPrint->setCurrentIndex(2);
        d.cmbFontSize->setFocus();
        d.cmbFontSize->SetText("");
        // The keys go to the line edit inside the combo box, which is the part that takes the
        // typing.
        QTest::keyClicks(d.cmbFontSize->lineEdit(), "1x2");
        EXPECT_EQ(d.cmbFontSize->Text(), "12");
        d.btnCancel->click();
    });
}

TEST_F(PrintDialogTest, FontPageSizes) {
    Run([](TfrmPrint& d) {
        d.cmbPrinterFont->SelectIndex(d.cmbPrinterFont->IndexOfText("Alpha TT"));
        EXPECT_EQ(d.cmbFontSize->Count(), 17);
        EXPECT_EQ(d.cmbFontSize->Text(), "10");
        d.cmbFontSize->SelectIndex(d.cmbFontSize->IndexOfText("14"));
        d.cmbPrinterFont->SelectIndex(d.cmbPrinterFont->IndexOfText("Zeta TT"));
        EXPECT_EQ(d.cmbFontSize->Text(), "14"); // the list was not rebuilt
        // The scalable size list is replaced by the font's own three sizes. The chosen 14 is not
        // among them, so the first entry, 13, is taken.
        d.cmbPrinterFont->SelectIndex(d.cmbPrinterFont->IndexOfText("Bitmap Fixed"));
        EXPECT_EQ(d.cmbFontSize->Items(), QStringList({"13", "9", "11"}));
        EXPECT_EQ(d.cmbFontSize->Text(), "13"); // neither 14 nor 10 is offered
        // Going back builds the list of 17 again. The 13 from the bitmap font is not carried over,
        // and the size returns to 10.
        d.cmbPrinterFont->SelectIndex(d.cmbPrinterFont->IndexOfText("Alpha TT"));
        EXPECT_EQ(d.cmbFontSize->Count(), 17);
        EXPECT_EQ(d.cmbFontSize->Text(), "10");
        EXPECT_EQ(d.cmbPrinterFont->Items().count("Alpha TT"), 1); // screen and printer: once
        // An emptied size box hides the preview text.
        const QPalette before = d.edtFontPreview->palette();
        EXPECT_EQ(before.color(QPalette::Text), QColor(Qt::black));
        d.cmbFontSize->setFocus();
        d.cmbFontSize->lineEdit()->selectAll();
        QTest::keyClick(d.cmbFontSize->lineEdit(), Qt::Key_Delete);
        EXPECT_EQ(d.cmbFontSize->Text(), "");
        const QPalette after = d.edtFontPreview->palette();
        // The text is hidden by painting it in the background colour; the preview keeps its
        // content.
        EXPECT_EQ(after.color(QPalette::Text), after.color(QPalette::Base));
        // A typed 0 is raised to 1, the smallest size, and this 1 is what Close stores below.
        QTest::keyClicks(d.cmbFontSize->lineEdit(), "0");
        EXPECT_EQ(d.cmbFontSize->Text(), "1");
        d.cbxBold->click();
        d.btnClose->click();
    });
    EXPECT_EQ(print.FontName(), "Alpha TT");
    EXPECT_EQ(print.FontSize, 1);
    EXPECT_EQ(print.FontStyles, fsBold);
}

TEST_F(PrintDialogTest, SettingsFontIsSelectedWhenShown) {
    print.SetFontName("Bitmap Fixed");
    // 11 is the last of the font's sizes, so finding it selected shows that the stored size was
    // looked up and not replaced by the first entry.
    print.FontSize = 11;
    print.FontStyles = fsItalic;
    Run([](TfrmPrint& d) {
        EXPECT_EQ(d.cmbPrinterFont->Text(), "Bitmap Fixed");
        EXPECT_EQ(d.cmbFontSize->Text(), "11");
        EXPECT_TRUE(d.cbxItalic->isChecked());
        EXPECT_FALSE(d.cbxBold->isChecked());
        d.btnCancel->click();
    });
}

TEST_F(PrintDialogTest, CloseSavesWithoutPrintingCancelKeeps) {
    print.AutoSave = true;
    EXPECT_TRUE(Run([](TfrmPrint& d) {
        d.edtCopies->setFocus();
        // With the old number selected, the typed 3 replaces it instead of being added to it.
        d.edtCopies->selectAll();
        QTest::keyClicks(d.edtCopies, "3");
        // A format without a place for the number gets " %d" appended when it is read back.
        d.edtNumberFormat->SetText("Seite");
        d.btnClose->click();
    }));
    // Execute returns true for Close as well as for Print. A caller has to look at PrintRequested
    // to know whether to print.
    EXPECT_FALSE(print.PrintRequested);
    EXPECT_EQ(print.Copies, 3);
    EXPECT_EQ(print.NumberFormat(), "Seite %d");
    // With AutoSave on, accepting the dialog writes the profile at once, which is why
    // SettingsChanged is false again.
    EXPECT_EQ(ini.ReadInteger("Printing", "Copies", 0), 3);
    EXPECT_FALSE(print.SettingsChanged); // written

    EXPECT_FALSE(Run([](TfrmPrint& d) {
        d.edtCopies->SetText("7");
        d.btnCancel->click();
    }));
    EXPECT_EQ(print.Copies, 3);
    EXPECT_FALSE(print.DialogAccepted);

    EXPECT_TRUE(Run([](TfrmPrint& d) {
        // A capital %D counts as the place for the number, so nothing is appended this time.
        d.edtNumberFormat->SetText("p. %D");
        d.btnOk->click();
    }));
    EXPECT_TRUE(print.PrintRequested);
    EXPECT_EQ(print.NumberFormat(), "p. %D");
}

TEST_F(PrintDialogTest, ChangesBeforeShowingDoNotCount) {
    EXPECT_TRUE(Run(
        [](TfrmPrint& d) {
            d.edtCopies->SetText("5");
            d.btnClose->click();
        },
        false));
    // Close is accepted, yet the 5 is not taken over, because the dialog was never shown.
    EXPECT_EQ(print.Copies, 1);
}

TEST_F(PrintDialogTest, TypingAPageSelectsPagesAndReadsTheRange) {
    EXPECT_TRUE(Run([](TfrmPrint& d) {
        EXPECT_TRUE(d.rbtAll->isChecked());
        d.edtTo->setFocus();
        // Typing in a page box switches the range to Pages by itself; the radio button is not
        // clicked.
        QTest::keyClicks(d.edtTo, "3");
        EXPECT_TRUE(d.rbtPages->isChecked());
        d.edtFrom->SetText("5");
        d.btnClose->click();
    }));
    EXPECT_EQ(print.PrintRange, prPageNums);
    EXPECT_EQ(print.FromPage, 5);
    EXPECT_EQ(print.ToPage, 0); // 3 is below 5: to the end
}

} // namespace
