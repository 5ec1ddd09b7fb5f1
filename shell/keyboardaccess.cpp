// Screen readers and the keyboard on the window's own pages: the names and roles of the custom
// controls, Tab in reading order, and where the focus starts on each page.

#include "shell/readaloud.h"

#include "platform/accessibility.h"
#include "platform/errors.h"
#include "platform/speechpage.h"
#include "practice/practicehost.h"
#include "readiness/readinesshost.h"
#include "shell/Unit2.h"
#include "study/studywidgets.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>

namespace {

// A control name of an explorer page acts for the keyboard as for the pointer: with the focus on
// it, its picture and description show, as while the pointer rests on it.
class FocusActsAsPointer : public QObject
{
public:
    FocusActsAsPointer(TForm2 *form, QLabel *label) : QObject(label), mForm(form), mLabel(label)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            runGuarded([this] { mForm->ControlLabelMouseEnter(mLabel); });
        else if (event->type() == QEvent::FocusOut)
            runGuarded([this] { mForm->ControlLabelMouseLeave(mLabel); });
        return false;
    }

private:
    TForm2 *mForm;
    QLabel *mLabel;
};

// Puts the focus on the first control of a page whenever the page is shown, so Tab and the
// arrows always start from the same place; a learner at the keys sees where they are.
class FocusOnShow : public QObject
{
public:
    FocusOnShow(QWidget *page, std::function<QWidget *()> first)
        : QObject(page), mPage(page), mFirst(std::move(first))
    {
        page->installEventFilter(this);
        // A page of the page control gets its focus as soon as the switch is done, before the
        // window reads another key: keys pressed right after the key that opened the page go to
        // the page's first control, however busy the machine.
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            connect(stack, &QStackedWidget::currentChanged, this, [this, stack] {
                // Not while the window is hidden: its Show event does it then.
                if (stack->currentWidget() == mPage)
                    mSwitched = focusFirst();
            });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // Shown some other way (with the window): after whoever showed it has moved the
            // focus itself, every page starts at its top.
            QMetaObject::invokeMethod(this, [this] {
                if (mSwitched)
                    mSwitched = false;
                else
                    focusFirst();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool focusFirst()
    {
        QWidget *first = mFirst();
        if (!first || !first->isVisible())
            return false;
        // The page control may have handed it the focus already, for no key.
        if (first->hasFocus())
            first->clearFocus();
        first->setFocus(keyFocusReason());
        return true;
    }

    QWidget *mPage;
    std::function<QWidget *()> mFirst;
    bool mSwitched = false;
};

QList<QWidget *> widgets(std::initializer_list<QWidget *> list)
{
    return QList<QWidget *>(list);
}

} // namespace

void wireAccessibility(TForm2 &form)
{
    TForm2 *f = &form;

    // Sign-in: the name box, Next.
    form.edit2->setAccessibleName(QStringLiteral("Your name"));
    form.Button3->setAccessibleName(QStringLiteral("Next"));
    form.Button1->setAccessibleName(QStringLiteral("Login"));
    setTabChain(widgets({form.edit2, form.SpeedButton21}));
    new FocusOnShow(form.Login, [f] { return f->edit2; });

    // Course: each course's pictures (base, under the pointer, chosen) are one choice for the
    // keyboard and screen readers.
    const struct
    {
        PictureBox *base, *hover, *chosen;
        const char *name;
        int index;
    } courses[] = {{form.Image34, form.Image31, form.Image35, "Light Motor Vehicle", 0},
                   {form.Image36, form.Image32, form.Image37, "Heavy Motor Vehicle", 1},
                   {form.Image38, form.Image33, form.Image39, "Motor Cycle", 2}};
    QList<QWidget *> courseChain;
    for (const auto &c : courses) {
        // The hover picture stands in for the base one while the pointer rests on it.
        for (PictureBox *box : {c.base, c.hover, c.chosen}) {
            box->setAccessibleName(QString::fromLatin1(c.name));
            const int index = c.index;
            PictureBox *chosen = c.chosen;
            AccessibleChoice *choice =
                AccessibleChoice::attach(box, AccessibleChoice::Kind::Radio, [f, index, chosen] {
                    runGuarded([f, index] { f->chooseCourse(index); });
                    chosen->setFocus(Qt::TabFocusReason);
                });
            choice->setChecked(box == c.chosen);
            courseChain << box;
        }
    }
    courseChain << form.SpeedButton22;
    setTabChain(courseChain);
    new FocusOnShow(form.Course, [f] {
        for (PictureBox *box : {f->Image35, f->Image37, f->Image39, f->Image34})
            if (box->isVisibleTo(f->Course))
                return static_cast<QWidget *>(box);
        return static_cast<QWidget *>(f->Image34);
    });

    // Menu: entries are buttons. Tab goes down the right-hand column, then to the left side
    // (Options and its panel, the agents' line, the practice entries under the chart), then Exit.
    const std::pair<PieGauge *, const char *> gauges[] = {
        {form.GaugeRR, "Road Rules"}, {form.GaugeVC, "Vehicle Controls"},
        {form.GaugeRS, "Road Signs"}};
    for (const auto &g : gauges)
        g.first->setAccessibleName(QString::fromLatin1(g.second));
    QList<QWidget *> menuChain{form.Button1};
    for (TextFader *entry : {form.TextFader15, form.TextFader14, form.TextFader16,
                             form.TextFader17, form.TextFader7, form.TextFader18, form.TextFader4,
                             form.TextFader6, form.TextFader8, form.TextFader21, form.TextFader11,
                             form.TextFader12, form.TextFader22}) {
        entry->setClickable(true);
        menuChain << entry;
    }
    menuChain << form.SpeedButton7 << form.SpeedButton19 << form.SpeedButton20 << form.Memo1
              << form.TextFader25;
    form.TextFader25->setClickable(true);
    if (PracticeHost *practice = form.practice) {
        for (TextFader *entry :
             {practice->mockEntry(), practice->mistakesEntry(), practice->reportEntry()}) {
            if (entry) {
                entry->setClickable(true);
                menuChain << entry;
            }
        }
    }
    if (form.readiness) {
        TextFader *entry = form.readiness->practiseEntry();
        entry->setClickable(true);
        menuChain << entry;
    }
    form.TextFader9->setClickable(true);
    menuChain << form.TextFader9 << form.RichEdit2;
    form.RichEdit2->setAccessibleName(QStringLiteral("Introduction"));
    form.RichEdit2->setTabChangesFocus(true);
    form.Memo1->setAccessibleName(QStringLiteral("Contact us"));
    form.ProgressBar1->setAccessibleName(QStringLiteral("Download"));
    setTabChain(menuChain);
    // The Options panel takes the focus when it opens and gives it back to its entry on Close.
    QObject::connect(form.TextFader22, &TextFader::clicked, form.SpeedButton7, [f] {
        QMetaObject::invokeMethod(f->SpeedButton7, [f] {
            if (f->SpeedButton7->isVisible())
                f->SpeedButton7->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
    });
    QObject::connect(form.SpeedButton20, &QAbstractButton::clicked, form.TextFader22,
                     [f] { f->TextFader22->setFocus(Qt::OtherFocusReason); });
    new FocusOnShow(form.MenuT, [f] {
        return f->Button1->isVisibleTo(f->MenuT) ? static_cast<QWidget *>(f->Button1)
                                                 : static_cast<QWidget *>(f->TextFader15);
    });

    // Question page: the options (choices of the question view, which the circles answer too
    // for the pointer), then the buttons.
    QList<QWidget *> questionChain{form.A1a, form.A2b, form.A3c, form.A4d};
    if (PageReader *reader = PageReader::of(form.QuestionT))
        questionChain << reader->button();
    questionChain << form.SpeedButton3 << form.SpeedButton11 << form.SpeedButton2;
    setTabChain(questionChain);
    new FocusOnShow(form.QuestionT, [f] { return f->A1a; });

    // Controls explorers: each control's name shows its picture while it has the focus.
    for (PagePanel *page : {form.LightVT, form.MotorcycleT}) {
        QList<QWidget *> chain;
        const QList<QLabel *> labels = page->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!qobject_cast<HoverLabel *>(label))
                continue;
            AccessibleChoice::attach(label, AccessibleChoice::Kind::Button, {});
            new FocusActsAsPointer(f, label);
            chain << label;
        }
        // The page opens on its overview: the focus starts on Menu, and Tab goes on to the
        // first control's name.
        FlatButton *menu = page == form.LightVT ? form.SpeedButton4 : form.SpeedButton8;
        chain << menu;
        setTabChain(chain);
        new FocusOnShow(page, [menu] { return menu; });
    }

    // Inspection: the checklist scrolls with the keys as soon as the page shows.
    form.RichEdit4->setAccessibleName(QStringLiteral("Inspection checklist"));
    form.RichEdit4->setFocusPolicy(Qt::StrongFocus);
    form.RichEdit4->setTabChangesFocus(true);
    setTabChain(widgets({form.RichEdit4, form.SpeedButton6}));
    new FocusOnShow(form.exterior, [f] { return f->RichEdit4; });

    // Every flat button of the window (Menu, Back, Next, Options, Read aloud) takes the focus.
    makeButtonsReachable(&form);
}

void wirePartAccessibility(TForm2 &form, FormPart part)
{
    TForm2 *f = &form;
    QList<QWidget *> pages;
    switch (part) {
    case FormPart::Signs: {
        // Signs: the categories, the signs of the category, read aloud, Menu.
        form.ListBox2->setAccessibleName(QStringLiteral("Sign categories"));
        form.discbox->setAccessibleName(QStringLiteral("Signs"));
        form.Sign->setAccessibleName(QStringLiteral("Picture of the sign"));
        QList<QWidget *> signChain{form.ListBox2, form.discbox};
        if (PageReader *reader = PageReader::of(form.Signs))
            signChain << reader->button();
        signChain << form.SpeedButton5;
        setTabChain(signChain);
        new FocusOnShow(form.Signs, [f]() -> QWidget * { return f->ListBox2; });
        pages << form.Signs;
        break;
    }
    case FormPart::Topics: {
        // Topic readers: the topics, the text, read aloud, Menu.
        const struct
        {
            PagePanel *page;
            ListBox *topics;
            QLabel *text;
            QList<FlatButton *> menus;
        } readers[] = {
            {form.VuzuriraT, form.ListBox3, form.Learn, {form.SpeedButton12}},
            {form.Driving, form.ListBox5, form.defence, {form.SpeedButton13, form.SpeedButton9}},
            {form.Cardinal, form.ListBox7, form.Cardenal,
             {form.SpeedButton14, form.SpeedButton10}},
            {form.Responsibilities, form.ListBox9, form.Responce, {form.SpeedButton15}},
            {form.Driverules, form.ListBox11, form.driverul, {form.SpeedButton16}},
        };
        for (const auto &r : readers) {
            r.topics->setAccessibleName(QStringLiteral("Topics"));
            r.text->setAccessibleName(QStringLiteral("Topic text"));
            // The card scrolls a long text with the arrow and page keys.
            QWidget *card = textCardOf(r.text);
            card->setAccessibleName(QStringLiteral("Topic text"));
            QList<QWidget *> chain{r.topics, card};
            if (PageReader *reader = PageReader::of(r.page))
                chain << reader->button();
            for (FlatButton *menu : r.menus)
                chain << menu;
            setTabChain(chain);
            ListBox *topics = r.topics;
            new FocusOnShow(r.page, [topics] { return topics; });
            pages << r.page;
        }
        break;
    }
    case FormPart::Count:
        break;
    }
    // The part's flat buttons (Read aloud) take the focus like every other.
    for (QWidget *page : pages)
        makeButtonsReachable(page);
}
