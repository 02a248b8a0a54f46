// Xvfb and the real binary for end-to-end tests.
#include "support/program_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

TestDisplay& TestDisplay::Instance() {
    static TestDisplay display;
    return display;
}

TestDisplay::TestDisplay() {
    // -displayfd lets Xvfb choose a free display and tell us its number.
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    xvfb_.start();
    if (!xvfb_.waitForStarted(5000)) return;
    QByteArray out;
    QElapsedTimer t;
    t.start();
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
    QDir(home_.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home_.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(home_.path()).mkpath(QStringLiteral("config"));
}

ProgramRunner::~ProgramRunner() {
    for (auto& p : processes_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

QProcessEnvironment ProgramRunner::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), TestDisplay::Instance().Name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path() + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
    env.remove(QStringLiteral("QUILLORY_TEST"));
    return env;
}

QProcess& ProgramRunner::Start(const QStringList& args, const QString& workingDir) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->setWorkingDirectory(workingDir.isEmpty() ? home_.path() : workingDir);
    process->setProgram(QStringLiteral(QUILLORY_BINARY));
    process->setArguments(QStringList{QStringLiteral("/INI=") + SettingsFile()} + args);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    process->waitForStarted(5000);
    processes_.push_back(std::move(process));
    return *processes_.back();
}

QString ProgramRunner::XDoTool(const QStringList& args, int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList ProgramRunner::WindowTitles() const {
    QStringList titles;
    const QStringList ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("Quillory")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids)
        titles << XDoTool({QStringLiteral("getwindowname"), id});
    return titles;
}

QString ProgramRunner::WaitForWindowTitle(const QString& prefix, int timeoutMs) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (const QString& title : WindowTitles())
            if (title.startsWith(prefix) || title.trimmed().startsWith(prefix)) return title;
        QThread::msleep(100);
    }
    return {};
}
