// Speech on Linux: Qt's text-to-speech, through speech-dispatcher where it runs (it knows the
// desktop's voices and sound output), else through flite.
#include "platform/speechthread.h"

#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>

namespace {

class QtSpeechBackend : public SpeechBackend
{
public:
    void open(const SpeechSettings &settings) override
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        for (const QString &name : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
            if (!engines.contains(name))
                continue;
            auto *tts = new QTextToSpeech(name, this);
            // An engine whose default language (the desktop's) has no voice starts in the error
            // state, yet speaks once given a language it has: what counts is that it has one.
            if (!tts->availableLocales().isEmpty() && chooseVoice(tts, settings.voice)) {
                mTts = tts;
                break;
            }
            delete tts;
        }
        if (!mTts) {
            fail(speechNoVoiceMessage());
            return;
        }
        mTts->setRate(settings.rate);
        connect(mTts, &QTextToSpeech::stateChanged, this, &QtSpeechBackend::onState);
        connect(mTts, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason reason, const QString &) {
                    if (reason == QTextToSpeech::ErrorReason::Input) {
                        finishText(); // a text the voice cannot say is passed over
                        return;
                    }
                    fail(reason == QTextToSpeech::ErrorReason::Playback ? speechNoSoundMessage()
                                                                        : speechNoVoiceMessage());
                });
    }

    void speak(int id, const QString &text) override
    {
        if (!mTts || mFailed)
            return;
        mId = id;
        mHeardSpeaking = false;
        mTts->say(text);
    }

    void stop() override
    {
        mId = -1;
        if (mTts && !mFailed)
            mTts->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

private:
    // The voice named in the settings, in whatever language; else an English voice, as the
    // trainer's texts are English whatever the desktop's language; else any voice at all. The
    // engine offers the voices of one language at a time.
    static bool chooseVoice(QTextToSpeech *tts, const QString &name)
    {
        const QList<QLocale> locales = tts->availableLocales();
        if (!name.isEmpty()) {
            for (const QLocale &locale : locales) {
                tts->setLocale(locale);
                const QList<QVoice> voices = tts->availableVoices();
                for (const QVoice &v : voices) {
                    if (v.name().compare(name, Qt::CaseInsensitive) == 0) {
                        tts->setVoice(v);
                        return true;
                    }
                }
            }
        }
        QList<QLocale> order = locales;
        std::stable_partition(order.begin(), order.end(), [](const QLocale &l) {
            return l.language() == QLocale::English;
        });
        for (const QLocale &locale : order) {
            tts->setLocale(locale);
            if (!tts->availableVoices().isEmpty())
                return true;
        }
        return !tts->availableVoices().isEmpty();
    }

    void onState(QTextToSpeech::State state)
    {
        // A text is done when the engine, having begun it, is ready again; the ready of a text
        // it was told to drop comes before the new text begins and is not taken for its end.
        if (state == QTextToSpeech::Speaking)
            mHeardSpeaking = true;
        else if (state == QTextToSpeech::Ready && mHeardSpeaking)
            finishText();
    }

    void finishText()
    {
        const int id = mId;
        mId = -1;
        mHeardSpeaking = false;
        if (id >= 0)
            emit spoken(id);
    }

    void fail(const QString &message)
    {
        if (mFailed)
            return;
        mFailed = true;
        emit unavailable(message);
    }

    QTextToSpeech *mTts = nullptr;
    int mId = -1;
    bool mHeardSpeaking = false;
    bool mFailed = false;
};

} // namespace

std::unique_ptr<SpeechBackend> createSystemSpeechBackend()
{
    return std::make_unique<QtSpeechBackend>();
}
