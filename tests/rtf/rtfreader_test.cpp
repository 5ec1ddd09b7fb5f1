/*
 * Feeds small RTF sources, plain text, damaged input and word processor files to readRtf and
 * inspects the QTextDocument it fills. The helpers at the top turn that document into something
 * easy to compare: its text by blocks, the format of a word, its pictures and its tables. Most
 * expected lengths follow from one rule: RTF counts in twips, 1440 to the inch, and the document
 * in pixels at 96 to the inch, so 15 twips make one pixel. Font sizes are written in half-points,
 * so \fs20 is 10 points. Later tests lay the document out and measure where characters land.
 */
#include "platform/errors.h"
#include "platform/rtfreader.h"
#include "tests/support/programfolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// The document's paragraphs, table cells included, joined by line breaks; unlike
// toPlainText() it keeps non-breaking spaces and line separators as they are.
QString blocksText(const QTextDocument &doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    return blocks.join(QLatin1Char('\n'));
}

// Returns the block text so that a table of cases can be checked in one expression; the document
// stays with the caller for checks of its formats.
QString read(const QByteArray &rtf, QTextDocument *doc)
{
    readRtf(rtf, doc);
    return blocksText(*doc);
}

// The format of the first character of the first occurrence of a word.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    // The search ignores case and stops at the first match, so a test's word must not occur
    // earlier inside another word.
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << qPrintable(word);
    // A cursor reports the format of the character before it, so it has to stand one past the
    // start of the word. At the start itself it would report what precedes the word.
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

// RTF writes picture bytes as pairs of hexadecimal digits unless \bin announces raw ones.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

// Makes a real picture file in memory, so the reader's decoding is put to the test without fixture
// files.
QByteArray encodedImage(const char *format, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> found;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A fragment is a run of characters with one format, so pictures that stand side by side
        // are told apart by their differing image formats.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                found.append(f.toImageFormat());
        }
    }
    return found;
}

QList<QTextTable *> tables(QTextDocument &doc)
{
    QList<QTextTable *> found;
    // Looks only at frames directly under the root, so a table nested in a cell would not be
    // listed.
    for (QTextFrame *f : doc.rootFrame()->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(f))
            found.append(t);
    }
    return found;
}

} // namespace

TEST(RtfReader, TextOfSmallDocuments)
{
    const struct
    {
        // Mostly raw strings, which leave RTF's backslashes single. Cases that need a real line
        // break inside the source use ordinary strings with doubled backslashes.
        const char *rtf;
        const char *text; // UTF-8
    } cases[] = {
        {R"({\rtf1\ansi Hello\par World})", "Hello\nWorld"},
        {"{\\rtf1 one\\\ntwo}", "one\ntwo"},
        {R"({\rtf1 last paragraph mark\par})", "last paragraph mark"},
        {R"({\rtf1 a\par\par})", "a\n"},
        // Source line breaks are not text.
        {"{\\rtf1 spl\r\nit}", "split"},
        // Code-page bytes: the document's code page, and a font's character set.
        {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'93q\'94 \'80})", "café “q” €"},
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}}\f1 \'b9 \f0 \'b9})",
         "ą ¹"},
        {R"({\rtf1\ansi\ansicpg65001 \'e2\'82\'ac})", "€"},
        // Unicode characters; the fallback that follows is skipped, by the count of \uc.
        {R"({\rtf1 a\u8364?b})", "a€b"},
        {R"({\rtf1\uc2 a\u8364\'80\'80b})", "a€b"},
        {R"({\rtf1\uc0 a\u8364 b})", "a€b"},
        {R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
        {R"({\rtf1\uc3 \u8364{x}y})", "€xy"},
        {R"({\rtf1{\uc2 \u8364??}\u8364?z})", "€€z"},
        // Ignorable and skipped destinations; unknown words without \* keep their text.
        {R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red255\green0\blue0;})"
         R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\header H}{\footerl F})"
         R"({\*\unknown U}{\*\generator G}{\foo kept} Body})",
         "kept Body"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} {\field{\fldinst PAGE})"
         R"({\fldrslt 3}}})",
         "link 3"},
        {R"({\rtf1 a{\v hidden}b})", "ab"},
        // Named characters and control symbols.
        {R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\~\_\-x})",
         "—–‘’“”•\u00A0\u2011\u00ADx"},
        {R"({\rtf1 \\ \{ \}})", "\\ { }"},
        {R"({\rtf1 a\tab b\line c})", "a\tb\u2028c"},
        {R"({\rtf1 p1\page p2\sect p3})", "p1\np2\np3"},
        // List numbers and bullets as written, bullets of symbol fonts as characters.
        {R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}{\f2 Wingdings;}})"
         R"({\listtext\f1\'b7\tab}Item\par{\pntext\f1\u-3913?\tab}Next\par)"
         R"({\listtext\f2\'a7\tab}Square\par{\*\pn\pnlvlbody{\pntxta .}}{\pntext 1.\tab}One})",
         "•\tItem\n•\tNext\n▪\tSquare\n1.\tOne"},
        // Binary data is never read as RTF.
        {"{\\rtf1 a{\\*\\blob\\bin4 {{}{}b}", "ab"},
        // Deeply nested groups still show their text.
        {R"({\rtf1{{{{{{{{{{deep}}}}}}}}}})", "deep"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        EXPECT_EQ(read(c.rtf, &doc), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfReader, CharacterFormatting)
{
    QTextDocument doc;
    // Colour numbers count from the empty first entry of the table, which stands for automatic: 1
    // is red and 2 is blue. Most words sit in a group of their own, so each check also depends on
    // the group before it having restored the format.
    read(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}})"
         R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
         R"(\fs20 plain {\b bold {\i both}} {\i italic} {\ul under} {\ulw words\ulnone  off})"
         R"( {\strike gone} {\f1 mono} {\cf1 red} {\highlight2 marked} {\cb1 shaded})"
         R"( {\super up} {\sub down} {\fs40 big} \b heavy\b0  light \i\ul\plain reset})",
         &doc);
    EXPECT_FALSE(formatOf(doc, "plain").font().bold());
    // \fs20 gives half-points, hence 10.
    EXPECT_EQ(formatOf(doc, "plain").fontPointSize(), 10);
    EXPECT_EQ(formatOf(doc, "plain").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_TRUE(formatOf(doc, "bold").font().bold());
    EXPECT_TRUE(formatOf(doc, "both").font().bold());
    EXPECT_TRUE(formatOf(doc, "both").fontItalic());
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    // Bold was set in the group before; its closing brace must have taken it back.
    EXPECT_FALSE(formatOf(doc, "italic").font().bold());
    EXPECT_TRUE(formatOf(doc, "under").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "words").fontUnderline());
    EXPECT_FALSE(formatOf(doc, "off").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "gone").fontStrikeOut());
    EXPECT_EQ(formatOf(doc, "mono").fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "marked").background().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatOf(doc, "shaded").background().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(doc, "down").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(formatOf(doc, "big").fontPointSize(), 20);
    EXPECT_TRUE(formatOf(doc, "heavy").font().bold());
    EXPECT_FALSE(formatOf(doc, "light").font().bold());
    // \plain goes back to the default font at 12 points.
    const QTextCharFormat reset = formatOf(doc, "reset");
    EXPECT_FALSE(reset.fontItalic() || reset.fontUnderline());
    // The \fs20 at the start was set in the text, not in a style, so \plain drops it and the size
    // is 12, not 10.
    EXPECT_EQ(reset.fontPointSize(), 12);
    EXPECT_EQ(reset.fontFamilies().toStringList(), QStringList{"Arial"});
}

