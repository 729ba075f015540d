#include "media/video_view.h"

#include "system/trace.h"

#include <QPainter>

namespace media {
VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::showFrame(const QImage& frame, uint64_t stream) {
    frame_ = frame;
    stream_ = stream;
    update();
}

void VideoView::clear() {
    frame_ = QImage();
    stream_ = 0;
    update();
}

void VideoView::setStretchToFit(bool on) {
    stretchToFit_ = on;
    update();
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    QSize size = frame_.size();
    if (stretchToFit_)
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame_);
    if (stream_ != shownStream_) {
        shownStream_ = stream_;
        os::Trace(QStringLiteral("picture-shown"));
    }
}

}  // namespace media
