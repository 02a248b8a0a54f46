// The print commands of the main window: Print..., printing at once, Printer Setup, printing a
// document the command line opened, and the print settings following the current document.
#pragma once

#include "print/print_engine.h"

#include <memory>

class TPrintHost;
class TProfileFile;

class TPrintCommands {
public:
    // `profile` holds the "Printing" section (not owned); `device` null: the system's printer.
    TPrintCommands(TPrintHost& host, TProfileFile* profile,
                   std::unique_ptr<TPrintDevice> device = nullptr);

    TEnhPrint& Engine() { return print_; }

    // Loads the settings (once the settings file has been read).
    void LoadSettings();
    // Print...: the dialog, then printing when it was left with Print.
    void PrintWithDialog();
    // The tool buttons and printing after opening: at once, the selection from 101 characters.
    void PrintNow();
    // Printer Setup...: the system's printer set-up dialog.
    void PrinterSetup();
    // The current tab changed (after the window was first shown).
    void CurrentPageChanged();

    // The file a PDF writer writes for a document: its name with the extension "pdf", in the
    // data folder when the name has no folder.
    static QString PdfFileFor(const QString& displayName);

private:
    void prepare();

    TPrintHost& host_;
    TEnhPrint print_;
    // The document name the title was last taken from: a title still equal to it follows a
    // rename of the document.
    QString titleFrom_;
};
