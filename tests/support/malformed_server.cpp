/*
 * Serves MMS-over-HTTP answers from a loopback listening socket, built from the test clip's ASF
 * header and its first 64 packets, either whole or damaged according to the current variant. The
 * constructor reads and patches the header, slices the packets, then starts the accept thread.
 * That thread starts one serve thread per connection. Each serve thread reads the request head and
 * calls answer with the variant current at that moment and with whether the request asks to play.
 * It then sends the bytes and follows them as the Then value says. Spoiler seeds its generator
 * from the variant, so one variant always draws the same choices in the same order. The destructor
 * stops the accept thread before it touches the connection list, which lock_ guards.
 */
#include "support/malformed_server.h"

#include "support/stream_server.h"

#include <QFile>
#include <QtEndian>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace {

// Spoiler seeds with Seed + variant, so for example variant 7 gets the same draws on every run and
// in every connection.
constexpr unsigned Seed = 20240917;
// The constructor leaves ok_ false unless the first MiB of the clip holds this many whole packets
// after the header.
constexpr int Packets = 64;  // about four seconds of the clip, two key frames

// What the damage of a variant is; variant v does kind v % KindCount, each
// kind three times with different random choices.
enum Kind {
    CutShort,
    CutThenSilent,
    HeaderBits,
    PacketBits,
    FramingBits,
    ChunkTypes,
    HugeLengths,
    TinyLengths,
    AsfSizes,
    AsfObjects,
    GarbageAfterHead,
    GarbageOnly,
    HeadOnly,
    HeaderThenSilence,
    HttpError,
    EndlessHead,
    EndlessChunks,
    ChunkOrder,
    EndAndChange,
    Drip,
    KindCount
};
// Each of the 20 kinds gets three variants: variant 23, for example, is 23 % 20 = 3, HeaderBits,
// as are 3 and 43.
static_assert(MalformedServer::Variants == 3 * KindCount);

// Indexed by Kind, so the order must match the enum's entry for entry.
const char* const KindNames[KindCount] = {
    "cut short",
    "cut short, then silent",
    "bits flipped in the ASF header",
    "bits flipped in the packets",
    "bits flipped in the chunk framing",
    "nonsense chunk types",
    "huge chunk lengths",
    "chunk lengths shorter than their framing",
    "impossible ASF object and packet sizes",
    "ASF object count and identifiers damaged",
    "garbage after the HTTP head",
    "garbage instead of an answer",
    "an HTTP head and nothing more",
    "the stream header, then silence",
    "an HTTP error status",
    "an HTTP head that never ends",
    "chunks that never end",
    "chunks out of order, doubled and missing",
    "end and stream-change chunks in odd places",
    "one byte at a time",
};

// The empty line at the end closes the head, so chunks can follow it directly.
const QByteArray HttpHead =
    "HTTP/1.0 200 OK\r\n"
    "Content-type: application/octet-stream\r\n"
    "Server: Cougar 4.1.0.3921\r\n"
    "Pragma: no-cache\r\n"
    "Pragma: client-id=10513\r\n"
    "Pragma: features=\"broadcast\"\r\n"
    "Cache-Control: no-cache\r\n"
    "Connection: close\r\n"
    "\r\n";

// ASF object identifiers as they are stored.
const QByteArray AsfHeader = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
// Compared byte for byte with the clip, at the offsets where the constructor expects these
// objects.
const QByteArray AsfData = QByteArray::fromHex("3626b2758e66cf11a6d900aa0062ce6c");
const QByteArray AsfFileProperties = QByteArray::fromHex("a1dcab8c47a9cf118ee400c00c205365");
// Sixteen identifier bytes, then the little-endian size at offset 16, which both the constructor
// and answer read from there.
constexpr int ObjectHead = 24;  // identifier and 64-bit size
// Kept at the end of header_, so header object walks stop this many bytes before its end.
constexpr int DataObjectHead = 50;
// The fields are 2 bytes of "$" and type, 2 of length, 4 of sequence, 1 zero, 1 flags and 2 of
// length again, giving 12.
constexpr int ChunkFraming = 12;  // "$X", length, then sequence, two bytes, length again

