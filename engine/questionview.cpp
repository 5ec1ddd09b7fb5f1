/*
 * Builds the question box from a table of names, positions and type sizes, one table per look, and
 * redraws it as questions and answers change. Showing a question loads its file, fills the labels,
 * places them, sets the picture and clears the choice, in that order, because the placing reads
 * the label texts. Clicks and keyboard choices only emit a signal; the marks change when the owner
 * calls setChosen or showKey. The circles are held as plain widgets and cast back according to the
 * look, so the look is fixed at construction.
 */
#include "engine/questionview.h"

#include "platform/accessibility.h"
#include "platform/clickdetector.h"
#include "platform/errors.h"
#include "platform/palette.h"
#include "platform/paths.h"
#include "platform/widgets.h"

namespace {

// A wrong choice: a red a little darker than the palette's, which reads on white.
const QColor kWrong(200, 0, 0);

// The design pictures of the page's circles: the empty one and the chosen one.
const char *const kDot = "images\\dot.png";
const char *const kChosenDot = "images\\dot2.png";

// Where everything sits in a look, and in which type.
struct LookTable
{
    const char *frame;
    const char *stem;
    const char *statement[3];
    const char *combination;
    const char *option[4];
    const char *circle[4];
    QRect stemBox;
    int statementTop, statementPitch, statementHeight;
    QRect combinationBox;
    int optionTop, directOptionTop, optionPitch;
    // The option text's left, width and height; the circle's left, its drop below the text's
    // top and its side.
    int optionLeft, optionWidth, optionHeight;
    int circleLeft, circleDrop, circleSide;
    int stemPixels, statementPixels, optionPixels;
};

// The values are matched to the LookTable fields by position, so keep the order. Options start at
// 256, 312, 368 and 424 under statements, or from 80 in a direct question. A drop of 10 centres
// the circle of 30 on the text's height of 50.
const LookTable kPaper = {
    "QuestionView",
    "Stem",
    {"Statement1", "Statement2", "Statement3"},
    "Combination",
    {"Option1", "Option2", "Option3", "Option4"},
    {"Mark1", "Mark2", "Mark3", "Mark4"},
    {16, 10, 668, 60},
    74, 48, 46,
    {16, 222, 420, 26},
    256, 80, 56,
    54, 380, 50,
    16, 10, 30,
    22, 17, 19,
};

// Names and numbers equal those used by buildQuestionPage and layoutAnswerArea. The last option
// starts at 286 + 3 * 62 = 472 and ends at 528, inside the box's 557.
const LookTable kPage = {
    "GroupBox1",
    "Question",
    {"Q1", "Q2", "Q3"},
    "Label16",
    {"A1a", "A2b", "A3c", "A4d"},
    {"Image11", "Image12", "Image13", "Image14"},
    {20, 12, 893, 62},
    80, 52, 50,
    {20, 244, 620, 30},
    286, 84, 62,
    64, 580, 56,
    20, 12, 32,
    24, 19, 24,
};

// Where the paper shows the question's picture: beside the options, wherever they start.
constexpr int kPictureLeft = 444;
// The option texts end at 54 + 380 = 434, so the picture at 444 clears them by 10. Its height
// nearly matches the four options, which span 3 * 56 + 50 = 218.
const QSize kPictureSize(240, 216);

const LookTable &table(QuestionView::Look look)
{
    return look == QuestionView::Look::Page ? kPage : kPaper;
}

QLabel *textLabel(QWidget *parent, const char *name, const QRect &box, const QFont &font)
{
    QLabel *l = makeLabel(parent, QString::fromLatin1(name), QString(), box);
    l->setFont(font);
    l->setWordWrap(true);
    return l;
}

// The paper's marks and option texts take their colour and weight from a style sheet, which
// changes with the answer.
void setPaperColor(QLabel *label, const QColor &color, bool bold = false)
{
    // This replaces the label's whole style sheet, so colour and weight are both written each
    // time.
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                             .arg(color.name(), bold ? QStringLiteral("bold")
                                                     : QStringLiteral("normal")));
}

} // namespace

