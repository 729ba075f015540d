#include "support/virtual_display.h"

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <cstdlib>

LivetvRun RunLivetv(const QStringList& arguments, const QStringList& extraEnvironment, const QString& folder) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& pair : extraEnvironment)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LIVETV_EXECUTABLE), arguments);
    LivetvRun run;
    if (!process.waitForFinished(40000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList TraceLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList TraceEvents(const QString& path) {
    QStringList events;
    for (const QString& line : TraceLines(path))
        events << line.section(' ', 1);
    return events;
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

int colourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

int brightest(const QImage& image, const QRect& r) {
    int best = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            best = std::max({best, qRed(p), qGreen(p), qBlue(p)});
        }
    return best;
}

QRect inkBounds(const QImage& image, const QRect& region) {
    QRect bounds;
    const QRect inside = region & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (colourDistance(image.pixel(x, y), qRgb(0, 0, 0)) > 24)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    // A display number no other server holds; the lock file tells.
    for (number_ = 90 + int(QCoreApplication::applicationPid() % 400);; ++number_)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number_)))
            break;
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start(QStringLiteral("Xvfb"), {name(), "-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height),
                                            "-nolisten", "tcp", "-dpi", "96", "-noreset"});
    ok_ = server_->waitForStarted(5000) &&
          waitUntil([this] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number_)); }, 10000);
}

VirtualDisplay::~VirtualDisplay() {
    server_->terminate();
    if (!server_->waitForFinished(3000))
        server_->kill();
    server_->waitForFinished(3000);
}

QImage VirtualDisplay::screenshot() const {
    Display* display = XOpenDisplay(name().toLatin1().constData());
    if (!display)
        return {};
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    QImage result;
    if (image) {
        result = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                result.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return result;
}

bool VirtualDisplay::cursorVisible() const {
    Display* display = XOpenDisplay(name().toLatin1().constData());
    if (!display)
        return false;
    bool visible = false;
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
        for (int i = 0; i < cursor->width * cursor->height && !visible; ++i)
            visible = (cursor->pixels[i] >> 24 & 0xFF) != 0;  // the alpha of an ARGB pixel
        XFree(cursor);
    }
    XCloseDisplay(display);
    return visible;
}

bool VirtualDisplay::pictureMoves(const QRect& region, int ms) const {
    return waitUntil(
        [&] {
            const QImage before = screenshot();
            waitUntil([] { return false; }, 200);
            const QImage after = screenshot();
            return distinctColours(before, region) > 12 && distinctColours(after, region) > 12 &&
                   before.copy(region) != after.copy(region);
        },
        ms);
}

void VirtualDisplay::wiggle(int x, int y, int times) const {
    for (int i = 0; i < times; ++i) {
        moveTo(x + i % 2, y);
        waitUntil([] { return false; }, 120);
    }
}

int distinctColours(const QImage& image, const QRect& region) {
    QSet<QRgb> colours;
    for (int y = region.top(); y <= region.bottom(); y += 4)
        for (int x = region.left(); x <= region.right(); x += 4)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return int(colours.size());
}

int VirtualDisplay::xdotool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", name());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000))
        return -1;
    return tool.exitCode();
}

void VirtualDisplay::click(int x, int y, int button) const {
    moveTo(x, y);
    xdotool({"click", QString::number(button)});
}

PlayerProcess::PlayerProcess(const VirtualDisplay& display, const QStringList& arguments,
                             const QStringList& extraEnvironment, bool checkChannels) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    for (const QString& pair : extraEnvironment)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(LIVETV_EXECUTABLE),
                   checkChannels ? arguments : QStringList{QStringLiteral("--no-check")} + arguments);
    process_.waitForStarted(5000);
}

PlayerProcess::~PlayerProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool PlayerProcess::running() const {
    return process_.state() == QProcess::Running;
}

int PlayerProcess::waitForExit(int ms) {
    if (!waitUntil([this] { return process_.state() == QProcess::NotRunning; }, ms))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString PlayerProcess::output() {
    output_ += QString::fromLocal8Bit(process_.readAll());
    return output_;
}
