#pragma once

#include "platform/speech.h"

// A speech engine for tests: records what it is asked to say and when it is stopped, and says a
// text to its end only when told (finishText) or, with autoFinish, on the next turn of the event
// loop. setUnavailable() makes it report that it cannot speak.
class RecordingSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    using SpeechEngine::SpeechEngine;

    void speak(int id, const QString &text) override;
    void stop() override;

    // What the engine was asked, in order: "say: <text>" and "stop".
    const QStringList &log() const { return mLog; }
    // The texts said, in order, without the stops.
    QStringList texts() const;
    // The text being said now, empty when silent.
    const QString &current() const { return mCurrent; }

    // Ends the text being said as if the voice had reached its end.
    void finishText();
    void setAutoFinish(bool on) { mAutoFinish = on; }
    void setUnavailable(const QString &message);

private:
    QStringList mLog;
    QString mCurrent;
    int mId = -1;
    bool mAutoFinish = false;
};
