#pragma once
// A guide's bytes as they arrive, unpacked as a stream: gzip (zlib) and xz
// (liblzma) are recognised by their first bytes, never by a name; anything
// else passes as it is. Both sizes are bounded, so that a huge download or a
// compression bomb stops with an error after what was unpacked before it.
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace guide {

struct ReadLimits {
    qint64 input = qint64(256) << 20;   // bytes as received
    qint64 unpacked = qint64(4) << 30;  // bytes after unpacking
    qint64 unpackerMemory = 128 << 20;  // liblzma's own (xz -9 needs 65 MiB)
};

class ByteDecoder {
public:
    // Receives the unpacked bytes piece by piece; false stops the decoding.
    using Sink = std::function<bool(QByteArrayView)>;
    ByteDecoder(const ReadLimits& limits, Sink sink);
    ~ByteDecoder();
    ByteDecoder(const ByteDecoder&) = delete;
    ByteDecoder& operator=(const ByteDecoder&) = delete;

    // False once decoding has stopped: on an error (error() says which), at
    // a limit, or when the sink said so. Later input is then ignored.
    bool feed(QByteArrayView input);
    // The end of the input: a packed stream that ends early is an error.
    bool finish();
    const QString& error() const { return error_; }

private:
    class Unpacker;
    class Gzip;
    class Xz;
    // Picks the unpacker by the first bytes.
    void choose(QByteArrayView head);
    // Input bytes to the unpacker, or straight to pass() when plain.
    bool take(QByteArrayView input);
    // Unpacked bytes to the sink, up to the limit.
    bool pass(QByteArrayView output);
    bool fail(const QString& error);

    ReadLimits limits_;
    Sink sink_;
    QByteArray head_;  // the first bytes, until the format is known
    std::unique_ptr<Unpacker> unpacker_;
    bool plain_ = false, stopped_ = false;
    qint64 input_ = 0, output_ = 0;
    QString error_;
};

}  // namespace guide
