// The real program on a screen with a device pixel ratio above 1 (Xvfb with
// QT_SCALE_FACTOR): the window keeps the layout of a 1024 x 768 screen at ratio
// 1 in logical pixels, draws the channel names, the skin pictures, the clock and
// the video at the screen's own resolution (not pixel-doubled), and the pointer
// lands where it is: hover, click and the volume gauge.
//
// With LIVETV_SCREENSHOTS=FOLDER the run at ratio 2 saves a crop of the list
// there, and the same crop at ratio 1 doubled (docs/list-ratio2.png and
// docs/list-doubled.png come from it).
#include "support/stream_server.h"
#include "support/virtual_display.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr QRgb Frame = qRgb(65, 56, 56), Panel = qRgb(21, 21, 21), Marked = qRgb(112, 168, 12),
               White = qRgb(255, 255, 255);
constexpr int Patience = 20000;  // ms; generous for a loaded two-core machine
constexpr int LogicalWidth = 1024, LogicalHeight = 768;
// Places of the layout at 1024 x 768 (logical pixels): the list panel is three
// quarters of the screen in its middle; the first name's cell starts 40 and
// 86.7 pixels inside it. The toolbar takes the top 40 rows.
constexpr int PanelLeft = LogicalWidth / 8, NameX = PanelLeft + 40, NameY = LogicalHeight / 8 + 87;
constexpr int BelowToolbar = 48;
const QRect Crop(PanelLeft + 12, NameY - 20, 420, 120);  // of the list, for the README
constexpr int ClockLeft = LogicalWidth - 3300 / 15 - 4;  // 3300 twips from the right edge, less a margin

// A screenshot read in logical pixels: each logical pixel is the device pixel at its centre.
class Shot {
public:
    Shot(QImage device, double scale) : device_(std::move(device)), scale_(scale) {}
    int deviceAt(int logical) const { return int(std::floor((logical + 0.5) * scale_)); }
    QRgb at(int x, int y) const { return device_.pixel(deviceAt(x), deviceAt(y)); }
    QRect deviceRect(const QRect& logical) const {
        return QRect(QPoint(int(std::floor(logical.left() * scale_)), int(std::floor(logical.top() * scale_))),
                     QPoint(int(std::ceil((logical.right() + 1) * scale_)) - 1,
                            int(std::ceil((logical.bottom() + 1) * scale_)) - 1));
    }
    const QImage& device() const { return device_; }

private:
    QImage device_;
    double scale_;
};

// Whether a pixel holds ink: it stands out from the background.
bool inked(QRgb pixel, QRgb background = Panel) {
    return colourDistance(pixel, background) > 24;
}

// The layout as the screen shows it, in logical pixels.
struct Figures {
    QList<int> frameColumns;  // the frame colour along the middle row
    QList<int> frameRows;     // and down the middle column, below the toolbar
    QRect panel;              // where the list's background colour lies, below the toolbar
    QRect firstName;          // the ink of the first channel name

    static Figures of(const Shot& shot) {
        Figures f;
        for (int x = 0; x < LogicalWidth; ++x)
            if (shot.at(x, LogicalHeight / 2) == Frame)
                f.frameColumns << x;
        for (int y = BelowToolbar; y < LogicalHeight; ++y) {
            if (shot.at(LogicalWidth / 2, y) == Frame)
                f.frameRows << y;
            for (int x = 0; x < LogicalWidth; ++x)
                if (shot.at(x, y) == Panel)
                    f.panel |= QRect(x, y, 1, 1);
        }
        for (int y = NameY - 4; y < NameY + 32; ++y)
            for (int x = NameX - 4; x < NameX + 190; ++x)
                if (inked(shot.at(x, y)))
                    f.firstName |= QRect(x, y, 1, 1);
        return f;
    }
};

