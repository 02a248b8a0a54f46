// TSysTrayObj: the program's icon in the system tray while the user minimizes there.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <optional>

class QWidget;

// Whether the desktop has a system tray; tests may decide it instead (nullopt: ask again).
bool SystemTrayAvailable();
void SetSystemTrayAvailableForTesting(std::optional<bool> available);

class TSysTrayObj : public QObject {
    Q_OBJECT
public:
    // Owned by the owner window. The tip is cut to 63 characters. `supported` tells whether
    // the desktop has a tray (by default: asks it).
    TSysTrayObj(QWidget* owner, const QString& tip, const QIcon& icon,
                bool supported = SystemTrayAvailable());
    // Removes the icon.
    ~TSysTrayObj() override;

    bool Supported() const { return FSupported; }
    // The user wants minimizing to the tray.
    bool Active() const { return FActive; }
    void SetActive(bool active);
    // The icon is wanted now.
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // The icon is in the tray (active, visible and supported).
    bool IconShown() const;

Q_SIGNALS:
    // A click on the icon with the left button.
    void Clicked();

private:
    void update();

    QSystemTrayIcon* icon_;
    bool FSupported;
    bool FActive = false;
    bool FVisible = false;
};
