/*
 * Starts programs detached through QProcess, without a shell, and checks whether a path is an
 * executable regular file.
 */
#include "system/process.h"

#include <stdexcept>
#include <QFileInfo>
#include <QProcess>

namespace os {

void StartProcess(const QString& program, const QStringList& arguments) {
    if (!QProcess::startDetached(program, arguments))
        throw std::runtime_error("cannot start " + program.toStdString());
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}  // namespace os
