// The real program starting where the hand-over between its windows is attacked or stuck: a
// runtime folder taken by another user, one others may enter, a channel served by another user,
// a first window that is stopped. It always starts, never sends file names to someone else,
// and says why it runs on its own.
#include "e2e/e2e_helpers.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {
constexpr uid_t kNobody = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

struct stat Lstat(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_mode = 0;
    return st;
}

// A channel listener of the test process: counts who connects and what they send.
class TListener {
public:
    explicit TListener(const QString& path) {
        server_.setSocketOptions(QLocalServer::WorldAccessOption);
        QLocalServer::removeServer(path);
        listening_ = server_.listen(path);
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                 [this, socket] { bytes_ += socket->readAll().size(); });
            }
        });
    }
    bool Listening() const { return listening_; }
    int Connections() const { return connections_; }
    qint64 Bytes() const { return bytes_; }

private:
    QLocalServer server_;
    bool listening_ = false;
    int connections_ = 0;
    qint64 bytes_ = 0;
};

QString ChannelIn(const QString& dir, uid_t uid) {
    return dir + QStringLiteral("/TQRM_FrmNotepad-%1").arg(uid);
}

// The box a start shows when it opens its files on its own.
const QString kNoAnswer = "Another Quillory window does not answer (it may be stopped or busy). "
                          "This window opens the files on its own, as an extra copy.";
const QString kStartStuck = "Another start of Quillory has not finished within 10 seconds (it may "
                            "be stopped or busy). This window opens the files on its own, as an "
                            "extra copy.";
} // namespace

class StartUp : public e2e::Test {
protected:
    // The settings file, and the program running as `nobody` when the test is root (so that
    // the test process is "another user").
    void Prepare() {
        WriteFile(runner.SettingsFile(), SettingsWithOptions(""));
        uid_ = ::geteuid();
        if (IsRoot()) {
            runner.RunAsUser(kNobody, kNobody);
            uid_ = kNobody;
        }
    }
    QString Document(const QString& name) {
        const QString path = WriteFile(runner.Home() + "/" + name, "text of " + name.toUtf8());
        if (IsRoot()) ::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
        return path;
    }
    uid_t uid_ = 0;
};

// "<temp>/quillory-<uid>" made by someone else (as root: a folder of root's; otherwise a
// symbolic link planted in its place) and no XDG_RUNTIME_DIR: the program starts normally in
// a private folder of its own, and a second start finds it there and hands over.
TEST_F(StartUp, ARuntimeFolderTakenByAnotherUserDoesNotStopTheStart) {
    Prepare();
    runner.OverrideEnvironment("XDG_RUNTIME_DIR", QString());
    const QString temp = runner.Home() + "/tmp";
    const QString taken = temp + QStringLiteral("/quillory-%1").arg(uid_);
    if (IsRoot()) {
        ASSERT_TRUE(QDir().mkpath(taken)); // root's, mode 0755
    } else {
        ASSERT_TRUE(QDir().mkpath(runner.Home() + "/elsewhere"));
        ASSERT_EQ(::symlink(QFile::encodeName(runner.Home() + "/elsewhere").constData(),
                            QFile::encodeName(taken).constData()),
                  0);
    }
    const QString a = Document("a.txt");
    const QString b = Document("b.txt");

    QProcess& first = runner.Start({a});
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + a), "Quillory (" + a + ")");
    QProcess& second = runner.Start({b});
    EXPECT_TRUE(ProgramRunner::WaitForExit(second)) << "the second start did not hand over";
    EXPECT_EQ(runner.WaitForWindowTitle("Quillory (" + b), "Quillory (" + b + ")");
    EXPECT_EQ(runner.WindowTitles().size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(runner.Boxes(), QStringList{});

    // The other one's folder is left as it was; the program's own is private.
    const struct stat takenStat = Lstat(taken);
    if (IsRoot()) {
        EXPECT_TRUE(S_ISDIR(takenStat.st_mode));
        EXPECT_EQ(takenStat.st_uid, 0u);
        EXPECT_EQ(takenStat.st_mode & 07777, 0755u);
    } else {
        EXPECT_TRUE(S_ISLNK(takenStat.st_mode));
        EXPECT_EQ(Entries(runner.Home() + "/elsewhere"), QStringList{});
    }
    const QStringList own =
        Entries(temp).filter(QRegularExpression(QStringLiteral("^quillory-%1-......$").arg(uid_)));
    ASSERT_EQ(own.size(), 1) << Entries(temp).join(", ").toStdString();
    const struct stat ownStat = Lstat(temp + "/" + own[0]);
    EXPECT_TRUE(S_ISDIR(ownStat.st_mode));
    EXPECT_EQ(ownStat.st_uid, uid_);
    EXPECT_EQ(ownStat.st_mode & 07777, 0700u);
    if (HasFailure()) runner.Screenshot(QDir::tempPath() + "/quillory-taken-runtime.png");
}

