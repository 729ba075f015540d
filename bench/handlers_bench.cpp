// The window's busiest handlers, timed with Google Benchmark: the layout pass
// on a 1920 x 1080 screen, one pointer move over the channel list (marking a
// new name, and moving within the name already marked) and one tick of the
// status timer. The real window runs on Qt's offscreen platform with a
// scripted player. Each handler is timed alone (repaint:0) and together with
// the repaint it causes (repaint:1: the event loop paints the changed widgets
// into the window's backing store). A table at the end sets the medians
// beside the time they must fit in.
//   handlers_bench [Google Benchmark options]
#include "app/frm_Play.h"
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "forms/application.h"
#include "offscreen_screen.h"
#include "support/scripted_player.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int ScreenWidth = 1920, ScreenHeight = 1080;
constexpr double FrameMs = 1000.0 / 60;  // one frame at 60 Hz
constexpr double TickPeriodMs = 150;     // the status timer's interval

frm_Play* form = nullptr;
ScriptedPlayer* player = nullptr;

void RepaintIf(const benchmark::State& state) {
    if (state.range(0))
        QCoreApplication::processEvents();
}

void LayoutPass(benchmark::State& state) {
    for (auto _ : state) {
        form->Form_Resize();
        RepaintIf(state);
    }
}

// A point in the middle of the name at `position` of the page shown, nudged by `dx` twips.
channel_list::TwipPoint InsideName(int16_t position, int dx = 0) {
    const channel_list::TwipPoint cell = channel_list::CellOrigin(position, form->Grid.PageColumns);
    return {cell.X + channel_list::CellWidth / 2 + dx, cell.Y + channel_list::CellHeight / 2};
}

// Every move lands on the other of the first two names: the old mark is taken
// away and the new name marked.
void HoverNewName(benchmark::State& state) {
    const channel_list::TwipPoint a = InsideName(1), b = InsideName(2);
    bool first = true;
    for (auto _ : state) {
        const channel_list::TwipPoint& p = first ? a : b;
        form->Box_TVs_MouseMove(0, 0, float(p.X), float(p.Y));
        RepaintIf(state);
        first = !first;
    }
}

// Moves within the name already marked: nothing to paint.
void HoverSameName(benchmark::State& state) {
    const channel_list::TwipPoint a = InsideName(1, -100), b = InsideName(1, 100);
    form->Box_TVs_MouseMove(0, 0, float(a.X), float(a.Y));
    bool first = true;
    for (auto _ : state) {
        const channel_list::TwipPoint& p = first ? a : b;
        form->Box_TVs_MouseMove(0, 0, float(p.X), float(p.Y));
        RepaintIf(state);
        first = !first;
    }
}

// One tick with the toolbar in view and the pointer just come to rest (the
// count is reset each time, so the toolbar never starts to leave). The
// player's status alternates between two texts, so every tick has a new
// caption to show, as when the bit rate moves.
void Tick(benchmark::State& state, int playState, const QString& status) {
    player->state = playState;
    const QString texts[] = {status.arg(400), status.arg(480)};
    bool first = true;
    for (auto _ : state) {
        player->statusText = texts[first];
        form->IdleTicks = 0;
        form->Tm_Play_Timer();
        RepaintIf(state);
        first = !first;
    }
}

void TickPlaying(benchmark::State& state) {
    Tick(state, media::psPlaying, QStringLiteral("正在播放 %1 千比特/秒"));
}
void TickBuffering(benchmark::State& state) {
    Tick(state, media::psBuffering, QStringLiteral("正在缓冲 %1"));
}

struct Budget {
    double frameMs;
    double periodMs;  // 0: not periodic
};

const std::map<std::string, Budget>& Budgets() {
    static const std::map<std::string, Budget> budgets = {
        {"LayoutPass", {FrameMs, 0}},
        {"HoverNewName", {FrameMs, 0}},
        {"HoverSameName", {FrameMs, 0}},
        {"TickPlaying", {FrameMs, TickPeriodMs}},
        {"TickBuffering", {FrameMs, TickPeriodMs}},
    };
    return budgets;
}

// The console output, then the medians beside their budgets.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    BudgetReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_.push_back(
                    {run.run_name.function_name + '/' + run.run_name.args, run.GetAdjustedRealTime()});  // microseconds
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %20s %22s\n", "handler (median wall time)", "us", "of a 16.7 ms frame",
                    "of its 150 ms period");
        for (const auto& [name, us] : medians_) {
            const Budget& budget = Budgets().at(name.substr(0, name.find('/')));
            const double ms = us / 1000;
            std::printf("%-26s %12.1f %19.2f%%", name.c_str(), us, 100 * ms / budget.frameMs);
            if (budget.periodMs > 0)
                std::printf(" %21.3f%%", 100 * ms / budget.periodMs);
            std::printf("\n");
        }
    }

private:
    std::vector<std::pair<std::string, double>> medians_;
};

void Register() {
    const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
        {"LayoutPass", LayoutPass},   {"HoverNewName", HoverNewName},   {"HoverSameName", HoverSameName},
        {"TickPlaying", TickPlaying}, {"TickBuffering", TickBuffering},
    };
    for (const auto& [name, function] : cases)
        benchmark::RegisterBenchmark(name, function)
            ->ArgName("repaint")
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    const OffscreenScreen screen(ScreenWidth, ScreenHeight);
    if (!screen.ok())
        return 1;
    QApplication app(argc, argv);
    forms::PrepareApplication();

    auto window = std::make_unique<frm_Play>([](QWidget& container) {
        auto scripted = std::make_unique<ScriptedPlayer>(container);
        player = scripted.get();
        return scripted;
    });
    form = window.get();
    form->Show();
    form->Tm_Play.setEnabled(false);  // ticks only when a benchmark calls them
    QCoreApplication::processEvents();
    if (form->ScaleWidth() != ScreenWidth * 15 || form->ScaleHeight() != ScreenHeight * 15) {
        std::fprintf(stderr, "handlers_bench: the window is %g x %g twips, not the %d x %d screen\n",
                     form->ScaleWidth(), form->ScaleHeight(), ScreenWidth, ScreenHeight);
        return 1;
    }
    // The hover benchmarks start from the first name of the page.
    const channel_list::TwipPoint first = InsideName(1);
    form->Box_TVs_MouseMove(0, 0, float(first.X), float(first.Y));
    if (form->Grid.HoverItem != QStringLiteral("Menu_1")) {
        std::fprintf(stderr, "handlers_bench: the pointer is not over the first name\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Register();
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    forms::Unload(*form);
    window.reset();
    mMMS::ReleaseChannels();
    return 0;
}
