/*
 * Builds the lists, cards and headings that give the study pages one look, and fills picture and
 * rich-text boxes that already exist. The list and the cards are created as children of the page
 * passed in, so Qt deletes them with it and callers hold plain pointers. A text card is a label
 * inside a scroll area: the caller gets the label, changes it through setCardText, and asks
 * textCardOf for the scroll area when the card as a whole has to be moved or hidden.
 */
#include "study/studywidgets.h"

#include "platform/palette.h"
#include "platform/rtfreader.h"
#include "platform/textfader.h"
#include "platform/widgets.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>

HoverLabel::HoverLabel(QWidget *parent, const QString &name, const QString &caption)
    : QLabel(caption, parent)
{
    setObjectName(name);
}

void HoverLabel::enterEvent(QEnterEvent *)
{
    emit mouseEnter();
}

void HoverLabel::leaveEvent(QEvent *)
{
    emit mouseLeave();
}

ListBox *makeStudyList(QWidget *page, const QString &name, const QRect &geometry)
{
    auto *list = new ListBox(page, name);
    list->setGeometry(geometry);
    list->setFont(winFont(QStringLiteral("Arial"), 15));
    list->setCursor(Qt::PointingHandCursor);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long names wrap, also once the scroll bar has taken its room.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->setStyleSheet(QStringLiteral(
        "QListWidget { background: white; border: 1px solid rgb(33,53,171); border-radius: 6px;"
        " padding: 4px; color: rgb(20,28,60); outline: none; }"
        "QListWidget::item { padding: 5px 6px; border-bottom: 1px solid rgb(228,234,248); }"
        "QListWidget::item:hover { background: rgb(232,238,252); }"
        "QListWidget::item:selected { background: rgb(143,172,239); color: rgb(20,28,60); }"
        "QScrollBar:vertical { background: transparent; width: 12px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: rgb(143,172,239); border-radius: 4px;"
        " min-height: 28px; }"
        "QScrollBar::handle:vertical:hover { background: rgb(33,53,171); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    return list;
}

QLabel *makeTextCard(QWidget *page, const QString &name, const QRect &geometry)
{
    // The card scrolls: a text longer than the card is never cut off.
    auto *card = new QScrollArea(page);
    // The label keeps the plain name and the card gets the suffix, so a search by object name
    // tells the two apart.
    card->setObjectName(name + QStringLiteral("Card"));
    card->setGeometry(geometry);
    // Gives the label the width of the viewport, which makes it wrap there and grow downwards, so
    // that a long text has something to scroll.
    card->setWidgetResizable(true);
    card->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    card->setFrameShape(QFrame::NoFrame);
    card->setStyleSheet(QStringLiteral(
        "QScrollArea { background: white; border: 1px solid rgb(197,208,238);"
        " border-radius: 6px; }"));
    // Made without a parent or a size: setWidget below takes ownership, and the scroll area sets
    // the size.
    QLabel *label = makeLabel(nullptr, name, QString(), {});
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFont(winFont(QStringLiteral("Arial"), 16));
    label->setStyleSheet(QStringLiteral(
        "QLabel { background: white; padding: 12px 16px; color: rgb(20,28,60); }"));
    card->setWidget(label);
    return label;
}

void setCardText(QLabel *text, const QString &value)
{
    text->setText(value);
    // For a label without a card textCardOf returns the label itself; the cast then gives null and
    // the scrolling is skipped.
    if (auto *card = qobject_cast<QScrollArea *>(textCardOf(text)))
        card->verticalScrollBar()->setValue(0);
}

QWidget *textCardOf(QLabel *text)
{
    // The label's direct parent is the scroll area's viewport, so looking one step up would not
    // find the card.
    for (QWidget *w = text->parentWidget(); w; w = w->parentWidget()) {
        if (auto *card = qobject_cast<QScrollArea *>(w))
            return card;
    }
    return text;
}

PictureBox *makePictureCard(QWidget *page, const QString &name, const QRect &geometry)
{
    constexpr int kRim = 6;
    auto *card = new QFrame(page);
    // The geometry passed in is the picture's place, not the card's: the card reaches 6 pixels
    // further on each side, so a 200x205 box lies on a 212x217 card.
    card->setGeometry(geometry.adjusted(-kRim, -kRim, kRim, kRim));
    card->setStyleSheet(QStringLiteral(
        "QFrame { background: white; border: 1px solid rgb(197,208,238); border-radius: 6px; }"));
    auto *box = new PictureBox(card, name, PictureBox::Fit::Center);
    box->setGeometry(kRim, kRim, geometry.width(), geometry.height());
    return box;
}

void styleHeading(QWidget *heading, const QRect &geometry)
{
    heading->setGeometry(geometry);
    heading->setFont(winFont(QStringLiteral("Arial Narrow"), 30, true));
    if (auto *fader = qobject_cast<TextFader *>(heading))
        fader->setFontColor(winColor(palette::kMaroon));
    else
        heading->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
}

void showFormPicture(PictureBox *box)
{
    // A box named Image34 looks for :/form/Image34.png; without that resource it keeps what it
    // shows.
    const QString resource = QStringLiteral(":/form/%1.png").arg(box->objectName());
    if (QFile::exists(resource))
        box->setStoredPicture(resource);
}

void showRtfDocument(QTextBrowser *box, const QString &path)
{
    loadRtfFile(path, box->document());
    // The box's own cursor was pushed to the end by the text read in front of it.
    box->moveCursor(QTextCursor::Start);
}
