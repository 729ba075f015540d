// The stream's course on its rules of time, with facts scripted in place of an
// engine and a clock moved by hand: no engine, no server, no waiting.
#include "media/media_player.h"
#include "media/stream_course.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;
using media::StreamEnd;
using media::StreamError;
using media::Track;

namespace {

const QString Address = QStringLiteral("mms://127.0.0.1:1/tv");

// Records what the course asks of the engine, and when.
class RecordingEngine : public media::StreamEngine {
public:
    explicit RecordingEngine(const ManualClock& clock) : clock_(clock) {}

    uint64_t load(const QString& address, media::StreamKind) override {
        loads.push_back(clock_.now());
        EXPECT_EQ(address, Address);
        return ++serial;
    }
    void halt() override {}
    void removePicture() override { ++pictureRemovals; }
    void measure() override { ++measures; }
    void playWithoutVideo() override { ++videoTurnOffs; }
    void setSpare(bool) override {}

    std::vector<std::chrono::milliseconds> loads;  // when each load was asked for
    uint64_t serial = 0;
    int pictureRemovals = 0, measures = 0, videoTurnOffs = 0;

private:
    const ManualClock& clock_;
};

class StreamCourse : public testing::Test {
protected:
    StreamCourse() {
        course.changed = [this] { seen.push_back(course.playState()); };
    }

    // The stream comes to play: header, first picture, playback, one turn.
    void comesToPlay() {
        course.loaded();
        course.firstFrame(Track::Video);
        course.playbackStarted();
        clock.advance(0ms);
    }
    void startAndPlay() {
        course.start(Address, media::StreamKind::Other, media::DefaultTiming);
        comesToPlay();
        ASSERT_EQ(course.playState(), media::psPlaying);
    }
    void breaks() { course.ended(StreamEnd::Failed, StreamError::Other); }
    // Data keeps arriving for `span`, a kilobyte a second: a slow stream, never a stalled one.
    void dataFlowsFor(std::chrono::milliseconds span) {
        for (auto passed = 0ms; passed < span; passed += 1000ms) {
            bytes += 1000;
            course.bytesReceived(bytes);
            clock.advance(std::min(1000ms, span - passed));
        }
    }
    // Header, both tracks announced, then the engine plays the sound while the video does not come.
    void soundPlaysWhileTheVideoDoesNotCome() {
        course.start(Address, media::StreamKind::Other, media::DefaultTiming);
        course.loaded();
        course.tracksFound(true, true);
        course.playbackStarted();
        course.firstFrame(Track::Audio);
    }

    ManualClock clock;
    RecordingEngine engine{clock};
    media::StreamCourse course{engine, clock};
    std::vector<int> seen;  // playState after each change
    int64_t bytes = 0;
};

TEST_F(StreamCourse, GoesFromConnectingThroughBufferingAndReadyToPlaying) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    EXPECT_EQ(course.status(), QStringLiteral("正在连接…"));
    course.loaded();
    EXPECT_EQ(course.status(), QStringLiteral("正在缓冲…"));
    course.firstFrame(Track::Video);
    EXPECT_EQ(course.playState(), media::psBuffering);  // not yet playing
    course.playbackStarted();
    EXPECT_EQ(course.status(), QStringLiteral("准备就绪"));
    clock.advance(0ms);  // ready lasts one turn
    EXPECT_EQ(course.status(), QStringLiteral("正在播放"));
    EXPECT_EQ(seen, (std::vector<int>{9, 6, 10, 3}));
    EXPECT_EQ(engine.loads.size(), 1u);
}

TEST_F(StreamCourse, GivesUpOnAServerThatSendsNoHeaderAfterTheConnectTimeout) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    clock.advance(7999ms);
    EXPECT_EQ(course.playState(), media::psTransitioning);
    clock.advance(1ms);
    EXPECT_EQ(course.playState(), media::psStopped);
    EXPECT_EQ(course.status(), QStringLiteral("连接超时"));
    clock.advance(60s);
    EXPECT_EQ(engine.loads.size(), 1u);  // a first connection is not tried again

    // A header just in time stops the timeout.
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    clock.advance(7999ms);
    course.loaded();
    clock.advance(1s);
    EXPECT_EQ(course.playState(), media::psBuffering);
}

