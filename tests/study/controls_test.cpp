/*
 * Tests the pages where a learner points at the name of a vehicle control and sees its picture and
 * use. TextFader6Click picks the page from the course chosen on the menu; pointing at a label then
 * loads a picture, fills the description and may highlight the label, and leaving undoes this.
 * Most tests call the enter and leave handlers directly, while one sends real Qt events to show
 * that the labels are connected to them. Courses 0 and 1 share a page, so what was set up for one
 * has to be replaced when the other opens it.
 */
#include "tests/study/studyfixture.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QEnterEvent>

namespace {

// Lvc starts with this text. Leaving Label28 brings it back, whereas leaving the other labels
// tried here empties the description.
const char *const kLightHint =
    "Familiarize yourself with the vehicles controls, mouse over the control names on the right";

class Explorer : public StudyTest
{
protected:
    void SetUp() override
    {
        StudyTest::SetUp();
        // Cclutch is left out on purpose: the missing picture test points at the label that needs
        // it.
        for (const char *f : {"defpic", "m0", "Csteer", "Cgear", "Cflicker", "m8", "m1", "m3"})
            folder.writePicture(f);
    }

    QLabel *label(const char *name) const
    {
        // ASSERT_NE cannot be used in a function that returns a value, so an unknown name is
        // recorded as a failure and null is still returned.
        auto *l = form->findChild<QLabel *>(name);
        EXPECT_NE(l, nullptr) << name;
        return l;
    }
};

} // namespace

TEST_F(Explorer, ControlsOpensThePageOfTheCourse)
{
    const struct
    {
        int course;
        QWidget *page;
    } courses[] = {{0, form->LightVT}, {1, form->LightVT}, {2, form->MotorcycleT}};
    for (const auto &c : courses) {
        signIn(c.course);
        // Shown by hand in each round, so the check below proves that opening the controls page
        // hides it.
        form->RichEdit2->show();
        form->TextFader6Click();
        EXPECT_EQ(currentPage(), c.page) << c.course;
        EXPECT_FALSE(form->RichEdit2->isVisibleTo(form->MenuT));
    }
    signIn(1);
    // The name stays filled in and only the course is taken away, which gives the course message
    // and keeps the menu open.
    form->RadioGroup1.setItemIndex(-1);
    form->TextFader6Click();
    EXPECT_EQ(folder.messages, QStringList{kCourseMessage});
    EXPECT_EQ(currentPage(), form->MenuT);
}

TEST_F(Explorer, PointingShowsPictureAndUseAndLeavingClearsThem)
{
    EXPECT_EQ(form->Lvc->text(), kLightHint);
    EXPECT_EQ(label("Label28")->text(), " Steering Wheel");
    EXPECT_EQ(label("Label28")->geometry().topLeft(), QPoint(778, 114));
    EXPECT_EQ(label("Label37")->text(), "Gear Selector");

    const struct
    {
        const char *label;
        PictureBox *box;
        QLabel *description;
        const char *picture;
        const char *use;
        // Whether pointing turns the label's background on; for Label5 it stays off.
        bool highlight;
        const char *defaultPicture;
        const char *afterLeave;
    } cases[] = {
        {"Label28", form->Image15, form->Lvc, "images\\Csteer.png",
         "Used to steer in the direction you want to move provided its safe to do so.", true,
         "images\\defpic.png", kLightHint},
        {"Label18", form->Image15, form->Lvc, "images\\Cgear.png",
         "Use the gear lever to change gears (you cant change gears without pressing down the "
         "clutch).",
         true, "images\\defpic.png", ""},
        {"Label5", form->Image3, form->mvc, "images\\m8.png",
         "Look in the mirrors both right and left to check that it is safe behind and to the "
         "sides of your vehicle.",
         false, "images\\m0.png", ""},
        {"Label34", form->Image3, form->mvc, "images\\m1.png",
         "use the accelerator throttle to increase speed, and release it to reduce speed.", true,
         "images\\m0.png", ""},
    };
    for (const auto &c : cases) {
        QLabel *l = label(c.label);
        EXPECT_FALSE(l->autoFillBackground());
        form->ControlLabelMouseEnter(l);
        EXPECT_EQ(c.box->pictureSource(), c.picture);
        EXPECT_EQ(c.description->text(), c.use);
        EXPECT_EQ(l->autoFillBackground(), c.highlight) << c.label;
        // The colour is in the palette even for Label5, which is not highlighted. Whether it gets
        // painted depends on autoFillBackground alone.
        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(143, 172, 239));
        form->ControlLabelMouseLeave(l);
        EXPECT_EQ(c.box->pictureSource(), c.defaultPicture);
        EXPECT_EQ(c.description->text(), c.afterLeave);
        EXPECT_FALSE(l->autoFillBackground());
    }
    EXPECT_TRUE(folder.messages.isEmpty());
}

