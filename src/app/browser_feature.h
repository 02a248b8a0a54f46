// TBrowserFeature: the browser link in the main window — the browser host over the window
// host, the command handlers, Ctrl+double-clicks in the documents and the temporary copies.
#pragma once

#include "browser/browser_commands.h"
#include "browser/browser_host.h"
#include "browser/browser_link.h"

#include <functional>

class TWindowHost;
class TPliRichEdit;

class TBrowserFeature : public TBrowserHost {
public:
    // settingsDir gives the folder of the settings file in use (the "~.HTM" probe goes there).
    TBrowserFeature(TWindowHost& window, std::function<QString()> settingsDir);

    // Gives "&View In Browser" and "Open &Link..." their handlers.
    void RegisterHandlers();
    // A new document page: its Ctrl+double-clicks open the address under them.
    void WatchPage(TPliRichEdit* page);

    TBrowserLink& Link() { return link_; }
    TBrowserCommands& Commands() { return commands_; }

    // TBrowserHost
    QWidget* DialogParent() const override;
    TPliRichEdit* CurrentEditor() const override;
    QString ViewableFile() override;

private:
    TWindowHost& window_;
    TBrowserLink link_;
    TBrowserCommands commands_;
};