// Writes that would not fit whole are dropped, so a spoilt offset near the end never grows the
// array or writes past it.
template <typename T>
void put(QByteArray& bytes, qsizetype at, T value) {
    if (at >= 0 && at + qsizetype(sizeof(T)) <= bytes.size())
        qToLittleEndian(value, bytes.data() + at);
}
template <typename T>
T get(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// One chunk as VLC frames it: type, length, then an extension of sequence
// number, a zero, flags and the length again; the length counts from the extension on.
QByteArray Chunk(char type, uint32_t sequence, uint8_t flags, const QByteArray& body) {
    // Byte 8 stays zero.
    QByteArray chunk(ChunkFraming, '\0');
    // The length counts the 8 extension bytes plus the body: a 100-byte body gives 108 at offsets
    // 2 and 10 and a 112-byte chunk.
    const auto length = uint16_t(body.size() + 8);
    chunk[0] = '$';
    chunk[1] = type;
    put<uint16_t>(chunk, 2, length);
    put<uint32_t>(chunk, 4, sequence);
    chunk[9] = char(flags);
    put<uint16_t>(chunk, 10, length);
    return chunk + body;
}

// Holds every random choice for one variant; adding, removing or reordering any draw changes the
// bytes of later damage in that variant.
class Spoiler {
public:
    explicit Spoiler(int variant) : random_(Seed + unsigned(variant)) {}
    // Gives 0 .. n-1, and 0 without a draw when n <= 0.
    int below(int n) { return n <= 0 ? 0 : int(random_() % unsigned(n)); }
    bool coin() { return below(2) == 1; }
    QByteArray garbage(int size) {
        QByteArray bytes(size, '\0');
        for (char& byte : bytes)
            byte = char(below(256));
        return bytes;
    }
    // Each of the `count` flips picks its own byte at or after `from`, so a bit can be flipped
    // twice and come back. With `from` past the end, nothing is flipped.
    void flipBits(QByteArray& bytes, qsizetype from, int count) {
        if (bytes.size() <= from)
            return;
        for (int i = 0; i < count; ++i) {
            const qsizetype at = from + below(int(bytes.size() - from));
            bytes[at] = char(bytes[at] ^ (1 << below(8)));
        }
    }
    // A size that no well-formed stream carries.
    uint64_t nastySize(uint64_t real) {
        // One of ten candidates: fixed values, or sizes 1 to 4096 above or below `real`. For real
        // = 5000 the lower one falls between 904 and 4999; for real <= 1 it is 0.
        const uint64_t sizes[] = {0,
                                  1,
                                  23,
                                  24,
                                  0x7FFFFFFF,
                                  0xFFFFFFFF,
                                  1ull << 63,
                                  ~0ull,
                                  real + 1 + unsigned(below(4096)),
                                  real > 1 ? real - 1 - unsigned(below(int(std::min<uint64_t>(real - 1, 4096)))) : 0};
        return sizes[below(int(std::size(sizes)))];
    }

private:
    std::mt19937 random_;
};

}  // namespace