TEST_F(Explorer, PointerEventsReachTheHandlers)
{
    QLabel *l = label("Label24");
    // sendEvent delivers the event before it returns, so the result can be checked on the next
    // line without running an event loop.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(l, &enter);
    EXPECT_EQ(form->Image15->pictureSource(), "images\\Cflicker.png");
    EXPECT_TRUE(l->autoFillBackground());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(l, &leave);
    EXPECT_EQ(form->Image15->pictureSource(), "images\\defpic.png");
    EXPECT_EQ(form->Lvc->text(), "");
}

TEST_F(Explorer, MissingPictureIsReportedAndTheRestSkipped)
{
    QLabel *clutch = label("Label21");
    // The failure stops the handler before it changes the description or the highlight. The
    // picture therefore has to be loaded first; otherwise the text would describe a control whose
    // picture is not shown.
    EXPECT_FALSE(guardEvent([&] { form->ControlLabelMouseEnter(clutch); }));
    ASSERT_EQ(folder.messages.size(), 1);
    EXPECT_TRUE(folder.messages.first().contains("Cclutch.png"));
    EXPECT_EQ(form->Lvc->text(), kLightHint);
    EXPECT_FALSE(clutch->autoFillBackground());
}

TEST_F(Explorer, HeavyVehicleCourseShowsTheCabOnTheSamePage)
{
    // The heavy vehicle has its own set of pictures, with names starting with H: pointing at
    // Label28 needs Hsteer, and leaving it needs Hdefpic.
    for (const char *f : {"Hdefpic", "Hsteer"})
        folder.writePicture(f);
    signIn(0);
    form->TextFader6Click();
    ASSERT_EQ(currentPage(), form->LightVT);
    // Before any label is pointed at, the page shows an overview picture from the program's
    // resources, and the course decides which one.
    EXPECT_EQ(form->Image15->pictureSource(), ":/form/Image15hv.png");
    // The labels and their texts stay the light vehicle's; the pictures are the cab's.
    QLabel *steer = label("Label28");
    EXPECT_EQ(steer->text(), " Steering Wheel");
    form->ControlLabelMouseEnter(steer);
    EXPECT_EQ(form->Image15->pictureSource(), "images\\Hsteer.png");
    EXPECT_EQ(form->Lvc->text(),
              "Used to steer in the direction you want to move provided its safe to do so.");
    form->ControlLabelMouseLeave(steer);
    EXPECT_EQ(form->Image15->pictureSource(), "images\\Hdefpic.png");
    EXPECT_EQ(form->Lvc->text(), kLightHint);

    // Back on the menu with the light vehicle: the car's overview and pictures again.
    signIn(1);
    // The page was last set up for course 0, so opening it again must change both the overview and
    // the set of pictures used for pointing.
    form->TextFader6Click();
    EXPECT_EQ(form->Image15->pictureSource(), ":/form/Image15.png");
    form->ControlLabelMouseEnter(steer);
    EXPECT_EQ(form->Image15->pictureSource(), "images\\Csteer.png");
    EXPECT_TRUE(folder.messages.isEmpty());
}
