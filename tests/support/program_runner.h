// Runs the real quillory binary on a private X display (Xvfb) in a fresh settings folder, and
// drives it with xdotool: keys, focus, message boxes.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/types.h>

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
// they meet as instances of one user. The processes run a private copy of the binary in
// <home>/prog with its settings file beside it (a portable copy), so the program's own files
// ("quillory.INI", "FileProp.inf", Clipbook templates) are the test's and nothing is written
// beside the build or in the user's folders. Every message box the programs build is recorded (a
// preloaded library writes its text to <home>/boxes.log), so a test reads what the user was told.
class ProgramRunner {
public:
    ProgramRunner();
    ~ProgramRunner();

    QString Home() const { return home_.path(); }
    // The program directory of the private copy, its settings file and the properties file the
    // program keeps beside that.
    QString SettingsFile() const { return ProgramDir() + QStringLiteral("/quillory.INI"); }
    QString ProgramDir() const { return home_.path() + QStringLiteral("/prog"); }
    QString PropertiesFile() const { return ProgramDir() + QStringLiteral("/FileProp.inf"); }
    QString Binary() const { return ProgramDir() + QStringLiteral("/quillory"); }
    QProcessEnvironment Environment() const;

    // Later starts run as this user (root ignores permissions: fault tests run as "nobody");
    // the home and everything in it now belong to that user.
    void RunAsUser(uid_t uid, gid_t gid);
    // Later starts get this environment variable set to the value (or unset, for a null value)
    // instead of what the runner gives them.
    void OverrideEnvironment(const QString& name, const QString& value) {
        envOverrides_.emplace_back(name, value);
    }
    // Later starts may write files of at most this many bytes (RLIMIT_FSIZE); -1 for no limit.
    void LimitFileSize(qint64 bytes) { fileSizeLimit_ = bytes; }

    // Starts quillory with "/INI=<settings file>" followed by the arguments.
    QProcess& Start(const QStringList& args, const QString& workingDir = QString());
    // Starts quillory with exactly these arguments (no "/INI=").
    QProcess& StartRaw(const QStringList& args, const QString& workingDir = QString());
    // Starts quillory with "/INI=<settings file>" followed by arguments given as bytes, passed on
    // exactly (names that are not UTF-8).
    QProcess& StartWithArgumentBytes(const QList<QByteArray>& args,
                                     const QString& workingDir = QString());
    // Runs xdotool with the arguments on the test display; its standard output, trimmed.
    QString XDoTool(const QStringList& args, int timeoutMs = 10000) const;
    // Waits until a window whose title starts with the prefix exists; its title, or empty.
    QString WaitForWindowTitle(const QString& prefix, int timeoutMs = 60000) const;
    // Titles of all main windows ("Quillory (...)") on the display.
    QStringList WindowTitles() const;

    // The X id of a window of the program titled exactly `title` once one is shown, or empty.
    QString WaitForWindowNamed(const QString& title, int timeoutMs = 60000) const;
    // The X id of the main window once one is shown, or empty.
    QString WaitForMainWindow(int timeoutMs = 60000) const;
    // Gives the window the keyboard focus and lets the program take it (keys sent too early
    // are lost).
    void Focus(const QString& window) const;
    // Focus, then types the text (one key per character) or presses the keys ("ctrl+s").
    void Type(const QString& window, const QString& text) const;
    void Keys(const QString& window, const QStringList& keys) const;
    // Moves the focus to a window of another program and back, so the program is deactivated
    // and becomes the active application again. Waits for the programs to be idle first: a
    // busy program sees the focus leave and come back at once, and stays active.
    void Reactivate(const QString& window);
    // Waits until every running program has used no processor time for `quietMs`.
    bool WaitUntilIdle(int timeoutMs = 60000, int quietMs = 300) const;

    // Texts of every message box the programs built, in order.
    QStringList Boxes() const;
    // Waits until box number `index` (from 0) was built and a box window is on the screen;
    // its text, or empty after the time-out.
    QString WaitForBox(int index, int timeoutMs = 15000) const;
    // Presses the keys in the message box on the screen ("y", "n", "Escape", "Return").
    void AnswerBox(const QStringList& keys) const;
    // X ids of the message boxes on the screen (windows of the program titled "Quillory").
    QStringList BoxWindows() const;

    // Waits for the process to end; true when it exited normally with code 0.
    static bool WaitForExit(QProcess& process, int timeoutMs = 20000);
    // Processes of the private copy that are running now.
    int RunningCount() const;
    // Polls until `done` holds or the time is up (handling events meanwhile); the last value.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs);
    // The text on the display's clipboard (what the program copied).
    QString ClipboardText() const;
    // The X id of a window of the program whose title starts with the prefix, once it is shown;
    // empty after the time-out.
    QString WaitForWindowId(const QString& titlePrefix, int timeoutMs = 30000) const;
    // A PNG of the whole display, for looking at a failure.
    void Screenshot(const QString& png) const;

private:
    QProcess& startProcess(const QStringList& args, const QList<QByteArray>* bytes,
                           const QString& workingDir);
    QString probe(const QStringList& args, int timeoutMs = 10000) const;
    QStringList windowsOfProgram() const;

    QTemporaryDir home_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool otherUser_ = false;
    qint64 fileSizeLimit_ = -1;
    std::vector<std::pair<QString, QString>> envOverrides_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::unique_ptr<QProcess> thief_;
    QString thiefWindow_;
};
