#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF as word processors write it into a QTextDocument, replacing the document's content.
//
// Understood: groups and ignorable destinations, font and colour tables, character formatting
// (bold, italic, underline, strike-through, size, font, colours, super- and subscript, hidden
// text), paragraph formatting (alignment, indents, space before and after), code-page bytes and
// Unicode characters with their fallbacks, the named special characters, list numbers and bullets
// as written, simple tables and PNG or JPEG pictures. Everything else is skipped. The reader makes
// one pass over the bytes without recursion, so no input can make it crash or hang: unbalanced
// braces, truncation, deep nesting, huge numbers and binary data only cost what can be read.
void readRtf(const QByteArray &rtf, QTextDocument *document);

// Loads an RTF file of the working folder into the document. Throws FileError naming the file
// when it cannot be read; the document then keeps its content.
void loadRtfFile(const QString &path, QTextDocument *document);
