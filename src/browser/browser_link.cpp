// Finding the browser and handing it addresses; nothing here passes through a shell.
#include "browser/browser_link.h"

#include "framework/message_boxes.h"
#include "framework/shell_calls.h"
#include "platform/file_access.h"
#include "platform/file_name_codec.h"
#include "platform/file_paths.h"
#include "platform/file_status.h"
#include "platform/system_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// Gets an address to the browser by DDE or by a started program. A file is first checked, given a
// browser and turned into an address; OpenAddress then tries DDE and falls back to the command
// line built here. The command and the registration switch are references to the caller's
// settings, so detection and failed starts change those settings directly.
QStringList BrowserCommandLine(const QString& browserName, const QString& address) {
    const QString command = browserName.trimmed();
    if (command.isEmpty()) return {};
    const QFileInfo whole(command);
    QStringList words;
    // Tested before splitting, since a program path with a blank, such as "/opt/My Browser/run",
    // would otherwise break into two words.
    if (whole.isAbsolute() && whole.isFile())
        words << command;
    else
        words = QProcess::splitCommand(command);
    if (words.isEmpty()) return {};
    words << address;
    return words;
}

TBrowserLink::TBrowserLink(bool& useRegSettings, QString& browserName,
                           std::function<QString()> settingsDir)
    : FindProgram([](const QString& file) { return FindAssociatedProgram(file); }),
      StartDetached([](const QString& program, const QStringList& arguments) {
          return QProcess::startDetached(program, arguments);
      }),
      useReg_(useRegSettings), path_(browserName), settingsDir_(std::move(settingsDir)) {
    kind_ = BrowserKindFromPath(path_, brUnknown);
}

TBrowserLink::~TBrowserLink() = default;

void TBrowserLink::SetBrowserName(const QString& path) {
    path_ = path;
    kind_ = BrowserKindFromPath(path, kind_);
}

QString TBrowserLink::probeProgram() {
    QString dir = settingsDir_ ? settingsDir_() : QString();
    // The probe may have to be created, so a missing or unwritable settings folder is replaced by
    // the Windows folder.
    if (dir.isEmpty() || DriveNotWritable(dir)) dir = WindowsDir();
    const QString probe = JoinPath(dir, QStringLiteral("~.HTM"));
    // A probe that already exists is used and left in place; only one created below is removed.
    if (QFileInfo::exists(probe)) return FindProgram(probe);
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly)) return FindProgram(probe);
    file.close();
    // The empty probe stays on disk during the lookup and is removed only afterwards.
    const QString program = FindProgram(probe);
    QFile::remove(probe);
    return program;
}

bool TBrowserLink::DetectBrowser(const QString& fileName) {
    if (!path_.isEmpty()) return true;
    SetBrowserName(!fileName.isEmpty() && IsHtmlTypeName(fileName) ? FindProgram(fileName)
                                                                   : probeProgram());
    if (!path_.isEmpty()) return true;
    ShowError(QStringLiteral("Error: Could not detect a Web browser!"));
    return false;
}

void TBrowserLink::OpenAddress(const QString& address) {
    if (path_.isEmpty()) {
        // Without a command, the switch goes on before detection so that the browser found can be
        // tried by DDE. It stays on even when detection fails.
        useReg_ = true;
        if (!DetectBrowser(QString())) return;
    }
    if (useReg_ && kind_ != brUnknown) {
        if (!dde_) dde_ = std::make_unique<TBrowserDDE>();
        dde_->Browser = kind_;
        if (dde_->OpenURL(address)) {
            // The first seven characters are compared without case, so "MAILTO:x" also leaves the
            // browser where it is.
            if (address.left(7).compare(QLatin1String("mailto:"), Qt::CaseInsensitive) != 0)
                dde_->Activate();
            return;
        }
    }
    if (!path_.isEmpty()) startBrowser(address);
}

void TBrowserLink::startBrowser(const QString& address) {
    // A word starting with "-" would reach the browser as one of its options, not a page.
    if (address.startsWith(QLatin1Char('-'))) {
        ShowError(QStringLiteral("Error: \"") + address + QStringLiteral("\" is not an address!"));
        return;
    }
    QStringList words = BrowserCommandLine(path_, address);
    bool started = false;
    if (!words.isEmpty()) {
        // Taking the program off the front leaves the fixed arguments followed by the address.
        const QString program = words.takeFirst();
        // A folder is no program, whatever its permission bits say.
        started = !QFileInfo(program).isDir() && StartDetached(program, words);
    }
    if (started) return;
    ShowInfo(QStringLiteral("Could not execute \"") + path_ + QStringLiteral("\"!"), true);
    // Forgetting the command makes the next OpenAddress detect a browser again; the message above
    // needs it first.
    path_.clear();
}

void TBrowserLink::ViewFileInBrowser(const QString& fileName) {
    QString name = fileName;
    if (ExtractDir(name).isEmpty()) name = LongFullName(name);
    if (!FileExists(name)) {
        ShowError(QStringLiteral("File \"") + name + QStringLiteral("\" not found!"));
        return;
    }
    // Detecting with the file name lets an HTML file's own association choose the browser.
    // OpenAddress then finds a command and leaves the switch alone.
    if (!DetectBrowser(name)) return;
    // A name with bytes that are not UTF-8 is addressed by those bytes (its kept form is that
    // file URL); QUrl would take U+FFFD for them.
    const QString full = LongFullName(name);
    OpenAddress(HasEscapedBytes(full) ? StoredFileName(full) : FileNameToAddress(full));
}
