// The Login and Course pages: the learner's name, the course choice and the learner's files.

#include "shell/Unit2.h"

#include "platform/palette.h"
#include "platform/errors.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "engine/learnerfiles.h"

#include <QCursor>
#include <QFocusEvent>
#include <QShortcut>

namespace {

// Both the starting text of the name box and the value SpeedButton21Click takes as no name
// entered, so the two places must go on sharing this constant.
const char *const kPrompt = "Enter your name here";

// Selects the whole name whenever the box gets the focus other than by a mouse click, so that
// typing replaces the prompt.
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    // Sees the event before the box does and returns false, so the box still handles its own focus
    // change.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
            // The cast holds only because the filter is installed on a QLineEdit; it must not be
            // put on another kind of widget.
            auto *edit = static_cast<QLineEdit *>(watched);
            // Queued because the filter runs ahead of the box's own focus handling; the selection
            // is made afterwards and is not undone by it.
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        return false;
    }
};

// Calls back on every pointer move over the watched widget and when the pointer leaves it.
class PointerWatch : public QObject
{
public:
    PointerWatch(QObject *parent, std::function<void()> onMove)
        : QObject(parent), mOnMove(std::move(onMove))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Moves without a pressed button arrive only if the watched widget has mouse tracking on,
        // which buildCoursePage sets for the page.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)
            runGuarded(mOnMove);
        return false;
    }

private:
    std::function<void()> mOnMove;
};

// One course of the Course page. The pictures are held as member pointers, so the table can be
// constant although the widgets themselves exist only once buildCoursePage has run.
struct CoursePictures
{
    PictureBox *TForm2::*base;
    PictureBox *TForm2::*hover;
    PictureBox *TForm2::*selected;
    // In the order base, hover, selected. Each name is both the object name and the stored
    // picture, so "Image34" loads :/form/Image34.png.
    const char *names[3];
    int left;
    const char *caption;
    int item; // RadioGroup1 item
    // The value SpeedButton22Click keeps in ctype and in entry 2 of the learner's progress file.
    const char *code;
    const char *heading;
    const char *controls;
};

// The row number is the course number chooseCourse takes, and it differs from the RadioGroup1
// item: the heavy vehicle is row 1 but item 0. Reordering the rows is harmless only while each row
// keeps its own item.
const CoursePictures kCourses[] = {
    {&TForm2::Image34, &TForm2::Image31, &TForm2::Image35, {"Image34", "Image31", "Image35"}, 228,
     "Light Motor Vehicle", 1, "lv", "Light Motor Vehicle Course", "Light Vehicle Controls"},
    {&TForm2::Image36, &TForm2::Image32, &TForm2::Image37, {"Image36", "Image32", "Image37"}, 492,
     "Heavy Motor Vehicle", 0, "hv", "Heavy Motor Vehicle Course", "Heavy Vehicle Controls"},
    {&TForm2::Image38, &TForm2::Image33, &TForm2::Image39, {"Image38", "Image33", "Image39"}, 752,
     "Motor Cycle", 2, "m", "Motorcycle Course", "Motorcycle Controls"},
};

TextFader *heading(QWidget *page, const QString &name, const QString &text, const QRect &geometry,
                   int pixelHeight)
{
    auto *f = new TextFader(page, name);
    f->setGeometry(geometry);
    f->setFont(winFont(QStringLiteral("Arial Narrow"), pixelHeight, true));
    f->setFontColor(winColor(palette::kMaroon));
    f->setLines({text});
    return f;
}

} // namespace

