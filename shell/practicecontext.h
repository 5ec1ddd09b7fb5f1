/*
 * Adapts the main window to the LearnerContext interface, so the practice features can read the
 * learner's state and switch pages without the form's definition.
 */
#pragma once

#include "practice/learnercontext.h"

class TForm2;

// The trainer's window as the practice features see it.
class PracticeContext : public LearnerContext
{
public:
    explicit PracticeContext(TForm2 *form) : mForm(form) {}

    QString learnerName() const override;
    QString courseCode() const override;
    bool checkSignedInWithCourse() const override;
    QStackedWidget *pageControl() const override;
    QWidget *currentPage() const override;
    QWidget *menuPage() const override;
    void showPage(QWidget *page) override;

private:
    // Borrowed, never deleted here.
    TForm2 *mForm;
};
