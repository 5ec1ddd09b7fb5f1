// The menu page MenuT: entries, greeting, course texts, the sign-in-and-course check and the
// progress chart with its count-down.

#include "platform/palette.h"
#include "platform/errors.h"
#include "shell/Unit2.h"

#include "engine/questionbank.h"
#include "platform/message.h"
#include "platform/paths.h"

#include <QPainter>

namespace {

using palette::kMaroon;
using palette::kWhite;
using palette::kYellow;
// The banner ends at y 272 + 114 = 386, one pixel above the chart heading that starts at 387, so a
// taller area here would run into the chart.
const QRect kAdvertArea(72, 272, 560, 114);

// One row of the right-hand column. buildMenuPage creates the fader from the row, stores it
// through the pointer to member and connects the click, so a new entry needs a row here and the
// TForm2 members it points to.
struct MenuEntry
{
    TextFader *TForm2::*member;
    const char *name;
    const char *text;
    int top;
    void (TForm2::*click)();
};

// The right-hand column, top to bottom.
const MenuEntry kColumn[] = {
    {&TForm2::TextFader15, "TextFader15", "Introduction", 15, &TForm2::TextFader15Click},
    {&TForm2::TextFader14, "TextFader14", "The Learner's Exam", 65, &TForm2::TextFader14Click},
    {&TForm2::TextFader16, "TextFader16", "Cardinal Rules", 116, &TForm2::TextFader16Click},
    {&TForm2::TextFader17, "TextFader17", "Driving Rules", 167, &TForm2::TextFader17Click},
    {&TForm2::TextFader7, "TextFader7", "Defensive Driving", 218, &TForm2::TextFader7Click},
    {&TForm2::TextFader18, "TextFader18", "Driver Responsibilities", 269,
     &TForm2::TextFader18Click},
    {&TForm2::TextFader4, "TextFader4", "Road Signs / Signals", 320, &TForm2::TextFader4Click},
    {&TForm2::TextFader6, "TextFader6", "Controls", 371, &TForm2::TextFader6Click},
    {&TForm2::TextFader8, "TextFader8", "Exterior Inspection", 422, &TForm2::TextFader8Click},
    {&TForm2::TextFader21, "TextFader21", "Interior Inpection", 473, &TForm2::TextFader21Click},
    {&TForm2::TextFader11, "TextFader11", "Vuzurira Questions", 524, &TForm2::TextFader11Click},
    {&TForm2::TextFader12, "TextFader12", "Test yourself", 576, &TForm2::TextFader12Click},
};

// One column of the progress chart, with pointers to the TForm2 members that receive the gauge and
// its label once they are built.
struct GaugeSpec
{
    PieGauge *TForm2::*gauge;
    QLabel *TForm2::*label;
    const char *gaugeName;
    const char *labelName;
    const char *heading;
    int left;
    unsigned color;
    // Serves as both the maximum and the first progress, so the gauge opens full and has something
    // to count down from; a counted maximum can replace it later.
    int start;
};

// Listed from left to right. Timer1Timer and prepareProgressChart name the gauges themselves, so a
// gauge added here needs its place there too.
const GaugeSpec kGauges[] = {
    {&TForm2::GaugeRR, &TForm2::Label33, "GaugeRR", "Label33", "Road Rules", 132, 255, 66},
    {&TForm2::GaugeVC, &TForm2::Label32, "GaugeVC", "Label32", "Vehicle Controls", 304, palette::kOrange,
     22},
    {&TForm2::GaugeRS, &TForm2::Label31, "GaugeRS", "Label31", "Road Signs", 477, palette::kGreen, 69},
};

// The chart's frame: white with a fine diagonal hatch, so the gauges stand out on the blue page.
class HatchedFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(rect(), QBrush(QColor(143, 172, 239, 90), Qt::BDiagPattern));
        p.setPen(QPen(winColor(kMaroon), 2));
        // The pen is 2 pixels wide and centred on the outline, so the rectangle is drawn 1 pixel
        // in from each edge; otherwise half of the stroke would be cut off.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

// Paints the page's fixed decoration into one pixmap. The coordinates repeat those of the entries
// in buildMenuPage and kColumn, so moving an entry means moving its line or plate here.
QPixmap menuBackground()
{
    QPixmap pix = bandedPage(QRect(653, 0, 347, 653));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // One rule under each of the twelve entries: the first entry ends at 15 + 38 = 53 and its rule
    // is at 58, the last ends at 614 and its rule is at 58 + 11 * 51 = 619. The bound of 620 just
    // lets that last one in.
    for (int top = 58; top < 620; top += 51)
        p.drawLine(672, top, 980, top);
    // A light plate so the maroon "Options" entry reads on the blue page.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // Reaches from (108, 182) to (236, 216), which leaves a margin all round the "Options" fader
    // at (122, 186) with its size of 110 x 26.
    p.drawRoundedRect(QRectF(108, 182, 128, 34), 8, 8);
    return pix;
}

} // namespace

