/*
 * Reads the speech settings from an INI file and plays a list of texts through a SpeechEngine, one
 * at a time. say() and sayPart() hand begin() a queue of indexes into mParts; next() takes one
 * index off and gives its text to the engine, whose spoken signal leads through onSpoken() to the
 * next text or the end of the run. mId is raised for each text and at stop(), so late reports
 * about earlier texts can be told apart. Once the engine has reported itself unavailable, begin()
 * starts nothing more.
 */
#include "platform/speech.h"

#include "platform/paths.h"

#include <QSettings>

namespace {

QString iniText(const QSettings &ini, const QString &key)
{
    // An unquoted value holding a comma reads as a list.
    const QVariant v = ini.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

double SpeechSettings::parseRate(const QString &text)
{
    QString t = text.trimmed();
    const bool percent = t.endsWith(QLatin1Char('%'));
    if (percent)
        t.chop(1);
    bool ok = false;
    double rate = t.trimmed().toDouble(&ok);
    if (!ok || rate != rate)
        return 0.0;
    if (percent)
        rate /= 100.0;
    // "150%" becomes 1.5 and ends as 1.0; a plain "30" without the percent sign also ends as 1.0.
    return qBound(-1.0, rate, 1.0);
}

SpeechSettings SpeechSettings::load(const QString &iniPath)
{
    SpeechSettings s;
    if (!fileExists(iniPath))
        return s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Speech"));
    s.voice = iniText(ini, QStringLiteral("Voice")).trimmed();
    s.rate = parseRate(iniText(ini, QStringLiteral("Rate")));
    return s;
}

SpeechSettings SpeechSettings::load()
{
    return load(resolvePath(QStringLiteral("TarvirUvevavaz.ini")));
}

QString speechNoVoiceMessage()
{
    return QStringLiteral("Read aloud is not available: no speech voice is installed");
}

QString speechNoSoundMessage()
{
    return QStringLiteral("Read aloud is not available: this computer has no sound output");
}

Speaker::Speaker(std::unique_ptr<SpeechEngine> engine, QObject *parent)
    : QObject(parent), mEngine(std::move(engine))
{
    if (!mEngine)
        mEngine = createSystemSpeechEngine(SpeechSettings::load());
    connect(mEngine.get(), &SpeechEngine::spoken, this, &Speaker::onSpoken);
    connect(mEngine.get(), &SpeechEngine::unavailable, this, &Speaker::onUnavailable);
}

Speaker::~Speaker()
{
    // The engine goes silent with us; nobody listens for its signals any more.
    mEngine->disconnect(this);
    mEngine->stop();
}

void Speaker::say(const QStringList &parts)
{
    mParts = parts;
    QList<int> queue;
    for (int i = 0; i < parts.size(); ++i) {
        // The queue keeps positions in the caller's list: with the middle one of three parts blank
        // it holds 0 and 2.
        if (!parts.at(i).trimmed().isEmpty())
            queue.append(i);
    }
    begin(queue);
}

void Speaker::sayPart(int index)
{
    if (index < 0 || index >= mParts.size() || mParts.at(index).trimmed().isEmpty())
        return;
    begin({index});
}

void Speaker::stop()
{
    if (!mSpeaking)
        return;
    // The state is cleared before finished() goes out, so a slot that calls say() from there
    // starts from silence.
    mSpeaking = false;
    mQueue.clear();
    ++mId; // whatever the engine still reports belongs to what was stopped
    mEngine->stop();
    emit finished();
}

void Speaker::begin(QList<int> queue)
{
    if (reportUnavailable())
        return;
    // Replacing a running text emits no second started(), as the run simply goes on with a new
    // queue.
    const bool wasSpeaking = mSpeaking;
    if (queue.isEmpty()) {
        stop();
        return;
    }
    mQueue = std::move(queue);
    mSpeaking = true;
    if (!wasSpeaking)
        emit started();
    next();
}

void Speaker::next()
{
    // Needs a non-empty queue; begin() and onSpoken() both check that first.
    mCurrent = mQueue.takeFirst();
    ++mId;
    mEngine->speak(mId, mParts.at(mCurrent));
    emit partStarted(mCurrent);
}

void Speaker::onSpoken(int id)
{
    if (!mSpeaking || id != mId)
        return;
    if (!mQueue.isEmpty()) {
        next();
        return;
    }
    mSpeaking = false;
    emit finished();
}

void Speaker::onUnavailable(const QString &message)
{
    if (!mUnavailableMessage.isEmpty())
        return;
    mUnavailableMessage = message.isEmpty() ? speechNoVoiceMessage() : message;
    // When nothing is being said, the message waits for the next begin() to report it.
    if (mSpeaking) {
        mSpeaking = false;
        mQueue.clear();
        emit finished();
        reportUnavailable();
    }
}

bool Speaker::reportUnavailable()
{
    if (mUnavailableMessage.isEmpty())
        return false;
    if (!mReported) {
        mReported = true;
        emit unavailable(mUnavailableMessage);
    }
    return true;
}
