// Test entry: Qt on the offscreen platform, with the trainer's application object, so handlers
// and timers run as they do in the program.

#include "platform/application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TrainerApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvirUvevavaz"));
    return RUN_ALL_TESTS();
}
