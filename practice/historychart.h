#pragma once

#include "practice/mockhistory.h"

#include <QWidget>

class QPainter;

// Paints the last papers of a mock-test history as three small bar charts, one per section, each
// bar a paper's score on the section's scale with its pass mark as a dashed line. The page's chart
// and the progress report draw with the same function.
void paintHistoryChart(QPainter &p, const QRectF &area, const QList<MockRecord> &papers);

// The chart of the mock-test page: the last ten papers.
class HistoryChart : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryChart(QWidget *parent);
    void setPapers(const QList<MockRecord> &papers);
    const QList<MockRecord> &papers() const { return mPapers; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<MockRecord> mPapers;
};
