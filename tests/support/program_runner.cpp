// Xvfb and the real binary for end-to-end tests.
#include "support/program_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Keys sent before the program has taken the focus are lost: at least this long, and until the
// program is idle.
constexpr int kFocusSettleMs = 300;

// Tools are looked up beside the built binary, not beside the private copy in the test's home.
QString toolPath(const char* name) {
    return QFileInfo(QStringLiteral(QUILLORY_BINARY)).absolutePath() + QLatin1Char('/') +
           QLatin1String(name);
}

const QByteArray kRecordEnd = QByteArrayLiteral("\n\x1e\n");
} // namespace

TestDisplay& TestDisplay::Instance() {
    static TestDisplay display;
    return display;
}

TestDisplay::TestDisplay() {
    // -displayfd lets Xvfb choose a free display and tell us its number. -noreset: otherwise the
    // server starts over whenever its last client leaves, and a program started at that moment
    // cannot connect.
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
    xvfb_.start();
    if (!xvfb_.waitForStarted(5000)) return;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The number may come in pieces, so output is gathered until its line end: "7\n" becomes ":7".
    // The loop also ends after 10 s or when Xvfb has exited, and name_ then stays empty.
    while (!out.contains('\n') && t.elapsed() < 10000 && xvfb_.state() == QProcess::Running) {
        xvfb_.waitForReadyRead(200);
        out += xvfb_.readAllStandardOutput();
    }
    if (out.contains('\n')) name_ = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
}

TestDisplay::~TestDisplay() {
    xvfb_.terminate();
    xvfb_.waitForFinished(3000);
}

