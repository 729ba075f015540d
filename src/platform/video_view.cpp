#include "platform/video_view.h"

#include "platform/mpv_trace.h"
#include "platform/qt_input.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace platform {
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
    // The picture's place in device pixels, so that on a screen with a device
    // pixel ratio above 1 the frame is scaled once, straight to the screen's
    // resolution, and its edges fall on whole pixels at any ratio. Its own size
    // (when not stretched) stays its size in logical pixels.
    const double ratio = devicePixelRatioF();
    const QSize area(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    const QSize size = stretchToFit_ ? frame_.size().scaled(area, Qt::KeepAspectRatio) : frame_.size() * ratio;
    const QRectF target(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2) / ratio,
                        QSizeF(size) / ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame_);
    if (stream_ != shownStream_) {
        shownStream_ = stream_;
        Trace(QStringLiteral("picture-shown"));
    }
}

void VideoView::keyPressEvent(QKeyEvent* event) {
    const int16_t code = KeyCode(*event);
    if (code == 0 || !keyDown) {
        QWidget::keyPressEvent(event);
        return;
    }
    keyDown(code, ShiftCode(event->modifiers()));
}

}  // namespace platform
