// The address opener: the desktop's URL handler unless one is installed.
#include "dialogs/address_link.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
TAddressOpener& opener() {
    static TAddressOpener o;
    return o;
}
} // namespace

void OpenAddressInBrowser(const QString& address) {
    if (address.isEmpty()) return;
    if (opener()) {
        opener()(address);
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) QDesktopServices::openUrl(url);
}

void SetAddressOpener(TAddressOpener o) {
    opener() = std::move(o);
}
