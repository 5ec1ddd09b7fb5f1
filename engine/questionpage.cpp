// The question page QuestionT and the question run.

#include "shell/Unit2.h"

void TForm2::buildQuestionPage()
{
}

void TForm2::TextFader11Click()
{
}

void TForm2::TextFader12Click()
{
}
