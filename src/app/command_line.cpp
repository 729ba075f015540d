#include "app/command_line.h"

#include "catalogue/mMMS.h"
#include "platform/helpers.h"

namespace {
const char* const Usage =
    "usage: livetv [--server LETTER=HOST[:PORT]]... [--channels]\n"
    "  --server    point the channels of server LETTER (A to H) at HOST for this run\n"
    "  --channels  print the catalogue (number, name, stream address) and exit";

// One line per channel: number, name and stream address, tab-separated.
QString catalogueListing() {
    mMMS::LoadChannels();
    QStringList lines;
    for (int i = 1; i <= mMMS::Channels->Count(); ++i) {
        const QStringList pieces = platform::Split(mMMS::Channels->Item(i));
        lines << QStringLiteral("%1\t%2\t%3").arg(i).arg(pieces.value(0), pieces.value(1));
    }
    mMMS::ReleaseChannels();
    return lines.join(QLatin1Char('\n'));
}

CommandLineResult fail(const QString& why) {
    return {2, QStringLiteral("livetv: %1\n%2").arg(why, QLatin1String(Usage))};
}
}  // namespace

CommandLineResult ApplyCommandLine(const QStringList& arguments) {
    bool listChannels = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {0, QLatin1String(Usage)};
        if (argument == QLatin1String("--channels")) {
            listChannels = true;
            continue;
        }
        QString value;
        if (argument == QLatin1String("--server")) {
            if (++i == arguments.size())
                return fail(QStringLiteral("--server needs LETTER=HOST[:PORT]"));
            value = arguments[i];
        } else if (argument.startsWith(QLatin1String("--server="))) {
            value = argument.mid(9);
        } else {
            return fail(QStringLiteral("unknown argument \"%1\"").arg(argument.left(80)));
        }
        if (value.size() < 3 || value[1] != QLatin1Char('=') || !value[0].isUpper())
            return fail(QStringLiteral("--server needs LETTER=HOST[:PORT], not \"%1\"").arg(value.left(80)));
        if (!mMMS::SetServer(value[0], value.mid(2)))
            return fail(QStringLiteral("--server: \"%1\" is not a server letter A to H with a host name or address "
                                       "and an optional port 1 to 65535")
                            .arg(value.left(80)));
    }
    if (listChannels)
        return {0, catalogueListing()};
    return {};
}
