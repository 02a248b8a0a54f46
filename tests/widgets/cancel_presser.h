// TCancelPresser: presses Cancel in the progress window as soon as it shows, for tests of long
// work run under it.
#pragma once

#include "framework/progress_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Presses Cancel as soon as the progress window shows: a click on its button or Escape on it.
class TCancelPresser {
public:
    explicit TCancelPresser(bool byKey) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, byKey] {
            TfrmProcessInfo* window = ProgressWindow();
            if (!window || !window->isVisible() || !window->btnCancel->isEnabled()) return;
            message = window->pnlInfo->text();
            ++presses;
            if (byKey)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        });
        timer_.start();
    }
    int presses = 0;
    QString message;

private:
    QTimer timer_;
};
