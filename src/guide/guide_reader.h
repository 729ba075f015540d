#pragma once
// A programme guide from its bytes, as they arrive: unpacked when packed
// (ByteDecoder), then read as XMLTV (XmltvParser). What was read before an
// error or a limit stays; each error is one line of the result.
#include "guide/byte_decoder.h"
#include "guide/guide.h"
#include "guide/lineup.h"
#include "guide/xmltv_parser.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QStringList>
#include <atomic>

namespace guide {

struct ReadResult {
    Guide guide;
    QStringList errors;  // English, one line each
};

class GuideReader {
public:
    GuideReader(const Lineup& lineup, qint64 nowUtc, const ReadLimits& limits = {});

    // The next bytes. False once reading has stopped (an error, a limit, or
    // the guide is complete): later bytes are not needed.
    bool feed(QByteArrayView bytes);
    // The end of the bytes (or of the wish to read more): the guide so far.
    // `cut`: the bytes were cut short by a failure told elsewhere (a
    // download's), so an unfinished guide is no news.
    ReadResult finish(bool cut = false);

private:
    XmltvParser parser_;
    ByteDecoder decoder_;
};

// Reads all of `device` (open for reading) as a guide; stops early, as cut
// short, once `*stop` turns true.
ReadResult ReadGuide(QIODevice& device, const Lineup& lineup, qint64 nowUtc, const ReadLimits& limits = {},
                     const std::atomic<bool>* stop = nullptr);

}  // namespace guide
