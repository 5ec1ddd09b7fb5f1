#pragma once

#include <functional>

class QWidget;

// The keys of a page that shows a question: 1 to 4 answer, Right or Page Down go on, Left or Page
// Up go back. They act only while their page is the one the window shows. An option key acts once
// per press (a held key does not answer again and again, and the application's key-repeat gate
// takes the repeats X sends unmarked); the moving keys repeat while held. Each action runs
// guarded, as a handler does. A missing action leaves its keys off.
struct PageKeys
{
    std::function<void(int option)> answer;
    std::function<void()> next;
    std::function<void()> previous;
};

void addPageKeys(QWidget *page, const PageKeys &keys);
