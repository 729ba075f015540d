#include "forms/control.h"

#include "forms/units.h"

#include <QWidget>
#include <algorithm>

namespace forms {

Control::Control(QWidget* widget) : widget_(widget) {}

Control::~Control() = default;  // Qt's parent deletes the widget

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

void Control::setVisible(bool v) {
    visible_ = v;
    widget_->setVisible(v);
}

void Control::setName(const QString& name) {
    widget_->setObjectName(name);
}

void Control::applyGeometry() {
    // A control is as many whole pixels as its size holds, so a box drawn from
    // its size less one pixel lands on its last pixel whatever fraction of a
    // pixel the size carries. A size below zero reads back as written but
    // reaches the window system as zero.
    widget_->setGeometry(RoundX(left_), RoundY(top_), std::max(0, PixelX(width_)), std::max(0, PixelY(height_)));
}

}  // namespace forms
