// Message boxes on QMessageBox, with beeps and the test responder.
#include "framework/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {
TMessageBoxResponder& responder() {
    static TMessageBoxResponder r;
    return r;
}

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

TMsgResult ShowMessageBox(const QString& text, TMsgKind kind, TMsgButtons buttons) {
    TMessageBoxRecord record{text, kind, buttons};
    record.text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (responder()) return responder()(record);
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QApplication::applicationDisplayName();
    switch (kind) {
    case TMsgKind::Error:
        icon = QMessageBox::Critical;
        break;
    case TMsgKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case TMsgKind::Information:
        icon = QMessageBox::Information;
        break;
    case TMsgKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox box(icon, title, record.text, toQt(buttons), QApplication::activeWindow());
    // Keep the box above a stay-on-top main window.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return fromQt(box.exec());
}

void ShowError(const QString& text) {
    QApplication::beep();
    ShowMessageBox(text, TMsgKind::Error, mbOK);
}

void ReportError(const std::exception& error) {
    ShowError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
}

void ShowInfo(const QString& text, bool beep) {
    if (beep) QApplication::beep();
    ShowMessageBox(text, TMsgKind::Information, mbOK);
}

bool AskYesNo(const QString& text, bool beep) {
    if (beep) QApplication::beep();
    return ShowMessageBox(text, TMsgKind::Confirmation, mbYes | mbNo) == mbYes;
}

TMsgResult AskYesNoCancel(const QString& text, bool beep) {
    if (beep) QApplication::beep();
    return ShowMessageBox(text, TMsgKind::Confirmation, mbYes | mbNo | mbCancel);
}
