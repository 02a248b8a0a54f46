// Runs the real quillory binary on a private X display (Xvfb) in a fresh settings folder.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// One Xvfb server for the whole test program, started on first use.
class TestDisplay {
public:
    static TestDisplay& Instance();
    QString Name() const { return name_; } // ":N", empty when Xvfb could not start
    ~TestDisplay();

private:
    TestDisplay();
    QProcess xvfb_;
    QString name_;
};

// A fresh home (settings, runtime and config folders) shared by the processes it starts, so
// they meet as instances of one user.
class ProgramRunner {
public:
    ProgramRunner();
    ~ProgramRunner();

    QString Home() const { return home_.path(); }
    QString SettingsFile() const { return home_.path() + QStringLiteral("/quillory.INI"); }
    QProcessEnvironment Environment() const;

    // Starts quillory with "/INI=<settings file>" followed by the arguments.
    QProcess& Start(const QStringList& args, const QString& workingDir = QString());
    // Runs xdotool with the arguments on the test display; its standard output, trimmed.
    QString XDoTool(const QStringList& args, int timeoutMs = 10000) const;
    // Waits until a window whose title starts with the prefix exists; its title, or empty.
    QString WaitForWindowTitle(const QString& prefix, int timeoutMs = 20000) const;
    // Titles of all top-level quillory windows on the display.
    QStringList WindowTitles() const;

private:
    QTemporaryDir home_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};