// Among the aligned 2 x 2 blocks of device pixels in `region` that hold ink,
// the share whose four pixels are one colour: 1 when the picture was drawn at
// half the resolution and doubled.
double uniformBlockShare(const QImage& device, const QRect& region, QRgb background = Panel) {
    int inkedBlocks = 0, uniform = 0;
    for (int y = region.top() & ~1; y + 1 <= region.bottom(); y += 2)
        for (int x = region.left() & ~1; x + 1 <= region.right(); x += 2) {
            const QRgb a = device.pixel(x, y), b = device.pixel(x + 1, y), c = device.pixel(x, y + 1),
                       d = device.pixel(x + 1, y + 1);
            if (!inked(a, background) && !inked(b, background) && !inked(c, background) && !inked(d, background))
                continue;
            ++inkedBlocks;
            if (a == b && a == c && a == d)
                ++uniform;
        }
    return inkedBlocks ? double(uniform) / inkedBlocks : 1.0;
}

// For a picture with soft edges (a video frame scaled up): among the aligned
// pairs of device pixels, across and down, that lie on a slope (the pixel two
// further on differs clearly), the share whose two pixels are one colour.
// Scaled straight to the device a slope changes at every pixel; enlarged from
// the logical size it changes every second pixel.
double slopePairShare(const QImage& device, const QRect& region) {
    int slopePairs = 0, same = 0;
    for (int y = region.top() & ~1; y + 2 <= region.bottom(); y += 2)
        for (int x = region.left() & ~1; x + 2 <= region.right(); x += 2)
            for (const QPoint step : {QPoint(1, 0), QPoint(0, 1)}) {
                const QPoint at(x, y);
                const QRgb first = device.pixel(at), next = device.pixel(at + step);
                if (colourDistance(first, device.pixel(at + 2 * step)) <= 12)
                    continue;
                ++slopePairs;
                same += first == next;
            }
    return slopePairs ? double(same) / slopePairs : 1.0;
}

// Among the device rows and columns in `region` that hold ink, the share that
// repeat the row above or the column to the left: a third at ratio 1.5 and a
// half at ratio 2 when the picture was drawn at the logical size and enlarged.
double repeatedLineShare(const QImage& device, const QRect& region) {
    int inkedLines = 0, repeated = 0;
    const auto count = [&](int lines, int length, const std::function<QRgb(int line, int at)>& pixel) {
        for (int line = 1; line < lines; ++line) {
            bool ink = false, same = true;
            for (int at = 0; at < length; ++at) {
                ink = ink || inked(pixel(line, at));
                same = same && pixel(line, at) == pixel(line - 1, at);
            }
            inkedLines += ink;
            repeated += ink && same;
        }
    };
    count(region.height(), region.width(),
          [&](int line, int at) { return device.pixel(region.left() + at, region.top() + line); });
    count(region.width(), region.height(),
          [&](int line, int at) { return device.pixel(region.left() + line, region.top() + at); });
    return inkedLines ? double(repeated) / inkedLines : 1.0;
}

