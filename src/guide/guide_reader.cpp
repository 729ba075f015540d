// Bytes to a guide: the unpacker feeding the XMLTV parser.
#include "guide/guide_reader.h"

namespace guide {

namespace {

// Each device read asks for up to 256 KiB, reusing one buffer for the whole guide.
constexpr qint64 ReadPiece = 256 << 10;

}  // namespace

GuideReader::GuideReader(const Lineup& lineup, qint64 nowUtc, const ReadLimits& limits)
    : parser_(lineup, nowUtc), decoder_(limits, [this](QByteArrayView bytes) { return parser_.feed(bytes); }) {}

bool GuideReader::feed(QByteArrayView bytes) {
    return decoder_.feed(bytes);
}

// A decoder error also counts as cut for the parser, so one failure is not also reported as a
// guide that ends early; the decoder's line comes before the parser's.
ReadResult GuideReader::finish(bool cut) {
    if (!cut)
        decoder_.finish();
    ReadResult result{parser_.finish(cut || !decoder_.error().isEmpty()), {}};
    if (!decoder_.error().isEmpty())
        result.errors << decoder_.error();
    result.errors << parser_.errors();
    return result;
}

ReadResult ReadGuide(QIODevice& device, const Lineup& lineup, qint64 nowUtc, const ReadLimits& limits,
                     const std::atomic<bool>* stop) {
    GuideReader reader(lineup, nowUtc, limits);
    QByteArray piece(ReadPiece, Qt::Uninitialized);
    qint64 n = 0;
    const auto stopped = [stop] { return stop && stop->load(); };
    // The loop stops on the stop flag, at end of data (0), on a read error (-1), or once feed()
    // wants no more.
    while (!stopped() && (n = device.read(piece.data(), piece.size())) > 0 &&
           reader.feed(QByteArrayView(piece.data(), n))) {
    }
    // Only a stop counts as cut. A read error is reported on its own line.
    ReadResult result = reader.finish(stopped());
    if (n < 0)
        result.errors << QStringLiteral("the guide could not be read: %1").arg(device.errorString());
    return result;
}

}  // namespace guide
