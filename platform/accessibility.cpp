#include "platform/accessibility.h"

#include "platform/piegauge.h"
#include "platform/textfader.h"
#include "platform/widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextDocumentFragment>

namespace {

const QColor kRingDark(0, 0, 0);
const QColor kRingLight(255, 255, 0);

QString plainText(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Actions and state shared by the controls that act as buttons.
class PressableAccessible : public QAccessibleWidget
{
public:
    PressableAccessible(QWidget *w, QAccessible::Role role, std::function<void()> press)
        : QAccessibleWidget(w, role), mPress(std::move(press))
    {
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (mPress)
            names << pressAction();
        if (widget()->focusPolicy() != Qt::NoFocus)
            names << setFocusAction();
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && mPress && widget()->isEnabled())
            mPress();
        else if (name == setFocusAction())
            widget()->setFocus(Qt::OtherFocusReason);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::function<void()> mPress;
};

class TextFaderAccessible : public PressableAccessible
{
public:
    explicit TextFaderAccessible(TextFader *f)
        : PressableAccessible(f, f->isClickable() ? QAccessible::Button : QAccessible::StaticText,
                              f->isClickable() ? std::function<void()>([f] { f->click(); })
                                               : std::function<void()>())
    {
    }

    QAccessible::Role role() const override
    {
        return fader()->isClickable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QStringList lines = fader()->lines();
            lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
            return lines.join(QStringLiteral(", "));
        }
        return QAccessibleWidget::text(t);
    }

private:
    TextFader *fader() const { return static_cast<TextFader *>(widget()); }
};

class PictureBoxAccessible : public PressableAccessible
{
public:
    explicit PictureBoxAccessible(PictureBox *b)
        : PressableAccessible(b, QAccessible::Graphic, [b] {
              if (b->isClickable())
                  b->click();
          })
    {
    }

    QAccessible::Role role() const override
    {
        return box()->isClickable() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override
    {
        return box()->isClickable() ? PressableAccessible::actionNames() : QStringList();
    }

private:
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

class PieGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit PieGaugeAccessible(PieGauge *g) : QAccessibleWidget(g, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const int max = gauge()->maxValue();
            const int percent = max > 0 ? int(qRound(100.0 * gauge()->progress() / max)) : 0;
            return QStringLiteral("%1 of %2 (%3 %)").arg(gauge()->progress()).arg(max).arg(percent);
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return gauge()->progress(); }
    void setCurrentValue(const QVariant &) override {} // shown, never set by the learner
    QVariant maximumValue() const override { return gauge()->maxValue(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    PieGauge *gauge() const { return static_cast<PieGauge *>(widget()); }
};

class ChoiceAccessible : public PressableAccessible
{
public:
    ChoiceAccessible(QWidget *w, AccessibleChoice *choice)
        : PressableAccessible(w, roleOf(choice->kind()), [choice] { choice->activate(); }),
          mChoice(choice)
    {
    }

    static QAccessible::Role roleOf(AccessibleChoice::Kind kind)
    {
        switch (kind) {
        case AccessibleChoice::Kind::Radio:
            return QAccessible::RadioButton;
        case AccessibleChoice::Kind::Check:
            return QAccessible::CheckBox;
        case AccessibleChoice::Kind::Button:
            break;
        }
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (mChoice->kind() != AccessibleChoice::Kind::Button) {
            s.checkable = true;
            s.checked = mChoice->isChecked();
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(widget()))
                return plainText(label->text()).simplified();
            if (auto *button = qobject_cast<QAbstractButton *>(widget()))
                return button->text().remove(QLatin1Char('&')).simplified();
        }
        return QAccessibleWidget::text(t);
    }

private:
    AccessibleChoice *mChoice;
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Only at the object's own class: a subclass of ours is met first under its own name.
    if (object->metaObject()->className() != className)
        return nullptr;
    if (AccessibleChoice *choice = AccessibleChoice::of(widget))
        return new ChoiceAccessible(widget, choice);
    if (auto *fader = qobject_cast<TextFader *>(object))
        return new TextFaderAccessible(fader);
    if (auto *box = qobject_cast<PictureBox *>(object))
        return new PictureBoxAccessible(box);
    if (auto *gauge = qobject_cast<PieGauge *>(object))
        return new PieGaugeAccessible(gauge);
    return nullptr;
}

// The focus frame over a widget that does not paint one itself.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *target) : QWidget(target)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(target->rect());
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintFocusFrame(p, rect());
    }
};

// Shows a FocusRing over a control while the keys have put the focus on it (or a key is pressed
// on it): over a standard control (a check box) the style's own mark is too faint to find on the
// window's colours, and a choice (AccessibleChoice) paints none.
class FocusRingWatch : public QObject
{
public:
    explicit FocusRingWatch(QWidget *target) : QObject(target), mTarget(target)
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Only focus the keys moved shows the ring: a ring on an answer the learner has not
            // picked, given by a page as it opens under the pointer, would read as picked.
            if (showsFocusFrame(static_cast<QFocusEvent *>(event)->reason()))
                show();
            break;
        case QEvent::KeyPress:
            // A key on the control shows where the focus is, however it got there.
            show();
            break;
        case QEvent::FocusOut:
            if (mRing)
                mRing->hide();
            break;
        case QEvent::Resize:
            if (mRing)
                mRing->setGeometry(mTarget->rect());
            break;
        default:
            break;
        }
        return false;
    }

