// Read aloud on the trainer's real pages, through the recording engine: what the voice is asked
// to say, in order, for a combination question, a direct question, a sign and a topic, one
// answer read again, a page change in the middle, and a computer without a voice.

#include "engine/questionbank.h"
#include "platform/speechpage.h"
#include "platform/speechrecorder.h"
#include "practice/mistakespractice.h"
#include "practice/mocktest.h"
#include "practice/practicehost.h"
#include "readiness/practisepage.h"
#include "readiness/readinesshost.h"
#include "shell/Unit2.h"
#include "study/topictables.h"
#include "tests/support/programfolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Texts in failures as text.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// First the stem, then three statements, then four options: the same eight lines open the question
// file and are the parts expected from the voice. The options carry their numbers in the text
// already.
const QStringList kCombination = {
    "After you have come to a standstill at this sign, you...",
    "A. give way to all traffic and pedestrians on the road you enter.",
    "B. go first, because the other road must yield to you.",
    "C. go on once three seconds have passed, whatever the traffic.",
    "1. A is the correct answer",
    "2. C is the correct answer",
    "3. A and B are correct",
    "4. B and C are correct",
};
// The stem and four options without numbers, so the tests can tell whether the reader adds them.
const QStringList kDirect = {
    "What does a red octagon mean?", "Stop", "Yield", "No entry", "One way",
};

// Runs each test on a real window, signed in and past the course choice, over a program folder of
// its own. The window speaks to a recording engine, whose texts the tests compare with what a page
// should say.
class ReadAloud : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.writeLines("Questions/1.lrn", kCombination + QStringList{"a1", "1", "0"});
        folder.writeLines("Questions/2.lrn", QStringList{kDirect.at(0), "", "", ""} +
                                                 kDirect.mid(1) + QStringList{"a1", "3", "0"});
        // Files 3 to 40 get "1", 41 to 50 "2" and 51 to 80 "3"; with the two above that makes 80
        // question files.
        for (int n = 3; n <= 80; ++n)
            folder.writeLines(QStringLiteral("Questions/%1.lrn").arg(n),
                              questionLines(n, "a1", n <= 40 ? "1" : n <= 50 ? "2" : "3"));
        for (const char *picture : {"quest", "dot", "dot2", "correct", "incorrect", "rs"})
            folder.writePicture(QString::fromLatin1(picture));
        auto recorder = std::make_unique<RecordingSpeechEngine>();
        // The plain pointer is taken before the move, which empties recorder and gives the engine
        // away. The recorder is in place before the window is built.
        engine = recorder.get();
        setSharedSpeechEngine(std::move(recorder));
        form = std::make_unique<TForm2>();
        form->qdowload.stop();
        form->edit2->setText("Thandi");
        form->SpeedButton21Click();
        form->chooseCourse(0);
        form->SpeedButton22Click();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the window goes while the engine it was built with still exists.
        // After the next line the engine pointer must not be used.
        form.reset();
        setSharedSpeechEngine(nullptr);
    }

    // Reads the page through its "Read aloud" button and lets the voice say every part.
    QStringList readAloud(QWidget *page)
    {
        PageReader *reader = PageReader::of(page);
        EXPECT_NE(reader, nullptr);
        if (!reader)
            return {};
        // Lets the recorder end texts by itself, which moves the reader on to the next part. The
        // test that needs a reading caught halfway works without this helper.
        engine->setAutoFinish(true);
        // A message of the page (a picture the fixture lacks) is shown first: handlers wait
        // behind it.
        QCoreApplication::processEvents();
        const qsizetype before = engine->texts().size();
        reader->button()->click();
        // The limit on passes makes a reading that does not end fail the check below instead of
        // hanging the test.
        for (int i = 0; i < 10000 && reader->isReading(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(reader->isReading());
        return engine->texts().mid(before);
    }

    ProgramFolder folder;
    std::unique_ptr<TForm2> form;
    RecordingSpeechEngine *engine = nullptr;
};

} // namespace

TEST_F(ReadAloud, QuestionPageReadsStemStatementsThenNumberedOptionsAndOneAgain)
{
    form->showPage(form->QuestionT);
    form->showQuestion(1, 2);
    EXPECT_EQ(readAloud(form->QuestionT), kCombination);

    // A direct question has no statements: the stem, then the options, numbered.
    form->showQuestion(2, 2);
    EXPECT_EQ(readAloud(form->QuestionT),
              (QStringList{kDirect.at(0), "1. Stop", "2. Yield", "3. No entry", "4. One way"}));

    // Shift+3: the third option alone.
    PageReader::of(form->QuestionT)->readKeyed(3);
    EXPECT_EQ(engine->texts().last(), "3. No entry");
}

TEST_F(ReadAloud, ChangingThePageStopsAtOnceAndTheButtonSaysSo)
{
    form->showPage(form->QuestionT);
    form->showQuestion(1, 2);
    PageReader *reader = PageReader::of(form->QuestionT);
    QCoreApplication::processEvents();
    reader->button()->click();
    ASSERT_TRUE(reader->isReading());
    EXPECT_EQ(reader->button()->text(), "Stop reading (F5)");
    // Without auto-finish the first part stays the current text, so the page change falls in the
    // middle of the reading.
    EXPECT_EQ(engine->current(), kCombination.at(0));
    form->SpeedButton3->click(); // Menu
    EXPECT_EQ(form->PageControl1->currentWidget(), form->MenuT);
    EXPECT_FALSE(reader->isReading());
    EXPECT_EQ(engine->log().last(), "stop");
    EXPECT_TRUE(engine->current().isEmpty());
    EXPECT_EQ(reader->button()->text(), "Read aloud (F5)");
    // Nothing more is said once the page is gone.
    const QStringList said = engine->log();
    // A late end of the stopped text, reported after the page change, must not make the reader
    // start the next part.
    engine->finishText();
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->log(), said);
}

