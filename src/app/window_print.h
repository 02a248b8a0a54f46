// Printing in the main window: the print host over the window, the print commands' handlers,
// and printing the documents the command line opens.
#pragma once

#include "print/print_device.h"
#include "print/print_host.h"

#include <QPointer>

#include <deque>
#include <memory>

class TFilePage;
class TPageSource;
class TPrintCommands;
class TProfileFile;
class TWindowHost;

class TWindowPrint : public TPrintHost {
public:
    TWindowPrint(TWindowHost& host, TProfileFile& profile,
                 std::unique_ptr<TPrintDevice> device = nullptr);
    ~TWindowPrint() override;

    // Registers the handlers of Print..., the print buttons and Printer Setup.
    void RegisterHandlers();
    // After the settings file was read: the print settings from it.
    void LoadSettings();
    // A document the command line asked to print has been opened.
    void PrintOpened(TFilePage* page);
    void CurrentPageChanged();
    TPrintCommands& Commands() { return *commands_; }

    // TPrintHost
    QWidget* DialogOwner() override;
    TPrintSource* CurrentDocument() override;
    QString CurrentDisplayName() const override;
    QFont CurrentFont() const override;
    QString CurrentTabSettings() const override;
    TLengthUnits CurrentTabUnits() const override;
    void FocusCurrent() override;

private:
    // The document printed: the one just opened while it is printed, else the current one.
    TFilePage* page() const;
    // Prints the documents opened for printing while another print ran.
    void printPending();

    TWindowHost& host_;
    TFilePage* opened_ = nullptr;
    std::deque<QPointer<TFilePage>> pending_;
    std::unique_ptr<TPageSource> source_;
    std::unique_ptr<TPrintCommands> commands_;
};
