// TSplash: showing the splash and the rule for closing it.
#include "dialogs/splash.h"

#include "dialogs/about_box.h"
#include "framework/top_most.h"

#include <QApplication>
#include <QTimer>

bool SplashWanted(const QStringList& words) {
    // Testing for an empty list first keeps first() off a list with no words. Case is ignored, so
    // "-ns" suppresses the splash too, but only as the first word.
    return words.isEmpty() || words.first().toUpper() != QStringLiteral("-NS");
}

TSplash::TSplash(QObject* parent) : QObject(parent), Timer1(new QTimer(this)) {
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TSplash::Timer1Timer);
}

TSplash::~TSplash() {
    // window_ is a QPointer, which doesn't own what it points to, so the window has to be freed
    // here.
    Close();
}

void TSplash::Show() {
    if (window_) return;
    window_ = new TfrmAbout(nullptr);
    window_->MakeSplash();
    window_->Loaded();
    window_->show();
    window_->repaint();
    QCoreApplication::processEvents();
}

void TSplash::MainWindowShown(bool settingsExisted, bool mainStaysOnTop) {
    if (!window_) return;
    if (settingsExisted) {
        Close();
        return;
    }
    Timer1->start(FirstRunMs);
    if (mainStaysOnTop) {
        ApplyStayOnTop(window_, true);
        window_->raise();
    }
}

void TSplash::Timer1Timer() {
    Timer1->stop();
    Close();
}

void TSplash::Close() {
    if (!window_) return;
    TfrmAbout* window = window_;
    // Cleared before close(), so a nested call to Close() while the window is closing finds
    // nothing left to delete.
    window_ = nullptr;
    window->close();
    delete window;
}
