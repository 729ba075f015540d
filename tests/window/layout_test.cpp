// The window's layout pass: where every panel, label and picture lands for a
// window size, what it paints, and what it leaves alone.
#include "forms/event_boundary.h"
#include "support/window_fixture.h"

#include <QImage>
#include <QRegularExpression>
#include <QTime>
#include <QWidget>
#include <cmath>
#include <vector>

using forms::Control;
using forms::Image;
using forms::PictureBox;
using forms::RGB;
using forms::Screen;

namespace {

constexpr long FrameColour = RGB(65, 56, 56);
constexpr long InteriorColour = RGB(21, 21, 21);
constexpr long Red = RGB(255, 0, 0);

QRectF Place(const Control& c) {
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

QImage Pixels(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// Whether `box` shows `picture` at its own size with its top-left at (x, y).
bool Shows(const PictureBox& box, float x, float y, const Image& picture) {
    const QImage expected = Pixels(picture.Picture().image());
    const QImage shown = box.Snapshot().copy(int(x / 15), int(y / 15), expected.width(), expected.height());
    return Pixels(shown) == expected;
}

// Pixels of `panel` that break a one-pixel frame around a dark interior.
int FrameFaults(const PictureBox& panel) {
    const QImage image = panel.Snapshot();
    int faults = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            const bool nextToEdge = x == 1 || y == 1 || x == image.width() - 2 || y == image.height() - 2;
            if (!edge && !nextToEdge)
                continue;
            if (long(image.pixel(x, y) & 0xFFFFFF) != (edge ? FrameColour : InteriorColour))
                ++faults;
        }
    return faults;
}

// A red mark in the top-left corner, where every pass paints.
void Mark(PictureBox& box) {
    box.setForeColor(Red);
    box.Line(0, 0, 30, 30);
}

struct WorkedFigures {
    int pixelWidth, pixelHeight;
    float listWidth, listHeight, canvasWidth, canvasHeight;
    int columns, pageSize;
};

}  // namespace

class LayoutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->Tm_Play.setEnabled(false);  // its ticks rewrite the labels and slide the toolbar
    }

    // Resizes the window as the window system does; its resize event runs the pass.
    void ResizeTo(int pixelWidth, int pixelHeight) {
        form->Move(0, 0, pixelWidth * 15.0f, pixelHeight * 15.0f);
        pump();
        ASSERT_EQ(form->ScaleWidth(), pixelWidth * 15.0f);
        ASSERT_EQ(form->ScaleHeight(), pixelHeight * 15.0f);
    }

    // Everything a pass places or paints, for comparing two passes.
    struct Layout {
        std::vector<QRectF> places;
        QRectF player;
        int16_t columns, pageSize;
        QImage toolbar, list, status;
        bool operator==(const Layout&) const = default;
    };
    Layout Current() const {
        const frm_Play& f = *form;
        return {{Place(f.ProgressBox), Place(f.lbl_Status), Place(f.VideoListBox), Place(f.Box_TVs),
                 Place(f.VideoStopBox), Place(f.img_AD), Place(f.ToolBar), Place(f.lbl_Caption), Place(f.lbl_Time),
                 Place(f.img_More), Place(f.PlyerBox)},
                player->rect,
                f.Grid.PageColumns,
                f.Grid.PageSize,
                f.ToolBar.Snapshot(),
                f.VideoListBox.Snapshot(),
                f.ProgressBox.Snapshot()};
    }
};

TEST_F(LayoutTest, WindowLoadLaysOutTheScreenItCovers) {
    ASSERT_EQ(QSize(Screen::PixelWidth(), Screen::PixelHeight()), QSize(800, 800));  // Qt's offscreen screen
    EXPECT_EQ(Place(form->VideoListBox), QRectF(1500, 1500, 9000, 9000));
    EXPECT_EQ(Place(form->Box_TVs), QRectF(100, 800, 8800, 8100));
    EXPECT_EQ(form->Grid.PageColumns, 2);  // no longer the 5 and 50 the window starts with
    EXPECT_EQ(form->Grid.PageSize, 22);
}

