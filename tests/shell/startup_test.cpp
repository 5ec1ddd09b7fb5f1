/*
 * Checks what the main window does with the program folder it finds when it is built, then how its
 * buttons, panel and pages behave. A test first makes a ProgramFolder and writes the files it
 * needs, and only then constructs TForm2, since the form reads them while it is being built. The
 * results are read back from the form's widgets and timers and from the folder's files and
 * collected messages.
 */
#include "practice/practicehost.h"
#include "shell/Unit2.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

TEST(Startup, FolderWithQuestionsStartsQuietly)
{
    ProgramFolder folder;
    folder.writeQuestions(2);
    // With questions present this file has to survive the start; the next test shows it being
    // deleted when the Questions folder is empty.
    folder.writeLines("doc/maxcount.lrn", {"1", "1", "0"});
    TForm2 form;
    EXPECT_EQ(form.PageControl1->currentWidget(), form.Login);
    EXPECT_FALSE(form.qdowload.isActive());
    // isVisibleTo asks whether the panel would show if MenuT did, so the check works while Login
    // is the current page.
    EXPECT_FALSE(form.Panel2->isVisibleTo(form.MenuT));
    EXPECT_TRUE(folder.exists("doc/maxcount.lrn"));
    EXPECT_EQ(form.windowTitle(), "Tarvik Vuzurira V 1001");
    EXPECT_EQ(folder.lines("doc/ver.txt"), QStringList{"1001"});
    EXPECT_TRUE(form.Timer2.isActive());
    // These three timers stay idle at startup, but their intervals are already set, as the lines
    // below check.
    EXPECT_FALSE(form.Timer1.isActive() || form.dlq.isActive() || form.uptime1.isActive());
    EXPECT_EQ(form.Timer1.interval(), 1);
    EXPECT_EQ(form.qdowload.interval(), 1000);
    EXPECT_EQ(form.dlq.interval(), 200);
    EXPECT_EQ(form.uptime1.interval(), 5000);
    EXPECT_EQ(form.Timer2.interval(), 5000);
    EXPECT_EQ(form.edit2->selectedText(), "Enter your name here");
}

TEST(Startup, EmptyOrMissingFolderArmsTheUpdate)
{
    // The first round has an empty Questions folder, the second none at all. Both must arm the
    // update, and after both the folder exists, so the form creates it when it is absent.
    for (bool folderThere : {true, false}) {
        ProgramFolder folder(folderThere);
        folder.writeLines("doc/maxcount.lrn", {"1", "1", "0"});
        TForm2 form;
        EXPECT_TRUE(QFileInfo("Questions").isDir());
        EXPECT_TRUE(form.qdowload.isActive());
        EXPECT_TRUE(form.Panel2->isVisibleTo(form.MenuT));
        EXPECT_FALSE(form.Memo1->isVisibleTo(form.MenuT));
        EXPECT_TRUE(form.updatestatus->lines().contains("Checking for Question updates..."));
        // The count file goes only when an existing folder is empty.
        EXPECT_EQ(folder.exists("doc/maxcount.lrn"), !folderThere);
    }
}

TEST(Startup, VersionFileFirstLineOnly)
{
    ProgramFolder folder;
    folder.writeQuestions(1);
    // The first line alone gives the version in the title, and a file that already holds one is
    // left as it was, extra lines included.
    folder.writeLines("doc/ver.txt", {"1005", "extra", "1009"});
    TForm2 form;
    EXPECT_EQ(form.windowTitle(), "Tarvik Vuzurira V 1005");
    EXPECT_EQ(folder.lines("doc/ver.txt"), (QStringList{"1005", "extra", "1009"}));
}