void TForm2::buildLoginPage()
{
    heading(Login, QStringLiteral("TextFader2"), QStringLiteral("Welcome"), {40, 40, 500, 70}, 60);
    heading(Login, QStringLiteral("TextFader5"), QStringLiteral("Tarvik Learner"),
            {40, 110, 600, 60}, 48);
    auto *hint = makeLabel(Login, QStringLiteral("Label3"), QStringLiteral("Your name"),
                           {404, 335, 413, 26});
    hint->setFont(winFont(QStringLiteral("Arial"), 17, true));
    hint->setStyleSheet(QStringLiteral("color: rgb(33,53,171);"));

    edit2 = new QLineEdit(QString::fromLatin1(kPrompt), Login);
    edit2->setObjectName(QStringLiteral("edit2"));
    edit2->setGeometry(404, 365, 413, 37);
    edit2->setFont(winFont(QStringLiteral("Arial Narrow"), 27));
    edit2->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(143,172,239); border: 1px "
                                        "solid rgb(33,53,171); padding-left: 4px; }"));
    // The filter is a child of the box and is deleted with it.
    edit2->installEventFilter(new SelectAllOnFocus(edit2));

    SpeedButton21 = new FlatButton(Login, QStringLiteral("SpeedButton21"), QStringLiteral("Next"),
                                   {920, 642, 65, 34});
    connect(SpeedButton21, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton21Click));
    // A tiny button that takes no focus and gives every Enter on the page one common target.
    // Button3Click then decides whether Next is pressed.
    Button3 = new QPushButton(Login);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(0, 0, 2, 2);
    Button3->setFlat(true);
    Button3->setFocusPolicy(Qt::NoFocus);
    connect(Button3, &QPushButton::clicked, this, guarded(this, &TForm2::Button3Click));
    // Enter on the Login page acts as Next.
    connect(edit2, &QLineEdit::returnPressed, Button3, &QPushButton::click);
    // Qt reports the main Enter key and the keypad one as different keys, so each needs its
    // shortcut. The context limits them to times when the focus is on the Login page or inside it.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(QKeySequence(key), Login);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, Button3, &QPushButton::click);
    }
}

void TForm2::buildCoursePage()
{
    TextFader1 = heading(Course, QStringLiteral("TextFader1"), QStringLiteral("Welcome"),
                         {40, 40, 600, 70}, 60);
    heading(Course, QStringLiteral("TextFader10"), QStringLiteral("Tarvik Learner"),
            {40, 110, 600, 60}, 48);
    auto *ask = makeLabel(Course, QStringLiteral("Label4"),
                          QStringLiteral("Click the course you are studying for"),
                          {228, 250, 724, 30});
    ask->setFont(winFont(QStringLiteral("Arial"), 20, true));
    ask->setStyleSheet(QStringLiteral("color: rgb(33,53,171);"));

    // The three pictures of a course lie on the same rectangle and only the base starts visible.
    // Hover and selection work by switching which of them is shown.
    for (const CoursePictures &c : kCourses) {
        PictureBox *boxes[3];
        for (int i = 0; i < 3; ++i) {
            const QString name = QString::fromLatin1(c.names[i]);
            boxes[i] = new PictureBox(Course, name, PictureBox::Fit::Stretch);
            boxes[i]->setGeometry(c.left, 304, 200, 205);
            boxes[i]->setStoredPicture(QStringLiteral(":/form/%1.png").arg(name));
            boxes[i]->setCursor(Qt::PointingHandCursor);
        }
        this->*c.base = boxes[0];
        this->*c.hover = boxes[1];
        this->*c.selected = boxes[2];
        boxes[1]->hide();
        boxes[2]->hide();
        auto *caption = makeLabel(Course, QString(), QString::fromLatin1(c.caption),
                                  {c.left, 514, 200, 26});
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(winFont(QStringLiteral("Arial"), 18, true));
        caption->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));

        // Points into the static table, so the handlers can keep it after the loop ends, and its
        // distance from the start of the table gives the row number.
        const CoursePictures *course = &c;
        connect(boxes[0], &PictureBox::mouseEnter, this, guarded([this, course] {
                    (this->*course->base)->hide();
                    (this->*course->hover)->show();
                }));
        // A leave of either picture restores the base picture once the pointer is off it: the
        // hover picture gets no enter (and so no leave) when the pointer rests and then jumps.
        for (PictureBox *box : {boxes[0], boxes[1]})
            connect(box, &PictureBox::mouseLeave, this,
                    guarded([this] { restoreCoursePictures(); }));
        // Entering the base picture has already swapped in the hover one, so the usual click lands
        // here. For the motorcycle the pointer difference is 2, its row in kCourses.
        connect(boxes[1], &PictureBox::clicked, this,
                guarded([this, course] { chooseCourse(int(course - kCourses)); }));
    }
    // Every move over the page and the pointer leaving the window end a hover too.
    Course->setMouseTracking(true);
    // The watch only observes and never consumes an event. It is a child of the page and lives as
    // long as the page does.
    Course->installEventFilter(new PointerWatch(Course, [this] { restoreCoursePictures(); }));
    // A click on the light base picture itself (the pointer rested on it without entering).
    connect(Image34, &PictureBox::clicked, this, guarded(this, &TForm2::Image34Click));
    connect(Image34, &PictureBox::doubleClicked, this, guarded(this, &TForm2::Image34Click));

    SpeedButton22 = new FlatButton(Course, QStringLiteral("SpeedButton22"),
                                   QStringLiteral("Next"), {920, 642, 65, 34});
    connect(SpeedButton22, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton22Click));
}

