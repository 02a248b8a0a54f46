// The hand-over channel between two instances: order, caption answer, owner-only, a silent peer.
#include "platform/file_name_codec.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace {
// Runs the client side on a thread while this thread serves events.
template <typename F> void RunClient(F client) {
    // The client's calls block while they wait for the server, and the server needs this thread's
    // event loop to answer, so the two can't share a thread. A failed ASSERT in the client only
    // returns from it, so the flag is still set and the loop ends.
    std::atomic<bool> done{false};
    std::thread t([&] {
        client();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    // The timer runs in this thread and looks at the flag every 5 ms, so the loop is left from its
    // own thread.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    poll.start(5);
    loop.exec();
    // After the join the caller can read what the client wrote, such as the caption, without
    // further locking.
    t.join();
}

class HandOverChannel : public ::testing::Test {
protected:
    void SetUp() override {
        // The channel's folder is moved to a temporary one before any server listens, so a program
        // already running for this user is not contacted.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }
    QTemporaryDir runtime;
};
} // namespace

TEST_F(HandOverChannel, WordsArriveInOrderThenTheLastMessage) {
    THandOverServer server;
    server.SetCaptionProvider([] { return QStringLiteral("Quillory (a.txt)"); });
    ASSERT_TRUE(server.Listen());
    QStringList received;
    // Both signals add to the same list, so the final comparison also proves that the last message
    // came after all the words.
    QObject::connect(&server, &THandOverServer::ParameterReceived, &server,
                     [&](const QString& w) { received << w; });
    QObject::connect(&server, &THandOverServer::LastParameterReceived, &server,
                     [&] { received << "<last>"; });

    QString caption;
    bool sent = true;
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words << QStringLiteral("file %1 é.txt").arg(i);
    RunClient([&] {
        THandOverClient client;
        ASSERT_TRUE(client.Connect(1000));
        ASSERT_TRUE(client.QueryCaption(2000, caption));
        // The call stands before the && so that a failed send doesn't keep the remaining words
        // from being sent.
        for (const QString& w : words)
            sent = client.SendWord(w) && sent;
        sent = client.SendLast() && sent;
    });
    EXPECT_EQ(caption, "Qu") << "the caption's first two characters";
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, words + QStringList{"<last>"});
}

// Names and folders whose bytes are not UTF-8 arrive as the same bytes.
TEST_F(HandOverChannel, NamesThatAreNotUtf8ArriveExactly) {
    THandOverServer server;
    ASSERT_TRUE(server.Listen());
    QStringList received;
    QObject::connect(&server, &THandOverServer::DirectoryReceived, &server,
                     [&](const QString& d) { received << d; });
    QObject::connect(&server, &THandOverServer::ParameterReceived, &server,
                     [&](const QString& w) { received << w; });
    // The first entry travels as the directory and the rest as words. Both handlers fill one list,
    // so entry i received must match entry i here.
    const QList<QByteArray> bytes{"/home/d\xfc", "lat\xe9.txt", "\xed\xb2\x80\xff",
                                  "\xf0\x9f\x98\x80\x80"};
    RunClient([&] {
        THandOverClient client;
        ASSERT_TRUE(client.Connect(1000));
        ASSERT_TRUE(client.SendDirectory(FileNameFromBytes(bytes[0])));
        for (qsizetype i = 1; i < bytes.size(); ++i)
            ASSERT_TRUE(client.SendWord(FileNameFromBytes(bytes[i])));
        client.SendLast();
    });
    // The counts must agree before the loop uses the same index in both lists.
    ASSERT_EQ(received.size(), bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(FileNameToBytes(received[i]), bytes[i]);
}

TEST_F(HandOverChannel, SocketIsOwnerOnlyAndASecondServerDoesNotTakeItOver) {
    THandOverServer first;
    ASSERT_TRUE(first.Listen());
    const QFileInfo dir(runtime.path());
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(HandOverChannelName()).constData(), &st), 0);
    // The octal mask 077 keeps the group and other bits: mode 0600 gives 0, while 0755 would give
    // 055 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u) << "no access for group or others";

    THandOverServer second;
    EXPECT_FALSE(second.Listen()) << "a live instance keeps the channel";
    EXPECT_TRUE(first.IsListening());
}

TEST_F(HandOverChannel, ASilentPeerTimesOutInsteadOfHanging) {
    // A server that accepts but never answers, like a hung instance.
    QLocalServer silent;
    // Nothing handles the connection, so connecting succeeds and only the question about the
    // caption runs into its 300 ms limit.
    ASSERT_TRUE(silent.listen(HandOverChannelName()));
    // Starts as true so that the test can pass only if QueryCaption itself reports the failure.
    bool answered = true;
    RunClient([&] {
        THandOverClient client;
        ASSERT_TRUE(client.Connect(1000));
        QString caption;
        answered = client.QueryCaption(300, caption);
    });
    EXPECT_FALSE(answered);
}

TEST_F(HandOverChannel, NoInstanceMeansNoConnection) {
    THandOverClient client;
    EXPECT_FALSE(client.Connect(200));
}
