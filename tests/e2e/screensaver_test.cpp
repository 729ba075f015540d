// The player keeps the screen saver away through the session's screen-saver
// service, gives it back when it closes, and leaves nothing behind when killed.
#include "support/virtual_display.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records inhibitions as a desktop's screen-saver service keeps them: by
// cookie, dropped on UnInhibit or when the client leaves the bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(QDBusConnection bus)
        : bus_(bus), watcher_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& client) {
            for (auto it = owners.begin(); it != owners.end();)
                it = it.value() == client ? owners.erase(it) : std::next(it);
        });
    }

    QMap<uint, QString> owners;  // cookie -> client
    QStringList calls;

public slots:
    uint Inhibit(const QString& application, const QString& reason, const QDBusMessage& message) {
        calls << "Inhibit " + application + " " + reason;
        owners.insert(++last_, message.service());
        watcher_.addWatchedService(message.service());
        return last_;
    }
    void UnInhibit(uint cookie) {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        owners.remove(cookie);
    }

private:
    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    uint last_ = 0;
};

struct ScreenSaver : testing::Test {
    QProcess daemon;
    QString address;
    std::unique_ptr<FakeScreenSaver> service;

    void SetUp() override {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return daemon.canReadLine(); }, 10000));
        address = QString::fromLatin1(daemon.readLine()).trimmed();
        QDBusConnection bus = QDBusConnection::connectToBus(address, "fake-session");
        ASSERT_TRUE(bus.isConnected());
        service = std::make_unique<FakeScreenSaver>(bus);
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/ScreenSaver", service.get(), QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.ScreenSaver"));
    }
    void TearDown() override {
        service.reset();
        QDBusConnection::disconnectFromBus("fake-session");
        daemon.terminate();
        daemon.waitForFinished(3000);
    }
};

}  // namespace

TEST_F(ScreenSaver, InhibitedWhileRunningAndGivenBackAtClose) {
    VirtualDisplay display(800, 600);
    ASSERT_TRUE(display.ok());
    PlayerProcess player(display, {}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    ASSERT_TRUE(waitUntil([&] { return service->owners.size() == 1; }, 20000)) << player.output().toStdString();
    EXPECT_EQ(service->calls.value(0), "Inhibit livetv 正在播放直播电视");

    // Once the window shows (the list panel's frame on screen), the pointer
    // moves to the toolbar's close button, which brings the toolbar in, and clicks.
    ASSERT_TRUE(waitUntil([&] { return display.screenshot().pixel(100, 300) == qRgb(65, 56, 56); }, 20000));
    for (int x = 770; x < 776; ++x) {
        display.moveTo(x, 20);
        waitUntil([] { return false; }, 150);
    }
    display.click(800 - 25, 20);
    EXPECT_EQ(player.waitForExit(10000), 0) << player.output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return service->owners.isEmpty(); }, 5000));
    EXPECT_EQ(service->calls.value(1), "UnInhibit 1");
}

TEST_F(ScreenSaver, AKilledPlayerLeavesNoInhibitionBehind) {
    VirtualDisplay display(800, 600);
    ASSERT_TRUE(display.ok());
    PlayerProcess player(display, {}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    ASSERT_TRUE(waitUntil([&] { return service->owners.size() == 1; }, 20000)) << player.output().toStdString();
    player.process().kill();
    player.process().waitForFinished(5000);
    EXPECT_TRUE(waitUntil([&] { return service->owners.isEmpty(); }, 5000));
    EXPECT_EQ(service->calls.size(), 1);  // no UnInhibit was needed
}

#include "screensaver_test.moc"
