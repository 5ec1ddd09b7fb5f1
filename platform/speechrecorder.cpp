/*
 * Logs each request instead of making sound, and holds one current text whose id finishText()
 * sends back through spoken().
 */
#include "platform/speechrecorder.h"

#include <QTimer>

void RecordingSpeechEngine::speak(int id, const QString &text)
{
    mLog.append(QStringLiteral("say: ") + text);
    mId = id;
    mCurrent = text;
    if (mAutoFinish) {
        // Comparing ids makes the callback do nothing after a stop() or a newer speak().
        QTimer::singleShot(0, this, [this, id] {
            if (mId == id)
                finishText();
        });
    }
}

void RecordingSpeechEngine::stop()
{
    mLog.append(QStringLiteral("stop"));
    mId = -1;
    mCurrent.clear();
}

QStringList RecordingSpeechEngine::texts() const
{
    QStringList said;
    for (const QString &entry : mLog) {
        if (entry.startsWith(QLatin1String("say: ")))
            said.append(entry.mid(5));
    }
    return said;
}

void RecordingSpeechEngine::finishText()
{
    // Cleared before the signal, so a slot that calls speak() keeps its new text.
    const int id = mId;
    mId = -1;
    mCurrent.clear();
    if (id >= 0)
        emit spoken(id);
}

void RecordingSpeechEngine::setUnavailable(const QString &message)
{
    emit unavailable(message);
}
