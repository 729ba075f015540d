#pragma once
// The media player over libmpv in a small window, its picture read back from
// the screen, and the playStates it passed through; and the kinds of stream it
// plays, each served on 127.0.0.1.
#include "forms/controls.h"
#include "media/mpv/mpv_player.h"
#include "support/media_http_server.h"
#include "support/stream_server.h"
#include "support/virtual_display.h"

#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int PlayerWidth = 320, PlayerHeight = 240;  // pixels of the player's rectangle
constexpr int StartMs = 30000;                        // generous: a loaded machine, a key frame every 2 s

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        form.Move(0, 0, PlayerWidth * forms::Screen::TwipsPerPixelX(), PlayerHeight * forms::Screen::TwipsPerPixelY());
        box.Move(0, 0, form.Width(), form.Height());
        form.Show();
        player = std::make_unique<media::MpvPlayer>(*box.widget());
        player->setStretchToFit(true);
        player->Move(0, 0, box.Width(), box.Height());
    }

    // Pumps events until the condition holds, noting every playState seen on the way.
    bool waitFor(const std::function<bool()>& condition, int ms) {
        return waitUntil(
            [&] {
                note();
                return condition();
            },
            ms);
    }
    bool waitForState(int state, int ms = StartMs) {
        return waitFor([&] { return player->playState() == state; }, ms);
    }
    // The player's status texts, each change once, until it reports stopped;
    // false when it did not stop within `ms`.
    bool statusesUntilStopped(std::vector<QString>& texts, int ms) {
        return waitFor(
            [&] {
                if (texts.empty() || texts.back() != player->status())
                    texts.push_back(player->status());
                return player->playState() == media::psStopped;
            },
            ms);
    }
    // For 6 s the picture keeps changing (more than 10 new pictures), and the
    // player is never connecting or stopped (a loaded machine may buffer a
    // moment) from the last reset of `states` on; it is playing at the end.
    void expectPlaysOn() {
        QImage last = picture();
        int changes = 0;
        waitFor(
            [&] {
                const QImage now = picture();
                changes += now != last;
                last = now;
                return false;
            },
            6000);
        EXPECT_GT(changes, 10);
        EXPECT_TRUE(waitForState(media::psPlaying, 10000));
        EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psTransitioning)), 0);
        EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psStopped)), 0);
    }
    // After its server was killed: three reconnections, each said, then stopped
    // with the reason, having gone from playing through connecting.
    void expectReconnectedThreeTimesThenGivenUp() {
        std::vector<QString> texts;
        ASSERT_TRUE(statusesUntilStopped(texts, 60000));
        for (int attempt : {1, 2, 3})
            EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("正在重连（%1/3）…").arg(attempt)),
                      texts.end())
                << "attempt " << attempt;
        EXPECT_EQ(player->status(), QStringLiteral("重连失败：连接失败"));
        EXPECT_EQ(states.front(), media::psPlaying);
        EXPECT_EQ(states.back(), media::psStopped);
        EXPECT_NE(std::find(states.begin(), states.end(), media::psTransitioning), states.end());
    }
    // The states seen went the course's way: connecting first, playing last,
    // buffering and ready between them in that order. A stream whose first
    // picture comes with its header passes buffering and ready within one
    // turn of the event loop, where they cannot be seen.
    bool startedInOrder() const {
        const std::vector<int> course{media::psTransitioning, media::psBuffering, media::psReady, media::psPlaying};
        std::vector<size_t> steps;
        for (int state : states)
            steps.push_back(size_t(std::find(course.begin(), course.end(), state) - course.begin()));
        return !steps.empty() && std::is_sorted(steps.begin(), steps.end()) && steps.front() == 0 && steps.back() == 3;
    }
    // The bit rate the status gives once it says playing with one (kilobits
    // per second); -1 when it does not within 10 s.
    int playingRate() {
        static const QRegularExpression playing(QStringLiteral("^正在播放 (\\d+) 千比特/秒$"));
        QRegularExpressionMatch rate;
        if (!waitFor([&] { return (rate = playing.match(player->status())).hasMatch(); }, 10000))
            return -1;
        return rate.captured(1).toInt();
    }
    void note() {
        const int state = player->playState();
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }

    // What the player's rectangle shows on screen.
    QImage picture() const { return box.widget()->grab(QRect(0, 0, PlayerWidth, PlayerHeight)).toImage(); }
    static int nonBlackPixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                count += colourDistance(image.pixel(x, y), qRgb(0, 0, 0)) > 24;
        return count;
    }
    bool showsPicture() const { return nonBlackPixels(picture()) > 100; }
    bool isBlack() const { return nonBlackPixels(picture()) == 0; }

    forms::Form form;
    forms::PictureBox box{form};
    std::unique_ptr<media::MpvPlayer> player;
    std::vector<int> states;
};

// The kinds of stream a channel's address may name.
enum class StreamKind { Mms, HlsLive, HlsMaster, TsOverHttp, Progressive };

inline std::string KindName(const testing::TestParamInfo<StreamKind>& info) {
    static const char* const Names[] = {"Mms", "HlsLive", "HlsMaster", "TsOverHttp", "Progressive"};
    return Names[int(info.param)];
}

// EngineTest for each kind of stream. The servers are started at their first
// use and shared by the cases of the test program (each kind's needs one).
class StreamKindTest : public EngineTest, public testing::WithParamInterface<StreamKind> {
protected:
    static void TearDownTestSuite() {
        http_.reset();
        mms_.reset();
    }
    static MediaHttpServer& http() {
        if (!http_)
            http_ = std::make_unique<MediaHttpServer>();
        return *http_;
    }
    static StreamServer& mms() {
        if (!mms_)
            mms_ = std::make_unique<StreamServer>(QStringList{QStringLiteral("zb11"), QStringLiteral("zb12")});
        return *mms_;
    }
    // Whether the kind's server answers.
    static bool serving(StreamKind kind) { return kind == StreamKind::Mms ? mms().ok() : http().ok(); }
    // The address of a stream of the kind.
    static QString address(StreamKind kind) {
        switch (kind) {
            case StreamKind::Mms: return mms().url();
            case StreamKind::HlsLive: return http().url(MediaHttpServer::HlsLive);
            case StreamKind::HlsMaster: return http().url(MediaHttpServer::HlsMaster);
            case StreamKind::TsOverHttp: return http().url(MediaHttpServer::TsLive);
            case StreamKind::Progressive: return http().url(MediaHttpServer::Progressive);
        }
        return {};
    }

private:
    static inline std::unique_ptr<MediaHttpServer> http_;
    static inline std::unique_ptr<StreamServer> mms_;
};

inline constexpr StreamKind AllStreamKinds[] = {StreamKind::Mms, StreamKind::HlsLive, StreamKind::HlsMaster,
                                                StreamKind::TsOverHttp, StreamKind::Progressive};
