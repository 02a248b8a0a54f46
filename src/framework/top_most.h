// Stay-on-top for one window, and taking the application's topmost windows down for a while.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Puts the window into the topmost layer or takes it out, without hiding, moving, sizing or
// activating it (the window is not re-created).
void ApplyStayOnTop(QWidget* window, bool stayOnTop);
bool IsStayOnTop(const QWidget* window);

// Takes every visible stay-on-top window of the application out of the topmost layer on
// Suspend and puts them back on Resume (those that still exist). Calls alternate; a second
// Suspend without Resume does nothing.
class TTopMostWindows {
public:
    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_; }

private:
    QList<QPointer<QWidget>> windows_;
    bool suspended_ = false;
};
