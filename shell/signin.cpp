// The Login and Course pages: the learner's name, the course choice and the learner's files.

#include "shell/Unit2.h"

void TForm2::buildLoginPage()
{
    TextFader1 = nullptr;
    edit2 = new QLineEdit(QStringLiteral("Enter your name here"), Login);
    edit2->setObjectName(QStringLiteral("edit2"));
    edit2->setGeometry(404, 365, 413, 37);
    edit2->setFont(winFont(QStringLiteral("Arial Narrow"), 27));
    edit2->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(143,172,239); border: 1px "
                                        "solid rgb(33,53,171); padding-left: 4px; }"));
    SpeedButton21 = new FlatButton(Login, QStringLiteral("SpeedButton21"), QStringLiteral("Next"),
                                   {920, 642, 65, 34});
}

void TForm2::buildCoursePage()
{
    SpeedButton22 = new FlatButton(Course, QStringLiteral("SpeedButton22"),
                                   QStringLiteral("Next"), {920, 642, 65, 34});
}
