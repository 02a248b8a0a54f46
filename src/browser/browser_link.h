// TBrowserLink: hands files and addresses to the user's web browser — finding the browser
// (the BrowserName setting, else the desktop's program for HTML files), a DDE conversation
// where one answers, else starting the browser with the address as one argument.
#pragma once

#include "browser/browser_dde.h"
#include "platform/link_text.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TBrowserLink {
public:
    // The two settings are the caller's (kept with the program's settings); the link reads and
    // changes them in place. settingsDir gives the folder of the settings file in use.
    TBrowserLink(bool& useRegSettings, QString& browserName, std::function<QString()> settingsDir);
    ~TBrowserLink();

    bool UseRegSettings() const { return useReg_; }
    void SetUseRegSettings(bool value) { useReg_ = value; }
    // The browser's command: a program, maybe followed by fixed arguments split as a shell
    // would; empty when none is known.
    const QString& BrowserName() const { return path_; }
    // Stores the command; its path may tell the kind (else the kind stays).
    void SetBrowserName(const QString& path);
    TBrowser Kind() const { return kind_; }

    // Finds the browser unless one is known: the program that opens the file when it is an
    // HTML-type name, else the one that opens a "~.HTM" probe in the settings folder. Shows
    // "Error: Could not detect a Web browser!" and gives false when there is none.
    bool DetectBrowser(const QString& fileName);
    // DDE first when the desktop's browser is used and its kind is known, else the browser's
    // command line with the address as its last argument.
    void OpenAddress(const QString& address);
    // Shows a file: a name without a folder is taken in the current directory; a missing file
    // is reported.
    void ViewFileInBrowser(const QString& fileName);

    // Desktop seams, replaced in tests: the command of the program that opens a file, and
    // starting a program detached (true when it started).
    std::function<QString(const QString& file)> FindProgram;
    std::function<bool(const QString& program, const QStringList& arguments)> StartDetached;

    // The conversation, made on first use.
    TBrowserDDE* Conversation() const { return dde_.get(); }

private:
    QString probeProgram();
    void startBrowser(const QString& address);

    bool& useReg_;
    QString& path_;
    std::function<QString()> settingsDir_;
    TBrowser kind_ = brUnknown;
    std::unique_ptr<TBrowserDDE> dde_;
};

// The program and arguments that start the browser command with the address: the command
// split like a shell would split it (a command that names an existing file as a whole is
// that program alone, blanks and all), the address appended as one more argument, untouched.
// Empty when the command is empty or its quotes do not close.
QStringList BrowserCommandLine(const QString& browserName, const QString& address);
