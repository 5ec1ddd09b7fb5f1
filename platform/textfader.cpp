/*
 * Draws one line of a list at a time and drives its opacity from a single timer. A change of lines
 * or of the active state goes through restart(), which goes back to the first line; step() then
 * moves through fade in, hold and fade out, and paintEvent() draws the current line with the
 * current alpha. An inactive fader stands still at full opacity.
 */
#include "platform/textfader.h"

#include "platform/accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kFrameMs = 40;
// A fade takes eight steps, about 320 ms: seven reach 224, and the eighth is cut from 256 to 255.
constexpr int kAlphaStep = 32;
} // namespace

TextFader::TextFader(QWidget *parent, const QString &name) : ClickableWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&mTimer, &QTimer::timeout, this, &TextFader::step);
}

void TextFader::setLines(const QStringList &lines)
{
    // Setting the same lines again leaves a running fade undisturbed.
    if (lines == mLines)
        return;
    mLines = lines;
    restart();
}

void TextFader::addLine(const QString &line)
{
    mLines.append(line);
    restart();
}

void TextFader::setActive(bool active)
{
    if (mActive == active)
        return;
    mActive = active;
    restart();
}

void TextFader::setFontColor(const QColor &color)
{
    if (mColor == color)
        return;
    mColor = color;
    update();
}

void TextFader::setAlignment(Qt::Alignment a)
{
    mAlign = a;
    update();
}

void TextFader::restart()
{
    mCurrent = 0;
    mTimer.stop();
    if (mActive && !mLines.isEmpty()) {
        mAlpha = 0;
        mPhase = Phase::FadeIn;
        mTimer.start(kFrameMs);
    } else {
        mAlpha = 255;
        mPhase = Phase::Hold;
    }
    update();
}

void TextFader::step()
{
    switch (mPhase) {
    case Phase::FadeIn:
        mAlpha = qMin(255, mAlpha + kAlphaStep);
        if (mAlpha == 255) {
            mPhase = Phase::Hold;
            if (mLines.size() <= 1) {
                mTimer.stop();
            } else {
                // The frame timer now serves as the hold timer; a delay of zero or less becomes 1
                // ms.
                mTimer.start(qMax(1, mLineDelay));
            }
        }
        break;
    case Phase::Hold:
        mPhase = Phase::FadeOut;
        mTimer.start(kFrameMs);
        break;
    case Phase::FadeOut:
        mAlpha = qMax(0, mAlpha - kAlphaStep);
        if (mAlpha == 0) {
            mCurrent = mLines.isEmpty() ? 0 : (mCurrent + 1) % int(mLines.size());
            mPhase = Phase::FadeIn;
        }
        break;
    }
    update();
}

void TextFader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mLines.isEmpty()) {
        if (showsFocus())
            paintFocusFrame(p, rect());
        return;
    }
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor c = mColor;
    c.setAlpha(mAlpha);
    p.setPen(c);
    p.setFont(font());
    p.drawText(rect(), int(mAlign) | Qt::TextWordWrap, mLines.value(mCurrent));
    if (showsFocus())
        paintFocusFrame(p, rect());
}

