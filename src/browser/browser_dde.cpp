// The browser's two DDE steps.
#include "browser/browser_dde.h"

// Each public call becomes one complete DDE exchange, unlinked again before the caller sees the
// reply. An unknown browser kind yields an empty service name, which OpenLink refuses, so the
// reply stays empty.
QString TBrowserDDE::ServiceName() const {
    switch (Browser) {
    case brNetscape:
        return QStringLiteral("NETSCAPE");
    case brExplorer:
        return QStringLiteral("IExplore");
    default:
        return {};
    }
}

QString TBrowserDDE::step(const QString& topic, const QString& item) {
    SetLink(ServiceName(), topic);
    QString reply;
    if (OpenLink()) reply = RequestData(item);
    CloseLink();
    return reply;
}

bool TBrowserDDE::OpenURL(const QString& address) {
    const QString item = QLatin1Char('"') + address + QStringLiteral("\",,0xFFFFFFFF,0x0,,,,");
    // An empty reply counts as failure, which covers both no link and no answer.
    return !step(QStringLiteral("WWW_OpenURL"), item).isEmpty();
}

void TBrowserDDE::Activate() {
    step(QStringLiteral("WWW_Activate"), QStringLiteral("0xFFFFFFFF,0x0"));
}
