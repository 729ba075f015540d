#include "media/video_view.h"

#include "system/trace.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace media {

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::showFrame(FrameSource& source, uint64_t stream) {
    source_ = &source;
    stream_ = stream;
    held_ = false;
    copyCurrent_ = false;
    // At once, not at the next turn of the event loop: the engine waits for
    // the frame to be taken before it goes on to the next one.
    repaint();
}

void VideoView::holdPicture() {
    if (!source_)
        return;
    copyRect_ = pictureRect();
    const qreal ratio = devicePixelRatioF();
    held_ = makeCopy(QSize(qRound(copyRect_.width() * ratio), qRound(copyRect_.height() * ratio)));
    source_ = nullptr;
}

void VideoView::clear() {
    source_ = nullptr;
    held_ = copyCurrent_ = false;
    copy_ = QImage();
    stream_ = 0;
    update();
}

void VideoView::setStretchToFit(bool on) {
    stretchToFit_ = on;
    update();
}

QRect VideoView::pictureRect() const {
    if (held_)
        return copyRect_;
    const QSize own = source_ ? source_->videoSize() : QSize();
    if (stretchToFit_ || own.isEmpty())
        return rect();  // the source keeps the aspect, with black bars
    return QRect(QPoint((width() - own.width()) / 2, (height() - own.height()) / 2), own);
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target = pictureRect();
    for (const QRect& bar : QRegion(rect()).subtracted(target))
        painter.fillRect(bar, Qt::black);
    bool drawn = held_;
    if (held_)
        painter.drawImage(QRectF(target), copy_, QRectF(copy_.rect()));
    else if (source_)
        drawn = drawInPlace(painter, target) || drawCopy(painter, target);
    if (!drawn) {
        painter.fillRect(target, Qt::black);
        return;
    }
    if (stream_ != shownStream_) {
        shownStream_ = stream_;
        os::Trace(QStringLiteral("picture-shown"));
    }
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
    // The picture's pixels in the store; all of them must be this paint's to
    // draw (the system clip leaves out the panels lying over the picture).
    const QRect pixels = transform.mapRect(QRectF(target)).toRect();
    if (pixels.isEmpty() || !store->rect().contains(pixels) || !(QRegion(pixels) - engine->systemClip()).isEmpty())
        return false;
    const qsizetype stride = store->bytesPerLine();
    if (!source_->draw(store->bits() + pixels.y() * stride + pixels.x() * qsizetype(4), pixels.size(), stride))
        return false;
    copy_ = QImage();  // not needed while the picture is drawn in place
    copyCurrent_ = false;
    return true;
}

bool VideoView::drawCopy(QPainter& painter, const QRect& target) {
    copyRect_ = target;
    if (!makeCopy(painter.deviceTransform().mapRect(QRectF(target)).toRect().size()))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target), copy_, QRectF(copy_.rect()));
    return true;
}

bool VideoView::makeCopy(const QSize& pixels) {
    if (copyCurrent_ && copy_.size() == pixels)
        return true;  // a panel moved over a picture drawn aside already
    if (copy_.size() != pixels)
        copy_ = QImage(pixels, QImage::Format_RGB32);
    copyCurrent_ = !copy_.isNull() && source_->draw(copy_.bits(), pixels, copy_.bytesPerLine());
    return copyCurrent_;
}

}  // namespace media
