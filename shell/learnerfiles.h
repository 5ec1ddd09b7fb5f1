#pragma once

#include <QString>
#include <QStringList>

class TextList;

// The learner's progress file "<name>.sav" in the program folder.
QString progressPath(const QString &name);
// The learner record "doc\<name>.lrn".
QString learnerRecordPath(const QString &name);
// A new learner record: the name and six lines "0".
QStringList newLearnerRecord(const QString &name);
// Fills a progress file shortened by hand up to its three lines with their values at creation.
void padProgressFile(TextList &saver, const QString &name);

// A name can be part of a file name: not empty, no folder separators or characters file systems
// refuse, not "." or "..", no control characters, no trailing blank or dot.
bool isUsableLearnerName(const QString &name);
QString learnerNameRules();
// A name whose learner record would be one of the program's own files in doc.
bool isReservedLearnerName(const QString &name);
QString reservedNameMessage();
