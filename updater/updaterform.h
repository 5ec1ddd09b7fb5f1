#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

// The updater's one window: a small frameless box saying "Processing Update" while FormActivate
// puts the downloaded trainer in place, starts it and closes the window.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QStringList ListBox1; // the lines of doc\ver.txt

    // How long the old trainer may take to end before the updater gives up.
    static constexpr int kWaitForTrainerMs = 15000;

public slots:
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Tells the learner what went wrong (also on the error output), then the updater ends.
    void showProblem(const QString &text);

    bool mActivated = false;
};
