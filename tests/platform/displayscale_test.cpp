#include "platform/displayscale.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DisplayScale, TheSettingIsOneOfTheOfferedScales)
{
    QTemporaryDir dir;
    const std::vector<std::pair<QByteArray, int>> cases = {
        {"125", 125}, {"200", 200}, {"150%", 150}, {"130", 125}, {"190", 200},
        {"400", 200}, {"50", 100},  {"large", 100}, {"", 100},   {"-150", 100}};
    int n = 0;
    for (const auto &[value, scale] : cases) {
        // A file of its own for each case: QSettings keeps what it read of a file.
        const QString ini = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Display]\r\nScale=" + value + "\r\n");
        file.close();
        EXPECT_EQ(displayScaleSetting(ini), scale) << value.toStdString();
    }
    EXPECT_EQ(displayScaleSetting(dir.filePath("none.ini")), 100);
}

TEST(DisplayScale, AWindowThatDoesNotFitIsScaledDownToTheLargestThatFits)
{
    const QSize window = windowSizeWithFrame({1008, 730});
    struct Case {
        QSize screen; // physical pixels of the available area
        double requested;
        bool shrinks;
    };
    const std::vector<Case> cases = {
        {{1366, 728}, 1.25, true},  {{1920, 1040}, 1.75, true}, {{1920, 1040}, 1.25, false},
        {{1280, 984}, 1.5, true},   {{2560, 1400}, 1.75, false}, {{1024, 700}, 1.0, true},
    };
    for (const Case &c : cases) {
        // The screen as Qt reports it at the requested factor: logical pixels.
        const QSize logical(int(c.screen.width() / c.requested),
                            int(c.screen.height() / c.requested));
        const double factor = fittingScaleFactor(c.requested, window, logical);
        EXPECT_EQ(factor < c.requested, c.shrinks) << c.screen.width() << " " << c.requested;
        EXPECT_LE(window.width() * factor, c.screen.width());
        EXPECT_LE(window.height() * factor, c.screen.height());
        // Shrunk no more than it must: a little larger would run off in one direction.
        if (c.shrinks)
            EXPECT_TRUE(window.width() * (factor + 0.02) > c.screen.width() ||
                        window.height() * (factor + 0.02) > c.screen.height());
    }
}
