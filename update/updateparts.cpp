// Online updates: question-bank update, program update and advert rotation.

#include "shell/Unit2.h"

void TForm2::buildUpdateParts()
{
}

void TForm2::SpeedButton7Click()
{
}

void TForm2::qdowloadTimer()
{
    qdowload.stop();
}

void TForm2::dlqTimer()
{
    dlq.stop();
}

void TForm2::uptime1Timer()
{
    uptime1.stop();
}

void TForm2::Timer2Timer()
{
}
