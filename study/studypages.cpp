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

void TForm2::TextFader15Click() {}
void TForm2::TextFader14Click() {}
void TForm2::TextFader16Click() {}
void TForm2::TextFader17Click() {}
void TForm2::TextFader7Click() {}
void TForm2::TextFader18Click() {}
void TForm2::TextFader4Click() {}
void TForm2::TextFader6Click() {}
void TForm2::TextFader8Click() {}
void TForm2::TextFader21Click() {}
