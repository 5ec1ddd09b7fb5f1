/*
 * Binds a question page's keys to its actions through window-wide shortcuts, each wrapped in
 * guarded so that an exception becomes a message. The shortcuts are children of the page and go
 * with it.
 */
#include "platform/pagekeys.h"

#include "platform/errors.h"

#include <QShortcut>
#include <QWidget>

namespace {

void addKey(QWidget *page, int key, bool repeats, std::function<void()> action)
{
    auto *shortcut = new QShortcut(QKeySequence(key), page);
    // Window-wide, so a key works wherever the focus is; a hidden page's shortcut never fires.
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(repeats);
    QObject::connect(shortcut, &QShortcut::activated, page, guarded(std::move(action)));
}

} // namespace

void addPageKeys(QWidget *page, const PageKeys &keys)
{
    if (keys.answer) {
        // The index counts from 0 and the answers from 1: Key_3 has i = 2 and calls answer(3).
        const int options[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
        for (int i = 0; i < 4; ++i)
            addKey(page, options[i], false, [answer = keys.answer, i] { answer(i + 1); });
    }
    if (keys.next) {
        addKey(page, Qt::Key_Right, true, keys.next);
        addKey(page, Qt::Key_PageDown, true, keys.next);
    }
    if (keys.previous) {
        addKey(page, Qt::Key_Left, true, keys.previous);
        addKey(page, Qt::Key_PageUp, true, keys.previous);
    }
}
