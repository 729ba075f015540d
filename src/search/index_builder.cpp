// The build, on the worker; what it built goes to `ready`.
#include "search/index_builder.h"

namespace search {

IndexBuilder::IndexBuilder() {
    worker_.done = [this](std::shared_ptr<const Index> index) {
        if (ready)
            ready(std::move(index));
    };
}

void IndexBuilder::build(std::vector<ChannelTexts> channels) {
    worker_.run([channels = std::move(channels)](std::stop_token stop) -> std::optional<std::shared_ptr<const Index>> {
        std::shared_ptr<const Index> index = Index::Build(channels, stop);
        if (!index)
            return std::nullopt;  // stopped: a newer build or the builder's end
        return index;
    });
}

}  // namespace search
