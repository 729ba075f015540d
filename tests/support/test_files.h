#pragma once
// Files a test writes for the player to read: playlists, guides.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Writes `bytes` to `path` (a failure to write fails the test) and gives the path.
QString WriteFile(const QString& path, const QByteArray& bytes);
// The same for the file `name` in `folder`.
QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes);
