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

void PaintChannel(forms::PictureBox& canvas, TwipPoint cell, const QString& name, const ChannelLook& look, bool marked,
                  bool box) {
    if (box) {
        const Box b = ItemMarkBox(cell);
        canvas.setForeColor(marked ? MarkColour : Background);
        canvas.Line(b.X1, b.Y1, b.X2, b.Y2);
    }
    const float x = float(cell.X), y = float(cell.Y);
    PrintText(canvas, marked ? MarkTextColour : look.dead ? DeadColour : NameColour, x, y, name);
    if (look.favourite)
        PrintText(canvas, marked ? MarkTextColour : FavouriteColour, x - StarLeft, y, QStringLiteral("★"));
    if (look.dead)
        PrintText(canvas, marked ? MarkTextColour : DeadColour, x - DeadMarkLeft, y, QStringLiteral("✕"));
    if (!look.nowLine.isEmpty()) {
        canvas.setForeColor(marked ? MarkedNowLineColour : NowLineColour);
        canvas.setCurrentX(x);
        canvas.setCurrentY(y + NowLineDrop);
        canvas.setFontSize(NowLineSize);
        canvas.Print(canvas.FitText(look.nowLine, TextWidthLimit));
    }
}

}  // namespace channel_list
