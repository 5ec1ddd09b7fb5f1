/*
 * Checks that the custom controls can be used without a mouse, in two ways: through the accessible
 * interface that assistive software queries, and through key presses sent to the widgets. Most
 * tests build a Page, whose controls raise counters when they act, so an action is proved by
 * reading a count. The accessible tests query the interfaces without showing a window, while the
 * keyboard tests call showActive() first, because focus needs an active window. The last test
 * paints controls with and without focus and compares pixels against the page colour.
 */
#include "platform/accessibility.h"
#include "platform/contrast.h"
#include "platform/piegauge.h"
#include "platform/textfader.h"
#include "platform/widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Installs on every call, so no test depends on another having run before it;
// installAccessibility() must therefore bear being repeated. The returned interface belongs to
// Qt's accessibility cache and must not be deleted by the caller.
QAccessibleInterface *accessible(QWidget *w)
{
    installAccessibility();
    return QAccessible::queryAccessibleInterface(w);
}

// True means that a press action was offered and sent, not that the control reacted, so callers
// also check a counter. A control without an action interface, or without press among its actions,
// gives false.
bool press(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// A page with the custom controls, in the order Tab should visit them.
struct Page {
    // Must stay the first member: the initialisers below pass &window as parent, and members are
    // built in order of declaration. The window also deletes these children, so Page frees nothing
    // itself.
    QWidget window;
    TextFader *entry1 = new TextFader(&window, "Entry1");
    TextFader *heading = new TextFader(&window, "Heading");
    PictureBox *picture = new PictureBox(&window, "Picture");
    QLabel *option = new QLabel("<b>1.</b> Stop", &window);
    TextFader *entry2 = new TextFader(&window, "Entry2");
    int entryClicks = 0, pictureClicks = 0, optionChoices = 0;

    Page()
    {
        window.resize(400, 300);
        entry1->setLines({"Road Signs / Signals"});
        entry2->setLines({"Exit Program"});
        heading->setLines({"Light Motor Vehicle Course"});
        entry1->setGeometry(10, 10, 300, 38);
        heading->setGeometry(10, 50, 300, 38);
        picture->setGeometry(10, 90, 100, 100);
        option->setGeometry(120, 90, 200, 30);
        entry2->setGeometry(10, 200, 300, 38);
        entry1->setClickable(true);
        entry2->setClickable(true);
        picture->setClickable(true);
        picture->setAccessibleName("Light motor vehicle");
        QObject::connect(entry1, &TextFader::clicked, [this] { ++entryClicks; });
        QObject::connect(entry2, &TextFader::clicked, [this] { ++entryClicks; });
        QObject::connect(picture, &PictureBox::clicked, [this] { ++pictureClicks; });
        AccessibleChoice::attach(option, AccessibleChoice::Kind::Radio,
                                 [this] { ++optionChoices; });
        // The heading is left out here and is not made clickable above; the tests rely on both Tab
        // and the arrow keys skipping it.
        setTabChain({entry1, picture, option, entry2});
    }

    // The ASSERT ends this function only; a test that called it goes on even if the window did not
    // become active.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST(Accessibility, AClickableFaderIsANamedButtonAndAnyOtherIsText)
{
    Page page;
    QAccessibleInterface *entry = accessible(page.entry1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->role(), QAccessible::Button);
    EXPECT_EQ(entry->text(QAccessible::Name), "Road Signs / Signals");
    EXPECT_TRUE(entry->state().focusable);
    ASSERT_TRUE(press(entry));
    EXPECT_EQ(page.entryClicks, 1);

    QAccessibleInterface *heading = accessible(page.heading);
    EXPECT_EQ(heading->role(), QAccessible::StaticText);
    EXPECT_FALSE(heading->state().focusable);
    EXPECT_FALSE(press(heading));

    // Several lines read as one name, empty lines left out; an accessible name wins.
    TextFader agents(nullptr, "TextFader25");
    agents.setLines({"Tarvik Vuzurira Agents", "", "Recommended Driving schools"});
    EXPECT_EQ(accessible(&agents)->text(QAccessible::Name),
              "Tarvik Vuzurira Agents, Recommended Driving schools");
    page.entry2->setAccessibleName("Exit the program");
    EXPECT_EQ(accessible(page.entry2)->text(QAccessible::Name), "Exit the program");
}

TEST(Accessibility, APictureThatActsAsAButtonIsAButtonAndAnyOtherAGraphic)
{
    Page page;
    QAccessibleInterface *course = accessible(page.picture);
    EXPECT_EQ(course->role(), QAccessible::Button);
    EXPECT_EQ(course->text(QAccessible::Name), "Light motor vehicle");
    ASSERT_TRUE(press(course));
    EXPECT_EQ(page.pictureClicks, 1);

    PictureBox sign(nullptr, "SignPicture");
    sign.setAccessibleName("Stop sign");
    QAccessibleInterface *graphic = accessible(&sign);
    EXPECT_EQ(graphic->role(), QAccessible::Graphic);
    EXPECT_FALSE(graphic->state().focusable);
    EXPECT_FALSE(press(graphic));
}

TEST(Accessibility, AGaugeIsAProgressBarWithItsValueAndPercentage)
{
    PieGauge gauge(nullptr, "GaugeRR");
    gauge.setAccessibleName("Road Rules");
    gauge.setMaxValue(66);
    gauge.setProgress(42);
    QAccessibleInterface *iface = accessible(&gauge);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    EXPECT_EQ(iface->text(QAccessible::Name), "Road Rules");
    // 42 / 66 is 63.6 %, so the percentage is rounded and not cut off.
    EXPECT_EQ(iface->text(QAccessible::Value), "42 of 66 (64 %)");
    QAccessibleValueInterface *value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 42);
    EXPECT_EQ(value->maximumValue().toInt(), 66);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    // The progress was 42 and is not set again: the expected text needs it cut down to the new
    // maximum, and a percentage of 0 where the division would be by zero. The interface obtained
    // earlier must read the gauge's present values.
    gauge.setMaxValue(0);
    EXPECT_EQ(iface->text(QAccessible::Value), "0 of 0 (0 %)");
}

TEST(Accessibility, AnOptionLabelIsARadioButtonWithItsStateAndPlainName)
{
    Page page;
    QAccessibleInterface *option = accessible(page.option);
    EXPECT_EQ(option->role(), QAccessible::RadioButton);
    EXPECT_EQ(option->text(QAccessible::Name), "1. Stop");
    EXPECT_TRUE(option->state().checkable);
    EXPECT_FALSE(option->state().checked);
    // The state is changed behind the interface's back, so the next check shows that it is read
    // live and not kept from the first query.
    AccessibleChoice::of(page.option)->setChecked(true);
    EXPECT_TRUE(option->state().checked);
    ASSERT_TRUE(press(option));
    EXPECT_EQ(page.optionChoices, 1);

    QLabel square("17");
    AccessibleChoice *flag =
        AccessibleChoice::attach(&square, AccessibleChoice::Kind::Check, [] {});
    // A second attach returns the object already there and does not change its kind: the role
    // checked below is still CheckBox, although Radio was asked for here.
    EXPECT_EQ(AccessibleChoice::attach(&square, AccessibleChoice::Kind::Radio, [] {}), flag);
    square.setAccessibleName("Question 17, answered");
    QAccessibleInterface *iface = accessible(&square);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), "Question 17, answered");
}

