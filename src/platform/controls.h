#pragma once
// The window controls the program is built from: a window, picture boxes that
// keep what is drawn on them, images, labels and a timer. Positions and sizes
// are twips (1/1440 inch) in the container's coordinates; colours are RGB.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class QWidget;

namespace platform {

using Colour = uint32_t;  // 0x00RRGGBB
constexpr Colour RGB(int r, int g, int b) {
    return Colour((r & 255) << 16 | (g & 255) << 8 | (b & 255));
}

using MouseHandler = std::function<void(int16_t Button, int16_t Shift, float X, float Y)>;
using KeyHandler = std::function<void(int16_t KeyCode, int16_t Shift)>;
// A turn of the mouse wheel: Delta in eighths of a degree, positive away from the user (up).
using WheelHandler = std::function<void(int16_t Delta, int16_t Shift)>;

class Screen {
public:
    // One screen pixel in twips: 1440 / the primary screen's logical DPI (15 at 96 DPI).
    static float TwipsPerPixelX();
    static float TwipsPerPixelY();
    // The primary screen's size in pixels.
    static int PixelWidth();
    static int PixelHeight();
};

// A stored picture, shared by the image that holds it and the canvases it is painted on.
// Beside its file it may have a version drawn at twice the size, named with "@2x"
// before the extension (img_Play@2x.png), for screens with a device pixel ratio above 1.
class Picture {
public:
    Picture();
    // A file or a ":/" resource; raises RuntimeError when unreadable (or when its 2x version is).
    explicit Picture(const QString& file);
    int PixelWidth() const;  // the picture's own size, in logical pixels
    int PixelHeight() const;
    const QImage& image() const;  // at its own size
    // The picture to draw at `ratio` device pixels per logical pixel: its own
    // size up to ratio 1 or without a 2x version, the 2x version from ratio 2,
    // and between the two the 2x version scaled down smoothly to the ratio.
    // The result's devicePixelRatio tells which.
    const QImage& imageFor(double ratio) const;

private:
    struct Versions;
    std::shared_ptr<Versions> versions_;
};

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    virtual float Left() const { return left_; }
    virtual float Top() const { return top_; }
    virtual float Width() const { return width_; }
    virtual float Height() const { return height_; }
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    void Move(float left, float top);  // keeps the size
    void Move(float left, float top, float width, float height);

    bool Visible() const { return visible_; }
    void setVisible(bool v);

    QWidget* widget() const { return widget_; }
    // The control's name, used when an error in one of its handlers is reported.
    void setName(const QString& name);

protected:
    explicit Control(QWidget* widget);
    virtual void applyGeometry();

    QWidget* widget_;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
};

class Label;

// A drawing surface. What is drawn stays until drawn over; `Line` always
// paints a box filled with `ForeColor`, including both corners' pixels.
class PictureBox : public Control {
public:
    explicit PictureBox(Control& container);
    explicit PictureBox(PictureBox& container) : PictureBox(static_cast<Control&>(container)) {}
    ~PictureBox() override;

    Colour ForeColor() const { return foreColor_; }
    void setForeColor(Colour c) { foreColor_ = c; }
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int s) { fillStyle_ = s; }
    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    void setCurrentX(float v) { currentX_ = v; }
    void setCurrentY(float v) { currentY_ = v; }
    float FontSize() const { return fontSize_; }
    void setFontSize(float points) { fontSize_ = points; }

    void Line(float x1, float y1, float x2, float y2);
    void Print(const QString& text);  // top-left at CurrentX/CurrentY in ForeColor
    // `text` as it fits into `width` twips when printed at the font size:
    // itself, or shortened at its end with "…".
    QString FitText(const QString& text, float width) const;
    // The picture at (x, y): own size, or stretched into width x height; the
    // source rectangle (twips of the picture) defaults to the whole picture.
    void PaintPicture(const Picture& picture, float x, float y, std::optional<float> width = {},
                      std::optional<float> height = {}, std::optional<float> srcX = {}, std::optional<float> srcY = {},
                      std::optional<float> srcWidth = {}, std::optional<float> srcHeight = {});

    // The canvas holds device pixels (the screen's device pixel ratio per
    // logical pixel); the reads below see it in logical pixels, each the device
    // pixel at its centre, so they give the same figures at any ratio.
    // The colour of the canvas at a twip position; -1 outside the canvas.
    long Point(float x, float y) const;
    // What the canvas holds, one pixel per logical pixel.
    QImage Snapshot() const;

    MouseHandler MouseDown;
    MouseHandler MouseMove;
    WheelHandler MouseWheel;
    KeyHandler KeyDown;

private:
    class Surface;
    void applyGeometry() override;

    Colour foreColor_ = 0;
    int fillStyle_ = 1;
    float currentX_ = 0, currentY_ = 0;
    float fontSize_ = 9;
};

// A picture shown at its own size; Width and Height are the picture's pixels in twips.
class Image : public Control {
public:
    Image(Control& container, const QString& file);
    const platform::Picture& Picture() const { return picture_; }
    std::function<void()> Click;

private:
    platform::Picture picture_;
};

// A text that sizes itself to its caption, drawn over the container's content.
class Label : public Control {
public:
    explicit Label(Control& container);
    QString Caption() const;
    void setCaption(const QString& text);
    Colour ForeColor() const { return foreColor_; }
    void setForeColor(Colour c);
    void setFont(const QString& family, float points);
    float Width() const override;
    float Height() const override;

private:
    void applyGeometry() override;

    Colour foreColor_ = 0;
};

class Timer {
public:
    explicit Timer(Control& owner);
    ~Timer();
    int Interval() const;
    void setInterval(int milliseconds);
    bool Enabled() const;
    void setEnabled(bool on);
    std::function<void()> Tick;
    void setName(const QString& name);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The top-level window, frameless. Its events run through the event boundary.
class Form : public Control {
public:
    Form();
    ~Form() override;

    int WindowState() const;  // 0 normal, 1 minimized, 2 maximized
    void setWindowState(int state);
    float ScaleWidth() const;  // inner size in twips
    float ScaleHeight() const;

    void Show();  // raises Load the first time
    bool Loaded() const { return loaded_; }
    bool Unloaded() const { return unloaded_; }

    std::function<void()> Load;
    std::function<void()> Resize;
    std::function<void(int16_t& Cancel)> Unload;
    KeyHandler KeyDown;
    // A file or an address dropped anywhere on the window: a local path, or
    // the address as text. The window accepts drops only while it is set.
    std::function<void(const QString& Source)> DragDrop;

    // Raises Unload; unless cancelled, hides the window for good and ends the event loop.
    void UnloadForm();

private:
    class Window;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// Closes the window: raises its Unload event, then hides it for good.
void Unload(Form& form);

}  // namespace platform
