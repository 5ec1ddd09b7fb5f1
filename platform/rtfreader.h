#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF as word processors write it into a QTextDocument, replacing the document's content.
//
// Understood: groups and ignorable destinations, font and colour tables, the style sheet (each
// paragraph's style brings its formatting; style 0 is what \plain returns to, 12 points when
// nothing says otherwise), character formatting (bold, italic, underline, strike-through, size,
// font, colours, super- and subscript, hidden text), paragraph formatting (alignment, indents,
// space before and after, shading, tab stops and the default tab distance), code-page bytes by
// our own tables and Unicode characters with their fallbacks, the named special characters, list
// numbers and bullets as written, tables with their cells' widths, shading and borders, and PNG
// or JPEG pictures. Everything else is skipped. Bytes that do not start with "{\rtf" are shown
// as plain text, line by line. The reader makes one pass over the bytes without recursion (a
// table's words are also counted ahead once, to make its rows at once), so no input can make it
// crash or hang: unbalanced braces, truncation, deep nesting, huge numbers and binary data only
// cost what can be read; time and memory grow linearly with the input.
void readRtf(const QByteArray &rtf, QTextDocument *document);

// Loads an RTF file of the working folder into the document. Throws FileError naming the file
// when it cannot be read; the document then keeps its content.
void loadRtfFile(const QString &path, QTextDocument *document);
