// Speech on Windows: the system's voices through SAPI, polled on the speech thread.
#include "platform/speech_sapivoice.h"
#include "platform/speechthread.h"

#include <QTimer>

#include <cmath>

namespace {

// Finds the end of a text by polling: speak() starts the timer, and a tick that sees the voice
// done emits spoken() once. mId is -1 while no report is due.
class SapiSpeechBackend : public SpeechBackend
{
public:
    void open(const SpeechSettings &settings) override
    {
        std::string error;
        // Scales -1.0..1.0 to the voice's -10..10, rounding to the nearest step: -0.3 gives -3,
        // and 0.25 gives 3.
        if (!mVoice.open(settings.voice.toStdWString(), int(std::lround(settings.rate * 10)),
                         &error)) {
            mFailed = true;
            emit unavailable(speechNoVoiceMessage());
            return;
        }
        mPoll.setInterval(50);
        connect(&mPoll, &QTimer::timeout, this, [this] {
            if (mId >= 0 && mVoice.done()) {
                const int id = mId;
                // The id and timer are reset before the signal, so a slot that calls speak()
                // directly keeps its new id and running timer.
                mId = -1;
                mPoll.stop();
                emit spoken(id);
            }
        });
    }

    void speak(int id, const QString &text) override
    {
        if (mFailed)
            return;
        const SapiVoice::SpeakResult result = mVoice.speak(text.toStdWString());
        if (result != SapiVoice::SpeakResult::Speaking) {
            // A failed start is final: later calls return at once, so unavailable() is not
            // repeated.
            mFailed = true;
            emit unavailable(result == SapiVoice::SpeakResult::NoVoice ? speechNoVoiceMessage()
                                                                      : speechNoSoundMessage());
            return;
        }
        mId = id;
        mPoll.start();
    }

    void stop() override
    {
        mId = -1;
        mPoll.stop();
        mVoice.stop();
    }

private:
    SapiVoice mVoice;
    QTimer mPoll{this};
    int mId = -1;
    bool mFailed = false;
};

} // namespace

std::unique_ptr<SpeechBackend> createSystemSpeechBackend()
{
    return std::make_unique<SapiSpeechBackend>();
}
