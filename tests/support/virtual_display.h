#pragma once
// A real X server for end-to-end tests: Xvfb on a free display number, with
// screenshots read straight from the server and pointer and keys from xdotool.
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();

    bool ok() const { return ok_; }
    QString name() const { return QStringLiteral(":%1").arg(number_); }
    QImage screenshot() const;
    // Whether the pointer shows: its current cursor image has a visible pixel.
    bool cursorVisible() const;
    // Whether `region` of the screen shows a moving picture within `ms`: many
    // colours in two screenshots 200 ms apart, and a change between them.
    bool pictureMoves(const QRect& region, int ms) const;

    // xdotool on this display; returns its exit status.
    int xdotool(const QStringList& arguments) const;
    void moveTo(int x, int y) const { xdotool({"mousemove", QString::number(x), QString::number(y)}); }
    // Keeps the pointer moving near (x, y) for `times` short steps, so that the
    // toolbar comes (and stays) in view.
    void wiggle(int x, int y, int times = 6) const;
    void click(int x, int y, int button = 1) const;
    void key(const QString& name) const { xdotool({"key", name}); }

private:
    int number_ = 0;
    bool ok_ = false;
    std::unique_ptr<QProcess> server_;
};

// The player's executable running on a display, with its own environment.
// It checks no channel in the background unless asked (`checkChannels`): the
// built-in catalogue's servers have names no test may look up.
class PlayerProcess {
public:
    PlayerProcess(const VirtualDisplay& display, const QStringList& arguments, const QStringList& extraEnvironment = {},
                  bool checkChannels = false);
    ~PlayerProcess();
    bool running() const;
    // Waits for the process to end; returns its exit code, or -1 when it did not end in time.
    int waitForExit(int ms);
    QString output();  // what it printed so far (stdout and stderr)
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QString output_;
};

// How the executable ended and what it printed, run without a window system
// (options and playlists are dealt with before one is needed), with
// `extraEnvironment` ("NAME=value" each) in `folder` (the test's own when empty).
struct LivetvRun {
    int status = -1;  // -1: it did not end by itself within 40 s
    QString out, errors;
};
LivetvRun RunLivetv(const QStringList& arguments, const QStringList& extraEnvironment = {}, const QString& folder = {});

// The lines of the program's trace file (LIVETV_TRACE), each "milliseconds
// event"; none while the file does not exist.
QStringList TraceLines(const QString& path);
// The same lines without their times: the events alone, in order.
QStringList TraceEvents(const QString& path);

// Runs the event loop until `condition` holds or `ms` pass; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, int ms);

// Colour distance between two pixels, the largest of the three channel differences.
int colourDistance(QRgb a, QRgb b);

// How many distinct colours (to 4 bits a channel) every 4th pixel of `region`
// shows: many for a picture, few for a panel.
int distinctColours(const QImage& image, const QRect& region);

// The brightest channel value of the pixels of `r` (0 when `r` is empty).
int brightest(const QImage& image, const QRect& r);

// The smallest rectangle holding every pixel of `region` that is not black
// (a null rectangle when all of it is).
QRect inkBounds(const QImage& image, const QRect& region);
