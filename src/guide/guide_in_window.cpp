// The programme guide in the window. When a playlist comes into use (at the
// start, or opened while the window runs) its cached guide is shown as soon
// as it is read, and its guides are read anew in the background; the guide
// read replaces the cached one and is cached in turn. A guide that cannot be
// read, or has none of the channels, leaves the list as it was and says why
// on standard error. The list shows under each name the title on now, drawn
// anew when a programme ends; the caption shows a channel's now/next while
// its name is marked and when it starts. The built-in catalogue has no guide.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "forms/event_boundary.h"
#include "guide/captions.h"
#include "guide/guide_cache.h"
#include "playback/status_timer.h"
#include "system/trace.h"
#include "system/user_folders.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>

namespace {

// How long the caption holds a started channel's now/next.
constexpr int GuideCaptionMs = 5000;
// The guide holds a day from when it was read: it is read again half-way.
constexpr qint64 RereadSeconds = 12 * 3600;

void tell(const QString& line) {
    std::fprintf(stderr, "livetv: %s\n", line.toLocal8Bit().constData());
}

const char* ruleName(guide::MatchRule rule) {
    switch (rule) {
        case guide::MatchRule::ExactId: return "exact-id";
        case guide::MatchRule::IdIgnoringCase: return "id-ignoring-case";
        case guide::MatchRule::IdWithoutFeed: return "id-without-feed";
        case guide::MatchRule::DisplayName: return "display-name";
        case guide::MatchRule::None: break;
    }
    return "none";
}

// The trace of a guide read: how many channels each rule found, then each channel left without one.
void traceCoverage(const guide::Guide& read) {
    if (!os::TraceEnabled())
        return;
    QString line = QStringLiteral("guide-read %1/%2").arg(read.matchedCount()).arg(read.channelCount());
    for (guide::MatchRule rule : {guide::MatchRule::ExactId, guide::MatchRule::IdIgnoringCase,
                                  guide::MatchRule::IdWithoutFeed, guide::MatchRule::DisplayName})
        line += QStringLiteral(" %1=%2").arg(QLatin1String(ruleName(rule))).arg(read.count(rule));
    os::Trace(line);
    for (int channel : read.withoutGuide())
        os::Trace(QStringLiteral("guide-missing %1 %2").arg(channel + 1).arg(catalogue::Name(channel + 1)));
}

}  // namespace

void frm_Play::Guide_Initialize() {
    GuideClock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    ProgrammeGuide = std::make_shared<const guide::Guide>();
    Tm_GuideChange.setName(QStringLiteral("Tm_GuideChange"));
    Tm_GuideChange.setEnabled(false);
    Tm_GuideChange.Tick = [this] { Tm_GuideChange_Timer(); };
    QObject::connect(&GuideLoader, &guide::Loader::finished, &GuideLoader,
                     [this](const guide::SharedGuide& read, const QStringList& errors) {
                         forms::Fire("GuideLoader_Finished", [&] { GuideLoader_Finished(read, errors); });
                     });
    QObject::connect(&GuideCache, &guide::CacheKeeper::loaded, &GuideCache, [this](const guide::SharedGuide& cached) {
        forms::Fire("GuideCache_Loaded", [&] { GuideCache_Loaded(cached); });
    });
    QObject::connect(&GuideCache, &guide::CacheKeeper::failed, &GuideCache,
                     [](const QString& error) { tell(QStringLiteral("guide cache: ") + error); });
}

void frm_Play::StartGuide() {
    GuideLoader.cancel();
    GuideCache.cancel();
    Tm_GuideChange.setEnabled(false);
    ProgrammeGuide = std::make_shared<const guide::Guide>();
    GuideLineup = guide::LineupInUse();
    GuideFrom = guide::SourcesInUse();
    if (GuideFrom.sources.isEmpty())
        return;
    GuideCachePath = guide::CachePath(os::CacheFolder(), catalogue::Header().source, GuideFrom.sources);
    GuideCache.read(GuideCachePath, GuideLineup);
    ReadGuide();
}

