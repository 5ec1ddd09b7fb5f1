#pragma once

#include <QString>
#include <functional>

// The one way the program shows a message: a modal box with the text and an OK button, which
// Return, Space and Escape close as well as a click.
void showMessage(const QString &text);

// True while a message is being shown (the box is open, or a test's recorder runs).
bool messageOpen();

// Tests replace the box with a recorder; an empty function restores the box.
using MessageSink = std::function<void(const QString &)>;
void setMessageSink(MessageSink sink);