TEST_F(StreamCourse, ABrokenStreamIsReconnectedAfterHalfASecondThenOneThenTwoThenGivenUp) {
    startAndPlay();
    const std::chrono::milliseconds broke = clock.now();
    breaks();
    EXPECT_EQ(course.playState(), media::psTransitioning);
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（1/3）…"));
    // Each reconnection is refused at once; the pauses add up: 0.5, 1.5, 3.5 s after the break.
    for (const char* status : {"正在重连（2/3）…", "正在重连（3/3）…"}) {
        clock.advance(3s);
        course.loadRefused(StreamError::CannotConnect);
        EXPECT_EQ(course.status(), QString::fromUtf8(status));
    }
    clock.advance(3s);
    course.loadRefused(StreamError::CannotConnect);
    EXPECT_EQ(course.playState(), media::psStopped);
    EXPECT_EQ(course.status(), QStringLiteral("重连失败：连接失败"));
    EXPECT_EQ(engine.pictureRemovals, 1);  // the last picture stayed through the reconnections
    clock.advance(60s);
    ASSERT_EQ(engine.loads.size(), 4u);
    EXPECT_EQ(engine.loads[1] - broke, 500ms);
    EXPECT_EQ(engine.loads[2] - broke, 3000ms + 1000ms);
    EXPECT_EQ(engine.loads[3] - broke, 6000ms + 2000ms);
}

TEST_F(StreamCourse, AReconnectionThatWaitsInVainForAHeaderTimesOutIntoTheNextOne) {
    startAndPlay();
    breaks();
    clock.advance(500ms + 8000ms);
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（2/3）…"));
    clock.advance(1000ms + 8000ms + 2000ms + 8000ms);
    EXPECT_EQ(course.status(), QStringLiteral("重连失败：连接超时"));
    EXPECT_EQ(engine.loads.size(), 4u);
}

TEST_F(StreamCourse, AStreamBackOnItsFeetCountsItsNextBreakFromOne) {
    startAndPlay();
    breaks();
    clock.advance(500ms);
    course.loadRefused(StreamError::CannotConnect);
    clock.advance(1000ms);
    comesToPlay();
    EXPECT_EQ(course.playState(), media::psPlaying);
    breaks();
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（1/3）…"));
}

TEST_F(StreamCourse, AFreshStartCountsRetriesAnewAndItsFirstConnectionIsNotRetried) {
    startAndPlay();
    breaks();
    clock.advance(500ms);
    course.loadRefused(StreamError::CannotConnect);  // the second reconnection is pending
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    EXPECT_EQ(course.status(), QStringLiteral("正在连接…"));
    course.loadRefused(StreamError::UnknownFormat);
    EXPECT_EQ(course.status(), QStringLiteral("未知格式"));
    clock.advance(60s);
    EXPECT_EQ(engine.loads.size(), 3u);  // the pending reconnection went with the fresh start
}

TEST_F(StreamCourse, StopCancelsAPendingReconnection) {
    startAndPlay();
    breaks();
    course.stop();
    EXPECT_EQ(course.playState(), media::psStopped);
    EXPECT_EQ(course.status(), QStringLiteral("已停止"));
    clock.advance(60s);
    EXPECT_EQ(engine.loads.size(), 1u);
    EXPECT_EQ(course.status(), QStringLiteral("已停止"));
}

TEST_F(StreamCourse, AStreamWaitingTwentySecondsWithoutAByteCountsAsBroken) {
    startAndPlay();
    course.bytesReceived(1000);
    course.waitingForData(true, 0);
    EXPECT_EQ(course.status(), QStringLiteral("正在缓冲 0%"));
    clock.advance(19999ms);
    course.bytesReceived(1000);  // answers without growth do not count
    EXPECT_EQ(course.playState(), media::psBuffering);
    clock.advance(1ms);
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（1/3）…"));
}

TEST_F(StreamCourse, DataArrivingWhileWaitingRestartsTheTwentySeconds) {
    startAndPlay();
    course.bytesReceived(1000);
    course.waitingForData(true, 30);
    clock.advance(15s);
    course.bytesReceived(2000);
    clock.advance(19999ms);
    EXPECT_EQ(course.status(), QStringLiteral("正在缓冲 30%"));
    clock.advance(1ms);
    EXPECT_EQ(course.playState(), media::psTransitioning);
}

