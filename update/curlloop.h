#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <map>

class QSocketNotifier;

// Drives libcurl transfers from the window's event loop (the program download): one multi handle
// whose sockets are watched by socket notifiers and whose time-outs run on a timer, so no network
// wait blocks the thread but the one libcurl makes inside its own call for the reply that ends a
// file transfer. A finished transfer's callback runs later from the event loop, never inside
// libcurl.
class CurlLoop : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(CURLcode)>;

    explicit CurlLoop(QObject *parent = nullptr);
    ~CurlLoop() override;

    // Starts the transfer set up on the handle; done gets its result. False when libcurl would
    // not take it.
    bool start(CURL *easy, Done done);
    // Ends the handle's transfer now without calling its callback, and closes every connection
    // it was using at once (no goodbye to wait for).
    void cancel(CURL *easy);
    bool isRunning(CURL *easy) const { return mRunning.count(easy) != 0; }
    // Shuts the sockets the loop watches and the handle's last connection: for closing a handle
    // without waiting for the server.
    void dropConnections(CURL *easy);

    CURLM *multi() const { return mMulti; }

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(CURL *easy, curl_socket_t s, int what, void *loop, void *);
    static int onTimer(CURLM *, long timeoutMs, void *loop);
    void watch(curl_socket_t s, int what);
    void unwatch(curl_socket_t s);
    void act(curl_socket_t s, int flags);
    void collectFinished();

    CURLM *mMulti = nullptr;
    QTimer mTimer;
    // While a transfer runs, libcurl is also asked now and then whether anything is due: on some
    // steps (a passive data connection made after a reply) it sets no time-out to wake it.
    QTimer mKick;
    std::map<curl_socket_t, Watch> mSockets;
    std::map<CURL *, Done> mRunning;
    // The connection a finished transfer left open for the next one: idle connections are not
    // watched, so this is how the loop reaches it to close it at once.
    curl_socket_t mIdle = CURL_SOCKET_BAD;
};
