#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

// The updater's one window: a small frameless box saying "Processing Update" while FormActivate
// puts the downloaded trainer in place, starts it, waits for it to report that it runs and
// closes the window. When the trainer cannot be replaced, or the new one does not report, the
// box says why and closes by itself after the installed trainer is started again.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QStringList ListBox1; // the version being installed

    // How long the old trainer may take to end before the updater gives up.
    static constexpr int kWaitForTrainerMs = 5000;
    // How long a note about a problem stays on screen.
    static constexpr int kNoteMs = 8000;
    // How long a new trainer may take to show its window and report itself running.
    static constexpr int kWaitForReportMs = 20000;

public slots:
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The version the trainer handed over in doc\newver.txt: swap, record, start, wait for its
    // report, and put the old trainer back when none comes.
    void installPending(const QString &version);
    // A trainer of an earlier release recorded the version in doc\ver.txt itself.
    void installRecorded();
    // True once the started trainer reports the version in doc\started.txt, within
    // kWaitForReportMs.
    bool waitForReport(const QString &version);
    // Starts TarvirUvevavaz.exe from the program folder, detached.
    bool startTrainer();
    // Tells the learner what happened (also on the error output) in a note that closes by itself
    // after kNoteMs; then the updater ends.
    void showNote(const QString &text);

    bool mActivated = false;
};
