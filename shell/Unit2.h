#pragma once

// The trainer's one window, TForm2: every page, control, handler, timer and piece of shared state.
// Its parts are defined in shell/, one file per page or area, over the logic of the subsystems
// (engine/, study/, update/, practice/), which never see the window; this header is the table of
// contents. Controls carry their names as object names; handlers are public slots.

#include "platform/choice.h"
#include "platform/intbox.h"
#include "platform/listbox.h"
#include "platform/piegauge.h"
#include "platform/textfader.h"
#include "platform/textlist.h"
#include "platform/widgets.h"
#include "shell/partcontrol.h"
#include "update/ftpclient.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>

class PracticeHost;
class QuestionView;
class ReadinessHost;
class Scorer;
class ProgramUpdate;
class QuestionBankUpdate;

class TForm2 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // ---- shell: window, pages, navigation, Options panel (shell/form2.cpp) ----
    QStackedWidget *PageControl1 = nullptr;
    PagePanel *Login = nullptr;
    PagePanel *Course = nullptr;
    PagePanel *MenuT = nullptr;
    PagePanel *QuestionT = nullptr;
    PagePanel *Signs = nullptr;
    PagePanel *VuzuriraT = nullptr;
    PagePanel *Cardinal = nullptr;
    PagePanel *Driving = nullptr;
    PagePanel *Responsibilities = nullptr;
    PagePanel *Driverules = nullptr;
    PagePanel *LightVT = nullptr;
    PagePanel *MotorcycleT = nullptr;
    PagePanel *exterior = nullptr;

    // Options panel on the menu page.
    QFrame *Panel2 = nullptr;
    FlatButton *SpeedButton7 = nullptr;
    FlatButton *SpeedButton19 = nullptr;
    FlatButton *SpeedButton20 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TextFader *updatestatus = nullptr;
    QLabel *CurrentVerLabel = nullptr;
    QLabel *AvailableVerLabel = nullptr;
    ListBox *v1 = nullptr;
    ListBox *v2 = nullptr;
    QLabel *DLstatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // Back-to-menu buttons of the content pages.
    FlatButton *SpeedButton3 = nullptr;
    FlatButton *SpeedButton4 = nullptr;
    FlatButton *SpeedButton5 = nullptr;
    FlatButton *SpeedButton6 = nullptr;
    FlatButton *SpeedButton8 = nullptr;
    FlatButton *SpeedButton9 = nullptr;
    FlatButton *SpeedButton10 = nullptr;
    FlatButton *SpeedButton12 = nullptr;
    FlatButton *SpeedButton13 = nullptr;
    FlatButton *SpeedButton14 = nullptr;
    FlatButton *SpeedButton15 = nullptr;
    FlatButton *SpeedButton16 = nullptr;

    // Timers of the window.
    QTimer Timer1;
    QTimer Timer2;
    QTimer qdowload;
    QTimer dlq;
    QTimer uptime1;

    // Hidden state controls.
    IntBox Qnumber, SpinRR, SpinVC, SpinRS, rrmax, vcmax, rsmax;
    TextList ListBox1, Saver, Maxcount, Questionbox, details;
    Choice RadioGroup1{{QStringLiteral("hv"), QStringLiteral("lv"), QStringLiteral("m")}};
    Choice mode{{QStringLiteral("test"), QStringLiteral("free")}};

    // Unit-level variables.
    int rrscore = 0, vcscore = 0, rsscore = 0;
    int a = 0, b = 0, c = 0, d = 0;
    QString cattype;
    QString ctype;

    // Makes the page the active one, built first when it is a part not built yet; nothing on it
    // is reset.
    void showPage(QWidget *page);
    // Builds the part (its pages' controls, read aloud and keyboard access) unless it is built.
    void ensurePartBuilt(FormPart part);
    // Shows status in the Options panel: hide Memo1, show Panel2 and updatestatus.
    void showStatus();

    // ---- shell: sign-in, course, menu, progress chart (shell/signin.cpp, shell/menu.cpp) ----
    QLineEdit *edit2 = nullptr;
    FlatButton *SpeedButton21 = nullptr;
    QPushButton *Button3 = nullptr;
    FlatButton *SpeedButton22 = nullptr;
    QPushButton *Button1 = nullptr;
    TextFader *TextFader1 = nullptr;
    TextFader *TextFader26 = nullptr;
    TextFader *TextFader3 = nullptr;
    // Course page pictures: base, hover and selected picture of each course.
    PictureBox *Image31 = nullptr, *Image32 = nullptr, *Image33 = nullptr;
    PictureBox *Image34 = nullptr, *Image35 = nullptr, *Image36 = nullptr;
    PictureBox *Image37 = nullptr, *Image38 = nullptr, *Image39 = nullptr;
    // Menu entries.
    TextFader *TextFader15 = nullptr, *TextFader14 = nullptr, *TextFader16 = nullptr;
    TextFader *TextFader17 = nullptr, *TextFader7 = nullptr, *TextFader18 = nullptr;
    TextFader *TextFader4 = nullptr, *TextFader6 = nullptr, *TextFader8 = nullptr;
    TextFader *TextFader21 = nullptr, *TextFader11 = nullptr, *TextFader12 = nullptr;
    TextFader *TextFader9 = nullptr;  // "Exit Program"
    TextFader *TextFader22 = nullptr; // "Options"
    TextFader *TextFader25 = nullptr; // "Tarvik Vuzurira Agents"
    QLabel *Label1004 = nullptr;
    // Introduction-document pane and advert banner on the menu page.
    QTextBrowser *RichEdit2 = nullptr;
    PictureBox *advert = nullptr;
    // Progress chart.
    PieGauge *GaugeRR = nullptr, *GaugeVC = nullptr, *GaugeRS = nullptr;
    QLabel *Label33 = nullptr, *Label32 = nullptr, *Label31 = nullptr;

    // The guard of most menu entries; false (after its message) when the learner has not signed
    // in or chosen a course. "Defensive Driving" asks with a capital letter.
    bool signInAndCourseCheck(bool capitalSelect = false);
    // Shows the chosen course's selected picture and sets the course selection and texts.
    void chooseCourse(int course);
    // Puts back the base picture of every course whose hover picture shows while the pointer is
    // off it.
    void restoreCoursePictures();
    // Loads the category maxima from doc\maxcount.lrn and starts the count-down.
    void prepareProgressChart();

    // ---- question page and run (shell/questionpage.cpp, questionrun.cpp, marking.cpp) ----
    QuestionView *GroupBox1 = nullptr; // the question box with the texts, options and circles
    QLabel *Question = nullptr;
    QLabel *Q1 = nullptr, *Q2 = nullptr, *Q3 = nullptr;
    QLabel *Label16 = nullptr; // "Choose the Correct Combination"
    QLabel *A1a = nullptr, *A2b = nullptr, *A3c = nullptr, *A4d = nullptr;
    PictureBox *Image11 = nullptr, *Image12 = nullptr, *Image13 = nullptr, *Image14 = nullptr;
    PictureBox *displayit = nullptr, *lvpic = nullptr, *MCpic = nullptr;
    QLabel *info = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr;
    FlatButton *SpeedButton11 = nullptr; // back
    FlatButton *SpeedButton2 = nullptr;  // next
    FlatButton *SpeedButton1 = nullptr;  // hidden fallback step

    // Choose option k (1..4): its dot shows as chosen, the answer is marked.
    void chooseOption(int k);
    // Marking of the chosen option; in test mode they score the question's category.
    void correct();
    void incorrect();
    // Pieces of the run's steps.
    void resetAnswerArea(const QColor &statements);
    void showQuestion(int number, int total);
    void showQuestionPicture(const QString &code);
    void saveQuestionPosition();
    void resetTestScores();
    void scoreCategory(bool right);
    // Writes the test scores to the learner record and reports every marked answer.
    Scorer *scorer = nullptr;

    // ---- signs, topics, controls, inspection (shell/signs.cpp, topics.cpp, controls.cpp,
    //      inspection.cpp) ----
    // Road-sign catalogue: categories, the category's signs, the sign's picture and name.
    PartControl<ListBox> ListBox2{this, FormPart::Signs};
    PartControl<ListBox> discbox{this, FormPart::Signs};
    PartControl<PictureBox> Sign{this, FormPart::Signs};
    PartControl<QLabel> Label2{this, FormPart::Signs};
    PartControl<TextFader> TextFader13{this, FormPart::Signs};
    // Topic readers: the topic list, the hidden topic text list and the text label of each page,
    // and the headings and pictures that follow the topic.
    PartControl<ListBox> ListBox3{this, FormPart::Topics}, ListBox4{this, FormPart::Topics};
    PartControl<QLabel> Learn{this, FormPart::Topics};
    PartControl<TextFader> TextFader19{this, FormPart::Topics};
    PartControl<ListBox> ListBox5{this, FormPart::Topics}, ListBox6{this, FormPart::Topics};
    PartControl<QLabel> defence{this, FormPart::Topics};
    PartControl<ListBox> ListBox7{this, FormPart::Topics}, ListBox8{this, FormPart::Topics};
    PartControl<QLabel> Cardenal{this, FormPart::Topics};
    PartControl<TextFader> TextFader20{this, FormPart::Topics};
    PartControl<PictureBox> Image24{this, FormPart::Topics};
    PartControl<ListBox> ListBox9{this, FormPart::Topics}, ListBox10{this, FormPart::Topics};
    PartControl<QLabel> Responce{this, FormPart::Topics};
    PartControl<PictureBox> DRimage{this, FormPart::Topics};
    PartControl<ListBox> ListBox11{this, FormPart::Topics}, ListBox12{this, FormPart::Topics};
    PartControl<QLabel> driverul{this, FormPart::Topics};
    // Controls explorer: picture box and description label of each page; the control labels
    // carry their names (Label24 ... Label27, Label17 ... Label37).
    PictureBox *Image15 = nullptr;
    QLabel *Lvc = nullptr;
    PictureBox *Image3 = nullptr;
    QLabel *mvc = nullptr;
    // Pictures of the explorers found missing; each is reported once.
    QSet<QString> missingExplorerPictures;
    // Shows an explorer picture; a missing one empties the box and is reported the first time.
    void showExplorerPicture(PictureBox *box, const QString &path);
    // Inspection document box.
    QTextBrowser *RichEdit4 = nullptr;

    // ---- update: FTP, bank update, program update, adverts (shell/updatehandlers.cpp) ----
    // The shared FTP client; its control connection stays open between the update steps. Its
    // requests run from the event loop; the updates go on in their callbacks.
    FtpClient FTP;
    // The two updates; the handlers below forward to them and show what they report.
    QuestionBankUpdate *questionUpdate = nullptr;
    ProgramUpdate *programUpdate = nullptr;

    // Exit: every update in progress ends at once; nothing is installed or kept.
    void cancelUpdates();

    // ---- practice: mock test, My Mistakes, progress report (practice/) ----
    // Owns the practice pages and their menu entries; told of every answer marked wrong.
    PracticeHost *practice = nullptr;
    // ---- How ready am I? (readiness/): the answer log, the menu's chance line, Practise now ----
    ReadinessHost *readiness = nullptr;

