// The topic readers and the introduction document on the menu page.

#include "platform/errors.h"
#include "shell/Unit2.h"

#include "engine/questionbank.h"
#include "platform/message.h"
#include "study/studywidgets.h"
#include "study/topictables.h"

namespace {

// The parts of one topic reader.
struct Reader
{
    TopicPage topics;
    PagePanel *TForm2::*page;
    PartControl<ListBox> TForm2::*topicList;
    PartControl<ListBox> TForm2::*textList;
    PartControl<QLabel> TForm2::*text;
    void (TForm2::*chosen)();
    const char *names[4];          // topic list, text list, text label, picture box
    PartControl<PictureBox> TForm2::*picture; // the picture box when its picture follows the topic
    bool builtInPicture;           // the box starts with its picture stored with the window
    const char *heading;           // a fixed heading, on the pages whose heading never changes
};

// In TopicPage order. The learner's-exam and cardinal-rules pages have headings of their own
// (TextFader19, TextFader20).
const Reader kReaders[] = {
    {TopicPage::LearnersExam, &TForm2::VuzuriraT, &TForm2::ListBox3, &TForm2::ListBox4,
     &TForm2::Learn, &TForm2::ListBox3Click, {"ListBox3", "ListBox4", "Learn", "Image20"},
     nullptr, true, nullptr},
    {TopicPage::DefensiveDriving, &TForm2::Driving, &TForm2::ListBox5, &TForm2::ListBox6,
     &TForm2::defence, &TForm2::ListBox5Click, {"ListBox5", "ListBox6", "defence", "Image21"},
     nullptr, true, "Defensive Driving"},
    {TopicPage::CardinalRules, &TForm2::Cardinal, &TForm2::ListBox7, &TForm2::ListBox8,
     &TForm2::Cardenal, &TForm2::ListBox7Click, {"ListBox7", "ListBox8", "Cardenal", "Image24"},
     &TForm2::Image24, true, nullptr},
    {TopicPage::DriverResponsibilities, &TForm2::Responsibilities, &TForm2::ListBox9,
     &TForm2::ListBox10, &TForm2::Responce, &TForm2::ListBox9Click,
     {"ListBox9", "ListBox10", "Responce", "DRimage"}, &TForm2::DRimage, false,
     "Driver Responsibilities"},
    {TopicPage::DrivingRules, &TForm2::Driverules, &TForm2::ListBox11, &TForm2::ListBox12,
     &TForm2::driverul, &TForm2::ListBox11Click, {"ListBox11", "ListBox12", "driverul", "Image22"},
     nullptr, true, "Driving Rules"},
};

const Reader &reader(TopicPage page)
{
    return kReaders[int(page)];
}

const QRect kHeading(24, 14, 720, 42);
const QRect kTopicList(24, 64, 336, 566);
const QRect kPicture(382, 70, 596, 194);
const QRect kText(376, 276, 608, 354);

// Opens a topic reader at its first topic, with the texts of its content file. The heading and
// the picture keep what the last chosen topic put there.
void openTopicReader(TForm2 &form, const Reader &r)
{
    QString problem;
    (form.*r.textList)->setLines(readTopicTexts(topicTable(r.topics), &problem));
    if (!problem.isEmpty())
        showMessage(problem);
    (form.*r.topicList)->selectQuietly(0);
    (form.*r.textList)->selectQuietly(0);
    setCardText(form.*r.text, (form.*r.textList)->line(0));
    form.showPage(form.*r.page);
    form.RichEdit2->hide();
}

// Shows the text of the topic chosen in the reader's topic list; returns its position, or -1
// when none is chosen.
int showChosenTopic(TForm2 &form, const Reader &r)
{
    const int p = (form.*r.topicList)->currentRow();
    if (p < 0)
        return -1;
    (form.*r.textList)->selectQuietly(p);
    setCardText(form.*r.text, (form.*r.textList)->line(p));
    return p;
}

void showTopicPicture(TForm2 &form, const Reader &r, int p)
{
    const QString entry = topicTable(r.topics).pictures.value(p);
    if (!entry.isEmpty())
        (form.*r.picture)->loadFromFile(picturePath(entry));
}

} // namespace

