// The window itself: pages, navigation, timers, the Options panel and start-up.

#include "shell/Unit2.h"
#include "update/handoff.h"
#include "update/questionupdate.h"

#include "engine/questionbank.h"
#include "platform/palette.h"
#include "platform/errors.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "engine/learnerfiles.h"
#include "engine/marking.h"
#include "practice/practicehost.h"
#include "readiness/readinesshost.h"
#include "shell/practicecontext.h"
#include "shell/readaloud.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

namespace {

// The window's size; main.cpp hands the same 1008 x 730 to createScaledApplication, so a change
// here has to be made there too.
constexpr int kClientWidth = 1008;
constexpr int kClientHeight = 730;
const QRect kBackButton(920, 642, 65, 23);

const char *const kContactText =
    "Tarvik Vuzurira - learner's licence theory trainer\n"
    "\n"
    "Questions, corrections or a licence for your driving school?\n"
    "Write to the publisher at support@tarvik-vuzurira.example\n"
    "or ask the driving school that gave you this program.\n"
    "\n"
    "Use \"Check for updates\" to fetch the newest program version.";

} // namespace

// The order matters. buildWindow makes the pages and controls that everything after it reaches
// through the form; ReadinessHost takes both the practice host and the scorer, so it follows them;
// and FormCreate runs last because it fills the finished controls and shows the first page.
TForm2::TForm2(QWidget *parent) : QMainWindow(parent)
{
    buildWindow();
    scorer = new Scorer(this);
    practice = new PracticeHost(std::make_unique<PracticeContext>(this), this);
    connect(scorer, &Scorer::answeredWrong, practice, &PracticeHost::answerMissed);
    readiness = new ReadinessHost(practice, scorer, this);
    // Last, so the pages and entries above get their names, keys and read-aloud too.
    attachReadAloud(*this);
    // Looks up the read-aloud button of the question page to place it in the Tab order, so the
    // readers are attached first.
    wireAccessibility(*this);
    guardEvent([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

// Builds in dependency order: the stack, the pages in it, the Menu buttons on those pages, the
// timers, then each page's contents. The page builders use the page members as parents, so the
// pages have to exist before them.
void TForm2::buildWindow()
{
    setObjectName(QStringLiteral("Form2"));
    setFont(winFont(QStringLiteral("Tahoma"), 11));
    setFixedSize(kClientWidth, kClientHeight);
    // setFixedSize has set minimum and maximum alike; this raises the maximum alone, so the window
    // can grow from 1008 x 730 up to 1024 x 768.
    setMaximumSize(1024, 768);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The stack is no Tab stop itself; the focus goes to a control on the page that is shown.
    PageControl1->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(PageControl1);

    // Takes the member by reference, so one call creates the page, stores it in its field and adds
    // it to the stack.
    auto page = [this](PagePanel *&member, const char *name, const char *title) {
        member = new PagePanel(PageControl1, QString::fromLatin1(name), QString::fromUtf8(title));
        PageControl1->addWidget(member);
    };
    // QStackedWidget makes the first page added its current one, so Login stays at the head of
    // this list.
    page(Login, "Login", "");
    page(Course, "Course", "Choose your course");
    page(MenuT, "MenuT", "");
    page(QuestionT, "QuestionT", "Questions");
    page(Signs, "Signs", "Road signs and signals");
    page(VuzuriraT, "VuzuriraT", "The Learner's Exam");
    page(Cardinal, "Cardinal", "Cardinal Rules");
    page(Driving, "Driving", "Defensive Driving");
    page(Responsibilities, "Responsibilities", "Driver Responsibilities");
    page(Driverules, "Driverules", "Driving Rules");
    page(LightVT, "LightVT", "Vehicle controls");
    page(MotorcycleT, "MotorcycleT", "Motorcycle controls");
    page(exterior, "exterior", "Vehicle inspection");

    // Every content page leads back to the menu.
    SpeedButton3 = addMenuButton(QuestionT, QStringLiteral("SpeedButton3"), {792, 642, 65, 23});
    // Has a handler of its own instead of backToMenu, because leaving the questions may also reset
    // the question number.
    connect(SpeedButton3, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton3Click));
    // One Menu button: the field that keeps it, its object name, the page it sits on and its
    // place. The member pointers let a single loop fill the fields and find the pages.
    struct Back
    {
        FlatButton *TForm2::*member;
        const char *name;
        PagePanel *TForm2::*page;
        QRect geometry;
    };
    // Driving and Cardinal appear twice, with one button at the left edge and one at the right. A
    // new content page needs a row here, or it has no way back to the menu.
    const Back backs[] = {
        {&TForm2::SpeedButton4, "SpeedButton4", &TForm2::LightVT, kBackButton},
        {&TForm2::SpeedButton5, "SpeedButton5", &TForm2::Signs, kBackButton},
        {&TForm2::SpeedButton6, "SpeedButton6", &TForm2::exterior, kBackButton},
        {&TForm2::SpeedButton8, "SpeedButton8", &TForm2::MotorcycleT, kBackButton},
        {&TForm2::SpeedButton9, "SpeedButton9", &TForm2::Driving, kBackButton},
        {&TForm2::SpeedButton13, "SpeedButton13", &TForm2::Driving, {24, 642, 65, 23}},
        {&TForm2::SpeedButton10, "SpeedButton10", &TForm2::Cardinal, kBackButton},
        {&TForm2::SpeedButton14, "SpeedButton14", &TForm2::Cardinal, {24, 642, 65, 23}},
        {&TForm2::SpeedButton12, "SpeedButton12", &TForm2::VuzuriraT, kBackButton},
        {&TForm2::SpeedButton15, "SpeedButton15", &TForm2::Responsibilities, kBackButton},
        {&TForm2::SpeedButton16, "SpeedButton16", &TForm2::Driverules, kBackButton},
    };
    // Reads the page members, so it has to come after the pages are made. The buttons of the sign
    // and topic pages are made here as well, although the rest of those pages comes later;
    // wirePartAccessibility relies on that.
    for (const Back &b : backs) {
        this->*b.member = addMenuButton(this->*b.page, QString::fromLatin1(b.name), b.geometry);
        connect(this->*b.member, &QAbstractButton::clicked, this,
                guarded(this, &TForm2::backToMenu));
    }

    // Setting an interval starts nothing: Timer2 is started at the end of this function, and
    // qdowload by FormCreate when the question bank has to be fetched.
    Timer1.setInterval(1);
    Timer2.setInterval(5000);
    qdowload.setInterval(1000);
    dlq.setInterval(200);
    uptime1.setInterval(5000);
    connect(&Timer1, &QTimer::timeout, this, guarded(this, &TForm2::Timer1Timer));
    connect(&qdowload, &QTimer::timeout, this, guarded(this, &TForm2::qdowloadTimer));
    connect(&dlq, &QTimer::timeout, this, guarded(this, &TForm2::dlqTimer));
    connect(&uptime1, &QTimer::timeout, this, guarded(this, &TForm2::uptime1Timer));
    connect(&Timer2, &QTimer::timeout, this, guarded(this, &TForm2::Timer2Timer));

    buildLoginPage();
    buildCoursePage();
    buildMenuPage();
    buildOptionsPanel();
    buildQuestionPage();
    // The sign catalogue and the topic readers are built later (ensurePartBuilt).
    buildControlsPages();
    buildInspectionPage();
    buildUpdateParts();

    Timer2.start();

    // Subtracts the window's own centre from the screen's. On a free area of 1920 x 1040 at the
    // origin that is (959, 519) minus (503, 364), so the window's corner goes to (456, 155).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Only creates the button; the caller connects the click, since not every Menu button has the same
// handler.
FlatButton *TForm2::addMenuButton(QWidget *page, const QString &name, const QRect &geometry)
{
    return new FlatButton(page, name, QStringLiteral("Menu"), geometry);
}

// The panel is a child of the menu page and so shows only there. Its children overlap on purpose:
// widgets made later lie above earlier ones, which is why the contact memo is created last.
void TForm2::buildOptionsPanel()
{
    Panel2 = new QFrame(MenuT);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(72, 257, 578, 320);
    Panel2->setAutoFillBackground(true);
    // The #Panel2 selector keeps background and border to the panel; without it the children would
    // take them over too. It matches by object name, so the two have to stay the same.
    Panel2->setStyleSheet(QStringLiteral(
        "#Panel2 { background: white; border: 2px solid rgb(33,53,171); border-radius: 6px; }"));
    Panel2->hide();

    auto *title = makeLabel(Panel2, QStringLiteral("OptionsTitle"), QStringLiteral("Options"),
                            {16, 10, 300, 28});
    title->setFont(winFont(QStringLiteral("Arial"), 20, true));
    title->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));

    SpeedButton7 = new FlatButton(Panel2, QStringLiteral("SpeedButton7"),
                                  QStringLiteral("Check for updates"), {16, 48, 170, 30});
    SpeedButton19 = new FlatButton(Panel2, QStringLiteral("SpeedButton19"),
                                   QStringLiteral("Contact us"), {204, 48, 170, 30});
    SpeedButton20 = new FlatButton(Panel2, QStringLiteral("SpeedButton20"),
                                   QStringLiteral("Close"), {392, 48, 170, 30});
    SpeedButton20->setAccent(QColor(128, 0, 0));
    connect(SpeedButton7, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton7Click));
    connect(SpeedButton19, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton19Click));
    connect(SpeedButton20, &QAbstractButton::clicked, this,
            guarded(this, &TForm2::SpeedButton20Click));

    // Shares its top left corner (16, 92) with Memo1 and is covered while the memo shows;
    // showStatus hides the memo and brings this line up.
    updatestatus = new TextFader(Panel2, QStringLiteral("updatestatus"));
    updatestatus->setGeometry(16, 92, 546, 40);
    updatestatus->setFont(winFont(QStringLiteral("Arial"), 17, true));
    updatestatus->setFontColor(winColor(palette::kDarkBlue));
    updatestatus->setLineDelay(1500);
    updatestatus->setLines({QStringLiteral("Checking for updates")});
    updatestatus->hide();

    CurrentVerLabel = makeLabel(Panel2, QStringLiteral("Label9"), QStringLiteral("Current Ver"),
                                {16, 144, 120, 20});
    AvailableVerLabel = makeLabel(Panel2, QStringLiteral("Label10"),
                                  QStringLiteral("Available Ver"), {16, 172, 120, 20});
    v1 = new ListBox(Panel2, QStringLiteral("v1"));
    v1->setGeometry(140, 142, 120, 24);
    v2 = new ListBox(Panel2, QStringLiteral("v2"));
    v2->setGeometry(140, 170, 120, 24);
    // The casts give the list one element type; labels and list boxes would not deduce to a common
    // one.
    for (QWidget *w : {static_cast<QWidget *>(CurrentVerLabel),
                       static_cast<QWidget *>(AvailableVerLabel), static_cast<QWidget *>(v1),
                       static_cast<QWidget *>(v2)})
        w->hide();

    DLstatus = makeLabel(Panel2, QStringLiteral("DLstatus"), QString(), {16, 240, 546, 20});
    // A download rewrites this text after every chunk; painted opaque in the panel's white, each
    // repaint stays within the label instead of redrawing the panel and the gauges under it.
    DLstatus->setAutoFillBackground(true);
    QPalette statusPalette = DLstatus->palette();
    statusPalette.setColor(QPalette::Window, Qt::white);
    DLstatus->setPalette(statusPalette);
    ProgressBar1 = new QProgressBar(Panel2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 268, 546, 22);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // Memo1 lies over the status area and carries the contact text.
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Reaches from y 92 to 304 and so covers the status line, the version rows, DLstatus and the
    // progress bar, which ends at 290. It is not hidden here, so it is what the panel shows until
    // showStatus hides it.
    Memo1->setGeometry(16, 92, 546, 212);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setPlainText(QString::fromUtf8(kContactText));
    Memo1->setFont(winFont(QStringLiteral("Tahoma"), 13));
}