TEST(RtfReader, DefaultsComeFromTheDocumentAndItsStyleSheet)
{
    const struct
    {
        const char *rtf;
        double points; // of the word "body"
        // Null where the case says nothing about the font; the family check is then left out.
        const char *family;
    } cases[] = {
        {R"({\rtf1 body})", 12, nullptr},
        {R"({\rtf1\fs40 big\plain body})", 12, nullptr},
        {R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Tahoma;}}\f0\fs40 x\plain body})", 12, "Tahoma"},
        // Style 0 is the default \plain returns to; Word writes it without \s0.
        {R"({\rtf1{\stylesheet{\s0\fs20 Normal;}}\fs40 x\plain body})", 10, nullptr},
        {R"({\rtf1{\stylesheet{\fs18\snext0 Normal;}}\plain body})", 9, nullptr},
        // A paragraph's style brings its formatting, its base style's included.
        {R"({\rtf1{\stylesheet{\s0\fs20 Normal;}{\s1\fs32\b Heading;}{\s2\sbasedon1 Sub;}})"
         R"(\pard\plain\s2 body})",
         16, nullptr},
        // Formatting in the style sheet stays there.
        {R"({\rtf1{\stylesheet{\s3\fs60 Big;}}body})", 12, nullptr},
    };
    // In the case with \s2 the style itself sets nothing: 16 points come from \fs32 of style 1, on
    // which it is based. The case with \s3 checks the opposite, that a style nobody applies leaves
    // the body at 12.
    for (const auto &c : cases) {
        QTextDocument doc;
        read(c.rtf, &doc);
        const QTextCharFormat f = formatOf(doc, "body");
        EXPECT_EQ(f.fontPointSize(), c.points) << c.rtf;
        if (c.family)
            EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{c.family}) << c.rtf;
    }
    QTextDocument doc;
    read(R"({\rtf1 a})", &doc);
    // Without \deftab the stops are half an inch apart: 720 twips / 15 = 48.
    EXPECT_EQ(doc.defaultTextOption().tabStopDistance(), 48);
    read(R"({\rtf1\deftab709 a})", &doc);
    // 709 / 15 = 47.27. The same document is read a second time, so the distance must be set anew
    // by each reading.
    EXPECT_NEAR(doc.defaultTextOption().tabStopDistance(), 47.27, 0.01);
}