TEST_F(LayoutTest, WorkedFiguresForScreenSizes) {
    const WorkedFigures screens[] = {
        {800, 600, 9000, 6750, 8800, 5850, 2, 16},
        {1024, 768, 11520, 8640, 11320, 7740, 3, 33},
        {1920, 1080, 21600, 12150, 21400, 11250, 7, 119},
        {3840, 2160, 43200, 24300, 43000, 23400, 14, 532},  // wider than 16 bits in twips
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.pixelWidth << " x " << s.pixelHeight);
        const int errors = forms::ReportedErrors();
        ResizeTo(s.pixelWidth, s.pixelHeight);
        const float W = s.pixelWidth * 15.0f, H = s.pixelHeight * 15.0f;
        EXPECT_EQ(forms::ReportedErrors(), errors);

        EXPECT_EQ(Place(form->ProgressBox), QRectF((W - 5000) / 2, (H - 735) / 2, 5000, 735));
        EXPECT_EQ(Place(form->VideoListBox),
                  QRectF((W - s.listWidth) / 2, (H - s.listHeight) / 2, s.listWidth, s.listHeight));
        EXPECT_EQ(Place(form->Box_TVs), QRectF(100, 800, s.canvasWidth, s.canvasHeight));
        EXPECT_EQ(form->Grid.PageColumns, s.columns);
        EXPECT_EQ(form->Grid.PageSize, s.pageSize);
        EXPECT_EQ(Place(form->img_AD), QRectF(0, 0, 12000, 7890));
        EXPECT_EQ(Place(form->VideoStopBox), QRectF((W - 12000) / 2, (H - 7890) / 2, 12000, 7890));
        EXPECT_EQ(Place(form->ToolBar), QRectF(0, 0, W, 600));

        for (float separator : {580, 1180, 1780})
            EXPECT_TRUE(Shows(form->ToolBar, separator, 0, form->img_Split)) << separator;
        EXPECT_FALSE(Shows(form->ToolBar, 2380, 0, form->img_Split));
        EXPECT_TRUE(Shows(form->ToolBar, W - 500, 180, form->img_Close));

        EXPECT_EQ(form->lbl_Caption.Left(), 3380);
        EXPECT_EQ(form->lbl_Caption.Top(), 180);
        EXPECT_EQ(form->lbl_Time.Left(), W - 3300);
        EXPECT_EQ(form->lbl_Time.Top(), 120);
        EXPECT_EQ(Place(form->img_More), QRectF(W - 9575, 100, 5775, 435));

        EXPECT_EQ(Place(form->PlyerBox), QRectF(-100, 0, W + 200, H));
        EXPECT_EQ(player->rect, QRectF(-100, 0, W + 400, H));
    }
}

TEST_F(LayoutTest, LabelsShowCurrentTextAtTheirPlaces) {
    player->statusText = QStringLiteral("正在播放: 300 千比特/秒");
    form->lbl_Time.setVisible(false);
    form->lbl_Caption.setVisible(false);
    ResizeTo(1024, 768);
    form->Form_Resize();
    const QTime now = QTime::currentTime();

    // The engine's status as it stands; the status timer rewrites its bit rate later.
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("正在播放: 300 千比特/秒"));
    EXPECT_EQ(form->lbl_Caption.ForeColor(), RGB(157, 156, 155));
    EXPECT_EQ(form->lbl_Status.ForeColor(), RGB(157, 156, 155));
    EXPECT_EQ(form->lbl_Time.ForeColor(), RGB(255, 255, 255));

    // The clock: hour, minute and second without leading zeros.
    const QRegularExpressionMatch clock =
        QRegularExpression(R"(^([1-9]?\d):([1-5]?\d):([1-5]?\d)$)").match(form->lbl_Time.Caption());
    ASSERT_TRUE(clock.hasMatch()) << form->lbl_Time.Caption().toStdString();
    const QTime shown(clock.captured(1).toInt(), clock.captured(2).toInt(), clock.captured(3).toInt());
    const int apart = std::abs(shown.secsTo(now));  // seconds, either way round midnight
    EXPECT_TRUE(apart <= 2 || apart >= 24 * 3600 - 2) << form->lbl_Time.Caption().toStdString();

    // Both labels are shown with their whole text where the pass put them.
    for (const forms::Label* label : {&form->lbl_Caption, &form->lbl_Time}) {
        const QWidget* w = label->widget();
        EXPECT_TRUE(label->Visible());
        EXPECT_EQ(w->pos(), QPoint(std::lround(label->Left() / 15), std::lround(label->Top() / 15)));
        EXPECT_EQ(w->size(), w->sizeHint()) << label->Caption().toStdString();
        EXPECT_GT(w->width(), 0);
    }
}

