#pragma once

// The trainer's one window, TForm2: every page, control, handler, timer and piece of shared state.
// Each subsystem defines its part of the class in its own folder; this header is the table of
// contents. Controls carry their names as object names; handlers are public slots.

#include "platform/choice.h"
#include "platform/intbox.h"
#include "platform/listbox.h"
#include "platform/piegauge.h"
#include "platform/textfader.h"
#include "platform/textlist.h"
#include "platform/widgets.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>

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

    // Makes the page the active one; nothing on it is reset.
    void showPage(QWidget *page);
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
    TextFader *TextFader9 = nullptr;  // "Exit Program"
    TextFader *TextFader22 = nullptr; // "Options"

    // ---- engine: question page and run (engine/) ----

    // ---- study: signs, topics, controls, inspection (study/) ----

    // ---- update: FTP, question-bank update, program update, adverts (update/) ----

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

    // engine

    // study

    // update
    void SpeedButton7Click();
    void qdowloadTimer();
    void dlqTimer();
    void uptime1Timer();
    void Timer2Timer();

private:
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
