/*
 * Provides the shared starting point of the study tests and the two messages that guarded menu
 * entries give.
 */
#pragma once

#include "shell/Unit2.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

#include <memory>

// A program folder with a window whose learner has signed in and chosen a course, on the menu.
class StudyTest : public ::testing::Test
{
protected:
    // The questions must be written before the form is built, because an empty folder would arm
    // the question update.
    void SetUp() override
    {
        folder.writeQuestions(1);
        form = std::make_unique<TForm2>();
        signIn(1);
    }

    void signIn(int course)
    {
        form->edit2->setText(QStringLiteral("Thandi"));
        form->RadioGroup1.setItemIndex(course);
        form->showPage(form->MenuT);
    }

    // The prompt text in the name field counts as no name.
    void signOut()
    {
        form->edit2->setText(QStringLiteral("Enter your name here"));
        form->RadioGroup1.setItemIndex(-1);
    }

    QWidget *currentPage() const { return form->PageControl1->currentWidget(); }

    // Declared before form, so the window is destroyed while its folder still exists.
    ProgramFolder folder;
    std::unique_ptr<TForm2> form;
};

// The literal is split after \x9C because the E that follows would otherwise be read as another
// hex digit.
inline const char *const kNameMessage =
    "Enter your name in the \xE2\x80\x9C" "Enter your name\xE2\x80\x9D field and hit enter or click "
    "the login button, then select a course by clicking on one either Truck, Car or Bike icons";
inline const char *const kCourseMessage =
    "select a course by clicking on one either Truck, Car or Bike icons";
