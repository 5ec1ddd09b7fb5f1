#pragma once

#include <QApplication>

// The application object: the event boundary where a failed file operation inside any handler is
// caught and shown (guardEvent), so the handler's later steps are skipped and nothing else is.
class TrainerApplication : public QApplication
{
public:
    TrainerApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
