// Entry sequence of the program.
#include "app/startup.h"

#include "app/main_window.h"
#include "dialogs/splash.h"
#include "app/save_leftovers.h"
#include "app/settings_keeper.h"
#include "framework/message_boxes.h"
#include "platform/file_access.h"
#include "platform/file_name_codec.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/system_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <csignal>
#include <cstdio>

namespace {
constexpr int kStartupWaitMs = 10000;

QStringList commandLineWords(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << FileNameFromBytes(argv[i]); // the bytes exactly: names need not be UTF-8
    return words;
}

enum class TInstanceCheck { StartNormally, ExtraCopy, HandedOver, GiveUp };

// Finds a running main window by its channel and caption convention; hands the words over
// when it takes them.
TInstanceCheck CheckRunningInstance(const QStringList& words, QChar expected) {
    THandOverClient client;
    if (!client.Connect(1000)) return TInstanceCheck::StartNormally;
    QString caption;
    if (!client.QueryCaption(kStartupWaitMs, caption))
        return TInstanceCheck::GiveUp; // a running instance that does not answer
    if (caption.size() >= 2 && caption[0] == QLatin1Char(' ') && caption[1] == expected)
        return TInstanceCheck::ExtraCopy;
    if (caption.isEmpty() || caption[0] != expected) return TInstanceCheck::StartNormally;
    // Relative names are meant in this process's directory, not the running one's.
    if (!client.SendDirectory(CurrentFolder())) return TInstanceCheck::HandedOver;
    for (const QString& word : words)
        if (!client.SendWord(word)) return TInstanceCheck::HandedOver;
    client.SendLast();
    return TInstanceCheck::HandedOver;
}

// An unexpected exception in an event handler is shown and the run continues.
class TQuilloryApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        } catch (...) {
            ShowError(QStringLiteral("Unknown error"));
        }
        return false;
    }
};
} // namespace

int RunQuillory(int argc, char** argv) {
    // A file-size limit must fail a save with an error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList words = commandLineWords(argc, argv);
    TStartupOptions options;
    options.words = words;
    // Why this start runs on its own although another may be running: said on the standard
    // error at once and in a box once the window shows.
    QString ownWindowNote;
    TStartupLock lock;
    QString why;
    switch (lock.Acquire(kStartupWaitMs, &why)) {
    case TStartupLock::Acquired:
        if (!why.isEmpty()) std::fprintf(stderr, "quillory: %s\n", qPrintable(why));
        switch (CheckRunningInstance(words, QLatin1Char('Q'))) {
        case TInstanceCheck::HandedOver:
            return 0;
        case TInstanceCheck::GiveUp:
            options.multipleCopies = true;
            ownWindowNote = QStringLiteral(
                "Another Quillory window does not answer (it may be stopped or busy). This "
                "window opens the files on its own, as an extra copy.");
            break;
        case TInstanceCheck::ExtraCopy:
            options.multipleCopies = true;
            break;
        case TInstanceCheck::StartNormally:
            break;
        }
        break;
    case TStartupLock::TimedOut:
        options.multipleCopies = true;
        ownWindowNote =
            QStringLiteral("Another start of Quillory has not finished within %1 seconds (it may "
                           "be stopped or "
                           "busy). This window opens the files on its own, as an extra copy.")
                .arg(kStartupWaitMs / 1000);
        break;
    case TStartupLock::NoFolder:
        options.multipleCopies = true;
        ownWindowNote = QStringLiteral("Quillory windows cannot find each other: %1. This window "
                                       "runs on its own, as an extra copy.")
                            .arg(why);
        break;
    }
    if (!ownWindowNote.isEmpty()) std::fprintf(stderr, "quillory: %s\n", qPrintable(ownWindowNote));

    TQuilloryApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setOrganizationName(QStringLiteral("Quillory"));
    QIcon icon;
    for (const int size : {16, 48, 256})
        icon.addFile(QStringLiteral(":/icons/quillory-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    options.settingsFileName = RequestedSettingsFile(words, ProgramFile());
    // Declared before the window, so it outlives it.
    TSplash splash;
    if (SplashWanted(words)) {
        splash.Show();
        options.splash = &splash;
    }

    std::unique_ptr<TQRM_FrmNotepad> window;
    try {
        window = std::make_unique<TQRM_FrmNotepad>(options);
        if (window->Refused()) return 0;
        window->StartHandOverServer();
        window->show();
    } catch (const std::exception& e) {
        lock.Release();
        std::fprintf(stderr, "quillory: %s\n", e.what());
        ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
    lock.Release();
    if (!ownWindowNote.isEmpty()) ShowMessageBox(ownWindowNote, TMsgKind::Information, mbOK);
    // What killed saves left beside the files this program knows.
    TidySaveLeftovers(window->Settings().History.Names() + window->Keeper().Properties().Keys());
    QApplication::exec();
    return 0;
}
