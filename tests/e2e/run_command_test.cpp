// The README's run command on a machine without a display: it plays a demo
// channel on a virtual display and leaves screenshots that prove it.
#include "support/virtual_display.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

TEST(RunCommand, WithoutADisplayPlaysADemoChannelAndSavesScreenshots) {
    const QString build = QFileInfo(QStringLiteral(LIVETV_EXECUTABLE)).absolutePath();
    const QString shots = build + "/screenshots";
    QDir(shots).removeRecursively();

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("LIVETV_BUILD_DIR", build);  // the player this suite built
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(LIVETV_SOURCE_DIR "/run.sh"), {});
    ASSERT_TRUE(run.waitForFinished(400000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    ASSERT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("no display")) << output.toStdString();

    const QImage list(shots + "/list.png"), playing(shots + "/playing.png");
    ASSERT_FALSE(list.isNull());
    ASSERT_FALSE(playing.isNull());
    // The list panel's frame on the first shot; a picture of many colours in the
    // middle of the second.
    EXPECT_EQ(list.pixel(128, 300) & 0xFFFFFF, qRgb(65, 56, 56) & 0xFFFFFFu);
    QSet<QRgb> colours;
    for (int y = 234; y < 534; y += 6)
        for (int x = 312; x < 712; x += 6)
            colours.insert(playing.pixel(x, y) & 0xF0F0F0);
    EXPECT_GT(colours.size(), 12);
}
