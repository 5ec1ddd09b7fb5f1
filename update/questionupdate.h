#pragma once

#include <QString>

// The number of question files named by the first line of the server's qcount.txt: a whole
// number of at least 1; anything else gives 0.
int serverQuestionCount(const QString &firstLine);
