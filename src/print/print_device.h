// Where print jobs go: the system's printer, or a PDF writer when there is none.
#pragma once

#include <QString>

#include <memory>

class QPrinter;
class TPrintSurface;

class TPrintDevice {
public:
    virtual ~TPrintDevice() = default;
    // Finds the printer; false with a message when there is nothing to print on.
    virtual bool Prepare(QString* error) = 0;
    // The surface jobs are drawn on (valid after Prepare succeeded).
    virtual TPrintSurface& Surface() = 0;
    // The file the output goes to when the printer is a PDF writer; empty for a real printer.
    virtual QString OutputFile() const = 0;
    // Sets the file a PDF writer writes to; ignored by a real printer.
    virtual void SetOutputFile(const QString& fileName) = 0;
    // The Qt printer behind the device, for the printer set-up dialog (null: none).
    virtual QPrinter* Printer() { return nullptr; }
    // A real printer exists, so writing a PDF file instead is a choice of its own.
    virtual bool HasRealPrinter() const { return false; }
    // Where a real printer exists: the next jobs go to the PDF writer instead (or back).
    virtual void SetUsePdf(bool) {}
};

// The system's default printer where a print server offers one, else a PDF writer. Setting
// QUILLORY_PRINT_TO_PDF in the environment makes it the PDF writer whatever printers exist.
std::unique_ptr<TPrintDevice> MakeSystemPrintDevice();
