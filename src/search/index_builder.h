#pragma once
// Builds an index on a thread of its own, so that the window shows and
// scrolls the list while a big playlist is indexed, and hands it over on the
// thread that made the builder. A new build replaces one under way; the
// builder's end stops a build under way and waits for it (a few hundred
// channels at most).
#include "search/channel_texts.h"
#include "search/index.h"
#include "system/off_thread.h"

#include <functional>
#include <memory>
#include <vector>

namespace search {

class IndexBuilder {
public:
    IndexBuilder();
    void build(std::vector<ChannelTexts> channels);

    // Runs on the builder's thread, from its event loop, with the index of
    // the latest build(); never for a build replaced before it was done.
    std::function<void(std::shared_ptr<const Index>)> ready;

private:
    os::OffThread<std::shared_ptr<const Index>> worker_;
};

}  // namespace search
