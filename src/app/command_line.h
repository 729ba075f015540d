#pragma once
// The program's command line: `--server LETTER=HOST[:PORT]` (repeatable),
// `--channels`, `--version`, `--help`, and which catalogue to start with:
// `--playlist PATH|URL`, `--builtin`, `--forget-playlist`, and the playlist's
// programme guide: `--epg PATH|URL`; and what the list does with channels:
// `--all-sources`, `--no-check`.
#include <QString>
#include <QStringList>

struct CommandLineResult {
    int exitCode = -1;            // -1: go on; otherwise exit with it
    QString message;              // what to print before exiting
    bool listChannels = false;    // --channels: print the catalogue in use and exit
    QString playlist;             // --playlist: the playlist to open before the window
    bool builtIn = false;         // --builtin: the built-in catalogue for this run
    bool forgetPlaylist = false;  // --forget-playlist: the remembered playlist is forgotten
    QString guide;                // --epg: the playlist's guide, in place of those it names
    bool allSources = false;      // --all-sources: every playlist entry a channel of its own
    bool noCheck = false;         // --no-check: channels are not checked in the background
};

// Applies the options (server overrides go to the catalogue) or says why not.
CommandLineResult ApplyCommandLine(const QStringList& arguments);

// The catalogue in use, one line per channel in list order: number, name and
// stream address, tab-separated.
QString ChannelListing();
