// The platform seams: the fonts of the window and the start of a program of the working folder,
// as they behave on the platform the test runs on.

#include "platform/launch.h"
#include "platform/widgets.h"
#include "tests/support/programfolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QThread>

#include <gtest/gtest.h>

TEST(PlatformFonts, EveryFamilyOfTheWindowComesOutInAnInstalledFace)
{
    struct Case {
        const char *family;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {"Arial", 13, false},
        {"Arial", 20, true},
        {"Arial Narrow", 27, false},
        {"Tahoma", 11, false},
        {"Arial Rounded MT Bold", 27, false},
    };
    const QStringList installed = QFontDatabase::families();
    for (const Case &c : cases) {
        const QFont font = winFont(QString::fromLatin1(c.family), c.pixels, c.bold);
        SCOPED_TRACE(c.family);
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_TRUE(installed.contains(font.family(), Qt::CaseInsensitive))
            << font.family().toStdString() << " is not installed";
        // The face the window system really gives is the one chosen, not a silent substitute.
        EXPECT_EQ(QFontInfo(font).family().toLower().toStdString(),
                  font.family().toLower().toStdString());
        if (c.bold)
            EXPECT_TRUE(font.bold());
    }
    // A heavy face stays heavy when a stand-in shows it.
    const QFont rounded = winFont(QStringLiteral("Arial Rounded MT Bold"), 27);
    if (rounded.family() != QLatin1String("Arial Rounded MT Bold"))
        EXPECT_TRUE(rounded.bold());
    // A family the window does not name is passed on as it is.
    EXPECT_EQ(winFont(QStringLiteral("Courier New"), 12).family(), QStringLiteral("Courier New"));
}

TEST(PlatformLaunch, StartsAProgramOfTheWorkingFolderByAnyCaseOfItsName)
{
    ProgramFolder folder;
    setLaunchHook({}); // the real start, not the folder's record of it
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVIK_STANDIN_EXE),
                            folder.path() + QStringLiteral("/TarvidErevuz.exe")));
    ASSERT_TRUE(launchProgram(QStringLiteral("tarviderevuz.EXE")));
    // The stand-in leaves its mark in the working folder it was given.
    QDeadlineTimer deadline(20000);
    while (!folder.exists(QStringLiteral("standin.mark")) && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(folder.exists(QStringLiteral("standin.mark")));
    EXPECT_FALSE(launchProgram(QStringLiteral("Missing.exe")));
}
