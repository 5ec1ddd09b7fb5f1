#include "platform/intbox.h"
#include "platform/piegauge.h"

#include <gtest/gtest.h>

TEST(IntBox, TextThatIsNotAWholeNumberReadsZero)
{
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
    g.setMaxValue(20);
    EXPECT_EQ(g.progress(), 20);
    g.setMaxValue(-5);
    EXPECT_EQ(g.maxValue(), 0);
    EXPECT_EQ(g.progress(), 0);
}
