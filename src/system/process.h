#pragma once
// Starting other programs, without a shell.
#include <QString>
#include <QStringList>

namespace os {

// Starts `program` with `arguments` in a new process and returns at once;
// raises RuntimeError when it cannot be started.
void StartProcess(const QString& program, const QStringList& arguments);

bool IsExecutableFile(const QString& path);

}  // namespace os
