#pragma once

#include "platform/clickablewidget.h"

#include <QColor>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// A fading text: shows its lines one after the other, each fading in, held for LineDelay
// milliseconds and, when there is more than one line, fading out before the next. A single line
// fades in once and stays. Clicks and the pointer entering and leaving are signalled.
// A clickable fader (a menu entry) is a button for the keyboard and screen readers too: Tab
// reaches it, Enter or Space clicks it, the arrow keys move to the next or previous control, and
// it shows a focus frame.
class TextFader : public ClickableWidget
{
    Q_OBJECT
public:
    explicit TextFader(QWidget *parent = nullptr, const QString &name = QString());

    const QStringList &lines() const { return mLines; }
    void setLines(const QStringList &lines);
    void clearLines() { setLines({}); }
    void addLine(const QString &line);
    // The lines as one text, joined by line breaks (for tests and screen readers).
    QString text() const { return mLines.join(QLatin1Char('\n')); }

    bool active() const { return mActive; }
    void setActive(bool active);
    int lineDelay() const { return mLineDelay; }
    void setLineDelay(int ms) { mLineDelay = ms; }
    QColor fontColor() const { return mColor; }
    void setFontColor(const QColor &color);
    void setAlignment(Qt::Alignment a);
    // The line being shown now.
    int currentLine() const { return mCurrent; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void step();
    void restart();

    QStringList mLines;
    bool mActive = true;
    int mLineDelay = 1000;
    QColor mColor = Qt::black;
    Qt::Alignment mAlign = Qt::AlignLeft | Qt::AlignVCenter;
    QTimer mTimer;
    int mCurrent = 0;
    int mAlpha = 255;
    enum class Phase { FadeIn, Hold, FadeOut } mPhase = Phase::Hold;
};
