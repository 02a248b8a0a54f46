// Per-user local channel through which a second start hands its command line to the running one.
//
// Wire format (QDataStream, Qt 6.0): the client sends a quint8 command, 'C' (caption query),
// 'D' followed by a QString (the sender's current directory, against which its relative names
// are meant), 'W' followed by a QString (one command-line word) or 'L' (last parameter); the
// server answers 'C' with a QString (the first two characters of its caption) and 'D' / 'W' /
// 'L' with a quint8 1 once it has been processed, so words arrive synchronously and in order.
// A QString goes as its UTF-16 units, so a name's escaped bytes (file_name_codec.h) arrive
// exactly as they were sent.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <functional>

// Full path of the channel's socket for this user.
QString HandOverChannelName();

class THandOverServer : public QObject {
    Q_OBJECT
public:
    explicit THandOverServer(QObject* parent = nullptr);

    // Listens unless another live instance already does; false when not listening.
    bool Listen();
    bool IsListening() const { return server_.isListening(); }
    void SetCaptionProvider(std::function<QString()> provider) { caption_ = std::move(provider); }

Q_SIGNALS:
    void DirectoryReceived(const QString& directory);
    void ParameterReceived(const QString& word);
    void LastParameterReceived();

private:
    void acceptConnection();
    void processInput(QLocalSocket* socket);

    QLocalServer server_;
    std::function<QString()> caption_;
};

class THandOverClient {
public:
    // Connects to a running instance; false when none listens or the one listening runs as
    // another user (then nothing is sent).
    bool Connect(int timeoutMs);
    // The first two characters of the running window's caption; false when no answer came in time.
    bool QueryCaption(int timeoutMs, QString& caption);
    // Hands one word over and waits until the running instance has processed it.
    bool SendWord(const QString& word);
    // The directory the following words' relative names are meant in.
    bool SendDirectory(const QString& directory);
    bool SendLast();

private:
    bool waitForAck();
    bool sendString(quint8 command, const QString& text);
    QLocalSocket socket_;
};