// Makes one course the chosen one, with course a row of kCourses from 0 to 2, as it indexes the
// table unchecked. chooseCourse(1) shows Image37, hides Image36 and Image32, puts the base
// pictures of the other two back, and sets RadioGroup1 to item 0. Nothing is saved here;
// SpeedButton22Click stores the choice when Next is pressed.
void TForm2::chooseCourse(int course)
{
    for (int i = 0; i < 3; ++i) {
        const CoursePictures &c = kCourses[i];
        const bool chosen = i == course;
        (this->*c.selected)->setVisible(chosen);
        (this->*c.base)->setVisible(!chosen);
        // Only the chosen course was under the pointer; a hover picture left elsewhere is cleared
        // by restoreCoursePictures.
        if (chosen)
            (this->*c.hover)->hide();
    }
    const CoursePictures &c = kCourses[course];
    RadioGroup1.setItemIndex(c.item);
    TextFader3->setLines({QString::fromLatin1(c.heading)});
    TextFader6->setLines({QString::fromLatin1(c.controls)});
}

// Ends the hover of each course that the pointer has left. It can be called at any time and as
// often as events come, since a course without a hover picture, or already selected, is passed
// over.
void TForm2::restoreCoursePictures()
{
    for (const CoursePictures &c : kCourses) {
        PictureBox *hover = this->*c.hover;
        // isVisibleTo asks whether the picture would show if the page did, so the test also holds
        // while another page is in front.
        if (!hover->isVisibleTo(Course) || (this->*c.selected)->isVisibleTo(Course))
            continue;
        // Hiding the base picture under the pointer can itself cause a leave. Checking the real
        // pointer position keeps the hover picture then, instead of flickering between the two.
        // With the page off screen isVisible is false and the hover is simply ended.
        if (hover->isVisible() && hover->rect().contains(hover->mapFromGlobal(QCursor::pos())))
            continue;
        (this->*c.base)->show();
        hover->hide();
    }
}

void TForm2::Image34Click()
{
    Image35->show();
    Image31->hide();
    Image34->hide();
    Image37->hide();
    Image39->hide();
}

