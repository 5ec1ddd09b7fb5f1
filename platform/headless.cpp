/*
 * Picks Qt's offscreen platform through the environment when neither a display nor a platform is
 * named there; an empty variable counts as unset.
 */
#include "platform/headless.h"

#include <QByteArray>
#include <QtGlobal>

bool chooseOffscreenWithoutDisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return false;
#else
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
#endif
}
