// Reading XMLTV as a stream: element by element, keeping only what the
// window needs (see the header).
#include "guide/xmltv_parser.h"

#include "guide/xmltv_time.h"

#include <QXmlStreamEntityDeclarations>
#include <algorithm>
#include <limits>

namespace guide {

namespace {

constexpr qint64 UnknownStop = std::numeric_limits<qint64>::min();
constexpr qsizetype HeadSize = 1024;

// A title (or display-name) as shown: at most MaxTitleLength characters
// (never half of a surrogate pair), control characters as spaces, trimmed.
QString cleanTitle(QString text) {
    if (text.size() > MaxTitleLength)
        text.truncate(text[MaxTitleLength - 1].isHighSurrogate() ? MaxTitleLength - 1 : MaxTitleLength);
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text.trimmed();
}

}  // namespace

XmltvParser::XmltvParser(const Lineup& lineup, qint64 nowUtc)
    : matcher_(lineup), now_(nowUtc), kept_(lineup.channels.size()) {
    shifts_.reserve(lineup.channels.size());
    for (size_t i = 0; i < lineup.channels.size(); ++i)
        shifts_.push_back(lineup.shiftSeconds(int(i)));
}

void XmltvParser::stop(const QString& error) {
    if (!error.isEmpty())
        errors_ << error;
    stopped_ = true;
}

bool XmltvParser::feed(QByteArrayView bytes) {
    if (stopped_)
        return false;
    fed_ = fed_ || !bytes.isEmpty();
    // QXmlStreamReader (Qt 6.4) takes the encoding from its first data and
    // misreads a UTF-16 XML declaration that comes in small pieces: it gets
    // the start of the document in one.
    if (head_.size() < HeadSize) {
        head_.append(bytes);
        return head_.size() < HeadSize || parse(head_);
    }
    return parse(bytes);
}

bool XmltvParser::parse(QByteArrayView bytes) {
    xml_.addData(bytes.toByteArray());
    for (;;) {
        switch (xml_.readNext()) {
            case QXmlStreamReader::Invalid:
                if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return true;  // the rest is still to come
                stop(root_ ? QStringLiteral("the guide is damaged at line %1: %2")
                                 .arg(xml_.lineNumber())
                                 .arg(xml_.errorString())
                           : QStringLiteral("not a programme guide"));
                return false;
            case QXmlStreamReader::DTD:
                // Internal entities could expand into text without end, and
                // a guide has no use for them.
                if (!xml_.entityDeclarations().isEmpty() || xml_.text().contains(u"<!ENTITY")) {
                    stop(QStringLiteral("the guide declares entities, which are refused"));
                    return false;
                }
                break;
            case QXmlStreamReader::StartElement:
                startElement();
                if (stopped_)
                    return false;
                break;
            case QXmlStreamReader::Characters:
                // One character more than is kept shows cleanTitle() that it must cut.
                if (text_ && depth_ == 3 && text_->size() <= MaxTitleLength)
                    text_->append(
                        xml_.text().first(std::min<qsizetype>(xml_.text().size(), MaxTitleLength + 1 - text_->size())));
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                if (stopped_)
                    return false;
                break;
            default: break;
        }
    }
}

void XmltvParser::startElement() {
    ++depth_;
    const QStringView name = xml_.name();
    if (depth_ == 1) {
        if (name != u"tv")
            stop(QStringLiteral("not a programme guide"));
        root_ = true;
    } else if (depth_ == 2 && name == u"channel") {
        in_ = In::Channel;
        channelId_ = xml_.attributes().value(QLatin1String("id")).toString();
        displayNames_.clear();
    } else if (depth_ == 2 && name == u"programme") {
        startProgramme();
    } else if (depth_ == 3 && in_ == In::Channel && name == u"display-name") {
        displayName_.clear();
        text_ = &displayName_;
    } else if (depth_ == 3 && in_ == In::Programme && name == u"title" && !titled_) {
        title_.clear();
        text_ = &title_;
    }
}

void XmltvParser::endElement() {
    if (depth_ == 3 && text_) {
        if (text_ == &displayName_)
            displayNames_ << cleanTitle(displayName_);
        else
            titled_ = true;
        text_ = nullptr;
    } else if (depth_ == 2) {
        if (in_ == In::Channel)
            matcher_.addGuideChannel(channelId_, displayNames_);
        else if (in_ == In::Programme)
            endProgramme();
        in_ = In::Nothing;
    } else if (depth_ == 1) {
        stop({});  // complete; anything after the root element is no concern
    }
    --depth_;
}

void XmltvParser::startProgramme() {
    const QXmlStreamAttributes attributes = xml_.attributes();
    const std::vector<int>& channels = matcher_.channelsOf(attributes.value(QLatin1String("channel")).toString());
    if (channels.empty())
        return;
    const std::optional<qint64> start = ParseXmltvTime(attributes.value(QLatin1String("start")));
    const QStringView stopText = attributes.value(QLatin1String("stop"));
    const std::optional<qint64> stop = stopText.isEmpty() ? UnknownStop : ParseXmltvTime(stopText);
    if (!start || !stop || (*stop != UnknownStop && *stop <= *start))
        return;
    targets_.clear();
    for (int c : channels) {
        const qint64 shift = shifts_[size_t(c)];
        const qint64 s = *start + shift;
        const qint64 e = *stop == UnknownStop ? UnknownStop : *stop + shift;
        // Without a stop it may still be on if it started less than a day ago.
        const bool ended = e == UnknownStop ? s <= now_ - WindowSeconds : e <= now_;
        if (!ended && s < now_ + WindowSeconds)
            targets_.push_back({c, s, e});
    }
    if (!targets_.empty()) {
        in_ = In::Programme;
        titled_ = false;
        title_.clear();
    }
}

void XmltvParser::endProgramme() {
    const QString title = cleanTitle(title_);
    for (const Target& t : targets_)
        kept_[size_t(t.channel)].push_back({t.start, t.stop, title});
}

Guide XmltvParser::finish(bool cut) {
    if (!stopped_ && head_.size() < HeadSize)
        parse(head_);  // a document shorter than the head
    if (!stopped_ && !cut) {
        if (!root_)
            errors_ << (fed_ ? QStringLiteral("not a programme guide") : QStringLiteral("the guide is empty"));
        else
            errors_ << QStringLiteral("the guide ends early, at line %1").arg(xml_.lineNumber());
    }
    matcher_.settle();
    Guide guide(int(kept_.size()), now_);
    for (size_t c = 0; c < kept_.size(); ++c) {
        guide.setMatch(int(c), matcher_.rule(int(c)));
        std::vector<Programme>& list = kept_[c];
        std::stable_sort(list.begin(), list.end(),
                         [](const Programme& a, const Programme& b) { return a.start < b.start; });
        for (size_t i = 0; i < list.size(); ++i) {
            Programme& p = list[i];
            if (p.stop == UnknownStop)  // until the next one, if there is one
                p.stop = i + 1 < list.size() ? list[i + 1].start : p.start;
            if (p.stop > p.start && p.stop > now_)
                guide.add(int(c), std::move(p));
        }
    }
    guide.settle();
    return guide;
}

}  // namespace guide
