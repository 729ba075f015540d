#pragma once
// The window with a channel checker of the test's own (its resolver, a short
// time limit, a cache file in a folder of the test's) and a server on
// 127.0.0.1 that answers as the test says; the marks read back from the
// canvas.
#include "channel_list_fixture.h"
#include "health/checker.h"
#include "support/checker_results.h"
#include "support/misbehaving_http_server.h"
#include "support/table_resolver.h"

#include <QTemporaryDir>
#include <QUrl>

namespace health_test {

using namespace channel_list_test;
using namespace std::chrono_literals;
using Server = MisbehavingHttpServer;

inline QByteArray TransportStream() {
    QByteArray packets(2 * 188, '\xFF');
    packets[0] = packets[188] = 0x47;
    return packets;
}

// A window with a checker of its own: a resolver of the test's, a short
// time limit, a cache file in a folder of the test's.
class HealthMarks : public ChannelList {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        ChannelList::SetUp();
        form->Tm_Play.setEnabled(false);  // the test ticks the status timer itself
        useChecker();
    }
    void TearDown() override {
        ChannelList::TearDown();
        catalogue::UseBuiltIn();
    }

    void useChecker(std::function<QDateTime()> clock = {}, std::chrono::milliseconds limit = 300ms) {
        form->UseChecker(std::make_unique<health::Checker>(
            health::Options{cache.filePath("health.json"), resolver, limit, std::move(clock), limit}));
    }
    // Puts a playlist of these entries in use as a new one is, and shows its first page of ten.
    void usePlaylist(const std::vector<catalogue::Channel>& channels) {
        catalogue::UsePlaylist(channels);
        canvas(8800, 5850, 2, 10);
        form->CatalogueInUse();  // the list shows: its first page is drawn
    }
    static catalogue::Channel entry(const QString& name, const QString& address) {
        catalogue::Channel channel;
        channel.name = name;
        channel.address = address;
        return channel;
    }
    // Waits until every source of every channel of the page shown has a verdict.
    bool pageMarked() {
        return RunUntil(
            [&] {
                for (int position = form->Grid.PageFirst; position <= form->Grid.PageLast; ++position)
                    for (int source : form->Sources.SourcesOf(form->Grid.IndexAt(position)))
                        if (!form->Health->known(catalogue::Address(source)))
                            return false;
                return true;
            },
            10s);
    }
    // How the name at a position of the page is drawn: "grey ✕" (dead), "white" (as ever) or anything else.
    std::string look(int16_t position) const {
        const TwipPoint c = cell(position);
        const int text = textBrightness(c);
        const int mark =
            brightest(float(c.X - channel_list::DeadMarkLeft), float(c.Y), float(c.X - 60), float(c.Y + 330));
        if (text == 127 && mark == 127)
            return "grey ✕";
        if (text == 255 && mark == 0x15)
            return "white";
        return "text " + std::to_string(text) + " mark " + std::to_string(mark);
    }
    QString caption() const { return form->lbl_Caption.Caption(); }
    // Requests the server received for the path of `address`.
    int requestsFor(const QString& address) {
        const QByteArray line = "GET " + QUrl(address).path().toLatin1() + " ";
        int count = 0;
        for (const QByteArray& head : server.requests())
            count += head.startsWith(line);
        return count;
    }

    Server server;
    std::shared_ptr<TableResolver> resolver = std::make_shared<TableResolver>();
    QTemporaryDir cache;
};

}  // namespace health_test
