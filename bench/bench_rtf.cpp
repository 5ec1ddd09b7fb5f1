// RTF reader: reading a 1 MB RTF document (headings, paragraphs, formatting, a table) into a
// document, against Qt's own reading of the same content as HTML.

#include "bench/benchutil.h"
#include "platform/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

namespace {

const char *const kWords[] = {"keep", "left", "and", "check", "your", "mirrors", "before",
                              "signalling", "at", "the", "junction", "give", "way", "to",
                              "traffic", "from", "right", "on", "roundabout", "slowly"};

QString sentence(int seed, int words)
{
    QString s;
    for (int i = 0; i < words; ++i) {
        if (i)
            s += QLatin1Char(' ');
        s += QLatin1String(kWords[(seed * 7 + i * 3) % 20]);
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New "
                     "Roman;}}{\\colortbl;\\red128\\green0\\blue0;\\red33\\green53\\blue171;}\n";
    QString html = QStringLiteral("<html><body>");
    for (int section = 0; rtf.size() < 1000000; ++section) {
        const QString heading = QStringLiteral("Section %1 ").arg(section) + sentence(section, 4);
        rtf += "\\pard\\sb120\\sa60\\b\\fs32\\cf1 " + heading.toLatin1() + "\\b0\\fs22\\cf0\\par\n";
        html += QStringLiteral("<h2 style=\"color:#800000\">") + heading + QStringLiteral("</h2>");
        for (int p = 0; p < 6; ++p) {
            const QString a = sentence(section + p, 18), b = sentence(section * p, 6),
                          c = sentence(p, 14);
            rtf += "\\pard\\li360\\fi-180\\sa60 " + a.toLatin1() + " {\\b " + b.toLatin1() +
                   "} {\\i " + c.toLatin1() + "} \\cf2\\ul underlined\\ulnone\\cf0\\par\n";
            html += QStringLiteral("<p style=\"margin-left:24px\">") + a + QStringLiteral(" <b>") +
                    b + QStringLiteral("</b> <i>") + c +
                    QStringLiteral("</i> <u style=\"color:#2135ab\">underlined</u></p>");
        }
        if (section % 5 == 0) {
            html += QStringLiteral("<table border=\"1\">");
            for (int r = 0; r < 4; ++r) {
                rtf += "\\trowd\\cellx3000\\cellx6000\\cellx9000";
                html += QStringLiteral("<tr>");
                for (int col = 0; col < 3; ++col) {
                    const QString cell = sentence(r + col, 3);
                    rtf += "\\pard\\intbl " + cell.toLatin1() + "\\cell";
                    html += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
                }
                rtf += "\\row\n";
                html += QStringLiteral("</tr>");
            }
            rtf += "\\pard\\par\n";
            html += QStringLiteral("</table>");
        }
    }
    rtf += "}";
    html += QStringLiteral("</body></html>");
    const double ours = medianMs(9, [&] {
        QTextDocument doc;
        readRtf(rtf, &doc);
    });
    const double qt = medianMs(9, [&] {
        QTextDocument doc;
        doc.setHtml(html);
    });
    report("RTF reader, 1 MB document", ours, qt, "ms", 1.5);
    return 0;
}
