/*
 * Builds the two passive controls over Qt widgets. An Image draws its Picture through an ImageView
 * stretched to the widget's rectangle, picking the version for the widget's device pixel ratio at
 * each paint. It takes the pointer's events and raises Click on a left release inside it. A Label
 * is a QLabel that ignores the mouse and sizes itself to its text and font, so only its position
 * comes from left_ and top_, and its size is read back from the widget.
 */
#include "forms/label_image.h"

#include "forms/application.h"
#include "forms/event_boundary.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

namespace {
class ImageView : public QWidget {
public:
    ImageView(Image& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage& image = owner_.Picture().imageFor(devicePixelRatioF());
        QPainter p(this);
        p.drawImage(rect(), image);
    }
    // A picture takes the pointer's presses and the drags begun on it, so that
    // none of them reaches the control beneath (the toolbar under its banner).
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the picture, as when a press is dragged off it, raises no Click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            FireOn(this, "Click", [&] {
                if (owner_.Click)
                    owner_.Click();
            });
    }

private:
    Image& owner_;
};
}  // namespace

Image::Image(Control& container, const QString& file) : Control(nullptr), picture_(file) {
    widget_ = new ImageView(*this, container.widget());
    // Sized to the picture's own pixels: 48 pixels at 15 twips per pixel gives 720 twips.
    width_ = float(picture_.PixelWidth()) * Screen::TwipsPerPixelX();
    height_ = float(picture_.PixelHeight()) * Screen::TwipsPerPixelY();
    applyGeometry();
    widget_->setCursor(Qt::PointingHandCursor);
}

// ---------------------------------------------------------------- Label

Label::Label(Control& container) : Control(new QLabel(container.widget())) {
    auto* label = static_cast<QLabel*>(widget_);
    // Pointer events pass through the label to the control beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A caption is shown as written, never read as rich text.
    label->setTextFormat(Qt::PlainText);
    setFont(DefaultFontFamily, 10.5f);
}

QString Label::Caption() const {
    return static_cast<QLabel*>(widget_)->text();
}

void Label::setCaption(const QString& text) {
    auto* label = static_cast<QLabel*>(widget_);
    label->setText(text);
    // The widget takes the size of the new text; Width and Height read it back.
    label->adjustSize();
}

void Label::setForeColor(Colour c) {
    foreColor_ = c;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::WindowText, QtColour(c));
    widget_->setPalette(palette);
}

void Label::setFont(const QString& family, float points) {
    QFont font(family);
    font.setPointSizeF(points);
    widget_->setFont(font);
    // A new font resizes the label to its caption in that font.
    widget_->adjustSize();
}

// A label keeps the size of its caption wherever it is moved.
void Label::applyGeometry() {
    widget_->move(RoundX(left_), RoundY(top_));
}

// Taken from the widget, so it follows the caption and ignores width_.
float Label::Width() const {
    return float(widget_->width()) * Screen::TwipsPerPixelX();
}
float Label::Height() const {
    return float(widget_->height()) * Screen::TwipsPerPixelY();
}

}  // namespace forms
