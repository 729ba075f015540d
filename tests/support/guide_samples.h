#pragma once
// Programme guides made in the test: small XMLTV documents, their gzip and
// xz forms, and reading them back through the guide's reader piece by piece
// as a download would deliver them.
#include "guide/guide_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>

namespace samples {

// 2024-03-10 12:00:00 UTC: "now" in the guide tests.
constexpr qint64 Now = 1710072000;
constexpr qint64 Hour = 3600;

struct GuideChannel {
    QString id;
    QStringList displayNames;
};

struct GuideProgramme {
    QString channel, start, stop;  // stop empty: none given
    QString title;
};

// "YYYYMMDDhhmmss +hhmm" for `utc`, written at `offsetMinutes` east of UTC.
QString XmltvTime(qint64 utc, int offsetMinutes = 0);
// A programme of `channel` from `start` to `stop` (UTC seconds).
GuideProgramme Programme(const QString& channel, qint64 start, qint64 stop, const QString& title);

// An XMLTV document; titles are escaped, nothing else is.
QByteArray Xmltv(const QList<GuideChannel>& channels, const QList<GuideProgramme>& programmes);

QByteArray Gzipped(QByteArrayView bytes);
QByteArray Xzed(QByteArrayView bytes);

// Reads `bytes` as a guide, fed in pieces of `piece` bytes.
guide::ReadResult Read(QByteArrayView bytes, const guide::Lineup& lineup, qsizetype piece = 4096,
                       const guide::ReadLimits& limits = {});

// A lineup of channels with these tvg-ids (names "Channel <n>").
guide::Lineup LineupOf(const QStringList& tvgIds);

// The titles of channel `channel`'s programmes, in order: "a | b". (Tests
// compare standard strings: Google Test prints Qt's as lists of bytes.)
std::string Titles(const guide::Guide& guide, int channel);
// Lines joined by line feeds.
std::string Lines(const QStringList& lines);

}  // namespace samples
