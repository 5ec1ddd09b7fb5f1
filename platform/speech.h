#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// How the trainer reads aloud, from the [Speech] group of TarvirUvevavaz.ini:
//   Voice=   the name of a voice of the speech engine; empty or unknown: the engine's default
//   Rate=    the speed, from -1.0 (slowest) through 0 (the voice's own) to 1.0 (fastest); a value
//            with a percent sign is read as a share of that range ("-30%" is -0.3). Values
//            outside the range are clamped, anything that is not a number reads 0.
struct SpeechSettings {
    QString voice;
    double rate = 0.0;

    // Reads the group from an INI file; a missing file or key gives the defaults.
    static SpeechSettings load(const QString &iniPath);
    // The same from TarvirUvevavaz.ini of the working folder.
    static SpeechSettings load();
    static double parseRate(const QString &text);
};

// The messages a learner sees when reading aloud cannot work on this computer.
QString speechNoVoiceMessage();
QString speechNoSoundMessage();

// One speech engine: says one text at a time, never blocking the caller. speak() replaces what
// is being said; stop() silences it at once. Each text carries the caller's id, and spoken(id)
// reports it said to its end; a stopped or replaced text is never reported. An engine that finds
// it cannot speak (no engine, no voice, no sound output) reports unavailable(message), at any
// time, and from then on says nothing.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void speak(int id, const QString &text) = 0;
    virtual void stop() = 0;

signals:
    void spoken(int id);
    void unavailable(const QString &message);
};

// The engine of this platform (Qt's text-to-speech on Linux, preferring speech-dispatcher and
// falling back to flite; the system's speech on Windows), running on a thread of its own.
std::unique_ptr<SpeechEngine> createSystemSpeechEngine(const SpeechSettings &settings);

// Reads a list of texts aloud, one part after the other: the read-aloud of a page is its parts
// (a question's stem, each option, ...), and a part can be said again on its own. Signals:
// started when speaking begins, partStarted(i) as part i of the list begins, finished when the
// last part is said or stop() ends it. When the engine cannot speak, the first say() or
// sayPart() after that is known emits unavailable(message) once; the caller shows the message
// once and the program goes on without speech.
class Speaker : public QObject
{
    Q_OBJECT
public:
    // Takes the engine; with none, the system's engine made from TarvirUvevavaz.ini.
    explicit Speaker(std::unique_ptr<SpeechEngine> engine = {}, QObject *parent = nullptr);
    ~Speaker() override;

    // Speaks the parts in order; empty parts are passed over (their index still counts).
    // Replaces anything being said.
    void say(const QStringList &parts);
    // Speaks part index of the last list again, alone.
    void sayPart(int index);
    void stop();

    bool isSpeaking() const { return mSpeaking; }
    // The part being said, -1 when silent.
    int currentPart() const { return mSpeaking ? mCurrent : -1; }
    const QStringList &parts() const { return mParts; }
    // False once the engine has said it cannot speak.
    bool isAvailable() const { return mUnavailableMessage.isEmpty(); }
    const QString &unavailableMessage() const { return mUnavailableMessage; }

signals:
    void started();
    void finished();
    void partStarted(int index);
    void unavailable(const QString &message);

private:
    void begin(QList<int> queue);
    void next();
    void onSpoken(int id);
    void onUnavailable(const QString &message);
    bool reportUnavailable();

    std::unique_ptr<SpeechEngine> mEngine;
    QStringList mParts;
    QList<int> mQueue;
    int mCurrent = -1;
    int mId = 0;
    bool mSpeaking = false;
    QString mUnavailableMessage;
    bool mReported = false;
};
