#pragma once

#include <QString>
#include <functional>
#include <stdexcept>
#include <utility>

// A failed file operation. Its text names the file. Nothing inside a handler catches it: the guard
// around the handler (runGuarded) ends the handler there, so what the handler changed before the
// failure stays, and shows the message once the event is done.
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

// Runs one event's work and shows at once, with showMessage, what it throws. For work inside a
// handler that must go on when one step fails. Returns false when the work was cut short.
bool guardEvent(const std::function<void()> &work);

// Runs a handler. What it throws goes no further: the message is queued and shown when control is
// back in the event loop, so the toolkit finishes the event that started the handler first. While
// a message is queued or open, no guarded handler runs (returns false then): a handler never runs
// again behind its own message, and the message's own events cannot stack up more messages.
// Returns false when the handler did not run or was cut short.
bool runGuarded(const std::function<void()> &handler);

// Queues a message as runGuarded does; the event boundary uses it for errors no handler caught.
void queueErrorMessage(const QString &text);

// True while a message of a handler is queued or any message is open.
bool handlersHeld();

// A handler wrapped for a signal-slot connection: connect(sender, signal, this,
// guarded(this, &TForm2::Handler)) or guarded([..] { ... }).
template <typename Fn>
auto guarded(Fn fn)
{
    return [fn = std::move(fn)]() mutable { runGuarded(fn); };
}

// A handler's result, if it has one, is not wanted by a signal.
template <typename Receiver, typename Result>
auto guarded(Receiver *receiver, Result (Receiver::*handler)())
{
    return [receiver, handler] { runGuarded([&] { (receiver->*handler)(); }); };
}
