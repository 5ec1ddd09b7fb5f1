#include "platform/launch.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
LaunchHook &hook()
{
    static LaunchHook h;
    return h;
}
} // namespace

bool launchProgram(const QString &fileName)
{
    if (hook())
        return hook()(fileName);
    const QString program = QFileInfo(resolvePath(fileName)).absoluteFilePath();
    return QProcess::startDetached(program, {}, QDir::currentPath());
}

void setLaunchHook(LaunchHook h)
{
    hook() = std::move(h);
}
