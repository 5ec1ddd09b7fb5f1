#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Lets a window paint at most once per display frame while it lives: update requests that come
// sooner are held back and answered by one repaint at the next frame. Widgets may change as
// often as they like in between; only the painting is paced.
class PaintThrottle : public QObject
{
    Q_OBJECT
public:
    explicit PaintThrottle(QWidget *window);
    ~PaintThrottle() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void repaintNow();

    QPointer<QWidget> mWindow;
    QElapsedTimer mSincePaint;
    QTimer mNextFrame;
    int mFrameMs = 16;
    bool mLetThrough = false;
};
