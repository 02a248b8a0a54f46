// Hand-over channel on a QLocalSocket in the per-user runtime directory, owner-only.
#include "platform/instance_channel.h"

#include "platform/instance_lock.h"

#include <QDataStream>
#include <QVariant>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr quint8 kCaption = 'C';
constexpr quint8 kWord = 'W';
constexpr quint8 kDirectory = 'D';
constexpr quint8 kLast = 'L';
constexpr qint64 kMaxMessage = 1 << 20;

// Both ends check who is at the other one: a channel in a folder someone else can reach must
// neither take their words nor send them this user's file names.
bool peerIsSameUser(const QLocalSocket& socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}
} // namespace

QString HandOverChannelName() {
    const QString dir = RuntimeDir();
    if (dir.isEmpty()) return {};
    return dir + QStringLiteral("/TQRM_FrmNotepad-%1").arg(getuid());
}

THandOverServer::THandOverServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &THandOverServer::acceptConnection);
}

bool THandOverServer::Listen() {
    const QString name = HandOverChannelName();
    if (name.isEmpty()) return false;
    // Qt binds owner-only sockets elsewhere and renames them into place, which would replace a
    // live instance's socket: leave the channel to an instance that answers on it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

void THandOverServer::acceptConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { processInput(socket); });
        processInput(socket);
    }
}

void THandOverServer::processInput(QLocalSocket* socket) {
    // A word's processing may run a nested event loop (message boxes); the client sends the next
    // word only after our answer, so re-entry finds nothing new to do.
    if (socket->property("busy").toBool()) return;
    socket->setProperty("busy", true);
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    for (;;) {
        if (socket->bytesAvailable() > kMaxMessage) {
            socket->abort();
            break;
        }
        in.startTransaction();
        quint8 command = 0;
        in >> command;
        QString word;
        if (command == kWord || command == kDirectory) in >> word;
        if (!in.commitTransaction()) break;
        QByteArray answer;
        QDataStream out(&answer, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        if (command == kCaption) {
            out << (caption_ ? caption_().left(2) : QString());
        } else if (command == kWord) {
            Q_EMIT ParameterReceived(word);
            out << quint8(1);
        } else if (command == kDirectory) {
            Q_EMIT DirectoryReceived(word);
            out << quint8(1);
        } else if (command == kLast) {
            Q_EMIT LastParameterReceived();
            out << quint8(1);
        } else {
            socket->abort();
            break;
        }
        if (socket->state() != QLocalSocket::ConnectedState) break;
        socket->write(answer);
        socket->flush();
    }
    socket->setProperty("busy", false);
}

bool THandOverClient::Connect(int timeoutMs) {
    const QString name = HandOverChannelName();
    if (name.isEmpty()) return false;
    socket_.connectToServer(name);
    if (!socket_.waitForConnected(timeoutMs)) return false;
    if (peerIsSameUser(socket_)) return true;
    socket_.abort();
    return false;
}

bool THandOverClient::QueryCaption(int timeoutMs, QString& caption) {
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kCaption;
    socket_.write(request);
    socket_.flush();
    QDataStream in(&socket_);
    in.setVersion(QDataStream::Qt_6_0);
    for (;;) {
        in.startTransaction();
        QString answer;
        in >> answer;
        if (in.commitTransaction()) {
            caption = answer.left(2);
            return true;
        }
        if (socket_.state() != QLocalSocket::ConnectedState || !socket_.waitForReadyRead(timeoutMs))
            return false;
    }
}

bool THandOverClient::waitForAck() {
    QDataStream in(&socket_);
    in.setVersion(QDataStream::Qt_6_0);
    for (;;) {
        in.startTransaction();
        quint8 ack = 0;
        in >> ack;
        if (in.commitTransaction()) return ack == 1;
        // The running instance may be showing a message box while it processes the word:
        // wait as long as it stays connected, as a synchronous window message would.
        if (socket_.state() != QLocalSocket::ConnectedState) return false;
        socket_.waitForReadyRead(10000);
    }
}

bool THandOverClient::sendString(quint8 command, const QString& text) {
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << command << text;
    socket_.write(request);
    socket_.flush();
    return waitForAck();
}

bool THandOverClient::SendWord(const QString& word) {
    return sendString(kWord, word);
}

bool THandOverClient::SendDirectory(const QString& directory) {
    return sendString(kDirectory, directory);
}

bool THandOverClient::SendLast() {
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kLast;
    socket_.write(request);
    socket_.flush();
    return waitForAck();
}
