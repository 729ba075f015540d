#pragma once
// The two passive controls: an image that shows a picture at its own size (and
// may be clicked), and a label whose text sizes it.
#include "forms/control.h"
#include "forms/picture.h"
#include "forms/units.h"

#include <QString>
#include <functional>

namespace forms {

// A picture shown at its own size; Width and Height are the picture's pixels in twips.
class Image : public Control {
public:
    Image(Control& container, const QString& file);
    const forms::Picture& Picture() const { return picture_; }
    std::function<void()> Click;

private:
    forms::Picture picture_;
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

}  // namespace forms