TEST_F(LayoutTest, PanelsHaveAOnePixelFrame) {
    for (const QSize screen :
         {QSize(800, 600), QSize(1024, 768), QSize(1023, 767), QSize(1366, 768), QSize(641, 481)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << " x " << screen.height());
        ResizeTo(screen.width(), screen.height());
        EXPECT_EQ(FrameFaults(form->VideoListBox), 0);
        EXPECT_EQ(FrameFaults(form->ProgressBox), 0);  // 333 1/3 pixels wide
    }
}

TEST_F(LayoutTest, AMinimizedWindowIsLeftAsItWas) {
    ResizeTo(1024, 768);
    form->Grid.PageColumns = 9;  // values no pass would compute for this window
    form->Grid.PageSize = 99;
    for (PictureBox* box : {&form->ProgressBox, &form->VideoListBox, &form->Box_TVs, &form->ToolBar})
        Mark(*box);
    form->lbl_Caption.setCaption(QStringLiteral("before"));
    player->statusText = QStringLiteral("after");
    const Layout before = Current();

    form->setWindowState(1);
    pump();
    ASSERT_EQ(form->WindowState(), 1);
    form->Move(0, 0, 640 * 15, 480 * 15);  // resized while minimized: the event comes, the pass does nothing
    pump();
    form->Form_Resize();

    EXPECT_TRUE(Current() == before);
    for (PictureBox* box : {&form->ProgressBox, &form->VideoListBox, &form->Box_TVs, &form->ToolBar})
        EXPECT_EQ(box->Point(0, 0), Red);
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("before"));

    // Restoring the window raises the event again and runs a full pass.
    form->setWindowState(0);
    pump();
    EXPECT_EQ(form->WindowState(), 0);
    EXPECT_EQ(form->ScaleWidth(), 640 * 15);
    EXPECT_EQ(form->Grid.PageColumns, 2);
    EXPECT_EQ(form->Grid.PageSize, 10);
    EXPECT_EQ(form->VideoListBox.Point(0, 0), FrameColour);
    EXPECT_EQ(form->ToolBar.Point(0, 0), long(Pixels(form->img_BGToolbar.Picture().image()).pixel(0, 0) & 0xFFFFFF));
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("after"));
}

TEST_F(LayoutTest, MaximizedAndNormalWindowsOfOneSizeLookTheSame) {
    const int screenWidth = Screen::PixelWidth(), screenHeight = Screen::PixelHeight();
    ResizeTo(screenWidth, screenHeight);
    ASSERT_EQ(form->WindowState(), 0);
    const Layout normal = Current();
    ResizeTo(640, 480);
    ASSERT_FALSE(Current() == normal);

    form->setWindowState(2);  // the window system makes it the screen's size
    pump();
    ASSERT_EQ(form->WindowState(), 2);
    ASSERT_EQ(form->widget()->size(), QSize(screenWidth, screenHeight));
    EXPECT_TRUE(Current() == normal);
}

