// The vehicle-controls explorer: the learner points at a control's name and sees its picture and
// what it is for.

#include "platform/errors.h"
#include "platform/palette.h"
#include "shell/Unit2.h"

#include "study/studywidgets.h"

#include <QFile>

namespace {

// One row of a control table. It supplies both the label built on the page and what appears while
// the pointer is on it, so a new control is a new row and needs no handler of its own.
struct Control
{
    // Becomes the label's object name and is the key findControl() searches by. It must be unique
    // over both tables, because the first match wins: a second Label24 among the motorcycle's rows
    // would show the light vehicle's indicators.
    const char *name;
    const char *caption;
    int top;
    const char *picture;
    const char *description;
    // Whether the label fills its background under the pointer. Entering and leaving both test
    // this flag, so whatever one switches on the other switches off.
    bool highlight;
    // Leaving it brings back the page's hint instead of an empty description.
    bool restoresHint;
};

// Tops are 48 or 49 pixels apart and labels 33 high. The last ends at 548 + 33 = 581, inside the
// frame that runs from 50 to 50 + 559 = 609; another row at this spacing needs a larger
// frameHeight in kExplorers. The pictures must keep the images\C prefix, which explorerPicture()
// relies on for the cab.
const Control kLightVehicleControls[] = {
    {"Label24", " Indicators", 66, "images\\Cflicker.png",
     "Use the indicators to signal to others your intention to change lanes or direction, once a "
     "manoeuvre has been completed, make sure the indicator has been cancelled",
     true, false},
    {"Label28", " Steering Wheel", 114, "images\\Csteer.png",
     "Used to steer in the direction you want to move provided its safe to do so.", true, true},
    {"Label19", " Rear View Mirror", 162, "images\\Crear.png",
     "Look in the mirror to check that it is safe behind your vehicle.", true, false},
    {"Label20", " Side Mirrors", 210, "images\\Cmirror.png",
     "Look in the mirrors both right and left to check that it is safe behind and to the sides "
     "of your vehicle.",
     true, false},
    {"Label21", " Clutch Pedal", 258, "images\\Cclutch.png",
     "Use the clutch pedal to disengage the drive between the engine and the gearbox in order to "
     "change gears (Automatic vehicles do not have a clutch pedal)",
     true, false},
    {"Label18", " Gear Lever", 307, "images\\Cgear.png",
     "Use the gear lever to change gears (you cant change gears without pressing down the "
     "clutch).",
     true, false},
    {"Label22", " Foot Brake Pedal", 355, "images\\Cbrake.png",
     "Apply the brakes to slow down or stop,Keep in mind that stopping takes longer when "
     "carrying heavy loads or driving on wet roads",
     true, false},
    {"Label23", " Accelerator Pedal", 403, "images\\Cpetrol.png",
     "Push down on the accelerator to increase speed, and release it to reduce speed.", true,
     false},
    {"Label25", " Windscreen wipers", 451, "images\\Cwiper.png",
     "Use the switch to turn the windscreen wiper(s) on for clear vision while driving in rain, "
     "etc.",
     true, false},
    {"Label26", " Hand break", 499, "images\\Chbrake.png",
     "Use the handbrake to keep the vehicle stationary. Always depress the rachet release when "
     "applying the handbrake.",
     true, false},
    {"Label27", " Hooter/Horn", 548, "images\\Choot.png",
     "Use to warn other road users in an emergency.", true, false},
};

// The last label ends at 424 + 33 = 457, inside the frame's lower edge at 50 + 423 = 473.
const Control kMotorcycleControls[] = {
    {"Label17", "Indicator Controller", 61, "images\\m4.png",
     "Use the indicators to signal to others your intention to change lanes or direction, once a "
     "manoeuvre has been completed, make sure the indicator has been cancelled",
     true, false},
    {"Label1", "Handlebars", 112, "images\\m3.png",
     "Used to steer in the direction you want to move provided its safe to do so.", true, false},
    {"Label5", "Mirrors", 164, "images\\m8.png",
     "Look in the mirrors both right and left to check that it is safe behind and to the sides "
     "of your vehicle.",
     false, false},
    {"Label4", "Clutch Lever", 216, "images\\m9.png",
     "Use the clutch lever to disengage the drive between the engine and the gearbox in order to "
     "change gears (Automatic Motorcycles do not have a clutch lever)",
     false, false},
    {"Label34", "Accelerator Throttle", 268, "images\\m1.png",
     "use the accelerator throttle to increase speed, and release it to reduce speed.", true,
     false},
    {"Label35", "Handbreak", 320, "images\\m10.png",
     "Use the handbrake to reduse speed and to keep the motorcycle stationary", true, false},
    {"Label36", "Foot-Brake Pedal", 372, "images\\m6.png",
     "Use the fooot brake to slow down the motorcycle or to stop", true, false},
    {"Label37", "Gear Selector", 424, "images\\m5.png",
     "Use the gear selector to select or change gears", true, false},
};

// Everything that differs between the two explorer pages. The member pointers let one constant
// table name fields of a window that does not exist yet: buildControlsPages() reads the page and
// fills in the other two, and the hover handlers read them afterwards.
struct Explorer
{
    PagePanel *TForm2::*page;
    PictureBox *TForm2::*picture;
    QLabel *TForm2::*description;
    const char *pictureName;
    const char *descriptionName;
    QRect pictureGeometry;
    PictureBox::Fit fit;
    QRect descriptionGeometry;
    const char *defaultPicture;
    const char *hint;
    int frameHeight;
    int labelLeft;
    int labelWidth; // 0: fitted to the caption
    const Control *controls;
    int controlCount;
};

// Light-vehicle labels run from 778 to 778 + 210 = 988, within the frame's 768 to 997. The
// motorcycle's width of 0 leaves each label as wide as its caption. The counts come from the
// arrays, so added rows are picked up without a change here.
const Explorer kExplorers[] = {
    {&TForm2::LightVT, &TForm2::Image15, &TForm2::Lvc, "Image15", "Lvc", {64, 62, 690, 483},
     PictureBox::Fit::Stretch, {72, 548, 690, 94}, "images\\defpic.png",
     "Familiarize yourself with the vehicles controls, mouse over the control names on the right",
     559, 778, 210, kLightVehicleControls, int(std::size(kLightVehicleControls))},
    {&TForm2::MotorcycleT, &TForm2::Image3, &TForm2::mvc, "Image3", "mvc", {64, 117, 0, 0},
     PictureBox::Fit::AutoSize, {64, 500, 922, 94}, "images\\m0.png",
     "Familiarize yourself with the Motorcycles controls, mouse over the control names on the "
     "right",
     423, 780, 0, kMotorcycleControls, int(std::size(kMotorcycleControls))},
};

// The heavy-vehicle course shows its cab on the light vehicle's page: the same labels and texts,
// the cab's pictures (images\H... for images\C..., images\Hdefpic.png for images\defpic.png).
QString explorerPicture(const char *path, bool cab)
{
    QString picture = QString::fromLatin1(path);
    if (!cab)
        return picture;
    // Has to be matched as a whole path: its small d fails the prefix test below, which would
    // leave the car's overview showing for the cab.
    if (picture == QLatin1String("images\\defpic.png"))
        return QStringLiteral("images\\Hdefpic.png");
    // Index 7 is the letter after the six of "images" and the backslash, so images\Cgear.png
    // becomes images\Hgear.png.
    if (picture.startsWith(QLatin1String("images\\C")))
        picture[7] = QLatin1Char('H');
    return picture;
}

// Both pointers are set together or both stay null, so testing control is enough before using
// explorer.
struct Found
{
    const Explorer *explorer = nullptr;
    const Control *control = nullptr;
};

// Searches both tables by object name and returns pointers into them. They stay valid for the
// whole run because the tables are constants; an unknown label gives two nulls.
Found findControl(const QLabel *label)
{
    for (const Explorer &e : kExplorers) {
        for (int i = 0; i < e.controlCount; ++i) {
            if (label->objectName() == QLatin1String(e.controls[i].name))
                return {&e, &e.controls[i]};
        }
    }
    return {};
}

} // namespace

