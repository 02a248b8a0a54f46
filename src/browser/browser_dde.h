// TBrowserDDE: the DDE conversation with a web browser — open an address, bring it to the front.
#pragma once

#include "browser/dde_client.h"
#include "platform/link_text.h"

class TBrowserDDE : public TDdeClientConv {
public:
    TBrowser Browser = brNetscape;

    // "NETSCAPE", "IExplore", or empty for an unknown kind.
    QString ServiceName() const;
    // Asks the browser to open the address ("WWW_OpenURL"); true when it replied.
    bool OpenURL(const QString& address);
    // Brings the browser to the front ("WWW_Activate"); the reply does not matter.
    void Activate();

private:
    // One step: link to the topic, request the item, unlink. Empty when nobody answered.
    QString step(const QString& topic, const QString& item);
};
