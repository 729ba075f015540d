#include "media/video_view.h"

#include "system/trace.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace media {
namespace {

// Device pixels a picture may move to lie inside the window, and the bars' reach into the picture.
constexpr int MaxShift = 2;
// A picture enlarged this many times or more is enlarged by the painter (see drawEnlarged).
constexpr int PainterEnlargesFrom = 2;

// The frame converter wants rows and pixels aligned to 32 bytes (64 is the
// widest vector unit's); otherwise it draws into an image of its own, kept
// for good, and copies.
constexpr int Alignment = 64;

QImage AlignedImage(const QSize& size) {
    const qsizetype stride = (qsizetype(size.width()) * 4 + Alignment - 1) / Alignment * Alignment;
    void* pixels = std::aligned_alloc(Alignment, size_t(stride) * size_t(std::max(0, size.height())));
    if (!pixels)
        return {};
    return QImage(
        static_cast<uchar*>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void* data) { std::free(data); }, pixels);
}

qint64 Area(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

// The pixels of an image inside a region, kept aside to be put back.
class KeptPixels {
public:
    KeptPixels(const QImage& image, const QRegion& region) {
        for (const QRect& rect : region)
            kept_.emplace_back(rect, image.copy(rect));
    }
    void putBack(uchar* pixels, qsizetype stride) const {
        for (const auto& [rect, copy] : kept_) {
            for (int y = 0; y < rect.height(); ++y)
                std::memcpy(pixels + (rect.y() + y) * stride + rect.x() * qsizetype(4), copy.constScanLine(y),
                            size_t(rect.width()) * 4);
        }
    }

private:
    std::vector<std::pair<QRect, QImage>> kept_;
};

}  // namespace

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::showFrame(FrameSource& source, uint64_t stream) {
    source_ = &source;
    stream_ = stream;
    imageCurrent_ = false;
    // At once, not at the next turn of the event loop: the engine waits for
    // the frame to be taken before it goes on to the next one. Only the
    // picture (and the pixels it may move by) while the bars stay where they
    // were painted: a 4:3 picture on a wide screen sends a quarter fewer
    // pixels to the screen with every frame.
    const QRect picture = pictureRect();
    if (picture == barsAround_)
        repaint(picture.adjusted(-MaxShift, -MaxShift, MaxShift, MaxShift));
    else
        repaint();
}

void VideoView::holdPicture() {
    if (!source_)
        return;
    heldRect_ = pictureRect();
    if (!imageCurrent_) {
        const qreal ratio = devicePixelRatioF();
        image_ = drawAside(QSize(qRound(heldRect_.width() * ratio), qRound(heldRect_.height() * ratio)));
    }
    source_ = nullptr;
}

void VideoView::clear() {
    source_ = nullptr;
    image_ = QImage();
    imageCurrent_ = false;
    stream_ = 0;
    update();
}

void VideoView::setStretchToFit(bool on) {
    stretchToFit_ = on;
    update();
}

// The bars around the picture are the view's own, so that the frame is drawn
// no larger than the picture: the view may reach past the window's sides.
QRect VideoView::pictureRect() const {
    if (!source_)
        return image_.isNull() ? rect() : heldRect_;
    const QSize own = source_->videoSize();
    if (own.isEmpty())
        return rect();  // the source keeps the aspect, with black bars
    const QSize size = stretchToFit_ ? own.scaled(this->size(), Qt::KeepAspectRatio) : own;
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void VideoView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target = pictureRect();
    if (event->rect().contains(rect()))
        barsAround_ = target;
    // Into the picture, which covers them: no seam where a fractional device
    // pixel ratio rounds the picture's edge the other way or it moves a pixel.
    for (const QRect& bar : QRegion(rect()).subtracted(target.adjusted(MaxShift, MaxShift, -MaxShift, -MaxShift)))
        painter.fillRect(bar, Qt::black);
    bool drawn = false;
    if (!source_) {
        drawn = !image_.isNull();  // a picture held
        if (drawn)
            painter.drawImage(QRectF(target), image_, QRectF(image_.rect()));
    } else {
        const QSize own = source_->videoSize();
        const QSize pixels = painter.deviceTransform().mapRect(QRectF(target)).toRect().size();
        if (!own.isEmpty() && (pixels.width() >= PainterEnlargesFrom * own.width() ||
                               pixels.height() >= PainterEnlargesFrom * own.height())) {
            drawn = drawEnlarged(painter, target, own);
        } else {
            image_ = QImage();
            imageCurrent_ = false;
            drawn = drawInPlace(painter, target) || drawCopy(painter, target);
        }
    }
    if (!drawn) {
        painter.fillRect(target, Qt::black);
        return;
    }
    if (stream_ != shownStream_) {
        shownStream_ = stream_;
        os::Trace(QStringLiteral("picture-shown"));
    }
}

