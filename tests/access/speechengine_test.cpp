// Read aloud through the real engine of this platform: Qt's text-to-speech talking to a
// speech-dispatcher of the test's own (the flite voice, sound into ALSA's null device, as there
// is no sound card here). Skips, saying why, where speech-dispatcher or its flite module is
// missing.

#include "platform/speech.h"
#include "platform/speechpage.h"
#include "platform/widgets.h"

#include <QStackedWidget>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The module is looked for apart from the server, since speech-dispatcher can be installed without
// it.
const char kModule[] = "/usr/lib/speech-dispatcher-modules/sd_flite";

// Gives each test a server, socket and configuration of its own in a temporary folder. The client
// side finds that server through the environment, so a test creates its engine only after SetUp
// has set the variables.
class RealSpeech : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("speech-dispatcher").isEmpty() || !QFile::exists(kModule))
            GTEST_SKIP() << "speech-dispatcher with its flite module is not installed "
                            "(scripts/deps.sh installs them)";
        ASSERT_TRUE(mDir.isValid());
        const QString conf = mDir.filePath("conf");
        QDir().mkpath(conf + "/modules");
        QFile::copy("/etc/speech-dispatcher/modules/flite.conf", conf + "/modules/flite.conf");
        writeFile(conf + "/speechd.conf", "AudioOutputMethod \"alsa\"\n"
                                          "AddModule \"flite\" \"sd_flite\" \"flite.conf\"\n"
                                          "DefaultModule flite\n");
        writeFile(mDir.filePath("asound.conf"), "pcm.!default { type null }\n");
        const QString socket = mDir.filePath("speechd.sock");
        // Set before the start because the server inherits this environment. ALSA then reads only
        // the file written above, whose default device discards the sound.
        qputenv("ALSA_CONFIG_PATH", mDir.filePath("asound.conf").toLocal8Bit());
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toLocal8Bit());
        mServer.setProcessChannelMode(QProcess::MergedChannels);
        // With -s the server stays in the foreground, so mServer is the server itself and
        // terminate() reaches it. The timeout of 0 keeps it from ending while no client is
        // connected.
        mServer.start("speech-dispatcher", {"-s", "-t", "0", "-C", conf, "-S", socket, "-L",
                                            mDir.path(), "-P", mDir.filePath("pid")});
        ASSERT_TRUE(mServer.waitForStarted());
        QElapsedTimer t;
        t.start();
        // A started process is not yet listening; the socket file shows that clients can connect.
        while (!QFile::exists(socket) && t.elapsed() < 10000)
            QTest::qWait(50);
        ASSERT_TRUE(QFile::exists(socket)) << mServer.readAll().toStdString();
    }

    void TearDown() override
    {
        // Runs after a skipped or failed SetUp too, when the server may never have started.
        if (mServer.state() != QProcess::NotRunning) {
            mServer.terminate();
            if (!mServer.waitForFinished(5000))
                mServer.kill();
        }
        // The variables belong to the whole test process and would point later tests at a socket
        // whose server is gone.
        qunsetenv("SPEECHD_ADDRESS");
        qunsetenv("ALSA_CONFIG_PATH");
    }

    // Returns void because ASSERT_TRUE needs that. The file is closed on return, so its text is
    // complete before the server starts.
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Declared before mServer and so destroyed after it: the folder outlives the process that uses
    // it.
    QTemporaryDir mDir;
    QProcess mServer;
};

} // namespace

TEST_F(RealSpeech, SaysEveryPartToItsEnd)
{
    Speaker speaker(createSystemSpeechEngine(SpeechSettings{"kal16", 0.2}));
    QSignalSpy parts(&speaker, &Speaker::partStarted);
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy unavailable(&speaker, &Speaker::unavailable);
    speaker.say({"Which sign means stop?", "A red octagon."});
    // wait() sees only signals that arrive while it waits; the second check covers an end already
    // reported inside say().
    ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty())
        << "no end of speech; unavailable: "
        << (unavailable.isEmpty() ? "no" : unavailable.first().first().toString().toStdString());
    EXPECT_TRUE(unavailable.isEmpty());
    ASSERT_EQ(parts.size(), 2);
    // Parts count from 0, so the second signal carries 1, for "A red octagon."
    EXPECT_EQ(parts.at(1).first().toInt(), 1);
}

