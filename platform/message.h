#pragma once

#include <QString>
#include <functional>

// The one way the program shows a message: a modal box with the text and an OK button.
void showMessage(const QString &text);

// Tests replace the box with a recorder; an empty function restores the box.
using MessageSink = std::function<void(const QString &)>;
void setMessageSink(MessageSink sink);
