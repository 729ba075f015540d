/*
 * Turns the program's arguments into a CommandLineResult, and builds the help and usage texts from
 * one table of options. ApplyCommandLine reads the arguments in order. --help and --version return
 * at once with exit code 0, the switches set flags, and --playlist, --epg and --server take a
 * value, either as the next argument or after "=", which optionValue extracts. Server overrides go
 * to mMMS::SetServer as they are met, so a later failing argument leaves the earlier ones applied.
 * Every failure returns exit code 2 with the reason and the usage line.
 */
#include "app/command_line.h"

#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"

namespace {

// Every option with its help line, in the order --help lists them; the usage
// line is made from the same rows.
struct OptionHelp {
    const char* name;
    const char* argument;  // empty for a switch
    // Only the usage line reads it, writing "..." after the option.
    bool repeatable;
    const char* help;
};
// The row order is the listing order of both usageLine and help. A row added here is documented,
// but ApplyCommandLine still needs its own branch for it.
constexpr OptionHelp Options[] = {
    {"--server", "LETTER=HOST[:PORT]", true, "point the channels of server LETTER (A to H) at HOST for this run"},
    {"--playlist", "PATH|URL", false,
     "show the channels of an M3U/M3U8/ASX playlist file or http(s):// address; it is remembered and opened again at "
     "the next start"},
    {"--epg", "PATH|URL", false,
     "read the playlist's programme guide (XMLTV: plain, gzip or xz) from this file or http(s):// address instead of "
     "the guides the playlist names; it is remembered with the playlist"},
    {"--builtin", "", false, "show the built-in channels for this run"},
    {"--forget-playlist", "", false, "forget the remembered playlist"},
    {"--all-sources", "", false,
     "show every playlist entry as it is in the file, not one channel for entries of the same channel"},
    {"--no-check", "", false, "do not check the channels in view in the background (what plays still marks them)"},
    {"--channels", "", false, "print the channels in use (number, name, stream address) and exit"},
    {"--version", "", false, "print the name and version and exit"},
    {"--help", "", false, "print this help and exit (also -h)"},
};

// A switch, whose argument is the empty string, gives the name alone; any other option gives the
// name and the argument with a space, e.g. "--server LETTER=HOST[:PORT]".
QString spelled(const OptionHelp& option) {
    return *option.argument ? QStringLiteral("%1 %2").arg(QLatin1String(option.name), QLatin1String(option.argument))
                            : QLatin1String(option.name);
}

// Each option goes in brackets, with "..." after repeatable ones, e.g. " [--server
// LETTER=HOST[:PORT]]..." and then " [--playlist PATH|URL]".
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

// Every field other than the code and the message keeps its default.
CommandLineResult exitWith(int code, const QString& message) {
    CommandLineResult result;
    result.exitCode = code;
    result.message = message;
    return result;
}

// Exit code 2 marks a usage error; the message adds the usage line and a pointer to --help.
CommandLineResult fail(const QString& why) {
    return exitWith(2, QStringLiteral("livetv: %1\n%2\n(livetv --help lists the options)").arg(why, usageLine()));
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; false when
// `arguments[i]` is not that option. Moves `i` past a separate value.
bool optionValue(const QStringList& arguments, qsizetype& i, QLatin1String name, QString& value, bool& missing) {
    const QString& argument = arguments[i];
    if (argument == name) {
        // When "--name" is the last argument, `i` is left equal to arguments.size(); every caller
        // returns a failure before the loop could read past the end.
        missing = ++i == arguments.size();
        if (!missing)
            value = arguments[i];
        return true;
    }
    // The "=" form keeps everything after the first "=", which may be empty: "--playlist=" gives
    // an empty value, and "--server=A=h:1" gives "A=h:1".
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        missing = false;
        return true;
    }
    return false;
}
}  // namespace

QString ChannelListing() {
    // Records whether the channels were already loaded (Form_Initialize loads them), so the
    // listing releases only what it loaded itself.
    const bool loaded = mMMS::Channels != nullptr;
    if (!loaded)
        mMMS::LoadChannels();
    QStringList lines;
    // Channel numbers run from 1 to catalogue::Count(), e.g. "1<TAB>name<TAB>address".
    for (int i = 1; i <= catalogue::Count(); ++i)
        lines << QStringLiteral("%1\t%2\t%3").arg(i).arg(catalogue::Name(i), catalogue::Address(i));
    if (!loaded)
        mMMS::ReleaseChannels();
    return lines.join(QLatin1Char('\n'));
}

CommandLineResult ApplyCommandLine(const QStringList& arguments) {
    CommandLineResult result;
    // Starts at 1, so the first entry is never read as an option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Help and version return as soon as they are met. Later arguments go unchecked, and flags
        // set earlier are dropped, although server overrides already applied stay applied.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return exitWith(0, help());
        if (argument == QLatin1String("--version"))
            return exitWith(0, QStringLiteral("livetv " LIVETV_VERSION));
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
        if (argument == QLatin1String("--all-sources")) {
            result.allSources = true;
            continue;
        }
        if (argument == QLatin1String("--no-check")) {
            result.noCheck = true;
            continue;
        }
        // Fresh for each argument, since optionValue sets `value` only when it finds one.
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
        if (optionValue(arguments, i, QLatin1String("--epg"), value, missing)) {
            // Unlike --playlist, an empty "--epg=" is refused.
            if (missing || value.isEmpty())
                return fail(QStringLiteral("--epg needs a guide file or an http(s):// address"));
            result.guide = value;
            continue;
        }
        // By this point, any argument other than --server is unknown; at most its first 80
        // characters are quoted.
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
    // These exclusions are checked after every argument is read, so "--builtin --playlist X" and
    // its reverse fail alike. An empty "--playlist=" does not conflict with --builtin.
    if (result.builtIn && !result.playlist.isEmpty())
        return fail(QStringLiteral("--playlist and --builtin exclude each other"));
    if (result.builtIn && !result.guide.isEmpty())
        return fail(QStringLiteral("--epg and --builtin exclude each other: the built-in channels have no guide"));
    return result;
}
