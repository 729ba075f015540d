/*
 * Puts text and marked items on the channel list's canvas. Colour, current position and font size
 * are canvas state left by the last print, so each print sets all three first. PaintItem and
 * PaintChannel fill the mark box before the text so the text lands on top of it, and names are
 * fitted to TextWidthLimit.
 */
#include "channel_list/list_canvas.h"

#include <QRegularExpression>

namespace channel_list {

QString LinkCaption(Link link) {
    return link == Link::Previous ? QStringLiteral("上一页") : QStringLiteral("下一页");
}

void PrintText(forms::PictureBox& canvas, forms::Colour colour, float x, float y, const QString& text) {
    canvas.setForeColor(colour);
    canvas.setCurrentX(x);
    canvas.setCurrentY(y);
    canvas.setFontSize(TextSize);
    // The font size is set before FitText so the width is measured at the size that is then
    // printed.
    canvas.Print(canvas.FitText(text, TextWidthLimit));
}

QString FitName(const forms::PictureBox& canvas, const QString& name, float width) {
    const QString fitted = canvas.FitText(name, width);
    // A name that already fits comes back unchanged.
    if (fitted == name)
        return name;
    // Tags in brackets at the end: "(1080p)", "[Geo-blocked]", "（高清）", "【备用】".
    static const QRegularExpression tags(
        QStringLiteral("(\\s*[\\(\\[（【][^\\(\\[（【\\)\\]）】]*[\\)\\]）】])+\\s*$"));
    const QRegularExpressionMatch m = tags.match(name);
    // A name with no trailing tags, or made of tags alone, is cut at its end.
    if (!m.hasMatch() || m.capturedStart() == 0)
        return fitted;
    const QString end = m.captured().trimmed();
    const float endWidth = canvas.TextWidth(end);
    // TextWidthLimit is 2250 twips, so tags measuring more than 1125 fall back to the plain end
    // cut.
    if (endWidth > width / 2)
        return fitted;  // the tags alone take most of the room: the name's start matters more
    // The start is fitted into the room the tags leave, and the trimmed tags are appended, so any
    // space before them is lost.
    return canvas.FitText(name.left(m.capturedStart()), width - endWidth) + end;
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
    // Marked beats dead: a marked dead channel's name is black, not grey.
    canvas.setForeColor(marked ? MarkTextColour : look.dead ? DeadColour : NameColour);
    canvas.setCurrentX(x);
    canvas.setCurrentY(y);
    canvas.setFontSize(TextSize);
    canvas.Print(FitName(canvas, name, TextWidthLimit));
    if (look.favourite)
        PrintText(canvas, marked ? MarkTextColour : FavouriteColour, x - StarLeft, y, QStringLiteral("★"));
    if (look.dead)
        PrintText(canvas, marked ? MarkTextColour : DeadColour, x - DeadMarkLeft, y, QStringLiteral("✕"));
    if (!look.nowLine.isEmpty()) {
        canvas.setForeColor(marked ? MarkedNowLineColour : NowLineColour);
        canvas.setCurrentX(x);
        canvas.setCurrentY(y + NowLineDrop);
        canvas.setFontSize(NowLineSize);
        // The programme line is printed 270 twips lower at size 7.5; PrintText set TextSize before
        // this.
        canvas.Print(canvas.FitText(look.nowLine, TextWidthLimit));
    }
}

}  // namespace channel_list
