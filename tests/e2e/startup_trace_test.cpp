// The opt-in trace notes when the first page of channels has reached the
// screen (the start-up benchmark reads it), and notes it once.
#include "support/virtual_display.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QRgb Frame = qRgb(65, 56, 56), Panel = qRgb(21, 21, 21), Marked = qRgb(112, 168, 12);

int linesOf(const QString& trace, const QString& event) {
    return int(TraceEvents(trace).count(event));
}

}  // namespace

TEST(StartupTrace, NotesOnceWhenTheFirstChannelPageIsOnScreen) {
    VirtualDisplay display(1024, 768);
    ASSERT_TRUE(display.ok());
    QTemporaryDir dir;
    const QString trace = dir.filePath("trace.log");
    PlayerProcess player(display, {}, {"LIVETV_TRACE=" + trace});
    ASSERT_TRUE(player.running());

    ASSERT_TRUE(waitUntil([&] { return linesOf(trace, "page-drawn") > 0; }, 20000)) << player.output().toStdString();
    // By then the list panel, framed, is on the screen.
    const QImage screen = display.screenshot();
    EXPECT_EQ(screen.pixel(128, 300), Frame);
    EXPECT_EQ(screen.pixel(129, 300), Panel);

    // Later paints of the list (the name under the pointer turns green) add no line.
    display.moveTo(250, 200);
    display.moveTo(251, 200);
    EXPECT_TRUE(waitUntil([&] { return display.screenshot().pixel(300, 205) == Marked; }, 10000));
    EXPECT_EQ(linesOf(trace, "page-drawn"), 1);
}
