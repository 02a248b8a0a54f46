// The system's default printer, or a PDF writer when the system has none.
#include "print/print_device.h"
#include "print/printer_surface.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Holds the default printer, if there is one, and a PDF writer, each with its own drawing surface,
// and directs calls to one of them. Prepare creates them and must run before Surface, which
// dereferences what it made. The PDF writer is used when SetUsePdf asks for it or no printer was
// found, and since this is decided on each call, switching takes effect at once.
class TSystemPrintDevice : public TPrintDevice {
public:
    bool Prepare(QString* error) override {
        // The search happens once, so a printer installed later is not noticed by this object.
        if (!prepared_) {
            prepared_ = true;
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            // Any non-empty value of this variable makes the default printer be ignored, which
            // leaves the PDF writer.
            if (!info.isNull() && qEnvironmentVariableIsEmpty("QUILLORY_PRINT_TO_PDF")) {
                printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
                if (!printer_->isValid()) printer_.reset();
            }
            pdf_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            pdf_->setOutputFormat(QPrinter::PdfFormat);
            pdf_->setOutputFileName(pdfFile_);
            pdfSurface_ = std::make_unique<TPrinterSurface>(*pdf_);
            if (printer_) printerSurface_ = std::make_unique<TPrinterSurface>(*printer_);
        }
        if (!current()) {
            if (error) *error = QStringLiteral("No printer is available.");
            return false;
        }
        return true;
    }
    TPrintSurface& Surface() override {
        return usePdf_ || !printerSurface_ ? *pdfSurface_ : *printerSurface_;
    }
    QString OutputFile() const override { return current() == pdf_.get() ? pdfFile_ : QString(); }
    void SetOutputFile(const QString& fileName) override {
        // The name is kept even before the PDF writer exists; Prepare hands it over then.
        pdfFile_ = fileName;
        if (pdf_) pdf_->setOutputFileName(fileName);
    }
    QPrinter* Printer() override { return current(); }
    bool HasRealPrinter() const override { return printer_ != nullptr; }
    void SetUsePdf(bool value) override { usePdf_ = value; }

private:
    QPrinter* current() const { return usePdf_ || !printer_ ? pdf_.get() : printer_.get(); }

    bool prepared_ = false;
    bool usePdf_ = false;
    std::unique_ptr<QPrinter> printer_; // the system's default printer, if any
    std::unique_ptr<QPrinter> pdf_;     // the PDF writer
    // The surfaces are declared after the printers so that they are destroyed first: their
    // destructor may still abort a job on the printer they refer to.
    std::unique_ptr<TPrinterSurface> printerSurface_;
    std::unique_ptr<TPrinterSurface> pdfSurface_;
    QString pdfFile_;
};

} // namespace

std::unique_ptr<TPrintDevice> MakeSystemPrintDevice() {
    return std::make_unique<TSystemPrintDevice>();
}
