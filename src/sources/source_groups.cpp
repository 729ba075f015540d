// Grouping entries into channels: one pass over the catalogue with a table of
// keys, then the entries laid out channel after channel (a counting sort), so
// that a channel's sources are found without a search.
#include "sources/source_groups.h"

#include "catalogue/catalogue.h"
#include "search/text_folding.h"

#include <QHash>
#include <QRegularExpression>

namespace sources {

namespace {

// A tag in brackets of any common kind, Latin or full-width.
const QRegularExpression BracketedTag(
    QStringLiteral(R"(\([^)]*\)|\[[^\]]*\]|\{[^}]*\}|（[^）]*）|【[^】]*】|〔[^〕]*〕)"));

// Besides the search folding, simplified() trims the ends and turns each inner run of whitespace
// into one space, so "Hunan  TV " and "hunan tv" give one key.
QString Folded(const QString& text) {
    const std::u16string folded = search::Folded(text);
    return QString::fromUtf16(folded.data(), qsizetype(folded.size())).simplified();
}

}  // namespace

QString SameChannelKey(const catalogue::Channel& channel) {
    if (const QString id = Folded(channel.tvgId); !id.isEmpty())
        return QStringLiteral("id:") + id;
    // Tags are taken out of a copy before folding; a name such as "[HD]" alone leaves nothing and
    // yields an empty key.
    const QString name = Folded(QString(channel.name).remove(BracketedTag));
    return name.isEmpty() ? QString() : QStringLiteral("name:") + name;
}

SourceGroups SourceGroups::Grouped(int count, const std::function<catalogue::Channel(int index)>& at) {
    SourceGroups groups;
    groups.grouped_ = true;
    groups.channelOf_.resize(size_t(count));
    QHash<QString, int> channels;
    int next = 0;
    // Channels are numbered from 0 in the order their first entry appears; keys A, B, A for
    // entries 1 to 3 give channelOf_ {0, 1, 0} and next 2.
    for (int index = 1; index <= count; ++index) {
        const QString key = SameChannelKey(at(index));
        int& channel = groups.channelOf_[size_t(index - 1)];
        if (key.isEmpty()) {
            // An empty key takes a number of its own and is never put in the table, so it joins
            // nothing.
            channel = next++;
            continue;
        }
        const auto found = channels.constFind(key);
        channel = found != channels.cend() ? *found : channels.insert(key, next++).value();
    }
    groups.begin_.assign(size_t(next) + 1, 0);
    // Each count goes one slot up so that the prefix sums leave begin_[c] at channel c's start:
    // counts {0, 2, 1} become {0, 2, 3}.
    for (int channel : groups.channelOf_)
        ++groups.begin_[size_t(channel) + 1];
    for (size_t c = 1; c < groups.begin_.size(); ++c)
        groups.begin_[c] += groups.begin_[c - 1];
    groups.entries_.resize(size_t(count));
    // One write cursor per channel; walking entries by index keeps each channel's entries in file
    // order, here entries_ {1, 3, 2}.
    std::vector<int> filled(groups.begin_.begin(), groups.begin_.end() - 1);
    for (int index = 1; index <= count; ++index)
        groups.entries_[size_t(filled[size_t(groups.channelOf_[size_t(index - 1)])]++)] = index;
    return groups;
}

channel_list::ChannelRows SourceGroups::Rows() const {
    if (!grouped_)
        return {catalogue::Count, [](int position) { return position; }, catalogue::Name};
    return {[this] { return Channels(); }, [this](int position) { return FirstAt(position); }, catalogue::Name};
}

int SourceGroups::Channels() const {
    return grouped_ ? int(begin_.size()) - 1 : catalogue::Count();
}

int SourceGroups::FirstAt(int position) const {
    return grouped_ ? entries_[size_t(begin_[size_t(position - 1)])] : position;
}

int SourceGroups::PositionOf(int index) const {
    if (!grouped_)
        return index;
    // An index outside the grouped range gives 0, which FirstOf and SourcesOf answer with the
    // index itself.
    return index >= 1 && index <= int(channelOf_.size()) ? channelOf_[size_t(index - 1)] + 1 : 0;
}

int SourceGroups::FirstOf(int index) const {
    const int position = PositionOf(index);
    return grouped_ && position > 0 ? FirstAt(position) : index;
}

std::vector<int> SourceGroups::SourcesOf(int index) const {
    const int position = PositionOf(index);
    if (!grouped_ || position == 0)
        return {index};
    return {entries_.begin() + begin_[size_t(position - 1)], entries_.begin() + begin_[size_t(position)]};
}

}  // namespace sources
