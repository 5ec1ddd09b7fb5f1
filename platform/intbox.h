#pragma once

#include <QString>

// A hidden integer box: holds its value as decimal text. A text that is not a whole number reads
// as 0; no range is applied.
class IntBox
{
public:
    int value() const
    {
        bool ok = false;
        const int v = mText.trimmed().toInt(&ok);
        return ok ? v : 0;
    }
    void setValue(int v) { mText = QString::number(v); }
    const QString &text() const { return mText; }
    void setText(const QString &t) { mText = t; }

private:
    QString mText = QStringLiteral("0");
};

// Reads a decimal whole number as the hidden boxes do: anything else is 0.
inline int toIntOrZero(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}