// Runtime folders that others can reach, with a listener of the test process on the channel's
// name in each: the program starts with its file in a window of its own and the listener gets
// not one byte. Rows that need another user run as root only; the shared folder runs always.
TEST_F(StartUp, NoFileNameGoesToAChannelSomeoneElseCouldServe) {
    struct TCase {
        const char* name;
        bool needsRoot;
        mode_t mode;               // of the folder given as XDG_RUNTIME_DIR
        bool programOwnsTheFolder; // else the test process owns it
        bool connectionAllowed;    // the program may connect, check the peer and leave
    };
    const TCase cases[] = {
        {"XDG_RUNTIME_DIR others may write in", false, 01777, false, false},
        {"XDG_RUNTIME_DIR of the user but open to all", true, 0777, true, false},
        {"XDG_RUNTIME_DIR of another user", true, 0700, false, false},
        {"the user's private folder with a channel of another user", true, 0700, true, true},
    };
    for (const TCase& c : cases) {
        if (c.needsRoot && !IsRoot()) continue;
        SCOPED_TRACE(c.name);
        ProgramRunner r;
        WriteFile(r.SettingsFile(), SettingsWithOptions(""));
        uid_t uid = ::geteuid();
        if (IsRoot()) {
            r.RunAsUser(kNobody, kNobody);
            uid = kNobody;
        }
        const QString dir = r.Home() + "/shared";
        ASSERT_TRUE(QDir().mkpath(dir));
        TListener listener(ChannelIn(dir, uid));
        ASSERT_TRUE(listener.Listening());
        if (c.programOwnsTheFolder) ::chown(QFile::encodeName(dir).constData(), uid, uid);
        ::chmod(QFile::encodeName(dir).constData(), c.mode);
        r.OverrideEnvironment("XDG_RUNTIME_DIR", dir);
        const QString a = WriteFile(r.Home() + "/a.txt", "secret name\n");
        if (IsRoot()) ::chown(QFile::encodeName(a).constData(), kNobody, kNobody);

        QProcess& program = r.Start({a});
        const QString title = r.WaitForWindowTitle("Quillory (" + a);
        EXPECT_EQ(title.trimmed(), "Quillory (" + a + ")");
        ProgramRunner::WaitFor([] { return false; }, 1000); // let a late connection arrive
        EXPECT_EQ(listener.Bytes(), 0);
        if (!c.connectionAllowed) {
            EXPECT_EQ(listener.Connections(), 0);
        }
        EXPECT_EQ(program.state(), QProcess::Running);
        EXPECT_EQ(r.Boxes(), QStringList{});
    }
}

// A first window that is stopped (SIGSTOP) and a start-up lock held by a start that does not
// go on: the next start waits its time, then opens its file in a window of its own, as an extra
// copy, and says why; the stopped window gets nothing.
TEST_F(StartUp, AStuckFirstInstanceLeavesTheNextStartAWindowOfItsOwn) {
    {
        SCOPED_TRACE("the first window is stopped");
        ProgramRunner r;
        WriteFile(r.SettingsFile(), SettingsWithOptions(""));
        const QString a = WriteFile(r.Home() + "/a.txt", "a\n");
        const QString b = WriteFile(r.Home() + "/b.txt", "b\n");
        QProcess& first = r.Start({a});
        ASSERT_EQ(r.WaitForWindowTitle("Quillory (" + a), "Quillory (" + a + ")");
        ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
        QProcess& second = r.Start({b});
        EXPECT_EQ(r.WaitForBox(0, 60000), kNoAnswer);
        r.AnswerBox({"Return"});
        // (xdotool gives the titles trimmed: the extra copy's leading blank is not seen.)
        EXPECT_EQ(r.WaitForWindowTitle("Quillory (" + b), "Quillory (" + b + ")");
        ::kill(pid_t(first.processId()), SIGCONT);
        ProgramRunner::WaitFor([] { return false; }, 1000);
        EXPECT_EQ(second.state(), QProcess::Running);
        EXPECT_EQ(first.state(), QProcess::Running);
        QStringList titles = r.WindowTitles();
        titles.sort();
        EXPECT_EQ(titles, (QStringList{"Quillory (" + a + ")", "Quillory (" + b + ")"}));
        if (HasFailure()) r.Screenshot(QDir::tempPath() + "/quillory-stopped-first.png");
    }
    {
        SCOPED_TRACE("the start-up lock is held by a start that does not go on");
        ProgramRunner r;
        WriteFile(r.SettingsFile(), SettingsWithOptions(""));
        const QString b = WriteFile(r.Home() + "/b.txt", "b\n");
        const QByteArray lockFile =
            QFile::encodeName(r.Home() + "/run/SingleInstanceProgramHMutex");
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        QProcess& second = r.Start({b});
        EXPECT_EQ(r.WaitForBox(0, 60000), kStartStuck);
        r.AnswerBox({"Return"});
        EXPECT_EQ(r.WaitForWindowTitle("Quillory (" + b), "Quillory (" + b + ")");
        EXPECT_EQ(second.state(), QProcess::Running);
        ::close(fd);
    }
}
