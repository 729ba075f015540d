// The channel check in the window: the page shown is checked while the list
// shows (nearest to the pointer first, each channel's first source before
// its others), checks end when the list goes and wait while a channel
// connects, what plays outranks what a check found, and a channel whose every
// source is dead is drawn grey with its reason in the hover caption.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "health/checker.h"
#include "media/stream_status.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

health::Job JobOf(int index) {
    const catalogue::Channel channel = catalogue::At(index);
    return {index, channel.address, channel.requests.userAgent, channel.requests.referrer};
}

// The channels of the page shown, nearest to the pointer first (in list
// order when the pointer is elsewhere); then the jobs, the first source of
// each channel in that order, then the second ones, and so on: a channel's
// first sources decide what a click plays.
std::vector<health::Job> PageJobs(const frm_Play& form) {
    const channel_list::ChannelGrid& grid = form.Grid;
    const auto pointer = form.Box_TVs.PointerPosition();
    struct Cell {
        double distance;
        std::vector<int> sources;
    };
    std::vector<Cell> cells;
    for (int position = grid.PageFirst; position <= grid.PageLast && position <= grid.Count(); ++position) {
        // From the middle of the box that marks the name, where the user sees it.
        const channel_list::Box box = channel_list::ItemMarkBox(
            channel_list::CellOrigin(int16_t(position - grid.PageFirst + 1), grid.PageColumns));
        const double distance =
            pointer ? std::hypot((box.X1 + box.X2) / 2 - pointer->first, (box.Y1 + box.Y2) / 2 - pointer->second)
                    : position;
        cells.push_back({distance, form.Sources.SourcesOf(grid.IndexAt(position))});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.distance < b.distance; });
    std::vector<health::Job> jobs;
    for (size_t rank = 0, more = 1; more > 0; ++rank) {
        more = 0;
        for (const Cell& cell : cells)
            if (rank < cell.sources.size()) {
                jobs.push_back(JobOf(cell.sources[rank]));
                ++more;
            }
    }
    return jobs;
}

// The reason for a start that failed, from the player's words for it (a
// failed reconnection says why its last attempt failed).
health::Reason FailureReason(QString status) {
    status.remove(media::StatusText(media::StatusPhase::ReconnectFailed));
    using media::StatusReason;
    for (const StatusReason reason : {StatusReason::ConnectTimeout, StatusReason::NoData})
        if (status == media::ReasonText(reason))
            return health::Reason::NoAnswer;
    for (const StatusReason reason :
         {StatusReason::UnknownFormat, StatusReason::NothingToPlay, StatusReason::CannotPlay})
        if (status == media::ReasonText(reason))
            return health::Reason::NotAStream;
    return health::Reason::CannotConnect;  // refused, broken, ended before it played
}

}  // namespace

void frm_Play::UseChecker(std::unique_ptr<health::Checker> checker) {
    Health = std::move(checker);
    ChecksPaused = false;
    if (!Health)
        return;
    QObject::connect(Health.get(), &health::Checker::result, Health.get(),
                     [this](int key, const QString&, const health::Verdict&) {
                         // A key of a catalogue since replaced draws nothing.
                         if (key >= 1 && key <= catalogue::Count())
                             Grid.Redraw(Sources.FirstOf(key));
                     });
}

void frm_Play::PageShown() {
    if (!Health || !CheckPages)
        return;
    if (VideoListBox.Visible())
        Health->check(PageJobs(*this));
    else
        Health->stop();
}

void frm_Play::FollowPlayerForChecks(int state) {
    // A channel connects: the one started, or the one a rest or the keys prerolled.
    const bool connecting =
        state == media::psTransitioning || state == media::psBuffering || WMPlayer->PrerollConnecting();
    if (Health && connecting != ChecksPaused) {
        ChecksPaused = connecting;
        if (connecting)
            Health->pause();
        else
            Health->resume();
    }
    if ((state == media::psReady || state == media::psPlaying) && !StartingAddress.isEmpty()) {
        JudgeStart(true);
        SourcesToTry.clear();
    }
}

void frm_Play::JudgeStart(bool played) {
    const QString address = std::exchange(StartingAddress, QString());
    if (!Health || address.isEmpty())
        return;
    if (played)
        Health->mark(address, health::State::Alive);
    else
        Health->mark(address, health::State::Dead, FailureReason(WMPlayer->status()));
}

bool frm_Play::SourceDead(int index) const {
    if (!Health)
        return false;
    const std::optional<health::Verdict> verdict = Health->known(catalogue::Address(index));
    return verdict && verdict->state == health::State::Dead;
}

bool frm_Play::ChannelDead(int index) const {
    const std::vector<int> sources = Sources.SourcesOf(index);
    return std::all_of(sources.begin(), sources.end(), [this](int source) { return SourceDead(source); });
}

QString frm_Play::DeadReason(int index) const {
    if (!ChannelDead(index))
        return {};
    const health::Verdict verdict = *Health->known(catalogue::Address(Sources.FirstOf(index)));
    return health::ReasonText(verdict.reason, verdict.status);
}
