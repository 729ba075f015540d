// The file is JSON: {"version": 1, "verdicts": [{"address", "alive",
// "reason", "status", "checked"}, …]}, reasons by name, times in ISO 8601
// UTC. Written through QSaveFile, so a crash leaves the old file whole.
#include "health/verdict_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <array>

namespace health {

namespace {

constexpr int Version = 1;

// Reason names in the file, in the order of the enumeration.
constexpr std::array<const char*, 6> ReasonNames = {
    "", "cannot-connect", "no-such-server", "http-status", "not-a-stream", "no-answer"};

std::optional<Reason> ReasonNamed(const QString& name) {
    for (size_t i = 0; i < ReasonNames.size(); ++i)
        if (name == QLatin1String(ReasonNames[i]))
            return Reason(i);
    return std::nullopt;
}

}  // namespace

VerdictTable::VerdictTable(QString path, Clock now) : path_(std::move(path)), now_(std::move(now)) {}

bool VerdictTable::isFresh(const Verdict& verdict) const {
    const qint64 age = verdict.checked.msecsTo(now_());
    // A verdict from the future (the clock was put back) is no more trusted than an old one.
    return verdict.checked.isValid() && age >= 0 && age < std::chrono::milliseconds(MaxAge).count();
}

std::optional<Verdict> VerdictTable::fresh(const QString& address) const {
    const auto found = verdicts_.constFind(address);
    if (found == verdicts_.cend() || !isFresh(*found))
        return std::nullopt;
    return *found;
}

void VerdictTable::put(const QString& address, const Verdict& verdict) {
    if (verdict.state == State::Unknown)
        return;
    verdicts_.insert(address, verdict);
    changed_ = true;
}

void VerdictTable::load() {
    if (path_.isEmpty())
        return;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;  // none yet
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QLatin1String("version")).toInt() != Version ||
        !root.value(QLatin1String("verdicts")).isArray()) {
        changed_ = true;  // damaged or foreign: written anew
        return;
    }
    for (const QJsonValue& value : root.value(QLatin1String("verdicts")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString address = entry.value(QLatin1String("address")).toString();
        const std::optional<Reason> reason = ReasonNamed(entry.value(QLatin1String("reason")).toString());
        const QJsonValue alive = entry.value(QLatin1String("alive"));
        Verdict verdict;
        verdict.checked =
            QDateTime::fromString(entry.value(QLatin1String("checked")).toString(), Qt::ISODateWithMs).toUTC();
        if (address.isEmpty() || !reason || !alive.isBool() || !isFresh(verdict) || verdicts_.contains(address)) {
            changed_ = true;  // dropped entries leave the file at the next save
            continue;
        }
        verdict.state = alive.toBool() ? State::Alive : State::Dead;
        verdict.reason = *reason;
        verdict.status = entry.value(QLatin1String("status")).toInt();
        verdicts_.insert(address, verdict);
    }
}

bool VerdictTable::save() {
    if (path_.isEmpty() || !changed_)
        return true;
    QJsonArray entries;
    for (auto it = verdicts_.cbegin(); it != verdicts_.cend(); ++it) {
        if (!isFresh(*it))
            continue;
        entries.append(QJsonObject{
            {QLatin1String("address"), it.key()},
            {QLatin1String("alive"), it->state == State::Alive},
            {QLatin1String("reason"), QLatin1String(ReasonNames[size_t(it->reason)])},
            {QLatin1String("status"), it->status},
            {QLatin1String("checked"), it->checked.toUTC().toString(Qt::ISODateWithMs)},
        });
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QLatin1String("version"), Version}, {QLatin1String("verdicts"), entries}})
                   .toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    changed_ = false;
    return true;
}

}  // namespace health
