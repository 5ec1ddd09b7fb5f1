#pragma once

#include <QWidget>

// A widget that draws itself and can act as a button: a click of the pointer (a press and a
// release both on it) emits clicked; once clickable (setClickable) the keyboard reaches it with
// Tab and Enter, Return or Space click it, the arrow keys move on, and it repaints as the focus
// comes and goes so the subclass can draw the focus frame. It also reports the pointer entering
// and leaving.
class ClickableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ClickableWidget(QWidget *parent = nullptr);

    // Whether it acts as a button (off: a picture, a heading, a status line).
    bool isClickable() const { return mClickable; }
    void setClickable(bool clickable);
    // Acts as a click of the pointer does.
    void click() { emit clicked(); }

signals:
    void clicked();
    void mouseEnter();
    void mouseLeave();

protected:
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

    // Whether the frame of the focus is drawn: focus the keys moved, or a key pressed here.
    bool showsFocus() const { return hasFocus() && mKeyFocus; }

private:
    bool mClickable = false;
    bool mKeyFocus = false;
};
