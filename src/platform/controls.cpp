/*
 * Wraps Qt widgets as controls placed and sized in twips, which are turned into pixels through the
 * primary screen's logical dots per inch. Picture boxes draw lines, text and pictures onto an
 * off-screen canvas held at the widget's device pixel ratio, then repaint only the changed area.
 * Images and PaintPicture choose a 1x, 2x or scaled 2x version of a picture for that ratio.
 * Pointer, wheel, key, drop, timer and form events go to their handlers through Fire, under a name
 * made of the widget's or timer's object name and the event. A form fires Load on its first Show;
 * its Unload handler may cancel the close, and otherwise the form's timers stop, the window hides
 * and the application is asked to quit.
 */
#include "platform/controls.h"

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/event_boundary.h"
#include "platform/qt_input.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QDropEvent>
#include <QImage>
#include <QWheelEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------- units

static QScreen* primaryScreen() {
    // May be null when no screen exists, so every caller checks before use.
    return QGuiApplication::primaryScreen();
}

// 1440 twips per inch divided by the screen's logical dots per inch: 96 dpi gives 15, the same
// value used when there is no screen.
float Screen::TwipsPerPixelX() {
    const QScreen* s = primaryScreen();
    return s ? float(1440.0 / s->logicalDotsPerInchX()) : 15.0f;
}

float Screen::TwipsPerPixelY() {
    const QScreen* s = primaryScreen();
    return s ? float(1440.0 / s->logicalDotsPerInchY()) : 15.0f;
}

// The whole screen's size in pixels, or zero without a screen.
int Screen::PixelWidth() {
    return primaryScreen() ? primaryScreen()->geometry().width() : 0;
}
int Screen::PixelHeight() {
    return primaryScreen() ? primaryScreen()->geometry().height() : 0;
}

// Twips to a pixel position: the pixel that holds the point.
static int pixelX(float twips) {
    // The result is floored rather than truncated, so at 15 twips per pixel -1 twips lies in pixel
    // -1 and 29 twips in pixel 1.
    return int(std::floor(twips / Screen::TwipsPerPixelX()));
}
static int pixelY(float twips) {
    return int(std::floor(twips / Screen::TwipsPerPixelY()));
}
// Twips to a pixel length or a widget position.
static int roundX(float twips) {
    // At 15 twips per pixel, 22 twips (1.47) becomes 1 pixel and 23 twips (1.53) becomes 2.
    return int(std::lround(twips / Screen::TwipsPerPixelX()));
}
static int roundY(float twips) {
    return int(std::lround(twips / Screen::TwipsPerPixelY()));
}

