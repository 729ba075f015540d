#include "channel_list/list_canvas.h"

namespace channel_list {

QString LinkCaption(Link link) {
    return link == Link::Previous ? QStringLiteral("上一页") : QStringLiteral("下一页");
}

void PrintText(forms::PictureBox& canvas, forms::Colour colour, float x, float y, const QString& text) {
    canvas.setForeColor(colour);
    canvas.setCurrentX(x);
    canvas.setCurrentY(y);
    canvas.setFontSize(TextSize);
    canvas.Print(canvas.FitText(text, TextWidthLimit));
}

void PaintItem(forms::PictureBox& canvas, const Box& box, forms::Colour boxColour, forms::Colour textColour,
               TwipPoint at, const QString& text) {
    canvas.setForeColor(boxColour);
    canvas.Line(box.X1, box.Y1, box.X2, box.Y2);
    PrintText(canvas, textColour, float(at.X), float(at.Y), text);
}

}  // namespace channel_list
