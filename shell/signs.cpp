// The road-sign catalogue: categories, the signs of a category and the picture of each sign.

#include "platform/errors.h"
#include "shell/Unit2.h"

#include "engine/questionbank.h"
#include "platform/paths.h"
#include "study/signpictures.h"
#include "study/studywidgets.h"

namespace {

// Listed in discbox from the start, until a category's own sign list replaces them.
const QStringList kBuiltInSigns = {
    QStringLiteral("Stop sign"),         QStringLiteral("Stop signs"),
    QStringLiteral("Stop/Yield Sign"),   QStringLiteral("3 - Way stop sign"),
    QStringLiteral("4 - way Stop sign"),
};

// Shown whenever a category is loaded, so that the last sign's picture does not stand beside the
// new list.
const char *const kPlaceholder = "images\\rs.png";

QString signListPath(const QString &category)
{
    return QStringLiteral("doc\\") + category + QStringLiteral(".lrn");
}

// Gives an empty text when no category is selected, which loadSignCategory takes as nothing to do.
QString currentCategory(const TForm2 &form)
{
    const QListWidgetItem *item = form.ListBox2->currentItem();
    return item ? item->text() : QString();
}

// Loads the category selected in ListBox2. A category without its sign list gets one holding
// the category names, and the signs listed so far stay.
void loadSignCategory(TForm2 &form)
{
    const QString category = currentCategory(form);
    if (category.isEmpty())
        return;
    form.Sign->loadFromFile(QString::fromLatin1(kPlaceholder));
    const QString path = signListPath(category);
    if (fileExists(path))
        form.discbox->loadFromFile(path);
    else
        form.ListBox2->saveToFile(path);
    form.TextFader13->clearLines();
    form.TextFader13->addLine(category);
}

} // namespace

void TForm2::buildSignsPage()
{
    TextFader13 = new TextFader(Signs, QStringLiteral("TextFader13"));
    styleHeading(TextFader13, {24, 14, 700, 42});
    TextFader13->setLines({QStringLiteral("Road Signs and Signals")});

    ListBox2 = makeStudyList(Signs, QStringLiteral("ListBox2"), {24, 64, 352, 566});
    // The list is sorted, so a row here need not match the table's order; categories are therefore
    // looked up by their text and never by row.
    ListBox2->setSortedList(true);
    ListBox2->setLines(SignPictureTable::builtIn().categories());
    connect(ListBox2, &ListBox::itemChosen, this, guarded(this, &TForm2::ListBox2Click));

    Sign = makePictureCard(Signs, QStringLiteral("Sign"), {399, 70, 585, 246});
    showFormPicture(Sign);

    Label2 = makeLabel(Signs, QStringLiteral("Label2"), QStringLiteral("Traffic Signs"),
                       {393, 328, 597, 52});
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setFont(winFont(QStringLiteral("Arial"), 20, true));
    Label2->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));

    discbox = makeStudyList(Signs, QStringLiteral("discbox"), {393, 388, 597, 242});
    discbox->setLines(kBuiltInSigns);
    connect(discbox, &ListBox::itemChosen, this, guarded(this, &TForm2::discboxClick));
}

// Opens the catalogue at the first category. The quiet selection does not load anything, so
// loadSignCategory is called explicitly once the page is up.
void TForm2::TextFader4Click()
{
    if (!signInAndCourseCheck())
        return;
    // Selected before the page shows, so that the list taking the focus chooses nothing itself.
    ListBox2->selectQuietly(0);
    showPage(Signs);
    RichEdit2->hide();
    loadSignCategory(*this);
}

void TForm2::ListBox2Click()
{
    loadSignCategory(*this);
}

// Shows the name and picture of the chosen sign. The row in discbox is the position in the picture
// table, so row 2 takes the category's third entry; the lines of a sign list must keep the table's
// order.
void TForm2::discboxClick()
{
    const QListWidgetItem *item = discbox->currentItem();
    if (!item)
        return;
    Label2->setText(item->text());
    const QString entry =
        SignPictureTable::builtIn().entry(currentCategory(*this), discbox->currentRow());
    // Without an entry for this row the name still changes but the picture already shown stays.
    if (!entry.isEmpty())
        Sign->loadFromFile(picturePath(entry));
}