// Creates the page's controls and stores those used later in the form's members. Siblings created
// later lie on top in Qt, so the order of creation also decides what covers what.
void TForm2::buildMenuPage()
{
    MenuT->setBackgroundPainter(menuBackground);

    auto fader = [this](const char *name, const QStringList &lines, const QRect &geometry,
                        const QFont &font, unsigned color, int delay) {
        auto *f = new TextFader(MenuT, QString::fromLatin1(name));
        f->setGeometry(geometry);
        f->setFont(font);
        f->setFontColor(winColor(color));
        f->setLineDelay(delay);
        f->setLines(lines);
        return f;
    };
    // Makes a fader behave as a menu entry: hand cursor, yellow while the mouse is over it, and a
    // click handler. The handlers capture the pointer and the colour by value because they run
    // long after this method has returned.
    auto entry = [this](TextFader *f, unsigned leaveColor, void (TForm2::*click)()) {
        f->setCursor(Qt::PointingHandCursor);
        connect(f, &TextFader::mouseEnter, this,
                guarded([f] { f->setFontColor(winColor(kYellow)); }));
        // leaveColor has to equal the colour the fader was created with, or the entry would keep a
        // different colour after the first hover.
        connect(f, &TextFader::mouseLeave, this,
                guarded([f, leaveColor] { f->setFontColor(winColor(leaveColor)); }));
        connect(f, &TextFader::clicked, this, guarded(this, click));
    };

    const QFont column = winFont(QStringLiteral("Arial"), 27);
    for (const MenuEntry &e : kColumn) {
        // The member is filled first, because the call to entry reads the pointer back through it.
        this->*e.member = fader(e.name, {QString::fromUtf8(e.text)}, {672, e.top, 308, 38},
                                column, kWhite, 1000);
        entry(this->*e.member, kWhite, e.click);
    }
    TextFader9 = fader("TextFader9", {QStringLiteral("Exit Program")}, {760, 656, 200, 30},
                       winFont(QStringLiteral("Arial"), 19), kWhite, 1000);
    entry(TextFader9, kWhite, &TForm2::TextFader9Click);
    TextFader22 = fader("TextFader22", {QStringLiteral("Options")}, {122, 186, 110, 26},
                        winFont(QStringLiteral("Arial"), 19), kMaroon, 1000);
    entry(TextFader22, kMaroon, &TForm2::TextFader22Click);
    TextFader25 = fader("TextFader25",
                        {QStringLiteral("Tarvik Vuzurira Agents"), QString(),
                         QStringLiteral("Recommended Driving schools")},
                        {72, 224, 560, 34}, winFont(QStringLiteral("Arial"), 22, true), kWhite,
                        3000);
    // Connected by hand instead of through entry, so this line has the hand cursor and a click but
    // does not turn yellow under the mouse.
    TextFader25->setCursor(Qt::PointingHandCursor);
    connect(TextFader25, &TextFader::clicked, this, guarded(this, &TForm2::TextFader25Click));

    TextFader26 = fader("TextFader26", {QStringLiteral("Welcome Tarvik Learner")},
                        {72, 24, 560, 48}, winFont(QStringLiteral("Arial Narrow"), 38, true),
                        kWhite, 1000);
    TextFader3 = fader("TextFader3", {QStringLiteral("Welcome Tarvik Learner")},
                       {72, 84, 560, 40}, winFont(QStringLiteral("Arial Narrow"), 30), palette::kLightBlue,
                       3000);

    Button1 = new QPushButton(QStringLiteral("Login"), MenuT);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 4, 75, 25);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TForm2::Button1Click));

    // The banner keeps its area whatever the size of a publisher's picture: a larger one is
    // scaled down into it and never covers the menu or the chart.
    advert = new PictureBox(MenuT, QStringLiteral("advert"), PictureBox::Fit::Center);
    advert->setGeometry(kAdvertArea);
    advert->setCursor(Qt::PointingHandCursor);
    advert->setStoredPicture(QStringLiteral(":/form/advert.png"));

    // Created before the headings, gauges and labels of the chart so that they lie above it;
    // created after them, its white fill would hide them.
    auto *frame = new HatchedFrame(MenuT);
    frame->setObjectName(QStringLiteral("Shape1"));
    frame->setGeometry(72, 407, 568, 190);
    auto *chartHeading = makeLabel(MenuT, QStringLiteral("Label30"),
                                   QStringLiteral("Learning Progress Chart"), {72, 387, 568, 20});
    chartHeading->setFont(winFont(QStringLiteral("Arial"), 17, true));
    chartHeading->setStyleSheet(QStringLiteral("color: white;"));
    // Each turn stacks a heading (y 420 to 444), a gauge (450 to 540) and a label (544 to 578),
    // all inside the frame, which spans 407 to 597.
    for (const GaugeSpec &g : kGauges) {
        // Centred over the gauge: for left = 132 the heading runs from 92 to 262 and the gauge
        // from 132 to 222, both with their middle at 177.
        auto *heading = makeLabel(MenuT, QString(), QString::fromLatin1(g.heading),
                                  {g.left - 40, 420, 170, 24});
        heading->setAlignment(Qt::AlignCenter);
        heading->setFont(winFont(QStringLiteral("Arial"), 15, true));
        heading->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
        PieGauge *gauge = new PieGauge(MenuT, QString::fromLatin1(g.gaugeName));
        gauge->setGeometry(g.left, 450, 90, 90);
        gauge->setForeColor(winColor(g.color));
        // The maximum goes in before the progress, since the gauge limits its progress to the
        // maximum it has at that moment.
        gauge->setMaxValue(g.start);
        gauge->setProgress(g.start);
        this->*g.gauge = gauge;
        // Widened around its centre to the gauge's width; a text wider still ("999 %") is drawn
        // in a smaller font, so the whole percentage always shows.
        auto *label = new FitLabel(MenuT, QString::fromLatin1(g.labelName), QStringLiteral("0 %"),
                                   {g.left, 544, 90, 34});
        label->setAlignment(Qt::AlignCenter);
        label->setFont(winFont(QStringLiteral("Arial Rounded MT Bold"), 27));
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, QColor(33, 53, 171));
        label->setPalette(ink);
        this->*g.label = label;
    }

    // Shares its area with the greeting, the banner and other controls on the left and is created
    // after them, so it covers them when shown. It starts hidden, and both entries that start a
    // question run hide it again.
    RichEdit2 = new QTextBrowser(MenuT);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setGeometry(72, 80, 577, 324);
    RichEdit2->setFrameShape(QFrame::NoFrame);
    RichEdit2->setReadOnly(true);
    RichEdit2->hide();

    Label1004 = makeLabel(MenuT, QStringLiteral("Label1004"), QStringLiteral("1004"),
                          {966, 708, 40, 18});
    Label1004->setFont(winFont(QStringLiteral("Tahoma"), 10));
    Label1004->setStyleSheet(QStringLiteral("color: white;"));
}

