#pragma once
// What every control of the form runtime has: a place and a size in twips in
// its container's coordinates, visibility, a name for error reports, and the
// shapes of the pointer and key handlers the controls raise.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace forms {

using MouseHandler = std::function<void(int16_t Button, int16_t Shift, float X, float Y)>;
using KeyHandler = std::function<void(int16_t KeyCode, int16_t Shift)>;
// Text typed: the printable text of a key press (after its KeyDown), or what an
// input method committed (Chinese typed with fcitx or ibus).
using TextHandler = std::function<void(const QString& Text)>;
// A turn of the mouse wheel: Delta in eighths of a degree, positive away from the user (up).
using WheelHandler = std::function<void(int16_t Delta, int16_t Shift)>;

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

}  // namespace forms