TEST_F(StreamCourse, PlayingAgainAfterWaitingEndsTheTwentySeconds) {
    startAndPlay();
    course.waitingForData(true, 50);
    clock.advance(10s);
    course.waitingForData(false, 100);
    clock.advance(60s);
    EXPECT_EQ(course.playState(), media::psPlaying);
}

TEST_F(StreamCourse, AStreamThatNeverShowsAPictureAfterItsHeaderCountsAsBrokenAfterTwentySeconds) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    course.loaded();
    clock.advance(19999ms);
    EXPECT_EQ(course.playState(), media::psBuffering);
    clock.advance(1ms);
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（1/3）…"));
}

// An HLS server that answers nothing is given up after the same 8 s as any
// other; once its playlist arrived, the header has its longer allowance from
// then. A preroll started by the user counts its time from the start.
TEST_F(StreamCourse, AServerThatAnswersNothingIsGivenUpAfterTheFirstAnswersTimeWhateverItsKind) {
    struct Case {
        const char* name;
        std::chrono::milliseconds answerAt, prerollStartAt, givenUpAt;
    };
    for (const Case c : {
             Case{"hls, no answer", -1ms, -1ms, 8000ms},
             Case{"hls, playlist at 5 s", 5000ms, -1ms, 23000ms},
             Case{"hls preroll started at 6 s, no answer", -1ms, 6000ms, 14000ms},
             Case{"hls preroll started at 6 s, playlist at 3 s", 3000ms, 6000ms, 24000ms},
         }) {
        ManualClock time;
        RecordingEngine hls{time};
        media::StreamCourse stream{hls, time};
        stream.setPrerolling(c.prerollStartAt >= 0ms);
        stream.start(Address, media::StreamKind::Hls, media::HlsTiming);
        auto now = 0ms;
        auto advanceTo = [&](std::chrono::milliseconds at) {
            time.advance(at - now);
            now = at;
        };
        std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> events;
        if (c.answerAt >= 0ms)
            events.emplace_back(c.answerAt, [&] { stream.answered(); });
        if (c.prerollStartAt >= 0ms)
            events.emplace_back(c.prerollStartAt, [&] { stream.setPrerolling(false); });
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, event] : events) {
            advanceTo(at);
            event();
        }
        advanceTo(c.givenUpAt - 1ms);
        EXPECT_EQ(stream.playState(), media::psTransitioning) << c.name;
        advanceTo(c.givenUpAt);
        EXPECT_EQ(stream.playState(), media::psStopped) << c.name;
        EXPECT_EQ(stream.status(), QStringLiteral("连接超时")) << c.name;
    }
}

TEST_F(StreamCourse, APrerollEndsOnItsFirstBreakWithoutReconnecting) {
    course.setPrerolling(true);
    startAndPlay();
    course.ended(StreamEnd::Finished, StreamError::Other);
    EXPECT_EQ(course.playState(), media::psStopped);
    EXPECT_EQ(course.status(), QStringLiteral("流已结束"));
    clock.advance(60s);
    EXPECT_EQ(engine.loads.size(), 1u);
}

TEST_F(StreamCourse, TheBitRateIsTheGrowthOfTheBytesReadOverTheLastTwoSeconds) {
    startAndPlay();
    const int measures = engine.measures;
    clock.advance(2000ms);
    EXPECT_EQ(engine.measures - measures, 4);  // every half second
    course.bytesReceived(0);
    EXPECT_EQ(course.status(), QStringLiteral("正在播放"));  // one sample tells no rate
    for (int64_t bytes = 50000; bytes <= 200000; bytes += 50000) {
        clock.advance(500ms);
        course.bytesReceived(bytes);  // 800 kbit/s
    }
    EXPECT_EQ(course.status(), QStringLiteral("正在播放 800 千比特/秒"));
    clock.advance(500ms);
    course.bytesReceived(225000);  // the oldest sample left the window: 175000 bytes in 2 s
    EXPECT_EQ(course.status(), QStringLiteral("正在播放 700 千比特/秒"));
    clock.advance(500ms);
    course.bytesReceived(100);  // a position that went back starts the samples anew
    EXPECT_EQ(course.status(), QStringLiteral("正在播放"));
}

