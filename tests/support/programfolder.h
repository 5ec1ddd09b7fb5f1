#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A temporary program folder for one test: doc and images exist, the test changes into it, and
// leaves it (removing it) at the end. Messages and launches are recorded instead of shown.
class ProgramFolder
{
public:
    explicit ProgramFolder(bool withQuestionsFolder = true);
    ~ProgramFolder();

    QString path() const { return mDir.path(); }
    // Writes a file (relative to the folder), creating its folder.
    void write(const QString &relative, const QByteArray &bytes) const;
    // Writes lines as CR LF text in Windows-1252.
    void writeLines(const QString &relative, const QStringList &lines) const;
    QByteArray read(const QString &relative) const;
    // The file's lines (any encoding), or an empty list when it is missing.
    QStringList lines(const QString &relative) const;
    bool exists(const QString &relative) const;
    // Writes questions 1..n, each a valid eleven-line question of category 1.
    void writeQuestions(int n) const;
    // A small valid PNG at images/<name>.png.
    void writePicture(const QString &name) const;

    QStringList messages;
    QStringList launches;

private:
    QTemporaryDir mDir;
    QString mOldCurrent;
};

// An eleven-line question file body.
QStringList questionLines(int n, const QString &key = QStringLiteral("a1"),
                          const QString &category = QStringLiteral("1"),
                          const QString &picture = QStringLiteral("0"));
