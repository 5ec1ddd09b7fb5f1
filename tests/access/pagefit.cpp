// Larger text on the real pages: runs the trainer's window at the [Display] Scale of the working
// folder's TarvirUvevavaz.ini, signs a learner in and shows every page in turn. For each page it
// saves a screenshot (OUTDIR/<page>.png, in the screen's pixels) and measures every text shown
// (labels, buttons, menu entries, check boxes) against its box at the window's font metrics.
// It also measures every text's contrast against what it is drawn on (checkPageContrast: 4.5:1,
// 3:1 for large text). Exits 1 when a text does not fit or misses its ratio, 0 otherwise.
// --cut adds a label whose text is wider than its box to the sign-in page, which it must find.
// Usage (in a program folder, on a display): access_pagefit OUTDIR [--cut]

#include "platform/accessibility.h"
#include "platform/contrast.h"
#include "platform/displayscale.h"
#include "practice/mistakespractice.h"
#include "practice/mocktest.h"
#include "practice/practicehost.h"
#include "readiness/practisepage.h"
#include "readiness/readinesshost.h"
#include "shell/Unit2.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QTextStream>

#include <cstdio>

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The texts of a page that do not fit their boxes, as "name: text (needs WxH, has WxH)".
QStringList clippedTexts(QWidget *page)
{
    QStringList found;
    auto report = [&](QWidget *w, const QString &text, const QSize &need, const QSize &has) {
        found << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                     .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName(),
                          text.left(60))
                     .arg(need.width())
                     .arg(need.height())
                     .arg(has.width())
                     .arg(has.height());
    };
    for (QLabel *l : page->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(page) || l->text().trimmed().isEmpty() || l->inherits("FitLabel"))
            continue;
        // A label in a scrolling card grows with its text; the card scrolls.
        if (qobject_cast<QScrollArea *>(l->parentWidget() ? l->parentWidget()->parentWidget()
                                                          : nullptr))
            continue;
        const QRect box = l->contentsRect().adjusted(l->margin() + qMax(l->indent(), 0), l->margin(),
                                                     -l->margin(), -l->margin());
        const QFontMetrics fm(l->font());
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect need = fm.boundingRect(box, flags, l->text());
        if (need.width() > box.width() + 1 || need.height() > box.height() + 1)
            report(l, l->text(), need.size(), box.size());
    }
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(page) || b->text().isEmpty() || b->width() < 8)
            continue;
        const QFontMetrics fm(b->font());
        int need = fm.horizontalAdvance(b->text());
        if (auto *check = qobject_cast<QCheckBox *>(b))
            need = check->sizeHint().width();
        if (need > b->width() - 2 || fm.height() > b->height())
            report(b, b->text(), {need, fm.height()}, b->size());
    }
    for (TextFader *f : page->findChildren<TextFader *>()) {
        if (!f->isVisibleTo(page))
            continue;
        const QFontMetrics fm(f->font());
        for (const QString &line : f->lines()) {
            const int need = fm.horizontalAdvance(line);
            if (need > f->width() || fm.height() > f->height() + 2)
                report(f, line, {need, fm.height()}, f->size());
        }
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    const QSize client(1008, 730);
    auto app = createScaledApplication(argc, argv, client, displayScaleSetting(),
                                       [](int &c, char **v) { return new QApplication(c, v); });
    installAccessibility();
    if (argc < 2) {
        std::fprintf(stderr, "usage: access_pagefit OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    TForm2 form;
    form.qdowload.stop();
    if (argc > 2 && QByteArray(argv[2]) == "--cut") {
        auto *cut = new QLabel(QStringLiteral("A text that is far too long for its box"), form.Login);
        cut->setObjectName(QStringLiteral("CutLabel"));
        cut->setGeometry(40, 200, 120, 20);
    }
    form.show();
    settle(800);

    struct Shot
    {
        const char *name;
        std::function<void()> show;
    };
    PracticeHost *host = form.practice;
    const Shot shots[] = {
        {"login", [] {}},
        {"course",
         [&] {
             form.edit2->setText(QStringLiteral("Fit Learner"));
             form.SpeedButton21Click();
         }},
        {"course-chosen", [&] { form.chooseCourse(0); }},
        {"menu", [&] { form.SpeedButton22Click(); }},
        {"question", [&] { form.TextFader11Click(); }},
        {"signs",
         [&] {
             form.TextFader4Click();
             form.discbox->setCurrentRow(0);
         }},
        {"learners-exam", [&] { form.TextFader14Click(); }},
        {"cardinal-rules", [&] { form.TextFader16Click(); }},
        {"driving-rules", [&] { form.TextFader17Click(); }},
        {"defensive-driving", [&] { form.TextFader7Click(); }},
        {"driver-responsibilities", [&] { form.TextFader18Click(); }},
        {"controls", [&] { form.TextFader6Click(); }},
        {"inspection", [&] { form.TextFader8Click(); }},
        {"options",
         [&] {
             form.showPage(form.MenuT);
             form.TextFader22Click();
         }},
        {"mock-start",
         [&] {
             form.SpeedButton20Click();
             host->mockTest()->open();
         }},
        {"mock-paper", [&] { host->mockTest()->startPaper(); }},
        {"mock-hand-in", [&] { host->mockTest()->askHandIn(); }},
        {"mock-result", [&] { host->mockTest()->handIn(); }},
        {"my-mistakes",
         [&] {
             host->answersMissed(QStringLiteral("Fit Learner"), {1, 2, 3});
             host->mistakes()->open();
         }},
        {"practise-now",
         [&] {
             form.showPage(form.MenuT);
             form.readiness->practisePage()->open();
             form.readiness->practisePage()->answer(1);
         }},
        {"practise-result",
         [&] {
             PractisePage *practise = form.readiness->practisePage();
             while (!practise->isFinished()) {
                 practise->answer(1);
                 practise->next();
             }
         }},
    };
    int clipped = 0;
    int faintTotal = 0;
    QTextStream report(stdout);
    for (const Shot &s : shots) {
        s.show();
        settle(700);
        QWidget *page = form.PageControl1->currentWidget();
        const QString file = out + QStringLiteral("/%1.png").arg(QString::fromLatin1(s.name));
        form.grab().save(file);
        const QStringList found = clippedTexts(page);
        report << s.name << " (" << page->objectName() << "): " << found.size()
               << " clipped\n";
        for (const QString &f : found)
            report << "  " << f << "\n";
        report.flush();
        clipped += int(found.size());
        int faint = 0;
        for (const ContrastFinding &f : checkPageContrast(page)) {
            if (!f.measured.hasText)
                continue; // drawn other than in its palette's colour: not measurable here
            ++faint;
            report << "  contrast " << f.widget << " \"" << f.text.left(50) << "\": "
                   << f.measured.worst << " (needs " << f.required << ")\n";
        }
        report.flush();
        faintTotal += faint;
    }
    report << "scale factor " << appliedScaleFactor() << ", device pixel ratio "
           << form.devicePixelRatioF() << "\n";
    report << faintTotal << " texts below their contrast ratio\n";
    return clipped == 0 && faintTotal == 0 ? 0 : 1;
}
