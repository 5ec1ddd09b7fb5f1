/*
 * Forwards each request of the practice features to the window and keeps no copy, so an answer
 * reflects the window's state at the moment of the call; the form must therefore still exist.
 */
#include "shell/practicecontext.h"

#include "shell/Unit2.h"

QString PracticeContext::learnerName() const
{
    return mForm->edit2->text();
}

QString PracticeContext::courseCode() const
{
    return mForm->ctype;
}

bool PracticeContext::checkSignedInWithCourse() const
{
    return mForm->signInAndCourseCheck();
}

QStackedWidget *PracticeContext::pageControl() const
{
    return mForm->PageControl1;
}

QWidget *PracticeContext::currentPage() const
{
    return mForm->PageControl1->currentWidget();
}

QWidget *PracticeContext::menuPage() const
{
    return mForm->MenuT;
}

void PracticeContext::showPage(QWidget *page)
{
    mForm->showPage(page);
}
