#include "update/curlthread.h"

CurlThread::~CurlThread()
{
    quit();
    wait();
}

bool CurlThread::stop()
{
    silence();
    mStopping = true;
    mSockets.shutAll();
    {
        const std::lock_guard<std::mutex> lock(mMultiMutex);
        if (mMulti)
            curl_multi_wakeup(mMulti);
    }
    quit();
    if (wait(1500))
        return true;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    return false;
}

bool CurlThread::startMulti()
{
    const std::lock_guard<std::mutex> lock(mMultiMutex);
    if (!mMulti) {
        mMulti = curl_multi_init();
        if (mMulti)
            curl_multi_setopt(mMulti, CURLMOPT_MAXCONNECTS, 1L);
    }
    return mMulti != nullptr;
}

void CurlThread::endMulti()
{
    const std::lock_guard<std::mutex> lock(mMultiMutex);
    if (mMulti)
        curl_multi_cleanup(mMulti); // closes a kept connection, whose socket may be shut
    mMulti = nullptr;
}

// libcurl 7.88 sometimes sets no wake-up while it waits to open a passive data connection on a
// kept control connection; a short wait lets it go on after at most that long (its own blocking
// call waits up to a second there).
CURLcode CurlThread::perform(CURL *h)
{
    if (mStopping || !mMulti)
        return CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(mMulti, h) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    bool finished = false;
    while (!finished && !mStopping) {
        int running = 0;
        if (curl_multi_perform(mMulti, &running) != CURLM_OK)
            break;
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(mMulti, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                result = msg->data.result;
                finished = true;
            }
        }
        if (!finished && curl_multi_poll(mMulti, nullptr, 0, 20, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(mMulti, h); // the connection stays in the multi handle's cache
    return finished ? result : CURLE_ABORTED_BY_CALLBACK;
}
