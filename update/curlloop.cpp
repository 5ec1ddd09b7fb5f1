/*
 * Connects libcurl's socket interface to Qt's event loop. libcurl calls onSocket and onTimer to
 * say what it waits for, and these set up notifiers and a timer; when one fires, act hands the
 * event back to libcurl and collects finished transfers. mRunning holds a transfer's callback from
 * start until it finishes or is cancelled, and mSockets holds the notifiers of the watched
 * sockets. Ending a transfer early shuts its sockets before libcurl lets go of the handle.
 */
#include "update/curlloop.h"

#include "update/ftpcurl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

CurlLoop::CurlLoop(QObject *parent) : QObject(parent), mMulti(curl_multi_init())
{
    // Single shot, because libcurl asks through onTimer whenever it wants another time-out.
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    mKick.setInterval(50);
    connect(&mKick, &QTimer::timeout, this, [this] {
        // The timer stops itself at the first tick that finds no transfer, so an idle loop causes
        // no wake-ups.
        if (mRunning.empty())
            mKick.stop();
        else
            act(CURL_SOCKET_TIMEOUT, 0);
    });
    if (mMulti) {
        curl_multi_setopt(mMulti, CURLMOPT_SOCKETFUNCTION, &CurlLoop::onSocket);
        curl_multi_setopt(mMulti, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(mMulti, CURLMOPT_TIMERFUNCTION, &CurlLoop::onTimer);
        curl_multi_setopt(mMulti, CURLMOPT_TIMERDATA, this);
        // One kept connection at most, which is why the single mIdle is enough to reach it.
        curl_multi_setopt(mMulti, CURLMOPT_MAXCONNECTS, 1L);
    }
}

CurlLoop::~CurlLoop()
{
    while (!mRunning.empty())
        cancel(mRunning.begin()->first);
    dropConnections(nullptr);
    // A copy is walked because unwatch erases from mSockets.
    const auto sockets = mSockets;
    for (const auto &entry : sockets)
        unwatch(entry.first);
    if (mMulti)
        curl_multi_cleanup(mMulti);
}

bool CurlLoop::start(CURL *easy, Done done)
{
    // A handle already running is refused, as storing it again would replace the callback of its
    // current transfer.
    if (!mMulti || !easy || mRunning.count(easy))
        return false;
    mRunning[easy] = std::move(done);
    if (curl_multi_add_handle(mMulti, easy) != CURLM_OK) {
        mRunning.erase(easy);
        return false;
    }
    mKick.start();
    return true; // libcurl asks for a time-out at once, which starts the transfer
}

void CurlLoop::dropConnections(CURL *easy)
{
    // The entries stay in the map here; unwatch takes them out, so the walk is not disturbed.
    for (const auto &entry : mSockets)
        ftpcurl::shutdownSocket(entry.first);
    curl_socket_t last = CURL_SOCKET_BAD;
    if (easy && mRunning.count(easy) &&
        curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &last) == CURLE_OK)
        ftpcurl::shutdownSocket(last);
    ftpcurl::shutdownSocket(mIdle);
    // Forgotten at once, since the system may give the same number to a new socket that must not
    // be shut later.
    mIdle = CURL_SOCKET_BAD;
}

void CurlLoop::cancel(CURL *easy)
{
    if (!mRunning.count(easy))
        return;
    // This comes before the erase, because dropConnections looks up the last socket only for a
    // handle still in mRunning. It also comes before the removal, so libcurl finds the connection
    // already shut.
    dropConnections(easy);
    mRunning.erase(easy);
    curl_multi_remove_handle(mMulti, easy);
}

int CurlLoop::onSocket(CURL *, curl_socket_t s, int what, void *loop, void *)
{
    auto *self = static_cast<CurlLoop *>(loop);
    if (what == CURL_POLL_REMOVE)
        self->unwatch(s);
    else
        self->watch(s, what);
    return 0;
}

int CurlLoop::onTimer(CURLM *, long timeoutMs, void *loop)
{
    auto *self = static_cast<CurlLoop *>(loop);
    // A negative value means libcurl wants no time-out. Zero means at once, yet start(0) still
    // waits for the event loop, so libcurl is not entered again from its own callback.
    if (timeoutMs < 0)
        self->mTimer.stop();
    else
        self->mTimer.start(int(timeoutMs));
    return 0;
}

void CurlLoop::watch(curl_socket_t s, int what)
{
    Watch &w = mSockets[s];
    const auto make = [this, s](QSocketNotifier::Type type, int flag) {
        auto *n = new QSocketNotifier(qintptr(s), type, this);
        connect(n, &QSocketNotifier::activated, this, [this, s, flag] { act(s, flag); });
        return n;
    };
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    // Notifiers are made on first need and then switched on or off: a socket going from reading to
    // writing keeps its read notifier, disabled, and gains a write one.
    if (wantRead && !w.read)
        w.read = make(QSocketNotifier::Read, CURL_CSELECT_IN);
    if (wantWrite && !w.write)
        w.write = make(QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (w.read)
        w.read->setEnabled(wantRead);
    if (w.write)
        w.write->setEnabled(wantWrite);
}

void CurlLoop::unwatch(curl_socket_t s)
{
    const auto it = mSockets.find(s);
    if (it == mSockets.end())
        return;
    // The notifier may be the one whose signal is running now.
    for (QSocketNotifier *n : {it->second.read, it->second.write}) {
        if (n) {
            // Disabled now, because the deletion waits for the event loop and the socket may be
            // closed by then.
            n->setEnabled(false);
            n->deleteLater();
        }
    }
    mSockets.erase(it);
}

void CurlLoop::act(curl_socket_t s, int flags)
{
    int running = 0;
    // The running count is not used; finished transfers are found through libcurl's messages
    // instead.
    curl_multi_socket_action(mMulti, s, flags, &running);
    collectFinished();
}

void CurlLoop::collectFinished()
{
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(mMulti, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        // Handle and result are copied first, as msg does not outlive curl_multi_remove_handle.
        CURL *easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        mIdle = CURL_SOCKET_BAD;
        // Asked while the handle still belongs to the multi handle, which holds the kept
        // connection.
        if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &mIdle) != CURLE_OK)
            mIdle = CURL_SOCKET_BAD;
        curl_multi_remove_handle(mMulti, easy);
        const auto it = mRunning.find(easy);
        if (it == mRunning.end())
            continue;
        Done done = std::move(it->second);
        // The entry goes before the callback runs, so done can start the same handle again.
        mRunning.erase(it);
        // Later, from the event loop: the callback may start the next transfer or delete this
        // loop, neither of which may happen inside libcurl's own call. A loop deleted before
        // then calls nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = QPointer<CurlLoop>(this), done, result] {
                if (self)
                    done(result);
            },
            Qt::QueuedConnection);
    }
}
