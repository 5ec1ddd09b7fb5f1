#pragma once

#include <QString>

class QStackedWidget;
class QWidget;

// What the practice features need of the window that hosts them: who is signed in on which
// course, and the page control their pages go into. The trainer's window provides it; the
// practice features know nothing else of the window.
class LearnerContext
{
public:
    virtual ~LearnerContext() = default;

    // The name in the sign-in box, as typed.
    virtual QString learnerName() const = 0;
    // The course code ("lv", "hv", "m"); empty before a course is chosen.
    virtual QString courseCode() const = 0;
    // The window's own check before a page that needs a learner: false after it has shown its
    // message (no name, no course).
    virtual bool checkSignedInWithCourse() const = 0;

    // The window's page control, the page shown now and the menu page (which also holds the
    // practice entries).
    virtual QStackedWidget *pageControl() const = 0;
    virtual QWidget *currentPage() const = 0;
    virtual QWidget *menuPage() const = 0;
    // Shows a page as the window shows its own (its background, its focus).
    virtual void showPage(QWidget *page) = 0;
};