QuestionView::QuestionView(QWidget *parent, Look look) : QFrame(parent), mLook(look)
{
    const LookTable &t = table(look);
    const QString frame = QString::fromLatin1(t.frame);
    setObjectName(frame);
    // The selector is the object name, so the border stays on this frame; a QLabel is a QFrame too
    // and would pick up a rule written for the type.
    setStyleSheet(QStringLiteral("#%1 { background: white; border: 2px solid rgb(128,0,0); "
                                 "border-radius: 8px; }")
                      .arg(frame));
    const QString tahoma = QStringLiteral("Tahoma");

    mStem = textLabel(this, t.stem, t.stemBox, winFont(tahoma, t.stemPixels, true));
    setTextColor(mStem, winColor(palette::kMaroon));
    for (int i = 0; i < 3; ++i) {
        const QRect box(t.stemBox.left(), t.statementTop + t.statementPitch * i,
                        t.stemBox.width(), t.statementHeight);
        mStatements[size_t(i)] =
            textLabel(this, t.statement[i], box, winFont(tahoma, t.statementPixels));
        setTextColor(mStatements[size_t(i)], Qt::black);
    }
    mCombination = textLabel(this, t.combination, t.combinationBox,
                             winFont(tahoma, t.statementPixels, true));
    mCombination->setText(QStringLiteral("Choose the Correct Combination"));
    setTextColor(mCombination, winColor(palette::kDarkBlue));

    for (int i = 0; i < 4; ++i) {
        // A PictureBox in the page's look and a QLabel on paper. The static casts in setChosen and
        // showKey rely on this pairing.
        QWidget *circle = nullptr;
        if (look == Look::Page) {
            circle = new PictureBox(this, QString::fromLatin1(t.circle[i]),
                                    PictureBox::Fit::Center);
        } else {
            QLabel *mark = makeLabel(this, QString::fromLatin1(t.circle[i]), QString(), {});
            mark->setAlignment(Qt::AlignCenter);
            mark->setFont(winFont(tahoma, t.stemPixels, true));
            circle = mark;
        }
        circle->resize(t.circleSide, t.circleSide);
        circle->setAccessibleName(QStringLiteral("Answer %1").arg(i + 1));
        mCircles[size_t(i)] = circle;

        QLabel *option = textLabel(this, t.option[i], {}, winFont(tahoma, t.optionPixels));
        option->resize(t.optionWidth, t.optionHeight);
        option->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        mOptions[size_t(i)] = option;

        // The circle and the text are one answer; the keyboard and screen readers reach it by
        // its text.
        circle->setCursor(Qt::PointingHandCursor);
        option->setCursor(Qt::PointingHandCursor);
        // A PictureBox has its own click signal, while a label needs a detector to watch it. Both
        // report the option counted from 1.
        if (auto *box = qobject_cast<PictureBox *>(circle))
            connect(box, &PictureBox::clicked, this, [this, i] { emit optionClicked(i + 1, true); });
        else
            connect(ClickDetector::watch(circle), &ClickDetector::clicked, this,
                    [this, i] { emit optionClicked(i + 1, true); });
        connect(ClickDetector::watch(option), &ClickDetector::clicked, this,
                [this, i] { emit optionClicked(i + 1, false); });
        // Choosing by keyboard or screen reader is reported like a click on the text, with
        // onCircle false.
        AccessibleChoice::attach(option, AccessibleChoice::Kind::Radio,
                                 [this, i] { emit optionClicked(i + 1, false); });
    }
    // On the page mPicture stays null, which layOut and showPicture test before using it.
    if (look == Look::Paper) {
        mPicture = new PictureBox(this, QStringLiteral("QuestionPicture"),
                                  PictureBox::Fit::Center);
        mPicture->resize(kPictureSize);
    }
    // The statements are still blank here, so the box starts in the direct arrangement.
    layOut();
    // On the page the circles stay without a picture until setChosen is first called, since that
    // reads picture files and can throw.
    if (look == Look::Paper)
        setChosen(0);
}

bool QuestionView::isDirectQuestion(const QuestionFile &question)
{
    // Uses the same blank test as layOut, but on a loaded question instead of the labels, so it
    // needs no view.
    for (const QString &s : question.statements) {
        if (!s.trimmed().isEmpty())
            return false;
    }
    return true;
}

void QuestionView::layOut()
{
    const LookTable &t = table(mLook);
    // Decided from the label texts and not from mQuestion, because the page fills the labels
    // itself. Call this again after changing a statement.
    mDirect = true;
    for (QLabel *statement : mStatements) {
        if (!statement->text().trimmed().isEmpty())
            mDirect = false;
    }
    mCombination->setVisible(!mDirect);
    for (QLabel *statement : mStatements)
        statement->setVisible(!mDirect);
    const int first = mDirect ? t.directOptionTop : t.optionTop;
    for (int i = 0; i < 4; ++i) {
        // On the page with statements, the third option (i = 2) starts at 286 + 62 * 2 = 410 and
        // its circle at 410 + 12 = 422.
        const int top = first + t.optionPitch * i;
        mCircles[size_t(i)]->move(t.circleLeft, top + t.circleDrop);
        mOptions[size_t(i)]->move(t.optionLeft, top);
    }
    if (mPicture)
        mPicture->move(kPictureLeft, first);
}

