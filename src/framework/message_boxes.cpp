// Message boxes on QMessageBox, with beeps and the test responder.
#include "framework/message_boxes.h"

#include "framework/top_most.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// Shows every message box through one routine, showBox, which the public functions call with their
// own icon, buttons, beep and default. It records the request, suspends the topmost windows, then
// either asks the installed responder or runs a modal box and translates its answer back. The
// responder, suspender and beep recorder are program-wide hooks, kept in function-local statics
// and replaced through their setters.
TMessageBoxResponder& responder() {
    static TMessageBoxResponder r;
    return r;
}
TTopMostSuspender& topMostSuspender() {
    static TTopMostSuspender s;
    return s;
}

// Several flags may be combined; bits other than these four are dropped.
QMessageBox::StandardButtons toQt(TMsgButtons buttons) {
    QMessageBox::StandardButtons b;
    if (buttons & mbOK) b |= QMessageBox::Ok;
    if (buttons & mbYes) b |= QMessageBox::Yes;
    if (buttons & mbNo) b |= QMessageBox::No;
    if (buttons & mbCancel) b |= QMessageBox::Cancel;
    return b;
}

TMsgResult fromQt(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return mbYes;
    case QMessageBox::No:
        return mbNo;
    case QMessageBox::Cancel:
        return mbCancel;
    default:
        return mbOK;
    }
}
} // namespace

void SetMessageBoxResponder(TMessageBoxResponder r) {
    responder() = std::move(r);
}

// An empty function removes the hook. A suspension already in progress keeps its own copy, so it
// still resumes through the suspender it started with.
void SetTopMostSuspender(TTopMostSuspender suspender) {
    topMostSuspender() = std::move(suspender);
}

namespace {
// Takes stay-on-top windows out of the topmost layer for the lifetime of one box: through the
// main window's suspender when it set one, else the application's topmost windows directly.
class TTopMostSuspension {
public:
    TTopMostSuspension() : suspender_(topMostSuspender()) {
        if (suspender_)
            suspender_(true);
        else
            windows_.Suspend();
    }
    // Tests the same copy as the constructor, so suspend and resume go through the same route.
    ~TTopMostSuspension() {
        if (suspender_)
            suspender_(false);
        else
            windows_.Resume();
    }
    // A copy would resume the windows a second time, and possibly before the box closes.
    TTopMostSuspension(const TTopMostSuspension&) = delete;
    TTopMostSuspension& operator=(const TTopMostSuspension&) = delete;

private:
    TTopMostSuspender suspender_; // a copy: the box may run code that replaces the global one
    TTopMostWindows windows_;
};

QMessageBox::Icon iconOf(TMsgKind kind) {
    switch (kind) {
    case TMsgKind::Error:
        return QMessageBox::Critical;
    case TMsgKind::Warning:
        return QMessageBox::Warning;
    case TMsgKind::Confirmation:
        return QMessageBox::Question;
    case TMsgKind::Information:
        break;
    }
    return QMessageBox::Information;
}

// A defaultButton of 0 leaves the choice of default to Qt.
TMsgResult showBox(const QString& text, TMsgKind kind, TMsgButtons buttons, TMsgBeep beep,
                   TMsgResult defaultButton = 0) {
    TMessageBoxRecord record{text, kind, buttons, beep, defaultButton};
    record.text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Declared before the box, so it is destroyed after it: the windows return to the topmost
    // layer only once the box is gone. It also spans the responder call.
    TTopMostSuspension suspension;
    // The responder's result is returned unchanged, and neither beep nor box follows. It sees the
    // text with tabs already turned into spaces.
    if (responder()) return responder()(record);
    // Default and Exclamation sound alike here; only the record tells them apart.
    if (beep != TMsgBeep::None) QApplication::beep();
    QMessageBox box(iconOf(kind), QApplication::applicationDisplayName(), record.text,
                    toQt(buttons), QApplication::activeWindow());
    // Stays above any window still on top, and as a child of the active window the window
    // manager keeps it in front of that window.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The default must be a single button flag, because the converted set is cast to one
    // StandardButton.
    if (defaultButton != 0)
        box.setDefaultButton(QMessageBox::StandardButton(toQt(defaultButton).toInt()));
    return fromQt(box.exec());
}
} // namespace

TMsgResult ShowMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons) {
    return showBox(text, kind, buttons, TMsgBeep::None);
}

void ShowError(const QString& text) {
    showBox(text, TMsgKind::Error, mbOK, TMsgBeep::Exclamation);
}

void ReportError(const std::exception& error) {
    // Reads what() as UTF-8, the encoding EProgramError stores its message in.
    ShowError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
}

void ShowInfo(const QString& text, bool beep) {
    showBox(text, TMsgKind::Information, mbOK, beep ? TMsgBeep::Default : TMsgBeep::None);
}

bool AskYesNo(const QString& text, bool beep) {
    return showBox(text, TMsgKind::Confirmation, mbYes | mbNo,
                   beep ? TMsgBeep::Default : TMsgBeep::None) == mbYes;
}

// Makes No the default button, so pressing Enter straight away returns false.
bool AskYesNoDefaultNo(const QString& text, bool beep) {
    return showBox(text, TMsgKind::Confirmation, mbYes | mbNo,
                   beep ? TMsgBeep::Default : TMsgBeep::None, mbNo) == mbYes;
}

// Returns the button itself rather than a bool, so callers can tell No from Cancel.
TMsgResult AskYesNoCancel(const QString& text, bool beep) {
    return showBox(text, TMsgKind::Confirmation, mbYes | mbNo | mbCancel,
                   beep ? TMsgBeep::Default : TMsgBeep::None);
}

namespace {
std::function<void()>& beepRecorder() {
    static std::function<void()> recorder;
    return recorder;
}
} // namespace

// An installed recorder replaces the sound. Beeps made by showBox do not pass through here, so the
// recorder does not see them.
void WarningBeep() {
    if (beepRecorder())
        beepRecorder()();
    else
        QApplication::beep();
}

void SetBeepRecorder(std::function<void()> recorder) {
    beepRecorder() = std::move(recorder);
}
