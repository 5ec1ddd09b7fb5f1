#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>

// A picture box: shows a picture centred, stretched to the box or at its own size (auto size),
// loads PNG and JPEG files, and reports clicks and the pointer entering and leaving.
class PictureBox : public QWidget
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
    void clicked();
    void doubleClicked();
    void mouseEnter();
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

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

// A label with its name and geometry, transparent unless a background colour is given.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);

// Windows colour integers (0x00BBGGRR) as colours.
QColor winColor(unsigned value);

// Fonts by their Windows family names, mapped once to the families we ship with.
QFont winFont(const QString &family, int pixelHeight, bool bold = false);