static QColor qColour(Colour c) {
    // A Colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000 gives
    // (255, 128, 0).
    return QColor(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
}

static QString handlerName(const QWidget* w, const char* event) {
    // The window's object name "Form" with "KeyDown" gives "Form_KeyDown".
    return w->objectName() + QLatin1Char('_') + QLatin1String(event);
}

static void fire(const QWidget* w, const char* event, const std::function<void()>& body) {
    // The UTF-8 bytes are a temporary that lives until Fire returns.
    Fire(handlerName(w, event).toUtf8().constData(), body);
}

// ---------------------------------------------------------------- Picture

struct Picture::Versions {
    // The picture exactly as read from the named file.
    QImage own;
    QImage twice;  // null when the picture has no 2x version
    // The 2x version scaled to the last ratio between 1 and 2 asked for.
    QImage scaled;
};

static QImage readPicture(const QString& file) {
    QImage image(file);
    if (image.isNull())
        throw RuntimeError("cannot read picture " + file.toStdString());
    return image;
}

// img_Play.png -> img_Play@2x.png
static QString twiceName(const QString& file) {
    // With no dot after the last slash, including neither being present (-1 <= -1), "@2x" is
    // appended: "dir.v/play" becomes "dir.v/play@2x".
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot <= file.lastIndexOf(QLatin1Char('/')))
        return file + QStringLiteral("@2x");
    return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

// Every version is null, so the image is null and both sizes are zero.
Picture::Picture() : versions_(std::make_shared<Versions>()) {}

// The 2x file is read only if it exists, and an unreadable one throws. A ratio of 2 makes the
// painter draw it at the logical size of the 1x picture.
Picture::Picture(const QString& file) : versions_(std::make_shared<Versions>()) {
    versions_->own = readPicture(file);
    if (const QString twice = twiceName(file); QFileInfo::exists(twice)) {
        versions_->twice = readPicture(twice);
        versions_->twice.setDevicePixelRatio(2);
    }
}

int Picture::PixelWidth() const {
    return versions_->own.width();
}
int Picture::PixelHeight() const {
    return versions_->own.height();
}
const QImage& Picture::image() const {
    return versions_->own;
}

// The cache is written from a const method because the versions are reached through a pointer. A
// 40×20 picture asked for at 1.5 gets its 2x version scaled to 60×30, tagged with ratio 1.5, so it
// still draws at 40×20 logical pixels.
const QImage& Picture::imageFor(double ratio) const {
    Versions& v = *versions_;
    if (ratio <= 1 || v.twice.isNull())
        return v.own;
    if (ratio >= 2)
        return v.twice;
    // Only one scaled version is kept, so alternating between two fractional ratios rescales on
    // every call.
    if (v.scaled.isNull() || v.scaled.devicePixelRatio() != ratio) {
        v.scaled = v.twice.scaled(int(std::lround(v.own.width() * ratio)), int(std::lround(v.own.height() * ratio)),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        v.scaled.setDevicePixelRatio(ratio);
    }
    return v.scaled;
}

// ---------------------------------------------------------------- Control

Control::Control(QWidget* widget) : widget_(widget) {}

Control::~Control() = default;  // Qt's parent deletes the widget

// Each setter stores its value in twips and reapplies the whole geometry from all four stored
// values.
void Control::setLeft(float v) {
    left_ = v;
    applyGeometry();
}
void Control::setTop(float v) {
    top_ = v;
    applyGeometry();
}
void Control::setWidth(float v) {
    width_ = v;
    applyGeometry();
}
void Control::setHeight(float v) {
    height_ = v;
    applyGeometry();
}

void Control::Move(float left, float top) {
    left_ = left;
    top_ = top;
    applyGeometry();
}

void Control::Move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applyGeometry();
}

// The flag is stored alongside the widget's own visibility.
void Control::setVisible(bool v) {
    visible_ = v;
    widget_->setVisible(v);
}

void Control::setName(const QString& name) {
    widget_->setObjectName(name);
}

// Positions round and sizes floor: at 15 twips per pixel, left 22 lands on x 1 and width 29 gives
// 1 pixel, not 2.
void Control::applyGeometry() {
    // A control is as many whole pixels as its size holds, so a box drawn from
    // its size less one pixel lands on its last pixel whatever fraction of a
    // pixel the size carries. A size below zero reads back as written but
    // reaches the window system as zero.
    widget_->setGeometry(roundX(left_), roundY(top_), std::max(0, pixelX(width_)), std::max(0, pixelY(height_)));
}

// ---------------------------------------------------------------- PictureBox

// The widget of a picture box: it shows its canvas and hands pointer and key
// events to the box's handlers.
class PictureBox::Surface : public QWidget {
public:
    // Mouse tracking lets MouseMove fire with no button held. The paint is opaque because the
    // canvas covers the whole widget. Keys reach KeyDown once the box has been clicked.
    Surface(PictureBox& box, QWidget* parent) : QWidget(parent), box_(box) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
    }

    // The canvas holds `ratio` device pixels per logical pixel, so what is
    // drawn on it in logical pixels reaches the screen at its full resolution.
    QImage canvas;
    // The widget size the canvas was last fitted to; devicePixel and Snapshot stay within it.
    QSize logicalSize;

    // Grows or shrinks the canvas to the widget's size and device pixel ratio, keeping what is drawn.
    void fitCanvas() {
        // A 101×50 widget at ratio 1.5 gets a 152×75 canvas (151.5 rounds up). The dots per meter
        // follow the screen (96 dpi gives 3780), so fonts sized in points by Print and FitText
        // come out at the screen's size. The old canvas is drawn at its own ratio in the top-left
        // corner: what falls outside is cut, and new area stays black.
        const QSize size = this->size();
        const double ratio = devicePixelRatioF();
        if (logicalSize == size && canvas.devicePixelRatio() == ratio)
            return;
        QImage next(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)), QImage::Format_RGB32);
        next.setDevicePixelRatio(ratio);
        next.fill(Qt::black);
        const QScreen* s = primaryScreen();
        const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
        next.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        next.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        if (!canvas.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, canvas);
        }
        canvas = std::move(next);
        logicalSize = size;
    }

    // The device pixel of the canvas at the centre of a logical pixel; false outside the canvas.
    bool devicePixel(int x, int y, QPoint& device) const {
        // At ratio 1.5, logical x 3 samples device x 5 (3.5 × 1.5 = 5.25). The clamp keeps a
        // rounded-up edge on the canvas's last column or row.
        if (x < 0 || y < 0 || x >= logicalSize.width() || y >= logicalSize.height())
            return false;
        const double ratio = canvas.devicePixelRatio();
        device = QPoint(std::min(int((x + 0.5) * ratio), canvas.width() - 1),
                        std::min(int((y + 0.5) * ratio), canvas.height() - 1));
        return true;
    }

    // Repaints what changed; a margin of a pixel takes in the device pixels
    // that a fractional ratio puts partly outside the logical rectangle.
    void changed(const QRect& logical) { update(logical.adjusted(-1, -1, 1, 1)); }