TEST_F(LayoutTest, APassKeepsTheMarkedToolbarElement) {
    form->ToolButtons[1][3] = "0";            // Play clickable
    form->ToolBar_MouseMove(0, 0, 900, 300);  // the pointer lights Play
    ASSERT_EQ(form->HoverButton, 1);
    ASSERT_TRUE(Shows(form->ToolBar, 780, 180, form->img_Play_Over));
    for (const int16_t marked : {int16_t(1), int16_t(-2)}) {
        form->HoverButton = marked;
        if (marked == -2)
            form->ToolBar.PaintPicture(form->img_Close_Over.Picture(), form->ScaleWidth() - 500, 180);
        form->Form_Resize();
        EXPECT_EQ(form->HoverButton, marked);
    }
    // Play shows its stored look until the pointer leaves it and comes back.
    EXPECT_TRUE(Shows(form->ToolBar, 780, 180, form->img_Play));
    form->HoverButton = 1;
    form->ToolBar_MouseMove(0, 0, 950, 300);
    EXPECT_TRUE(Shows(form->ToolBar, 780, 180, form->img_Play));
    form->ToolBar_MouseMove(0, 0, 5000, 500);
    form->ToolBar_MouseMove(0, 0, 900, 300);
    EXPECT_TRUE(Shows(form->ToolBar, 780, 180, form->img_Play_Over));

    // The close button is back in its normal look although it is still the marked element.
    ASSERT_NE(Pixels(form->img_Close.Picture().image()), Pixels(form->img_Close_Over.Picture().image()));
    EXPECT_TRUE(Shows(form->ToolBar, form->ScaleWidth() - 500, 180, form->img_Close));
}

TEST_F(LayoutTest, APassDrawsTheListPageAnewWithoutItsMark) {
    const QImage unmarked = form->Box_TVs.Snapshot();
    form->Box_TVs_MouseMove(0, 0, 1000, 700);  // marks the first name
    ASSERT_EQ(form->Grid.HoverItem, "Menu_1");
    ASSERT_NE(form->Box_TVs.Snapshot(), unmarked);
    form->Form_Resize();
    EXPECT_EQ(form->Box_TVs.Snapshot(), unmarked);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_1");
}

TEST_F(LayoutTest, PageGeometryFollowsTheCanvasAtItsEdges) {
    const struct {
        int pixelWidth, pixelHeight;
        float canvasWidth, canvasHeight;
        int columns, pageSize;
    } cases[] = {
        {284, 600, 2995, 5850, 0, 0},  // narrower than one column
        {285, 235, 3006.25f, 1743.75f, 1, 1},
        {285, 234, 3006.25f, 1732.5f, 1, 0},  // lower than three rows
        {1920, 180, 21400, 1125, 7, -7},      // lower than two rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelWidth << " x " << c.pixelHeight);
        ResizeTo(c.pixelWidth, c.pixelHeight);
        EXPECT_EQ(form->Box_TVs.Width(), c.canvasWidth);
        EXPECT_EQ(form->Box_TVs.Height(), c.canvasHeight);
        EXPECT_EQ(form->Grid.PageColumns, c.columns);
        EXPECT_EQ(form->Grid.PageSize, c.pageSize);
    }
}

TEST_F(LayoutTest, TinyWindowsGetAFullPassWithoutNegativeSizes) {
    // Below 267 x 1200 twips the list canvas would be less than nothing.
    const struct {
        QSize window;
        QSize canvasPixels;
        int columns, pageSize;
    } cases[] = {
        {{17, 79}, {0, 0}, 0, 0},  // 255 x 1185 twips
        {{100, 40}, {61, 0}, 0, 0}, {{2000, 20}, {1486, 0}, 7, -21}, {{1, 1}, {0, 0}, 0, 0}, {{0, 0}, {0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << " x " << c.window.height());
        const int errors = forms::ReportedErrors();
        ResizeTo(c.window.width(), c.window.height());
        ASSERT_NO_THROW(form->Form_Resize());
        EXPECT_EQ(forms::ReportedErrors(), errors);
        const float W = c.window.width() * 15.0f, H = c.window.height() * 15.0f;
        // The sizes read back as the pass wrote them; the window system gets no less than nothing.
        EXPECT_EQ(form->Box_TVs.Width(), W * 3 / 4 - 200);
        EXPECT_EQ(form->Box_TVs.Height(), H * 3 / 4 - 900);
        EXPECT_EQ(form->Box_TVs.widget()->size(), c.canvasPixels);
        EXPECT_EQ(form->Box_TVs.Point(0, 0), -1);
        EXPECT_EQ(form->Grid.PageColumns, c.columns);
        EXPECT_EQ(form->Grid.PageSize, c.pageSize);
        // ... and the pass ran to its end.
        EXPECT_EQ(player->rect, QRectF(-100, 0, W + 400, H));
        EXPECT_TRUE(form->lbl_Time.Visible());
    }
}