// HLS: the engine knows no read position, only how far its buffer reaches and
// the bit rate the tracks declare (they change once a segment).
TEST_F(StreamCourse, WithoutAReadPositionTheBitRateIsWhatTheTracksDeclare) {
    startAndPlay();
    course.mediaReceived(10.0, 0);
    EXPECT_EQ(course.status(), QStringLiteral("正在播放"));
    course.mediaReceived(12.0, 531400);
    EXPECT_EQ(course.status(), QStringLiteral("正在播放 531 千比特/秒"));
    breaks();  // a reconnection knows nothing of the stream before
    clock.advance(500ms);
    comesToPlay();
    EXPECT_EQ(course.status(), QStringLiteral("正在播放"));
}

TEST_F(StreamCourse, WithoutAReadPositionABufferThatGrowsWhileWaitingRestartsTheTwentySeconds) {
    startAndPlay();
    course.mediaReceived(10.0, 500000);
    course.waitingForData(true, 20);
    for (double until : {12.0, 14.0, 16.0}) {  // a slow stream: a segment every 15 s
        clock.advance(15s);
        course.mediaReceived(until, 500000);
    }
    clock.advance(19999ms);
    course.mediaReceived(16.0, 500000);  // answers without growth do not count
    EXPECT_EQ(course.status(), QStringLiteral("正在缓冲 20%"));
    clock.advance(1ms);
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（1/3）…"));
    // The first answer of the new load is no growth over the old one's.
    clock.advance(500ms);
    course.loaded();
    course.mediaReceived(30.0, 500000);
    clock.advance(19999ms);
    EXPECT_EQ(course.playState(), media::psBuffering);
    clock.advance(1ms);
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（2/3）…"));
}

// Bytes come in packets: half a second of a 64 kbit/s radio may bring none.
TEST_F(StreamCourse, TheBitRateWaitsForSamplesASecondApartAndNeverReadsZeroForASlowStream) {
    startAndPlay();
    course.bytesReceived(4000);
    clock.advance(500ms);
    course.bytesReceived(4000);  // the next packet has not come yet
    EXPECT_EQ(course.status(), QStringLiteral("正在播放"));
    clock.advance(500ms);
    course.bytesReceived(12000);
    EXPECT_EQ(course.status(), QStringLiteral("正在播放 64 千比特/秒"));
}

TEST_F(StreamCourse, EachKindOfStreamRunsOnItsOwnTiming) {
    media::StreamTiming quick = media::DefaultTiming;
    quick.connectTimeout = 100ms;
    quick.retryDelays = {10ms, 20ms, 30ms};
    course.start(Address, media::StreamKind::Other, quick);
    clock.advance(100ms);
    EXPECT_EQ(course.status(), QStringLiteral("连接超时"));
    startAndPlay();  // the default timing again
    breaks();
    clock.advance(499ms);
    EXPECT_EQ(engine.loads.size(), 2u);
}

// ---- streams without a picture ----

TEST_F(StreamCourse, ASoundOnlyStreamPlaysOnItsFirstSoundWhateverOrderTheFactsCome) {
    enum Fact { Tracks, Restart, Sound };
    const std::vector<Fact> orders[] = {
        {Tracks, Restart, Sound},
        {Restart, Sound, Tracks},
        {Sound, Tracks, Restart},
    };
    for (const auto& order : orders) {
        course.start(Address, media::StreamKind::Other, media::DefaultTiming);
        course.loaded();
        seen.clear();
        for (Fact fact : order) {
            EXPECT_EQ(course.playState(), media::psBuffering);
            if (fact == Tracks)
                course.tracksFound(false, true);
            else if (fact == Restart)
                course.playbackStarted();
            else
                course.firstFrame(Track::Audio);
        }
        EXPECT_EQ(course.status(), QStringLiteral("准备就绪"));
        clock.advance(0ms);
        EXPECT_EQ(seen, (std::vector<int>{10, 3}));
        EXPECT_TRUE(course.playsWithoutPicture());
        for (int64_t bytes = 0; bytes <= 40000; bytes += 10000) {
            course.bytesReceived(bytes);  // 160 kbit/s
            clock.advance(500ms);
        }
        EXPECT_EQ(course.status(), QStringLiteral("正在播放 160 千比特/秒"));
        course.stop();
        EXPECT_FALSE(course.playsWithoutPicture());
    }
    EXPECT_EQ(engine.videoTurnOffs, 0);
}

