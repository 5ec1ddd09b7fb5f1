#pragma once

#include "platform/clickablewidget.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>

// A picture box: shows a picture centred, stretched to the box or at its own size (auto size),
// loads PNG and JPEG files, and reports clicks and the pointer entering and leaving. A clickable
// box is a button for the keyboard too (Tab, Enter, Space, the arrow keys, a focus frame).
class PictureBox : public ClickableWidget
{
    Q_OBJECT
public:
    enum class Fit { Center, Stretch, AutoSize, TopLeft };

    explicit PictureBox(QWidget *parent = nullptr, const QString &name = QString(),
                        Fit fit = Fit::Center);

    // Loads a picture file of the working folder; throws FileError naming the file when it is
    // missing or cannot be decoded, and keeps the old picture then.
    void loadFromFile(const QString &path);
    void setPicture(const QPixmap &pixmap, const QString &source = QString());
    // A picture stored with the window (a resource path): decoded only when first painted or
    // asked for, so pictures of pages never shown cost no memory. An auto-sized box takes the
    // picture's size at once.
    void setStoredPicture(const QString &resource);
    // A picture file of the working folder decoded only when first painted or asked for, so a
    // page's pictures cost nothing at start-up; its source reads as given. A file that is missing
    // or cannot be decoded leaves the box empty.
    void setPictureFileLater(const QString &path);
    const QPixmap &picture() const;
    // The file or resource the picture came from, as given.
    const QString &pictureSource() const { return mSource; }
    void setFit(Fit fit);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    mutable QPixmap mPixmap;
    QString mSource;
    mutable bool mPending = false;
    Fit mFit;
};

// A flat button that draws its own caption, so the learner always sees what it does.
class FlatButton : public QAbstractButton
{
    Q_OBJECT
public:
    FlatButton(QWidget *parent, const QString &name, const QString &caption,
               const QRect &geometry);
    void setAccent(const QColor &c) { mAccent = c; update(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QColor mAccent = QColor(33, 53, 171);
    bool mHover = false;
};

// A page of the window: paints its background (a soft gradient with a title band) behind the
// controls. The title is drawn, not a control.
class PagePanel : public QWidget
{
    Q_OBJECT
public:
    PagePanel(QWidget *parent, const QString &name, const QString &title,
              const QColor &accent = QColor(33, 53, 171));
    void setBackground(const QPixmap &pixmap)
    {
        mBackground = pixmap;
        mBackgroundLoaded = true;
        update();
    }
    // Draws the background on first paint, so pages never shown cost no memory.
    void setBackgroundPainter(std::function<QPixmap()> painter) { mPainter = std::move(painter); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString mTitle;
    QColor mAccent;
    QPixmap mBackground;
    bool mBackgroundLoaded = false;
    std::function<QPixmap()> mPainter;
};

// The program's dark-blue page (1008 x 730) with a maroon band over the given area.
QPixmap bandedPage(const QRect &band);

// A label with its name and geometry, transparent unless a background colour is given; its text
// is plain text, never markup.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);

// Windows colour integers (0x00BBGGRR) as colours.
QColor winColor(unsigned value);

// Fonts by their Windows family names, mapped once to the families we ship with.
QFont winFont(const QString &family, int pixelHeight, bool bold = false);

// A label whose text always shows whole: when the text is wider than the label, it is drawn in
// a font shrunk until it fits. Colour comes from the palette's WindowText.
class FitLabel : public QLabel
{
    Q_OBJECT
public:
    FitLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
    // The font the text is drawn in now.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent *) override;
};

// An application-wide filter that makes the option keys (1 to 4) act once per press. A held key
// repeats; X servers whose repeats Qt cannot tell apart send each as a release and a press at
// once, unmarked. So besides a press marked as a repeat, a press that comes right after its key's
// own release, with no other key between (sooner than any hand lets go and presses again), is a
// repeat. A repeat is taken away before any shortcut or widget sees it.
class KeyRepeatGate : public QObject
{
public:
    explicit KeyRepeatGate(QObject *parent = nullptr);
    // The longest gap between a key's release and its next press that is still a repeat.
    static constexpr qint64 kRepeatGapMs = 20;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer mClock;
    QHash<int, qint64> mReleasedAt;
    QHash<int, bool> mRepeating; // the verdict on a key's last press, for the events that follow
};

// An application-wide filter for the second click of a double-click. A double-click on a button,
// an entry or a picture acts once: its second press, double-click and release are dropped. Text
// boxes and scroll bars keep their double-clicks (a word is selected), but only while the page
// under the pointer is the page the first click pressed on: a click that has just shown another
// page never lets its second half act there. It acts on the trainer's pages only: in a
// dialog (a file dialog's folder list) a double-click keeps its meaning.
class ClickGate : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    quint64 mPressTime = 0;
    QPointF mPressPos;
    Qt::MouseButton mPressButton = Qt::NoButton;
    QObject *mPressPage = nullptr;
    bool mDropping = false;
    // The time of the second press decided on last.
    quint64 mSecondAt = ~quint64(0);
    // The event last decided on: a mouse event is offered again, as a copy, to each parent it
    // propagates to.
    quint64 mLastTime = 0;
    QEvent::Type mLastType = QEvent::None;
    Qt::MouseButton mLastButton = Qt::NoButton;
    QPointF mLastPos;
    bool mLastDecision = false;
};

// Shows a picture file of the working folder; throws FileError naming a missing file. A box that
// already shows the file keeps it, so a step does not decode the same picture again.
void showPictureFile(PictureBox *box, const QString &path);

// Draws a label's text in the colour.
void setTextColor(QLabel *label, const QColor &color);
