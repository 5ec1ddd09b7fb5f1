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
// The question position a returning learner starts from, given the saved question number: two
// before it (the next step shows the one after), and never before the first question.
int returningPosition(int savedQuestion);
// Fills a learner record shortened by hand up to its seven lines; a missing line reads "0".
void padLearnerRecord(TextList &record);
// Fills a progress file shortened by hand up to its three lines with their values at creation.
void padProgressFile(TextList &saver, const QString &name);

// A name can be part of a file name: not empty, no folder separators or characters file systems
// refuse, not "." or "..", no control characters, no trailing blank or dot.
bool isUsableLearnerName(const QString &name);
// The longest name a learner may use, in characters.
constexpr int kMaxLearnerNameLength = 100;
// Why a name that is not usable is turned away: too long, or the characters it may not hold.
QString learnerNameRules(const QString &name);
// A name whose learner record would be one of the program's own files in doc.
bool isReservedLearnerName(const QString &name);
QString reservedNameMessage();