public slots:
    // shell
    void FormCreate();
    void SpeedButton3Click();
    void backToMenu();
    void TextFader9Click();
    void TextFader22Click();
    void SpeedButton19Click();
    void SpeedButton20Click();

    // shell: sign-in and menu
    void SpeedButton21Click();
    void Button3Click();
    void SpeedButton22Click();
    void Button1Click();
    void Timer1Timer();
    void Image34Click();
    void TextFader25Click();

    // engine
    void TextFader11Click(); // "Vuzurira Questions": learn-mode run
    void TextFader12Click(); // "Test yourself": test-mode run
    void SpeedButton2Click();  // next step
    void SpeedButton11Click(); // back step
    void SpeedButton1Click();  // fallback step
    void A1aClick();
    void A2bClick();
    void A3cClick();
    void A4dClick();
    void Image11Click();
    void Image12Click();
    void Image13Click();
    void Image14Click();

    // study
    void TextFader15Click(); // "Introduction"
    void TextFader14Click(); // "The Learner's Exam"
    void TextFader16Click(); // "Cardinal Rules"
    void TextFader17Click(); // "Driving Rules"
    void TextFader7Click();  // "Defensive Driving"
    void TextFader18Click(); // "Driver Responsibilities"
    void TextFader4Click();  // "Road Signs / Signals"
    void TextFader6Click();  // "Controls"
    void TextFader8Click();  // "Exterior Inspection"
    void TextFader21Click(); // "Interior Inpection"
    void ListBox2Click();    // category chosen
    void discboxClick();     // sign chosen
    void ListBox3Click();    // topic chosen, one handler per topic reader
    void ListBox5Click();
    void ListBox7Click();
    void ListBox9Click();
    void ListBox11Click();
    // The pointer enters or leaves a control label of an explorer page.
    void ControlLabelMouseEnter(QLabel *label);
    void ControlLabelMouseLeave(QLabel *label);

    // update
    void SpeedButton7Click();
    void qdowloadTimer();
    void dlqTimer();
    void uptime1Timer();
    void Timer2Timer();

protected:
    // The first paint starts building the parts not built yet, one per turn of the event loop.
    void paintEvent(QPaintEvent *event) override;

private:
    void buildNextPart();
    bool mPartBuilt[int(FormPart::Count)] = {};
    bool mPartsScheduled = false;

    void buildWindow();
    void buildOptionsPanel();
    FlatButton *addMenuButton(QWidget *page, const QString &name, const QRect &geometry);

    // Page builders, one per subsystem file.
    void buildLoginPage();
    void buildCoursePage();
    void buildMenuPage();
    void buildQuestionPage();
    void buildSignsPage();
    void buildTopicPages();
    void buildControlsPages();
    void buildInspectionPage();
    void buildUpdateParts();
};
