#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// A failed file operation. Its text names the file. Nothing inside a handler catches it: the
// event boundary (guardEvent) shows it and the rest of the handler is skipped, so what the handler
// changed before the failure stays.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &message)
        : std::runtime_error(message.toStdString()), mMessage(message)
    {
    }
    const QString &message() const { return mMessage; }

private:
    QString mMessage;
};

// Runs one event's work; a FileError (or any other exception) ends it and is shown with
// showMessage. Returns false when the work was cut short.
bool guardEvent(const std::function<void()> &work);
