// The question run: the two entries of the menu that start it, the next step that loads and shows
// a question, the back step and its fallback.

#include "shell/categoryparts.h"
#include "engine/marking.h"
#include "engine/questionbank.h"
#include "engine/questionview.h"
#include "engine/questionnotes.h"
#include "platform/errors.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "engine/learnerfiles.h"

namespace {

// The fallback step stops here whatever the bank size: the last number of the course ranges.
constexpr int kFallbackLastQuestion = 157;

QString positionText(int number, int total)
{
    return QStringLiteral("Question no:%1 / %2").arg(number).arg(total);
}

} // namespace

void TForm2::TextFader11Click()
{
    mode.setItemIndex(kLearnMode);
    SpeedButton2Click();
    showPage(QuestionT);
    rrscore = vcscore = rsscore = 0;
    RichEdit2->hide();
}

void TForm2::TextFader12Click()
{
    if (!signInAndCourseCheck())
        return;
    resetTestScores();
    mode.setItemIndex(kTestMode);
    SpeedButton2Click();
    showPage(QuestionT);
    RichEdit2->hide();
}

void TForm2::SpeedButton2Click()
{
    const int total = CountFiles();
    // Questions whose note leaves the learner's course out are passed over like the fixed ranges.
    const QuestionNotes &notes = QuestionNotes::current();
    const bool onlyOthersLeft = stepForCourse(Qnumber.value(), ctype, notes, total).number > total &&
                                stepForCourse(Qnumber.value(), ctype).number <= total;

    // Past the end of the bank: the run starts over at question 1, behind the menu. The first
    // pass has counted every category, so the counts become the file and the gauges' maxima.
    if (Qnumber.value() > total - 1 || onlyOthersLeft) {
        showMessage(QStringLiteral("You have completed the questions"));
        Qnumber.setValue(0);
        showPage(MenuT);
        // An empty bank has counted nothing: writing its zeros would keep the gauges at "0 %"
        // once the questions arrive.
        if (total > 0 && !fileExists(maxCountPath())) {
            padCategoryCounts(Maxcount);
            Maxcount.saveToFile(maxCountPath());
            for (const CategoryParts &parts : categoryParts())
                (this->*parts.gauge)->setMaxValue((this->*parts.count).value());
        }
    }

    displayit->show();
    lvpic->hide();
    MCpic->hide();
    a = b = c = d = 0;

    const CourseStep step = stepForCourse(Qnumber.value(), ctype, notes, total);
    Qnumber.setValue(step.number);
    if (!step.heading.isEmpty())
        Label14->setText(step.heading);

    resetAnswerArea(Qt::black);

    if (fileExists(questionPath(step.number)))
        showQuestion(step.number, total);
    else
        showPage(MenuT);

    saveQuestionPosition();
}

void TForm2::SpeedButton11Click()
{
    Qnumber.setValue(previousForCourse(Qnumber.value(), ctype, QuestionNotes::current()) - 1);
    if (Qnumber.value() < CountFiles())
        SpeedButton2Click();
    else
        SpeedButton1Click();
}

void TForm2::SpeedButton1Click()
{
    displayit->show();
    lvpic->hide();
    a = b = c = d = 0;
    Qnumber.setValue(Qnumber.value() + 1);
    if (Qnumber.value() > kFallbackLastQuestion) {
        showMessage(QStringLiteral("you have completed the questions"));
        Qnumber.setValue(0);
        showPage(MenuT);
    }
    resetAnswerArea(Qt::white);
}

void TForm2::resetAnswerArea(const QColor &statements)
{
    showPictureFile(displayit, QStringLiteral("images\\quest.png"));
    info->clear();
    GroupBox1->setChosen(0);
    for (QLabel *statement : {Q1, Q2, Q3})
        setTextColor(statement, statements);
}

void TForm2::showQuestion(int number, int total)
{
    Label12->setText(positionText(number, total));
    Questionbox.clear();
    Questionbox.loadFromFile(questionPath(number));

    // Each label takes its line as it comes: a short file stops the step at its first missing
    // line, with the labels before it already showing the new question.
    QLabel *const texts[8] = {Question, Q1, Q2, Q3, A1a, A2b, A3c, A4d};
    for (int line = 0; line < 8; ++line)
        texts[line]->setText(Questionbox.at(line));
    GroupBox1->layOut();

    const std::array<int, 4> flags = answerFlags(Questionbox.at(8));
    a = flags[0];
    b = flags[1];
    c = flags[2];
    d = flags[3];

    cattype = Questionbox.at(9);
    const int category = categoryIndex(cattype);
    if (category >= 0) {
        const CategoryInfo &info = categories()[size_t(category)];
        Label13->setText(QString::fromLatin1(info.heading));
        // The first pass counts the questions of each category as they are shown.
        if (!fileExists(maxCountPath())) {
            const CategoryParts &parts = categoryParts()[size_t(category)];
            IntBox &count = this->*parts.count;
            count.setValue(count.value() + 1);
            padCategoryCounts(Maxcount);
            Maxcount.set(info.countLine, count.text());
            (this->*parts.gauge)->setMaxValue(count.value());
        }
    }

    showQuestionPicture(Questionbox.at(10));
}

void TForm2::showQuestionPicture(const QString &code)
{
    switch (pictureKind(code)) {
    case PictureKind::None:
        MCpic->hide();
        lvpic->hide();
        break;
    case PictureKind::MotorcycleDiagram:
        MCpic->show();
        lvpic->hide();
        displayit->hide();
        break;
    case PictureKind::LightDiagram:
        lvpic->show();
        MCpic->hide();
        displayit->hide();
        break;
    case PictureKind::File:
        displayit->show();
        if (!isPictureInImages(code))
            throw FileError(QStringLiteral("Cannot load picture \"%1\": the picture code of "
                                           "the question leads out of the images folder.")
                                .arg(nativePath(picturePath(code))));
        showPictureFile(displayit, picturePath(code));
        break;
    }
}

void TForm2::saveQuestionPosition()
{
    const QString path = progressPath(edit2->text());
    if (Saver.count() < 2)
        throw FileError(QStringLiteral("Cannot save the question position: the progress file "
                                       "\"%1\" has no line for it.")
                            .arg(nativePath(path)));
    Saver.set(1, QString::number(Qnumber.value()));
    Saver.saveToFile(path);
}
