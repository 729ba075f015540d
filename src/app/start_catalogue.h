#pragma once
// The catalogue the program starts with: the playlist given with --playlist,
// else the one remembered from an earlier run (unless --builtin), else the
// built-in one. Runs before any window exists; a download may wait here, a
// remembered one only a moment: when it takes longer, the window shows the
// built-in catalogue and goes on downloading it.
#include "app/command_line.h"

#include <QString>
#include <QStringList>

struct StartCatalogue {
    int exitCode = -1;     // -1: go on; 2: the playlist given could not be opened
    QStringList messages;  // lines for standard error
    QString notice;        // for the status caption: why a remembered playlist is not shown
    QString pending;       // the remembered playlist, still downloading: the window opens it
};

// How long a remembered playlist on the network may hold the start.
constexpr int RememberedPlaylistWaitMs = 2000;

// Puts the start catalogue in use. A playlist given that opens is remembered;
// one that fails leaves the remembered one as it was. A guide given (--epg)
// is remembered with the playlist in use.
StartCatalogue OpenStartCatalogue(const CommandLineResult& options, int argc, char** argv);