protected:
    void paintEvent(QPaintEvent*) override {
        fitCanvas();  // the window went to a screen of another ratio
        QPainter p(this);
        // The canvas's ratio makes it fill the widget logically with one device pixel per screen
        // pixel.
        p.drawImage(0, 0, canvas);
    }

    void resizeEvent(QResizeEvent*) override { fitCanvas(); }

    void mousePressEvent(QMouseEvent* e) override { pointer(e, box_.MouseDown, "MouseDown", ButtonCode(e->button())); }
    void mouseMoveEvent(QMouseEvent* e) override { pointer(e, box_.MouseMove, "MouseMove", ButtonCode(e->buttons())); }

    // Without a handler the event is ignored so the parent gets it. The vertical delta is clamped
    // into the int16 range, and a purely horizontal scroll, with a vertical delta of zero, fires
    // nothing.
    void wheelEvent(QWheelEvent* e) override {
        if (!box_.MouseWheel) {
            e->ignore();
            return;
        }
        const int16_t delta = int16_t(std::clamp(e->angleDelta().y(), -32767, 32767));
        const int16_t shift = ShiftCode(e->modifiers());
        if (delta != 0)
            fire(this, "MouseWheel", [&] { box_.MouseWheel(delta, shift); });
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (!box_.KeyDown) {
            e->ignore();  // the container's handler takes it
            return;
        }
        // The key and shift codes are taken before Fire so the lambda only reads captured values.
        const int16_t key = KeyCode(*e);
        const int16_t shift = ShiftCode(e->modifiers());
        fire(this, "KeyDown", [&] { box_.KeyDown(key, shift); });
    }

private:
    // The position is converted from logical pixels to twips: 10.5 pixels becomes 157.5 twips at
    // 15 per pixel. Without a handler the event goes on to the parent.
    void pointer(QMouseEvent* e, const MouseHandler& handler, const char* name, int16_t button) {
        if (!handler) {
            e->ignore();
            return;
        }
        const int16_t shift = ShiftCode(e->modifiers());
        const float x = float(e->position().x() * Screen::TwipsPerPixelX());
        const float y = float(e->position().y() * Screen::TwipsPerPixelY());
        fire(this, name, [&] { handler(button, shift, x, y); });
    }

    PictureBox& box_;
};

// The Surface is created after the base and holds a reference back to this box. It is parented to
// the container's widget.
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