// Tells the learner what is missing and returns false, so a caller only has to return. The name is
// checked before the course, so just one message appears at a time; capitalSelect changes only the
// first letter of the course message.
bool TForm2::signInAndCourseCheck(bool capitalSelect)
{
    // The field's initial prompt still standing there means that no name has been entered.
    if (edit2->text() == QLatin1String("Enter your name here")) {
        showMessage(QString::fromUtf8(
            "Enter your name in the \u201cEnter your name\u201d field and hit enter or click the "
            "login button, then select a course by clicking on one either Truck, Car or Bike "
            "icons"));
        return false;
    }
    if (RadioGroup1.itemIndex() < 0) {
        showMessage(capitalSelect
                        ? QStringLiteral("Select a course by clicking on one either Truck, Car "
                                         "or Bike icons")
                        : QStringLiteral("select a course by clicking on one either Truck, Car "
                                         "or Bike icons"));
        return false;
    }
    return true;
}

void TForm2::TextFader25Click()
{
    showMessage(QStringLiteral("Still in Development"));
}

void TForm2::Timer1Timer()
{
    // One step a tick, Road Rules first. A score above the gauge's progress cannot be reached by
    // stepping down: the gauge takes it in one step, as far as its maximum lets it, so the
    // count-down always ends.
    const struct
    {
        // A reference, so the tick reads the form's own score box and not a copy of it.
        IntBox &score;
        PieGauge *gauge;
        QLabel *label;
    } chart[] = {{SpinRR, GaugeRR, Label33}, {SpinVC, GaugeVC, Label32}, {SpinRS, GaugeRS, Label31}};
    for (const auto &c : chart) {
        const int target = c.score.value();
        // With progress 66 and a score of 40 this branch runs on 26 ticks, the label going from
        // "65 %" to "40 %". The return keeps the next gauge waiting until this one has arrived.
        if (target < c.gauge->progress()) {
            c.gauge->setProgress(c.gauge->progress() - 1);
            c.label->setText(QString::number(c.gauge->progress()) + QStringLiteral(" %"));
            return;
        }
        // The test against the maximum is what ends this case: with a maximum of 66 and a score of
        // 80 the gauge stops at 66, and without the test every later tick would come back here and
        // the timer would never stop.
        if (target > c.gauge->progress() && c.gauge->progress() < c.gauge->maxValue()) {
            c.gauge->setProgress(target);
            // Reads the progress back from the gauge, so the label shows the value it accepted,
            // which can be lower than the score.
            c.label->setText(QString::number(c.gauge->progress()) + QStringLiteral(" %"));
            return;
        }
    }
    // Reached only when no gauge could move in this tick, so all three have settled.
    Timer1.stop();
}

// Gives the gauges their counted maxima and starts the count-down that Timer1Timer carries out.
void TForm2::prepareProgressChart()
{
    // SpeedButton2Click writes this file when the first pass through a bank that has questions is
    // complete. Until then the gauges keep the maxima they already have.
    if (fileExists(maxCountPath())) {
        Maxcount.clear();
        Maxcount.loadFromFile(maxCountPath());
        // The counts are used in the order road rules, vehicle controls, road signs, and go to
        // both the number boxes and the gauges, which must agree.
        const auto counts = readCategoryCounts(Maxcount);
        rrmax.setValue(counts[0]);
        vcmax.setValue(counts[1]);
        rsmax.setValue(counts[2]);
        GaugeRR->setMaxValue(counts[0]);
        GaugeVC->setMaxValue(counts[1]);
        GaugeRS->setMaxValue(counts[2]);
    }
    Timer1.start();
}
