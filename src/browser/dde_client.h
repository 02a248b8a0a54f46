// TDdeClientConv: a DDE client conversation — connect to a service and topic, request an item
// as text, disconnect. This platform has no DDE servers, so every connection fails unless a
// test installs a server of its own.
#pragma once

#include <QString>

// How long one request may take.
inline constexpr int kDdeRequestTimeoutMs = 10000;

// A DDE server as a conversation sees it.
class TDdeServer {
public:
    virtual ~TDdeServer() = default;
    // True when the server offers the service and topic.
    virtual bool Connect(const QString& service, const QString& topic) = 0;
    // The reply to a request of the item on the topic (empty: none within timeoutMs).
    virtual QString Request(const QString& service, const QString& topic, const QString& item,
                            int timeoutMs) = 0;
};

// Test seam: the server every conversation reaches (null: none, as on this platform). The
// caller keeps ownership.
void SetDdeServerForTesting(TDdeServer* server);

class TDdeClientConv {
public:
    virtual ~TDdeClientConv() = default;

    QString DdeService;
    QString DdeTopic;

    bool SetLink(const QString& service, const QString& topic);
    // Connects to DdeService and DdeTopic; false when no server answers.
    bool OpenLink();
    // The reply to a request of the item as text; empty without a link or a reply.
    QString RequestData(const QString& item);
    void CloseLink();
    bool Connected() const { return connected_; }

private:
    bool connected_ = false;
};