// A line is a filled rectangle spanning both points' pixels inclusively, with the points in either
// order. For example, (0,0) to (150,30) twips at 15 per pixel fills 11×3 pixels, and a horizontal
// line is one pixel high. A zero-size box has a null canvas and draws nothing.
void PictureBox::Line(float x1, float y1, float x2, float y2) {
    auto* s = static_cast<Surface*>(widget_);
    if (s->canvas.isNull())
        return;
    const int left = std::min(pixelX(x1), pixelX(x2)), right = std::max(pixelX(x1), pixelX(x2));
    const int top = std::min(pixelY(y1), pixelY(y2)), bottom = std::max(pixelY(y1), pixelY(y2));
    QPainter p(&s->canvas);
    p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), qColour(foreColor_));
    p.end();
    s->changed(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// Text is placed with its top-left at the current position and is not clipped. The measured bounds
// give the exact area to repaint. The current position is read here but not moved.
void PictureBox::Print(const QString& text) {
    auto* s = static_cast<Surface*>(widget_);
    if (s->canvas.isNull())
        return;
    QFont font(DefaultFontFamily);
    font.setPointSizeF(fontSize_);
    QPainter p(&s->canvas);
    p.setFont(font);
    p.setPen(qColour(foreColor_));
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect bounds = p.boundingRect(QRect(pixelX(currentX_), pixelY(currentY_), 0, 0),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p.drawText(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p.end();
    s->changed(bounds);
}

// The canvas serves as the paint device so the metrics use its dots per inch. The width in twips
// becomes pixels before the text is measured or elided on the right.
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

// Positions and sizes are in twips. The target size defaults to the picture's own size and the
// source to the whole picture.
void PictureBox::PaintPicture(const Picture& picture, float x, float y, std::optional<float> width,
                              std::optional<float> height, std::optional<float> srcX, std::optional<float> srcY,
                              std::optional<float> srcWidth, std::optional<float> srcHeight) {
    auto* s = static_cast<Surface*>(widget_);
    // The ratio is read before the null check; a null canvas is rejected just below.
    const double ratio = s->canvas.devicePixelRatio();
    const QImage& image = picture.imageFor(ratio);
    if (s->canvas.isNull() || image.isNull())
        return;
    // Positions and sizes are the picture's own pixels; the version drawn may hold more.
    const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
    const float pictureWidth = float(picture.PixelWidth()) * tx, pictureHeight = float(picture.PixelHeight()) * ty;
    const QRectF source(srcX.value_or(0) / tx, srcY.value_or(0) / ty, srcWidth.value_or(pictureWidth) / tx,
                        srcHeight.value_or(pictureHeight) / ty);
    const QRect target(pixelX(x), pixelY(y), roundX(width.value_or(pictureWidth)),
                       roundY(height.value_or(pictureHeight)));
    if (target.isEmpty() || source.isEmpty())
        return;
    // These map the picture's own pixels to the chosen version's: 1.5 for a 40×20 picture drawn
    // from a 60×30 version.
    const double scaleX = double(image.width()) / picture.PixelWidth(),
                 scaleY = double(image.height()) / picture.PixelHeight();
    // At a fractional ratio the target's edges go to the nearest device pixel,
    // so that the picture (scaled for the ratio) lands pixel for pixel.
    const QRectF deviceTarget(
        QPointF(std::round(target.left() * ratio), std::round(target.top() * ratio)),
        QPointF(std::round((target.right() + 1) * ratio), std::round((target.bottom() + 1) * ratio)));
    QPainter p(&s->canvas);
    p.drawImage(QRectF(deviceTarget.topLeft() / ratio, deviceTarget.size() / ratio), image,
                QRectF(source.x() * scaleX, source.y() * scaleY, source.width() * scaleX, source.height() * scaleY));
    p.end();
    s->changed(target);
}

// Returns the colour as 0xRRGGBB with alpha dropped, sampled at the device pixel in the centre of
// the logical pixel, or -1 outside the box.
long PictureBox::Point(float x, float y) const {
    const auto* s = static_cast<Surface*>(widget_);
    QPoint device;
    if (!s->devicePixel(pixelX(x), pixelY(y), device))
        return -1;
    return long(s->canvas.pixel(device) & 0xFFFFFF);
}

// At ratio 1 the canvas itself is returned. Otherwise each logical pixel takes one sampled device
// pixel, not an average.
QImage PictureBox::Snapshot() const {
    const auto* s = static_cast<Surface*>(widget_);
    if (s->canvas.devicePixelRatio() == 1)
        return s->canvas;
    QImage logical(s->logicalSize, QImage::Format_RGB32);
    QPoint device;
    for (int y = 0; y < logical.height(); ++y)
        for (int x = 0; x < logical.width(); ++x)
            if (s->devicePixel(x, y, device))
                logical.setPixel(x, y, s->canvas.pixel(device));
    return logical;
}

// ---------------------------------------------------------------- Image

namespace {
class ImageView : public QWidget {
public:
    ImageView(Image& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // The version for the widget's ratio is stretched to the whole widget, whose size was set
        // from the picture's own pixels.
        const QImage& image = owner_.Picture().imageFor(devicePixelRatioF());
        QPainter p(this);
        p.drawImage(rect(), image);
    }
    // A picture takes the pointer's presses and the drags begun on it, so that
    // none of them reaches the control beneath (the toolbar under its banner).
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    // Click fires only when the left button is released inside the picture, so releasing it
    // elsewhere cancels the click.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            fire(this, "Click", [&] {
                if (owner_.Click)
                    owner_.Click();
            });
    }

private:
    Image& owner_;
};
}  // namespace

