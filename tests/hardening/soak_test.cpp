// A long session: next steps and markings in test mode over a bank of 20,000 questions through the
// window's own handlers, then the learner files are checked and the memory the process grew by
// from step 1,000 to the end is reported. TARVIK_SOAK_STEPS sets the number of steps (2,000 by
// default, as in the test run); TARVIK_SOAK_MAX_GROWTH_KB makes the growth a failure above that
// bound (scripts/soak.sh runs 100,000 steps against 2 MB).

#include "engine/marking.h"
#include "engine/questionbank.h"
#include "tests/engine/runfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>
#include <iostream>

namespace {

// The resident set of this process in KB.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

TEST(Soak, StepsAndMarkingsOverALargeBank)
{
    const int steps = qEnvironmentVariableIsSet("TARVIK_SOAK_STEPS")
                          ? qEnvironmentVariableIntValue("TARVIK_SOAK_STEPS")
                          : 2000;
    ASSERT_GE(steps, 1000);
    QElapsedTimer clock;
    clock.start();
    Session s(20000);
    std::cout << "[soak] bank of 20,000 written in " << clock.restart() << " ms" << std::endl;
    s.signIn(QStringLiteral("soak"));
    TForm2 &form = *s.form;
    form.TextFader12Click();
    ASSERT_EQ(s.page(), form.QuestionT);

    // Every question's key is "a1": the first option is right, the others wrong, in turn.
    void (TForm2::*const options[4])() = {&TForm2::A1aClick, &TForm2::A2bClick,
                                          &TForm2::A3cClick, &TForm2::A4dClick};
    const int category = categoryIndex(QStringLiteral("1"));
    ASSERT_GE(category, 0);
    int expectedScore = 0;
    long atThousand = 0;
    long peak = 0;
    for (int i = 1; i <= steps; ++i) {
        (form.*options[i % 4])();
        expectedScore = markedScore(expectedScore, i % 4 == 0);
        form.SpeedButton2Click();
        // As in the event loop, deferred work (deleteLater, repaints) gets its turn.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
        if (i == 1000)
            atThousand = residentKb();
        if (i % 1000 == 0)
            peak = std::max(peak, residentKb());
    }
    QCoreApplication::processEvents();
    std::cout << "[soak] " << steps << " steps in " << clock.elapsed() << " ms" << std::endl;
    const long growth = residentKb() - atThousand;
    std::cout << "[soak] " << steps << " steps, resident " << atThousand << " KB at step 1000, "
              << residentKb() << " KB at the end (peak " << peak << " KB): growth " << growth
              << " KB" << std::endl;
    RecordProperty("resident_growth_kb", int(growth));
    if (qEnvironmentVariableIsSet("TARVIK_SOAK_MAX_GROWTH_KB"))
        EXPECT_LT(growth, qEnvironmentVariableIntValue("TARVIK_SOAK_MAX_GROWTH_KB"));

    // The learner files are whole and hold what the session did.
    const QStringList record = s.folder.lines("doc/soak.lrn");
    ASSERT_EQ(record.size(), 7) << record.join('|').toStdString();
    EXPECT_EQ(record.first(), "soak");
    const int line = categories()[size_t(category)].recordLine;
    EXPECT_EQ(record.value(line), QString::number(expectedScore));
    for (int i = 1; i < record.size(); ++i) {
        bool number = false;
        EXPECT_GE(record.at(i).toInt(&number), 0);
        EXPECT_TRUE(number) << record.at(i).toStdString();
    }
    const QStringList progress = s.folder.lines("soak.sav");
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.value(1), QString::number(form.Qnumber.value()));
    // The only messages are the end of the bank, once per pass.
    for (const QString &m : std::as_const(s.folder.messages))
        EXPECT_EQ(m, "You have completed the questions");
    std::cout << "[soak] passes completed: " << s.folder.messages.size() << std::endl;
}
