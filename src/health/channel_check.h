#pragma once
// One check of one channel address: it opens the address as the engine
// would, reads only as far as it takes to tell a stream from a dead end, then
// closes. HTTP(S): the status, the type and the first bytes; HLS: the
// playlist, a master's first variant, the first segment's first bytes; MMS
// (played as MMS over HTTP): the stream header; RTSP, RTMP and MMS over TCP:
// a TCP connection; anything else is unknown. One connection at a time, one
// time limit for all its requests together and a shorter one for each
// answer to begin, a bound on the bytes read.
// Lives on the checks' thread.
#include "health/http_reply.h"
#include "health/resolver.h"
#include "health/verdict.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QTcpSocket;

namespace health {

// A channel's address and the request settings its playlist entry gives.
struct Target {
    QString address;
    QString userAgent, referrer;  // empty: the engine's own
    bool patient = false;         // its answers are awaited for the whole time limit
};

struct Limits {
    std::chrono::milliseconds time{5000};  // for the whole check, every request of it
    // For each request's answer to begin (its head read whole), the name's
    // lookup and the connection included: a server that takes longer, or
    // drips its head, counts as one that does not answer -- until a patient
    // check of it says otherwise.
    std::chrono::milliseconds answer{1000};
    qint64 bytes = 256 * 1024;  // read in all, heads included
};

class ChannelCheck : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Verdict& verdict)>;  // `checked` is left to the caller

    ChannelCheck(Target target, std::shared_ptr<Resolver> resolver, Limits limits, QObject* parent = nullptr);
    ~ChannelCheck() override;  // closes the connection at once
    ChannelCheck(const ChannelCheck&) = delete;
    ChannelCheck& operator=(const ChannelCheck&) = delete;

    // Starts; `done` is called once, with the connection already closed --
    // possibly before start returns (an address that needs no connection).
    void start(Done done);
    const Target& target() const { return target_; }
    // Whether it ended with no answer because it was impatient: an answer
    // might have come within the time limit.
    bool hurried() const { return hurried_; }

private:
    // What the answer being read is for.
    enum class Step { First, Playlist, Segment, Mms, Connect };

    std::chrono::milliseconds answerWait() const;
    void open(const QUrl& url, Step step);
    void connectTo(const QList<QHostAddress>& addresses);
    void connectNext();
    void onConnected();
    void onEnded();
    void readAvailable();
    void judge(bool noMore);
    void follow(int status);
    void timedOut();
    QByteArray request() const;
    void finish(State state, Reason reason = Reason::None, int status = 0);
    void closeSocket();

    Target target_;
    std::shared_ptr<Resolver> resolver_;
    Limits limits_;
    Done done_;
    QTimer deadline_;
    QTimer answerDeadline_;  // the request under way's
    bool finished_ = false, timedOut_ = false, hurried_ = false;

    QUrl url_;
    Step step_ = Step::First;
    int redirects_ = 0, playlists_ = 0;
    bool encrypted_ = false;         // the segment's playlist says it is encrypted
    QList<QHostAddress> addresses_;  // still to try
    QTcpSocket* socket_ = nullptr;
    bool connected_ = false;  // ready for the request (TLS included)
    HttpReply reply_;
    qint64 read_ = 0;  // bytes read in all
};

}  // namespace health
