/*
 * Holds the table of a mock paper's sections and works from it: scans the question bank, draws a
 * random paper for a course, marks the answers and decides the pass. Data go from
 * scanQuestionBank() through drawPaper() to the MockPaper constructor, which looks up each
 * question's section and key in the bank. A section index means the same place in the table, in
 * the scores array and in Item::section.
 */
#include "practice/mockpaper.h"

#include "engine/questionbank.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "engine/questionnotes.h"
#include "practice/randomsource.h"

#include <QHash>

const std::array<MockSection, 3> &mockSections()
{
    // The row order is also the order of the three scores in a saved history line, so moving a row
    // would change what existing files say. The category does not follow the row: the second row
    // draws from category "3".
    static const std::array<MockSection, 3> table{{
        {"Rules of the road", "Rules", "1", 30, 24},
        {"Road signs", "Signs", "3", 30, 24},
        {"Vehicle controls", "Controls", "2", 8, 6},
    }};
    return table;
}

int mockPaperSize()
{
    int size = 0;
    for (const MockSection &s : mockSections())
        size += s.count;
    return size;
}

int answerOption(const QString &key)
{
    // The first flag equal to 1 decides: flags 0, 0, 1, 0 give option 3.
    const std::array<int, 4> flags = answerFlags(key);
    for (int i = 0; i < 4; ++i) {
        if (flags[size_t(i)] == 1)
            return i + 1;
    }
    return 0;
}

namespace {

int sectionOf(const QString &category)
{
    const auto &sections = mockSections();
    for (size_t i = 0; i < sections.size(); ++i) {
        if (category == QLatin1String(sections[i].category))
            return int(i);
    }
    return -1;
}

} // namespace

QList<BankQuestion> scanQuestionBank()
{
    QList<BankQuestion> bank;
    const int total = CountFiles();
    for (int n = 1; n <= total; ++n) {
        // A gap in the numbering is passed over without renumbering, so each entry keeps its own
        // question number.
        if (!fileExists(questionPath(n)))
            continue;
        try {
            const QuestionFile q = QuestionFile::load(questionPath(n));
            bank.append({n, q.category, answerOption(q.answerKey)});
        } catch (const FileError &) {
            // A broken question cannot be asked; the rest of the bank still makes a paper.
        }
    }
    return bank;
}

PaperDraw drawPaper(const QList<BankQuestion> &bank, const QuestionNotes &notes,
                    const QString &course, RandomSource &random)
{
    PaperDraw draw;
    const auto &sections = mockSections();
    for (const MockSection &section : sections) {
        QList<int> pool;
        for (const BankQuestion &q : bank) {
            // A question whose key names no option could not be scored, so it is left out. The
            // last test keeps a number that the bank lists twice from entering the pool twice.
            if (q.category == QLatin1String(section.category) && q.key > 0 &&
                isQuestionForCourse(q.number, course, notes) && !pool.contains(q.number))
                pool.append(q.number);
        }
        if (pool.size() < section.count) {
            // The loop goes on after a shortage, so the learner hears of every short section at
            // once.
            draw.shortages.append(QStringLiteral("%1: the question bank holds %2 for your "
                                                 "course, the paper needs %3")
                                      .arg(QString::fromLatin1(section.name))
                                      .arg(pool.size())
                                      .arg(section.count));
            continue;
        }
        // A partial Fisher-Yates shuffle: the first count places are the section's questions.
        for (int i = 0; i < section.count; ++i) {
            // In a pool of 40 the third pick (i = 2) swaps place 2 with place 2 + bounded(38), so
            // the places already drawn stay as they are.
            const int j = i + random.bounded(int(pool.size()) - i);
            pool.swapItemsAt(i, j);
            draw.numbers.append(pool.at(i));
        }
    }
    // One short section empties the whole paper, including the sections already drawn.
    if (!draw.ok())
        draw.numbers.clear();
    return draw;
}

MockPaper::MockPaper(const QList<int> &numbers, const QList<BankQuestion> &bank)
{
    QHash<int, BankQuestion> byNumber;
    for (const BankQuestion &q : bank)
        byNumber.insert(q.number, q);
    for (int n : numbers) {
        const BankQuestion q = byNumber.value(n);
        Item item;
        item.number = n;
        // sectionOf() gives -1 for an unknown category; the clamp keeps the index usable in
        // sectionScores(). A number that the bank lacks gets key 0 and cannot score.
        item.section = qMax(0, sectionOf(q.category));
        item.key = q.key;
        mItems.append(item);
    }
}

int MockPaper::unanswered() const
{
    int n = 0;
    for (const Item &item : mItems)
        n += item.answer == 0 ? 1 : 0;
    return n;
}

std::array<int, 3> MockPaper::sectionScores() const
{
    std::array<int, 3> scores{0, 0, 0};
    for (const Item &item : mItems) {
        // The first test keeps an unanswered item from matching a key of 0.
        if (item.answer != 0 && item.answer == item.key)
            ++scores[size_t(item.section)];
    }
    return scores;
}

bool sectionPassed(int section, int score)
{
    return score >= mockSections()[size_t(section)].passMark;
}

bool paperPassed(const std::array<int, 3> &scores)
{
    // Good sections do not make up for a weak one: 30, 30, 5 fails, because the third section
    // needs 6.
    for (int i = 0; i < 3; ++i) {
        if (!sectionPassed(i, scores[size_t(i)]))
            return false;
    }
    return true;
}
