#pragma once

#include "engine/questionbank.h"

#include <QFrame>
#include <QPixmap>

#include <array>

class QLabel;
class PictureBox;

// A question in a white box: the stem, the three statements under "Choose the Correct
// Combination", the four options each with its circle. A direct question (no statements) shows its
// options right under the stem. A click on an option's circle or on its text chooses it; the
// keyboard reaches the options too, and a screen reader reads them as choices.
//
// Two looks share the box and its behaviour:
//   Paper  the practice pages' box (700 wide): it loads the question itself, shows its picture
//          beside the options, marks the chosen option and, once the answer is known, the right
//          one, with drawn marks.
//   Page   the question page's box (933 x 557) with the page's own control names; the page fills
//          the texts line by line, shows the picture in its feedback area and draws the circles
//          with its design pictures.
class QuestionView : public QFrame
{
    Q_OBJECT
public:
    enum class Look { Paper, Page };

    explicit QuestionView(QWidget *parent, Look look = Look::Paper);

    // Shows question `number`; false (with an empty box and a line saying so) when its file is
    // missing or broken.
    bool showQuestion(int number);
    // The option shown as chosen (0 none).
    void setChosen(int option);
    // Draws the right option in green and a wrong choice in red.
    void showKey(int key, int chosen);
    const QuestionFile &question() const { return mQuestion; }
    QString optionText(int option) const;
    // True when the question shown has no statements.
    bool isDirect() const { return mDirect; }

    // Places the options under the statements, or right under the stem when the statement
    // texts are all blank (a direct question), hiding the combination line and the statements.
    void layOut();

    QLabel *stem() const { return mStem; }
    // Statements and options count from 1.
    QLabel *statement(int index) const { return mStatements[size_t(index - 1)]; }
    QLabel *combination() const { return mCombination; }
    QLabel *option(int option) const { return mOptions[size_t(option - 1)]; }
    // The option's circle: a PictureBox in the page's look, a drawn mark (a QLabel) on paper.
    QWidget *circle(int option) const { return mCircles[size_t(option - 1)]; }

    // The picture a question's picture code names (a diagram of the window or a file of the
    // images folder), scaled to fit `box`; null when it names none or the file cannot be read.
    static QPixmap picture(const QString &code, const QSize &box);
    // A question without statements asks directly; its options need no combination line.
    static bool isDirectQuestion(const QuestionFile &question);

signals:
    // `onCircle` tells a click on the circle from one on the text (or the keyboard).
    void optionClicked(int option, bool onCircle);

private:
    void showPicture(const QString &code);
    void setChoiceStates(int chosen);

    Look mLook;
    QuestionFile mQuestion;
    bool mDirect = false;
    QLabel *mStem = nullptr;
    QLabel *mCombination = nullptr;
    std::array<QLabel *, 3> mStatements{};
    std::array<QLabel *, 4> mOptions{};
    std::array<QWidget *, 4> mCircles{};
    PictureBox *mPicture = nullptr;
};
