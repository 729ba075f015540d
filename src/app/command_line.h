#pragma once
// The program's command line: `--server LETTER=HOST[:PORT]` (repeatable),
// `--channels`, `--version` and `--help`.
#include <QString>
#include <QStringList>

struct CommandLineResult {
    int exitCode = -1;  // -1: go on and open the window; otherwise exit with it
    QString message;    // what to print before exiting
};

// Applies the options (server overrides go to the catalogue) or says why not.
CommandLineResult ApplyCommandLine(const QStringList& arguments);
