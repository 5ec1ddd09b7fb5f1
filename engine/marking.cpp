// Choosing an answer option and marking it: learn mode shows right or wrong at once, test mode
// scores the question's category in the learner record and on the menu's progress chart.

#include "engine/marking.h"

#include "engine/categoryparts.h"
#include "engine/questionbank.h"
#include "engine/questionpage.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "practice/practicehost.h"
#include "shell/learnerfiles.h"

namespace {

const char *const kDot = "images\\dot.png";
const char *const kChosenDot = "images\\dot2.png";

// The record's last score line (Road Signs) is line 3.
constexpr int kScoreLines = 4;

// What the feedback area and its text show after a marking.
struct Feedback
{
    const char *picture;
    const char *text;
};
const Feedback kLearnRight{"images\\correct.png", "Correct"};
const Feedback kLearnWrong{"images\\incorrect.png", "Incorrect"};
const Feedback kTested{"images\\test.png", "Test Mode"};

void showFeedback(PictureBox *displayit, QLabel *info, const Feedback &feedback)
{
    displayit->show();
    showPictureFile(displayit, QString::fromLatin1(feedback.picture));
    info->setText(QString::fromLatin1(feedback.text));
}

} // namespace

int markedScore(int score, bool right)
{
    if (right)
        return score + 1;
    return score > 0 ? score - 1 : score;
}

QString gaugeLabelText(int progress)
{
    return QString::number(progress) + QStringLiteral(" %");
}

void loadScoreRecord(TextList &record, const QString &path, bool pad)
{
    if (!fileExists(path))
        throw FileError(QStringLiteral("Your learner record \"%1\" is missing, so your scores "
                                       "could not be saved.")
                            .arg(nativePath(path)));
    record.clear();
    record.loadFromFile(path);
    if (pad)
        padLearnerRecord(record);
    if (record.count() < kScoreLines)
        throw FileError(QStringLiteral("Your learner record \"%1\" is incomplete (%2 of its 7 "
                                       "lines), so your scores could not be saved.")
                            .arg(nativePath(path))
                            .arg(record.count()));
}

void TForm2::chooseOption(int k)
{
    PictureBox *const dots[4] = {Image11, Image12, Image13, Image14};
    for (int i = 0; i < 4; ++i)
        showPictureFile(dots[i], QString::fromLatin1(i == k - 1 ? kChosenDot : kDot));
    const int flags[4] = {a, b, c, d};
    if (flags[k - 1] == 1)
        correct();
    else
        incorrect();
}

void TForm2::correct()
{
    if (mode.itemIndex() == kTestMode) {
        showFeedback(displayit, info, kTested);
        scoreCategory(true);
    } else {
        showFeedback(displayit, info, kLearnRight);
    }
}

void TForm2::incorrect()
{
    if (mode.itemIndex() == kTestMode) {
        // A question whose key names no option is not scored at all.
        if (a == 1 || b == 1 || c == 1 || d == 1) {
            showFeedback(displayit, info, kTested);
            scoreCategory(false);
        }
    } else {
        showFeedback(displayit, info, kLearnWrong);
        for (QLabel *statement : {Q1, Q2, Q3})
            setTextColor(statement, Qt::black);
    }
    // A question that names its right answer joins the learner's mistakes.
    if (a == 1 || b == 1 || c == 1 || d == 1)
        practice->answerMissed(Qnumber.value());
}

void TForm2::scoreCategory(bool right)
{
    const int category = categoryIndex(cattype);
    if (category < 0)
        return;
    const CategoryParts &parts = categoryParts()[size_t(category)];
    int &score = this->*parts.score;
    IntBox &copy = this->*parts.copy;
    score = markedScore(score, right);
    copy.setValue(score);

    // Read afresh: the record is the one place the score lives, nothing is cached between answers.
    const QString path = learnerRecordPath(edit2->text());
    loadScoreRecord(ListBox1, path);
    ListBox1.set(categories()[size_t(category)].recordLine, copy.text());
    PieGauge *gauge = this->*parts.gauge;
    gauge->setProgress(score);
    (this->*parts.label)->setText(gaugeLabelText(gauge->progress()));
    ListBox1.saveToFile(path);
}

void TForm2::resetTestScores()
{
    const QString path = learnerRecordPath(edit2->text());
    loadScoreRecord(ListBox1, path, true);
    for (size_t i = 0; i < categories().size(); ++i) {
        const CategoryParts &parts = categoryParts()[i];
        ListBox1.set(categories()[i].recordLine, QStringLiteral("0"));
        (this->*parts.copy).setValue(0);
        this->*parts.score = 0;
        (this->*parts.gauge)->setProgress(0);
        (this->*parts.label)->setText(gaugeLabelText(0));
    }
    ListBox1.saveToFile(path);
}

void TForm2::A1aClick() { chooseOption(1); }
void TForm2::A2bClick() { chooseOption(2); }
void TForm2::A3cClick() { chooseOption(3); }
void TForm2::A4dClick() { chooseOption(4); }
void TForm2::Image11Click() { chooseOption(1); }
void TForm2::Image12Click() { chooseOption(2); }
void TForm2::Image13Click() { chooseOption(3); }
void TForm2::Image14Click() { chooseOption(4); }
