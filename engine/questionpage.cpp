// The question page QuestionT: the question box with its stem, statements and answer options, the
// feedback area, the position and course lines, the buttons and the keys of the page.

#include "platform/errors.h"
#include "engine/questionpage.h"

#include "platform/paths.h"
#include "shell/Unit2.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include <functional>
#include <utility>

namespace {

const unsigned kMaroon = 128;
const unsigned kDarkBlue = 11220257;

// Reports a left click on a label, which has no click signal of its own.
class ClickFilter : public QObject
{
public:
    ClickFilter(QWidget *target, std::function<void()> onClick)
        : QObject(target), mOnClick(std::move(onClick))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            mPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *e = static_cast<QMouseEvent *>(event);
            auto *w = static_cast<QWidget *>(watched);
            // A click is a press and a release both on the label.
            const bool pressed = std::exchange(mPressed, false);
            if (pressed && e->button() == Qt::LeftButton &&
                w->rect().contains(e->position().toPoint())) {
                runGuarded(mOnClick);
                return true;
            }
        }
        return false;
    }

private:
    bool mPressed = false;
    std::function<void()> mOnClick;
};

// The page as designed shows this sample question until the first step.
const char *const kSampleStem = " You may...";
const char *const kSampleStatements[3] = {
    "A. Drive your car on the sidewalk.",
    "B. Allow your vehicle to move backwards only if it is safe to do so.",
    "C. Leave the engine of your vehicle running when you putting fuel in it.",
};
const char *const kSampleOptions[4] = {
    "1. A is the correct answer",
    "2. B is the correct answer",
    "3. A and B are correct",
    "4. All above are correct",
};

struct Option
{
    QLabel *TForm2::*text;
    PictureBox *TForm2::*dot;
    const char *textName;
    const char *dotName;
    void (TForm2::*textClick)();
    void (TForm2::*dotClick)();
};

const Option kOptions[4] = {
    {&TForm2::A1a, &TForm2::Image11, "A1a", "Image11", &TForm2::A1aClick, &TForm2::Image11Click},
    {&TForm2::A2b, &TForm2::Image12, "A2b", "Image12", &TForm2::A2bClick, &TForm2::Image12Click},
    {&TForm2::A3c, &TForm2::Image13, "A3c", "Image13", &TForm2::A3cClick, &TForm2::Image13Click},
    {&TForm2::A4d, &TForm2::Image14, "A4d", "Image14", &TForm2::A4dClick, &TForm2::Image14Click},
};

// Keys of the page for learners who use the keyboard.
struct PageKey
{
    int key;
    void (TForm2::*action)();
    // Held down, the key acts again and again; an option key acts once per press.
    bool repeats;
};

const PageKey kPageKeys[] = {
    {Qt::Key_1, &TForm2::A1aClick, false},
    {Qt::Key_2, &TForm2::A2bClick, false},
    {Qt::Key_3, &TForm2::A3cClick, false},
    {Qt::Key_4, &TForm2::A4dClick, false},
    {Qt::Key_Right, &TForm2::SpeedButton2Click, true},
    {Qt::Key_PageDown, &TForm2::SpeedButton2Click, true},
    {Qt::Key_Left, &TForm2::SpeedButton11Click, true},
    {Qt::Key_PageUp, &TForm2::SpeedButton11Click, true},
};

// Geometry inside the question box (933 x 557).
constexpr int kTextLeft = 20;
constexpr int kTextWidth = 893;
constexpr int kOptionTop = 286;
constexpr int kOptionPitch = 62;
// Where the options start when a question has no statements: right under the stem.
constexpr int kDirectOptionTop = 84;
const QRect kFeedbackArea(658, 318, 255, 166);

// Drawn when the window carries no background of its own for the page: the program's blue, a
// maroon band along the bottom for the course line and the buttons.
QPixmap questionBackground()
{
    const QPixmap stored(QStringLiteral(":/form/page_QuestionT.png"));
    if (!stored.isNull())
        return stored;
    return bandedPage(QRect(0, 680, 1008, 50));
}

QLabel *textLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                  const QFont &font)
{
    QLabel *l = makeLabel(parent, QString::fromLatin1(name), text, geometry);
    l->setFont(font);
    l->setWordWrap(true);
    return l;
}

// The design pictures of the page come from the installation when it has them; a missing one
// leaves its box empty until the first step names it.
void showDesignPicture(PictureBox *box, const QString &path)
{
    if (fileExists(path))
        box->setPictureFileLater(path);
}

} // namespace

