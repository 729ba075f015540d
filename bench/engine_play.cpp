// The media player alone in a window, for benchmarks: starts each address in
// turn, lets it play, stops it, and goes on to the next; then exits.
//   engine_play [--size WIDTHxHEIGHT] [--hold SECONDS] [--dwell SECONDS] [--checks HOST:PORT] ADDRESS...
// With --dwell each start follows a pointer's rest of that long on the
// channel's name: the window asks for a preroll once the rest has lasted its
// dwell time, and the click comes at the end of the rest.
// With --checks HOST:PORT the background channel check runs between starts
// as it does while the list shows (its four connections to that server), and
// ends before each start as a click on a name ends it; the longest that took
// is printed.
// With LIVETV_TRACE set the player records each start; the exit status is 1
// when an address did not reach playing within the deadline.
#include "channel_list/preroll_dwell.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "health/checker.h"
#include "media/media_player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int StartDeadlineMs = 30000;
// Black between two starts, plus a random part so that starts fall anywhere
// in the stream's key-frame cycle (2 s in the test stream).
constexpr int GapMs = 500;
constexpr int RandomGapMs = 2000;

// Runs the event loop as the program does (events are handled as they come,
// not at a polling pace, which would add its period to every measured start)
// until `done` or `ms` have passed.
void RunFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.callOnTimeout([&] {
        if (done() || clock.elapsed() >= ms)
            loop.quit();
    });
    check.start(5);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    forms::PrepareApplication();
    QStringList arguments = app.arguments().mid(1);
    int width = 1024, height = 768;
    double hold = 2;
    double dwell = -1;  // no rest before the click
    QString checks;     // where the checks go; empty: none
    QStringList addresses;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--size" && i + 1 < arguments.size()) {
            const QStringList parts = arguments[++i].split('x');
            width = parts.value(0).toInt();
            height = parts.value(1).toInt();
        } else if (arguments[i] == "--hold" && i + 1 < arguments.size()) {
            hold = arguments[++i].toDouble();
        } else if (arguments[i] == "--dwell" && i + 1 < arguments.size()) {
            dwell = arguments[++i].toDouble();
        } else if (arguments[i] == "--checks" && i + 1 < arguments.size()) {
            checks = arguments[++i];
        } else {
            addresses << arguments[i];
        }
    }
    if (addresses.isEmpty() || width <= 0 || height <= 0) {
        std::fprintf(stderr,
                     "usage: engine_play [--size WIDTHxHEIGHT] [--hold SECONDS] [--dwell SECONDS] [--checks HOST:PORT] "
                     "ADDRESS...\n");
        return 2;
    }

    const float tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    forms::Form form;
    forms::PictureBox box(form);
    form.Move(0, 0, width * tx, height * ty);
    box.Move(0, 0, width * tx, height * ty);
    form.Show();
    auto player = media::CreatePlayer(*box.widget());
    player->setStretchToFit(true);
    player->Move(0, 0, width * tx, height * ty);

    std::unique_ptr<health::Checker> checker;
    if (!checks.isEmpty())
        checker = std::make_unique<health::Checker>();
    double longestStop = 0;
    int failures = 0, starts = 0;
    for (const QString& address : addresses) {
        ++starts;
        if (checker) {
            // A page of addresses not checked yet, its checks under way a moment, then ended by the click.
            std::vector<health::Job> page;
            for (int i = 0; i < 20; ++i)
                page.push_back({i, QStringLiteral("http://%1/%2/%3").arg(checks).arg(starts).arg(i)});
            checker->check(page);
            RunFor([] { return false; }, 500);
            QElapsedTimer stop;
            stop.start();
            checker->stop();
            longestStop = std::max(longestStop, double(stop.nsecsElapsed()) / 1e6);
        }
        const int prerolledMs = int(dwell * 1000) - channel_list::PrerollDwellMs;
        if (dwell >= 0 && prerolledMs >= 0) {
            player->Preroll(address);
            RunFor([] { return false; }, prerolledMs);
        }
        player->setURL(address);
        RunFor([&] { return player->playState() == media::psPlaying || player->playState() == media::psStopped; },
               StartDeadlineMs);
        if (player->playState() != media::psPlaying) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(address), qPrintable(player->status()));
            ++failures;
        }
        RunFor([] { return false; }, int(hold * 1000));
        player->controlsStop();
        RunFor([] { return false; }, GapMs + int(QRandomGenerator::global()->bounded(RandomGapMs)));
    }
    if (checker)
        std::printf("checks ended before a start within %.2f ms at most\n", longestStop);
    return failures ? 1 : 0;
}
