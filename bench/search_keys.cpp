// The channel search on big playlists: generated lists of 10 000 and 200 000
// channels, names mixing Chinese and Latin with the tags real lists carry
// ("(1080p)", "[HD]"), in groups. First the time ICU takes to create its
// transliterator, once in a process; then for each list: the time to build
// the index (which reads each Han character not met before in the process:
// the first list pays for most), the heap the index holds, and the time of each keystroke while queries are typed
// letter by letter (Latin, pinyin whole and by initials, Chinese), then erased; the median and the maximum beside the
// time a keystroke must fit in, with the same keystrokes searched afresh each time for comparison.
//   search_keys [COUNT...]   (default: 10000 200000)
#include "search/index.h"
#include "search/typing_filter.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <random>
#include <vector>

using search::ChannelTexts;
using search::Index;
using search::TypingFilter;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Per keystroke: 50 ms at 10 000 channels, 200 ms at 200 000.
double BudgetMs(int count) {
    return count <= 10'000 ? 50 : 200;
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// A playlist of `count` channels: about half Chinese names (a province or a
// city of random common characters with a kind of channel), the rest Latin
// names of several languages; some with a resolution tag or a number, most in
// one group, some in two ("A;B" in the playlist).
std::vector<ChannelTexts> Playlist(int count) {
    const QStringList provinces = {u"湖南"_qs, u"湖北"_qs, u"广东"_qs, u"浙江"_qs, u"江苏"_qs, u"北京"_qs,
                                   u"上海"_qs, u"四川"_qs, u"重庆"_qs, u"山东"_qs, u"河南"_qs, u"深圳"_qs};
    const QStringList kinds = {u"卫视"_qs, u"新闻"_qs, u"综合"_qs, u"体育"_qs, u"影视"_qs,
                               u"少儿"_qs, u"公共"_qs, u"都市"_qs, u"电影"_qs, u"经济"_qs};
    const QStringList latin = {u"BBC One"_qs,          u"Sky Sports"_qs,      u"ESPN"_qs,      u"Fox News"_qs,
                               u"Télé Monte-Carlo"_qs, u"Das Erste"_qs,       u"Rai Uno"_qs,   u"TVE"_qs,
                               u"Al Jazeera"_qs,       u"Cartoon Network"_qs, u"Discovery"_qs, u"HBO"_qs,
                               u"NHK World"_qs,        u"France 24"_qs,       u"Euronews"_qs};
    const QStringList tags = {{}, {}, u" (1080p)"_qs, u" (720p)"_qs, u" [HD]"_qs, u" 4K"_qs, u" [Geo-blocked]"_qs};
    const QStringList groups = {u"央视"_qs,   u"卫视"_qs, u"地方"_qs,  u"News"_qs,        u"Sports"_qs,
                                u"Movies"_qs, u"Kids"_qs, u"Music"_qs, u"Documentary"_qs, u"Général"_qs};
    std::mt19937 random(2024);
    const auto pick = [&](const QStringList& list) { return list[int(random() % list.size())]; };
    // Common Han characters: U+4E00 to U+62FF, about 5 000 of them.
    const auto hanCharacter = [&] { return QChar(char16_t(0x4e00 + random() % 0x1500)); };
    std::vector<ChannelTexts> channels;
    channels.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ChannelTexts channel;
        switch (random() % 4) {
            case 0: channel.name = pick(provinces) + pick(kinds); break;
            case 1:
                channel.name =
                    QString(hanCharacter()) + hanCharacter() + pick(kinds) + QString::number(random() % 9 + 1);
                break;
            case 2: channel.name = u"CCTV-"_qs + QString::number(random() % 17 + 1) + u" "_qs + pick(kinds); break;
            default: channel.name = pick(latin) + u" "_qs + QString::number(random() % 50); break;
        }
        channel.name += pick(tags);
        if (random() % 3 == 0)
            channel.tvgName = channel.name.left(6);
        channel.groups << pick(groups);
        if (random() % 5 == 0)
            channel.groups << pick(groups);
        channels.push_back(std::move(channel));
    }
    return channels;
}

struct Figures {
    std::vector<double> typing, fresh;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Types `query` letter by letter, then erases it letter by letter, timing
// each keystroke through a TypingFilter and afresh.
void Type(const std::shared_ptr<const Index>& index, const QString& query, Figures& figures) {
    TypingFilter filter(index);
    std::vector<QString> keystrokes;
    for (int n = 1; n <= query.size(); ++n)
        keystrokes.push_back(query.left(n));
    for (int n = int(query.size()) - 1; n >= 0; --n)
        keystrokes.push_back(query.left(n));
    for (const QString& typed : keystrokes) {
        auto start = Clock::now();
        const size_t found = filter.matches(typed).size();
        figures.typing.push_back(MsSince(start));
        start = Clock::now();
        if (index->matches(typed).size() != found)
            std::abort();  // the two ways disagree: a fault, not a figure
        figures.fresh.push_back(MsSince(start));
    }
}

void Measure(int count) {
    const std::vector<ChannelTexts> channels = Playlist(count);
    const size_t heapBefore = HeapInUse();
    const auto start = Clock::now();
    const std::shared_ptr<const Index> index = Index::Build(channels);
    const double buildMs = MsSince(start);
    const size_t heapBytes = HeapInUse() - heapBefore;
    std::printf("%d channels, %zu groups: index built in %.0f ms, holds %.1f MB (%.0f bytes a channel)\n", count,
                index->groups().size(), buildMs, double(heapBytes) / 1e6, double(heapBytes) / count);

    const struct {
        const char* kind;
        QStringList queries;
    } kinds[] = {
        {"Latin", {u"sports"_qs, u"cctv-5"_qs, u"Télé"_qs, u"1080p"_qs}},
        {"pinyin", {u"hunanweishi"_qs, u"hnws"_qs, u"guangdongtiyu"_qs, u"cqxw"_qs}},
        {"Chinese", {u"湖南卫视"_qs, u"广东体育"_qs, u"少儿"_qs}},
    };
    std::printf("  %-8s %10s %10s %10s %10s   (ms a keystroke, typing then erasing; budget %.0f ms)\n", "queries",
                "median", "max", "fresh med", "fresh max", BudgetMs(count));
    for (const auto& kind : kinds) {
        Figures figures;
        for (const QString& query : kind.queries)
            Type(index, query, figures);
        std::printf("  %-8s %10.2f %10.2f %10.2f %10.2f\n", kind.kind, Median(figures.typing),
                    *std::max_element(figures.typing.begin(), figures.typing.end()), Median(figures.fresh),
                    *std::max_element(figures.fresh.begin(), figures.fresh.end()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10'000, 200'000};
    const auto start = Clock::now();
    Index::Build(std::vector<ChannelTexts>{{u"湖"_qs, {}, {}}});
    std::printf("ICU's Han-Latin transliterator created in %.0f ms\n", MsSince(start));
    for (const int count : counts)
        Measure(count);
}
