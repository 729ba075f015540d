/*
 * Starts detached programs and tests whether a path is an executable file.
 */
#include "platform/process.h"

#include "platform/errors.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

void StartProcess(const QString& program, const QStringList& arguments) {
    if (!QProcess::startDetached(program, arguments))
        throw RuntimeError("cannot start " + program.toStdString());
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo info(path);
    // A directory gives false even when its execute bit is set.
    return info.isFile() && info.isExecutable();
}

}  // namespace platform
