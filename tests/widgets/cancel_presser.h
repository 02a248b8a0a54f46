// TCancelPresser and TGaugeReader: press Cancel in the progress window and read its gauge, for
// tests of long work run under it.
#pragma once

#include "framework/gauge.h"
#include "framework/progress_window.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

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

// Reads the progress window's gauge (per mille) at every turn of the event loop while it shows
// with Cancel enabled. With a screenshot file named, it presses Cancel once the gauge stands
// strictly between 0 and insideBelow, saving the window there first.
class TGaugeReader {
public:
    explicit TGaugeReader(int insideBelow, const QString& cancelShot = QString())
        : insideBelow_(insideBelow) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, cancelShot] {
            TfrmProcessInfo* window = ProgressWindow();
            if (!window || !window->isVisible() || !window->btnCancel->isEnabled()) return;
            const int value = window->Gauge->Progress();
            values.push_back(value);
            if (!cancelShot.isEmpty() && !cancelled && Inside(value)) {
                cancelled = true;
                window->grab().save(cancelShot);
                QTest::mouseClick(window->btnCancel, Qt::LeftButton);
            }
        });
        timer_.start();
    }
    bool Inside(int value) const { return value > 0 && value < insideBelow_; }
    bool SawInside() const {
        return std::any_of(values.begin(), values.end(), [this](int v) { return Inside(v); });
    }

    std::vector<int> values;
    bool cancelled = false;

private:
    int insideBelow_;
    QTimer timer_;
};
