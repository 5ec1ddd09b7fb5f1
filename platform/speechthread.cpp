/*
 * Passes speech requests to a backend living on its own thread, and the backend's signals back the
 * same way. Requests are queued calls, so the caller does not wait and the backend gets them in
 * the order sent, open() ahead of the first text. The first speak() starts the thread; the
 * destructor ends it and waits.
 */
#include "platform/speechthread.h"

ThreadedSpeechEngine::ThreadedSpeechEngine(std::unique_ptr<SpeechBackend> backend,
                                           const SpeechSettings &settings)
    : mBackend(backend.release()), mSettings(settings)
{
    mThread.setObjectName(QStringLiteral("speech"));
    mBackend->moveToThread(&mThread);
    connect(mBackend, &SpeechBackend::spoken, this, &SpeechEngine::spoken, Qt::QueuedConnection);
    connect(mBackend, &SpeechBackend::unavailable, this, &SpeechEngine::unavailable,
            Qt::QueuedConnection);
    // Deferred deletes are still carried out while the thread finishes, so the backend is
    // destroyed on its own thread.
    connect(&mThread, &QThread::finished, mBackend, &QObject::deleteLater);
}

ThreadedSpeechEngine::~ThreadedSpeechEngine()
{
    // A thread that never ran sends no finished(), so the backend is deleted here.
    if (!mStarted) {
        delete mBackend;
        return;
    }
    SpeechBackend *backend = mBackend;
    QMetaObject::invokeMethod(backend, [backend] { backend->stop(); }, Qt::QueuedConnection);
    mThread.quit();
    mThread.wait();
}

void ThreadedSpeechEngine::ensureStarted()
{
    if (mStarted)
        return;
    mStarted = true;
    mThread.start();
    SpeechBackend *backend = mBackend;
    const SpeechSettings settings = mSettings;
    QMetaObject::invokeMethod(backend, [backend, settings] { backend->open(settings); },
                              Qt::QueuedConnection);
}

void ThreadedSpeechEngine::speak(int id, const QString &text)
{
    ensureStarted();
    SpeechBackend *backend = mBackend;
    QMetaObject::invokeMethod(backend, [backend, id, text] { backend->speak(id, text); },
                              Qt::QueuedConnection);
}

void ThreadedSpeechEngine::stop()
{
    // Nothing has been said yet, and a stop alone should not start the thread.
    if (!mStarted)
        return;
    SpeechBackend *backend = mBackend;
    QMetaObject::invokeMethod(backend, [backend] { backend->stop(); }, Qt::QueuedConnection);
}

std::unique_ptr<SpeechEngine> createSystemSpeechEngine(const SpeechSettings &settings)
{
    return std::make_unique<ThreadedSpeechEngine>(createSystemSpeechBackend(), settings);
}
