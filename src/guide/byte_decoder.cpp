// Unpacking a guide as it arrives: zlib for gzip (several members in a row
// too, as `cat a.gz b.gz` makes), liblzma for xz, bounded in both sizes.
#include "guide/byte_decoder.h"

#include <lzma.h>
#include <zlib.h>
#include <vector>

namespace guide {

namespace {

// Each unpacker fills a buffer of this many bytes (256 KiB) and hands each filled stretch on to
// the sink.
constexpr qsizetype OutputPiece = 256 << 10;
constexpr char GzipMagic[] = "\x1f\x8b";
constexpr char XzMagic[] = "\xfd\x37\x7a\x58\x5a\x00";
// Used to compare only the magic bytes, without the literal's terminator.
constexpr qsizetype XzMagicSize = 6;

// Formats a limit for messages: below 1 MiB in bytes, else in MiB with one decimal unless whole,
// so 256 << 20 gives "256 MB" and 1.5 MiB gives "1.5 MB".
QString size(qint64 bytes) {
    constexpr qint64 Mega = 1 << 20;
    if (bytes < Mega)
        return QStringLiteral("%1 bytes").arg(bytes);
    return QString::number(double(bytes) / Mega, 'f', bytes % Mega ? 1 : 0) + QStringLiteral(" MB");
}

}  // namespace

class ByteDecoder::Unpacker {
public:
    virtual ~Unpacker() = default;
    // Unpacks `input`, passing the output on through `out` until it says
    // false; sets `error` and returns false on damaged data.
    virtual bool unpack(QByteArrayView input, const Sink& out, QString& error) = 0;
    // After the last input: whether the packed stream ended properly.
    virtual bool finish(const Sink& out, QString& error) = 0;

protected:
    // One output buffer per unpacker, reused for every piece it produces.
    std::vector<char> buffer_ = std::vector<char>(OutputPiece);
};

class ByteDecoder::Gzip : public Unpacker {
public:
    // 16 + MAX_WBITS makes zlib expect a gzip header and trailer; a failed init is reported at the
    // first unpack, not here.
    Gzip() { ready_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }
    ~Gzip() override { inflateEnd(&z_); }

    bool unpack(QByteArrayView input, const Sink& out, QString& error) override {
        if (!ready_) {
            error = QStringLiteral("zlib could not start");
            return false;
        }
        // zlib's input pointer is non-const, though inflate only reads through it.
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z_.avail_in = uInt(input.size());
        do {
            // After a member's end, remaining bytes start a new gzip member, so inflate is reset
            // first.
            if (memberEnded_) {  // another member follows
                inflateReset(&z_);
                memberEnded_ = false;
            }
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = uInt(buffer_.size());
            const int result = inflate(&z_, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(buffer_.size()) - z_.avail_out;
            if (produced > 0 && !out(QByteArrayView(buffer_.data(), produced)))
                return false;
            if (result == Z_STREAM_END)
                memberEnded_ = true;
            else if (result != Z_OK && result != Z_BUF_ERROR) {
                error = QStringLiteral("damaged gzip data (%1)").arg(QString::fromLatin1(z_.msg ? z_.msg : "zlib"));
                return false;
            }
        } while (z_.avail_in > 0 || (z_.avail_out == 0 && !memberEnded_));
        return true;
    }

    bool finish(const Sink&, QString& error) override {
        // Only a completed member counts as a proper end; input after it starts another member and
        // clears the flag until that one ends too.
        if (memberEnded_)
            return true;
        error = QStringLiteral("the gzip data ends early");
        return false;
    }

private:
    z_stream z_{};
    bool ready_ = false, memberEnded_ = false;
};

class ByteDecoder::Xz : public Unpacker {
public:
    // LZMA_CONCATENATED accepts several xz streams in a row; `memory` caps liblzma's own use,
    // beyond which lzma_code gives LZMA_MEMLIMIT_ERROR.
    explicit Xz(qint64 memory) { ready_ = lzma_stream_decoder(&s_, uint64_t(memory), LZMA_CONCATENATED) == LZMA_OK; }
    ~Xz() override { lzma_end(&s_); }

    bool unpack(QByteArrayView input, const Sink& out, QString& error) override {
        s_.next_in = reinterpret_cast<const uint8_t*>(input.data());
        s_.avail_in = size_t(input.size());
        return run(LZMA_RUN, out, error);
    }

