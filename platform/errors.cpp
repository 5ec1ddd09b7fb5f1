/*
 * Turns exceptions that escape event work into messages, shown at once or put off to the event
 * loop. The flag gQueued and messageOpen together decide whether another guarded handler may run.
 */
#include "platform/errors.h"

#include "platform/message.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

bool gQueued = false;

QString textOf(const std::exception &e)
{
    // A FileError gives its QString directly; its what() holds UTF-8, which would be read here as
    // local 8-bit text.
    if (const auto *file = dynamic_cast<const FileError *>(&e))
        return file->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

bool guardEvent(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        showMessage(textOf(e));
    }
    return false;
}

void queueErrorMessage(const QString &text)
{
    if (gQueued)
        return;
    gQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [text] {
        showMessage(text);
        // Cleared only after showMessage returns; from queueing until then, further texts are
        // dropped.
        gQueued = false;
    });
}

bool handlersHeld()
{
    return gQueued || messageOpen();
}

bool runGuarded(const std::function<void()> &handler)
{
    if (handlersHeld())
        return false;
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        queueErrorMessage(textOf(e));
    } catch (...) {
        queueErrorMessage(QStringLiteral("An unexpected error ended the last action."));
    }
    return false;
}