TEST(Keyboard, TabVisitsTheChainInOrderAndEnterOrSpaceActs)
{
    Page page;
    page.showActive();
    page.entry1->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        visited << (focused->objectName().isEmpty() ? QStringLiteral("option")
                                                    : focused->objectName());
        // Sent to whichever widget has the focus now, so each round starts where the last Tab led.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // The heading is not clickable: Tab passes it by.
    EXPECT_EQ(visited, QStringList({"Entry1", "Picture", "option", "Entry2"}));

    QTest::keyClick(page.entry1, Qt::Key_Return);
    QTest::keyClick(page.entry1, Qt::Key_Space);
    QTest::keyClick(page.picture, Qt::Key_Enter);
    QTest::keyClick(page.option, Qt::Key_Space);
    EXPECT_EQ(page.entryClicks, 2);
    EXPECT_EQ(page.pictureClicks, 1);
    EXPECT_EQ(page.optionChoices, 1);
    // Other keys pass to the page.
    QTest::keyClick(page.entry1, Qt::Key_A);
    EXPECT_EQ(page.entryClicks, 2);
}

TEST(Keyboard, ArrowKeysMoveToTheNextAndPreviousControl)
{
    Page page;
    page.showActive();
    page.entry1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.entry1, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), page.picture);
    QTest::keyClick(page.picture, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), page.option);
    QTest::keyClick(page.option, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), page.picture);
    QTest::keyClick(page.picture, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), page.entry1);
}

TEST(Keyboard, TheFocusFrameStandsOutFromAnyPageByAtLeastThreeToOne)
{
    // The page colours of the window and a few that are hard for any single colour.
    const QList<QColor> pages = {Qt::white,           QColor(33, 53, 171), QColor(128, 0, 0),
                                 QColor(143, 172, 239), QColor(255, 255, 0), Qt::black,
                                 QColor(118, 118, 118), QColor(0, 128, 0)};
    for (const QColor &background : pages) {
        Page page;
        // A sheet without a selector also applies to child widgets, so the controls get the same
        // background as the page they are compared with.
        page.window.setStyleSheet(QStringLiteral("background: %1").arg(background.name()));
        // A standard control given the frame in place of its style's faint mark.
        auto *box = new QCheckBox(QStringLiteral("Show only wrong"), &page.window);
        box->setGeometry(120, 130, 200, 26);
        showFocusRing(box);
        page.showActive();
        for (QWidget *control : QList<QWidget *>{page.entry1, page.picture, page.option, box}) {
            // Focus the keys move shows the frame (the window's first control may hold the
            // focus it was given as the window came up, which shows none).
            control->clearFocus();
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            // geometry() is in the parent's coordinates, which fits grab() because these controls
            // are direct children of the window.
            const QImage shot = page.window.grab(control->geometry()).toImage();
            // Each ring is a band kFocusRingWidth wide: sample the middle of the left edge.
            const int y = shot.height() / 2;
            // Keeps the highest contrast found in either ring, since one ring standing out is
            // enough: where the page colour is close to one ring, the other has to carry the
            // frame. Ring 0 covers x from 0 to kFocusRingWidth - 1, and ring 1 the same number of
            // columns after it.
            double best = 0;
            for (int ring = 0; ring < 2; ++ring) {
                for (int x = ring * kFocusRingWidth; x < (ring + 1) * kFocusRingWidth; ++x)
                    best = std::max(best, contrastRatio(shot.pixelColor(x, y), background));
            }
            EXPECT_GE(best, 3.0) << background.name().toStdString() << " "
                                 << control->metaObject()->className();
            control->clearFocus();
            QApplication::processEvents();
            const QImage plain = page.window.grab(control->geometry()).toImage();
            const int inner = kFocusRingWidth;
            // Compares the first column of both rings, and a change in one is enough: a ring that
            // happens to match the page colour looks the same with and without focus.
            EXPECT_TRUE(plain.pixelColor(0, y) != shot.pixelColor(0, y) ||
                        plain.pixelColor(inner, y) != shot.pixelColor(inner, y))
                << "the frame stays without focus on " << background.name().toStdString();
        }
    }
}
