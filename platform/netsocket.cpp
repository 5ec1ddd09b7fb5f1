/*
 * Closes a socket with Winsock's closesocket on Windows, with close elsewhere.
 */
#include "platform/netsocket.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <unistd.h>
#endif

void closeNetSocket(qintptr socket)
{
#ifdef Q_OS_WIN
    ::closesocket(SOCKET(socket));
#else
    ::close(int(socket));
#endif
}
