// The updater's tests: its replacement logic and the real program. They share nothing with the
// trainer, like the updater itself.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Inherited by the updater the tests start, which finds only the platform plugin beside it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", TARVIK_TEST_PLATFORM);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
