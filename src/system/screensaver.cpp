/*
 * Keeps the screen saver away by first asking the session bus's freedesktop ScreenSaver service
 * for an inhibition, and only when that fails by suspending it through the X screen-saver
 * extension under the xcb platform. The state below records which of the two holds, so
 * InhibitScreenSaver does nothing while either holds and UninhibitScreenSaver undoes only what was
 * taken.
 */
#include "system/screensaver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace os {

namespace {
// A call waits at most two seconds for the service's answer.
constexpr int BusTimeoutMs = 2000;
const char* const Service = "org.freedesktop.ScreenSaver";
const char* const ObjectPath = "/org/freedesktop/ScreenSaver";

// What is held while the screen saver is kept away: a cookie from the
// session's screen-saver service, or an X connection that suspends it. Both
// end with the process.
uint32_t cookie = 0;
bool inhibitedOnBus = false;
Display* suspendingDisplay = nullptr;

bool inhibitOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface saver(Service, ObjectPath, Service, bus);
    if (!saver.isValid())
        return false;
    saver.setTimeout(BusTimeoutMs);
    const QDBusReply<uint32_t> reply =
        saver.call(QStringLiteral("Inhibit"), QStringLiteral("livetv"), QStringLiteral("正在播放直播电视"));
    if (!reply.isValid())
        return false;
    // The cookie is what UnInhibit must be given back to end this inhibition.
    cookie = reply.value();
    return true;
}

void uninhibitOnBus() {
    QDBusInterface saver(Service, ObjectPath, Service, QDBusConnection::sessionBus());
    saver.setTimeout(BusTimeoutMs);
    saver.call(QStringLiteral("UnInhibit"), cookie);
}

bool suspendOnX11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // A connection of its own: the suspension lasts as long as this client stays connected, so it
    // is kept open in suspendingDisplay.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) {
        XCloseDisplay(display);
        return false;
    }
    XScreenSaverSuspend(display, True);
    // Nothing else flushes this connection, so the request is sent now.
    XFlush(display);
    suspendingDisplay = display;
    return true;
}
}  // namespace

void InhibitScreenSaver() {
    if (inhibitedOnBus || suspendingDisplay)
        return;
    inhibitedOnBus = inhibitOnBus();
    // When neither way succeeds nothing is held, and a later call tries both again.
    if (!inhibitedOnBus)
        suspendOnX11();
}

void UninhibitScreenSaver() {
    if (inhibitedOnBus) {
        uninhibitOnBus();
        inhibitedOnBus = false;
    }
    if (suspendingDisplay) {
        XScreenSaverSuspend(suspendingDisplay, False);
        XCloseDisplay(suspendingDisplay);
        suspendingDisplay = nullptr;
    }
}

}  // namespace os