ProgramRunner::ProgramRunner() {
    const QDir home(home_.path());
    home.mkpath(QStringLiteral("run"));
    // XDG_RUNTIME_DIR points here, and that folder is expected to be open to its owner alone.
    QFile::setPermissions(home_.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    home.mkpath(QStringLiteral("config"));
    home.mkpath(QStringLiteral("tmp"));
    home.mkpath(QStringLiteral("prog"));
    // The copy links only shared libraries, so it runs from anywhere; its folder is private.
    QFile::copy(QStringLiteral(QUILLORY_BINARY), Binary());
    QFile::copy(toolPath("libquillory_box_recorder.so"),
                ProgramDir() + QStringLiteral("/.box_recorder.so"));
}

// Processes have to end before the folder goes, or they could still write into it. home_ is
// declared first and so destroyed last, after this body and the other members.
ProgramRunner::~ProgramRunner() {
    for (auto& p : processes_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    if (thief_) {
        thief_->kill();
        thief_->waitForFinished(3000);
    }
    // Files made by another user, in folders it may have closed, must still go.
    const QString path = home_.path();
    // Links are left out because setPermissions follows them and could change a folder outside the
    // home.
    QDirIterator it(path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

// The order counts: the inherited environment comes first, the runner's values replace parts of
// it, and the overrides come last. xdotool and the probe get this environment as well.
QProcessEnvironment ProgramRunner::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), TestDisplay::Instance().Name());
    // The test main may have put "offscreen" into the inherited environment; with that the program
    // would show no window on the display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path() + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home_.path() + QStringLiteral("/state"));
    env.insert(QStringLiteral("TMPDIR"), home_.path() + QStringLiteral("/tmp"));
    env.remove(QStringLiteral("QUILLORY_TEST"));
    // With this variable set, a Qt program would connect to the session manager of the desktop the
    // tests are run from.
    env.remove(QStringLiteral("SESSION_MANAGER"));
    for (const auto& [name, value] : envOverrides_) {
        // Null and empty differ: QString() removes the variable, QString("") sets it to an empty
        // value. The last override of a name wins.
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    return env;
}

// Needs the right to change owners. startProcess copies the ids at each start, so a process
// already running keeps its user.
void ProgramRunner::RunAsUser(uid_t uid, gid_t gid) {
    uid_ = uid;
    gid_ = gid;
    otherUser_ = true;
    const QByteArray root = QFile::encodeName(home_.path());
    if (::chown(root.constData(), uid, gid) != 0) qWarning("cannot give the home away");
    // Hidden takes in ".box_recorder.so", System takes in sockets and broken links. lchown changes
    // a link itself and not its target.
    QDirIterator it(home_.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (::lchown(QFile::encodeName(it.next()).constData(), uid, gid) != 0)
            qWarning("cannot give %s away", qPrintable(it.filePath()));
}

namespace {
// Arguments and environment as the bytes execve takes, made before the fork (the child only
// calls execve with them).
struct TExecBytes {
    QByteArray program;
    QList<QByteArray> args, env;
    std::vector<char*> argv, envp;
    // Call it once, when args and env are complete: the arrays point into these byte arrays, so an
    // item added later would be missing and a changed one could leave a stale pointer. execve
    // needs the null pointer that ends each list.
    void Seal() {
        argv.push_back(program.data());
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};
} // namespace

QProcess& ProgramRunner::StartRaw(const QStringList& args, const QString& workingDir) {
    return startProcess(args, nullptr, workingDir);
}

QProcess& ProgramRunner::StartWithArgumentBytes(const QList<QByteArray>& args,
                                                const QString& workingDir) {
    QList<QByteArray> all{QFile::encodeName(QStringLiteral("/INI=") + SettingsFile())};
    all += args;
    return startProcess({}, &all, workingDir);
}

// All three public starts end here. `bytes` is null for ordinary arguments; otherwise it replaces
// `args`. The returned reference holds until the runner is destroyed.
QProcess& ProgramRunner::startProcess(const QStringList& args, const QList<QByteArray>* bytes,
                                      const QString& workingDir) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = Environment();
    // Set after Environment(), so overrides do not touch these two variables, and only here, so
    // xdotool and the probe run without the recorder.
    env.insert(QStringLiteral("LD_PRELOAD"), ProgramDir() + QStringLiteral("/.box_recorder.so"));
    env.insert(QStringLiteral("QUILLORY_BOX_LOG"), home_.path() + QStringLiteral("/boxes.log"));
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(workingDir.isEmpty() ? home_.path() : workingDir);
    process->setProgram(Binary());
    process->setArguments(args);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // QProcess passes arguments through Qt's name encoding, which loses bytes that are not
    // UTF-8: arguments given as bytes are handed to execve by the child itself.
    std::shared_ptr<TExecBytes> exec;
    if (bytes) {
        // Copies of the child modifier share this one object. A copied TExecBytes would still
        // point into the buffers of the first.
        exec = std::make_shared<TExecBytes>();
        exec->program = QFile::encodeName(Binary());
        exec->args = *bytes;
        for (const QString& e : env.toStringList())
            exec->env << e.toLocal8Bit();
        exec->Seal();
    }
    if (otherUser_ || fileSizeLimit_ >= 0 || exec) {
        // Values are captured instead of `this`, so a later RunAsUser or LimitFileSize does not
        // reach a process already set up.
        const bool otherUser = otherUser_;
        const uid_t uid = uid_;
        const gid_t gid = gid_;
        const qint64 limit = fileSizeLimit_;
        process->setChildProcessModifier([otherUser, uid, gid, limit, exec] {
            if (limit >= 0) {
                const struct rlimit fsize { rlim_t(limit), rlim_t(limit) };
                // The exit code tells which step failed: 121 the change of user, 122 the size
                // limit, 123 execve.
                if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0) ::_exit(122);
            }
            // Groups go before the user: once setuid has given up root, the process may no longer
            // change them. A failure ends the child, so the program never runs as the wrong user.
            if (otherUser &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(121);
            // A successful execve does not return, so QProcess's own exec is reached only when no
            // byte arguments were given.
            if (exec) {
                ::execve(exec->argv[0], exec->argv.data(), exec->envp.data());
                ::_exit(123);
            }
        });
    }
    process->start();
    process->waitForStarted(5000);
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    processes_.push_back(std::move(process));
    return *processes_.back();
}

QProcess& ProgramRunner::Start(const QStringList& args, const QString& workingDir) {
    return StartRaw(QStringList{QStringLiteral("/INI=") + SettingsFile()} + args, workingDir);
}

QString ProgramRunner::XDoTool(const QStringList& args, int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Not trimmed, unlike XDoTool: clipboard text must keep its blanks and line ends.
QString ProgramRunner::probe(const QStringList& args, int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(toolPath("quillory_x_probe"), args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString ProgramRunner::ClipboardText() const {
    return probe({QStringLiteral("clipboard")});
}

QString ProgramRunner::WaitForWindowId(const QString& titlePrefix, int timeoutMs) const {
    QString found;
    WaitFor(
        [&] {
            for (const QString& id : windowsOfProgram())
                if (XDoTool({QStringLiteral("getwindowname"), id}).startsWith(titlePrefix)) {
                    found = id;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// An output of "12\n34" gives two ids. SkipEmptyParts makes an empty output give no ids instead of
// one empty id.
QStringList ProgramRunner::windowsOfProgram() const {
    return XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--class"), QStringLiteral("quillory")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ProgramRunner::WindowTitles() const {
    QStringList titles;
    for (const QString& id : windowsOfProgram()) {
        const QString title = XDoTool({QStringLiteral("getwindowname"), id});
        if (title.startsWith(QLatin1String("Quillory (")) ||
            title.startsWith(QLatin1String(" Quillory (")))
            titles << title;
    }
    return titles;
}

QString ProgramRunner::WaitForWindowTitle(const QString& prefix, int timeoutMs) const {
    QString found;
    WaitFor(
        [&] {
            for (const QString& title : WindowTitles())
                if (title.startsWith(prefix) || title.trimmed().startsWith(prefix)) {
                    found = title;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

QString ProgramRunner::WaitForWindowNamed(const QString& title, int timeoutMs) const {
    QString found;
    WaitFor(
        [&] {
            for (const QString& id : windowsOfProgram())
                if (XDoTool({QStringLiteral("getwindowname"), id}) == title) {
                    found = id;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

QString ProgramRunner::WaitForMainWindow(int timeoutMs) const {
    QString found;
    WaitFor(
        [&] {
            for (const QString& id : windowsOfProgram()) {
                const QString title = XDoTool({QStringLiteral("getwindowname"), id});
                if (title.trimmed().startsWith(QLatin1String("Quillory ("))) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QStringList ProgramRunner::BoxWindows() const {
    QStringList boxes;
    for (const QString& id : windowsOfProgram())
        if (XDoTool({QStringLiteral("getwindowname"), id}) == QLatin1String("Quillory"))
            boxes << id;
    return boxes;
}

void ProgramRunner::Focus(const QString& window) const {
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // The pause comes first because a program that has not yet noticed the focus uses no processor
    // time and would pass for idle.
    QThread::msleep(kFocusSettleMs);
    WaitUntilIdle(30000, 300); // a loaded machine takes longer
}

void ProgramRunner::Type(const QString& window, const QString& text) const {
    Focus(window);
    // At 20 ms a character, 60 s are enough for at most 3000 characters.
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}, 60000);
}

void ProgramRunner::Keys(const QString& window, const QStringList& keys) const {
    // The focus is set once, not for each key: a key may open a menu or a dialog, and the next one
    // must go there and not back to `window`.
    Focus(window);
    for (const QString& key : keys) {
        XDoTool({QStringLiteral("key"), key});
        // A menu opened by one key must be there for the next.
        QThread::msleep(100);
        WaitUntilIdle(10000, 150);
    }
}

// The focus holder starts on the first call and is kept until the destructor. It is not in
// processes_, so WaitUntilIdle leaves its processor time out.
void ProgramRunner::Reactivate(const QString& window) {
    if (!thief_) {
        thief_ = std::make_unique<QProcess>();
        thief_->setProcessEnvironment(Environment());
        thief_->start(toolPath("quillory_x_probe"),
                      {QStringLiteral("window"), QStringLiteral("x-probe focus holder")});
        thief_->waitForReadyRead(10000);
        WaitFor(
            [&] {
                thiefWindow_ =
                    XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("x-probe focus holder")})
                        .section(QLatin1Char('\n'), 0, 0);
                return !thiefWindow_.isEmpty();
            },
            10000);
    }
    WaitUntilIdle();
    Focus(thiefWindow_);
    WaitUntilIdle();
    Focus(window);
}

// The total is sampled every 50 ms, and the quiet time starts again when it has grown by more than
// one tick. Processes that the programs start themselves are not counted.
bool ProgramRunner::WaitUntilIdle(int timeoutMs, int quietMs) const {
    // Processor time of the running programs, in clock ticks (fields 14 and 15 of "stat").
    const auto used = [this] {
        qint64 ticks = 0;
        for (const auto& p : processes_) {
            if (p->state() == QProcess::NotRunning) continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(p->processId()));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray line = stat.readAll();
            // The name in parentheses may hold blanks: count fields after its end.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // The part after the name starts with field 3, so field 14 has index 11 and field 15
            // has index 12.
            if (fields.size() > 12) ticks += fields[11].toLongLong() + fields[12].toLongLong();
        }
        return ticks;
    };
    QElapsedTimer t;
    t.start();
    qint64 last = used();
    QElapsedTimer quiet;
    quiet.start();
    while (t.elapsed() < timeoutMs) {
        QThread::msleep(50);
        const qint64 now = used();
        // When a process ends, its ticks drop out of the sum; the negative difference does not
        // count as work.
        if (now - last > 1) quiet.restart(); // more than one tick in 50 ms: still working
        last = now;
        if (quiet.elapsed() >= quietMs) return true;
    }
    return false;
}

QStringList ProgramRunner::Boxes() const {
    QFile log(home_.path() + QStringLiteral("/boxes.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList texts;
    const QByteArray bytes = log.readAll();
    // For "Save?\n\x1e\nDone\n\x1e\n" the first mark is at 5, which gives "Save?" and start 8; the
    // next is at 12, which gives "Done" and start 15; then none is found. A last record without
    // its mark is left for a later call.
    for (qsizetype start = 0;;) {
        const qsizetype end = bytes.indexOf(kRecordEnd, start);
        if (end < 0) break;
        texts << QString::fromUtf8(bytes.mid(start, end - start));
        start = end + kRecordEnd.size();
    }
    return texts;
}

QString ProgramRunner::WaitForBox(int index, int timeoutMs) const {
    QString text;
    WaitFor(
        [&] {
            const QStringList texts = Boxes();
            // The log keeps boxes that are long closed, and a record may be there before its
            // window, so both are checked. Index 1 needs two records.
            if (texts.size() <= index || BoxWindows().isEmpty()) return false;
            text = texts[index];
            return true;
        },
        timeoutMs);
    return text;
}

void ProgramRunner::AnswerBox(const QStringList& keys) const {
    // The list is taken once, so the wait below is for the answered box even if another opens at
    // once.
    const QStringList boxes = BoxWindows();
    if (boxes.isEmpty()) return;
    Keys(boxes.last(), keys);
    // The box is gone before the next step looks for the next one.
    WaitFor([&] { return !BoxWindows().contains(boxes.last()); }, 5000);
}

bool ProgramRunner::WaitForExit(QProcess& process, int timeoutMs) {
    // waitForFinished returns false for a process that has already ended, so the state is looked
    // at first.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Searches /proc instead of processes_, so instances that the program itself started count too.
int ProgramRunner::RunningCount() const {
    int count = 0;
    // The link in /proc is a resolved path, so the path of the copy is resolved before the two are
    // compared.
    const QString binary = QFileInfo(Binary()).canonicalFilePath();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        pid.toInt(&number);
        if (!number) continue;
        const QString exe =
            QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        if (!exe.isEmpty() && exe == binary) ++count;
    }
    return count;
}

// The condition is tested before the time, so a time-out of 0 still tests it once. The call may
// overrun by the length of one test and a 50 ms pause.
bool ProgramRunner::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (done()) return true;
        if (t.elapsed() >= timeoutMs) return false;
        QThread::msleep(50);
        // Lets QProcess notice processes that ended.
        QCoreApplication::processEvents();
    }
}

void ProgramRunner::Screenshot(const QString& png) const {
    probe({QStringLiteral("screenshot"), png});
}
