#pragma once

#include "platform/speech.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class FlatButton;
class QWidget;

// What a page reads aloud: its parts in reading order, and which part Shift+1 ... Shift+4 read
// again on their own (-1: that key reads nothing on this page).
struct ReadingParts {
    QStringList parts;
    std::array<int, 4> keyed{{-1, -1, -1, -1}};
};

// A question read as a learner needs it: the stem, the statements A to C, then each option with
// its number ("1. ..."; a number is put in front of an option that does not start with it).
// Shift+k reads option k again. Empty statements (a direct question) are left out.
ReadingParts questionReadingParts(const QString &stem, const QStringList &statements,
                                  const QStringList &options);

// The one voice of the program, shared by every page: made from TarvirUvevavaz.ini the first time
// something is read aloud (a learner who never asks starts no speech engine). When it cannot
// speak, its message is shown once (showMessage) and the program goes on without speech.
Speaker &sharedSpeaker();
// Replaces the shared voice's engine (tests record what it is asked to say); null: the system's
// engine again, made when next needed.
void setSharedSpeechEngine(std::unique_ptr<SpeechEngine> engine);

// Read aloud on one page of the window: a "Read aloud (F5)" button on the page, F5 reads the
// page (F5 again or Esc stops), Shift+1 ... Shift+4 read one part again (the options of a
// question). What is read comes from `parts`, asked each time reading starts, so it is always
// what the page shows then. Speaking never blocks the window; it stops at once when the page is
// hidden (another page shown, the window closed).
class PageReader : public QObject
{
    Q_OBJECT
public:
    using Parts = std::function<ReadingParts()>;

    // Attaches a reader to the page, with its button at `button` (an empty rectangle: no button,
    // the keys alone). Owned by the page.
    static PageReader *attach(QWidget *page, const QRect &button, Parts parts);
    // The reader attached to a page, or null.
    static PageReader *of(const QWidget *page);

    FlatButton *button() const { return mButton; }
    // True while this page's text is being said.
    bool isReading() const;
    // Shows "Read aloud" or "Stop reading" on the button, as the voice is now.
    void updateButton();

public slots:
    // F5 and the button: reads the page, or stops when it is being read.
    void toggle();
    void read();
    // Shift+k: part keyed to k (1..4) alone.
    void readKeyed(int k);
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageReader(QWidget *page, const QRect &button, Parts parts);
    void say(const QStringList &parts);

    QWidget *mPage;
    Parts mParts;
    ReadingParts mLast;
    FlatButton *mButton = nullptr;
};
