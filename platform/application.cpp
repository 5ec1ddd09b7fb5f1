#include "platform/application.h"

#include "platform/errors.h"

TrainerApplication::TrainerApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TrainerApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guardEvent([&] { result = QApplication::notify(receiver, event); });
    return result;
}
