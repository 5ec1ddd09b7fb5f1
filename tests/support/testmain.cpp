// Test entry: Qt on the build's test platform (offscreen on Linux, the window system's own in a
// Windows build), with the trainer's application object, so handlers and timers run as they do in
// the program.

#include "platform/application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", TARVIK_TEST_PLATFORM);
    ::testing::InitGoogleTest(&argc, argv);
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    return RUN_ALL_TESTS();
}