// Signs the learner in: refuses a missing, unusable or reserved name, then loads the progress file
// or creates it, and goes on to the Course page. Each refusal returns before any file is touched,
// and the name is used exactly as typed, without trimming.
void TForm2::SpeedButton21Click()
{
    const QString name = edit2->text();
    if (name.isEmpty() || name == QLatin1String(kPrompt)) {
        showMessage(QStringLiteral("Please enter your name and click the next button on the "
                                   "bottom right or press the enter key"));
        return;
    }
    // The name becomes part of file names; one that could reach another folder or that the file
    // system refuses is turned away before anything is written.
    if (!isUsableLearnerName(name)) {
        showMessage(learnerNameRules(name));
        return;
    }
    if (isReservedLearnerName(name)) {
        showMessage(reservedNameMessage());
        return;
    }

    // In the progress file entry 0 is the name, entry 1 the question position and entry 2 the
    // course code.
    if (fileExists(progressPath(name))) {
        Saver.clear();
        Saver.loadFromFile(progressPath(name));
        // Comes before the entries are read, since an older or shortened file may lack some of
        // them.
        padProgressFile(Saver, name);
        // The step after sign-in shows the question after this one: never start before the
        // first question, however often the learner signs in without answering.
        Qnumber.setValue(returningPosition(toIntOrZero(Saver.at(1))));
        const QString course = Saver.at(2);
        // A course code that RadioGroup1 does not list gives -1, and the present course then stays
        // as it was.
        const int item = RadioGroup1.indexOf(course);
        if (item >= 0) {
            ctype = course;
            RadioGroup1.setItemIndex(item);
        }
        // A question that cannot be shown must not keep the learner from signing in.
        guardEvent([this] { TextFader11Click(); });
    } else {
        // A new learner starts at position 1 with "lv" as a provisional course, which
        // SpeedButton22Click overwrites with the real choice.
        Saver.clear();
        Saver.add(name);
        Saver.add(QStringLiteral("1"));
        Saver.add(QStringLiteral("lv"));
        Saver.saveToFile(progressPath(name));
    }

    const QString greeting = QStringLiteral("Welcome ") + name;
    TextFader1->setLines({greeting});
    TextFader1->setActive(true);
    TextFader26->setLines({greeting});
    TextFader26->setActive(true);
    showPage(Course);
}

// The page is checked because a repeated Enter can arrive after sign-in has already moved on; it
// must not sign in again.
void TForm2::Button3Click()
{
    if (PageControl1->currentWidget() == Login)
        SpeedButton21->click();
}

// Confirms the course and opens the menu. The choice is read from which selected picture is
// showing, not from RadioGroup1, so a learner with no picture selected is asked to click one.
void TForm2::SpeedButton22Click()
{
    QString code;
    for (const CoursePictures &c : kCourses) {
        if ((this->*c.selected)->isVisibleTo(Course))
            code = QString::fromLatin1(c.code);
    }
    if (code.isEmpty()) {
        showMessage(QStringLiteral("Select a Course you want to study for by clicking on one of "
                                   "the images (car,truck or bike)"));
        return;
    }
    showPage(MenuT);
    Button1->click();
    Button1->hide();
    ctype = code;
    // Entry 2 must exist before it is set, so the list is padded first.
    padProgressFile(Saver, edit2->text());
    Saver.set(2, code);
    Saver.saveToFile(progressPath(edit2->text()));
}

// Brings the learner's score record into ListBox1 and the score fields, creating the record file
// on first use, then prepares the progress chart from it.
void TForm2::Button1Click()
{
    const QString name = edit2->text();
    const QString path = learnerRecordPath(name);
    if (fileExists(path)) {
        ListBox1.clear();
        ListBox1.loadFromFile(path);
        // Lines missing from a shortened record read as their value at creation, "0".
        SpinRR.setText(ListBox1.value(1));
        SpinVC.setText(ListBox1.value(2));
        SpinRS.setText(ListBox1.value(3));
        // The scores are taken back from the fields, so the texts must be set first.
        rrscore = SpinRR.value();
        vcscore = SpinVC.value();
        rsscore = SpinRS.value();
    } else {
        ListBox1.clear();
        ListBox1.setLines(newLearnerRecord(name));
        // The new record is saved and read back, so ListBox1 holds what is on disk.
        ListBox1.saveToFile(path);
        ListBox1.clear();
        ListBox1.loadFromFile(path);
    }
    prepareProgressChart();
}