TEST_F(ReadAloud, SignCatalogueReadsTheSignsNameAndCategory)
{
    form->TextFader4Click();
    ASSERT_EQ(form->PageControl1->currentWidget(), form->Signs);
    // Both expected texts are taken from the lists on the page, so the test does not depend on
    // which signs the catalogue holds, only on there being a second one.
    const QString category = form->ListBox2->currentItem()->text();
    form->discbox->setCurrentRow(1);
    const QString sign = form->discbox->currentItem()->text();
    ASSERT_EQ(form->Label2->text(), sign);
    EXPECT_EQ(readAloud(form->Signs), (QStringList{sign, category}));
}

TEST_F(ReadAloud, TopicReaderReadsTheTopicAndItsText)
{
    const TopicTable &table = topicTable(TopicPage::LearnersExam);
    QStringList texts;
    for (int i = 0; i < table.names.size(); ++i)
        texts << QStringLiteral("Text of topic %1.").arg(i + 1);
    // One text per topic, written before the page opens, so no message about the count turns up in
    // folder.messages. The number in a text gives away a shift: row 2 must read topic 3.
    folder.writeLines("doc/VuzuriraT.txt", texts);
    form->TextFader14Click();
    ASSERT_EQ(form->PageControl1->currentWidget(), form->VuzuriraT);
    form->ListBox3->setCurrentRow(2);
    EXPECT_EQ(readAloud(form->VuzuriraT),
              (QStringList{table.names.at(2).simplified(), "Text of topic 3."}));
    EXPECT_TRUE(folder.messages.isEmpty()) << folder.messages.join('\n').toStdString();
}

TEST_F(ReadAloud, MockPaperReadsTheQuestionShownAndTheResultItsScores)
{
    MockTest *mock = form->practice->mockTest();
    mock->open();
    ASSERT_TRUE(mock->startPaper());
    // The expected parts come from the file of whichever question the paper put first. Blank
    // statements are left out because the voice is not given any.
    const QuestionFile shown = QuestionFile::load(
        QStringLiteral("Questions/%1.lrn").arg(mock->paper().item(0).number));
    QStringList expected{shown.stem};
    for (const QString &s : shown.statements)
        if (!s.isEmpty())
            expected << s;
    for (const QString &o : shown.options)
        expected << o;
    EXPECT_EQ(readAloud(mock->paperPage()), expected);

    // Handed in: the result page reads the result first.
    mock->handIn();
    // No question was answered, so the rules score is 0 of 30 and the verdict, read first, is
    // FAILED.
    const QStringList result = readAloud(mock->resultPage());
    ASSERT_GE(result.size(), 5);
    EXPECT_EQ(result.at(0), "FAILED");
    EXPECT_TRUE(result.at(1).startsWith("Rules of the road: 0 / 30")) << result.at(1).toStdString();
}

TEST_F(ReadAloud, WithoutAVoiceOneMessageAndTheProgramGoesOn)
{
    engine->setUnavailable(speechNoVoiceMessage());
    form->showPage(form->QuestionT);
    form->showQuestion(1, 2);
    PageReader *reader = PageReader::of(form->QuestionT);
    QCoreApplication::processEvents();
    reader->button()->click();
    QCoreApplication::processEvents();
    reader->button()->click();
    QCoreApplication::processEvents();
    // Two clicks but one message: the second attempt must not repeat it.
    EXPECT_EQ(folder.messages.count(speechNoVoiceMessage()), 1);
    EXPECT_FALSE(reader->isReading());
    form->SpeedButton2Click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->QuestionT);
}

TEST_F(ReadAloud, PractiseNowReadsTheQuestionThenThePanelAndAtTheEndTheChance)
{
    PractisePage *practise = form->readiness->practisePage();
    practise->open();
    ASSERT_FALSE(practise->round().isEmpty());
    const QuestionFile shown =
        QuestionFile::load(QStringLiteral("Questions/%1.lrn").arg(practise->round().at(0)));
    const QStringList question = readAloud(practise->page());
    ASSERT_FALSE(question.isEmpty());
    EXPECT_EQ(question.at(0), shown.stem);
    // The options follow the question; one written without its number is read with it.
    qsizetype options = 0;
    // Finds where the question ends: one past the last part that ends with the last option.
    // endsWith accepts that option with or without a number in front. A stem and four options give
    // 5; three statements more give 8.
    for (qsizetype k = 0; k < question.size(); ++k) {
        if (question.at(k).endsWith(shown.options.back()))
            options = k + 1;
    }
    ASSERT_GT(options, 0) << question.join('\n').toStdString();

    // Answered: the panel's verdict follows the options.
    practise->answer(1);
    const QStringList answered = readAloud(practise->page());
    ASSERT_GT(answered.size(), options);
    // Answering must add behind the question, not change it: the same first parts come again, and
    // the verdict stands right after them.
    EXPECT_EQ(answered.mid(0, options), question.mid(0, options));
    EXPECT_TRUE(answered.at(options) == "Right" || answered.at(options) == "Wrong")
        << answered.at(options).toStdString();

    // The end of the round reads the result, not the last question.
    while (!practise->isFinished()) {
        practise->answer(1);
        practise->next();
    }
    const QStringList result = readAloud(practise->page());
    ASSERT_FALSE(result.isEmpty());
    EXPECT_TRUE(result.at(0).startsWith("You answered ")) << result.at(0).toStdString();
    EXPECT_TRUE(result.join('\n').contains("Chance of passing now")) << result.join('\n').toStdString();
}
