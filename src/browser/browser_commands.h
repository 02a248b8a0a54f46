// TBrowserCommands: the main window's browser commands — View In Browser, Open Link with its
// history, and the Ctrl+double-click on an address in a document.
#pragma once

#include "browser/browser_link.h"

#include <QStringList>

class TBrowserHost;
class TPliRichEdit;

class TBrowserCommands {
public:
    TBrowserCommands(TBrowserHost& host, TBrowserLink& link);

    // "&View In Browser" may run: the document has a line and is untitled or an HTML file.
    static bool CanViewInBrowser(int lines, const QString& fileName, const QString& displayName);

    void ViewInBrowser();
    void OpenLink();
    // A double-click in a document with Ctrl held.
    void LinkDoubleClicked();

    // Addresses of this run, newest entered first, for the Open Link prompt.
    QStringList LinkHistory;

    // Widens the editor's selection to the link run around it on the caret's line.
    static void SelectLinkRun(TPliRichEdit& editor);

private:
    // The prompt with the initial text; on OK the entered address is opened.
    void askAndOpen(const QString& initial);

    TBrowserHost& host_;
    TBrowserLink& link_;
};
