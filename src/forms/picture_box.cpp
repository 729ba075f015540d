#include "forms/picture_box.h"

#include "forms/application.h"
#include "forms/event_boundary.h"
#include "forms/qt_input.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace forms {

// The widget of a picture box: it shows its canvas and hands pointer and key
// events to the box's handlers.
class PictureBox::Surface : public QWidget {
public:
    Surface(PictureBox& box, QWidget* parent) : QWidget(parent), box_(box) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_InputMethodEnabled);  // text typed with an input method, for KeyPress
    }

    // The canvas holds `canvasRatio` device pixels per logical pixel, so what
    // is drawn on it in logical pixels reaches the screen at its full
    // resolution. A box nothing was drawn on has no canvas and shows black: a
    // full-screen canvas is 8 MB, and the box under the picture is never drawn on.
    QImage canvas;
    QSize logicalSize;
    double canvasRatio = 1;

    // Follows the widget's size and device pixel ratio, keeping what is drawn.
    void fitCanvas() {
        const QSize size = this->size();
        const double ratio = devicePixelRatioF();
        if (logicalSize == size && canvasRatio == ratio)
            return;
        logicalSize = size;
        canvasRatio = ratio;
        if (!canvas.isNull())
            canvas = newCanvas();
    }

    // The canvas to draw on, black at the first drawing; null while the box has no size.
    QImage* drawable() {
        if (canvas.isNull())
            canvas = newCanvas();
        return canvas.isNull() ? nullptr : &canvas;
    }

    // The device pixel of the canvas at the centre of a logical pixel; false outside the canvas.
    bool devicePixel(int x, int y, QPoint& device) const {
        if (x < 0 || y < 0 || x >= logicalSize.width() || y >= logicalSize.height())
            return false;
        device = QPoint(std::min(int((x + 0.5) * canvasRatio), deviceWidth() - 1),
                        std::min(int((y + 0.5) * canvasRatio), deviceHeight() - 1));
        return true;
    }

    // The colour of a device pixel, black where nothing was drawn.
    QRgb devicePixelColour(QPoint device) const { return canvas.isNull() ? qRgb(0, 0, 0) : canvas.pixel(device); }

    // Repaints what changed; a margin of a pixel takes in the device pixels
    // that a fractional ratio puts partly outside the logical rectangle.
    void changed(const QRect& logical) { update(logical.adjusted(-1, -1, 1, 1)); }

protected:
    void paintEvent(QPaintEvent*) override {
        fitCanvas();  // the window went to a screen of another ratio
        QPainter p(this);
        if (canvas.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(0, 0, canvas);
    }

    void resizeEvent(QResizeEvent*) override { fitCanvas(); }

    void mousePressEvent(QMouseEvent* e) override { pointer(e, box_.MouseDown, "MouseDown", ButtonCode(e->button())); }
    void mouseMoveEvent(QMouseEvent* e) override { pointer(e, box_.MouseMove, "MouseMove", ButtonCode(e->buttons())); }

    void leaveEvent(QEvent*) override {
        if (box_.MouseLeave)
            FireOn(this, "MouseLeave", box_.MouseLeave);
    }

    void wheelEvent(QWheelEvent* e) override {
        if (!box_.MouseWheel) {
            e->ignore();
            return;
        }
        const int16_t delta = int16_t(std::clamp(e->angleDelta().y(), -32767, 32767));
        const int16_t shift = ShiftCode(e->modifiers());
        if (delta != 0)
            FireOn(this, "MouseWheel", [&] { box_.MouseWheel(delta, shift); });
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (!FireKeyPress(this, *e, box_.KeyDown, box_.KeyPress))
            e->ignore();  // the container's handler takes it
    }
    void inputMethodEvent(QInputMethodEvent* e) override { FireCommit(this, *e, box_.KeyPress); }

private:
    int deviceWidth() const { return int(std::ceil(logicalSize.width() * canvasRatio)); }
    int deviceHeight() const { return int(std::ceil(logicalSize.height() * canvasRatio)); }

    // A black canvas of the box's size and ratio with what the canvas holds drawn on it.
    QImage newCanvas() const {
        QImage next(deviceWidth(), deviceHeight(), QImage::Format_RGB32);
        if (next.isNull())
            return next;
        next.setDevicePixelRatio(canvasRatio);
        next.fill(Qt::black);
        const QScreen* s = QGuiApplication::primaryScreen();
        const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
        next.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        next.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        if (!canvas.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, canvas);
        }
        return next;
    }

    void pointer(QMouseEvent* e, const MouseHandler& handler, const char* name, int16_t button) {
        if (!handler) {
            e->ignore();
            return;
        }
        const int16_t shift = ShiftCode(e->modifiers());
        const float x = float(e->position().x() * Screen::TwipsPerPixelX());
        const float y = float(e->position().y() * Screen::TwipsPerPixelY());
        FireOn(this, name, [&] { handler(button, shift, x, y); });
    }

    PictureBox& box_;
};

PictureBox::PictureBox(Control& container) : Control(nullptr) {
    widget_ = new Surface(*this, container.widget());
}

PictureBox::~PictureBox() = default;

void PictureBox::applyGeometry() {
    Control::applyGeometry();
    // Drawing right after a move or resize lands on a canvas of the new size,
    // also while the box is hidden and Qt defers its resize event.
    static_cast<Surface*>(widget_)->fitCanvas();
}

