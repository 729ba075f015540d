#pragma once
// A stand-in MMS-over-HTTP server on 127.0.0.1 that answers as VLC's stream
// output frames a broadcast -- an HTTP head, the stream header in a "$H"
// chunk, then one "$D" chunk per ASF packet -- with the first seconds of the
// test clip, either whole or spoilt in one of many ways: cut short, bits
// flipped, nonsense chunk types and lengths, impossible ASF sizes, garbage,
// HTTP errors, silence, a head or header that never ends. A variant number
// picks the damage from a fixed seed, so a number always gives the same bytes.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

class MalformedServer {
public:
    static constexpr int Whole = -1;     // the answer undamaged
    static constexpr int Variants = 60;  // damaged answers: 0 .. Variants - 1

    // What follows the bytes of an answer.
    enum class Then { Close, Silence, Repeat };
    struct Answer {
        QByteArray bytes;
        Then then = Then::Close;
        QByteArray repeated;  // sent again and again for Then::Repeat
        int pauseMs = 0;      // between pieces: bytes go out one by one when set
    };

    // Listens on `port` of 127.0.0.1 (one where a server was, or a refused
    // one), or on a free port when it is 0.
    explicit MalformedServer(int port = 0);
    ~MalformedServer();
    MalformedServer(const MalformedServer&) = delete;
    MalformedServer& operator=(const MalformedServer&) = delete;

    bool ok() const { return ok_; }  // the clip was read and the port is listening
    int port() const { return port_; }
    QString url(const QString& path = QStringLiteral("live")) const;

    // The answer given on connections accepted from now on.
    void setVariant(int variant) { variant_ = variant; }
    // Connections accepted so far, and those of them still open.
    int connections() const { return connections_; }
    int openConnections();

    // A few words on what `variant` does to the stream, for test messages.
    static QString describe(int variant);
    // The answer of `variant` to the first request of a player (the stream
    // header only) or to its second (`play`: the header and the packets).
    Answer answer(int variant, bool play) const;

private:
    struct Connection {
        int socket = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void acceptLoop();
    void serve(Connection& connection);

    QByteArray header_;                // the $H chunk's payload: ASF header and data object head
    std::vector<QByteArray> packets_;  // the first seconds of ASF packets
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // a pipe that ends the accept loop
    int port_ = 0;
    bool ok_ = false;
    std::atomic<int> variant_{Whole};
    std::atomic<int> connections_{0};
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::list<Connection> served_;  // finished ones are joined as new ones come
    std::thread acceptor_;
};