private:
    void show()
    {
        if (!mRing)
            mRing = new FocusRing(mTarget);
        mRing->setGeometry(mTarget->rect());
        mRing->raise();
        mRing->show();
    }

    QWidget *mTarget;
    QWidget *mRing = nullptr;
};

} // namespace

void showFocusRing(QWidget *widget)
{
    new FocusRingWatch(widget);
}

namespace {

bool gKeyboard = false;

// Notes whether the last input was a key or a pointer button.
class InputModeWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            gKeyboard = true;
        else if (event->type() == QEvent::MouseButtonPress)
            gKeyboard = false;
        return false;
    }
};

} // namespace

bool keyboardNavigating()
{
    return gKeyboard;
}

Qt::FocusReason keyFocusReason()
{
    return gKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason;
}

bool showsFocusFrame(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new InputModeWatch(qApp));
    QAccessible::installFactory(accessibleFactory);
    // Widgets built before this (a name set on one announces it, which makes its interface)
    // hold a generic interface: drop it, so the next question makes ours.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        if (!qobject_cast<TextFader *>(w) && !qobject_cast<PictureBox *>(w) &&
            !qobject_cast<PieGauge *>(w) && !AccessibleChoice::of(w))
            continue;
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(w))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void paintFocusFrame(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const int w = kFocusRingWidth;
    // Outer ring light, inner ring dark, both inside the rectangle so no parent clips them.
    painter.setPen(QPen(kRingLight, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(rect).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    painter.setPen(QPen(kRingDark, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(rect).adjusted(1.5 * w, 1.5 * w, -1.5 * w, -1.5 * w));
    painter.restore();
}

namespace {

// The next (or previous) widget in the window's focus chain that Tab would stop at.
void moveFocus(QWidget *from, bool forward)
{
    QWidget *w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (w->window() == from->window() && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisible() && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

bool handleButtonKey(QWidget *widget, QKeyEvent *event, const std::function<void()> &activate)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            activate();
        event->accept();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveFocus(widget, true);
        event->accept();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveFocus(widget, false);
        event->accept();
        return true;
    default:
        return false;
    }
}

namespace {

void makeButtonReachable(FlatButton *button)
{
    if (!AccessibleChoice::of(button))
        AccessibleChoice::attach(button, AccessibleChoice::Kind::Button,
                                 [button] { button->click(); });
}

} // namespace

void setTabChain(const QList<QWidget *> &widgets)
{
    // Qt leaves a widget that takes no focus out of the order it sets: a flat button is made
    // reachable first.
    for (QWidget *w : widgets) {
        if (auto *button = qobject_cast<FlatButton *>(w))
            makeButtonReachable(button);
    }
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

namespace {
void makeButtonReachable(FlatButton *button);
}

void makeButtonsReachable(QWidget *root)
{
    const QList<FlatButton *> buttons = root->findChildren<FlatButton *>();
    for (FlatButton *button : buttons)
        makeButtonReachable(button);
}

AccessibleChoice::AccessibleChoice(QWidget *widget, Kind kind, std::function<void()> activate)
    : QObject(widget), mKind(kind), mActivate(std::move(activate))
{
    setObjectName(QStringLiteral("AccessibleChoice"));
    widget->setFocusPolicy(Qt::TabFocus);
    widget->installEventFilter(this);
    // Installed after this filter, so it sees a key first and shows the ring before the key acts.
    showFocusRing(widget);
    // A label makes its interface as it is built (it announces its text): let it be made again,
    // now as a choice.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

AccessibleChoice *AccessibleChoice::attach(QWidget *widget, Kind kind,
                                           std::function<void()> activate)
{
    if (AccessibleChoice *existing = of(widget))
        return existing;
    return new AccessibleChoice(widget, kind, std::move(activate));
}

AccessibleChoice *AccessibleChoice::of(const QObject *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *choice = qobject_cast<AccessibleChoice *>(child))
            return choice;
    }
    return nullptr;
}

QWidget *AccessibleChoice::widget() const
{
    return static_cast<QWidget *>(parent());
}

void AccessibleChoice::setChecked(bool checked)
{
    if (mChecked == checked)
        return;
    mChecked = checked;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(widget(), changed);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleChoice::activate()
{
    if (mActivate && widget()->isEnabled())
        mActivate();
}

bool AccessibleChoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Enter and Space belong to the focused control, not to a key of the page.
        auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
             key->key() == Qt::Key_Space)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        return handleButtonKey(widget(), static_cast<QKeyEvent *>(event), [this] { activate(); });
    default:
        return false;
    }
}

