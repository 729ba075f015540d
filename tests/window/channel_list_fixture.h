#pragma once
// The real window's channel list canvas, sized and paged as a test needs, read
// back pixel by pixel.
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/list_canvas.h"
#include "channel_list/page_geometry.h"
#include "forms/errors.h"
#include "support/virtual_display.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using channel_list::Box;
using channel_list::TwipPoint;

namespace channel_list_test {

constexpr long Background = 0x151515, White = 0xFFFFFF, Grey = 0x7F7F7F, Green = 0x70A80C;

// What the scripted player records when catalogue entry `entry` is started, or prerolled.
inline QString Url(int entry) {
    return "url=" + mMMS::StreamAddress(mMMS::Channels->Item(entry));
}
inline QString Preroll(int entry) {
    return "preroll=" + mMMS::StreamAddress(mMMS::Channels->Item(entry));
}

// Replaces the catalogue with its first `count` entries (more than 27: made-up
// entries after them) and puts the built-in catalogue back when it goes.
class CatalogueOf {
public:
    explicit CatalogueOf(int count) : saved_(std::move(mMMS::Channels)) {
        mMMS::Channels = std::make_unique<forms::Collection>();
        for (int i = 1; i <= count; ++i)
            mMMS::Channels->Add(i <= saved_->Count() ? saved_->Item(i)
                                                     : QStringLiteral("频道%1 mms://127.0.0.1/t%1").arg(i));
    }
    ~CatalogueOf() { mMMS::Channels = std::move(saved_); }

private:
    std::unique_ptr<forms::Collection> saved_;
};

class ChannelList : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        scratch = std::make_unique<forms::PictureBox>(*form);
        scratch->setVisible(false);
    }
    void TearDown() override {
        scratch.reset();
        WindowTest::TearDown();
    }

    // Sizes the list canvas and sets the page geometry the layout would derive.
    void canvas(float width, float height, int16_t columns, int16_t size) {
        form->Box_TVs.Move(100, 800, width, height);
        form->Grid.PageColumns = columns;
        form->Grid.PageSize = size;
    }
    // An 800 x 600 screen's list: 8800 x 5850, two columns, ten names a page
    // (as if the canvas were lower) so that the catalogue spans three pages.
    void threePages(int16_t page) {
        canvas(8800, 5850, 2, 10);
        form->Grid.CurrentPage = page;
        form->LoadTVPage(form->Grid.CurrentPage);
    }

    TwipPoint cell(int16_t position) const { return channel_list::CellOrigin(position, form->Grid.PageColumns); }
    TwipPoint anchor(channel_list::Link link) const {
        return channel_list::LinkAnchor(link, form->Box_TVs.Width(), form->Box_TVs.Height());
    }
    QString name(int entry) const { return catalogue::Name(entry); }

    void move(float x, float y, int16_t button = 0) { form->Box_TVs_MouseMove(button, 0, x, y); }
    void press(float x, float y, int16_t button = 1) { form->Box_TVs_MouseDown(button, 0, x, y); }
    // A point well inside a name's zone, and inside a link's zone.
    void moveOnto(int16_t position) { move(float(cell(position).X + 100), float(cell(position).Y + 100)); }
    void pressOn(int16_t position) { press(float(cell(position).X + 100), float(cell(position).Y + 100)); }
    TwipPoint inside(channel_list::Link link) const { return {anchor(link).X + 100, anchor(link).Y + 100}; }

    // A real pointer event on the canvas's widget, at a pixel position.
    void sendMouse(QEvent::Type type, QPointF pixel, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* w = form->Box_TVs.widget();
        QMouseEvent event(type, pixel, w->mapToGlobal(pixel), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }

    QImage shot() const { return form->Box_TVs.Snapshot(); }
    long at(float x, float y) const { return form->Box_TVs.Point(x, y); }

    // The pixel rectangle that a filled box with these corners covers, within the canvas.
    QRect pixels(const Box& b) const {
        const auto px = [](float t) { return int(std::floor(t / 15)); };
        return QRect(QPoint(px(b.X1), px(b.Y1)), QPoint(px(b.X2), px(b.Y2)))
            .intersected(QRect(QPoint(0, 0), form->Box_TVs.widget()->size()));
    }
    Box itemBox(int16_t position) const { return channel_list::ItemMarkBox(cell(position)); }
    Box linkBox(channel_list::Link link) const { return channel_list::LinkMarkBox(anchor(link)); }

    // The colour of a mark box, read right of its text (a name is at most
    // seven characters, about 1800 twips) and left of a link's text.
    long itemBoxColour(int16_t position) const {
        return at(float(cell(position).X + 2150), float(cell(position).Y + 200));
    }
    long linkBoxColour(channel_list::Link link) const {
        return at(float(anchor(link).X - 800), float(anchor(link).Y + 100));
    }

    // The brightest channel value inside a twip rectangle: 255 where white text
    // is drawn, 127 for grey text, 21 for the bare panel.
    int brightest(float x1, float y1, float x2, float y2) const {
        return ::brightest(shot(), pixels({x1, y1, x2, y2}));
    }
    // Brightest pixel of the text printed at a cell or a link anchor.
    int textBrightness(TwipPoint at) const {
        return brightest(float(at.X), float(at.Y), float(at.X + 700), float(at.Y + 330));
    }

    // Whether the pixels of `region` show exactly `text` printed at `at` in
    // `textColour` over `boxColour`, as a reference canvas of the same size
    // draws it. The outermost pixels are left out: a box is as wide and high
    // as the cell pitch and includes both corners' pixels, so neighbouring
    // boxes share their edge pixels.
    bool shows(const QRect& region, TwipPoint at, const QString& text, forms::Colour textColour,
               forms::Colour boxColour) {
        scratch->Move(0, 0, form->Box_TVs.Width(), form->Box_TVs.Height());
        scratch->setForeColor(boxColour);
        scratch->Line(0, 0, scratch->Width(), scratch->Height());
        channel_list::PrintText(*scratch, textColour, float(at.X), float(at.Y), text);
        const QRect inner = region.adjusted(1, 1, -1, -1);
        return scratch->Snapshot().copy(inner) == shot().copy(inner);
    }
    bool showsName(int16_t position, int entry) {
        return shows(pixels(itemBox(position)), cell(position), name(entry), channel_list::NameColour,
                     channel_list::Background);
    }
    bool showsMarked(int16_t position, int entry) {
        return shows(pixels(itemBox(position)), cell(position), name(entry), channel_list::MarkTextColour,
                     channel_list::MarkColour);
    }
    bool showsLink(channel_list::Link link, forms::Colour textColour, forms::Colour boxColour) {
        return shows(pixels(linkBox(link)), anchor(link), channel_list::LinkCaption(link), textColour, boxColour);
    }

    // Pixels that differ between two snapshots, inside and outside the given boxes.
    struct Changes {
        int inside = 0, outside = 0;
    };
    Changes changes(const QImage& before, const QImage& after, const std::vector<Box>& boxes) const {
        std::vector<QRect> rects;
        for (const Box& b : boxes)
            rects.push_back(pixels(b));
        Changes c;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y))
                    continue;
                const bool in =
                    std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.contains(x, y); });
                ++(in ? c.inside : c.outside);
            }
        return c;
    }

    std::unique_ptr<forms::PictureBox> scratch;
};

}  // namespace channel_list_test
