// TPrintVcl::Execute: the print dialog filled from the settings and read back.
#include "print/print_dialog.h"
#include "print/print_settings.h"

#include "controls/labelled_controls.h"
#include "framework/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A page or copy box: its number, or `fallback` when empty, invalid or 0.
int BoxNumber(const QString& text, int fallback) {
    // Text that does not parse, an empty box included, leaves ok false and so takes the fallback.
    // A negative number passes through: "-3" gives -3, and the caller has to deal with it.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v != 0 ? v : fallback;
}

} // namespace

// Works in three steps: the settings fill the dialog, it runs modally, and the boxes are copied
// back only when it was accepted with a change. The result is DialogAccepted, so leaving with
// Close and no edits still gives true while the settings stay as they were; PrintRequested tells
// Print from Close. SettingsChanged is not cleared on entry, so an earlier unsaved change stays
// marked.
bool TPrintVcl::Execute() {
    PrintRequested = false;
    DialogAccepted = false;
    TfrmPrint dialog(DialogOwner ? DialogOwner : QApplication::activeWindow());
    dialog.SetFontEnumerator(DialogFonts);
    dialog.ResolutionX = DialogResolutionX();
    dialog.ResolutionY = DialogResolutionY();
    dialog.setProperty("helpContext", HelpContext);
    if (!Title.isEmpty()) dialog.setWindowTitle(QStringLiteral("Print [%1]").arg(Title));

    // The margin texts below are formatted in units_, so the dialog has to show that same unit for
    // their numbers to be right.
    dialog.SetUnits(units_);
    dialog.edtLeft->SetText(MarginLeft());
    dialog.edtRight->SetText(MarginRight());
    dialog.edtTop->SetText(MarginTop());
    dialog.edtBottom->SetText(MarginBottom());
    const bool pages = Options & poPageNums;
    const bool selection = Options & poSelection;
    dialog.rbtPages->setEnabled(pages);
    dialog.edtFrom->setEnabled(pages);
    dialog.edtTo->setEnabled(pages);
    dialog.rbtSelection->setEnabled(selection);
    dialog.cbxPrintToFile->setEnabled(!(Options & poDisablePrintToFile));
    dialog.cbxPrintToFile->setChecked(PrintToFile);
    dialog.cbxWordWrap->setChecked(WordWrap);
    if (DisableDocFont)
        dialog.cbxDocFont->setEnabled(false);
    else
        dialog.cbxDocFont->setChecked(UseDocFont);
    dialog.SetFontName(fontName_);
    dialog.SetFontSize(FontSize);
    dialog.SetFontStyles(FontStyles);
    dialog.edtNumberFormat->SetText(numberFormat_);
    dialog.edtTitle->SetText(Title);
    dialog.edtDateFilter->SetText(dateFilter_);
    dialog.cmbHeader->SelectIndexLoading(PageHeader);
    dialog.cmbFooter->SelectIndexLoading(PageFooter);
    dialog.cbxLandscape->setChecked(Orientation == poLandscape);
    dialog.cbxPdf->setVisible(DialogOffersPdf());
    dialog.cbxPdf->setChecked(PrintToPdf && DialogOffersPdf());
    dialog.btnHelp->setVisible(Options & poHelp);
    // A stored range whose choice is not offered falls back to all pages. With PrintRange at
    // prSelection and Options holding only poPageNums, rbtAll is checked, and an accepted change
    // then stores prAllPages.
    if (PrintRange == prSelection && selection)
        dialog.rbtSelection->setChecked(true);
    else if (PrintRange == prPageNums && pages)
        dialog.rbtPages->setChecked(true);
    else
        dialog.rbtAll->setChecked(true);
    dialog.edtFrom->SetText(QString::number(FromPage));
    // A ToPage of 0 means the end of the document and is shown as an empty box, which reads back
    // as 0.
    dialog.edtTo->SetText(ToPage > 0 ? QString::number(ToPage) : QString());
    dialog.edtCopies->SetText(QString::number(Copies));
    dialog.cbxCollate->setChecked(Collate);
    dialog.cmbPageNumbers->SelectIndexLoading(PageNumbers);

    RunModal(dialog);
    PrintRequested = dialog.FPrintPressed;
    DialogAccepted = dialog.FAccepted;
    if (DialogAccepted && dialog.FChanged) {
        SettingsChanged = true;
        const int units = dialog.cmbUnits->ItemIndex();
        // An index outside 0..2, such as -1 for no choice, becomes inches, so the cast cannot give
        // a value the enum lacks.
        units_ = units >= 0 && units <= 2 ? TLengthUnits(units) : luInches;
        SetMarginLeft(dialog.edtLeft->Text());
        SetMarginRight(dialog.edtRight->Text());
        SetMarginTop(dialog.edtTop->Text());
        SetMarginBottom(dialog.edtBottom->Text());
        PrintRange = dialog.rbtPages->isChecked()       ? prPageNums
                     : dialog.rbtSelection->isChecked() ? prSelection
                                                        : prAllPages;
        // FromPage is settled first because ToPage is compared with it. From 5 and to 3 gives
        // ToPage 0, so printing runs to the end; a from of -2 becomes 1.
        FromPage = BoxNumber(dialog.edtFrom->Text(), 1);
        if (FromPage < 0) FromPage = 1;
        ToPage = BoxNumber(dialog.edtTo->Text(), 0);
        if (ToPage < FromPage) ToPage = 0;
        Copies = BoxNumber(dialog.edtCopies->Text(), 1);
        if (Copies < 0) Copies = 1;
        Collate = dialog.cbxCollate->isChecked();
        const int numbers = dialog.cmbPageNumbers->ItemIndex();
        PageNumbers = numbers >= 0 && numbers <= pnBottomCenter ? TPageNumbers(numbers) : pnNone;
        PrintToFile = dialog.cbxPrintToFile->isChecked();
        WordWrap = dialog.cbxWordWrap->isChecked();
        UseDocFont = dialog.FUseDocFont;
        SetFontName(dialog.FFontName);
        FontSize = dialog.FFontSize;
        // Only bold and italic come from the dialog; underline and strikeout keep their bits. Bold
        // with underline (5) and a dialog answer of italic (2) gives 4 | 2 = 6.
        FontStyles =
            (FontStyles & ~(fsBold | fsItalic)) | (dialog.FontStyles() & (fsBold | fsItalic));
        // Normalizing comes before the setter, so "Page" is stored as "Page %d" and the page
        // number has a place to go.
        SetNumberFormat(NormalizeNumberFormat(dialog.edtNumberFormat->Text()));
        Title = dialog.edtTitle->Text();
        SetDateFilter(dialog.edtDateFilter->Text());
        const auto info = [](int i) { return i >= 0 && i <= piTitleDate ? TPrintInfo(i) : piNone; };
        PageHeader = info(dialog.cmbHeader->ItemIndex());
        PageFooter = info(dialog.cmbFooter->ItemIndex());
        Orientation = dialog.cbxLandscape->isChecked() ? poLandscape : poPortrait;
        // Without the PDF choice on offer the box was unchecked above, so reading it would wipe a
        // stored PrintToPdf.
        if (DialogOffersPdf()) PrintToPdf = dialog.cbxPdf->isChecked();
        // Saving comes last because it writes the fields just assigned; once written, they no
        // longer count as changed.
        if (AutoSave) {
            WritePrintSettings();
            SettingsChanged = false;
        }
    }
    return DialogAccepted;
}