bool QuestionView::showQuestion(int number)
{
    // Emptied first, so after a failed load no statement, option or picture of the previous
    // question remains beside the error message.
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
    // Must follow the setText calls, since it reads the statements to choose the arrangement.
    layOut();
    showPicture(ok ? mQuestion.picture : QString());
    // Also wipes the green and red that showKey may have left from the previous question.
    setChosen(0);
    return ok;
}

QPixmap QuestionView::picture(const QString &code, const QSize &box)
{
    QPixmap pix;
    switch (pictureKind(code)) {
    case PictureKind::None:
        return QPixmap();
    case PictureKind::LightDiagram:
        pix = QPixmap(QStringLiteral(":/form/lvpic.png"));
        break;
    case PictureKind::MotorcycleDiagram:
        pix = QPixmap(QStringLiteral(":/form/MCpic.png"));
        break;
    case PictureKind::File:
        // A code that isPictureInImages turns down gives a null picture before any path is built
        // from it.
        if (code.isEmpty() || !isPictureInImages(code))
            return QPixmap();
        pix = QPixmap(resolvePath(picturePath(code)));
        break;
    }
    if (pix.isNull())
        return pix;
    // Pictures are only ever shrunk: 480 x 216 in a box of 240 x 216 becomes 240 x 108, while a
    // smaller one keeps its size.
    if (pix.width() > box.width() || pix.height() > box.height())
        pix = pix.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pix;
}

void QuestionView::showPicture(const QString &code)
{
    if (!mPicture)
        return;
    const QPixmap pix = picture(code, mPicture->size());
    const bool file = pictureKind(code) == PictureKind::File;
    // The path goes along only for a file that was read; a built-in diagram or a null picture is
    // set with an empty path.
    mPicture->setPicture(pix, pix.isNull() || !file ? QString() : picturePath(code));
}

void QuestionView::setChoiceStates(int chosen)
{
    for (int i = 0; i < 4; ++i) {
        if (AccessibleChoice *choice = AccessibleChoice::of(mOptions[size_t(i)]))
            choice->setChecked(chosen == i + 1);
    }
}

void QuestionView::setChosen(int option)
{
    // Option 0 equals no i + 1, so it unchecks the four choices here and empties the four circles
    // below.
    setChoiceStates(option);
    if (mLook == Look::Page) {
        // A circle picture that cannot be read stops here with its file named.
        for (int i = 0; i < 4; ++i)
            showPictureFile(static_cast<PictureBox *>(mCircles[size_t(i)]),
                            QString::fromLatin1(option == i + 1 ? kChosenDot : kDot));
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const bool chosen = option == i + 1;
        auto *mark = static_cast<QLabel *>(mCircles[size_t(i)]);
        // Each option is rewritten, chosen or not, so marks and colours from an earlier call do
        // not linger.
        mark->setText(chosen ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB"));
        setPaperColor(mark, winColor(palette::kDarkBlue), chosen);
        setPaperColor(mOptions[size_t(i)], chosen ? winColor(palette::kDarkBlue) : Qt::black,
                      chosen);
    }
}

void QuestionView::showKey(int key, int chosen)
{
    // Redraws the plain marks first, so options that are neither right nor chosen carry no colour
    // from an earlier key.
    setChosen(chosen);
    if (mLook == Look::Page)
        return; // the page shows right and wrong in its feedback area
    for (int i = 0; i < 4; ++i) {
        auto *mark = static_cast<QLabel *>(mCircles[size_t(i)]);
        // The key is tested before the choice, so a right choice gets only the green tick. With
        // key 2 and chosen 3, option 2 turns green, option 3 red, and 1 and 4 stay plain.
        if (key == i + 1) {
            mark->setText(QStringLiteral("\u2714"));
            setPaperColor(mark, winColor(palette::kGreen), true);
            setPaperColor(mOptions[size_t(i)], winColor(palette::kGreen), true);
        } else if (chosen == i + 1) {
            mark->setText(QStringLiteral("\u2718"));
            setPaperColor(mark, kWrong, true);
            setPaperColor(mOptions[size_t(i)], kWrong, true);
        }
    }
}

QString QuestionView::optionText(int option) const
{
    // Options count from 1 and the array from 0; a number outside 1 to 4, such as 0 for no choice,
    // gives an empty text.
    return option >= 1 && option <= 4 ? mQuestion.options[size_t(option - 1)] : QString();
}
