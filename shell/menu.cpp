// The menu page MenuT: entries, greeting, course texts and the progress chart.

#include "shell/Unit2.h"

void TForm2::buildMenuPage()
{
    auto entry = [this](const char *name, const QStringList &lines, const QRect &geometry,
                        int pixelHeight, unsigned color) {
        auto *f = new TextFader(MenuT, QString::fromLatin1(name));
        f->setGeometry(geometry);
        f->setFont(winFont(QStringLiteral("Arial"), pixelHeight));
        f->setFontColor(winColor(color));
        f->setLineDelay(1000);
        f->setLines(lines);
        f->setCursor(Qt::PointingHandCursor);
        return f;
    };
    TextFader9 = entry("TextFader9", {QStringLiteral("Exit Program")}, {760, 656, 200, 30}, 19,
                       16777215);
    TextFader22 = entry("TextFader22", {QStringLiteral("Options")}, {122, 186, 120, 30}, 19, 128);
    connect(TextFader9, &TextFader::clicked, this, &TForm2::TextFader9Click);
    connect(TextFader22, &TextFader::clicked, this, &TForm2::TextFader22Click);
}