void TForm2::buildControlsPages()
{
    for (const Explorer &e : kExplorers) {
        // The page panel must have been created already, as it becomes the parent of everything
        // built in this loop.
        PagePanel *page = this->*e.page;
        auto *picture = new PictureBox(page, QString::fromLatin1(e.pictureName), e.fit);
        picture->setGeometry(e.pictureGeometry);
        showFormPicture(picture);
        this->*e.picture = picture;

        QLabel *description = makeLabel(page, QString::fromLatin1(e.descriptionName),
                                        QString::fromLatin1(e.hint), e.descriptionGeometry);
        description->setAlignment(Qt::AlignCenter);
        description->setWordWrap(true);
        description->setFont(winFont(QStringLiteral("Arial Narrow"), 29));
        description->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
        this->*e.description = description;

        auto *frame = new QFrame(page);
        frame->setGeometry(768, 50, 229, e.frameHeight);
        frame->setStyleSheet(QStringLiteral("QFrame { border: 4px solid rgb(33,53,171); }"));

        QPalette colours;
        colours.setColor(QPalette::Window, winColor(palette::kLightBlue));
        colours.setColor(QPalette::WindowText, winColor(palette::kDarkBlue));
        for (int i = 0; i < e.controlCount; ++i) {
            const Control &c = e.controls[i];
            auto *label = new HoverLabel(page, QString::fromLatin1(c.name),
                                         QString::fromLatin1(c.caption));
            label->setFont(winFont(QStringLiteral("Arial Narrow"), 29));
            // Sets only the colours. The light blue stays unseen until ControlLabelMouseEnter()
            // turns the background fill on.
            label->setPalette(colours);
            label->setCursor(Qt::PointingHandCursor);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->move(e.labelLeft, c.top);
            // Must come after the font and before the resize: the fitted width depends on the
            // font, and the resize keeps that width when labelWidth is 0. The height is 33 in
            // either case.
            label->adjustSize();
            label->resize(e.labelWidth > 0 ? e.labelWidth : label->width(), 33);
            connect(label, &HoverLabel::mouseEnter, this,
                    guarded([this, label] { ControlLabelMouseEnter(label); }));
            connect(label, &HoverLabel::mouseLeave, this,
                    guarded([this, label] { ControlLabelMouseLeave(label); }));
        }
    }
}

