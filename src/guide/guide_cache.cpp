// The guide's cache file: magic, version, the lineup's fingerprint, the
// time it was read for, then each channel's rule and programmes (start,
// length, title in UTF-8).
#include "guide/guide_cache.h"

#include "guide/xmltv_parser.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace guide {

namespace {

constexpr quint32 Magic = 0x4c544756;  // "LTGV"
constexpr quint16 Version = 1;
// The stream's encoding is pinned so that a file reads the same whichever Qt reads it; the magic
// and version are read and written before this is set, both the same way.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// A programme takes at least this many bytes: start, length, title's length.
constexpr qint64 MinProgrammeBytes = 8 + 4 + 4;
// UTF-8 needs at most 3 bytes for one UTF-16 unit.
constexpr qsizetype MaxTitleBytes = MaxTitleLength * 3;
// Times beyond this (some 35 000 years) are damage, and their sums could overflow.
constexpr qint64 MaxTime = qint64(1) << 40;

// The hash covers the count and, in order, each channel's ids, names and effective shift, so a
// change in any of them, or a reordering, makes LoadCache refuse the file.
QByteArray fingerprint(const Lineup& lineup) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << qint32(lineup.channels.size());
    for (size_t i = 0; i < lineup.channels.size(); ++i) {
        const Channel& c = lineup.channels[i];
        out << c.tvgId << c.tvgName << c.name << lineup.shiftSeconds(int(i));
    }
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// Sets the error when one is asked for and gives the empty result, so each refusal takes one
// return.
std::optional<Guide> refuse(QString* error, const QString& why) {
    if (error)
        *error = why;
    return std::nullopt;
}

}  // namespace

QString CachePath(const QString& folder, const QString& playlistSource, const QStringList& guideSources) {
    // Line feeds never occur in a source (the playlist's lines hold them).
    const QString sources = (QStringList{playlistSource} + guideSources).join(QLatin1Char('\n'));
    // Only the first 32 hex digits of the hash name the file; the same playlist with the same
    // guides in the same order always maps to the same file, while another order of guides gives
    // another file.
    const QByteArray key = QCryptographicHash::hash(sources.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(folder).filePath(QStringLiteral("guide-%1.cache").arg(QString::fromLatin1(key.left(32))));
}

bool SaveCache(const QString& path, const Guide& guide, const Lineup& lineup, QString* error) {
    // A failure here is not checked; it surfaces when the file cannot be opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes aside and replaces the file only on commit(), so a failed write leaves the
    // previous cache as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QDataStream out(&file);
    out << Magic << Version;
    out.setVersion(StreamVersion);
    out << fingerprint(lineup) << guide.madeAt() << qint32(guide.channelCount());
    for (int c = 0; c < guide.channelCount(); ++c) {
        out << quint8(guide.match(c)) << quint32(guide.programmes(c).size());
        for (const Programme& p : guide.programmes(c))
            out << p.start << qint32(p.stop - p.start) << p.title.toUtf8();
    }
    if (out.status() != QDataStream::Ok || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<Guide> LoadCache(const QString& path, const Lineup& lineup, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(error, file.errorString());
    QDataStream in(&file);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != Magic || version != Version)
        return refuse(error, QStringLiteral("not a guide cache of this version"));
    in.setVersion(StreamVersion);
    QByteArray print;
    qint64 madeAt = 0;
    qint32 channels = 0;
    in >> print >> madeAt >> channels;
    // A bad stream status here means the header itself was cut short.
    if (in.status() != QDataStream::Ok || print != fingerprint(lineup) || channels != qint32(lineup.channels.size()))
        return refuse(error, QStringLiteral("the guide cache is of other channels"));
    Guide guide(channels, madeAt);
    for (int c = 0; c < channels; ++c) {
        quint8 rule = 0;
        quint32 count = 0;
        in >> rule >> count;
        // Each programme needs at least 16 bytes, so a count that could not fit in what is left is
        // refused before any is read: a count of 1000 needs 16000 bytes remaining.
        if (in.status() != QDataStream::Ok || rule > quint8(MatchRule::None) ||
            qint64(count) * MinProgrammeBytes > file.bytesAvailable())
            return refuse(error, QStringLiteral("the guide cache is damaged"));
        guide.setMatch(c, MatchRule(rule));
        // Starting at -MaxTime and refusing starts beyond MaxTime bounds each start to ±2^40, so
        // start + length cannot overflow.
        qint64 previousStop = -MaxTime;
        for (quint32 i = 0; i < count; ++i) {
            qint64 start = 0;
            qint32 length = 0;
            QByteArray title;
            in >> start >> length >> title;
            // Programmes as the guide keeps them: sorted, without overlaps.
            if (in.status() != QDataStream::Ok || length <= 0 || start < previousStop || start > MaxTime ||
                title.size() > MaxTitleBytes)
                return refuse(error, QStringLiteral("the guide cache is damaged"));
            // Because each start is at least the previous stop and each length is positive, the
            // programmes arrive sorted and without overlaps, as settle() would leave them.
            previousStop = start + length;
            guide.add(c, {start, previousStop, QString::fromUtf8(title)});
        }
    }
    // Bytes left after the last channel mean the file is not what it claims.
    if (!in.atEnd())
        return refuse(error, QStringLiteral("the guide cache is damaged"));
    return guide;
}

}  // namespace guide