// The skin picture drawn for `scale`: the 2x picture, scaled down smoothly below 2.
QImage skinFor(const char* name, double scale) {
    const QImage twice = QImage(QStringLiteral(":/assets/skin/%1@2x.png").arg(QLatin1String(name)))
                             .convertToFormat(QImage::Format_RGB32);
    if (scale == 2)
        return twice;
    const QImage once(QStringLiteral(":/assets/skin/%1.png").arg(QLatin1String(name)));
    return twice.scaled(int(std::lround(once.width() * scale)), int(std::lround(once.height() * scale)),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// How many pixels of `picture` differ from the screen at (x, y) by more than `tolerance`.
int differing(const QImage& screen, int x, int y, const QImage& picture, int tolerance) {
    int off = 0;
    for (int py = 0; py < picture.height(); ++py)
        for (int px = 0; px < picture.width(); ++px)
            if (colourDistance(screen.pixel(x + px, y + py), picture.pixel(px, py)) > tolerance)
                ++off;
    return off;
}

// Saves a picture under LIVETV_SCREENSHOTS, when it names a folder.
void saveShot(const QImage& picture, const QString& name) {
    if (const QString folder = qEnvironmentVariable("LIVETV_SCREENSHOTS"); !folder.isEmpty())
        picture.save(QDir(folder).filePath(name));
}

class OnAScreen {
public:
    OnAScreen(double scale, const StreamServer& server)
        : scale_(scale), display(int(std::lround(LogicalWidth * scale)), int(std::lround(LogicalHeight * scale))) {
        trace_ = trashcan_.filePath("trace.log");
        QStringList environment{"LIVETV_TRACE=" + trace_};
        if (scale != 1)
            environment << "QT_SCALE_FACTOR=" + QString::number(scale);
        player = std::make_unique<PlayerProcess>(
            display, QStringList{"--server", QStringLiteral("A=127.0.0.1:%1").arg(server.port())}, environment);
    }

    bool ok() const { return display.ok() && player->running(); }
    Shot shot() const { return Shot(display.screenshot(), scale_); }
    bool shows(const std::function<bool(const Shot&)>& condition, int ms = Patience) const {
        return waitUntil([&] { return condition(shot()); }, ms);
    }
    int device(int logical) const { return int(std::lround(logical * scale_)); }
    // The pointer, in logical pixels.
    void moveTo(int x, int y) const { display.moveTo(device(x), device(y)); }
    void click(int x, int y) const { display.click(device(x), device(y)); }
    // Keeps the pointer moving near (x, y) so the toolbar comes (and stays) in view.
    void wiggle(int x, int y, int times = 6) const { display.wiggle(device(x), device(y), times); }
    bool listShown() const {
        return shows([](const Shot& s) {
            return s.at(PanelLeft, LogicalHeight / 2) == Frame && s.at(PanelLeft + 1, LogicalHeight / 2) == Panel;
        });
    }
    // What the screen and the player showed, for a failure's message.
    std::string seen() {
        const Shot s = shot();
        const auto colour = [&](int x, int y) { return QString::number(s.at(x, y) & 0xFFFFFF, 16).toStdString(); };
        return "screen " + std::to_string(s.device().width()) + "x" + std::to_string(s.device().height()) +
               ", at the panel's left edge #" + colour(PanelLeft, LogicalHeight / 2) + " #" +
               colour(PanelLeft + 1, LogicalHeight / 2) + "; trace: " + TraceEvents(trace_).join(", ").toStdString() +
               "; output: " + player->output().toStdString();
    }
    bool traced(const QString& event) const {
        return waitUntil([&] { return TraceEvents(trace_).contains(event); }, Patience);
    }

private:
    double scale_;
    QTemporaryDir trashcan_;
    QString trace_;

public:
    VirtualDisplay display;
    std::unique_ptr<PlayerProcess> player;
};

}  // namespace

class SharpScreens : public testing::TestWithParam<double> {};

TEST_P(SharpScreens, DrawAtTheScreensResolutionWithTheLayoutOfRatio1) {
    const double scale = GetParam();
    StreamServer server({"zb12"});
    ASSERT_TRUE(server.ok());

    // The layout at ratio 1, for comparison.
    Figures expected;
    {
        OnAScreen plain(1, server);
        ASSERT_TRUE(plain.ok());
        ASSERT_TRUE(plain.listShown()) << plain.seen();
        const Shot shot = plain.shot();
        expected = Figures::of(shot);
        // As the list looked at ratio 2 when it was drawn at the logical size and doubled.
        if (scale == 2)
            saveShot(shot.device().copy(Crop).scaled(Crop.size() * 2), "list-doubled.png");
    }
    ASSERT_FALSE(expected.frameColumns.isEmpty());
    ASSERT_FALSE(expected.firstName.isEmpty());

    OnAScreen screen(scale, server);
    ASSERT_TRUE(screen.ok());
    ASSERT_TRUE(screen.listShown()) << screen.seen();

    // The same figures in logical pixels: frame and panel to the pixel, the
    // name's ink within a pixel (glyphs drawn at another size round differently).
    const Shot list = screen.shot();
    const Figures seen = Figures::of(list);
    if (scale == 2)
        saveShot(list.device().copy(list.deviceRect(Crop)), "list-ratio2.png");
    EXPECT_EQ(seen.frameColumns, expected.frameColumns);
    EXPECT_EQ(seen.frameRows, expected.frameRows);
    EXPECT_EQ(seen.panel, expected.panel);
    for (const auto& [a, b] : {std::pair{seen.firstName.left(), expected.firstName.left()},
                               {seen.firstName.top(), expected.firstName.top()},
                               {seen.firstName.right(), expected.firstName.right()},
                               {seen.firstName.bottom(), expected.firstName.bottom()}})
        EXPECT_NEAR(a, b, 1) << "name ink " << seen.firstName.x() << "," << seen.firstName.y() << " "
                             << seen.firstName.width() << "x" << seen.firstName.height();

    // The name is drawn at the device's resolution: few of its inked 2 x 2
    // blocks are one colour (all of them when it is drawn small and doubled),
    // and few of its lines of pixels repeat the one before.
    const QRect nameArea = list.deviceRect(expected.firstName.adjusted(-2, -2, 2, 2));
    const double blocks = uniformBlockShare(list.device(), nameArea);
    const double lines = repeatedLineShare(list.device(), nameArea);
    std::printf("ratio %g: uniform 2x2 blocks among inked ones %.3f, repeated inked lines %.3f\n", scale, blocks,
                lines);
    EXPECT_LT(blocks, 0.35);
    EXPECT_LT(lines, 0.15);

    // The toolbar's pictures are the 2x skin at the device's size.
    screen.wiggle(LogicalWidth / 2, LogicalHeight - 60);
    const QImage button = skinFor("img_TVList_Disabled", scale);
    const int pixels = button.width() * button.height();
    QImage toolbar;
    EXPECT_TRUE(screen.shows(
        [&](const Shot& s) {
            toolbar = s.device();
            return differing(toolbar, screen.device(12), screen.device(12), button, scale == 2 ? 0 : 8) < pixels / 50;
        },
        5000));

    // The clock (a label on the toolbar) is drawn at the device's resolution too.
    const QRect clock = Shot(toolbar, scale).deviceRect(QRect(ClockLeft, 6, 150, 26));
    const double clockBlocks = uniformBlockShare(toolbar, clock, toolbar.pixel(clock.left(), clock.center().y()));
    std::printf("ratio %g: the clock's uniform 2x2 blocks among inked ones %.3f\n", scale, clockBlocks);
    EXPECT_LT(clockBlocks, 0.35);

    // Hover marks the name under the pointer.
    screen.wiggle(NameX + 82, NameY + 13, 2);
    EXPECT_TRUE(screen.shows([](const Shot& s) {
        return s.at(NameX + 132, NameY + 18) == Marked && s.at(NameX - 28, NameY + 18) == Marked;
    }));

    // The gauge: volume 80 puts the knob at 177..182; a click at its middle gives 50.
    screen.wiggle(LogicalWidth / 2, LogicalHeight - 60);
    EXPECT_TRUE(screen.shows([](const Shot& s) { return s.at(180, 20) == White && s.at(162, 20) != White; }, 5000));
    screen.click(162, 20);
    EXPECT_TRUE(screen.shows([](const Shot& s) { return s.at(162, 20) == White && s.at(180, 20) != White; }, 5000));

    // A click on the first name starts its channel, and its picture is drawn at
    // the device's resolution: scaled once from the video's pixels to the
    // screen's, not enlarged from a picture at the logical size.
    screen.click(NameX + 82, NameY + 13);
    EXPECT_TRUE(screen.traced("url " + server.url("zb12")));
    ASSERT_TRUE(screen.traced("picture-shown"));
    // The picture as it plays: a start's first frame may come before mpv
    // tells the video's size, and is drawn as mpv places it until the size
    // comes a moment later (longer on a loaded machine).
    waitUntil([] { return false; }, 1000);
    const QRect middle(LogicalWidth / 4, LogicalHeight / 4, LogicalWidth / 2, LogicalHeight / 2);
    QImage playing;
    ASSERT_TRUE(screen.shows([&](const Shot& s) {
        playing = s.device();
        return distinctColours(playing, s.deviceRect(middle)) > 12;  // a picture, not a panel
    }));
    const double slopes = slopePairShare(playing, Shot(playing, scale).deviceRect(middle));
    std::printf("ratio %g: the picture's equal pixel pairs on slopes %.3f\n", scale, slopes);
    EXPECT_LT(slopes, 0.35);
}

INSTANTIATE_TEST_SUITE_P(Ratios, SharpScreens, testing::Values(2.0, 1.5),
                         [](const testing::TestParamInfo<double>& info) {
                             return info.param == 2 ? std::string("Ratio2") : std::string("Ratio1_5");
                         });
