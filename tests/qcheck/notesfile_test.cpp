// The shipped question notes, as the trainer reads them: the text-list rules and a line for every
// question of the shipped bank.

#include "platform/textlist.h"
#include "engine/questionnotes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(QuestionNotesFile, StoredAsWindows1252WithCrLfOneLinePerQuestion)
{
    QFile file(QStringLiteral(TARVIK_CONTENT_DIR "/doc/notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TextEncoding encoding;
    const QStringList lines = TextList::decode(bytes, &encoding);
    EXPECT_EQ(encoding, TextEncoding::Ansi);
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_EQ(bytes.count('\r'), bytes.count('\n'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    QList<NotesProblem> problems;
    const QuestionNotes notes = QuestionNotes::parse(lines, &problems);
    EXPECT_TRUE(problems.isEmpty());
    const int bank =
        int(QDir(QStringLiteral(TARVIK_CONTENT_DIR "/Questions")).entryList(QDir::Files).size());
    ASSERT_GT(bank, 0);
    EXPECT_EQ(notes.count(), bank);
    EXPECT_EQ(notes.numbers().first(), 1);
    EXPECT_EQ(notes.numbers().last(), bank);
}