void PictureBox::Line(float x1, float y1, float x2, float y2) {
    auto* s = static_cast<Surface*>(widget_);
    QImage* canvas = s->drawable();
    if (!canvas)
        return;
    const int left = std::min(PixelX(x1), PixelX(x2)), right = std::max(PixelX(x1), PixelX(x2));
    const int top = std::min(PixelY(y1), PixelY(y2)), bottom = std::max(PixelY(y1), PixelY(y2));
    QPainter p(canvas);
    p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), QtColour(foreColor_));
    p.end();
    s->changed(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void PictureBox::Print(const QString& text) {
    auto* s = static_cast<Surface*>(widget_);
    QImage* canvas = s->drawable();
    if (!canvas)
        return;
    QFont font(DefaultFontFamily);
    font.setPointSizeF(fontSize_);
    QPainter p(canvas);
    p.setFont(font);
    p.setPen(QtColour(foreColor_));
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect bounds = p.boundingRect(QRect(PixelX(currentX_), PixelY(currentY_), 0, 0),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p.drawText(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p.end();
    s->changed(bounds);
}

QString PictureBox::FitText(const QString& text, float width) const {
    auto* s = static_cast<Surface*>(widget_);
    QFont font(DefaultFontFamily);
    font.setPointSizeF(fontSize_);
    const QFontMetricsF metrics(font, s->canvas.isNull() ? nullptr : &s->canvas);
    const qreal pixels = width / Screen::TwipsPerPixelX();
    // The width is measured first: most names fit, and the measure is cheaper than eliding.
    if (metrics.horizontalAdvance(text) <= pixels)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, pixels);
}

float PictureBox::TextWidth(const QString& text) const {
    auto* s = static_cast<Surface*>(widget_);
    QFont font(DefaultFontFamily);
    font.setPointSizeF(fontSize_);
    const QFontMetricsF metrics(font, s->canvas.isNull() ? nullptr : &s->canvas);
    return float(metrics.horizontalAdvance(text) * Screen::TwipsPerPixelX());
}

void PictureBox::PaintPicture(const Picture& picture, float x, float y, std::optional<float> width,
                              std::optional<float> height, std::optional<float> srcX, std::optional<float> srcY,
                              std::optional<float> srcWidth, std::optional<float> srcHeight) {
    auto* s = static_cast<Surface*>(widget_);
    const double ratio = s->canvasRatio;
    const QImage& image = picture.imageFor(ratio);
    QImage* canvas = s->drawable();
    if (!canvas || image.isNull())
        return;
    // Positions and sizes are the picture's own pixels; the version drawn may hold more.
    const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
    const float pictureWidth = float(picture.PixelWidth()) * tx, pictureHeight = float(picture.PixelHeight()) * ty;
    const QRectF source(srcX.value_or(0) / tx, srcY.value_or(0) / ty, srcWidth.value_or(pictureWidth) / tx,
                        srcHeight.value_or(pictureHeight) / ty);
    const QRect target(PixelX(x), PixelY(y), RoundX(width.value_or(pictureWidth)),
                       RoundY(height.value_or(pictureHeight)));
    if (target.isEmpty() || source.isEmpty())
        return;
    const double scaleX = double(image.width()) / picture.PixelWidth(),
                 scaleY = double(image.height()) / picture.PixelHeight();
    // At a fractional ratio the target's edges go to the nearest device pixel,
    // so that the picture (scaled for the ratio) lands pixel for pixel.
    const QRectF deviceTarget(
        QPointF(std::round(target.left() * ratio), std::round(target.top() * ratio)),
        QPointF(std::round((target.right() + 1) * ratio), std::round((target.bottom() + 1) * ratio)));
    QPainter p(canvas);
    p.drawImage(QRectF(deviceTarget.topLeft() / ratio, deviceTarget.size() / ratio), image,
                QRectF(source.x() * scaleX, source.y() * scaleY, source.width() * scaleX, source.height() * scaleY));
    p.end();
    s->changed(target);
}

long PictureBox::Point(float x, float y) const {
    const auto* s = static_cast<Surface*>(widget_);
    QPoint device;
    if (!s->devicePixel(PixelX(x), PixelY(y), device))
        return -1;
    return long(s->devicePixelColour(device) & 0xFFFFFF);
}

std::optional<std::pair<float, float>> PictureBox::PointerPosition() const {
    if (!widget_->isVisible())
        return std::nullopt;
    const QPoint at = widget_->mapFromGlobal(QCursor::pos());
    if (!widget_->rect().contains(at))
        return std::nullopt;
    return std::make_pair(float(at.x()) * Screen::TwipsPerPixelX(), float(at.y()) * Screen::TwipsPerPixelY());
}

QImage PictureBox::Snapshot() const {
    const auto* s = static_cast<Surface*>(widget_);
    if (s->canvasRatio == 1 && !s->canvas.isNull())
        return s->canvas;
    QImage logical(s->logicalSize, QImage::Format_RGB32);
    QPoint device;
    for (int y = 0; y < logical.height(); ++y)
        for (int x = 0; x < logical.width(); ++x)
            if (s->devicePixel(x, y, device))
                logical.setPixel(x, y, s->devicePixelColour(device));
    return logical;
}

}  // namespace forms
