#pragma once
// The player's picture: an ordinary widget (the window's panels lie above it
// as siblings) that shows a stream's frames scaled into its rectangle with the
// aspect ratio kept, and black where no picture is.
//
// A frame shown at less than twice its own size is drawn once, by its
// source, straight into the window's backing store at the size and resolution
// it is shown (device pixels on a sharp screen); the pixels of a panel lying
// over the picture (the toolbar) are kept and put back. Only a paint that
// cannot take that way (a grab into a pixmap, a picture reaching past the
// window, panels over most of it) draws the frame aside into an image of its
// own and paints that. A frame enlarged twice or more is drawn at twice its
// own size into a kept image, which the painter scales smoothly into place. The bars
// beside the picture are the view's own.
#include "media/frame_source.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>

namespace media {

class VideoView : public QWidget {
public:
    explicit VideoView(QWidget* parent);

    // A new frame of `source` to show, drawn at once. `stream` names the
    // stream it belongs to; the first paint of a stream's first frame is
    // reported to the trace.
    void showFrame(FrameSource& source, uint64_t stream);
    // The picture on show stays as it is, no longer drawn from its source
    // (which goes on to other things), until the next frame or clear.
    void holdPicture();
    void clear();  // black
    void setStretchToFit(bool on);
    bool stretchesToFit() const { return stretchToFit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const;  // where the picture goes, in logical pixels
    bool drawEnlarged(QPainter& painter, const QRect& target, const QSize& own);
    // Into the backing store the painter paints; false when it cannot.
    bool drawInPlace(QPainter& painter, const QRect& target);
    bool drawCopy(QPainter& painter, const QRect& target);  // by way of an image drawn aside
    QImage drawAside(const QSize& pixels) const;            // the source's frame in an image of its own; null if none

    FrameSource* source_ = nullptr;
    // The frame at twice the video's own size while the painter enlarges it, or the
    // picture held without a source (at heldRect_).
    QImage image_;
    bool imageCurrent_ = false;  // image_ holds the source's newest frame
    QRect heldRect_;
    QRect barsAround_;  // the picture's place when the bars were last painted whole
    uint64_t stream_ = 0;
    uint64_t shownStream_ = 0;
    bool stretchToFit_ = true;
};

}  // namespace media
