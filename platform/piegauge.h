#pragma once

#include <QColor>
#include <QWidget>

// A pie gauge: minimum 0, a maximum and a progress kept between 0 and the maximum (lowering the
// maximum below the progress lowers the progress too). The pie is filled by progress / maximum.
class PieGauge : public QWidget
{
    Q_OBJECT
public:
    explicit PieGauge(QWidget *parent = nullptr, const QString &name = QString());

    int maxValue() const { return mMax; }
    void setMaxValue(int max);
    int progress() const { return mProgress; }
    void setProgress(int progress);
    QColor foreColor() const { return mColor; }
    void setForeColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int mMax = 100;
    int mProgress = 0;
    QColor mColor = Qt::red;
};
