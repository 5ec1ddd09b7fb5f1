#pragma once

#include "update/ftpcurl.h"

#include <QThread>

#include <atomic>
#include <mutex>

// A thread that runs libcurl transfers to their end with libcurl's own waits, which block this
// thread only. Its multi handle and its easy handles' sockets are its own: another thread ends
// them early with stop(), which shuts the sockets (SocketWatch) and wakes libcurl's wait, so a
// running transfer ends at once without a goodbye to wait for.
class CurlThread : public QThread
{
public:
    ~CurlThread() override;

    // Stops every report, ends the connections at once and then the thread. A thread that does
    // not end in time (libcurl stuck outside any socket, such as a name look-up) is left to end
    // on its own and delete itself; the caller must then let go of it (false).
    bool stop();

protected:
    // Called first by stop(), on the stopping thread: no report may leave after it returns.
    virtual void silence() = 0;

    // On this thread: makes and ends the multi handle (which keeps at most one connection).
    bool startMulti();
    void endMulti();
    // Runs one transfer of the handle to its end: done, failed, out of time, or stopped.
    CURLcode perform(CURL *handle);
    bool stopping() const { return mStopping; }

    ftpcurl::SocketWatch mSockets;

private:
    std::atomic<bool> mStopping{false};
    // Made and ended on this thread; the mutex guards its pointer for stop()'s wake-up call.
    std::mutex mMultiMutex;
    CURLM *mMulti = nullptr;
};