void TForm2::buildTopicPages()
{
    for (const Reader &r : kReaders) {
        PagePanel *page = this->*r.page;
        ListBox *topics = makeStudyList(page, QString::fromLatin1(r.names[0]), kTopicList);
        topics->setLines(topicTable(r.topics).names);
        connect(topics, &ListBox::itemChosen, this, guarded(this, r.chosen));
        this->*r.topicList = topics;
        this->*r.textList = new ListBox(page, QString::fromLatin1(r.names[1]));
        (this->*r.textList)->hide();
        this->*r.text = makeTextCard(page, QString::fromLatin1(r.names[2]), kText);
        PictureBox *picture = makePictureCard(page, QString::fromLatin1(r.names[3]), kPicture);
        if (r.builtInPicture)
            showFormPicture(picture);
        if (r.picture) {
            this->*r.picture = picture;
        } else if (picture->pictureSource().isEmpty()) {
            // A page whose fixed picture is not stored with the window gives its text the room.
            picture->parentWidget()->hide();
            textCardOf(this->*r.text)
                ->setGeometry(kText.left(), kTopicList.top(), kText.width(),
                              kText.bottom() - kTopicList.top() + 1);
        }
        if (r.heading)
            styleHeading(makeLabel(page, QString(), QString::fromLatin1(r.heading), {}), kHeading);
    }
    TextFader19 = new TextFader(VuzuriraT, QStringLiteral("TextFader19"));
    styleHeading(TextFader19, kHeading);
    TextFader19->setLines({QStringLiteral("The Learner's Licence : Intoduction")});
    TextFader20 = new TextFader(Cardinal, QStringLiteral("TextFader20"));
    styleHeading(TextFader20, kHeading);
    TextFader20->setLines({QStringLiteral("Cardinal Rules")});
}

void TForm2::TextFader15Click()
{
    // The document is read whole before the pane changes: a missing one leaves it as it was.
    showRtfDocument(RichEdit2, QStringLiteral("doc\\Introduction to the Learner.rtf"));
    RichEdit2->show();
}

void TForm2::TextFader14Click()
{
    openTopicReader(*this, reader(TopicPage::LearnersExam));
}

void TForm2::TextFader16Click()
{
    if (signInAndCourseCheck())
        openTopicReader(*this, reader(TopicPage::CardinalRules));
}

void TForm2::TextFader17Click()
{
    if (signInAndCourseCheck())
        openTopicReader(*this, reader(TopicPage::DrivingRules));
}

void TForm2::TextFader7Click()
{
    if (signInAndCourseCheck(true))
        openTopicReader(*this, reader(TopicPage::DefensiveDriving));
}

void TForm2::TextFader18Click()
{
    if (signInAndCourseCheck())
        openTopicReader(*this, reader(TopicPage::DriverResponsibilities));
}

void TForm2::ListBox3Click()
{
    const int p = showChosenTopic(*this, reader(TopicPage::LearnersExam));
    if (p < 0)
        return;
    TextFader19->clearLines();
    TextFader19->addLine(topicTable(TopicPage::LearnersExam).names.value(p));
}

void TForm2::ListBox5Click()
{
    showChosenTopic(*this, reader(TopicPage::DefensiveDriving));
}

void TForm2::ListBox7Click()
{
    const Reader &r = reader(TopicPage::CardinalRules);
    const int p = showChosenTopic(*this, r);
    if (p >= 0)
        showTopicPicture(*this, r, p);
}

void TForm2::ListBox9Click()
{
    const Reader &r = reader(TopicPage::DriverResponsibilities);
    const int p = showChosenTopic(*this, r);
    if (p >= 0)
        showTopicPicture(*this, r, p);
}

void TForm2::ListBox11Click()
{
    showChosenTopic(*this, reader(TopicPage::DrivingRules));
}
