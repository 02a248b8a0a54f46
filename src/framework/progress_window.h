// The progress window TfrmProcessInfo and the program-wide progress calls around it.
#pragma once

#include "framework/forms.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TGauge;

// A small fixed-size, stay-on-top window with a message, a gauge and a Cancel button.
class TfrmProcessInfo : public TEnhForm<QDialog> {
    Q_OBJECT
public:
    explicit TfrmProcessInfo(QWidget* owner);

    QLabel* pnlInfo;
    TGauge* Gauge;
    QPushButton* btnCancel;

    // Escape and closing the window count as Cancel.
    void reject() override;

Q_SIGNALS:
    void CancelClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Opens the progress window (owned by `owner`, by default the active window) with the caption
// ("Processing Data..." when empty), the message and the gauge's range; shows it without
// blocking and paints it at once. A window already open is closed first.
void ShowProgress(const QString& caption, const QString& message, int min, int max,
                  QWidget* owner = nullptr);
// While a window is open and not cancelled: moves the gauge and lets pending events run,
// so that Cancel can be pressed.
void StepProgress(int position);
void StepProgressByOne();
// Gauge to its maximum, Cancel disabled.
void FinishProgress();
// Closes the window and clears ProgressCancelled.
void CloseProgress();
bool ProgressOpen();
// Set by Cancel; the running operation looks at it after each step and stops.
bool ProgressCancelled();
// The open progress window, or null.
TfrmProcessInfo* ProgressWindow();