    bool finish(const Sink& out, QString& error) override {
        // No new input, only LZMA_FINISH, so liblzma flushes what it holds and checks the end.
        s_.avail_in = 0;
        return run(LZMA_FINISH, out, error);
    }

private:
    bool run(lzma_action action, const Sink& out, QString& error) {
        if (!ready_) {
            error = QStringLiteral("liblzma could not start");
            return false;
        }
        for (;;) {
            s_.next_out = reinterpret_cast<uint8_t*>(buffer_.data());
            s_.avail_out = buffer_.size();
            const lzma_ret result = lzma_code(&s_, action);
            const qsizetype produced = qsizetype(buffer_.size() - s_.avail_out);
            if (produced > 0 && !out(QByteArrayView(buffer_.data(), produced)))
                return false;
            if (result == LZMA_STREAM_END)
                return true;
            if (result == LZMA_OK) {
                // While running, input all consumed with room left in the buffer means this piece
                // is done; a full buffer loops for more output.
                if (action == LZMA_RUN && s_.avail_in == 0 && s_.avail_out > 0)
                    return true;
                continue;  // at the end, liblzma says LZMA_BUF_ERROR once nothing moves any more
            }
            // Under LZMA_FINISH, LZMA_BUF_ERROR means the stream stopped part-way, hence the
            // early-end message.
            error = result == LZMA_MEMLIMIT_ERROR ? QStringLiteral("the xz data needs too much memory to unpack")
                    : result == LZMA_BUF_ERROR    ? QStringLiteral("the xz data ends early")
                                               : QStringLiteral("damaged xz data (liblzma error %1)").arg(int(result));
            return false;
        }
    }

    lzma_stream s_ = LZMA_STREAM_INIT;
    bool ready_ = false;
};

ByteDecoder::ByteDecoder(const ReadLimits& limits, Sink sink) : limits_(limits), sink_(std::move(sink)) {}

ByteDecoder::~ByteDecoder() = default;

// Keeps the first error only: once stopped, later failures return false without overwriting it.
bool ByteDecoder::fail(const QString& error) {
    if (!stopped_)
        error_ = error;
    stopped_ = true;
    return false;
}

// Cuts output at the unpacked limit, passes what fits, then fails: with 100 bytes of room left, a
// 256 KiB piece sends 100 bytes to the sink and stops with the size error.
bool ByteDecoder::pass(QByteArrayView output) {
    const qint64 room = limits_.unpacked - output_;
    const QByteArrayView allowed = output.first(qsizetype(std::min<qint64>(output.size(), room)));
    output_ += allowed.size();
    // A sink refusal stops decoding with no message, so error() stays empty.
    if (!allowed.isEmpty() && !sink_(allowed)) {
        stopped_ = true;
        return false;
    }
    if (allowed.size() < output.size())
        return fail(QStringLiteral("the guide is larger than %1 unpacked").arg(size(limits_.unpacked)));
    return true;
}

void ByteDecoder::choose(QByteArrayView head) {
    // Gzip needs its two magic bytes, xz its six; anything else, including fewer bytes than a
    // magic, passes through unchanged.
    if (head.startsWith(QByteArrayView(GzipMagic, 2)))
        unpacker_ = std::make_unique<Gzip>();
    else if (head.startsWith(QByteArrayView(XzMagic, XzMagicSize)))
        unpacker_ = std::make_unique<Xz>(limits_.unpackerMemory);
    else
        plain_ = true;
}

bool ByteDecoder::take(QByteArrayView input) {
    if (plain_)
        return pass(input);
    QString error;
    if (unpacker_->unpack(
            input, [this](QByteArrayView out) { return pass(out); }, error))
        return true;
    // The unpacker returns false both on damage (error set) and when pass() stopped; only damage
    // is recorded here, since pass() has already set the state.
    return error.isEmpty() ? false : fail(error);
}

bool ByteDecoder::feed(QByteArrayView input) {
    if (stopped_)
        return false;
    // The input limit is applied before decoding; the part that fits is still decoded, so with 0.1
    // MiB left a 1 MiB piece gives 0.1 MiB to decode before the size error.
    const bool tooLarge = input.size() > limits_.input - input_;
    if (tooLarge)
        input = input.first(qsizetype(limits_.input - input_));
    input_ += input.size();
    QByteArray head;
    if (!plain_ && !unpacker_) {
        // The format is known from the first six bytes (or fewer, at the end).
        head_.append(input);
        // Bytes are held until six have arrived or the input limit is hit, so a magic split across
        // pieces is still recognised.
        if (head_.size() < XzMagicSize && !tooLarge)
            return true;
        // The held bytes already include this piece, so they replace `input` and nothing is fed
        // twice.
        head = std::exchange(head_, {});
        choose(head);
        input = head;
    }
    if (!take(input))
        return false;
    if (tooLarge)
        return fail(QStringLiteral("the guide is larger than %1").arg(size(limits_.input)));
    return true;
}

bool ByteDecoder::finish() {
    if (stopped_)
        return false;
    // Input shorter than six bytes in all is only classified here, from whatever arrived.
    if (!plain_ && !unpacker_) {
        const QByteArray head = std::exchange(head_, {});
        choose(head);
        if (!take(head))
            return false;
    }
    QString error;
    // Plain input has no unpacker and therefore no end check.
    if (unpacker_ && !unpacker_->finish([this](QByteArrayView out) { return pass(out); }, error))
        return error.isEmpty() ? false : fail(error);
    return true;
}

}  // namespace guide
