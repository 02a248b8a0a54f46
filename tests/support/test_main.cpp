// Shared test main: a QApplication on the offscreen platform (unless a display is asked for).
#include "platform/system_paths.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tests run with an empty program directory of their own: no settings file, no welcome
    // texts, nothing written beside the build.
    QTemporaryDir programDir;
    SetProgramDirForTesting(programDir.path());
    // Snapshots of unsaved documents and a settings folder of an installed copy go to folders
    // of the test run, never the user's.
    QTemporaryDir stateDir;
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir.path()));
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
