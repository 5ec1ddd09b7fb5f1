#pragma once

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>

class QKeyEvent;
class QPainter;
class QWidget;

// Screen readers and the keyboard for the window's own controls.
//
// installAccessibility() (once, after the application object exists, best before the window is
// built) gives screen readers an
// accessible interface for each custom control:
//   TextFader   a clickable one (setClickable) is a button named by its text (its accessible
//               name wins when set), with the press action; any other is static text
//   PictureBox  a clickable box is a button with the press action; any other a graphic; both are
//               named by setAccessibleName()
//   PieGauge    a progress bar with its value (progress of maximum, and the percentage)
//   a widget with an AccessibleChoice attached: a radio button, check box or button with its
//               checked state and the press action
void installAccessibility();

// Whether the learner goes by the keyboard: a key has been pressed since the last press of a
// pointer button (watched once installAccessibility() has run). A page that puts the focus on its
// first control as it opens uses keyFocusReason(): the frame then shows for a learner at the keys
// and stays hidden for one at the pointer, to whom a frame on the first answer or course would
// read as a choice already made.
bool keyboardNavigating();
Qt::FocusReason keyFocusReason();
// Whether focus that came for this reason shows its frame: the keys moved it.
bool showsFocusFrame(Qt::FocusReason reason);

// The frame around the control that has the keyboard focus: a dark ring inside a yellow one,
// each kFocusRingWidth wide, so whatever the page's colour one of them stands out from it by at
// least 3:1 (black against a colour and yellow against it are never both below that).
constexpr int kFocusRingWidth = 2;
void paintFocusFrame(QPainter &painter, const QRect &rect);
// Draws that frame over a control while the keys have put the focus on it, in place of the
// style's faint mark (a check box) or of none (every AccessibleChoice has it). Owned by the
// widget.
void showFocusRing(QWidget *widget);

// The keys of a control that acts as a button: Enter, Return and Space call activate; the arrow
// keys move the focus to the next (Right, Down) or previous (Left, Up) control in the tab order.
// True when the key was one of these.
bool handleButtonKey(QWidget *widget, QKeyEvent *event, const std::function<void()> &activate);

// Sets the order in which Tab visits the widgets of a page, first to last. Flat buttons in the
// list are made reachable (makeButtonsReachable) first: Qt orders only widgets that take focus.
void setTabChain(const QList<QWidget *> &widgets);

// Makes every flat button under root (the window's captioned buttons, which take no focus by
// themselves) reachable with Tab: Enter or Space clicks it, it shows the focus frame, and screen
// readers see a button named by its caption. Buttons already reachable are left as they are.
void makeButtonsReachable(QWidget *root);

// Makes any widget (an option label, a square of the mock paper's palette) a choice for screen
// readers and the keyboard: Tab reaches it, Enter or Space calls activate, it shows the focus
// frame, and screen readers see its role, its checked state and its name (the accessible name
// when set, else the label's or button's text). Owned by the widget.
class AccessibleChoice : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Radio, Check, Button };

    static AccessibleChoice *attach(QWidget *widget, Kind kind, std::function<void()> activate);
    // The choice attached to a widget, or null.
    static AccessibleChoice *of(const QObject *widget);

    Kind kind() const { return mKind; }
    bool isChecked() const { return mChecked; }
    // Tells screen readers of the change.
    void setChecked(bool checked);
    void activate();
    QWidget *widget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AccessibleChoice(QWidget *widget, Kind kind, std::function<void()> activate);

    Kind mKind;
    bool mChecked = false;
    std::function<void()> mActivate;
};