TEST(Startup, EmptyOrUnwritableVersionFile)
{
    {
        // The inner block destroys this form and folder before the second folder is set up. An
        // empty version file falls back to 1001 without a message.
        ProgramFolder folder;
        folder.writeQuestions(1);
        folder.write("doc/ver.txt", "");
        TForm2 form;
        EXPECT_EQ(form.windowTitle(), "Tarvik Vuzurira V 1001");
        EXPECT_TRUE(folder.messages.isEmpty());
    }
    ProgramFolder folder;
    folder.writeQuestions(1);
    // A plain file takes the place of the doc directory, so ver.txt can be neither read nor
    // written there. The start reports it once and still reaches the Login page.
    QDir("doc").removeRecursively();
    folder.write("doc", "not a folder");
    TForm2 form;
    EXPECT_EQ(form.windowTitle(), "Tarvik Vuzurira V 1001");
    ASSERT_EQ(folder.messages.size(), 1);
    EXPECT_TRUE(folder.messages.first().contains("ver.txt"));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.Login);
}

TEST(Navigation, BackButtonsAndTheQuestionPageMenuButton)
{
    ProgramFolder folder;
    folder.writeQuestions(1);
    TForm2 form;
    const char *backs[] = {"SpeedButton4",  "SpeedButton5",  "SpeedButton6",  "SpeedButton8",
                           "SpeedButton9",  "SpeedButton10", "SpeedButton12", "SpeedButton13",
                           "SpeedButton14", "SpeedButton15", "SpeedButton16"};
    for (const char *name : backs) {
        auto *button = form.findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        // Shows the page the button sits on before clicking, so that the return to MenuT is a real
        // page change. This relies on the button being a direct child of its page.
        form.showPage(button->parentWidget());
        button->click();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.MenuT) << name;
    }

    form.edit2->setText("Ann");
    // Ann has no save file yet, so leaving the question page sets the number back to 0. Once
    // Ann.sav exists, the same step ends with 12.
    form.Qnumber.setValue(12);
    form.showPage(form.QuestionT);
    form.SpeedButton3->click();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.MenuT);
    EXPECT_EQ(form.Qnumber.value(), 0);

    folder.writeLines("Ann.sav", {"Ann", "12", "lv"});
    form.Qnumber.setValue(12);
    form.SpeedButton3Click();
    EXPECT_EQ(form.Qnumber.value(), 12);
}

TEST(OptionsPanel, CloseDeletesTheTemporaryCountFile)
{
    ProgramFolder folder;
    folder.writeQuestions(1);
    folder.writeLines("doc/qcounttmp.txt", {"5"});
    TForm2 form;
    form.TextFader22Click();
    EXPECT_TRUE(form.Panel2->isVisibleTo(form.MenuT));
    EXPECT_TRUE(form.Memo1->isVisibleTo(form.MenuT));
    EXPECT_FALSE(form.Memo1->toPlainText().isEmpty());
    // showStatus hides Memo1 inside the panel, and SpeedButton19Click brings it back. Closing with
    // SpeedButton20Click hides the whole panel and removes the count file.
    form.showStatus();
    EXPECT_FALSE(form.Memo1->isVisibleTo(form.MenuT));
    form.SpeedButton19Click();
    EXPECT_TRUE(form.Memo1->isVisibleTo(form.MenuT));
    form.SpeedButton20Click();
    EXPECT_FALSE(form.Panel2->isVisibleTo(form.MenuT));
    EXPECT_FALSE(folder.exists("doc/qcounttmp.txt"));
}

TEST(Pages, EveryPageIsThereByName)
{
    ProgramFolder folder;
    folder.writeQuestions(1);
    TForm2 form;
    // The order matters too, because the loops compare the name at each index with the page at
    // that index.
    QStringList names = {"Login",     "Course",      "MenuT",   "QuestionT",        "Signs",
                         "VuzuriraT", "Cardinal",    "Driving", "Responsibilities", "Driverules",
                         "LightVT",   "MotorcycleT", "exterior"};
    ASSERT_EQ(form.PageControl1->count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(form.PageControl1->widget(i)->objectName(), names.at(i));
    // The practice features add their pages when first used.
    form.practice->mockTest();
    // The two calls append four pages behind the first 13, whose indexes must not move.
    form.practice->mistakes();
    names += {"MockStartT", "MockT", "MockResultT", "MistakesT"};
    ASSERT_EQ(form.PageControl1->count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(form.PageControl1->widget(i)->objectName(), names.at(i));
    EXPECT_EQ(form.size(), QSize(1008, 730));
}
