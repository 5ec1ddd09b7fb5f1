#pragma once

#include "platform/listbox.h"
#include "platform/widgets.h"

#include <QLabel>

class QTextBrowser;

// A label that reports the pointer entering and leaving it: the control labels of the explorer
// pages.
class HoverLabel : public QLabel
{
    Q_OBJECT
public:
    HoverLabel(QWidget *parent, const QString &name, const QString &caption);

signals:
    void mouseEnter();
    void mouseLeave();

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
};

// The looks the study pages share.
ListBox *makeStudyList(QWidget *page, const QString &name, const QRect &geometry);
// A word-wrapped text label on a white card that scrolls when the text is longer than the card.
QLabel *makeTextCard(QWidget *page, const QString &name, const QRect &geometry);
// The card a text label of makeTextCard lies on (what to place and size on the page).
QWidget *textCardOf(QLabel *text);
// Shows a new text on a card, scrolled to its top.
void setCardText(QLabel *text, const QString &value);
// A picture box on a white card a little larger than the box (its parent), so pictures of any
// size sit on the same ground.
PictureBox *makePictureCard(QWidget *page, const QString &name, const QRect &geometry);
// A page heading in the maroon of the study pages.
void styleHeading(QWidget *heading, const QRect &geometry);
// Shows the picture stored with the window for the box (":/form/<name>.png"), when there is one.
void showFormPicture(PictureBox *box);

// Shows an RTF document of the program folder in a rich-text box, from its top. Throws FileError
// naming the file when it cannot be read; the box then keeps what it showed.
void showRtfDocument(QTextBrowser *box, const QString &path);