TEST(RtfReader, TabStopsAndHangingIndents)
{
    QTextDocument doc;
    // \tqr, \tqc and \tqdec give the kind of the next \tx only, and a \tx with none before it is a
    // left tab. The first paragraph therefore has 720 left, 4320 right, 2880 centred and 5760
    // decimal.
    read(R"({\rtf1\pard\tx720\tqr\tldot\tx4320\tqc\tx2880\tqdec\tx5760 a\tab b\par)"
         R"(\pard\li720\fi-360 1.\tab hanging\par)"
         R"(\pard\li720\fi-360\tx540 2.\tab own stop\par\pard plain\par})",
         &doc);
    // Positions from the first line's start, which is the left edge here.
    const QList<QTextOption::Tab> tabs = doc.findBlockByNumber(0).blockFormat().tabPositions();
    // Stops the test here when the count is off, since the lines below index the list.
    ASSERT_EQ(tabs.size(), 4);
    // In order of position, whatever order they were written in.
    EXPECT_EQ(tabs[0].position, 48);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    // 2880 / 15 = 192; it was written after the right tab at 4320 / 15 = 288 but comes before it
    // in the list.
    EXPECT_EQ(tabs[1].position, 192);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[2].position, 288);
    EXPECT_EQ(tabs[2].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
    // A hanging indent is a tab stop unless one is set before it; positions count from the
    // first line's start, a quarter inch in.
    const QList<QTextOption::Tab> hanging = doc.findBlockByNumber(1).blockFormat().tabPositions();
    ASSERT_EQ(hanging.size(), 1);
    // The first line starts at 720 - 360 = 360 twips, or 24 pixels, and the hanging text at 48, so
    // the stop is 48 - 24 = 24 from the line's start.
    EXPECT_EQ(hanging[0].position, 24);
    const QList<QTextOption::Tab> own = doc.findBlockByNumber(2).blockFormat().tabPositions();
    ASSERT_EQ(own.size(), 1);
    // \tx540 is 36 pixels from the margin, and 36 - 24 = 12 from the first line's start. It lies
    // before the hanging indent, so no second stop is added.
    EXPECT_EQ(own[0].position, 12);
    // \pard must clear both the written stops and the one made for a hanging indent.
    EXPECT_TRUE(doc.findBlockByNumber(3).blockFormat().tabPositions().isEmpty());
}

TEST(RtfReader, PlainTextFilesShowLineByLine)
{
    const struct
    {
        QByteArray bytes;
        const char *text; // UTF-8
    } cases[] = {
        {"C:\\docs\\file {braces}\r\nsecond line\rthird\n",
         "C:\\docs\\file {braces}\nsecond line\nthird"},
        {"caf\xe9\r\n\r\nend", "café\n\nend"},
        {"\xef\xbb\xbf\xe2\x82\xac UTF-8", "€ UTF-8"},
        // Only a file that starts as RTF is read as RTF.
        {" {\\rtf1 \\b x}", " {\\rtf1 \\b x}"},
        {"\\", "\\"},
        {"", ""},
    };
    // CR LF, a lone CR and a lone LF each end one line, and the last one adds no empty block. The
    // byte E9 alone is not valid UTF-8 and reads as é, while a file with a byte order mark is
    // decoded as UTF-8 and loses the mark.
    for (const auto &c : cases) {
        QTextDocument doc;
        EXPECT_EQ(read(c.bytes, &doc), QString::fromUtf8(c.text)) << c.bytes.constData();
        // Holds for the empty file too: its single empty block must still carry the default size.
        EXPECT_EQ(doc.firstBlock().charFormat().fontPointSize(), 12) << c.bytes.constData();
    }
}

