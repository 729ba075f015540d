// The programme guide in the real window, timed and measured.
#include "guide_window.h"

#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "channel_list/list_canvas.h"
#include "channel_list/page_geometry.h"
#include "forms/application.h"
#include "generated_guide.h"
#include "offscreen_screen.h"
#include "support/scripted_player.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace generated {

namespace {

// The pointer moves once per tick, so a frame gap much above 10 ms means the window stalled.
constexpr int FrameMs = 10;
// Without guides, the window runs this long.
constexpr int PlainRunMs = 3000;
// After the guide read is shown, the window runs on while its cache is written.
constexpr int AfterReadMs = 1000;

// Whether the now line under the first name shows its grey on the canvas.
bool nowLineDrawn(const frm_Play& window) {
    const channel_list::TwipPoint cell = channel_list::CellOrigin(1, window.Grid.PageColumns);
    const QImage canvas = window.Box_TVs.Snapshot();
    // Twips to pixels at 15 per pixel. It looks at a 100 x 10 pixel box just below the first
    // cell's now-line drop, clipped to the canvas, and counts it drawn if any pixel's grey is
    // above 100.
    const int px = int(cell.X / 15), py = int((cell.Y + channel_list::NowLineDrop) / 15);
    int brightest = 0;
    for (int y = py; y < py + 10 && y < canvas.height(); ++y)
        for (int x = px; x < px + 100 && x < canvas.width(); ++x)
            brightest = std::max(brightest, qGray(canvas.pixel(x, y)));
    return brightest > 100;
}

}  // namespace

void MeasureWindow(const char* label, int channels, const QStringList& guides, const QString& cacheHome) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Set before the application and window exist, so the cache they use lies in this folder; each
    // call runs in a child, so the setting ends with it.
    qputenv("XDG_CACHE_HOME", cacheHome.toLocal8Bit());
    const OffscreenScreen screen(1920, 1080);
    // QApplication keeps references to argc and argv, so they live on the stack for this whole
    // call.
    int argc = 1;
    char name[] = "guide_parse";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    forms::PrepareApplication();
    catalogue::UsePlaylist(Playlist(channels), {QStringLiteral("/bench/list.m3u"), guides, {}});
    frm_Play window([](QWidget& container) { return std::make_unique<ScriptedPlayer>(container); });
    // The guide's day is in 2024: its clock starts there.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    // Guide time starts at Now (in ms) and advances with the real clock, so the now lines mark
    // programmes the guide has.
    window.GuideClock = [started] { return Now * 1000 + QDateTime::currentMSecsSinceEpoch() - started; };
    window.Show();

    // -1 marks a moment not reached yet and is printed as such.
    qint64 last = -1, longest = 0, shownAt = -1, readAt = -1;
    bool drawn = false;
    int position = 0;
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(FrameMs);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        const qint64 now = sinceStart.elapsed();
        if (last >= 0)
            longest = std::max(longest, now - last);
        last = now;
        // Cycles through 1..PageSize; for example, with 40 names per page position 40 is followed
        // by 1.
        position = position % window.Grid.PageSize + 1;
        const channel_list::TwipPoint cell = channel_list::CellOrigin(int16_t(position), window.Grid.PageColumns);
        window.Box_TVs_MouseMove(0, 0, float(cell.X + 300), float(cell.Y + 200));
        // The canvas is checked once, on the first tick any channel is matched.
        if (shownAt < 0 && window.ProgrammeGuide->matchedCount() > 0) {
            shownAt = now;
            drawn = nowLineDrawn(window);
        }
        // The read counts as done once it is shown and the loader is idle; the run then lasts
        // AfterReadMs more so the cache can be written.
        if (readAt < 0 && shownAt >= 0 && !window.GuideLoader.busy()) {
            readAt = now;
            QTimer::singleShot(AfterReadMs, &app, &QApplication::quit);
        }
    });
    frames.start();
    // Without guides no read ever completes, so only this timer ends the run.
    if (guides.isEmpty())
        QTimer::singleShot(PlainRunMs, &app, &QApplication::quit);
    app.exec();

    std::printf(
        "%-30s now lines %6lld ms%s  guide read %6lld ms  longest frame gap %4lld ms  peak %4ld MB  now %4ld MB\n",
        label, shownAt, drawn || shownAt < 0 ? "" : " (not drawn)", readAt, longest, StatusKb("VmHWM") / 1024,
        StatusKb("VmRSS") / 1024);
    std::fflush(stdout);
}

}  // namespace generated
