// Choosing an answer option and marking it: learn mode shows right or wrong at once, test mode
// scores the question's category in the learner record and on the menu's progress chart.

#include "shell/Unit2.h"

#include "engine/learnerfiles.h"
#include "engine/marking.h"
#include "engine/questionbank.h"
#include "engine/questionview.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textlist.h"
#include "shell/categoryparts.h"

namespace {

// What the feedback area and its text show after a marking.
struct Feedback
{
    const char *picture;
    const char *text;
};
// Test mode has one feedback for right and wrong alike, so the learner cannot tell from it how the
// answer was marked.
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

// k runs from 1 to 4 and the flags a to d are 1 for a right option: with c = 1, k = 3 reads
// flags[2] and is right, while k = 2 is wrong. Any other k would read outside the array.
void TForm2::chooseOption(int k)
{
    GroupBox1->setChosen(k);
    const int flags[4] = {a, b, c, d};
    const bool right = flags[k - 1] == 1;
    if (right)
        correct();
    else
        incorrect();
    // With no flag set, every choice comes out as wrong, so the scorer is told separately whether
    // the question had a right option at all.
    const bool hasKey = a == 1 || b == 1 || c == 1 || d == 1;
    scorer->answer(Qnumber.value(), k, right, hasKey, mode.itemIndex() == kTestMode);
}

// Only test mode touches the scores; learn mode just shows the result.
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
}

// Keeps four things in step for the category: the score, its copy, the learner record and the
// gauge with its label. A cattype without a category index is not scored.
void TForm2::scoreCategory(bool right)
{
    const int category = categoryIndex(cattype);
    if (category < 0)
        return;
    const CategoryParts &parts = categoryParts()[size_t(category)];
    int &score = this->*parts.score;
    // score is a reference and is overwritten next, so the old value the scorer needs is saved
    // first.
    const int previous = score;
    score = markedScore(score, right);
    (this->*parts.copy).setValue(score);
    scorer->score(ListBox1, learnerRecordPath(edit2->text()), category, previous, right);
    PieGauge *gauge = this->*parts.gauge;
    // The label is made from the gauge's own progress, not from score, so the two agree on the
    // chart.
    gauge->setProgress(score);
    (this->*parts.label)->setText(gaugeLabelText(gauge->progress()));
}

// Clears the learner record and then, for each category, the same values that scoreCategory
// updates; something added there needs its reset here.
void TForm2::resetTestScores()
{
    scorer->resetScores(ListBox1, learnerRecordPath(edit2->text()));
    for (const CategoryParts &parts : categoryParts()) {
        (this->*parts.copy).setValue(0);
        this->*parts.score = 0;
        (this->*parts.gauge)->setProgress(0);
        (this->*parts.label)->setText(gaugeLabelText(0));
    }
}

void TForm2::A1aClick() { chooseOption(1); }
void TForm2::A2bClick() { chooseOption(2); }
void TForm2::A3cClick() { chooseOption(3); }
void TForm2::A4dClick() { chooseOption(4); }
// The circles pass the same numbers as the option texts, so a click on either is marked alike.
void TForm2::Image11Click() { chooseOption(1); }
void TForm2::Image12Click() { chooseOption(2); }
void TForm2::Image13Click() { chooseOption(3); }
void TForm2::Image14Click() { chooseOption(4); }
