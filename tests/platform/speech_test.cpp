/*
 * Drives a Speaker through a RecordingSpeechEngine that makes no sound and ends a text only when
 * told to, so each step between two parts can be looked at. The test plays the engine's side:
 * say() hands over the first text, finishText() reports it as said, and the speaker then hands
 * over the next or finishes. SpeakerFixture writes the signals down in one list, so the checks
 * cover their order as well as their number. The last test reads voice and rate from an ini file
 * without any engine.
 */
#include "platform/speech.h"
#include "platform/speechrecorder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A speaker over a recording engine, with the speaker's signals written down in order.
struct SpeakerFixture {
    // The unique_ptr in the next member takes ownership, so this pointer must not be deleted here.
    // It has to be declared before speaker, because members are initialised in the order of
    // declaration.
    RecordingSpeechEngine *engine = new RecordingSpeechEngine;
    Speaker speaker{std::unique_ptr<SpeechEngine>(engine)};
    QStringList events;

    SpeakerFixture()
    {
        QObject::connect(&speaker, &Speaker::started, [this] { events << "started"; });
        QObject::connect(&speaker, &Speaker::finished, [this] { events << "finished"; });
        // The number is the part's place in the list given to say(), counting the empty parts that
        // are passed over.
        QObject::connect(&speaker, &Speaker::partStarted,
                         [this](int i) { events << QStringLiteral("part %1").arg(i); });
        QObject::connect(&speaker, &Speaker::unavailable,
                         [this](const QString &m) { events << "unavailable: " + m; });
    }
};

} // namespace

TEST(Speaker, SaysThePartsInOrderPassingOverEmptyOnesAndFinishesOnce)
{
    SpeakerFixture f;
    // Parts 1 and 3 are empty or blank. They keep their places, so the parts said are 0, 2 and 4
    // and a caller can still match an index to its own list.
    f.speaker.say({"Which sign means stop?", "", "A red octagon", "  ", "A yellow diamond"});
    EXPECT_TRUE(f.speaker.isSpeaking());
    EXPECT_EQ(f.speaker.currentPart(), 0);
    // Each part goes to the engine only when the one before has been said.
    EXPECT_EQ(f.engine->texts(), QStringList({"Which sign means stop?"}));
    f.engine->finishText();
    EXPECT_EQ(f.speaker.currentPart(), 2);
    f.engine->finishText();
    f.engine->finishText();
    EXPECT_FALSE(f.speaker.isSpeaking());
    EXPECT_EQ(f.engine->texts(),
              QStringList({"Which sign means stop?", "A red octagon", "A yellow diamond"}));
    EXPECT_EQ(f.events, QStringList({"started", "part 0", "part 2", "part 4", "finished"}));
}

TEST(Speaker, StopSilencesAtOnceAndALateReportOfTheStoppedTextIsIgnored)
{
    SpeakerFixture f;
    f.speaker.say({"one", "two", "three"});
    f.engine->finishText();
    f.speaker.stop();
    EXPECT_FALSE(f.speaker.isSpeaking());
    // -1 stands for no part, since 0 is a real one.
    EXPECT_EQ(f.speaker.currentPart(), -1);
    EXPECT_EQ(f.engine->log(), QStringList({"say: one", "say: two", "stop"}));
    // An engine on another thread may still report the text it was saying when told to stop.
    for (int id = 0; id < 5; ++id)
        emit f.engine->spoken(id);
    f.speaker.stop(); // stopping a silent speaker does nothing
    EXPECT_EQ(f.engine->log(), QStringList({"say: one", "say: two", "stop"}));
    EXPECT_EQ(f.events, QStringList({"started", "part 0", "part 1", "finished"}));
}

TEST(Speaker, SayPartSaysOnePartOfTheLastListAgainAlone)
{
    SpeakerFixture f;
    f.speaker.say({"stem", "option 1", "option 2"});
    f.engine->finishText();
    f.engine->finishText();
    f.engine->finishText();
    f.events.clear();
    // The list outlives its own finish: part 1 can be said again after all three were done, and
    // "option 2" does not follow it.
    f.speaker.sayPart(1);
    f.engine->finishText();
    EXPECT_EQ(f.events, QStringList({"started", "part 1", "finished"}));
    EXPECT_EQ(f.engine->texts().last(), "option 1");
    // Parts that are not there, or empty, are not said.
    const int said = int(f.engine->texts().size());
    // With three parts the valid places are 0 to 2, so 3 is the first one past the end.
    for (int index : {-1, 3, 99})
        f.speaker.sayPart(index);
    EXPECT_EQ(f.engine->texts().size(), said);
    EXPECT_FALSE(f.speaker.isSpeaking());
}

