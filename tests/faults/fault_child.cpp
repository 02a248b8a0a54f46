// A child process for the fault tests: saves through the program's own code again and again
// until it is killed, and says on its standard output when each save starts and ends.
//
//   quillory_fault_child page FILE SIZE FIRST     a document page (TFilePage::SavePageText)
//   quillory_fault_child settings FILE FIRST      the settings at exit (SaveSettings)
//   quillory_fault_child properties DIR FIRST     the properties store (TFileProperties::SaveStore)
//
// Save number k writes version FIRST + k; once the version is in place (the page's text set) it
// is announced as "saving N", and then reported as "saved N" or "failed N: <message>". Message
// boxes are answered with OK and printed as "box: <text>". The child stops after
// `QUILLORY_FAULT_SAVES` saves (default: never).
#include "fault_documents.h"
#include "fault_versions.h"

#include "app/file_page.h"
#include "app/file_properties.h"
#include "app/settings.h"
#include "framework/message_boxes.h"

#include <QApplication>

#include <cstdio>

namespace {
void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int saveLimit() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QUILLORY_FAULT_SAVES", &ok);
    return ok ? n : -1;
}

// For FIRST, FIRST + 1, ...: `prepare(version)`, the announcement, `save(error)`.
template <typename TPrepare, typename TSave> int saveLoop(int first, TPrepare prepare, TSave save) {
    const int limit = saveLimit();
    for (int k = 0; limit < 0 || k < limit; ++k) {
        const int version = first + k;
        prepare(version);
        say("saving " + QByteArray::number(version));
        QString error;
        if (save(&error))
            say("saved " + QByteArray::number(version));
        else
            say("failed " + QByteArray::number(version) + ": " + error.toUtf8());
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetMessageBoxResponder([](const TMessageBoxRecord& box) {
        say("box: " + box.text.toUtf8());
        return TMsgResult(mbOK);
    });
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    const QString path = args.value(2);

    if (mode == QLatin1String("page") && args.size() == 5) {
        const qsizetype size = args[3].toLongLong();
        TSettings settings;
        TPageContext context;
        context.Settings = &settings;
        TFilePage page(&context);
        page.FileName = path;
        page.UnixFormat = 1; // the document's LF line ends; the editor holds CR LF
        return saveLoop(
            args[4].toInt(),
            [&](int version) {
                page.SetText(QString::fromLatin1(faults::DocumentVersion(version, size, "\r\n")));
                page.SetModified(true);
            },
            [&](QString*) { return page.SavePageText(QString(), true); });
    }
    if (mode == QLatin1String("settings") && args.size() == 4) {
        TSettingsFile file(path);
        TSettings settings;
        return saveLoop(
            args[3].toInt(), [&](int version) { settings = faults::SettingsVersion(version); },
            [&](QString* error) { return SaveSettings(file, settings, TExitState{}, error); });
    }
    if (mode == QLatin1String("properties") && args.size() == 4) {
        TFileProperties store;
        store.Capacity = faults::kStoreCapacity;
        store.LoadStore(path);
        return saveLoop(
            args[3].toInt(), [&](int version) { faults::StoreVersion(store, version); },
            [&](QString* error) { return store.SaveStore(path, error); });
    }
    std::fputs("usage: see the head of fault_child.cpp\n", stderr);
    return 2;
}
