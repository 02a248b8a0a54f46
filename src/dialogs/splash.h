// The splash: the About window shown while the program starts, closed once the main window is
// up (at once, or 2000 ms later on a first run).
#pragma once

#include "dialogs/about_box.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;

// The splash is shown unless the first command-line word, upper-cased, is "-NS".
bool SplashWanted(const QStringList& words);

class TSplash : public QObject {
    Q_OBJECT
public:
    // A first run keeps the splash this long after the main window has been shown.
    static constexpr int FirstRunMs = 2000;

    explicit TSplash(QObject* parent = nullptr);
    ~TSplash() override;

    // Creates the splash window (owned by nobody but this object), shows it without being modal
    // and lets it paint before the program goes on.
    void Show();
    TfrmAbout* Window() const { return window_; }

    // The main window has been shown. When the settings file existed before this run the
    // splash closes now; otherwise Timer1 closes it after FirstRunMs, and over a stay-on-top
    // main window the splash stays on top too.
    void MainWindowShown(bool settingsExisted, bool mainStaysOnTop);
    // Timer1's tick: stops the timer and closes the splash.
    void Timer1Timer();
    // Closes and frees the splash window (nothing when there is none).
    void Close();

    QTimer* Timer1;

private:
    QPointer<TfrmAbout> window_;
};
