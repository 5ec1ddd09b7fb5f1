// The file dialog where the progress report is saved: the window's double-click gate leaves its
// double-clicks alone.
#include "tests/support/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void mouse(QWidget *w, QEvent::Type type, const QPoint &at, quint64 time, Qt::MouseButtons held)
{
    // Sent straight to the widget, the event is handled before sendEvent() returns. `held` is the
    // button state after the event: the left button for a press, none for a release.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held,
                  Qt::NoModifier);
    // The time is set by hand, so the gap between two clicks does not depend on how fast the test
    // runs.
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ReportDialog, ADoubleClickOnAFolderOpensIt)
{
    ProgramFolder folder;
    QDir(folder.path()).mkpath("reports");
    QFileDialog dialog(nullptr, QStringLiteral("Save the progress report"), folder.path(),
                       QStringLiteral("PDF documents (*.pdf)"));
    // A native dialog would have no Qt child widgets, and the list view could not be found below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::List);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    QModelIndex reports;
    // The dialog's file system model reads the folder in the background, so the row may turn up
    // late; the search repeats until it does.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex i = list->model()->index(row, 0, list->rootIndex());
            if (i.data().toString() == QLatin1String("reports"))
                reports = i;
        }
        return reports.isValid();
    }));
    const QPoint at = list->visualRect(reports).center();
    QWidget *viewport = list->viewport();
    const quint64 t = 200000;
    // Qt delivers the second press of a double-click as MouseButtonDblClick. Here it comes 120 ms
    // after the first press.
    mouse(viewport, QEvent::MouseButtonPress, at, t, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, at, t + 40, Qt::NoButton);
    mouse(viewport, QEvent::MouseButtonDblClick, at, t + 120, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, at, t + 160, Qt::NoButton);
    // Canonical paths resolve symbolic links, so two spellings of the temporary folder compare
    // equal.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
              QDir(folder.path() + QStringLiteral("/reports")).canonicalPath());
}
