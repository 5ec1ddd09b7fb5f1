// Faults the fuzz targets found, kept as tests of the part that had them.

#include "platform/textlist.h"
#include "tests/support/programfolder.h"

#include <gtest/gtest.h>

// A line written without a mark whose first bytes are those of a byte-order mark ("ÿþ", "þÿ",
// "ï»¿" in Windows-1252) was read back as marked text: a version, a name or a score came back
// as something else.
TEST(Findings, TextThatBeginsLikeAByteOrderMarkReadsBackTheSame)
{
    ProgramFolder folder;
    for (const char *first : {"ÿþ2", "þÿ", "ï»¿name", "ÿ", "ï»"}) {
        const QStringList lines{QString::fromUtf8(first), QStringLiteral("second")};
        TextList(lines).saveToFile("doc\\ver.txt");
        TextList back;
        back.loadFromFile("doc\\ver.txt");
        EXPECT_EQ(back.lines(), lines) << first;

        // A list loaded from a Windows-1252 file, given such a first line, saves it as well.
        folder.writeLines("doc/record.lrn", {"name", "0"});
        TextList record;
        record.loadFromFile("doc\\record.lrn");
        record.set(0, lines.first());
        record.saveToFile("doc\\record.lrn");
        EXPECT_EQ(folder.lines("doc/record.lrn"), (QStringList{lines.first(), "0"})) << first;
    }
}
