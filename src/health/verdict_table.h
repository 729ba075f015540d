#pragma once
// The verdicts found so far, by address, with the time of each: those of this
// session and those kept in a file from earlier ones. A verdict older than
// MaxAge counts for nothing (the address is checked again). The file is read
// whole at the start and written whole; one that cannot be read is ignored
// and written anew at the next save.
#include "health/verdict.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace health {

class VerdictTable {
public:
    static constexpr std::chrono::hours MaxAge{6};
    using Clock = std::function<QDateTime()>;

    // `path`: the file (empty: nothing kept between sessions); `now`: the time.
    VerdictTable(QString path, Clock now);

    // The verdict on `address` if one younger than MaxAge is known.
    std::optional<Verdict> fresh(const QString& address) const;
    // Remembers a verdict (alive or dead; unknown ones are not kept).
    void put(const QString& address, const Verdict& verdict);

    // Reads the file, keeping its fresh verdicts (those of this session win).
    void load();
    // Writes the fresh verdicts when anything changed since the last load or save; false when that failed.
    bool save();

private:
    bool isFresh(const Verdict& verdict) const;

    QString path_;
    Clock now_;
    QHash<QString, Verdict> verdicts_;
    bool changed_ = false;
};

}  // namespace health
