/*
 * Draws paper results as bar charts, one panel per section, with the score above each bar, the
 * date below and a dashed line at the pass mark. paintHistoryChart works on any painter and fits
 * its layout to the given area; the HistoryChart widget keeps the papers and calls it on each
 * repaint.
 */
#include "practice/historychart.h"

#include "platform/widgets.h"
#include "practice/mockpaper.h"

#include <QPainter>

#include <algorithm>

void paintHistoryChart(QPainter &p, const QRectF &area, const QList<MockRecord> &papers)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(33, 53, 171);
    if (papers.isEmpty()) {
        p.setPen(ink);
        p.setFont(winFont(QStringLiteral("Arial"), 16));
        p.drawText(area, Qt::AlignCenter, QStringLiteral("No paper handed in yet"));
        p.restore();
        return;
    }
    const auto &sections = mockSections();
    const bool anyLeft = std::any_of(papers.begin(), papers.end(),
                                     [](const MockRecord &r) { return !r.handedIn; });
    // A line under the panels tells the grey bars of papers left before they were handed in.
    const qreal legendHeight = anyLeft ? qMax<qreal>(14, area.height() * 0.08) : 0;
    const qreal gap = area.width() * 0.03;
    // Three panels and two gaps fill the width: 1000 gives gaps of 30 and panels of 313.3. The 3
    // is fixed while the loop runs over mockSections(), so a fourth section would be drawn past
    // the right edge.
    const qreal panelWidth = (area.width() - gap * 2) / 3;
    for (size_t s = 0; s < sections.size(); ++s) {
        const MockSection &section = sections[s];
        const QRectF panel(area.left() + qreal(s) * (panelWidth + gap), area.top(), panelWidth,
                           area.height() - legendHeight);
        const qreal titleHeight = panel.height() * 0.14;
        const qreal dateHeight = panel.height() * 0.1;
        p.setPen(QColor(128, 0, 0));
        p.setFont(winFont(QStringLiteral("Arial"), int(qMax<qreal>(9, titleHeight * 0.5)), true));
        p.drawText(QRectF(panel.left(), panel.top(), panel.width(), titleHeight),
                   Qt::AlignCenter,
                   QStringLiteral("%1 (pass %2/%3)")
                       .arg(QString::fromLatin1(section.name))
                       .arg(section.passMark)
                       .arg(section.count));
        // In a panel 300 high the title takes 42 and the dates 30, leaving a plot of 220 from 46
        // to 266; the dates then run from 268 to 298, inside the panel.
        const QRectF plot(panel.left() + 4, panel.top() + titleHeight + 4, panel.width() - 8,
                          panel.height() - titleHeight - dateHeight - 8);
        p.setPen(QPen(QColor(180, 180, 200), 1));
        p.drawRect(plot);
        // A full score reaches 90% of the plot, which leaves room for the number above the bar. In
        // a plot 220 high, 10 of 20 rises 99. The qreal factors come first, so score / count is
        // not an integer division.
        const auto yOf = [&](int score) {
            return plot.bottom() - plot.height() * 0.9 * score / section.count;
        };
        // Ten fixed slots keep the bars equally wide however few papers there are. Papers after
        // the tenth are not drawn, so the order of the list decides which ones show.
        const int places = 10;
        const qreal slot = plot.width() / places;
        const QFont scoreFont = winFont(QStringLiteral("Arial"), int(qMax<qreal>(8, slot * 0.38)));
        const QFont dateFont = winFont(QStringLiteral("Arial"), int(qMax<qreal>(9, slot * 0.36)));
        for (int i = 0; i < papers.size() && i < places; ++i) {
            const MockRecord &paper = papers.at(i);
            const int score = paper.scores[s];
            const QRectF bar(plot.left() + slot * i + slot * 0.18, yOf(score), slot * 0.64,
                             plot.bottom() - yOf(score));
            // handedIn is tested first, so a paper left early stays grey even when its score would
            // pass.
            const QColor colour = !paper.handedIn                     ? QColor(160, 160, 160)
                                  : sectionPassed(int(s), score) ? QColor(0, 128, 0)
                                                                 : QColor(200, 40, 40);
            p.fillRect(bar, colour);
            p.setPen(ink);
            p.setFont(scoreFont);
            p.drawText(QRectF(bar.left() - slot * 0.18, bar.top() - slot * 0.5, slot, slot * 0.5),
                       Qt::AlignCenter, QString::number(score));
            p.setFont(dateFont);
            p.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 2, slot, dateHeight),
                       Qt::AlignHCenter | Qt::AlignTop,
                       paper.when.toString(QStringLiteral("d.M.")));
        }
        QPen pass(QColor(255, 128, 0), 2, Qt::DashLine);
        p.setPen(pass);
        p.drawLine(QPointF(plot.left(), yOf(section.passMark)),
                   QPointF(plot.right(), yOf(section.passMark)));
    }
    if (anyLeft) {
        p.setPen(ink);
        p.setFont(winFont(QStringLiteral("Arial"), int(qMax<qreal>(8, legendHeight * 0.7))));
        p.drawText(QRectF(area.left(), area.bottom() - legendHeight, area.width(), legendHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Grey: a paper left before it was handed in (not passed, not "
                                  "failed)"));
    }
    p.restore();
}

HistoryChart::HistoryChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HistoryChart"));
}

void HistoryChart::setPapers(const QList<MockRecord> &papers)
{
    mPapers = papers;
    update();
}

void HistoryChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(128, 0, 0), 2));
    // The pen is 2 wide and centred on its line, so the rectangle moves in by 1 to keep the stroke
    // inside the widget.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
    paintHistoryChart(p, QRectF(rect()).adjusted(12, 8, -12, -8), mPapers);
}
