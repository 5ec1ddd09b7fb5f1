#include "platform/contrast.h"
#include "platform/textfader.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(Contrast, RatiosOfKnownColourPairs)
{
    struct Case {
        QColor a, b;
        double ratio;
    };
    const std::vector<Case> cases = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(118, 118, 118), Qt::white, 4.54},   // the lightest grey that passes on white
        {QColor(33, 53, 171), Qt::white, 9.71},    // the window's dark blue
        {QColor(255, 255, 0), QColor(128, 0, 0), 10.2}, // menu highlight on the maroon column
        {QColor(255, 128, 0), Qt::white, 2.52},     // the orange gauge colour on white
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(contrastRatio(c.a, c.b), contrastRatio(c.b, c.a));
    }
}

TEST(Contrast, AdjustingChangesTheColourByTheLeastThatReachesTheRatio)
{
    struct Case {
        QColor color, background;
    };
    const std::vector<Case> cases = {
        {QColor(255, 128, 0), Qt::white},           // orange on white: darker
        {QColor(143, 172, 239), QColor(33, 53, 171)}, // light blue on dark blue: lighter
        {QColor(128, 0, 0), QColor(33, 53, 171)},   // maroon on dark blue
        {QColor(200, 200, 200), QColor(190, 190, 190)},
    };
    for (const Case &c : cases) {
        const QColor adjusted = adjustForContrast(c.color, c.background);
        EXPECT_GE(contrastRatio(adjusted, c.background), 4.5) << c.color.name().toStdString();
        // One step of lightness less far from the original misses the ratio.
        const int l = c.color.toHsl().lightness(), la = adjusted.toHsl().lightness();
        const int back = la > l ? la - 1 : la + 1;
        const QColor closer = QColor::fromHsl(c.color.toHsl().hslHue(),
                                              c.color.toHsl().hslSaturation(), back);
        EXPECT_LT(contrastRatio(closer, c.background), 4.5) << c.color.name().toStdString();
    }
    // A colour that passes stays as it is.
    EXPECT_EQ(adjustForContrast(QColor(33, 53, 171), Qt::white), QColor(33, 53, 171));
    // Mid grey cannot reach 7:1 with either of black or white text: the better one is given.
    EXPECT_EQ(adjustForContrast(QColor(119, 119, 119), QColor(119, 119, 119), 7.0),
              QColor(Qt::black));
}

TEST(Contrast, MeasuresRenderedTextAgainstWhatIsBehindIt)
{
    QWidget page;
    page.resize(420, 200);
    page.setStyleSheet("QWidget#page { background: rgb(33, 53, 171); }");
    page.setObjectName("page");
    auto *good = new QLabel("Road Rules", &page);
    good->setObjectName("Good");
    good->setGeometry(10, 10, 300, 30);
    good->setStyleSheet("color: white; font-size: 17px;");
    auto *poor = new QLabel("Vehicle Controls", &page);
    poor->setObjectName("Poor");
    poor->setGeometry(10, 50, 300, 30);
    poor->setStyleSheet("color: rgb(128, 0, 0); font-size: 17px;");
    auto *entry = new TextFader(&page, "Entry");
    entry->setGeometry(10, 100, 300, 38);
    entry->setLines({"Road Signs / Signals"});
    entry->setFontColor(Qt::yellow);
    QFont large = entry->font();
    large.setPixelSize(27);
    entry->setFont(large);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const TextContrast white = measureWidgetContrast(good);
    ASSERT_TRUE(white.hasText);
    EXPECT_EQ(white.background, QColor(33, 53, 171));
    EXPECT_NEAR(white.typical, contrastRatio(Qt::white, QColor(33, 53, 171)), 0.01);
    EXPECT_GE(white.worst, 4.5);

    // The fader is measured with its line shown whole, even while it fades in.
    EXPECT_TRUE(entry->active());
    const TextContrast yellow = measureWidgetContrast(entry);
    ASSERT_TRUE(yellow.hasText);
    EXPECT_GE(yellow.worst, 3.0);

    const QList<ContrastFinding> findings = checkPageContrast(&page);
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings.first().widget, "Poor");
    EXPECT_EQ(findings.first().text, "Vehicle Controls");
    EXPECT_DOUBLE_EQ(findings.first().required, 4.5);
    EXPECT_LT(findings.first().measured.worst, 3.0);
}

// What a page check leaves out: the frame of a square around a number (not behind the text), a
// disabled control, a text under an opaque panel shown over the page, and the covered part of a
// text that a framed dialog half hides. A faint text beside them is still found.
TEST(Contrast, PageCheckReadsTextAgainstWhatItSitsOnAndSkipsWhatCannotBeRead)
{
    QWidget page;
    page.resize(420, 240);
    page.setObjectName("page");
    page.setStyleSheet("QWidget#page { background: white; }");
    auto *square = new QLabel("68", &page);
    square->setObjectName("Square");
    square->setGeometry(10, 10, 30, 30);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet("color: black; background: white; border: 2px solid rgb(128, 0, 0);"
                          "font-size: 11px;");
    auto *disabled = new QLabel("Next", &page);
    disabled->setObjectName("Disabled");
    disabled->setGeometry(60, 10, 100, 24);
    disabled->setStyleSheet("color: rgb(220, 220, 220);");
    disabled->setEnabled(false);
    auto *under = new QLabel("Learning Progress Chart", &page);
    under->setObjectName("Under");
    under->setGeometry(10, 60, 300, 24);
    under->setStyleSheet("color: white;");
    auto *panel = new QFrame(&page);
    panel->setGeometry(0, 50, 420, 80);
    panel->setStyleSheet("background: white; border: 2px solid rgb(33, 53, 171);");
    auto *faint = new QLabel("Road Signs", &page);
    faint->setObjectName("Faint");
    faint->setGeometry(10, 150, 300, 24);
    faint->setStyleSheet("color: rgb(200, 200, 200);");
    auto *half = new QLabel("C. drive through a red traffic light", &page);
    half->setObjectName("Half");
    half->setGeometry(10, 190, 300, 24);
    half->setStyleSheet("color: black;");
    auto *dialog = new QFrame(&page);
    dialog->setGeometry(200, 180, 220, 60);
    dialog->setStyleSheet("background: white; border: 2px solid rgb(128, 0, 0);");
    page.resize(420, 260);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const QList<ContrastFinding> findings = checkPageContrast(&page);
    QStringList names;
    for (const ContrastFinding &f : findings)
        names << f.widget;
    EXPECT_EQ(names, QStringList{"Faint"});
    // The square's number is read against its white face, however close the frame.
    EXPECT_GE(measureWidgetContrast(square).worst, 4.5);
}
