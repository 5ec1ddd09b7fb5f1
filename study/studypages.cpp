// The study pages: road-sign catalogue, topic readers, controls explorer and inspection.

#include "shell/Unit2.h"

void TForm2::buildSignsPage()
{
}

void TForm2::buildTopicPages()
{
}

void TForm2::buildControlsPages()
{
}

void TForm2::buildInspectionPage()
{
}
