// The DDE client conversation over the installed server (none outside tests).
#include "browser/dde_client.h"

namespace {
// One server pointer serves all conversations, while each keeps its own names and connected flag.
// SetLink must come before OpenLink, and RequestData answers only between OpenLink and CloseLink.
TDdeServer* g_server = nullptr;
}

void SetDdeServerForTesting(TDdeServer* server) {
    g_server = server;
}

bool TDdeClientConv::SetLink(const QString& service, const QString& topic) {
    // Changing the names must not leave the old link marked connected.
    CloseLink();
    DdeService = service;
    DdeTopic = topic;
    return true;
}

bool TDdeClientConv::OpenLink() {
    connected_ = g_server && !DdeService.isEmpty() && g_server->Connect(DdeService, DdeTopic);
    return connected_;
}

QString TDdeClientConv::RequestData(const QString& item) {
    if (!connected_ || !g_server) return {};
    return g_server->Request(DdeService, DdeTopic, item, kDdeRequestTimeoutMs);
}

void TDdeClientConv::CloseLink() {
    connected_ = false;
}
