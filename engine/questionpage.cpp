// The question page QuestionT and the question run.

#include "shell/Unit2.h"

void TForm2::buildQuestionPage()
{
}
