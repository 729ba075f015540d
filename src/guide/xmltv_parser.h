#pragma once
// The XMLTV document itself, read as a stream (QXmlStreamReader fed piece by
// piece) into a Guide: only the programmes of channels the playlist has,
// shifted by their tvg-shift, and only those of the window from `now` to a
// day later; a programme without a stop lasts until the channel's next one.
// Titles are cut at MaxTitleLength characters and their control characters
// become spaces. A document whose first element is not <tv> (a web page, a
// playlist) is not a guide; a DTD that declares entities is refused, so that
// no entity can expand into a flood of text. A document damaged halfway keeps
// what came before the damage.
#include "guide/channel_matching.h"
#include "guide/guide.h"
#include "guide/lineup.h"

#include <QByteArrayView>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace guide {

constexpr qint64 WindowSeconds = 24 * 3600;
constexpr int MaxTitleLength = 512;

class XmltvParser {
public:
    XmltvParser(const Lineup& lineup, qint64 nowUtc);

    // The next unpacked bytes. False once reading has stopped: the document
    // is not a guide, is damaged, or is complete.
    bool feed(QByteArrayView bytes);
    // The guide read so far. `cut`: the input ended by an error told
    // elsewhere, so an unfinished document is no news.
    Guide finish(bool cut);
    // What went wrong, one line each (English).
    const QStringList& errors() const { return errors_; }

private:
    bool parse(QByteArrayView bytes);
    void startElement();
    void endElement();
    void startProgramme();
    void endProgramme();
    void stop(const QString& error);

    struct Target {
        int channel;
        qint64 start, stop;  // shifted; stop UnknownStop when the guide gives none
    };

    QXmlStreamReader xml_;
    QByteArray head_;  // the document's first bytes, given to xml_ at once
    ChannelMatcher matcher_;
    std::vector<qint64> shifts_;
    qint64 now_;
    std::vector<std::vector<Programme>> kept_;  // per playlist channel, unsorted
    QStringList errors_;
    bool fed_ = false, root_ = false, stopped_ = false;
    int depth_ = 0;
    // The element of depth 2 being read.
    enum class In { Nothing, Channel, Programme } in_ = In::Nothing;
    // The text being gathered at depth 3 (a display-name or the title).
    QString* text_ = nullptr;
    QString channelId_, displayName_, title_;
    QStringList displayNames_;
    std::vector<Target> targets_;
    bool titled_ = false;
};

}  // namespace guide
