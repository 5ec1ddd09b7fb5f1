#pragma once

#include <QString>

// Finds a file or folder of the working folder by a path written with '\' or '/', matching each
// name without regard to case. Existing names come back in their stored spelling; names that do
// not exist yet keep the spelling given, so new files take the program's spelling.
QString resolvePath(const QString &path);

// True when the resolved path names an existing file (not a folder).
bool fileExists(const QString &path);
// True when the resolved path names an existing folder.
bool folderExists(const QString &path);
// A key that names a regular file's present contents as far as the file system tells (its identity,
// size and modification time); empty when the (already resolved) path is no regular file.
QString fileIdentity(const QString &resolved);
// Deletes a file when it exists; returns false when it exists and could not be deleted.
bool deleteFile(const QString &path);

// The number of entries of a folder (a path as given, not resolved) that are not folders:
// files, hidden ones included, and other non-folder entries such as links that lead nowhere.
// 0 when it is no folder.
int countFolderFiles(const QString &folder);

// The path as a learner reads it in a message (with the platform's separators).
QString nativePath(const QString &path);
