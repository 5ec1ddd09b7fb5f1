#pragma once

#include <QList>
#include <QString>

// One problem found in a question bank: the file, the line (1-based as an editor shows it, 0 for
// the file as a whole) and what is wrong.
struct BankFinding
{
    QString file;
    int line = 0;
    QString message;

    // "folder/12.lrn:9: message", "folder/12.lrn: message" for the whole file, or the message
    // alone for the bank as a whole (file empty).
    QString toString() const;
};

// The result of checking a bank folder.
struct BankReport
{
    int fileCount = 0;      // files the trainer counts as questions (N)
    QList<BankFinding> findings;
};

// Checks a question bank folder as the trainer reads it: every file in the folder counts as a
// question, questions run from 1 to N without gaps, each file holds eleven lines, line 9 is an
// answer key a1 to d1, line 10 a category 1 to 3, and line 11 a picture code that is "0", a
// built-in diagram ("lv", "m") or the name of a picture in the images folder. Names are matched
// without regard to case. The folders must exist; the caller checks that.
BankReport checkBank(const QString &bankFolder, const QString &imagesFolder);