// Enlarging twice or more (a small picture on a large or sharp screen), the
// frame is drawn at twice its own size, where the converter's shared colour
// of each pair of pixels is as fine as the video's own colour, and the
// painter's smooth scaling enlarges it the rest of the way: cheaper than the
// converter's scaling, and free of the steps that enlarging those pairs
// would show. The frame kept serves any paint until the next one.
bool VideoView::drawEnlarged(QPainter& painter, const QRect& target, const QSize& own) {
    const QSize twice = own * 2;
    if (image_.size() != twice) {
        image_ = AlignedImage(twice);
        imageCurrent_ = false;
    }
    if (!imageCurrent_)
        imageCurrent_ = !image_.isNull() && source_->draw(image_.bits(), twice, image_.bytesPerLine());
    if (!imageCurrent_)
        return false;
    painter.drawImage(QRectF(target), image_, QRectF(image_.rect()));
    return true;
}

bool VideoView::drawInPlace(QPainter& painter, const QRect& target) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* store = static_cast<QImage*>(device);
    const QTransform& transform = painter.deviceTransform();
    const QImage::Format format = store->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        transform.type() > QTransform::TxScale)
        return false;
    QRect pixels = transform.mapRect(QRectF(target)).toRect();
    // A picture of a size not yet known is placed by the source, with its own
    // bars, in the part of the view inside the window.
    if (source_->videoSize().isEmpty())
        pixels &= store->rect();
    // A picture as wide or high as the window, in a view reaching past the
    // window's sides by an odd pixel or so, moves by that pixel into it.
    const QRect inside(QPoint(std::clamp(pixels.left(), 0, std::max(0, store->width() - pixels.width())),
                              std::clamp(pixels.top(), 0, std::max(0, store->height() - pixels.height()))),
                       pixels.size());
    if (pixels.isEmpty() || (inside.topLeft() - pixels.topLeft()).manhattanLength() > MaxShift ||
        !store->rect().contains(inside))
        return false;
    pixels = inside;
    // The whole picture is drawn, also where this paint need not draw (what is
    // there is an older frame), but not over the panels lying on it (the
    // toolbar, the still picture): their pixels are kept and put back, unless
    // they cover most of the picture.
    QRegion covered;
    for (const QRect& panel : QRegion(target) - visibleRegion())
        covered += transform.mapRect(QRectF(panel)).toAlignedRect() & pixels;
    if (Area(covered) * 2 > qint64(pixels.width()) * pixels.height())
        return false;
    const KeptPixels panels(*store, covered);
    const qsizetype stride = store->bytesPerLine();
    uchar* first = store->bits();
    if (!source_->draw(first + pixels.y() * stride + pixels.x() * qsizetype(4), pixels.size(), stride))
        return false;
    panels.putBack(first, stride);
    return true;
}

// Rare (a grab, panels over most of the picture): the image drawn aside lives for this paint only.
bool VideoView::drawCopy(QPainter& painter, const QRect& target) {
    const QImage aside = drawAside(painter.deviceTransform().mapRect(QRectF(target)).toRect().size());
    if (aside.isNull())
        return false;
    painter.drawImage(QRectF(target), aside, QRectF(aside.rect()));
    return true;
}

QImage VideoView::drawAside(const QSize& pixels) const {
    QImage image = AlignedImage(pixels);
    if (image.isNull() || !source_->draw(image.bits(), pixels, image.bytesPerLine()))
        return {};
    return image;
}

}  // namespace media