TEST_F(RealSpeech, StopEndsALongTextAndTheNextTextIsSaid)
{
    Speaker speaker(createSystemSpeechEngine(SpeechSettings{}));
    QSignalSpy finished(&speaker, &Speaker::finished);
    QStringList sentences;
    for (int i = 0; i < 400; ++i)
        sentences << QStringLiteral("Sentence %1 of a long page that is read aloud.").arg(i);
    speaker.say({sentences.join(' ')});
    QTest::qWait(1500);
    ASSERT_TRUE(speaker.isSpeaking()) << "the long text ended by itself within 1.5 s";
    speaker.stop();
    // No event loop runs between stop() and these checks, so the state and the finished signal
    // must both have changed within the call.
    EXPECT_FALSE(speaker.isSpeaking());
    EXPECT_EQ(finished.size(), 1);
    // The engine is free again at once: a new text is said to its end.
    speaker.say({"Next question."});
    ASSERT_TRUE(finished.wait(30000));
    // One signal from stop() and one from the end of "Next question."
    EXPECT_EQ(finished.size(), 2);
    EXPECT_TRUE(speaker.isAvailable());
}

TEST_F(RealSpeech, WithoutSpeechDispatcherTheFallbackSpeaksOrSaysWhyItCannot)
{
    // No speech-dispatcher at this address: flite directly, which needs a sound output.
    qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock");
    // Created after the address has changed, so the fixture's running server is not used.
    Speaker speaker(createSystemSpeechEngine(SpeechSettings{}));
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy unavailable(&speaker, &Speaker::unavailable);
    speaker.say({"Hello."});
    QElapsedTimer t;
    t.start();
    // Either signal settles the outcome, and a spy's wait() watches just one, so both are polled
    // for up to 30 s.
    while (finished.isEmpty() && unavailable.isEmpty() && t.elapsed() < 30000)
        QTest::qWait(50);
    if (!unavailable.isEmpty()) {
        const QString message = unavailable.first().first().toString();
        EXPECT_TRUE(message == speechNoSoundMessage() || message == speechNoVoiceMessage())
            << message.toStdString();
        EXPECT_FALSE(speaker.isAvailable());
    } else {
        ASSERT_FALSE(finished.isEmpty()) << "neither spoke nor said why it cannot";
    }
}

TEST_F(RealSpeech, ReadingStartsOnItsPageAndStopsWhenThePageChanges)
{
    setSharedSpeechEngine(createSystemSpeechEngine(SpeechSettings{}));
    QStackedWidget pages;
    auto *question = new QWidget;
    auto *menu = new QWidget;
    question->setObjectName("QuestionT");
    // The first widget added becomes the current page, so the question is in front when reading
    // starts.
    pages.addWidget(question);
    pages.addWidget(menu);
    QStringList sentences;
    for (int i = 0; i < 200; ++i)
        sentences << QStringLiteral("Sentence %1 of a long question that is read aloud.").arg(i);
    PageReader *reader = PageReader::attach(question, {10, 10, 120, 24}, [&] {
        ReadingParts parts;
        parts.parts << sentences.join(' ');
        return parts;
    });
    QSignalSpy finished(&sharedSpeaker(), &Speaker::finished);
    reader->button()->click();
    QTest::qWait(1500);
    ASSERT_TRUE(reader->isReading()) << "the voice ended a long text within 1.5 s";
    EXPECT_TRUE(sharedSpeaker().isAvailable()) << sharedSpeaker().unavailableMessage().toStdString();
    // The test never calls stop() itself; the page change alone has to end the reading.
    pages.setCurrentWidget(menu);
    // Silent at once, without waiting for the voice.
    EXPECT_FALSE(reader->isReading());
    EXPECT_FALSE(sharedSpeaker().isSpeaking());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(reader->button()->text(), "Read aloud (F5)");
    // The shared engine outlasts the test body, so it is replaced before TearDown ends the server
    // it talks to.
    setSharedSpeechEngine(nullptr);
}
