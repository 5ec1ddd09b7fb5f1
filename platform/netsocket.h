#pragma once

#include <QtGlobal>

// Closing a network socket descriptor, which each system does its own way (libcurl leaves it to
// us once we open its sockets ourselves).
void closeNetSocket(qintptr socket);
