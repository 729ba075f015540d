#include "media/still_picture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace media {
namespace {

// The name's colour on black: light, but softer than white.
constexpr QColor Ink(210, 210, 210);

// The name is a tenth of the picture's height tall, and at most four fifths of its width wide.
constexpr double HeightShare = 0.1;
constexpr double WidthShare = 0.8;

}  // namespace

StillPicture::StillPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void StillPicture::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void StillPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (caption_.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QFont font = this->font();
    font.setPixelSize(std::max(1, int(height() * HeightShare)));
    const double wide = QFontMetricsF(font).horizontalAdvance(caption_);
    if (wide > width() * WidthShare)
        font.setPixelSize(std::max(1, int(font.pixelSize() * width() * WidthShare / wide)));
    painter.setFont(font);
    painter.setPen(Ink);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace media
