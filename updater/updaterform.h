#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

// The updater's one window: a small frameless box saying "Processing Update" while FormActivate
// puts the downloaded trainer in place, starts it and closes the window. When the trainer cannot
// be replaced, the box says why and closes by itself after the installed trainer is started
// again.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QStringList ListBox1; // the lines of doc\ver.txt

    // How long the old trainer may take to end before the updater gives up.
    static constexpr int kWaitForTrainerMs = 5000;
    // How long a note about a problem stays on screen.
    static constexpr int kNoteMs = 8000;

public slots:
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Starts TarvirUvevavaz.exe from the program folder, detached.
    bool startTrainer();
    // Tells the learner what happened (also on the error output) in a note that closes by itself
    // after kNoteMs; then the updater ends.
    void showNote(const QString &text);

    bool mActivated = false;
};
