// The rich-text documents shipped in doc/, read by the trainer's RTF reader: every heading, list
// and table must come through.

#include "platform/rtfreader.h"

#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file that can't be opened gives the same empty array as an empty file, so a missing document
// fails the header assertion in the test instead of reaching the RTF reader.
QByteArray readContent(const QString &relative)
{
    QFile f(QStringLiteral(TARVIK_CONTENT_DIR "/") + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Document
{
    const char *file;
    QStringList headings;  // title and section headings, each a bold paragraph of its own
    // This and numberedItems are lower limits, checked with "at least", while the table count must
    // match exactly.
    int bulletItems;       // paragraphs that start with a bullet
    int numberedItems;     // paragraphs that start with "1.", "2.", ...
    int tables;
};

const std::vector<Document> &documents()
{
    static const std::vector<Document> docs{
        {"doc/Introduction to the Learner.rtf",
         {"Introduction to the Learner", "Getting started", "Learn mode and test mode",
          "The Tarvik test at a glance", "How to answer the questions", "A study plan",
          "On the day of the test"},
         9, 9, 2},
        {"doc/lmve.rtf",
         {"Exterior Inspection: Light Motor Vehicle", "Walk-round order", "Checklist",
          "Under the bonnet", "Spare wheel and equipment", "If you find a fault"},
         10, 5, 1},
        {"doc/Hmve.rtf",
         {"Exterior Inspection: Heavy Motor Vehicle", "Walk-round order", "Checklist",
          "Engine compartment", "Safety equipment", "If you find a fault"},
         8, 5, 1},
        {"doc/mve.rtf",
         {"Exterior Inspection: Motorcycle", "Walk-round order", "Checklist",
          "Your riding gear", "Loads", "If you find a fault"},
         7, 7, 1},
        {"doc/Hmvi.rtf",
         {"Interior Inspection: Motor Vehicles", "Before you start the engine",
          "Controls and instruments", "Warning lights", "Heavy vehicles: extra checks",
          "You, the driver"},
         8, 6, 2},
    };
    return docs;
}

// childFrames() gives direct children only, so the function calls itself on each child; a table
// inside another table's cell is counted too. The frame passed in is not itself counted.
int countTables(QTextFrame *frame)
{
    int n = 0;
    for (QTextFrame *child : frame->childFrames()) {
        if (qobject_cast<QTextTable *>(child))
            ++n;
        n += countTables(child);
    }
    return n;
}

} // namespace

TEST(Documents, OpenWithTheirHeadingsListsAndTables)
{
    // The whitespace after the dot is required: "10. Stop" counts as an item, "1.5 metres" does
    // not.
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+\\.\\s"));
    for (const Document &doc : documents()) {
        SCOPED_TRACE(doc.file);
        const QByteArray rtf = readContent(QString::fromLatin1(doc.file));
        // An assertion leaves the whole test, so one bad header also ends the checks on the
        // documents after it.
        ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
        EXPECT_EQ(rtf.count('{'), rtf.count('}'));
        QTextDocument document;
        readRtf(rtf, &document);

        QStringList headings;
        int bullets = 0;
        int items = 0;
        // Walking the blocks also visits the paragraphs inside table cells, so bullets and numbers
        // there count as well.
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
            const QString text = b.text().trimmed();
            if (text.isEmpty())
                continue;
            if (text.startsWith(QChar(0x2022)))
                ++bullets;
            if (numbered.match(text).hasMatch())
                ++items;
            // The format at a block's start is that of its first character, and at its end that of
            // its last. Both must be bold, so a paragraph with a bold opening word and plain text
            // after it is not taken for a heading.
            QTextCursor c(b);
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            if (QTextCursor(b).charFormat().fontWeight() >= QFont::Bold &&
                c.charFormat().fontWeight() >= QFont::Bold)
                headings << text;
        }
        // The whole trimmed paragraph must equal the heading. Further bold paragraphs are allowed,
        // and order is not checked.
        for (const QString &h : doc.headings)
            EXPECT_TRUE(headings.contains(h)) << h.toStdString();
        EXPECT_GE(bullets, doc.bulletItems);
        EXPECT_GE(items, doc.numberedItems);
        EXPECT_EQ(countTables(document.rootFrame()), doc.tables);
        // A backslash in the plain text would be RTF control text that came through as words.
        EXPECT_FALSE(document.toPlainText().contains(QLatin1Char('\\')));
    }
}