// Pages are switched through here so that a page built on demand is complete when it appears.
// Building comes before the switch also because the page's FocusOnShow, made during the build,
// listens for the stack's currentChanged and would miss a switch already done.
void TForm2::showPage(QWidget *page)
{
    if (page == Signs)
        ensurePartBuilt(FormPart::Signs);
    else if (page == VuzuriraT || page == Cardinal || page == Driving || page == Responsibilities ||
             page == Driverules)
        ensurePartBuilt(FormPart::Topics);
    PageControl1->setCurrentWidget(page);
}

// Lets code outside the class ask for a part; one that is already built is left alone.
void buildFormPart(TForm2 *form, FormPart part)
{
    form->ensurePartBuilt(part);
}

// Builds a part at most once, whether showPage needs it now or buildNextPart gets to it first.
// Because the flag is set up front, a builder that throws is not started again, and buildNextPart
// cannot keep returning to the same part.
void TForm2::ensurePartBuilt(FormPart part)
{
    bool &built = mPartBuilt[int(part)];
    if (built)
        return;
    built = true; // before building: the builders read the controls they have just made
    switch (part) {
    case FormPart::Signs:
        buildSignsPage();
        break;
    case FormPart::Topics:
        buildTopicPages();
        break;
    case FormPart::Count:
        return;
    }
    // Read-aloud comes first: wirePartAccessibility puts the reader's button into the page's Tab
    // order if it finds one.
    attachPartReadAloud(*this, part);
    wirePartAccessibility(*this, part);
}

