/*
 * Names the build's platform, chosen when compiling: Windows or Linux.
 */
#include "platform/platforminfo.h"

QString platformName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows-x86_64");
#else
    return QStringLiteral("linux-x86_64");
#endif
}
