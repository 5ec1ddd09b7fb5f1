#pragma once

#include "practice/mistakes.h"
#include "practice/mockhistory.h"
#include "practice/mocktest.h"
#include "practice/practicehost.h"
#include "shell/Unit2.h"
#include "tests/support/programfolder.h"
#include "tests/support/signin.h"

#include <memory>

// A trainer over a program folder whose bank has `rules` questions of category 1 (key a1),
// `controls` of category 2 (key b1) and `signs` of category 3 (key c1), numbered in that order;
// its practice clock stands still at 09:00 until a test moves it.
struct PracticeSession
{
    ProgramFolder folder;
    std::unique_ptr<TForm2> form;
    ManualClock *clock = nullptr;

    explicit PracticeSession(int rules = 35, int controls = 10, int signs = 35)
    {
        int n = 1;
        const struct
        {
            int count;
            const char *category, *key;
        } parts[] = {{rules, "1", "a1"}, {controls, "2", "b1"}, {signs, "3", "c1"}};
        for (const auto &p : parts) {
            for (int i = 0; i < p.count; ++i, ++n)
                folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n),
                                  questionLines(n, p.key, p.category));
        }
        for (const char *picture : {"quest", "dot", "dot2", "correct", "incorrect", "test"})
            folder.writePicture(QString::fromLatin1(picture));
        form = std::make_unique<TForm2>();
        form->qdowload.stop();
        auto manual = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        clock = manual.get();
        host()->setClock(std::move(manual));
        host()->setRandomSource(RandomSource(20261215));
    }

    PracticeHost *host() const { return form->practice; }
    MockTest *mock() const { return host()->mockTest(); }
    QWidget *page() const { return form->PageControl1->currentWidget(); }

    // Signs in through the Login and Course pages; course 0 light, 1 heavy, 2 motorcycle.
    void signIn(const QString &name, int course = 0)
    {
        ::signIn(*form, name, course);
    }

    template <class T> T *child(const char *name) const
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
    QString text(const char *name) const { return child<QLabel>(name)->text(); }
};