// Any failure returns early with ok_ false and no thread started.
MalformedServer::MalformedServer(int port) {
    QFile clip(TestClip());
    if (!clip.open(QIODevice::ReadOnly))
        return;
    const QByteArray start = clip.read(1 << 20);
    if (!start.startsWith(AsfHeader) || start.size() < ObjectHead)
        return;
    // The header object's own 64-bit size; the data object must begin exactly where the header
    // object ends.
    const auto headerSize = qsizetype(get<uint64_t>(start, 16));
    if (start.mid(headerSize, 16) != AsfData)
        return;
    header_ = start.left(headerSize + DataObjectHead);
    // The packet size, and the broadcast flag a live server sets in its place.
    int packetSize = 0;
    // Child objects start at offset 30, after the 24-byte object head and six more bytes, and each
    // step moves by that object's stored size. A size of zero would never advance, so reading
    // stops there.
    for (qsizetype at = 30; at + ObjectHead <= headerSize; at += qsizetype(get<uint64_t>(header_, at + 16))) {
        if (header_.mid(at, 16) == AsfFileProperties) {
            // Offset 88 of the file properties object is set to 1. The packet size is read from
            // offset 92, which answer's AsfSizes case also damages together with offset 96.
            put<uint32_t>(header_, at + 88, 1);
            packetSize = int(get<uint32_t>(header_, at + 92));
        }
        if (get<uint64_t>(header_, at + 16) == 0)
            return;
    }
    const qsizetype first = header_.size();
    // Packets are cut at fixed steps of packetSize right after the header and data object head.
    if (packetSize <= 0 || start.size() < first + qsizetype(Packets) * packetSize)
        return;
    for (int i = 0; i < Packets; ++i)
        packets_.push_back(start.mid(first + qsizetype(i) * packetSize, packetSize));

    listener_ = LoopbackSocket(port);
    // The pipe's read end is polled next to the listener, so one byte written by the destructor
    // wakes the accept loop.
    if (listener_ < 0 || ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
        return;
    port_ = port;
    // acceptLoop runs until stopping_ is set or a byte arrives on the wake pipe.
    acceptor_ = std::thread([this] { acceptLoop(); });
    ok_ = true;
}

// stopping_ is set first so that serve loops quit at their next 100 ms timeout. The acceptor is
// joined before served_ is touched, so no connection is added after that. shutdown wakes threads
// blocked in send or recv. The join runs outside lock_ because each serve thread takes lock_ as
// its last step.
MalformedServer::~MalformedServer() {
    stopping_ = true;
    if (acceptor_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
        acceptor_.join();
    }
    {
        std::lock_guard guard(lock_);
        for (Connection& connection : served_) {
            if (connection.socket >= 0)
                ::shutdown(connection.socket, SHUT_RDWR);
        }
    }
    for (Connection& connection : served_)
        connection.thread.join();
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QString MalformedServer::url(const QString& path) const {
    return QStringLiteral("mms://127.0.0.1:%1/%2").arg(port_).arg(path);
}

// Counts entries whose serve thread has not yet set done; finished entries stay in the list until
// the next accept removes them.
int MalformedServer::openConnections() {
    std::lock_guard guard(lock_);
    return int(std::count_if(served_.begin(), served_.end(), [](const Connection& c) { return !c.done; }));
}

QString MalformedServer::describe(int variant) {
    if (variant == Whole)
        return QStringLiteral("the whole stream");
    return QStringLiteral("variant %1: %2").arg(variant).arg(QLatin1String(KindNames[variant % KindCount]));
}

// The header chunk has sequence 0 and flags 0x0c, and with play the packets follow as D chunks
// numbered 1 to 64. joined reads `chunks` when it is called, so it includes any damage done before
// then. Cases that return early never reach the final join.
MalformedServer::Answer MalformedServer::answer(int variant, bool play) const {
    std::vector<QByteArray> chunks{Chunk('H', 0, 0x0c, header_)};
    if (play) {
        for (size_t i = 0; i < packets_.size(); ++i)
            chunks.push_back(Chunk('D', uint32_t(i + 1), 0, packets_[i]));
    }
    const auto joined = [&] {
        QByteArray bytes = HttpHead;
        for (const QByteArray& chunk : chunks)
            bytes += chunk;
        return bytes;
    };
    if (variant == Whole)
        return {joined()};

    Spoiler spoil(variant);
    const auto anyChunk = [&] { return size_t(spoil.below(int(chunks.size()))); };
    QByteArray& header = chunks.front();
    // Damage meant for the ASF header skips the 12 framing bytes of the H chunk.
    const qsizetype asf = ChunkFraming;  // where the ASF header starts in its chunk
    switch (Kind(variant % KindCount)) {
        case CutShort:
        case CutThenSilent: {
            const QByteArray whole = joined();
            // The prefix is shorter than the whole by at least one byte and may be empty.
            return {whole.left(spoil.below(int(whole.size()))),
                    variant % KindCount == CutShort ? Then::Close : Then::Silence};
        }
        // Flips 1 to 24 bits anywhere in the ASF header and data object head, never in the
        // framing.
        case HeaderBits: spoil.flipBits(header, asf, 1 + spoil.below(24)); break;
        case PacketBits:
            // Flips 1 to 400 bits, each in the body of a random D chunk; with the header alone (no
            // play) the loop does nothing.
            for (int flips = 1 + spoil.below(400); flips > 0 && chunks.size() > 1; --flips)
                spoil.flipBits(chunks[1 + size_t(spoil.below(int(chunks.size() - 1)))], ChunkFraming, 1);
            break;
        case FramingBits:
            // Any chunk, the header included, gets a bit flipped within its first 12 bytes.
            for (int flips = 1 + spoil.below(8); flips > 0; --flips) {
                QByteArray& chunk = chunks[anyChunk()];
                const int at = spoil.below(ChunkFraming);
                chunk[at] = char(chunk[at] ^ (1 << spoil.below(8)));
            }
            break;
        case ChunkTypes:
            for (int times = 1 + spoil.below(4); times > 0; --times) {
                QByteArray& chunk = chunks[anyChunk()];
                // Half the time "$" stays, so that only the type byte is wrong.
                chunk[0] = spoil.coin() ? '$' : char(spoil.below(256));
                chunk[1] = char(spoil.below(256));
            }
            break;
        case HugeLengths:
            for (int times = 1 + spoil.below(3); times > 0; --times) {
                QByteArray& chunk = chunks[anyChunk()];
                const auto real = get<uint16_t>(chunk, 2);
                // The new length lies from real + 1 up to 0xFFFF: for real = 108 that is 109 ..
                // 65535. Half the time the second copy at offset 10 keeps the old length.
                const auto huge = uint16_t(spoil.coin() ? 0xFFFF : real + 1 + spoil.below(0xFFFF - real));
                put<uint16_t>(chunk, 2, huge);
                if (spoil.coin())
                    put<uint16_t>(chunk, 10, huge);
            }
            break;
        case TinyLengths:
            for (int times = 1 + spoil.below(3); times > 0; --times) {
                QByteArray& chunk = chunks[anyChunk()];
                // From 0 to 11, always below the framing's own 12 bytes.
                const auto tiny = uint16_t(spoil.below(ChunkFraming));
                put<uint16_t>(chunk, 2, tiny);
                if (spoil.coin())
                    put<uint16_t>(chunk, 10, tiny);
            }
            break;
        case AsfSizes: {
            // The header's own size, a size of one of its objects, or the packet size.
            std::vector<qsizetype> sizes{asf + 16};
            qsizetype packetSize = -1;
            for (qsizetype at = asf + 30; at + ObjectHead <= header.size() - DataObjectHead;
                 at += qsizetype(get<uint64_t>(header, at + 16))) {
                sizes.push_back(at + 16);
                if (header.mid(at, 16) == AsfFileProperties)
                    packetSize = at + 92;
            }
            for (int times = 1 + spoil.below(2); times > 0; --times) {
                if (packetSize > 0 && spoil.coin()) {
                    const auto nasty = uint32_t(spoil.nastySize(get<uint32_t>(header, packetSize)));
                    put<uint32_t>(header, packetSize, nasty);      // the smallest packet
                    put<uint32_t>(header, packetSize + 4, nasty);  // the largest
                } else {
                    const qsizetype at = sizes[size_t(spoil.below(int(sizes.size())))];
                    put<uint64_t>(header, at, spoil.nastySize(get<uint64_t>(header, at)));
                }
            }
            break;
        }
        case AsfObjects:
            // Offset 24 in the header object is set to all ones or to 0 .. 65535. Then 16 bytes
            // are replaced at random places from offset 30 on, ending at least 16 bytes before the
            // chunk's end.
            put<uint32_t>(header, asf + 24, spoil.coin() ? ~0u : uint32_t(spoil.below(1 << 16)));  // how many objects
            for (int times = 1 + spoil.below(3); times > 0; --times) {
                const qsizetype at = asf + 30 + spoil.below(int(header.size() - asf - 30 - 16));
                header.replace(at, 16, spoil.garbage(16));
            }
            break;
        case GarbageAfterHead:
            // Between 1 and 65536 random bytes.
            return {HttpHead + spoil.garbage(1 + spoil.below(65536)), spoil.coin() ? Then::Close : Then::Silence};
        case GarbageOnly: return {spoil.garbage(1 + spoil.below(65536)), spoil.coin() ? Then::Close : Then::Silence};
        case HeadOnly: return {HttpHead, spoil.coin() ? Then::Close : Then::Silence};
        // The H chunk comes after the head whether or not the player asked to play.
        case HeaderThenSilence: return {HttpHead + chunks.front(), Then::Silence};
        case HttpError: {
            const char* const statuses[] = {"400 Bad Request",
                                            "401 Unauthorized",
                                            "403 Forbidden",
                                            "404 Not Found",
                                            "500 Internal Server Error",
                                            "503 Service Unavailable",
                                            "302 Found\r\nLocation: /live",
                                            "200 OK\r\nContent-Length: 0"};
            // Every status line shown is followed by a small HTML body and a close; the redirect
            // and the empty 200 are two of the choices.
            const QByteArray status = statuses[spoil.below(int(std::size(statuses)))];
            return {"HTTP/1.0 " + status + "\r\nContent-type: text/html\r\n\r\n<html>no</html>", Then::Close};
        }
        case EndlessHead:
            // The status line, then a header line sent again and again with no empty line ever
            // ending the head.
            return {"HTTP/1.0 200 OK\r\n", Then::Repeat, "Pragma: no-cache,rate=1.000000,stream-time=0\r\n", 0};
        case EndlessChunks:
            // Either the H chunk repeats forever after the head, or, after the header, one D chunk
            // with sequence 1 and a packet-sized random body repeats.
            if (spoil.coin())
                return {HttpHead, Then::Repeat, chunks.front()};
            return {HttpHead + chunks.front(), Then::Repeat,
                    Chunk('D', 1, 0, spoil.garbage(int(packets_.front().size())))};
        case ChunkOrder: {
            // Each of 1 to 8 steps swaps two D chunks, doubles one in place or removes one.
            // Removing can empty the list, which ends the steps.
            std::vector<QByteArray> data(chunks.begin() + 1, chunks.end());
            for (int times = 1 + spoil.below(8); times > 0 && !data.empty(); --times) {
                const size_t i = size_t(spoil.below(int(data.size())));
                switch (spoil.below(3)) {
                    case 0: std::swap(data[i], data[size_t(spoil.below(int(data.size())))]); break;
                    case 1: data.insert(data.begin() + qsizetype(i), data[i]); break;
                    default: data.erase(data.begin() + qsizetype(i)); break;
                }
            }
            // A packet before the header, or a second header of another size after some packets.
            const QByteArray first = header;
            if (spoil.coin() && !data.empty())
                chunks = {data.front(), first};
            else
                chunks = {first};
            chunks.insert(chunks.end(), data.begin(), data.end());
            // The extra header, 1 to 200 bytes shorter, goes at a position from 0 to size - 1, so
            // never after the last chunk.
            if (spoil.coin())
                chunks.insert(chunks.begin() + qsizetype(spoil.below(int(chunks.size()))),
                              Chunk('H', 0, 0x0c, header_.left(header_.size() - 1 - spoil.below(200))));
            break;
        }
        case EndAndChange:
            for (int times = 1 + spoil.below(3); times > 0; --times) {
                // Chunk gives length 8 for an empty body; cutting to 8 bytes keeps "$", type,
                // length and sequence, and drops the flags and the second length. The chunk may be
                // put at any position, including after the last.
                QByteArray chunk = Chunk(spoil.coin() ? 'E' : 'C', uint32_t(spoil.below(1 << 16)), 0, {});
                chunk.resize(8);  // these carry four bytes after the length
                chunks.insert(chunks.begin() + qsizetype(spoil.below(int(chunks.size()) + 1)), chunk);
            }
            break;
        // The undamaged stream, one byte every 5 ms.
        case Drip: return {joined(), Then::Close, {}, 5};
        // Never a real variant's kind; it ends in the undamaged join below.
        case KindCount: break;
    }
    // The cases that break out of the switch end here: their damaged chunks follow the head, then
    // the connection closes.
    return {joined()};
}

// poll waits with no timeout. It returns on the wake byte, on an error or once stopping_ is set; a
// failed accept only starts the next wait.
void MalformedServer::acceptLoop() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) || stopping_)
            return;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++connections_;
        std::lock_guard guard(lock_);
        // Finished entries are joined and erased under lock_. std::list keeps the other entries at
        // their addresses, so the references held by running serve threads stay valid.
        served_.remove_if([](Connection& done) {
            if (!done.done)
                return false;
            done.thread.join();
            return true;
        });
        Connection& connection = served_.emplace_back();
        connection.socket = socket;
        // The thread holds a reference to its list entry, which is erased only after serve has set
        // done, and serve does that as its last step.
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

