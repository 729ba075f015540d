#include "app/command_line.h"

#include "catalogue/mMMS.h"

namespace {
const char* const Usage =
    "usage: livetv [--server LETTER=HOST[:PORT]]...\n"
    "  --server  point the channels of server LETTER (A to H) at HOST for this run";

CommandLineResult fail(const QString& why)
{
    return {2, QStringLiteral("livetv: %1\n%2").arg(why, QLatin1String(Usage))};
}
}  // namespace

CommandLineResult ApplyCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {0, QLatin1String(Usage)};
        QString value;
        if (argument == QLatin1String("--server")) {
            if (++i == arguments.size()) return fail(QStringLiteral("--server needs LETTER=HOST[:PORT]"));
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
                                       "and an optional port 1 to 65535").arg(value.left(80)));
    }
    return {};
}
