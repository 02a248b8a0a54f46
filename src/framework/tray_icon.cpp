// The tray icon on QSystemTrayIcon, shown only while it is both active and visible.
#include "framework/tray_icon.h"

#include <QWidget>

namespace {
// An empty value means no override; a stored false is an override like true.
std::optional<bool>& trayOverride() {
    static std::optional<bool> value;
    return value;
}
} // namespace

bool SystemTrayAvailable() {
    // The argument is evaluated either way, so the desktop is asked even when an override decides.
    return trayOverride().value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void SetSystemTrayAvailableForTesting(std::optional<bool> available) {
    trayOverride() = available;
}

TSysTrayObj::TSysTrayObj(QWidget* owner, const QString& tip, const QIcon& icon, bool supported)
    : QObject(owner), icon_(new QSystemTrayIcon(icon, this)), FSupported(supported) {
    icon_->setToolTip(tip.left(63));
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other reasons, such as a double click or the context menu, emit nothing.
                if (reason == QSystemTrayIcon::Trigger) Q_EMIT Clicked();
            });
}

TSysTrayObj::~TSysTrayObj() {
    SetVisible(false);
}

void TSysTrayObj::SetActive(bool active) {
    // Without a tray both wishes stay false, so Active() still returns false after
    // SetActive(true).
    if (!FSupported || active == FActive) return;
    FActive = active;
    // While FVisible is off the icon is hidden whatever FActive says, so nothing needs updating.
    if (FVisible) update();
}

void TSysTrayObj::SetVisible(bool visible) {
    if (!FSupported || visible == FVisible) return;
    FVisible = visible;
    if (FActive) update();
}

bool TSysTrayObj::IconShown() const {
    return icon_->isVisible();
}

void TSysTrayObj::update() {
    icon_->setVisible(FActive && FVisible);
}