void MalformedServer::serve(Connection& connection) {
    const int socket = connection.socket;
    // Read once, so setVariant changes later connections only.
    const int variant = variant_;
    // Each blocking send and recv comes back after at most 100 ms, so the loops can check
    // stopping_.
    timeval wait{0, 100000};  // blocking calls return often enough to notice the end
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);

    // Sends everything unless the player goes away or the server ends.
    const auto send = [&](const char* bytes, qsizetype size) {
        while (size > 0) {
            if (stopping_)
                return false;
            const ssize_t sent = ::send(socket, bytes, size_t(size), MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return false;
            if (sent > 0) {
                bytes += sent;
                size -= sent;
            }
        }
        return true;
    };
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

    QByteArray request;
    char buffer[4096];
    // Reads until the blank line ends the request head, 64 KiB arrive, the peer closes or an error
    // occurs. A request with no head end gets no answer, only a close.
    while (!request.contains("\r\n\r\n") && request.size() < 65536 && !stopping_) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
        if (got > 0)
            request.append(buffer, got);
    }
    if (request.contains("\r\n\r\n")) {
        // A request counts as play when "xPlayStrm=1" appears anywhere in it.
        const Answer reply = answer(variant, request.contains("xPlayStrm=1"));
        bool open = true;
        if (reply.pauseMs > 0) {
            // Drip mode sleeps after every byte, the last one included.
            for (qsizetype i = 0; i < reply.bytes.size() && open; ++i) {
                open = send(reply.bytes.constData() + i, 1);
                pause(reply.pauseMs);
            }
        } else {
            open = send(reply.bytes.constData(), reply.bytes.size());
        }
        if (open && reply.then == Then::Repeat) {
            // Repeats with a 2 ms pause until a send fails or stopping_ is set.
            while (send(reply.repeated.constData(), reply.repeated.size()))
                pause(2);
        } else if (open && reply.then == Then::Silence) {
            // Until the player hangs up; whatever it sends is read and dropped.
            for (;;) {
                // A timed-out recv only loops again, so stopping_ is checked about every 100 ms.
                const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
                if (stopping_ || got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    break;
            }
        }
    }
    // The close and done are set under lock_, so the destructor's shutdown pass never sees a
    // descriptor that has already been closed.
    std::lock_guard guard(lock_);
    ::close(socket);
    connection.socket = -1;
    connection.done = true;
}
