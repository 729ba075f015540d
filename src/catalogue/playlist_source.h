#pragma once
// Fetching a playlist's bytes: a local file, or an http(s):// address
// downloaded with a size and a time limit. Downloads never block the UI
// thread; FetchPlaylistNow waits in an event loop of its own, for the start
// before any window exists. The playlist remembered from one run to the next,
// and the programme guide given for it, are kept here too, in the user's
// settings file ($XDG_CONFIG_HOME/livetv/livetv.conf,
// ~/.config/livetv/livetv.conf by default).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace catalogue {

constexpr qint64 MaxPlaylistBytes = 128 * 1024 * 1024;  // a list of 200 000 channels with attributes is about 50 MB
constexpr int PlaylistTimeoutMs = 15000;

struct PlaylistBytes {
    QString source;  // the address, or the local file's absolute path
    bool fromNetwork = false;
    QByteArray bytes;
    QString error;          // why it could not be read, in English for the command line; empty on success
    QString reason;         // the same in the interface's words
    bool timedOut = false;  // no complete answer within the time limit
};

// Whether `source` names a playlist on the network (http:// or https://).
bool IsNetworkSource(const QString& source);

// Reads `source` (a path, a file:// address or an http(s):// address) and
// calls `done` on the UI thread once, unless `owner` is gone by then (the
// download goes with it). A local
// file is read at once, before this returns.
void FetchPlaylist(const QString& source, QObject& owner, std::function<void(const PlaylistBytes&)> done);
// The same, waiting for the result (a QCoreApplication must exist); a download
// is given up after `timeoutMs`.
PlaylistBytes FetchPlaylistNow(const QString& source, int timeoutMs = PlaylistTimeoutMs);

// The playlist last opened successfully: its path or address, empty when none.
QString RememberedPlaylist();
// Remembers `source`; the guide remembered with another playlist is forgotten.
void RememberPlaylist(const QString& source);
// Forgets the playlist and its guide.
void ForgetPlaylist();

// The programme guide given for the remembered playlist (a path or an
// address, in place of the guides its header names), empty when none.
QString RememberedGuide();
void RememberGuide(const QString& source);

}  // namespace catalogue
