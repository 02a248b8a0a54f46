// TEnhPrint: lays a text out in pages (margins, header, footer, page numbers, word wrap, form
// feeds, page range, copies) on a printer, a PDF writer or a text file.
#pragma once

#include "print/print_device.h"
#include "print/print_settings.h"
#include "print/print_surface.h"

#include <QFont>

#include <functional>
#include <memory>

class TPrintSource;

// The page number as printed: the format with k in place of its "%d" (flags and width allowed,
// "%%" is one percent sign, anything else copied as it is), k alone when the format is empty,
// framed by em dashes for the centre positions then; at most 20 characters.
QString PageNumberText(const QString& format, int k, TPageNumbers position);
// The information text of a header or footer for a moment.
QString PrintInfoText(TPrintInfo info, const QString& title, const QString& dateFilter,
                      const QDateTime& when);
// The print file as the engine opens it: "Print.txt" when empty, in `dataDir` when it names no
// folder.
QString ResolvePrintFile(const QString& printFile, const QString& dataDir);

class TEnhPrint : public TPrintVcl {
public:
    // `device` is where jobs go; null: the system's printer (or its PDF writer).
    explicit TEnhPrint(std::unique_ptr<TPrintDevice> device = nullptr);
    ~TEnhPrint() override;

    std::function<void()> OnStartPrint;
    std::function<void()> OnEndPrint;
    std::function<void()> OnNewPage;

    // The document printed (not owned; null: none).
    void SetEditor(TPrintSource* editor);
    TPrintSource* Editor() const { return editor_; }
    void SetDocFont(const QFont& font);
    const QFont& DocFont() const { return docFont_; }

    // Finds the printer; a failure shows its message unless printing to a file.
    bool PrepareDevice();
    bool HasPrinter() const { return hasPrinter_; }
    // The printer's resolution; 0 until a printer has been prepared.
    int ResolutionX() const { return dpiX_; }
    int ResolutionY() const { return dpiY_; }
    TPrintDevice& Device() { return *device_; }

    // Offers the dialog, then prints when it was left with Print.
    bool Execute() override;
    int DialogResolutionX() const override { return dpiX_; }
    int DialogResolutionY() const override { return dpiY_; }
    bool DialogOffersPdf() const override { return device_->HasRealPrinter(); }
    // The range for printing without the dialog: the selection from 101 characters on (and the
    // dialog then offers it), else the whole document.
    void ChooseQuickRange(int selectionLength);
    // Prints the selection or the whole text without the dialog.
    void PrintNow();
    // Prints a text with the current settings; false when nothing was printed completely.
    // While a print runs (its progress window lets events through, such as a document handed
    // over by a second start) another call does nothing and returns false.
    bool PrintText(const QString& text);
    bool Printing() const { return printing_; }

    // Layout values of the last run, in device pixels (for tests and the dialog).
    struct TLayout {
        int left = 0, right = 0, top = 0, bottom = 0;
        int lineHeight = 0, linesPerPage = 0, width = 0;
        int pagesLaidOut = 0;
    };
    const TLayout& LastLayout() const { return layout_; }

private:
    class TRun;

    std::unique_ptr<TPrintDevice> device_;
    TPrintSource* editor_ = nullptr;
    QFont docFont_;
    bool hasPrinter_ = false;
    bool printing_ = false;
    int dpiX_ = 0;
    int dpiY_ = 0;
    TLayout layout_;
};
