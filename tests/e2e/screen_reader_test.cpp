// The real program under AT-SPI, as a screen reader sees it: the caret's line and word of a large
// document read through the accessibility bus, and the text and caret events sent as the user
// types and deletes.
#include "e2e_helpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>

using namespace e2e;

namespace {

constexpr int kLines = 300000;
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kClient = QStringLiteral(QUILLORY_SCREEN_READER_CLIENT);

QByteArray LineOf(int n) {
    return QStringLiteral("line %1 gr\u00FC\u00DFe word%1 end.").arg(n).toUtf8();
}

QByteArray Document() {
    QByteArray text;
    for (int i = 1; i <= kLines; ++i)
        text += LineOf(i) + '\n';
    return text;
}

void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

class ScreenReader : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        for (const QString& tool : {kPython, kBusLauncher, QStringLiteral("/usr/bin/dbus-daemon")})
            ASSERT_TRUE(QFileInfo(tool).isExecutable())
                << tool.toStdString() << " is missing (scripts/deps.sh installs it)";
        // A session bus of the test's own, on which the accessibility bus is found.
        bus_.start(QStringLiteral("/usr/bin/dbus-daemon"),
                   {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus_.waitForStarted());
        ASSERT_TRUE(ProgramRunner::WaitFor([this] { return bus_.canReadLine(); }, 10000));
        const QString address = QString::fromUtf8(bus_.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        runner.OverrideEnvironment("DBUS_SESSION_BUS_ADDRESS", address);
        runner.OverrideEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment_ = runner.Environment();
        launcher_.setProcessEnvironment(environment_);
        launcher_.start(kBusLauncher, {"--launch-immediately"});
        ASSERT_TRUE(launcher_.waitForStarted());
    }
    void TearDown() override {
        e2e::Test::TearDown();
        Stop(listener_);
        Stop(launcher_);
        Stop(bus_);
    }

    // What the client reads now: the caret, the character count, the caret's line and word.
    QJsonObject Read(qint64 pid) {
        QProcess client;
        client.setProcessEnvironment(environment_);
        client.start(kPython, {kClient, "read", QString::number(pid)});
        if (!client.waitForFinished(30000)) {
            client.kill();
            client.waitForFinished();
            return {};
        }
        return QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    }

    // The events the listener printed so far, one object each.
    std::vector<QJsonObject> Events() {
        heard_ += listener_.readAllStandardOutput();
        std::vector<QJsonObject> events;
        for (const QByteArray& line : heard_.split('\n')) {
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            if (e.contains("type")) events.push_back(e);
        }
        return events;
    }

    QProcess bus_;
    QProcess launcher_;
    QProcess listener_;
    QByteArray heard_;
    QProcessEnvironment environment_;
};

TEST_F(ScreenReader, ReadsTheCaretsLineOfALargeDocumentAndHearsTheTyping) {
    const QString doc = WriteFile(runner.Home() + "/docs/large.txt", Document());
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // The last line is the empty one after the final line break: two lines up, then a word on.
    runner.Keys(window, {"ctrl+End", "Up", "Up", "Home", "ctrl+Right"});
    const int line = kLines - 1;
    const QString expected = QString::fromUtf8(LineOf(line)) + "\r\n";
    QJsonObject read;
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] {
            read = Read(program.processId());
            return read.value("line").toString() == expected &&
                   read.value("word").toString() == QString::number(line);
        },
        60000))
        << QJsonDocument(read).toJson().toStdString();
    EXPECT_EQ(read.value("role").toString(), "text");
    EXPECT_TRUE(read.value("editable").toBool());
    const int caret = read.value("caret").toInt();
    EXPECT_EQ(caret, read.value("start").toInt() + 5) << "after \"line \"";
    EXPECT_EQ(read.value("end").toInt() - read.value("start").toInt(), expected.size());
    // UTF-16 units of the CR LF text: each line's two letters outside ASCII count one each.
    EXPECT_EQ(read.value("count").toInt(), Document().size() + kLines - 2 * kLines);

    listener_.setProcessEnvironment(environment_);
    listener_.start(kPython, {kClient, "listen", QString::number(program.processId()), "60"});
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [this] {
            heard_ += listener_.readAllStandardOutput();
            return heard_.contains("\"ready\"");
        },
        30000));
    // The program learns of the new listener through the bus; until then it sends nothing.
    ProgramRunner::WaitFor([] { return false; }, 1500);
    runner.Type(window, QStringLiteral("Hi"));
    runner.Keys(window, {"BackSpace"});
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [this] {
            for (const QJsonObject& e : Events())
                if (e.value("type").toString() == "object:text-changed:delete") return true;
            return false;
        },
        30000))
        << heard_.toStdString();

    std::vector<QJsonObject> changes;
    int lastCaret = -1;
    for (const QJsonObject& e : Events()) {
        if (e.value("type").toString().startsWith("object:text-changed"))
            changes.push_back(e);
        else if (e.value("type").toString() == "object:text-caret-moved")
            lastCaret = e.value("detail1").toInt();
    }
    ASSERT_EQ(changes.size(), 3u) << heard_.toStdString();
    EXPECT_EQ(changes[0].value("type").toString(), "object:text-changed:insert");
    EXPECT_EQ(changes[0].value("detail1").toInt(), caret);
    EXPECT_EQ(changes[0].value("text").toString(), "H");
    EXPECT_EQ(changes[1].value("detail1").toInt(), caret + 1);
    EXPECT_EQ(changes[1].value("text").toString(), "i");
    EXPECT_EQ(changes[2].value("type").toString(), "object:text-changed:delete");
    EXPECT_EQ(changes[2].value("detail1").toInt(), caret + 1);
    EXPECT_EQ(changes[2].value("text").toString(), "i");
    EXPECT_TRUE(ProgramRunner::WaitFor(
        [&] {
            for (const QJsonObject& e : Events())
                if (e.value("type").toString() == "object:text-caret-moved")
                    lastCaret = e.value("detail1").toInt();
            return lastCaret == caret + 1;
        },
        10000))
        << "the caret was last announced at " << lastCaret;

    read = Read(program.processId());
    EXPECT_EQ(read.value("line").toString(),
              QStringLiteral("line H%1 gr\u00FC\u00DFe word%1 end.\r\n").arg(line));
    EXPECT_EQ(read.value("caret").toInt(), caret + 1);

    // Ctrl+Q rather than the File menu: once, on a loaded machine with the accessibility bus, the
    // menu was not open yet when the next key came, and the key was typed into the document.
    runner.Keys(window, {"ctrl+q"});
    EXPECT_EQ(runner.WaitForBox(0), "Save changes to \"" + doc + "\"?");
    runner.AnswerBox({"n"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
}
