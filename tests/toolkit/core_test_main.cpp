// Entry of the window-layer tests: the toolkit creates the QApplication itself.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "toolkit/toolkit.h"

int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment; keep it headless there too.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME")) qputenv("QT_QPA_PLATFORMTHEME", "");
    testing::InitGoogleTest(&argc, argv);
    tk::initialize(argc, argv);
    return RUN_ALL_TESTS();
}
