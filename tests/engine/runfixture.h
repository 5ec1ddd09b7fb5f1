#pragma once

#include "shell/Unit2.h"
#include "tests/support/programfolder.h"
#include "tests/support/signin.h"

#include <memory>

// A trainer over a program folder with a bank of n questions (each of category 1, key "a1", no
// picture) and the pictures of the question page.
struct Session
{
    ProgramFolder folder;
    std::unique_ptr<TForm2> form;

    explicit Session(int questions)
    {
        folder.writeQuestions(questions);
        for (const char *picture : {"quest", "dot", "dot2", "correct", "incorrect", "test"})
            folder.writePicture(QString::fromLatin1(picture));
        form = std::make_unique<TForm2>();
    }

    // Signs a learner in through the Login and Course pages; course 0 light, 1 heavy,
    // 2 motorcycle.
    void signIn(const QString &name, int course = 0)
    {
        ::signIn(*form, name, course);
    }

    QWidget *page() const { return form->PageControl1->currentWidget(); }
    // The stem shown; the fixture's questions read "Question <n> stem".
    QString stem() const { return form->Question->text(); }
};
