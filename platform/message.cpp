/*
 * Shows a modal message box, or hands the text to a sink when one is set, and counts the messages
 * in progress for messageOpen.
 */
#include "platform/message.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageSink &sink()
{
    static MessageSink s;
    return s;
}

int gOpen = 0;

// Counts up when made and down when destroyed, so the count is right again after an exception from
// the sink too.
struct OpenMessage
{
    OpenMessage() { ++gOpen; }
    ~OpenMessage() { --gOpen; }
};

} // namespace

void showMessage(const QString &text)
{
    const OpenMessage open;
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Return and Escape close the box from anywhere in it; Space presses the focused OK.
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    box.setDefaultButton(qobject_cast<QPushButton *>(ok));
    box.setEscapeButton(ok);
    ok->setFocus();
    box.exec();
}

bool messageOpen()
{
    return gOpen > 0;
}

void setMessageSink(MessageSink s)
{
    sink() = std::move(s);
}
