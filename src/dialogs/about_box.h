// TfrmAbout: the product name and the maker's notices, as the modal About box and as the splash
// shown while the program starts; double-clicking a mail or web address line opens it.
#pragma once

#include "controls/pli_memo.h"
#include "framework/forms.h"

#include <QDialog>

class QPushButton;
class TInputBoxMenu;

// What the About box needs of the main window.
class TAboutHost {
public:
    virtual ~TAboutHost() = default;
    // Addresses open only while the main window is showing (not from the splash).
    virtual bool MainWindowShowing() const = 0;
    // Opens a "mailto:" or web address.
    virtual void OpenAddress(const QString& address) = 0;
};

// The address a line of the About box stands for: a line with an at sign gives "mailto:" and
// the mail address around its first at sign; a line whose first four characters are exactly
// "http" gives the web address in it; any other line gives an empty text.
QString AboutLineAddress(const QString& line);

class TfrmAbout : public TProForm<QDialog> {
    Q_OBJECT
public:
    // The first line of the text.
    static QString ProductLine() { return QStringLiteral("Quillory v2.3"); }

    // host may be null (the splash): then no address opens.
    explicit TfrmAbout(TAboutHost* host, QWidget* owner = nullptr);

    TPliMemo* Memo1;
    QPushButton* btnClose;
    QPushButton* btnFocus;
    TInputBoxMenu* zu_InputBoxMenu;

    // Turns the window into the splash: button-face background, only the text area visible.
    void MakeSplash();
    bool IsSplash() const { return splash_; }
    // The double-click on the memo: opens the address of the line at the caret.
    void Memo1DblClick();

protected:
    void SetupForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAboutHost* host_;
    bool splash_ = false;
};

// Opens the About box modally over the owner and frees it when closed.
void ShowAboutBox(TAboutHost& host, QWidget* owner);
