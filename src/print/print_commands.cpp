// The print commands of the main window.
#include "print/print_commands.h"

#include "print/print_host.h"
#include "print/print_source.h"

#include "framework/modal.h"
#include "platform/file_paths.h"
#include "platform/system_paths.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

// Feeds the current document's name, font and tab settings to the print engine and starts its
// jobs. Both printing commands go through prepare(), which resets title, range and wrap only while
// the engine has no document; CurrentPageChanged makes that reset on a tab change. The constructor
// sets defaults before LoadSettings turns on automatic loading.
TPrintCommands::TPrintCommands(TPrintHost& host, TProfileFile* profile,
                               std::unique_ptr<TPrintDevice> device)
    : host_(host), print_(std::move(device)) {
    print_.AutoSave = true;
    print_.HelpContext = 22;
    print_.Options = poPageNums | poSelection;
    print_.WordWrap = true;
    print_.SetProfile(profile);
}

void TPrintCommands::LoadSettings() {
    print_.SetAutoLoad(true);
}

QString TPrintCommands::PdfFileFor(const QString& displayName) {
    const QString name = ChangeExt(displayName, QStringLiteral("pdf"));
    return ExtractDir(name).isEmpty() ? JoinPath(SettingsDir(), name) : name;
}

void TPrintCommands::prepare() {
    print_.DialogOwner = host_.DialogOwner();
    const QString name = host_.CurrentDisplayName();
    if (!print_.Editor()) {
        print_.SetEditor(host_.CurrentDocument());
        print_.WordWrap = true;
        print_.Title = name;
        print_.FromPage = 1;
        print_.ToPage = 0;
    } else if (print_.Title.isEmpty() || print_.Title == titleFrom_) {
        print_.Title = name; // the document was saved under a new name
    }
    // Updated after the comparison above, which needs the previous name.
    titleFrom_ = name;
    print_.PrintFile = ChangeExt(name, QStringLiteral("prn"));
    print_.Device().SetOutputFile(PdfFileFor(name));
    print_.SetDocFont(host_.CurrentFont());
    print_.SetTabUnits(host_.CurrentTabUnits());
    print_.SetTabSettings(host_.CurrentTabSettings());
}

void TPrintCommands::PrintWithDialog() {
    prepare();
    print_.Execute();
    host_.FocusCurrent();
}

void TPrintCommands::PrintNow() {
    prepare();
    TPrintSource* document = print_.Editor();
    // Without a document the selection counts as empty.
    print_.ChooseQuickRange(document ? document->SelectionLength() : 0);
    print_.PrintNow();
    host_.FocusCurrent();
}

void TPrintCommands::PrinterSetup() {
    QString error;
    // A device that prepares well but has no Qt printer behind it also stops here, since both
    // dialogs below need one.
    if (!print_.Device().Prepare(&error) || !print_.Device().Printer()) {
        print_.PrepareDevice(); // shows why
        return;
    }
    QPrinter* printer = print_.Device().Printer();
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // A PDF writer has no printer options: only the page can be set up.
        QPageSetupDialog dialog(printer, host_.DialogOwner());
        RunModal(dialog);
    } else {
        QPrintDialog dialog(printer, host_.DialogOwner());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        RunModal(dialog);
    }
    print_.PrepareDevice();
}

void TPrintCommands::CurrentPageChanged() {
    print_.SetEditor(host_.CurrentDocument());
    print_.FromPage = 1;
    print_.ToPage = 0;
    print_.Title = host_.CurrentDisplayName();
    // Remembered so that prepare() can tell this automatic title from one the user typed.
    titleFrom_ = print_.Title;
    print_.WordWrap = true;
}
