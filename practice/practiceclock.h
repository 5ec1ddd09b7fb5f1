#pragma once

#include <QDateTime>

// Where the practice features read the time: the system's clock in the program, a clock the test
// sets by hand in the tests.
class PracticeClock
{
public:
    virtual ~PracticeClock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public PracticeClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is moved.
class ManualClock : public PracticeClock
{
public:
    explicit ManualClock(const QDateTime &start) : mNow(start) {}
    QDateTime now() const override { return mNow; }
    void advance(int seconds) { mNow = mNow.addSecs(seconds); }
    void set(const QDateTime &t) { mNow = t; }

private:
    QDateTime mNow;
};

// The time allowed for a paper, counted down from the start on a practice clock.
class Countdown
{
public:
    Countdown(const PracticeClock &clock, int seconds) : mClock(clock), mSeconds(seconds) {}

    void start() { mStart = mClock.now(); }
    int secondsUsed() const
    {
        const qint64 used = mStart.secsTo(mClock.now());
        return int(qBound<qint64>(0, used, qint64(mSeconds)));
    }
    int secondsLeft() const { return mSeconds - secondsUsed(); }
    // The last five minutes.
    bool isWarning() const { return secondsLeft() <= kWarningSeconds; }
    bool isOver() const { return secondsLeft() <= 0; }

    // "mm:ss"
    static QString format(int seconds)
    {
        return QStringLiteral("%1:%2")
            .arg(seconds / 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }

    static constexpr int kWarningSeconds = 5 * 60;

private:
    const PracticeClock &mClock;
    int mSeconds;
    QDateTime mStart;
};
