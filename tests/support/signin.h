#pragma once

#include <QString>

class TForm2;

// Types the name on the Login page and presses its Next button, as a learner does.
void enterName(TForm2 &form, const QString &name);
// Signs a learner in through the Login and Course pages; course 0 light, 1 heavy, 2 motorcycle.
void signIn(TForm2 &form, const QString &name, int course = 0);
