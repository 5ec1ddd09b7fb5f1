/*
 * Puts two event filters on the whole application and turns an exception that escapes an event
 * into a queued message, reporting the event as not handled.
 */
#include "platform/application.h"

#include "platform/errors.h"
#include "platform/widgets.h"

TrainerApplication::TrainerApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(new ClickGate(this));
    // Qt runs the filter installed last first, so KeyRepeatGate sees an event before ClickGate.
    installEventFilter(new KeyRepeatGate(this));
}

bool TrainerApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const FileError &e) {
        queueErrorMessage(e.message());
    } catch (const std::exception &e) {
        queueErrorMessage(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
