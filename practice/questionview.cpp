/*
 * Lays out one question in a box of fixed size and redraws its marks and colours as the answer
 * becomes known. The view does not remember a choice: a click only emits optionClicked, and the
 * owner answers with setChosen or showKey. Options are numbered from 1 outside and from 0 in the
 * arrays, with 0 standing for no choice. Loading a question resets text, picture and marks
 * together, so nothing of the one before stays.
 */
#include "practice/questionview.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/widgets.h"

#include <QMouseEvent>

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kDarkBlue(33, 53, 171);
const QColor kRight(0, 128, 0);
const QColor kWrong(200, 0, 0);

// An option label that reports a left click.
class OptionLabel : public QLabel
{
public:
    // The function must not be empty, since a click calls it without a test.
    OptionLabel(QWidget *parent, std::function<void()> onClick)
        : QLabel(parent), mOnClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on the release and only inside the label, so a learner can back out of a press by
    // dragging off the option.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            mOnClick();
    }

private:
    std::function<void()> mOnClick;
};

// Replaces the label's whole style sheet, giving both colour and weight, so nothing is left of an
// earlier state.
void setColor(QLabel *label, const QColor &color, bool bold = false)
{
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                             .arg(color.name(), bold ? QStringLiteral("bold")
                                                     : QStringLiteral("normal")));
}

} // namespace

// The labels and the picture are children of the frame, which deletes them. Positions are fixed
// pixels, so a change to one block has to be checked against its neighbours.
QuestionView::QuestionView(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("QuestionView"));
    // The selector goes by the object name set above; without it the border and background would
    // reach the child labels too.
    setStyleSheet(QStringLiteral("#QuestionView { background: white; border: 2px solid "
                                 "rgb(128,0,0); border-radius: 8px; }"));
    const int width = 700;
    mStem = makeLabel(this, QStringLiteral("Stem"), QString(), {16, 10, width - 32, 60});
    mStem->setFont(winFont(QStringLiteral("Tahoma"), 22, true));
    mStem->setWordWrap(true);
    setColor(mStem, kMaroon);
    // Tops are 74, 122 and 170; the last statement ends at 216, just above the heading at 222.
    for (int i = 0; i < 3; ++i) {
        mStatements[size_t(i)] = makeLabel(this, QStringLiteral("Statement%1").arg(i + 1),
                                           QString(), {16, 74 + 48 * i, width - 32, 46});
        mStatements[size_t(i)]->setFont(winFont(QStringLiteral("Tahoma"), 17));
        mStatements[size_t(i)]->setWordWrap(true);
    }
    QLabel *combination = makeLabel(
        this, QString(), QStringLiteral("Choose the Correct Combination"), {16, 222, 420, 26});
    combination->setFont(winFont(QStringLiteral("Tahoma"), 17, true));
    setColor(combination, kDarkBlue);
    for (int i = 0; i < 4; ++i) {
        // Tops are 256, 312, 368 and 424. The mark is 30 high in a row of 50, hence the offset of
        // 10 that centres it.
        const int top = 256 + 56 * i;
        QLabel *mark = makeLabel(this, QStringLiteral("Mark%1").arg(i + 1), QString(),
                                 {16, top + 10, 30, 30});
        mark->setAlignment(Qt::AlignCenter);
        mark->setFont(winFont(QStringLiteral("Tahoma"), 22, true));
        mMarks[size_t(i)] = mark;
        // i is captured by value, because the loop variable is gone by the time of a click.
        auto *option = new OptionLabel(this, [this, i] { emit optionClicked(i + 1); });
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        option->setGeometry(54, top, 380, 50);
        option->setFont(winFont(QStringLiteral("Tahoma"), 19));
        option->setWordWrap(true);
        mOptions[size_t(i)] = option;
    }
    mPicture = new PictureBox(this, QStringLiteral("QuestionPicture"), PictureBox::Fit::Center);
    mPicture->setGeometry(444, 256, 240, 216);
    setChosen(0);
}

bool QuestionView::showQuestion(int number)
{
    // Cleared first, so a failed load leaves no statements or options of the question before.
    mQuestion = QuestionFile();
    bool ok = true;
    try {
        mQuestion = QuestionFile::load(questionPath(number));
    } catch (const FileError &e) {
        // The paper goes on: the learner sees which question could not be read.
        mQuestion.stem = e.message();
        ok = false;
    }
    mStem->setText(mQuestion.stem);
    for (size_t i = 0; i < 3; ++i)
        mStatements[i]->setText(mQuestion.statements[i]);
    for (size_t i = 0; i < 4; ++i)
        mOptions[i]->setText(mQuestion.options[i]);
    // Called after a failed load as well, to take away the previous picture.
    showPicture(ok ? mQuestion.picture : QString());
    // Also wipes the green and red that showKey may have left on the options.
    setChosen(0);
    return ok;
}

// Empties the box first, so each case that finds no picture leaves it blank.
void QuestionView::showPicture(const QString &code)
{
    mPicture->setPicture(QPixmap());
    switch (pictureKind(code)) {
    case PictureKind::None:
        break;
    case PictureKind::LightDiagram:
        mPicture->setStoredPicture(QStringLiteral(":/form/lvpic.png"));
        break;
    case PictureKind::MotorcycleDiagram:
        mPicture->setStoredPicture(QStringLiteral(":/form/MCpic.png"));
        break;
    case PictureKind::File:
        if (!code.isEmpty() && isPictureInImages(code)) {
            // The path is built only for a code that isPictureInImages accepts. An image that
            // cannot be read gives a null pixmap and is skipped.
            const QPixmap pix(resolvePath(picturePath(code)));
            // Scaled to fit the box with its proportions kept: 480 by 216 becomes 240 by 108.
            if (!pix.isNull())
                mPicture->setPicture(pix.scaled(mPicture->size(), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation),
                                     picturePath(code));
        }
        break;
    }
}

// Rewrites all four options, so it needs no knowledge of the former choice. Any number outside 1
// to 4 leaves them all unchosen.
void QuestionView::setChosen(int option)
{
    for (int i = 0; i < 4; ++i) {
        const bool chosen = option == i + 1;
        mMarks[size_t(i)]->setText(chosen ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB"));
        setColor(mMarks[size_t(i)], kDarkBlue, chosen);
        setColor(mOptions[size_t(i)], chosen ? kDarkBlue : Qt::black, chosen);
    }
}

// Starts from setChosen to clear older marks, then paints over it. With key 2 and choice 3, option
// 2 gets the green tick and option 3 the red cross. The key is tested first, so a right choice
// shows the tick alone.
void QuestionView::showKey(int key, int chosen)
{
    setChosen(chosen);
    for (int i = 0; i < 4; ++i) {
        if (key == i + 1) {
            mMarks[size_t(i)]->setText(QStringLiteral("\u2714"));
            setColor(mMarks[size_t(i)], kRight, true);
            setColor(mOptions[size_t(i)], kRight, true);
        } else if (chosen == i + 1) {
            mMarks[size_t(i)]->setText(QStringLiteral("\u2718"));
            setColor(mMarks[size_t(i)], kWrong, true);
            setColor(mOptions[size_t(i)], kWrong, true);
        }
    }
}

// The range test keeps 0, an unanswered question, from indexing before the array.
QString QuestionView::optionText(int option) const
{
    return option >= 1 && option <= 4 ? mQuestion.options[size_t(option - 1)] : QString();
}