// The first paint triggers the building of the remaining parts, so the window is on screen before
// that work begins. The flag lets later paints pass straight through.
void TForm2::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (mPartsScheduled)
        return;
    mPartsScheduled = true;
    QTimer::singleShot(0, this, &TForm2::buildNextPart);
}

// Builds one part per turn of the event loop, so input and painting get their turn in between.
// With both parts still to build it runs three times: twice to build, and once to find nothing
// left and stop.
void TForm2::buildNextPart()
{
    for (int i = 0; i < int(FormPart::Count); ++i) {
        if (!mPartBuilt[i]) {
            guardEvent([this, i] { ensurePartBuilt(FormPart(i)); });
            QTimer::singleShot(0, this, &TForm2::buildNextPart);
            return;
        }
    }
}

// Uncovers the status area by hiding the contact memo, then brings the panel to the front of the
// menu page.
void TForm2::showStatus()
{
    Memo1->hide();
    Panel2->show();
    Panel2->raise();
    updatestatus->show();
}

void TForm2::FormCreate()
{
    // 1. Question folder: an empty or missing bank starts the question-bank update.
    const bool haveFolder = folderExists(QStringLiteral("Questions"));
    // The bank is examined only when the folder exists; a missing folder is reason enough to
    // fetch.
    if (!haveFolder || questionBankNeedsFetch()) {
        if (!haveFolder)
            QDir().mkdir(QStringLiteral("Questions"));
        showStatus();
        updatestatus->addLine(QStringLiteral("Checking for Question updates..."));
        // Skipped for a folder just created. If the deletion fails, the exception leaves before
        // qdowload starts, so no fetch begins while the old count file is still there, and the
        // steps below do not run.
        if (haveFolder && !deleteFile(maxCountPath()))
            throw FileError(QStringLiteral("Cannot delete file \"%1\".")
                                .arg(nativePath(maxCountPath())));
        qdowload.start();
    }

    // 2. Version. An empty or unreadable version file reads as the first release, untouched.
    const QString verPath = QStringLiteral("doc\\ver.txt");
    v1->clearLines();
    if (fileExists(verPath)) {
        guardEvent([&] { v1->loadFromFile(verPath); });
    } else {
        v1->addLine(defaultVersion());
        guardEvent([&] { v1->saveToFile(verPath); });
    }
    // The fallback serves the caption only; v1 keeps its empty line, and main.cpp applies the same
    // fallback when it reports the version.
    const QString version = v1->line(0).isEmpty() ? defaultVersion() : v1->line(0);

    // 3. Caption.
    setWindowTitle(QStringLiteral("Tarvik Vuzurira V ") + version);

    // 4. Answer flags.
    a = b = c = d = 0;

    // 5. The prompt in the name box is selected so that typing replaces it.
    if (edit2)
        edit2->selectAll();

    // 6. First page.
    showPage(Login);
}

