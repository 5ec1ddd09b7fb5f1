// RTF reader: reading an RTF document (headings, paragraphs, formatting, tab stops, a shaded table)
// into a document, against Qt's own reading of the same content as HTML; at 1 MB, and at 50 MB
// for time and peak memory, each measured in a child process of its own.

#include "bench/benchutil.h"
#include "platform/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const kWords[] = {"keep", "left", "and", "check", "your", "mirrors", "before",
                              "signalling", "at", "the", "junction", "give", "way", "to",
                              "traffic", "from", "right", "on", "roundabout", "slowly"};

// Picks words by stepping 3 places at a time through the 20 words from a start set by the seed, so
// the text is the same on each run. As 3 and 20 share no factor, a sentence of up to 20 words has
// no repeats. sentence(0, 4) takes indices 0, 3, 6, 9: "keep check before the". The 20 in the
// modulus has to match the length of kWords.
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

struct Content
{
    QByteArray rtf;
    QString html;
};

Content content(qsizetype size)
{
    Content c;
    QByteArray &rtf = c.rtf;
    QString &html = c.html;
    // The colour table opens with an empty entry, which is colour 0, the default. So \cf1 is
    // 128,0,0 (#800000 in the HTML), \cf2 is 33,53,171 (#2135ab) and \clcbpat3 is 255,204,0
    // (#ffcc00).
    rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
          "{\\colortbl;\\red128\\green0\\blue0;\\red33\\green53\\blue171;\\red255\\green204"
          "\\blue0;}{\\stylesheet{\\s0\\fs24 Normal;}}\\deftab709\n";
    html = QStringLiteral("<html><body>");
    // Only the RTF length ends the loop, and it is tested between whole sections, so the result
    // runs past size by less than one section. The HTML gets the same sections whatever its own
    // length.
    for (int section = 0; rtf.size() < size; ++section) {
        const QString heading = QStringLiteral("Section %1 ").arg(section) + sentence(section, 4);
        rtf += "\\pard\\plain\\sb120\\sa60\\b\\fs32\\cf1 " + heading.toLatin1() + "\\par\n";
        html += QStringLiteral("<h2 style=\"color:#800000\">") + heading + QStringLiteral("</h2>");
        for (int p = 0; p < 6; ++p) {
            const QString a = sentence(section + p, 18), b = sentence(section * p, 6),
                          c = sentence(p, 14);
            rtf += "\\pard\\plain\\li709\\fi-283\\tx709\\sa60 " + QByteArray::number(p + 1) +
                   ".\\tab " + a.toLatin1() + " {\\b " + b.toLatin1() + "} {\\i " + c.toLatin1() +
                   "} \\cf2\\ul underlined\\ulnone\\cf0\\par\n";
            // The pixel values are the RTF twips at 96 dpi, 15 twips to a pixel: 709 / 15 is about
            // 47 and -283 / 15 about -19.
            html += QStringLiteral("<p style=\"margin-left:47px; text-indent:-19px\">") +
                    QString::number(p + 1) + QStringLiteral(".\t") + a + QStringLiteral(" <b>") +
                    b + QStringLiteral("</b> <i>") + c +
                    QStringLiteral("</i> <u style=\"color:#2135ab\">underlined</u></p>");
        }
        if (section % 5 == 0) {
            html += QStringLiteral("<table border=\"1\">");
            for (int r = 0; r < 4; ++r) {
                // Each row repeats its full definition, as RTF rows do not inherit one. The \cellx
                // values are right edges measured from the left, not widths, and the shading
                // stands before the first of them, so it applies to column 0 only, like bgcolor
                // below.
                rtf += "\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clcbpat3\\cellx3000\\clbrdrt"
                       "\\brdrs\\clbrdrb\\brdrs\\cellx6000\\clbrdrt\\brdrs\\clbrdrb\\brdrs"
                       "\\cellx9000";
                html += QStringLiteral("<tr>");
                for (int col = 0; col < 3; ++col) {
                    const QString cell = sentence(r + col, 3);
                    rtf += "\\pard\\intbl " + cell.toLatin1() + "\\cell";
                    html += (col ? QStringLiteral("<td>")
                                 : QStringLiteral("<td bgcolor=#ffcc00>")) +
                            cell + QStringLiteral("</td>");
                }
                rtf += "\\row\n";
                html += QStringLiteral("</tr>");
            }
            // \pard drops \intbl, so this empty paragraph closes the table and the next section
            // starts outside it.
            rtf += "\\pard\\par\n";
            html += QStringLiteral("</table>");
        }
    }
    rtf += "}";
    html += QStringLiteral("</body></html>");
    return c;
}

// The second number in statm is the resident size in pages; with 4096-byte pages, 25000 pages give
// 100000 KiB. If the file cannot be read the result is 0.
long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs work in a child process; returns its wall time in ms and the peak memory it added in MiB.
std::pair<double, double> inChild(const std::function<void()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {0, 0};
    const pid_t pid = fork();
    if (pid == 0) {
        // The child starts with the parent's memory, the large content included, so this baseline
        // has to be taken before work runs and subtracted from the peak.
        const long before = residentKiB();
        const double ms = elapsedMs(work);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in KiB on Linux, the same unit as before: a peak of 302400 over a baseline
        // of 200000 gives 100 MiB.
        const double result[2] = {ms, (usage.ru_maxrss - before) / 1024.0};
        (void)!write(fds[1], result, sizeof result);
        // _exit skips the exit handlers, static destructors and stdio buffers copied from the
        // parent, which are the parent's to run and flush.
        _exit(0);
    }
    double result[2] = {0, 0};
    (void)!read(fds[0], result, sizeof result);
    close(fds[0]);
    close(fds[1]);
    waitpid(pid, nullptr, 0);
    return {result[0], result[1]};
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    {
        // The inner block frees the small content before the large one is built and the children
        // are forked.
        const Content small = content(1000000);
        // The document is made and destroyed inside the timed work, so both sides include their
        // teardown.
        const double ours = medianMs(9, [&] {
            QTextDocument doc;
            readRtf(small.rtf, &doc);
        });
        const double qt = medianMs(9, [&] {
            QTextDocument doc;
            doc.setHtml(small.html);
        });
        report("RTF reader, 1 MB document", ours, qt, "ms", 1.5);
    }
    // Built once in the parent and inherited by each child, so generating it counts towards
    // neither time nor added memory.
    const Content large = content(50000000);
    std::vector<double> oursMs, qtMs, oursMiB, qtMiB;
    // The two readers take turns, so a slow spell of the machine tends to touch both. A fresh
    // child for each reading matters because the peak is a high-water mark that does not fall
    // again within a process.
    for (int i = 0; i < 3; ++i) {
        const auto ours = inChild([&] {
            QTextDocument doc;
            readRtf(large.rtf, &doc);
        });
        const auto qt = inChild([&] {
            QTextDocument doc;
            doc.setHtml(large.html);
        });
        oursMs.push_back(ours.first);
        oursMiB.push_back(ours.second);
        qtMs.push_back(qt.first);
        qtMiB.push_back(qt.second);
    }
    report("RTF reader, 50 MB document", median(oursMs), median(qtMs), "ms", 1.5);
    report("RTF reader, 50 MB document, memory", median(oursMiB), median(qtMiB), "MiB", 1.5);
    return 0;
}