// The picture is read in the initialiser, so an unreadable file throws before any widget exists.
// The control's size is set from the picture's own pixels in twips, so it shows at its natural
// size.
Image::Image(Control& container, const QString& file) : Control(nullptr), picture_(file) {
    widget_ = new ImageView(*this, container.widget());
    width_ = float(picture_.PixelWidth()) * Screen::TwipsPerPixelX();
    height_ = float(picture_.PixelHeight()) * Screen::TwipsPerPixelY();
    applyGeometry();
    widget_->setCursor(Qt::PointingHandCursor);
}

// ---------------------------------------------------------------- Label

Label::Label(Control& container) : Control(new QLabel(container.widget())) {
    // Presses pass through a label to the control beneath it, and the caption is shown as plain
    // text, never as markup.
    auto* label = static_cast<QLabel*>(widget_);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText);
    setFont(DefaultFontFamily, 10.5f);
}

QString Label::Caption() const {
    return static_cast<QLabel*>(widget_)->text();
}

void Label::setCaption(const QString& text) {
    auto* label = static_cast<QLabel*>(widget_);
    // The label's size follows its caption, and Width and Height read that size back.
    label->setText(text);
    label->adjustSize();
}

void Label::setForeColor(Colour c) {
    foreColor_ = c;
    QPalette palette = widget_->palette();
    // The colour goes into the palette's WindowText role, which QLabel draws its text with.
    palette.setColor(QPalette::WindowText, qColour(c));
    widget_->setPalette(palette);
}

void Label::setFont(const QString& family, float points) {
    QFont font(family);
    font.setPointSizeF(points);
    widget_->setFont(font);
    widget_->adjustSize();
}

// A label keeps the size of its caption wherever it is moved.
void Label::applyGeometry() {
    // Only the position is applied; width_ and height_ are stored but never reach the widget.
    widget_->move(roundX(left_), roundY(top_));
}

float Label::Width() const {
    return float(widget_->width()) * Screen::TwipsPerPixelX();
}
float Label::Height() const {
    return float(widget_->height()) * Screen::TwipsPerPixelY();
}

// ---------------------------------------------------------------- Timer

class Timer::Impl {
public:
    // The timer belongs to the owner's widget, so UnloadForm finds and stops it among the form's
    // descendants.
    explicit Impl(QWidget* owner) : timer(owner) {}
    QTimer timer;
};

Timer::Timer(Control& owner) : impl_(std::make_unique<Impl>(owner.widget())) {
    impl_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        // The handler's name is the timer's object name followed by "_Timer". Tick is checked at
        // each timeout, so it may be set after construction.
        Fire((impl_->timer.objectName() + QStringLiteral("_Timer")).toUtf8().constData(), [this] {
            if (Tick)
                Tick();
        });
    });
}

