#include "app/command_line.h"

#include "catalogue/mMMS.h"
#include "platform/helpers.h"

namespace {

// Every option with its help line, in the order --help lists them; the usage
// line is made from the same rows.
struct OptionHelp {
    const char* name;
    const char* argument;  // empty for a switch
    bool repeatable;
    const char* help;
};
constexpr OptionHelp Options[] = {
    {"--server", "LETTER=HOST[:PORT]", true, "point the channels of server LETTER (A to H) at HOST for this run"},
    {"--channels", "", false, "print the catalogue (number, name, stream address) and exit"},
    {"--version", "", false, "print the name and version and exit"},
    {"--help", "", false, "print this help and exit (also -h)"},
};

QString spelled(const OptionHelp& option) {
    return *option.argument ? QStringLiteral("%1 %2").arg(QLatin1String(option.name), QLatin1String(option.argument))
                            : QLatin1String(option.name);
}

QString usageLine() {
    QString line = QStringLiteral("usage: livetv");
    for (const OptionHelp& option : Options)
        line += QStringLiteral(" [%1]%2").arg(spelled(option), QLatin1String(option.repeatable ? "..." : ""));
    return line;
}

QString help() {
    QStringList lines{usageLine()};
    for (const OptionHelp& option : Options)
        lines << QStringLiteral("  %1  %2").arg(spelled(option), -28).arg(QLatin1String(option.help));
    lines << QStringLiteral("environment: LIVETV_TRACE=FILE (or - for standard error) traces the engine's events");
    return lines.join(QLatin1Char('\n'));
}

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
    return {2, QStringLiteral("livetv: %1\n%2\n(livetv --help lists the options)").arg(why, usageLine())};
}
}  // namespace

CommandLineResult ApplyCommandLine(const QStringList& arguments) {
    bool listChannels = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {0, help()};
        if (argument == QLatin1String("--version"))
            return {0, QStringLiteral("livetv " LIVETV_VERSION)};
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
