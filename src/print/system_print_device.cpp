// The system's default printer, or a PDF writer when the system has none.
#include "print/print_device.h"
#include "print/printer_surface.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

class TSystemPrintDevice : public TPrintDevice {
public:
    bool Prepare(QString* error) override {
        if (printer_) return true;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull() && qEnvironmentVariableIsEmpty("QUILLORY_PRINT_TO_PDF")) {
            printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        } else {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(pdfFile_);
        }
        if (!printer_->isValid()) {
            printer_.reset();
            if (error) *error = QStringLiteral("No printer is available.");
            return false;
        }
        surface_ = std::make_unique<TPrinterSurface>(*printer_);
        return true;
    }
    TPrintSurface& Surface() override { return *surface_; }
    QString OutputFile() const override {
        return printer_ && printer_->outputFormat() == QPrinter::PdfFormat ? pdfFile_ : QString();
    }
    void SetOutputFile(const QString& fileName) override {
        pdfFile_ = fileName;
        if (printer_ && printer_->outputFormat() == QPrinter::PdfFormat)
            printer_->setOutputFileName(fileName);
    }
    QPrinter* Printer() override { return printer_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TPrinterSurface> surface_;
    QString pdfFile_;
};

} // namespace

std::unique_ptr<TPrintDevice> MakeSystemPrintDevice() {
    return std::make_unique<TSystemPrintDevice>();
}