void TForm2::TextFader6Click()
{
    if (!signInAndCourseCheck())
        return;
    // Heavy and light vehicles share the page of the car's controls. It keeps what it showed while
    // the vehicle stays the same and starts from the other vehicle's overview when it changes.
    const bool cab = RadioGroup1.itemIndex() == 0;
    // A property never set reads as false, so the box counts as showing the car at first: opening
    // the light vehicle changes nothing, opening the heavy one swaps the picture. The motorcycle
    // skips this block, so a visit to its page does not disturb what Image15 remembers.
    if (RadioGroup1.itemIndex() != 2 && Image15->property("cab").toBool() != cab) {
        Image15->setProperty("cab", cab);
        const QString overview = QStringLiteral(":/form/Image15hv.png");
        if (!cab)
            showFormPicture(Image15);
        else if (QFile::exists(overview))
            Image15->setStoredPicture(overview);
    }
    // The indexes follow RadioGroup1's list: 0 is hv, 1 is lv and 2 is m.
    showPage(RadioGroup1.itemIndex() == 2 ? MotorcycleT : LightVT);
    RichEdit2->hide();
}

void TForm2::ControlLabelMouseEnter(QLabel *label)
{
    const Found f = findControl(label);
    if (!f.control)
        return;
    // Read on each event instead of being kept with the label, because the same labels serve both
    // vehicles and the course can change between visits.
    const bool cab = f.explorer->page == &TForm2::LightVT && RadioGroup1.itemIndex() == 0;
    showExplorerPicture(this->*f.explorer->picture,
                        explorerPicture(f.control->picture, cab));
    (this->*f.explorer->description)->setText(QString::fromLatin1(f.control->description));
    // An opaque label shows its light blue background.
    if (f.control->highlight)
        label->setAutoFillBackground(true);
}

void TForm2::showExplorerPicture(PictureBox *box, const QString &path)
{
    try {
        // A load that succeeds replaces the picture and ends here; the set of missing paths is
        // touched only on failure.
        box->loadFromFile(path);
    } catch (const FileError &) {
        // The pointer crosses the labels all the time: a missing picture is told once, after
        // that its box stays empty and the description still follows the pointer.
        box->setPicture(QPixmap(), path);
        if (missingExplorerPictures.contains(path))
            return;
        // Noted before the rethrow, so the next failure for this path returns quietly above. The
        // key is the full path, so a cab picture and the car's picture of the same control are
        // each reported once. The exception passes through the hover handler to the guarded
        // wrapper it was connected with.
        missingExplorerPictures.insert(path);
        throw;
    }
}

void TForm2::ControlLabelMouseLeave(QLabel *label)
{
    const Found f = findControl(label);
    if (!f.control)
        return;
    const bool cab = f.explorer->page == &TForm2::LightVT && RadioGroup1.itemIndex() == 0;
    // Goes back to the page's overview picture, which for the cab is images\Hdefpic.png, through
    // the same path swap as on entering.
    showExplorerPicture(this->*f.explorer->picture,
                        explorerPicture(f.explorer->defaultPicture, cab));
    (this->*f.explorer->description)
        ->setText(f.control->restoresHint ? QString::fromLatin1(f.explorer->hint) : QString());
    // Undoes the fill with the same flag that set it; labels without the flag, such as the
    // motorcycle's Mirrors, are left alone both ways.
    if (f.control->highlight)
        label->setAutoFillBackground(false);
}
