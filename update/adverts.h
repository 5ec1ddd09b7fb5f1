#pragma once

// The number of entries of the folder "adds" that are not folders (hidden and system files
// included); 0 when the folder is missing. Read afresh at every call.
int Countadds();