void showPictureFile(PictureBox *box, const QString &path)
{
    if (box->pictureSource() == path && !box->picture().isNull())
        return;
    box->loadFromFile(path);
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

void TForm2::layoutAnswerArea()
{
    const bool direct = Q1->text().trimmed().isEmpty() && Q2->text().trimmed().isEmpty() &&
                        Q3->text().trimmed().isEmpty();
    Label16->setVisible(!direct);
    for (QLabel *statement : {Q1, Q2, Q3})
        statement->setVisible(!direct);
    const int first = direct ? kDirectOptionTop : kOptionTop;
    for (int i = 0; i < 4; ++i) {
        const Option &o = kOptions[i];
        const int top = first + kOptionPitch * i;
        (this->*o.dot)->move(kTextLeft, top + 12);
        (this->*o.text)->move(kTextLeft + 44, top);
    }
}

void TForm2::buildQuestionPage()
{
    QuestionT->setBackgroundPainter(questionBackground);

    GroupBox1 = new QFrame(QuestionT);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(64, 50, 933, 557);
    GroupBox1->setStyleSheet(QStringLiteral(
        "#GroupBox1 { background: white; border: 2px solid rgb(128,0,0); border-radius: 8px; }"));

    const QFont stemFont = winFont(QStringLiteral("Tahoma"), 24, true);
    const QFont statementFont = winFont(QStringLiteral("Tahoma"), 19);
    const QFont optionFont = winFont(QStringLiteral("Tahoma"), 24);

    Question = textLabel(GroupBox1, "Question", QString::fromLatin1(kSampleStem),
                         {kTextLeft, 12, kTextWidth, 62}, stemFont);
    setTextColor(Question, winColor(kMaroon));
    QLabel **statements[3] = {&Q1, &Q2, &Q3};
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("Q%1").arg(i + 1);
        *statements[i] = textLabel(GroupBox1, qPrintable(name),
                                   QString::fromLatin1(kSampleStatements[i]),
                                   {kTextLeft, 80 + 52 * i, kTextWidth, 50}, statementFont);
        setTextColor(*statements[i], Qt::black);
    }
    Label16 = textLabel(GroupBox1, "Label16", QStringLiteral("Choose the Correct Combination"),
                        {kTextLeft, 244, 620, 30}, winFont(QStringLiteral("Tahoma"), 19, true));
    setTextColor(Label16, winColor(kDarkBlue));

    // The diagrams lie under the feedback area, so the feedback shows over a diagram.
    lvpic = new PictureBox(GroupBox1, QStringLiteral("lvpic"), PictureBox::Fit::Center);
    MCpic = new PictureBox(GroupBox1, QStringLiteral("MCpic"), PictureBox::Fit::Center);
    for (PictureBox *diagram : {lvpic, MCpic}) {
        const QString resource = QStringLiteral(":/form/%1.png").arg(diagram->objectName());
        diagram->setGeometry(kFeedbackArea);
        diagram->setStoredPicture(resource);
        diagram->hide();
    }
    displayit = new PictureBox(GroupBox1, QStringLiteral("displayit"), PictureBox::Fit::Center);
    displayit->setGeometry(kFeedbackArea);
    showDesignPicture(displayit, QStringLiteral("images\\quest.png"));

    info = makeLabel(GroupBox1, QStringLiteral("info"), QString(),
                     {kFeedbackArea.left(), kFeedbackArea.top() - 40, kFeedbackArea.width(), 34});
    info->setAlignment(Qt::AlignCenter);
    info->setFont(winFont(QStringLiteral("Tahoma"), 24, true));
    setTextColor(info, winColor(kDarkBlue));

    for (int i = 0; i < 4; ++i) {
        const Option &o = kOptions[i];
        const int top = kOptionTop + kOptionPitch * i;
        PictureBox *dot =
            new PictureBox(GroupBox1, QString::fromLatin1(o.dotName), PictureBox::Fit::Center);
        dot->setGeometry(kTextLeft, top + 12, 32, 32);
        dot->setCursor(Qt::PointingHandCursor);
        showDesignPicture(dot, QStringLiteral("images\\dot.png"));
        connect(dot, &PictureBox::clicked, this, guarded(this, o.dotClick));
        this->*o.dot = dot;

        QLabel *text = textLabel(GroupBox1, o.textName, QString::fromLatin1(kSampleOptions[i]),
                                 {kTextLeft + 44, top, 580, 56}, optionFont);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text->setCursor(Qt::PointingHandCursor);
        new ClickFilter(text, [this, click = o.textClick] { (this->*click)(); });
        this->*o.text = text;
    }

    Label12 = makeLabel(QuestionT, QStringLiteral("Label12"), QStringLiteral("Question no:"),
                        {64, 612, 600, 26});
    Label12->setFont(winFont(QStringLiteral("Tahoma"), 19, true));
    Label13 = makeLabel(QuestionT, QStringLiteral("Label13"),
                        QStringLiteral("Question type: Road Rules"), {64, 638, 600, 24});
    Label13->setFont(winFont(QStringLiteral("Tahoma"), 17));
    for (QLabel *l : {Label12, Label13})
        setTextColor(l, Qt::white);
    Label14 = makeLabel(QuestionT, QStringLiteral("Label14"),
                        QStringLiteral("Check for the Latest or New Questions"),
                        {24, 695, 600, 20});
    Label14->setFont(winFont(QStringLiteral("Arial"), 13));
    setTextColor(Label14, Qt::white);

    SpeedButton11 = new FlatButton(QuestionT, QStringLiteral("SpeedButton11"),
                                   QStringLiteral("Back"), {864, 642, 65, 23});
    SpeedButton2 = new FlatButton(QuestionT, QStringLiteral("SpeedButton2"),
                                  QStringLiteral("Next"), {932, 642, 65, 23});
    SpeedButton1 = new FlatButton(QuestionT, QStringLiteral("SpeedButton1"), QString(),
                                  {0, 0, 2, 2});
    SpeedButton1->hide();
    connect(SpeedButton11, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton11Click));
    connect(SpeedButton2, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton2Click));
    connect(SpeedButton1, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton1Click));

    // A window-wide key that belongs to the page: active only while the page is the one shown.
    for (const PageKey &k : kPageKeys) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), QuestionT);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(k.repeats);
        connect(shortcut, &QShortcut::activated, this, guarded(this, k.action));
    }
}