Timer::~Timer() = default;
int Timer::Interval() const {
    return impl_->timer.interval();
}
void Timer::setInterval(int milliseconds) {
    impl_->timer.setInterval(milliseconds);
}
bool Timer::Enabled() const {
    return impl_->timer.isActive();
}

// Starting a running QTimer restarts its interval from zero.
void Timer::setEnabled(bool on) {
    if (on)
        impl_->timer.start();
    else
        impl_->timer.stop();
}

void Timer::setName(const QString& name) {
    impl_->timer.setObjectName(name);
}

// ---------------------------------------------------------------- Form

class Form::Window : public QWidget {
public:
    // A frameless top-level window with a black background. Its object name makes its handler
    // names begin with "Form_".
    explicit Window(Form& form) : QWidget(nullptr, Qt::FramelessWindowHint), form_(form) {
        setObjectName(QStringLiteral("Form"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAcceptDrops(true);  // taken only while the form has a DragDrop handler
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        setAutoFillBackground(true);
    }

protected:
    void resizeEvent(QResizeEvent*) override { resized(); }
    // Maximising, minimising and restoring also report Resize, as well as a resize event. The base
    // class handles the event first.
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange)
            resized();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int16_t key = KeyCode(*e);
        const int16_t shift = ShiftCode(e->modifiers());
        fire(this, "KeyDown", [&] {
            if (form_.KeyDown)
                form_.KeyDown(key, shift);
        });
    }
    // A close from the window system goes through the same unload path, including Unload's chance
    // to cancel.
    void closeEvent(QCloseEvent*) override { form_.UnloadForm(); }
    // An enter is accepted only with a DragDrop handler and a non-empty dropped source. Moves
    // follow only after an accepted enter, and the drop checks both again.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (form_.DragDrop && !DroppedSource(*e->mimeData()).isEmpty())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (form_.DragDrop)
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        const QString source = DroppedSource(*e->mimeData());
        if (!form_.DragDrop || source.isEmpty())
            return;
        e->acceptProposedAction();
        fire(this, "DragDrop", [&] { form_.DragDrop(source); });
    }

private:
    // No Resize fires before Load or after the form is unloaded.
    void resized() {
        if (form_.loaded_ && !form_.unloaded_)
            fire(this, "Resize", [&] {
                if (form_.Resize)
                    form_.Resize();
            });
    }
    Form& form_;
};

// The window has no parent; the destructor deletes it.
Form::Form() : Control(nullptr) {
    widget_ = new Window(*this);
    visible_ = false;
}

Form::~Form() {
    delete widget_;
}

// 0 is normal, 1 minimised, and 2 maximised or full screen. Minimised is checked first because the
// states can combine.
int Form::WindowState() const {
    const Qt::WindowStates s = widget_->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

// Any other value restores the normal state; full screen is never set here.
void Form::setWindowState(int state) {
    widget_->setWindowState(state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

// The window's size in pixels, expressed in twips.
float Form::ScaleWidth() const {
    return float(widget_->width()) * Screen::TwipsPerPixelX();
}
float Form::ScaleHeight() const {
    return float(widget_->height()) * Screen::TwipsPerPixelY();
}

// Load fires only on the first Show. The second check stops the window from appearing when Load
// itself unloaded the form.
void Form::Show() {
    if (unloaded_)
        return;
    if (!loaded_) {
        loaded_ = true;
        Fire("Form_Load", [this] {
            if (Load)
                Load();
        });
    }
    if (unloaded_)
        return;
    setVisible(true);
    widget_->activateWindow();
}

// A nonzero Cancel from the Unload handler keeps the form loaded. Once unloaded, later calls do
// nothing.
void Form::UnloadForm() {
    if (unloaded_)
        return;
    int16_t Cancel = 0;
    Fire("Form_Unload", [&] {
        if (Unload)
            Unload(Cancel);
    });
    if (Cancel)
        return;
    unloaded_ = true;
    // A closed window's timers tick no more.
    for (QTimer* timer : widget_->findChildren<QTimer*>())
        timer->stop();
    widget_->hide();
    // The quit is queued, so it runs once control returns to the event loop after the current
    // handler.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void Unload(Form& form) {
    form.UnloadForm();
}

}  // namespace platform
