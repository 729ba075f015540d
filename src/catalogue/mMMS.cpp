#include "catalogue/mMMS.h"

#include "forms/errors.h"
#include "forms/text_and_numbers.h"

#include <QHash>
#include <QRegularExpression>

namespace mMMS {

std::unique_ptr<forms::Collection> Channels;
QString SelectedChannel;
int SelectedIndex = 0;

namespace {

struct Channel {
    const char* name;
    char server;
    const char* path;
    int trailingSpaces;
};

// The catalogue in its order; entries are told apart by index, never by name.
constexpr Channel Catalogue[] = {
    {"凤凰卫视资讯台", 'A', "/zb12", 2},
    {"江苏卫视", 'A', "/zb11", 0},
    {"CTV5", 'A', "/zb10", 0},
    {"辽宁卫视", 'A', "/zb17", 1},
    {"济南都市", 'A', "/zb21", 6},
    {"济南影视", 'A', "/zb22", 15},
    {"东南卫视", 'B', "/setv", 0},
    {"济南娱乐", 'A', "/zb23", 1},
    {"济南生活", 'A', "/zb24", 1},
    {"济南商务", 'A', "/zb25", 1},
    {"广州电视英语台", 'C', "/gztv_english", 0},
    {"河北体育频道", 'D', "/hubeitiyu", 0},
    {"福建综合", 'E', "/fjtv1", 5},
    {"福建", 'E', "/fjtv4", 0},
    {"福建", 'E', "/fjtv6", 0},
    {"福建", 'E', "/fjtv7", 0},
    {"济南", 'A', "/zb20", 0},
    {"福建", 'E', "/fjtv3", 0},
    {"海", 'E', "/fjtv10", 0},
    {"好消息1", 'F', "/tv1", 0},
    {"好消息二台", 'F', "/tv2", 9},
    {"温州经济科教", 'G', "/jjkj", 0},
    {"厦门卫视", 'H', "/tvhaixia", 0},
    {"厦门新闻", 'H', "/tvxinwen", 0},
    {"厦门纪实", 'H', "/tvjishi", 0},
    {"厦门生活", 'H', "/tvshenghuo", 0},
    {"厦门影视", 'H', "/tvyingshi", 0},
};

// The streaming server of each letter; `SetServer` may point a letter elsewhere.
QHash<QChar, QString>& servers() {
    static QHash<QChar, QString> table = {
        {'A', "live-a.livetv.example.net"}, {'B', "live-b.livetv.example.net"}, {'C', "live-c.livetv.example.net"},
        {'D', "live-d.livetv.example.net"}, {'E', "live-e.livetv.example.net"}, {'F', "live-f.livetv.example.net"},
        {'G', "live-g.livetv.example.net"}, {'H', "live-h.livetv.example.net"},
    };
    return table;
}

}  // namespace

void LoadChannels() {
    if (!Channels)
        Channels = std::make_unique<forms::Collection>();
    for (const Channel& c : Catalogue) {
        Channels->Add(QString::fromUtf8(c.name) + QLatin1String(" mms://") + servers().value(QLatin1Char(c.server)) +
                      QLatin1String(c.path) + QString(c.trailingSpaces, QLatin1Char(' ')));
    }
}

void ReleaseChannels() {
    Channels.reset();
}

QString DisplayName(const QString& entry) {
    return forms::Split(entry).value(0);
}

QString StreamAddress(const QString& entry) {
    const QStringList pieces = forms::Split(entry);
    if (pieces.size() < 2)
        throw forms::SubscriptError("the entry has no stream address");
    return pieces[1];
}

bool SetServer(QChar letter, const QString& hostAndPort) {
    if (!servers().contains(letter))
        return false;
    // A host name or IPv4 address, optionally ":port"; nothing that could add
    // a path, a user or a second address to the stream addresses. The end is
    // \z, not $, which also matches before a final line feed.
    static const QRegularExpression form(
        QStringLiteral("^(?=.{1,253}(:|\\z))[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-"
                       "9-]{0,61}[A-Za-z0-9])?)*"
                       "(?::([0-9]{1,5}))?\\z"));
    const QRegularExpressionMatch match = form.match(hostAndPort);
    if (!match.hasMatch())
        return false;
    if (match.hasCaptured(2)) {
        const int port = match.captured(2).toInt();
        if (port < 1 || port > 65535)
            return false;
    }
    servers()[letter] = hostAndPort;
    return true;
}

}  // namespace mMMS
