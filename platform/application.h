#pragma once

#include <QApplication>

// The application object. Handlers catch their own errors (runGuarded); an error that still
// reaches the event dispatch, from a widget's own event code, is queued and shown once the event
// is done, as a handler's is, instead of ending the program.
class TrainerApplication : public QApplication
{
public:
    TrainerApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
