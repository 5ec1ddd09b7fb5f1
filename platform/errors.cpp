#include "platform/errors.h"

#include "platform/message.h"

bool guardEvent(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const FileError &e) {
        showMessage(e.message());
    } catch (const std::exception &e) {
        showMessage(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