void frm_Play::ReadGuide() {
    GuideAskedAt = GuideClock() / 1000;
    GuideLoader.load(GuideFrom.sources, GuideFrom.origin, GuideLineup, GuideAskedAt);
}

void frm_Play::GuideCache_Loaded(const guide::SharedGuide& Cached) {
    os::Trace(QStringLiteral("guide-cached %1/%2").arg(Cached->matchedCount()).arg(Cached->channelCount()));
    ShowGuide(Cached);
}

void frm_Play::GuideLoader_Finished(const guide::SharedGuide& Read, const QStringList& Errors) {
    for (const QString& error : Errors)
        tell(QStringLiteral("guide: ") + error);
    const int matched = Read->matchedCount();
    if (matched > 0 || Errors.isEmpty()) {
        traceCoverage(*Read);
        ShowNotice(guide::CoverageCaption(matched, Read->channelCount()));
    }
    if (matched == 0) {
        if (Errors.isEmpty())
            tell(QStringLiteral("guide: none of the playlist's channels is in it"));
        return;  // what the list shows (the cached guide, when it comes) stays
    }
    GuideCache.cancel();  // whatever the cache holds is older than this
    ShowGuide(Read);
    GuideCache.write(GuideCachePath, Read, GuideLineup);
}

void frm_Play::ShowGuide(const guide::SharedGuide& Known) {
    ProgrammeGuide = Known;
    RedrawGuidePage();
    ArmGuideChange();
}

void frm_Play::RedrawGuidePage() {
    if (Grid.PageSize <= 0)
        return;
    for (int position = std::max<int>(Grid.PageFirst, 1); position <= std::min(int(Grid.PageLast), Grid.Count());
         ++position)
        Grid.Redraw(Grid.IndexAt(position));
}

// The timer goes off when the first programme on now ends (or, in a gap,
// the next one starts), or when the guide is due to be read again and is not
// being read already (one that failed is asked for again as late as one that
// was read).
void frm_Play::ArmGuideChange() {
    Tm_GuideChange.setEnabled(false);
    const qint64 nowMs = GuideClock();
    std::optional<qint64> at = ProgrammeGuide->nextChange(nowMs / 1000);
    if (const qint64 reread = GuideAskedAt + RereadSeconds; !GuideLoader.busy() && (!at || reread < *at))
        at = reread;
    if (!at)
        return;  // nothing on now or to come, and the guide is being read
    Tm_GuideChange.setInterval(int(std::clamp<qint64>(*at * 1000 - nowMs, 0, RereadSeconds * 1000)));
    Tm_GuideChange.setEnabled(true);
}

void frm_Play::Tm_GuideChange_Timer() {
    if (GuideClock() / 1000 >= GuideAskedAt + RereadSeconds && !GuideLoader.busy())
        ReadGuide();
    RedrawGuidePage();
    ArmGuideChange();
}

guide::NowNext frm_Play::NowNextOf(int index) const {
    if (index < 1 || index > ProgrammeGuide->channelCount())
        return {};
    return ProgrammeGuide->nowNext(index - 1, GuideClock() / 1000);
}

QString frm_Play::GuideNowLine(int index) const {
    const guide::NowNext programmes = NowNextOf(index);
    return programmes.now ? programmes.now->title : QString();
}

QString frm_Play::GuideCaption(int index) const {
    return guide::NowNextCaption(NowNextOf(index));
}

void frm_Play::HoldStartCaption(int index, const QString& Lead) {
    const QString onNow = GuideCaption(index);
    if (onNow.isEmpty()) {
        if (!Lead.isEmpty())
            HoldCaption(*this, Lead);
        return;
    }
    HoldCaption(*this, Lead.isEmpty() ? onNow : Lead + QStringLiteral(" · ") + onNow, GuideCaptionMs);
}