TEST(RtfReader, CodePagesAreDecodedByOwnTables)
{
    const struct
    {
        const char *rtf;
        const char *text; // UTF-8
    } cases[] = {
        {R"({\rtf1\ansi\ansicpg1250 \'8a\'b9\'e8})", "Šąč"},
        {R"({\rtf1\ansi\ansicpg1251 \'c0\'ff})", "Ая"},
        {R"({\rtf1\ansi\ansicpg1253 \'c1\'e1})", "Αα"},
        {R"({\rtf1\ansi\ansicpg1254 \'d0\'fe})", "Ğş"},
        {R"({\rtf1\ansi\ansicpg1257 \'c0})", "Ą"},
        {R"({\rtf1\mac \'8e})", "é"},
        {R"({\rtf1\pc \'82})", "é"},
        {R"({\rtf1\ansi\ansicpg866 \'80})", "А"},
        {R"({\rtf1\ansi\ansicpg1253 \'aa})", "\xEF\xBF\xBD"}, // undefined in the code page
        // A font's character set chooses the code page of its bytes.
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset161 Arial Greek;}})"
         R"(\f1\'e1\f0\'e1})",
         "αá"},
        // Double-byte code pages: one replacement per character; katakana of 932 by rule.
        {R"({\rtf1\ansi\ansicpg932 a\'82\'a0\'b1b})", "a\xEF\xBF\xBD\xEF\xBD\xB1" "b"},
        {R"({\rtf1\ansi\ansicpg936 \'c4\'e3})", "\xEF\xBF\xBD"},
        // Code pages without a table read as Windows-1252.
        {R"({\rtf1\ansi\ansicpg20127 \'e9})", "é"},
    };
    // In code page 932 the bytes 82 A0 form one character and give one replacement, not two. B1 is
    // a single byte in the katakana range: B1 - A1 + FF61 = FF71. The expected text is split
    // before its last b because C++ would otherwise take that letter as a further digit of \xB1.
    for (const auto &c : cases) {
        QTextDocument doc;
        EXPECT_EQ(read(c.rtf, &doc), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfReader, ParagraphFormatting)
{
    QTextDocument doc;
    // The closing brace after "grouped" restores the \qj that was in force when the group opened,
    // although \pard and \qc were given inside it.
    read(R"({\rtf1\pard\qc\li720\ri360\fi-360\sb120\sa240 Centred\par)"
         R"(\pard Left\par\pard\qr Right\par\pard\qj Justified\par)"
         R"({\pard\qc grouped\par}after the group})",
         &doc);
    // Five \par words and the text after the last of them make six blocks.
    ASSERT_EQ(doc.blockCount(), 6);
    const QTextBlockFormat centred = doc.findBlockByNumber(0).blockFormat();
    // The mask keeps only the horizontal part, so other alignment flags cannot upset the
    // comparison.
    EXPECT_EQ(centred.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // In pixels: \li720 is 48, \ri360 is 24, \fi-360 is -24, \sb120 is 8 and \sa240 is 16.
    EXPECT_EQ(centred.leftMargin(), 48);
    EXPECT_EQ(centred.rightMargin(), 24);
    EXPECT_EQ(centred.textIndent(), -24);
    EXPECT_EQ(centred.topMargin(), 8);
    EXPECT_EQ(centred.bottomMargin(), 16);
    const QTextBlockFormat left = doc.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(left.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // \pard has to reset the indents and spacing as well as the alignment, or they would run on
    // into this paragraph.
    EXPECT_EQ(left.leftMargin(), 0);
    EXPECT_EQ(left.textIndent(), 0);
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_EQ(doc.findBlockByNumber(4).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // Paragraph formatting set inside a group ends with it.
    EXPECT_EQ(doc.findBlockByNumber(5).text(), "after the group");
    EXPECT_EQ(doc.findBlockByNumber(5).blockFormat().alignment(), Qt::AlignJustify);

    // The closing paragraph mark keeps its paragraph's formatting.
    read(R"({\rtf1\pard\qc\li360 Title\par})", &doc);
    // A \par at the very end closes the paragraph and opens no empty one after it; removing that
    // extra block must not cost the first one its format.
    ASSERT_EQ(doc.blockCount(), 1);
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(doc.firstBlock().blockFormat().leftMargin(), 24);
}

TEST(RtfReader, TablesBecomeTextTables)
{
    QTextDocument doc;
    // \cell ends a cell and \row a row. The \par inside the second cell starts a new paragraph
    // there and must not leave the table.
    const QString text = read(
        R"({\rtf1 Before\par)"
        R"(\trowd\cellx1440\cellx4320\pard\intbl {\b Part}\cell Check\par twice\cell\row)"
        R"(\trowd\cellx1440\cellx4320\pard\intbl Tyres\cell Tread\cell Extra\cell\row)"
        R"(\pard After\par})",
        &doc);
    const auto found = tables(doc);
    ASSERT_EQ(found.size(), 1);
    QTextTable *t = found.first();
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3); // the second row has one cell more than its definition
    auto cellText = [t](int r, int c) {
        // Selects from the first to the last position within the cell. In the selected text a
        // paragraph break shows as U+2029, which is why the expected value for (0, 1) holds that
        // separator and no line feed.
        QTextCursor a = t->cellAt(r, c).firstCursorPosition();
        a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return a.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), "Part");
    EXPECT_EQ(cellText(0, 1), QString("Check") + QChar::ParagraphSeparator + "twice");
    // The first row has two cells, so the third column, needed by the second row alone, is left
    // empty here.
    EXPECT_EQ(cellText(0, 2), "");
    EXPECT_EQ(cellText(1, 0), "Tyres");
    EXPECT_EQ(cellText(1, 2), "Extra");
    EXPECT_TRUE(formatOf(doc, "Part").font().bold());
    EXPECT_TRUE(text.startsWith("Before\n"));
    EXPECT_TRUE(text.endsWith("\nAfter"));
    EXPECT_EQ(doc.lastBlock().text(), "After");
    // Text after \pard without \intbl must stand outside the table, not in its last cell.
    EXPECT_EQ(QTextCursor(doc.lastBlock()).currentTable(), nullptr);
    // A row with more cells than its definition leaves the widths to the layout.
    EXPECT_TRUE(t->format().columnWidthConstraints().isEmpty());

    // Widths are shares of the page's text width (Letter, 1.25 inch margins unless the document
    // says otherwise).
    read(R"({\rtf1\trowd\cellx1440\cellx4320\intbl a\cell b\cell\row})", &doc);
    QTextTableFormat f = tables(doc).first()->format();
    // Letter is 12240 twips wide, less twice 1800 for the margins leaves 8640, and 4320 / 8640 is
    // 50 percent. The first column has 1440 of 4320, or 33.33 percent.
    EXPECT_EQ(f.width(), QTextLength(QTextLength::PercentageLength, 50));
    ASSERT_EQ(f.columnWidthConstraints().size(), 2);
    EXPECT_NEAR(f.columnWidthConstraints()[0].rawValue(), 33.33, 0.01);
    read(R"({\rtf1\paperw5760\margl1440\margr1440\trowd\cellx4320\intbl a\cell\row})", &doc);
    f = tables(doc).first()->format();
    // The text width is 5760 - 2 * 1440 = 2880 twips and the row is 4320 wide; the share is held
    // at 100 percent.
    EXPECT_EQ(f.width(), QTextLength(QTextLength::PercentageLength, 100));
}

TEST(RtfReader, TablesHaveTheRowsTheirCellsMake)
{
    // Rows are made ahead by counting the words that follow; whatever those say, a table ends
    // with the rows its content made.
    QByteArray many = R"({\rtf1\trowd\cellx1000)";
    // Enough rows to exercise making them ahead, with a count that is easy to check exactly.
    for (int i = 0; i < 500; ++i)
        many += R"(\intbl r\cell\row)";
    many += R"(\pard after\par})";
    const struct
    {
        QByteArray rtf;
        // One entry for each table in document order, so the list also fixes how many tables there
        // are.
        QList<int> rows; // of each table
    } cases[] = {
        {many, {500}},
        {R"({\rtf1\intbl a\cell\row\row\row\row\pard b\par})", {1}},
        {R"({\rtf1\intbl a\cell\row{\*\x \cell}\row{\header \cell}\row\pard b})", {1}},
        {R"({\rtf1\intbl a\cell\row\pard{\intbl}\par\intbl b\cell\row\pard\par)"
         R"(\intbl c\cell\row\intbl d\cell\row})",
         {1, 1, 2}},
        // Rows the words do not show are still made.
        {R"({\rtf1\intbl a\cell\row\u8364?\cell\row\'e9\cell\row\bullet\cell\row})", {4}},
        {R"({\rtf1\intbl a\cell\row)" + QByteArray(300, '{') + R"(\cell)" + QByteArray(300, '}') +
             R"(\row b\cell\row})",
         {2}},
    };
    // A \row with no cell before it makes no row, and neither does a \cell inside a skipped
    // destination or 300 groups deep. Plain paragraphs between rows split them into separate
    // tables, as in the case that expects 1, 1 and 2.
    for (const auto &c : cases) {
        QTextDocument doc;
        read(c.rtf, &doc);
        QList<int> rows;
        for (QTextTable *t : tables(doc))
            rows.append(t->rows());
        // The source is cut to 200 bytes in the message because the case with 500 rows would flood
        // it.
        EXPECT_EQ(rows, c.rows) << c.rtf.left(200).constData();
    }
}

TEST(RtfReader, CellAndParagraphShading)
{
    // Colour 1 red, 2 blue; shading lays the pattern colour (black when automatic) over the
    // background (white when automatic).
    const struct
    {
        const char *cell;
        QColor colour; // invalid: none
    } cases[] = {
        {R"(\clcbpat1)", QColor(255, 0, 0)},
        {R"(\clcbpat1\clshdng0)", QColor(255, 0, 0)},
        {R"(\clshdng2500)", QColor(191, 191, 191)},
        {R"(\clcfpat2\clcbpat1\clshdng5000)", QColor(127, 0, 127)},
        {"", QColor()},
        {R"(\clcbpat99)", QColor()},
    };
    // \clshdng counts hundredths of a percent. 2500 lays a quarter of black over white: 255 * 0.75
    // = 191.25, cut to 191. 5000 mixes blue and red by halves to 127 each. Colour 99 is not in the
    // table, so the cell gets no background.
    for (const auto &c : cases) {
        QTextDocument doc;
        // The row starts at -100, so the first cell spans 1340 + 100 = 1440 twips and the second
        // 2540 - 1340 = 1200. Without \trleft the first width would come out 100 too small.
        read(QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                        R"(\trowd\trleft-100\clbrdrt\brdrs\brdrw30\brdrcf2\clbrdrl\brdrnone )") +
                 c.cell + R"(\cellx1340\cellx2540\intbl a\cell b\cell\row})",
             &doc);
        ASSERT_EQ(tables(doc).size(), 1) << c.cell;
        QTextTable *t = tables(doc).first();
        const QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
        if (c.colour.isValid())
            EXPECT_EQ(f.background().color(), c.colour) << c.cell;
        else
            EXPECT_EQ(f.background().style(), Qt::NoBrush) << c.cell;
        // \brdrw30 is 30 / 15 = 2 pixels.
        EXPECT_EQ(f.topBorder(), 2) << c.cell;
        EXPECT_EQ(f.topBorderBrush().color(), QColor(0, 0, 255)) << c.cell;
        // \brdrnone leaves the property unset rather than set to a width of zero.
        EXPECT_FALSE(f.hasProperty(QTextFormat::TableCellLeftBorder)) << c.cell;
        // Widths from the row's left edge: 1440 and 1200 twips.
        EXPECT_NEAR(t->format().columnWidthConstraints()[0].rawValue(), 100.0 * 1440 / 2640, 0.01);
    }
    QTextDocument doc;
    read(R"({\rtf1{\colortbl;\red255\green0\blue0;}\pard\cbpat1 red\par\pard plain\par})", &doc);
    EXPECT_EQ(doc.firstBlock().blockFormat().background().color(), QColor(255, 0, 0));
    // Paragraph shading belongs to the paragraph formatting, so \pard ends it.
    EXPECT_EQ(doc.lastBlock().blockFormat().background().style(), Qt::NoBrush);
}

TEST(RtfReader, PngAndJpegPicturesAreInlineImages)
{
    // The two pictures differ in size, so a mix-up in their order would show in the widths below.
    const QByteArray png = encodedImage("PNG", 4, 3);
    const QByteArray jpeg = encodedImage("JPEG", 6, 5);
    QTextDocument doc;
    // The first picture has a line break in its hexadecimal digits, which must be skipped, and the
    // third comes as raw bytes whose number follows \bin. The metafiles and the broken PNG must
    // leave neither a picture nor text.
    read("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}}}\\pngblip\\picwgoal600"
         "\\pichgoal450\n" + hex(png).insert(10, "\r\n") + "}}{\\nonshppict{\\pict\\wmetafile8 "
         "0102}}b{\\pict\\jpegblip\\picscalex200\\picscaley50 " + hex(jpeg) + "}"
         "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}"
         "{\\pict\\wmetafile8 0102}{\\pict\\pngblip 00ff}c}",
         &doc);
    const auto found = images(doc);
    ASSERT_EQ(found.size(), 3);
    // The goal size wins over the pixel size: 600 / 15 = 40 and 450 / 15 = 30.
    EXPECT_EQ(found[0].width(), 40);
    EXPECT_EQ(found[0].height(), 30);
    // Without a goal size the pixels are scaled: 6 * 200 percent = 12 and 5 * 50 percent = 2.5.
    EXPECT_EQ(found[1].width(), 12);
    EXPECT_EQ(found[1].height(), 2.5);
    EXPECT_EQ(found[2].width(), 4);
    const QImage first =
        doc.resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
    // The stored picture keeps its own 4 by 3 pixels; only the format in the text says 40 by 30.
    EXPECT_EQ(first.size(), QSize(4, 3));
    EXPECT_EQ(doc.toPlainText(), QString("a") + QChar::ObjectReplacementCharacter + "b" +
                                     QChar::ObjectReplacementCharacter +
                                     QChar::ObjectReplacementCharacter + "c");
}

TEST(RtfReader, ReadingAgainReplacesTheDocument)
{
    QTextDocument doc;
    read(R"({\rtf1 first\par second})", &doc);
    EXPECT_EQ(read(R"({\rtf1 third})", &doc), "third");
    // The replaced text must not come back through undo.
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(RtfReader, MalformedInputShowsWhatCanBeRead)
{
    const struct
    {
        // A byte array, not a C string: one case contains a zero byte and gives its length, which
        // a plain pointer would cut short.
        QByteArray rtf;
        // Null where only getting through the input matters, not the text that results.
        const char *text;
    } cases[] = {
        {"{\\rtf1 abc\\b", "abc"},
        {"{\\rtf1 abc\\'", "abc"},
        {"{\\rtf1 a\\'zzb", "azzb"},
        {"{\\rtf1 a}}}}b", "ab"},
        {"{\\rtf1 {{{a", "a"},
        {"{\\rtf1 x\\fs99999999999999999999999 y\\li-99999999999999 z}", "xyz"},
        {"{\\rtf1 a\\u99999999999?b\\u-99999999999?c}", nullptr},
        {"{\\rtf1\\uc999999 \\u65 gone}after", "Aafter"},
        {"{\\rtf1 a\\bin99999999999 bcd}", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {QByteArray("{\\rtf1 a\0b\x01\x7f}", 12), "ab\x7f"},
        {"{\\rtf1 a\\cell b\\row c\\cell\\row\\row}", nullptr},
        {"{\\rtf1 \\intbl a\\cell\\par\\pard b}", nullptr},
        {"{\\rtf1 {\\pict\\pngblip 0}{\\pict\\jpegblip zz}{\\pict\\pngblip\\bin2 ab}x}", "x"},
        {"{\\rtf1{\\fonttbl{\\f0 Unfinished", ""},
        {"{\\rtf1{\\colortbl;\\red300\\green-5\\blue99999999999;}{\\cf1 c}{\\cf9999999 d}}", "cd"},
        {"{\\rtf1\\f99999999999 \\'e9}", "é"},
        {"{\\rtf1\\ansicpg99999 \\'e9\\ansicpg932 \\'82}", nullptr},
        {"{\\rtf1\\*\\*\\* x\\*}", " x"},
        {"{\\rtf", ""},
        {"{\\rtf1\\", ""},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const QString text = read(c.rtf, &doc);
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.rtf.constData();
    }

    // Structure that runs far past every bound.
    QTextDocument doc;
    // Groups this deep lose their text, but they still have to be counted: "shallow" appears only
    // if every closing brace is matched to its opening one.
    read("{\\rtf1 " + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + "shallow}",
         &doc);
    EXPECT_EQ(blocksText(doc), "shallow");
    QByteArray cells = "{\\rtf1\\trowd";
    for (int i = 0; i < 200; ++i)
        cells += "\\cellx" + QByteArray::number(i * 100);
    cells += "\\intbl ";
    for (int i = 0; i < 200; ++i)
        cells += QByteArray::number(i) + "\\cell ";
    cells += "\\row}";
    read(cells, &doc);
    ASSERT_EQ(tables(doc).size(), 1);
    // A row is held to 63 columns. The content of the cells beyond is kept all the same, as the
    // search for 199, the number in the last cell, shows.
    EXPECT_EQ(tables(doc).first()->columns(), 63);
    EXPECT_TRUE(doc.toPlainText().contains("199"));
}

TEST(RtfReader, RandomBytesNeverCrash)
{
    // Pieces of RTF shuffled at random, and plain noise.
    const QList<QByteArray> pieces = {
        "{", "}", "\\", "\\par ", "\\b ", "\\b0", "\\'e9", "\\'", "\\u8364?", "\\uc3", "\\bin5 ",
        "\\pict\\pngblip ", "89504e47", "\\*", "\\fonttbl", "\\f1", "\\colortbl;", "\\red9;",
        "\\trowd\\cellx100", "\\intbl", "\\cell", "\\row", "\\pard", "\\qc", "\\li-720",
        "text ", "\\fs99999", "\\v", "\\field", "{\\fldinst x}", "\r\n", "\\~", "\\listtext",
    };
    // A fixed seed gives the same inputs in every run, so a crash can be repeated.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf = "{\\rtf1";
        // Rounds 0, 3, 6 and so on, 100 of the 300, are noise after the RTF header; the other 200
        // string known pieces together to get deeper into the reader.
        if (round % 3 == 0) {
            for (int i = 0; i < 2000; ++i)
                rtf += char(rng.bounded(256));
        } else {
            for (int i = 0; i < 400; ++i)
                rtf += pieces.at(int(rng.bounded(pieces.size())));
        }
        QTextDocument doc;
        readRtf(rtf, &doc);
        // Cuts the input at a random point, often within a word or an open group, and reads it
        // into the document that already holds the first result.
        rtf.truncate(int(rng.bounded(rtf.size())));
        readRtf(rtf, &doc);
    }
    // There is nothing to compare; reaching this line is the result.
    SUCCEED();
}

TEST(RtfReader, MissingFileIsReportedAndTheDocumentKept)
{
    ProgramFolder folder;
    QTextDocument doc;
    folder.write("doc/Notes.rtf", R"({\rtf1 kept})");
    // Asks with a backslash and a small n for a file written as doc/Notes.rtf, so the path has to
    // be matched without regard to either.
    loadRtfFile("doc\\notes.rtf", &doc);
    EXPECT_EQ(doc.toPlainText(), "kept");
    try {
        loadRtfFile("doc\\Missing.rtf", &doc);
        // Reached only when nothing was thrown; an error of another type than FileError would also
        // fail the test.
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains("Missing.rtf")) << qPrintable(e.message());
    }
    // The failed load must leave the document untouched, so the file has to be read before the old
    // content is cleared.
    EXPECT_EQ(doc.toPlainText(), "kept");
}

// Documents LibreOffice wrote from the HTML beside them (soffice --headless --infilter="HTML
// (StarWriter)" --convert-to rtf): they show as the word processor shows them.
class WordProcessorDocument : public ::testing::Test
{
protected:
    void load(const char *name)
    {
        QFile file(QStringLiteral(TARVIK_RTF_FIXTURES "/") + QLatin1String(name));
        // A failed ASSERT leaves only this helper. The test that called it goes on with an empty
        // document and reports further failures.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        readRtf(file.readAll(), &mDoc);
        // Gives the layout a fixed width; without a layout there would be no lines for xOf to
        // measure.
        mDoc.setTextWidth(700);
        (void)mDoc.size(); // lays the document out
    }

    QTextBlock blockStarting(const QString &text)
    {
        for (QTextBlock b = mDoc.begin(); b.isValid(); b = b.next()) {
            if (b.text().startsWith(text))
                return b;
        }
        // Records the failure and returns an invalid block, so a caller that needs the block's
        // layout has to check isValid first.
        ADD_FAILURE() << qPrintable(text);
        return {};
    }

    // Where a character of a laid-out block begins, from the left edge of the text.
    qreal xOf(const QTextBlock &block, int position)
    {
        // The position counts from the start of the block, not of the document, and must lie on a
        // line already laid out.
        const QTextLine line = block.layout()->lineForTextPosition(position);
        return block.layout()->position().x() + line.cursorToX(position) -
               mDoc.documentMargin();
    }

    QTextDocument mDoc;
};

TEST_F(WordProcessorDocument, BodyTextHasTheDefaultSizeNextToAHeading)
{
    load("heading.rtf");
    const QTextCharFormat heading = formatOf(mDoc, "Exterior inspection");
    const QTextCharFormat body = formatOf(mDoc, "Walk around");
    EXPECT_EQ(heading.fontPointSize(), 24);
    EXPECT_TRUE(heading.font().bold());
    EXPECT_EQ(body.fontPointSize(), 12);
    EXPECT_FALSE(body.font().bold());
    EXPECT_EQ(body.fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    EXPECT_EQ(formatOf(mDoc, "Report any").fontPointSize(), 12);
    // The file sets its default tab to 709 twips, the distance the list indents below use too.
    EXPECT_NEAR(mDoc.defaultTextOption().tabStopDistance(), 709.0 / 15, 0.01);
}

TEST_F(WordProcessorDocument, ListNumbersSitOneTabFromTheirText)
{
    load("lists.rtf");
    const struct
    {
        const char *text;
        const char *marker;
    } items[] = {
        {"Tyres and wheel nuts", " 1.\t"},
        {"Mirrors and windows", " 3.\t"},
        {"Warning triangle", "\u2022\t"},
    };
    for (const auto &item : items) {
        // The marker includes the tab after it, so its length is also the position of the first
        // character of the item's own text.
        const QString marker = QString::fromUtf8(item.marker);
        const QTextBlock block = blockStarting(marker + item.text);
        ASSERT_TRUE(block.isValid());
        const QTextBlockFormat f = block.blockFormat();
        EXPECT_NEAR(f.leftMargin(), 709.0 / 15, 0.01) << item.text;
        // The first line starts 283 twips, or 18.87 pixels, left of the item's margin at 709, or
        // 47.27.
        EXPECT_NEAR(f.textIndent(), -283.0 / 15, 0.01) << item.text;
        ASSERT_FALSE(f.tabPositions().isEmpty()) << item.text;
        // The layout measures tab stops from the first line's start.
        EXPECT_NEAR(f.tabPositions().first().position, 283.0 / 15, 0.01) << item.text;
        // Laid out, the marker starts at the first line's indent and the text at the tab stop.
        EXPECT_NEAR(xOf(block, 0), (709.0 - 283.0) / 15, 1) << item.text;
        // From 28.4 pixels, where the marker begins, the tab must carry the text to 47.27, in line
        // with the item's further lines. One pixel of tolerance allows for rounding in the layout.
        EXPECT_NEAR(xOf(block, int(marker.size())), 709.0 / 15, 1) << item.text;
    }
    EXPECT_EQ(formatOf(mDoc, "Tyres").fontPointSize(), 12);
    EXPECT_EQ(blockStarting("Check in this order").blockFormat().leftMargin(), 0);
}

TEST_F(WordProcessorDocument, TableCellsKeepTheirShadingBordersAndWidths)
{
    load("table.rtf");
    const auto found = tables(mDoc);
    ASSERT_EQ(found.size(), 1);
    QTextTable *t = found.first();
    ASSERT_EQ(t->rows(), 3);
    ASSERT_EQ(t->columns(), 2);
    const QTextTableCellFormat shaded = t->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(shaded.background().color(), QColor(0xff, 0xcc, 0x00));
    // One unshaded cell from each row, to show that the colour of the first cell does not spread
    // along its row or down the table.
    for (const auto &[row, col] : {std::pair{0, 1}, {1, 0}, {2, 1}})
        EXPECT_EQ(t->cellAt(row, col).format().background().style(), Qt::NoBrush);
    // Solid borders of 15 twips in grey, each side as the cell defines it.
    EXPECT_EQ(shaded.topBorder(), 1);
    EXPECT_EQ(shaded.topBorderBrush().color(), QColor(128, 128, 128));
    EXPECT_EQ(shaded.leftBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    const QTextTableCellFormat inner = t->cellAt(1, 0).format().toTableCellFormat();
    // This cell defines no top border of its own, so the property must be absent and not copied
    // from the cell above.
    EXPECT_FALSE(inner.hasProperty(QTextFormat::TableCellTopBorder));
    EXPECT_EQ(inner.bottomBorder(), 1);
    // Widths as the \cellx edges give them: 2835 and 6435 twips of the page's text width.
    const QTextTableFormat f = t->format();
    ASSERT_EQ(f.columnWidthConstraints().size(), 2);
    EXPECT_NEAR(f.columnWidthConstraints()[0].rawValue(), 100.0 * 2835 / 9270, 0.01);
    // The page is 11906 twips wide with margins of 1134 and 567, which leaves 10205; the table's
    // 9270 are 90.84 percent of that.
    EXPECT_NEAR(f.width().rawValue(), 100.0 * 9270 / (11906 - 1134 - 567), 0.01);
    EXPECT_EQ(formatOf(mDoc, "Coolant").fontPointSize(), 12);
    EXPECT_EQ(mDoc.lastBlock().text(), "End of the list.");
}
