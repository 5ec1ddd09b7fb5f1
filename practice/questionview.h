#pragma once

#include "engine/questionbank.h"

#include <QFrame>

#include <array>

class QLabel;
class PictureBox;

// A question as the question page shows it: the stem, the three statements, the four options and
// the picture, in a white box. The practice pages put it on their own pages; it marks the chosen
// option and, once the answer is known, the right one.
class QuestionView : public QFrame
{
    Q_OBJECT
public:
    explicit QuestionView(QWidget *parent);

    // Shows question `number`; false (with an empty box and a line saying so) when its file is
    // missing or broken.
    bool showQuestion(int number);
    // The option shown as chosen (0 none).
    void setChosen(int option);
    // Draws the right option in green and a wrong choice in red.
    void showKey(int key, int chosen);
    const QuestionFile &question() const { return mQuestion; }
    QString optionText(int option) const;

signals:
    void optionClicked(int option);

private:
    void showPicture(const QString &code);

    QuestionFile mQuestion;
    QLabel *mStem = nullptr;
    std::array<QLabel *, 3> mStatements{};
    std::array<QLabel *, 4> mOptions{};
    std::array<QLabel *, 4> mMarks{};
    PictureBox *mPicture = nullptr;
};
