/*
 * Calls the form's click handlers directly, in page order: name, Next, course, then the second
 * button.
 */
#include "tests/support/signin.h"

#include "shell/Unit2.h"

void enterName(TForm2 &form, const QString &name)
{
    form.edit2->setText(name);
    form.SpeedButton21Click();
}

void signIn(TForm2 &form, const QString &name, int course)
{
    enterName(form, name);
    form.chooseCourse(course);
    form.SpeedButton22Click();
}
