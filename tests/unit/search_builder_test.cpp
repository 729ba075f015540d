// Building an index on the builder's thread: the index arrives through the
// event loop, only for the latest build, and a builder that goes away while
// building stops.
#include "search/index_builder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using search::ChannelTexts;
using search::IndexBuilder;

namespace {

std::vector<ChannelTexts> Named(int count, const QString& name) {
    return std::vector<ChannelTexts>(size_t(count), ChannelTexts{name, {}, {}});
}

}  // namespace

TEST(SearchBuilder, HandsOverOnlyTheLatestBuild) {
    IndexBuilder builder;
    QEventLoop loop;
    std::vector<std::shared_ptr<const search::Index>> handed;
    builder.ready = [&](std::shared_ptr<const search::Index> index) {
        handed.push_back(std::move(index));
        loop.quit();
    };
    builder.build(Named(5000, u"湖南卫视"_qs));
    builder.build(Named(3, u"湖北卫视"_qs));
    QTimer::singleShot(10'000, &loop, [&] { loop.quit(); });  // a guard, not a measure
    loop.exec();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->size(), 3);
    EXPECT_EQ(handed[0]->matches(u"hbws"_qs), (std::vector<int>{0, 1, 2}));
}

TEST(SearchBuilder, GoingAwayStopsTheBuild) {
    bool handed = false;
    {
        IndexBuilder builder;
        builder.ready = [&](std::shared_ptr<const search::Index>) { handed = true; };
        builder.build(Named(200'000, u"湖南卫视"_qs));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(handed);
}