// Without a progress file for the name in the box, the question number goes back to 0; with one,
// it stays where the learner left it.
void TForm2::SpeedButton3Click()
{
    if (!fileExists(progressPath(edit2->text())))
        Qnumber.setValue(0);
    showPage(MenuT);
}

void TForm2::backToMenu()
{
    showPage(MenuT);
}

void TForm2::TextFader9Click()
{
    // The entry lies where the other pages have their buttons: only a click that pressed and
    // released on the menu ends the program (the entry itself needs both on it).
    if (PageControl1->currentWidget() != MenuT)
        return;
    // main turns on quitOnLastWindowClosed, so closing this window also ends the event loop.
    close();
}

// Leaves memo and status line as they were, so the panel reopens with whichever was showing last.
void TForm2::TextFader22Click()
{
    Panel2->show();
    Panel2->raise();
}

void TForm2::SpeedButton19Click()
{
    Memo1->show();
    Memo1->raise();
}

// The temporary count file goes first; if it cannot be deleted, the exception leaves the panel
// open.
void TForm2::SpeedButton20Click()
{
    const QString tmp = QStringLiteral("doc\\qcounttmp.txt");
    if (!deleteFile(tmp))
        throw FileError(QStringLiteral("Cannot delete file \"%1\".").arg(nativePath(tmp)));
    Panel2->hide();
}
