// The question page QuestionT: the question box with its stem, statements and answer options, the
// feedback area, the position and course lines, the buttons and the keys of the page.

#include "shell/Unit2.h"

#include "engine/questionview.h"
#include "platform/errors.h"
#include "platform/pagekeys.h"
#include "platform/palette.h"
#include "platform/paths.h"

namespace {

using palette::kDarkBlue;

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

// The feedback area inside the question box (933 x 557), right of the options.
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

// The design pictures of the page come from the installation when it has them; a missing one
// leaves its box empty until the first step names it.
void showDesignPicture(PictureBox *box, const QString &path)
{
    if (fileExists(path))
        box->setPictureFileLater(path);
}

} // namespace

void TForm2::buildQuestionPage()
{
    QuestionT->setBackgroundPainter(questionBackground);

    GroupBox1 = new QuestionView(QuestionT, QuestionView::Look::Page);
    GroupBox1->setGeometry(64, 50, 933, 557);
    Question = GroupBox1->stem();
    Q1 = GroupBox1->statement(1);
    Q2 = GroupBox1->statement(2);
    Q3 = GroupBox1->statement(3);
    Label16 = GroupBox1->combination();
    QLabel **texts[4] = {&A1a, &A2b, &A3c, &A4d};
    PictureBox **dots[4] = {&Image11, &Image12, &Image13, &Image14};
    for (int i = 0; i < 4; ++i) {
        *texts[i] = GroupBox1->option(i + 1);
        *dots[i] = static_cast<PictureBox *>(GroupBox1->circle(i + 1));
        // Until the first step the page shows the sample question, with its empty circles.
        (*texts[i])->setText(QString::fromLatin1(kSampleOptions[i]));
        showDesignPicture(*dots[i], QStringLiteral("images\\dot.png"));
    }
    Question->setText(QString::fromLatin1(kSampleStem));
    for (int i = 0; i < 3; ++i)
        GroupBox1->statement(i + 1)->setText(QString::fromLatin1(kSampleStatements[i]));
    GroupBox1->layOut();
    void (TForm2::*const textClicks[4])() = {&TForm2::A1aClick, &TForm2::A2bClick,
                                             &TForm2::A3cClick, &TForm2::A4dClick};
    void (TForm2::*const dotClicks[4])() = {&TForm2::Image11Click, &TForm2::Image12Click,
                                            &TForm2::Image13Click, &TForm2::Image14Click};
    connect(GroupBox1, &QuestionView::optionClicked, this,
            [this, textClicks, dotClicks](int option, bool onCircle) {
                runGuarded([&] { (this->*(onCircle ? dotClicks : textClicks)[option - 1])(); });
            });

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

    addPageKeys(QuestionT, {[this](int option) { chooseOption(option); },
                            [this] { SpeedButton2Click(); }, [this] { SpeedButton11Click(); }});
}
