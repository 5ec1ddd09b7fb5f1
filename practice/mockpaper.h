#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QuestionNotes;
class RandomSource;

// One section of a mock paper: the question category it draws from, how many questions, the
// score that passes it.
struct MockSection
{
    const char *name;
    const char *shortName; // a table's column
    const char *category;  // line 9 of a question file
    int count;
    int passMark;
};

// The paper as the real test sets it, in the order it is asked: rules of the road, road signs,
// vehicle controls; 68 questions, 60 minutes.
const std::array<MockSection, 3> &mockSections();
int mockPaperSize();
constexpr int kMockSeconds = 60 * 60;

// What the draw needs of one question of the bank.
struct BankQuestion
{
    int number = 0;
    QString category;
    int key = 0; // the right option 1..4, 0 when the key names none
};

// The option (1..4) an answer key names, 0 when it names none.
int answerOption(const QString &key);

// Every question of the Questions folder, 1 to the number of files; a file that is missing or
// cannot be read is left out.
QList<BankQuestion> scanQuestionBank();

// A drawn paper: the question numbers in the order asked, or, when the bank holds too few
// questions of a section for the course, one text per such section saying how many it has.
struct PaperDraw
{
    QList<int> numbers;
    QStringList shortages;
    bool ok() const { return shortages.isEmpty(); }
};

// Draws a paper for the course: each section's count from the questions of its category that
// belong to the course (outside the fixed ranges of other vehicle kinds, and given to it by the
// notes; a question without a note is for every course) and whose key names an option, no
// question twice, in random order within the section.
PaperDraw drawPaper(const QList<BankQuestion> &bank, const QuestionNotes &notes,
                    const QString &course, RandomSource &random);

// A paper being answered: its questions, the answers given (0 none) and the flags.
class MockPaper
{
public:
    struct Item
    {
        int number = 0;
        int section = 0; // index into mockSections()
        int key = 0;
        int answer = 0;
        bool flagged = false;
    };

    MockPaper() = default;
    // The questions in the order drawn; each one's section and key from the bank.
    MockPaper(const QList<int> &numbers, const QList<BankQuestion> &bank);

    int count() const { return int(mItems.size()); }
    const Item &item(int i) const { return mItems.at(i); }
    const QList<Item> &items() const { return mItems; }
    void answer(int i, int option) { mItems[i].answer = option; }
    void toggleFlag(int i) { mItems[i].flagged = !mItems[i].flagged; }
    int unanswered() const;

    std::array<int, 3> sectionScores() const;

private:
    QList<Item> mItems;
};

// A section is passed at its pass mark or above; the paper only when every section is.
bool sectionPassed(int section, int score);
bool paperPassed(const std::array<int, 3> &scores);
