/*
 * Checks three widgets by their values and pictures, without showing a window: a number box that
 * reads bad text as zero, a gauge that holds its progress in range, and a picture box that must
 * notice when a file it has kept was changed on disk.
 */
#include "platform/intbox.h"
#include "platform/piegauge.h"
#include "platform/widgets.h"
#include "tests/support/programfolder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

TEST(IntBox, TextThatIsNotAWholeNumberReadsZero)
{
    // A number at the start is not enough: "4.5" is not cut to 4, nor "12abc" to 12.
    const std::vector<std::pair<QString, int>> cases = {
        {"42", 42}, {"-2", -2}, {"x", 0}, {"", 0}, {"4.5", 0}, {"12abc", 0}};
    for (const auto &[text, value] : cases) {
        IntBox box;
        box.setText(text);
        EXPECT_EQ(box.value(), value) << text.toStdString();
    }
}

TEST(PieGauge, ProgressStaysWithinZeroAndMaximum)
{
    PieGauge g;
    g.setMaxValue(66);
    g.setProgress(70);
    EXPECT_EQ(g.progress(), 66);
    g.setProgress(-3);
    EXPECT_EQ(g.progress(), 0);
    g.setProgress(50);
    // Lowering the maximum pulls the progress down with it, from 50 to 20, so the order of the two
    // setters cannot leave it out of range.
    g.setMaxValue(20);
    EXPECT_EQ(g.progress(), 20);
    g.setMaxValue(-5);
    EXPECT_EQ(g.maxValue(), 0);
    EXPECT_EQ(g.progress(), 0);
}

TEST(PictureBox, AChangedPictureFileIsShownAgainNotTheKeptOne)
{
    ProgramFolder folder;
    // ASSERT_TRUE returns from this lambda alone, which therefore has to return void; the test
    // itself goes on after a failed save.
    const auto writePicture = [](const QString &path, Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    };
    // Each picture has a single colour, so one pixel tells which file is shown.
    const auto shown = [](PictureBox &box) { return box.picture().toImage().pixelColor(0, 0); };
        PictureBox box(nullptr, QStringLiteral("box"));
    // Written over in place, within the same moment and at the same size; then replaced by
    // another file renamed over it.
    writePicture(QStringLiteral("images/p.png"), Qt::red);
    box.loadFromFile(QStringLiteral("images\\P.PNG"));
    EXPECT_EQ(shown(box), QColor(Qt::red));
    writePicture(QStringLiteral("images/p.png"), Qt::blue);
    box.loadFromFile(QStringLiteral("images\\p.png"));
    EXPECT_EQ(shown(box), QColor(Qt::blue));
    writePicture(QStringLiteral("images/q.png"), Qt::green);
    // QFile::rename does not write over an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(QStringLiteral("images/p.png")));
    ASSERT_TRUE(QFile::rename(QStringLiteral("images/q.png"), QStringLiteral("images/p.png")));
    box.loadFromFile(QStringLiteral("images\\p.png"));
    EXPECT_EQ(shown(box), QColor(Qt::green));
    // The same file again comes from what was kept, and looks the same.
    box.loadFromFile(QStringLiteral("images\\p.png"));
    EXPECT_EQ(shown(box), QColor(Qt::green));
}
