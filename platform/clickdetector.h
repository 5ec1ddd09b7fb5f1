#pragma once

#include <QObject>

class QWidget;

// Turns a widget that has no click of its own (a label, a mark) into one that is clicked: a left
// press and a left release both on the widget. A release that follows no press on the widget (the
// press began elsewhere and the pointer was dragged in) is no click.
class ClickDetector : public QObject
{
    Q_OBJECT
public:
    // Watches `target` and lives as long as it does.
    explicit ClickDetector(QWidget *target);

    // A detector on the target that emits `clicked` for every click.
    static ClickDetector *watch(QWidget *target) { return new ClickDetector(target); }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mPressed = false;
};
