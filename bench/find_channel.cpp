// Finding a channel in a big list, in the real window (offscreen, 1920 x 1080,
// a scripted player): how long a generated M3U of N channels with attributes
// on every line takes from its bytes to the first page drawn and to its
// search index ready, the memory it costs, and per keystroke the time from
// the key to the filtered page drawn, typing names in Latin letters, in pinyin
// and in Chinese, letter by letter. Prints one table; takes the list sizes as
// arguments (default 10000 200000).
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/playlist_parser.h"
#include "forms/application.h"
#include "offscreen_screen.h"
#include "support/scripted_player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* const Syllables[] = {"湖南", "浙江", "东方", "北京", "深圳", "广东", "江苏", "山东", "天津", "重庆"};
const char* const Kinds[] = {"卫视", "新闻", "体育", "电影", "少儿", "财经"};
const char* const Latin[] = {"News", "Sport", "Movies", "Kids", "Music", "World"};

QByteArray GeneratedList(int channels) {
    QByteArray m3u = "#EXTM3U x-tvg-url=\"http://127.0.0.1:9/guide.xml.gz\"\n";
    for (int i = 0; i < channels; ++i) {
        const bool chinese = i % 3 != 0;
        const QByteArray name = chinese ? QByteArray(Syllables[i % 10]) + Kinds[(i / 10) % 6] + QByteArray::number(i)
                                        : QByteArray(Latin[i % 6]) + " " + QByteArray::number(i) + " (1080p)";
        m3u += "#EXTINF:-1 tvg-id=\"ch" + QByteArray::number(i) + ".cn\" tvg-name=\"" + name +
               "\" tvg-logo=\"http://127.0.0.1:9/logo/" + QByteArray::number(i) + ".png\" group-title=\"" +
               Kinds[i % 6] + "\"," + name + "\nhttp://127.0.0.1:9/live/" + QByteArray::number(i) + "/index.m3u8\n";
    }
    return m3u;
}

long RssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Typing {
    double median = 0, worst = 0;
};

// Types `text` a character at a time with the list shown, then erases it.
Typing TypeInto(frm_Play& form, const QString& text) {
    std::vector<double> ms;
    const auto timed = [&](const std::function<void()>& key) {
        QElapsedTimer clock;
        clock.start();
        key();
        QCoreApplication::processEvents();  // the page drawn reaches its widget
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    for (const QChar c : text)
        timed([&] { form.WMPlayer_KeyPress(QString(c)); });
    for (qsizetype i = 0; i < text.size(); ++i)
        timed([&] { form.WMPlayer_KeyDown(8, 0); });
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 200000};

    const OffscreenScreen screen(1920, 1080);
    if (!screen.ok())
        return 1;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    forms::PrepareApplication();

    // The empty player: the window with the built-in catalogue, shown once; the lists' memory is counted above it.
    {
        frm_Play empty([](QWidget& container) { return std::make_unique<ScriptedPlayer>(container); });
        empty.Show();
        QCoreApplication::processEvents();
        forms::Unload(empty);
    }
    const long emptyPlayer = RssKiB();

    std::printf(
        "| channels | open: bytes to first page | index ready | memory above the empty player | "
        "per key, median / worst: Latin | pinyin | Chinese |\n|---|---|---|---|---|---|---|\n");
    for (const int size : sizes) {
        const QByteArray bytes = GeneratedList(size);
        QElapsedTimer clock;
        clock.start();
        catalogue::ParsedPlaylist parsed = catalogue::ParsePlaylist(bytes, catalogue::Origin::Local, "/bench.m3u");
        catalogue::UsePlaylist(std::move(parsed.channels), {QStringLiteral("/bench.m3u"), {}, {}});
        auto form =
            std::make_unique<frm_Play>([](QWidget& container) { return std::make_unique<ScriptedPlayer>(container); });
        form->Show();
        QCoreApplication::processEvents();
        const double firstPage = double(clock.nsecsElapsed()) / 1e6;
        while (form->Filter.groupNames().size() <= 2 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double indexed = double(clock.nsecsElapsed()) / 1e6;
        const long memory = RssKiB() - emptyPlayer - bytes.size() / 1024;  // the file's bytes are the bench's

        const Typing latin = TypeInto(*form, QStringLiteral("sport 12"));
        const Typing pinyin = TypeInto(*form, QStringLiteral("hnws"));
        const Typing chinese = TypeInto(*form, QStringLiteral("湖南卫视"));
        std::printf("| %d | %.0f ms | %.0f ms | %.0f MB | %.1f / %.1f ms | %.1f / %.1f ms | %.1f / %.1f ms |\n", size,
                    firstPage, indexed, memory / 1024.0, latin.median, latin.worst, pinyin.median, pinyin.worst,
                    chinese.median, chinese.worst);
        std::fflush(stdout);
        forms::Unload(*form);
        form.reset();
        catalogue::UseBuiltIn();
    }
    return 0;
}
