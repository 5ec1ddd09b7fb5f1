#pragma once

#include <QString>

class QRandomGenerator;

// The number of entries of the folder "adds" that are not folders (hidden and system files
// included); 0 when the folder is missing. Read afresh at every call.
int Countadds();

// The advert picture of one rotation step: "adds\a<r>.png" with r drawn from 0 .. Countadds()-1,
// or an empty text when the folder holds nothing. The global generator is seeded once per run,
// so the order differs from run to run.
QString nextAdvert(QRandomGenerator *random = nullptr);
