// The topic texts of the five topic pages, as the trainer reads them.

#include "platform/textlist.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

QString contentPath(const QString &relative)
{
    return QStringLiteral(TARVIK_CONTENT_DIR "/") + relative;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct TopicPage
{
    const char *file;
    int topics;
    int shortest;
    int longest;
    std::vector<int> withTabs; // positions whose text holds tab characters
};

const std::vector<TopicPage> &topicPages()
{
    static const std::vector<TopicPage> pages{
        {"doc/VuzuriraT.txt", 14, 237, 970, {}},
        {"doc/Driving.txt", 13, 153, 800, {}},
        {"doc/Cardinal.txt", 27, 89, 1088, {13, 14}},
        {"doc/Responsibilities.txt", 31, 144, 1416, {}},
        {"doc/Driverules.txt", 78, 60, 1095, {}},
    };
    return pages;
}

// The characters a topic text may hold: printable Windows-1252, and a tab where the page has
// columns. The five bytes the code page leaves undefined read as C1 controls and are refused.
bool isPrintable(QChar c)
{
    return c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F);
}

} // namespace

TEST(TopicTexts, OneParagraphPerTopicWithinThePageRange)
{
    int total = 0;
    for (const TopicPage &page : topicPages()) {
        SCOPED_TRACE(page.file);
        TextList list;
        ASSERT_NO_THROW(list.loadFromFile(contentPath(page.file)));
        ASSERT_EQ(list.count(), page.topics);
        for (int i = 0; i < list.count(); ++i) {
            const QString &text = list.at(i);
            SCOPED_TRACE(i);
            total += int(text.size());
            EXPECT_GE(text.size(), page.shortest);
            EXPECT_LE(text.size(), page.longest);
            EXPECT_EQ(text, text.trimmed());
            const bool tabs = std::find(page.withTabs.begin(), page.withTabs.end(), i) !=
                              page.withTabs.end();
            EXPECT_EQ(text.contains(QLatin1Char('\t')), tabs);
            for (QChar c : text)
                ASSERT_TRUE(c == QLatin1Char('\t') || isPrintable(c)) << "U+" << c.unicode();
        }
    }
    // The five pages together are a substantial read, not placeholders.
    EXPECT_GT(total, 75000);
}

TEST(TopicTexts, StoredAsWindows1252WithCrLf)
{
    for (const TopicPage &page : topicPages()) {
        SCOPED_TRACE(page.file);
        const QByteArray bytes = readBytes(contentPath(page.file));
        ASSERT_FALSE(bytes.isEmpty());
        TextEncoding encoding;
        TextList::decode(bytes, &encoding);
        EXPECT_EQ(encoding, TextEncoding::Ansi);
        EXPECT_EQ(bytes.count("\r\n"), page.topics);
        EXPECT_EQ(bytes.count('\n'), page.topics);
        EXPECT_EQ(bytes.count('\r'), page.topics);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
    }
}
