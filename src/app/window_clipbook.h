// TWindowClipbook: the main window's side of the Clipbook — opening the window for the current
// document, its commands (Clipbook, Add to Clipbook, Expand Word, Open and New Template),
// template pages, and the window following the main window to the tray and to the exit.
#pragma once

#include "clipbook/clipbook_host.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TFilePage;
class TWindowHost;
class TfrmClipBook;

class TWindowClipbook : public QObject, public TClipbookHost {
    Q_OBJECT
public:
    // Registers the commands' handlers and follows the current page.
    explicit TWindowClipbook(TWindowHost& host);
    ~TWindowClipbook() override;

    // The Clipbook window while it exists.
    TfrmClipBook* Window() const;
    bool IsOpen() const { return !window_.isNull(); }
    // Opens the window (or shows and focuses it) on the template of the settings, for the
    // current document. At start-up (show off) it stays hidden when it was hidden last time.
    void Open(bool show);

    // Every new page takes dropped Clipbook items.
    void PageCreated(TFilePage* page);
    // The main window goes to the tray and comes back: the window goes and comes with it.
    void HideWithMain();
    void ShowWithMain();
    // The exit: "ShowClipbook", a modified template saved, the window's state stored (when
    // storePlacement), "ClipbookTemplate".
    void BeforeExit(bool storePlacement);

    // Template pages: the name chosen in the save chooser; after a save, the window reloads
    // the template it shows from that file.
    QString ChooseSaveName(TFilePage* page);
    void TemplateSaved(TFilePage* page, const QString& oldName);

    // TClipbookHost
    QString DocumentFileName(TPliRichEdit* editor) override;
    bool OpenAddress(const QString& address) override;
    void ClipbookClosed(const QString& templateName) override;

private:
    void registerHandlers();
    void addToClipbook();
    void expandWord();
    void openTemplate();
    void newTemplate();
    // The setting's value for a template name: the name, in the folder the setting named.
    QString settingFor(const QString& templateName) const;

    TWindowHost& host_;
    QPointer<TfrmClipBook> window_;
    bool hiddenWithMain_ = false;
};
