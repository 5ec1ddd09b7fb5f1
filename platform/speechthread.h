#pragma once

#include "platform/speech.h"

#include <QThread>

// The platform's speech, living on the speech thread: open() finds the engine and voice (and
// reports unavailable() when there is none), speak() and stop() act as SpeechEngine's do.
class SpeechBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void open(const SpeechSettings &settings) = 0;
    virtual void speak(int id, const QString &text) = 0;
    virtual void stop() = 0;

signals:
    void spoken(int id);
    void unavailable(const QString &message);
};

// Defined by the platform's speech file (speech_qt.cpp or speech_sapi.cpp).
std::unique_ptr<SpeechBackend> createSystemSpeechBackend();

// A SpeechEngine whose backend runs on a thread of its own, so that connecting to a speech
// service, loading a voice or a slow engine never holds up the window. The thread and the
// backend start with the first text, so a trainer that never reads aloud pays nothing.
class ThreadedSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    ThreadedSpeechEngine(std::unique_ptr<SpeechBackend> backend, const SpeechSettings &settings);
    ~ThreadedSpeechEngine() override;

    void speak(int id, const QString &text) override;
    void stop() override;

private:
    void ensureStarted();

    QThread mThread;
    SpeechBackend *mBackend;
    SpeechSettings mSettings;
    bool mStarted = false;
};
