#include "app/command_line.h"

#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"

namespace {
const char* const Usage =
    "usage: livetv [--server LETTER=HOST[:PORT]]... [--playlist PATH|URL | --builtin] [--forget-playlist] "
    "[--channels]\n"
    "  --server           point the channels of server LETTER (A to H) at HOST for this run\n"
    "  --playlist         show the channels of an M3U/M3U8/ASX playlist file or http(s):// address;\n"
    "                     it is remembered and opened again at the next start\n"
    "  --builtin          show the built-in channels for this run\n"
    "  --forget-playlist  forget the remembered playlist\n"
    "  --channels         print the channels (number, name, stream address) and exit";

CommandLineResult exitWith(int code, const QString& message) {
    CommandLineResult result;
    result.exitCode = code;
    result.message = message;
    return result;
}

CommandLineResult fail(const QString& why) {
    return exitWith(2, QStringLiteral("livetv: %1\n%2").arg(why, QLatin1String(Usage)));
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; false when
// `arguments[i]` is not that option. Moves `i` past a separate value.
bool optionValue(const QStringList& arguments, qsizetype& i, QLatin1String name, QString& value, bool& missing) {
    const QString& argument = arguments[i];
    if (argument == name) {
        missing = ++i == arguments.size();
        if (!missing)
            value = arguments[i];
        return true;
    }
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        missing = false;
        return true;
    }
    return false;
}
}  // namespace

QString ChannelListing() {
    const bool loaded = mMMS::Channels != nullptr;
    if (!loaded)
        mMMS::LoadChannels();
    QStringList lines;
    for (int i = 1; i <= catalogue::Count(); ++i)
        lines << QStringLiteral("%1\t%2\t%3").arg(i).arg(catalogue::Name(int16_t(i)), catalogue::Address(int16_t(i)));
    if (!loaded)
        mMMS::ReleaseChannels();
    return lines.join(QLatin1Char('\n'));
}

CommandLineResult ApplyCommandLine(const QStringList& arguments) {
    CommandLineResult result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return exitWith(0, QLatin1String(Usage));
        if (argument == QLatin1String("--channels")) {
            result.listChannels = true;
            continue;
        }
        if (argument == QLatin1String("--builtin")) {
            result.builtIn = true;
            continue;
        }
        if (argument == QLatin1String("--forget-playlist")) {
            result.forgetPlaylist = true;
            continue;
        }
        QString value;
        bool missing = false;
        if (optionValue(arguments, i, QLatin1String("--playlist"), value, missing)) {
            if (missing)
                return fail(QStringLiteral("--playlist needs a file or an http(s):// address"));
            // "--playlist=" with nothing after it is what the menu entry's
            // "--playlist=%u" becomes when it is started without a file.
            result.playlist = value;
            continue;
        }
        if (!optionValue(arguments, i, QLatin1String("--server"), value, missing))
            return fail(QStringLiteral("unknown argument \"%1\"").arg(argument.left(80)));
        if (missing)
            return fail(QStringLiteral("--server needs LETTER=HOST[:PORT]"));
        if (value.size() < 3 || value[1] != QLatin1Char('=') || !value[0].isUpper())
            return fail(QStringLiteral("--server needs LETTER=HOST[:PORT], not \"%1\"").arg(value.left(80)));
        if (!mMMS::SetServer(value[0], value.mid(2)))
            return fail(QStringLiteral("--server: \"%1\" is not a server letter A to H with a host name or address "
                                       "and an optional port 1 to 65535")
                            .arg(value.left(80)));
    }
    if (result.builtIn && !result.playlist.isEmpty())
        return fail(QStringLiteral("--playlist and --builtin exclude each other"));
    return result;
}
