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
    QProcess process;
    process.setProgram(QFileInfo(resolvePath(fileName)).absoluteFilePath());
    process.setWorkingDirectory(QDir::currentPath());
    // The started program outlives us: it must not write into our output, which may be a pipe
    // that closes when we end.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

void setLaunchHook(LaunchHook h)
{
    hook() = std::move(h);
}