TEST(Speaker, ANewListReplacesTheOneBeingSaidWithoutASecondStart)
{
    SpeakerFixture f;
    f.speaker.say({"first page", "more of it"});
    emit f.engine->spoken(0); // not the id of the text being said: ignored
    EXPECT_EQ(f.speaker.currentPart(), 0);
    f.speaker.say({"second page"});
    // One report is enough to finish: "more of it" was dropped together with the first list.
    f.engine->finishText();
    EXPECT_EQ(f.engine->texts(), QStringList({"first page", "second page"}));
    // Two "part 0" with no "finished" between them: a listener sees one speech whose text changed,
    // and need not reset itself half way.
    EXPECT_EQ(f.events, QStringList({"started", "part 0", "part 0", "finished"}));
    // An empty list ends what is being said.
    f.speaker.say({"third"});
    // No part is left to say, yet the list still replaces "third", so the speaker must stop and
    // not wait for a report.
    f.speaker.say({"", " "});
    EXPECT_FALSE(f.speaker.isSpeaking());
    EXPECT_EQ(f.events.last(), "finished");
}

TEST(Speaker, AnEngineThatCannotSpeakIsReportedOnceAndTheProgramGoesOn)
{
    SpeakerFixture f;
    f.engine->setUnavailable(speechNoVoiceMessage());
    EXPECT_FALSE(f.speaker.isAvailable());
    EXPECT_TRUE(f.events.isEmpty()); // nobody asked to hear anything yet
    f.speaker.say({"hello"});
    f.speaker.say({"hello again"});
    f.speaker.sayPart(0);
    EXPECT_TRUE(f.engine->texts().isEmpty());
    EXPECT_FALSE(f.speaker.isSpeaking());
    // Three requests give a single message, so a learner is not told the same thing on every page.
    EXPECT_EQ(f.events, QStringList({"unavailable: Read aloud is not available: no speech voice "
                                     "is installed"}));
}

TEST(Speaker, AnEngineThatFailsWhileSpeakingEndsTheSpeechAndReportsOnce)
{
    SpeakerFixture f;
    f.speaker.say({"one", "two"});
    f.engine->setUnavailable(speechNoSoundMessage());
    f.engine->setUnavailable(speechNoSoundMessage());
    EXPECT_FALSE(f.speaker.isSpeaking());
    // The speech is closed before the failure is told, so a listener to "unavailable" finds the
    // speaker already silent.
    EXPECT_EQ(f.events, QStringList({"started", "part 0", "finished",
                                     "unavailable: " + speechNoSoundMessage()}));
}

TEST(Speaker, WithAnEngineThatFinishesByItselfTheWholeListIsSaidWithoutBlocking)
{
    SpeakerFixture f;
    f.engine->setAutoFinish(true);
    QSignalSpy finished(&f.speaker, &Speaker::finished);
    f.speaker.say({"a", "b", "c"});
    EXPECT_EQ(f.engine->texts(), QStringList({"a"})); // say() returned before the rest
    // wait() runs the event loop, which the engine needs to report its texts; two seconds is the
    // upper limit, not a fixed delay.
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(f.engine->texts(), QStringList({"a", "b", "c"}));
}

TEST(SpeechSettings, ReadsVoiceAndRateFromTheSpeechGroup)
{
    // A percentage is divided by 100 and the result held within -1 and 1: "-250%" gives -2.5 and
    // so -1. Text that is no number, and "nan", give 0, the normal rate.
    const std::vector<std::pair<QString, double>> rates = {
        {"0.5", 0.5}, {"-1", -1.0}, {"30%", 0.3}, {" -25 % ", -0.25}, {"3", 1.0},
        {"-250%", -1.0}, {"fast", 0.0}, {"", 0.0}, {"nan", 0.0}};
    for (const auto &[text, rate] : rates)
        EXPECT_DOUBLE_EQ(SpeechSettings::parseRate(text), rate) << text.toStdString();

    QTemporaryDir dir;
    const QString ini = dir.filePath("TarvirUvevavaz.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The empty Host in the group before must not disturb the reading of the Speech group.
    file.write("[UpdateServer]\r\nHost=\r\n[Speech]\r\nVoice=kal16\r\nRate=-20%\r\n");
    file.close();
    const SpeechSettings s = SpeechSettings::load(ini);
    EXPECT_EQ(s.voice, "kal16");
    EXPECT_DOUBLE_EQ(s.rate, -0.2);
    const SpeechSettings none = SpeechSettings::load(dir.filePath("missing.ini"));
    EXPECT_TRUE(none.voice.isEmpty());
    EXPECT_DOUBLE_EQ(none.rate, 0.0);
}
