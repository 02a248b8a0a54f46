// Preloaded into the real program by the end-to-end tests: records the text of every message box
// it builds, so a test on a real display can read what the user was told.
//
// The program builds each box with QMessageBox(icon, title, text, buttons, parent, flags); this
// library defines that constructor's symbol, appends one record to the file named by
// QUILLORY_BOX_LOG and hands over to Qt's own constructor. A record is the box's text followed
// by a line holding only "\x1e" (the record separator), written with one write() so that
// records never interleave.
#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#define QMESSAGEBOX_CTOR                                                                           \
    "_ZN11QMessageBoxC1ENS_4IconERK7QStringS3_6QFlagsINS_14StandardButtonEEP7QWidgetS4_IN2Qt10"    \
    "WindowTypeEE"

extern "C" void RecordedMessageBoxCtor(QMessageBox* self, QMessageBox::Icon icon,
                                       const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons, QWidget* parent,
                                       Qt::WindowFlags flags) __asm__(QMESSAGEBOX_CTOR);

namespace {
using TCtor = void (*)(QMessageBox*, QMessageBox::Icon, const QString&, const QString&,
                       QMessageBox::StandardButtons, QWidget*, Qt::WindowFlags);

void record(const QString& text) {
    const char* log = std::getenv("QUILLORY_BOX_LOG");
    if (!log || !*log) return;
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const QByteArray bytes = text.toUtf8() + "\n\x1e\n";
    if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0) {
        // nothing to do: the test then sees no record and fails
    }
    ::fsync(fd);
    ::close(fd);
}
} // namespace

extern "C" void RecordedMessageBoxCtor(QMessageBox* self, QMessageBox::Icon icon,
                                       const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons, QWidget* parent,
                                       Qt::WindowFlags flags) {
    static const auto real = reinterpret_cast<TCtor>(::dlsym(RTLD_NEXT, QMESSAGEBOX_CTOR));
    record(text);
    if (!real) std::abort();
    real(self, icon, title, text, buttons, parent, flags);
}
