#pragma once

// The lines of the publisher's signed statements (release, latest and question bank
// statements): "key=value" lines, LF or CR LF, blank lines passed over.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>

struct StatementLine
{
    QByteArray key;   // empty for a line that is not "key=value": no statement takes it
    QByteArray value; // the bytes after the first '='
};

// The statement's lines that are not blank, in their order, each split at its first '='.
QList<StatementLine> statementLines(const QByteArray &text);

// The statement's lines as keys and values when each key is one of the allowed ones and stands
// once; false for anything else.
bool statementFields(const QByteArray &text, const QList<QByteArray> &allowed,
                     QMap<QByteArray, QByteArray> *out);

// One or more ASCII decimal digits and nothing else.
bool isDecimalDigits(QByteArrayView text);
