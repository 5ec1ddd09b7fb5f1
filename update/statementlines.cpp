/*
 * Splits statement text into key and value lines and applies the strict rules the statement
 * parsers rely on. Keys and values are kept byte for byte, so a blank before a key makes it an
 * unknown one.
 */
#include "update/statementlines.h"

QList<StatementLine> statementLines(const QByteArray &text)
{
    QList<StatementLine> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        // This covers both a missing '=' and one in first place; "file=a=b" gives key "file" and
        // value "a=b".
        if (eq <= 0)
            lines.append({QByteArray(), line});
        else
            lines.append({line.left(eq), line.mid(eq + 1)});
    }
    return lines;
}

bool statementFields(const QByteArray &text, const QList<QByteArray> &allowed,
                     QMap<QByteArray, QByteArray> *out)
{
    QMap<QByteArray, QByteArray> values;
    for (const StatementLine &line : statementLines(text)) {
        if (!allowed.contains(line.key) || values.contains(line.key))
            return false;
        values.insert(line.key, line.value);
    }
    *out = values;
    return true;
}

bool isDecimalDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    // A sign, a blank or a decimal point fails here.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
