// Entry of every editor test program: a QApplication and the toolkit set up before the tests.

#include <gtest/gtest.h>

#include <QApplication>

#include "toolkit/toolkit.h"

int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment; keep it headless there too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) qputenv("QT_QPA_PLATFORMTHEME", "");
    QApplication app(argc, argv);
    tk::initialize(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