TEST_F(StreamCourse, ASoundOnlyStreamWaitsForItsSoundAndIsReconnectedLikeAnyOther) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    course.loaded();
    course.tracksFound(false, true);
    course.playbackStarted();  // the engine began, but no sound yet
    EXPECT_EQ(course.playState(), media::psBuffering);
    course.firstFrame(Track::Audio);
    clock.advance(0ms);
    ASSERT_EQ(course.playState(), media::psPlaying);

    breaks();
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（1/3）…"));
    EXPECT_TRUE(course.playsWithoutPicture());  // the still picture stays meanwhile, as a picture would
    clock.advance(500ms);
    course.loaded();
    clock.advance(20s);  // header, then not a byte and no sound
    EXPECT_EQ(course.status(), QStringLiteral("正在重连（2/3）…"));
    EXPECT_EQ(engine.loads.size(), 2u);
}

TEST_F(StreamCourse, AVideoWithoutAKeyFrameWithinTheStallTimeGivesTheLeadToItsSound) {
    soundPlaysWhileTheVideoDoesNotCome();
    dataFlowsFor(19s);
    EXPECT_EQ(course.playState(), media::psBuffering);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), media::psReady), 0);
    dataFlowsFor(1s);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), media::psReady), 1);  // ready for a turn
    EXPECT_EQ(course.playState(), media::psPlaying);
    EXPECT_TRUE(course.playsWithoutPicture());
    EXPECT_EQ(engine.videoTurnOffs, 0);  // the sound plays already: frames may still come

    // They come: the picture takes the place of the still one, and the stream plays on.
    const size_t changes = seen.size();
    course.firstFrame(Track::Video);
    EXPECT_FALSE(course.playsWithoutPicture());
    EXPECT_EQ(seen.size(), changes + 1);  // told
    EXPECT_EQ(course.playState(), media::psPlaying);
    clock.advance(0ms);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), media::psReady), 1);  // no second ready turn
    EXPECT_EQ(course.playState(), media::psPlaying);
}

TEST_F(StreamCourse, AnEngineThatHoldsTheSoundForTheVideoIsToldToPlayWithoutIt) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    course.loaded();
    course.tracksFound(true, true);
    dataFlowsFor(20s);
    EXPECT_EQ(engine.videoTurnOffs, 1);
    EXPECT_EQ(course.playState(), media::psBuffering);  // until the sound plays
    course.playbackStarted();
    course.firstFrame(Track::Audio);
    EXPECT_EQ(course.playState(), media::psReady);
    EXPECT_TRUE(course.playsWithoutPicture());
}

TEST_F(StreamCourse, AVideoWithoutSoundKeepsWaitingForItsKeyFrame) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    course.loaded();
    course.tracksFound(true, false);
    course.playbackStarted();
    dataFlowsFor(60s);
    EXPECT_EQ(course.playState(), media::psBuffering);
    EXPECT_EQ(engine.videoTurnOffs, 0);
    course.firstFrame(Track::Video);
    EXPECT_EQ(course.playState(), media::psReady);
    EXPECT_FALSE(course.playsWithoutPicture());
}

TEST_F(StreamCourse, AVideoStreamWithSoundPlaysOnItsKeyFrameAsBefore) {
    course.start(Address, media::StreamKind::Other, media::DefaultTiming);
    course.loaded();
    course.tracksFound(true, true);
    course.playbackStarted();
    course.firstFrame(Track::Audio);
    EXPECT_EQ(course.playState(), media::psBuffering);  // the sound alone does not make it ready
    course.firstFrame(Track::Video);
    EXPECT_EQ(course.playState(), media::psReady);
    EXPECT_FALSE(course.playsWithoutPicture());
    dataFlowsFor(60s);
    EXPECT_EQ(course.playState(), media::psPlaying);
    EXPECT_EQ(engine.videoTurnOffs, 0);
}

}  // namespace
