// Progress window layout and the one open window's state.
#include "framework/progress_window.h"

#include "framework/gauge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer turns null when the window is destroyed, for instance with its owner. The cancelled
// flag is kept apart from the window because it must still be readable once the window is gone.
struct TProgressState {
    QPointer<TfrmProcessInfo> window;
    bool cancelled = false;
};

TProgressState& state() {
    static TProgressState s;
    return s;
}

// Hides and unregisters the window, and lets the screen behind it repaint.
void closeWindow() {
    TProgressState& s = state();
    TfrmProcessInfo* window = s.window;
    // Unregistered before events are processed below, so a handler that runs meanwhile finds no
    // open window and cannot close this one again.
    s.window = nullptr;
    if (!window) return;
    window->hide();
    window->deleteLater(); // it may be inside its own Cancel handler
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void cancel() {
    TfrmProcessInfo* window = state().window;
    if (!window || !window->btnCancel->isEnabled()) return; // finished: nothing to cancel
    // Set before closeWindow, which processes events: code running there already sees the
    // cancellation.
    state().cancelled = true;
    closeWindow();
}

// Splits "short|long" at the first bar into tool tip and status tip. "|Progress" gives no tool tip
// and the status tip "Progress".
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    widget->setStatusTip(hint.section(QLatin1Char('|'), 1));
}
} // namespace

TfrmProcessInfo::TfrmProcessInfo(QWidget* owner)
    : TEnhForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProcessInfo"));
    setWindowTitle(QStringLiteral("Processing Data..."));
    // Other windows take no input while an operation runs under the progress window.
    setWindowModality(Qt::ApplicationModal);

    pnlInfo = new QLabel(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setFixedHeight(25);
    pnlInfo->setFrameShape(QFrame::NoFrame);
    pnlInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* gaugePanel = new QFrame(this);
    gaugePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* gaugeLayout = new QHBoxLayout(gaugePanel);
    gaugeLayout->setContentsMargins(2, 2, 2, 2);
    Gauge = new TGauge(gaugePanel);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    setHint(Gauge, QStringLiteral("|Progress"));
    gaugeLayout->addWidget(Gauge);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setHint(btnCancel, QStringLiteral("|Cancel current operation"));
    // The button, reject() and closeEvent() all emit CancelClicked, so cancel() is the one place
    // that decides what happens.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProcessInfo::CancelClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 6);
    layout->setSpacing(4);
    layout->addWidget(pnlInfo);
    layout->addWidget(gaugePanel);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(360, 90);
    SetFixedSize(true);
}

// The base version is not called, so the window does not close by itself; after FinishProgress
// such a request has no effect.
void TfrmProcessInfo::reject() {
    Q_EMIT CancelClicked();
}

void TfrmProcessInfo::closeEvent(QCloseEvent* event) {
    event->ignore();
    Q_EMIT CancelClicked();
}

// Starts a run: StepProgress or StepProgressByOne follow, then FinishProgress if wanted, then
// CloseProgress. One window is open at a time, so a second call replaces the first window and
// resets the cancelled flag.
void ShowProgress(const QString& caption, const QString& message, int min, int max,
                  QWidget* owner) {
    if (state().window) closeWindow();
    // Looked up after the old window is hidden, so that the old one is not taken as the owner.
    if (!owner) owner = QApplication::activeWindow();
    auto* window = new TfrmProcessInfo(owner); // owned by `owner`; freed when it closes
    if (!caption.isEmpty()) {
        window->setWindowTitle(caption);
        window->setStatusTip(caption);
    }
    window->pnlInfo->setText(message);
    window->Gauge->SetRange(min, max);
    window->Gauge->SetProgress(min);
    QObject::connect(window, &TfrmProcessInfo::CancelClicked, window, &cancel);
    // Registered before events are processed, since cancel() finds the window through the state.
    state().window = window;
    state().cancelled = false;
    window->show();
    QCoreApplication::processEvents();
}

void StepProgress(int position) {
    TProgressState& s = state();
    // After a cancel, further steps do nothing, so an operation may go on stepping until it checks
    // ProgressCancelled.
    if (!s.window || s.cancelled) return;
    s.window->Gauge->SetProgress(position);
    // This is where a click on Cancel gets delivered while the operation runs. The window may be
    // gone when the call returns, so it must not be used afterwards.
    QCoreApplication::processEvents();
}

void StepProgressByOne() {
    if (TfrmProcessInfo* window = state().window) StepProgress(window->Gauge->Progress() + 1);
}

void FinishProgress() {
    TfrmProcessInfo* window = state().window;
    if (!window) return;
    window->Gauge->SetProgress(window->Gauge->MaxValue());
    // The disabled button also marks the run as finished: cancel() tests it. The window stays open
    // until CloseProgress.
    window->btnCancel->setEnabled(false);
    QCoreApplication::processEvents();
}

// Clears the flag even when no window is open, so ProgressCancelled must be asked before this
// call.
void CloseProgress() {
    closeWindow();
    state().cancelled = false;
}

bool ProgressOpen() {
    return state().window != nullptr;
}

bool ProgressCancelled() {
    return state().cancelled;
}

// Null when no window is open. The pointer should not be kept across calls that process events,
// since a cancel there deletes the window.
TfrmProcessInfo* ProgressWindow() {
    return state().window;
}
