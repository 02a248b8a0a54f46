// Small helpers shared by the end-to-end tests: files, settings files and a fixture that skips
// without a display and keeps a screenshot of a failure.
#pragma once

#include "platform/profile_file.h"
#include "support/program_runner.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

namespace e2e {

inline QString WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<unreadable>");
    return f.readAll();
}

// Every entry of a folder, hidden ones included.
inline QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline TProfileFile ReadProfile(const QString& path) {
    TProfileFile ini;
    QString error;
    if (!ini.Load(path, &error)) ADD_FAILURE() << error.toStdString();
    return ini;
}

// A settings file of this version, so that the program starts as on any later day (no welcome
// texts), with the given lines added to its "Options".
inline QByteArray SettingsWithOptions(const QByteArray& optionLines) {
    return "[Program]\r\nVersion=2.3\r\nV=2300\r\n[Options]\r\n" + optionLines;
}

class Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestDisplay::Instance().Name().isEmpty()) GTEST_SKIP() << "Xvfb is not available";
    }
    void TearDown() override {
        if (HasFailure()) {
            const QString png =
                QDir::tempPath() + QStringLiteral("/quillory-e2e-") +
                QString::fromLatin1(
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                QStringLiteral(".png");
            runner.Screenshot(png);
            std::cerr << "screenshot of the display: " << png.toStdString() << "\n"
                      << "message boxes: " << runner.Boxes().join(" | ").toStdString() << "\n";
        }
    }
    ProgramRunner runner;
};

} // namespace e2e
