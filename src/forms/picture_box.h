#pragma once
#include "forms/control.h"
#include "forms/picture.h"
#include "forms/units.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QImage;

namespace forms {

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
    // How wide `text` prints at the font size, in twips.
    float TextWidth(const QString& text) const;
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
    // Where the mouse pointer is, in twips of the canvas; nothing when it is
    // outside the canvas or the canvas is not shown.
    std::optional<std::pair<float, float>> PointerPosition() const;

    MouseHandler MouseDown;
    MouseHandler MouseMove;
    WheelHandler MouseWheel;
    std::function<void()> MouseLeave;  // the pointer left the canvas
    KeyHandler KeyDown;
    TextHandler KeyPress;

private:
    class Surface;
    void applyGeometry() override;

    Colour foreColor_ = 0;
    int fillStyle_ = 1;
    float currentX_ = 0, currentY_ = 0;
    float fontSize_ = 9;
};

}  // namespace forms
