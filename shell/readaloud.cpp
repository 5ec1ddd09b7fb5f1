// Read aloud on the question page, the sign catalogue and the topic readers: what each page
// reads, taken from its controls at the moment the learner asks.

#include "shell/readaloud.h"

#include "platform/speechpage.h"
#include "shell/Unit2.h"

namespace {

// Where the "Read aloud" button lies on each page: beside the page's Menu and Back buttons.
const QRect kQuestionButton(660, 642, 126, 23);
const QRect kStudyButton(780, 642, 132, 23);

QString shownText(const QLabel *label)
{
    return label && !label->text().trimmed().isEmpty() ? label->text().simplified() : QString();
}

QString currentItem(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->text().simplified() : QString();
}

// The question as the page shows it: stem, statements, options with their numbers.
ReadingParts questionPageParts(const TForm2 &form)
{
    QStringList statements;
    for (const QLabel *s : {form.Q1, form.Q2, form.Q3}) {
        if (!s->isHidden())
            statements << shownText(s);
    }
    return questionReadingParts(shownText(form.Question), statements,
                                {shownText(form.A1a), shownText(form.A2b), shownText(form.A3c),
                                 shownText(form.A4d)});
}

// The sign shown and its category.
ReadingParts signParts(const TForm2 &form)
{
    ReadingParts r;
    r.parts << shownText(form.Label2) << currentItem(form.ListBox2);
    return r;
}

struct TopicReader
{
    PagePanel *TForm2::*page;
    PartControl<ListBox> TForm2::*topics;
    PartControl<QLabel> TForm2::*text;
};

const TopicReader kTopicReaders[] = {
    {&TForm2::VuzuriraT, &TForm2::ListBox3, &TForm2::Learn},
    {&TForm2::Driving, &TForm2::ListBox5, &TForm2::defence},
    {&TForm2::Cardinal, &TForm2::ListBox7, &TForm2::Cardenal},
    {&TForm2::Responsibilities, &TForm2::ListBox9, &TForm2::Responce},
    {&TForm2::Driverules, &TForm2::ListBox11, &TForm2::driverul},
};

// The topic chosen and its text, a paragraph a part.
ReadingParts topicParts(const TForm2 &form, const TopicReader &t)
{
    ReadingParts r;
    r.parts << currentItem(form.*t.topics);
    const QStringList paragraphs = (form.*t.text)->text().split(QLatin1Char('\n'));
    for (const QString &p : paragraphs) {
        if (!p.trimmed().isEmpty())
            r.parts << p.simplified();
    }
    return r;
}

} // namespace

void attachReadAloud(TForm2 &form)
{
    PageReader::attach(form.QuestionT, kQuestionButton,
                       [&form] { return questionPageParts(form); });
}

void attachPartReadAloud(TForm2 &form, FormPart part)
{
    switch (part) {
    case FormPart::Signs:
        PageReader::attach(form.Signs, kStudyButton, [&form] { return signParts(form); });
        break;
    case FormPart::Topics:
        for (const TopicReader &t : kTopicReaders) {
            PageReader::attach(form.*t.page, kStudyButton,
                               [&form, &t] { return topicParts(form, t); });
        }
        break;
    case FormPart::Count:
        break;
    }
}
