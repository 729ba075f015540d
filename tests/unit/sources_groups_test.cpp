// Entries of one channel found in a playlist shaped like public ones: the
// same tvg-id whatever its case, or without one the same name whatever its
// bracketed tags, case, width and spacing; a name made of tags alone, and an
// entry whose id differs, stay channels of their own.
#include "sources/source_groups.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    const char* name;
    const char* tvgId;
};

// Entry numbers (from 1) and the channel each belongs to, by letter.
const Entry Playlist[] = {
    {"CCTV-1 [HD]", ""},           // 1  A
    {"CCTV-2", "cctv2"},           // 2  B
    {"cctv-1 (1080p)", ""},        // 3  A
    {"CCTV-2 备用", "CCTV2"},      // 4  B: the id decides, not the name
    {"CCTV-1", "cctv1.cn"},        // 5  C: an id of its own keeps it apart from the names
    {"ＣＣＴＶ-1【高清】", ""},    // 6  A: full-width letters
    {"[HD]", ""},                  // 7  D: tags alone
    {"[HD]", ""},                  // 8  E
    {"湖南卫视", ""},              // 9  F
    {"  CCTV-1   {backup} ", ""},  // 10 A
    {"CCTV 1", ""},                // 11 G: another name
};

catalogue::Channel At(int index) {
    catalogue::Channel channel;
    channel.name = QString::fromUtf8(Playlist[index - 1].name);
    channel.tvgId = QString::fromUtf8(Playlist[index - 1].tvgId);
    channel.address = QStringLiteral("http://127.0.0.1:9/%1").arg(index);
    return channel;
}

}  // namespace

TEST(SourceGroups, EntriesOfOneChannelAreShownOnceUnderTheFirst) {
    const sources::SourceGroups groups = sources::SourceGroups::Grouped(int(std::size(Playlist)), At);
    ASSERT_EQ(groups.Channels(), 7);
    const std::vector<std::vector<int>> channels = {{1, 3, 6, 10}, {2, 4}, {5}, {7}, {8}, {9}, {11}};
    for (int position = 1; position <= 7; ++position) {
        const std::vector<int>& sources = channels[size_t(position - 1)];
        EXPECT_EQ(groups.FirstAt(position), sources.front()) << position;
        for (int entry : sources) {
            EXPECT_EQ(groups.SourcesOf(entry), sources) << entry;
            EXPECT_EQ(groups.PositionOf(entry), position) << entry;
            EXPECT_EQ(groups.FirstOf(entry), sources.front()) << entry;
        }
    }
    // The rows the grid is handed: one name per channel, its first entry's.
    const channel_list::ChannelRows rows = groups.Rows();
    EXPECT_EQ(rows.count(), 7);
    EXPECT_EQ(rows.index(5), 8);
}

TEST(SourceGroups, KeysSetTagsCaseAndSpacingAside) {
    const auto key = [](const char* name, const char* id = "") {
        catalogue::Channel channel;
        channel.name = QString::fromUtf8(name);
        channel.tvgId = QString::fromUtf8(id);
        return sources::SameChannelKey(channel);
    };
    EXPECT_EQ(key("Phoenix (HK) [1080p]"), key("PHOENIX"));
    EXPECT_EQ(key("凤凰卫视（备用）"), key("凤凰卫视【高清】"));
    EXPECT_NE(key("Phoenix InfoNews"), key("Phoenix"));
    EXPECT_EQ(key("anything", "Phoenix.hk"), key("other", "phoenix.HK"));
    EXPECT_NE(key("Phoenix", "phoenix.hk"), key("Phoenix"));
    EXPECT_TRUE(key("(HD) [backup]").isEmpty());
}
