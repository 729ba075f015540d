// The worker thread and the hand-over through the event loop.
#include "search/index_builder.h"

#include <QMetaObject>

namespace search {

void IndexBuilder::build(std::vector<ChannelTexts> channels) {
    worker_ = {};  // stops a build under way and waits for it
    const uint64_t build = ++build_;
    worker_ = std::jthread([this, build, channels = std::move(channels)](std::stop_token stop) {
        std::shared_ptr<const Index> index = Index::Build(channels, stop);
        if (!index)
            return;
        QMetaObject::invokeMethod(
            &receiver_,
            [this, build, index = std::move(index)] {
                // A build started after this one finished has the say.
                if (build == build_ && ready)
                    ready(index);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace search
