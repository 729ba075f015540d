#pragma once
// The player's picture: an ordinary widget (the window's panels lie above it
// as siblings) that shows a stream's frames scaled into its rectangle with the
// aspect ratio kept, and black where no picture is.
//
// Each frame is drawn once, by its source, straight into the window's backing
// store at the size and resolution it is shown (device pixels on a sharp
// screen). Only a paint that cannot take that way (a panel lying over part of
// the picture, a grab into a pixmap, a picture larger than the view) draws the
// frame aside into an image and paints that.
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
    // Into the backing store the painter paints, when the paint covers the
    // whole picture there; false when it cannot.
    bool drawInPlace(QPainter& painter, const QRect& target);
    bool drawCopy(QPainter& painter, const QRect& target);  // by way of copy_
    bool makeCopy(const QSize& pixels);                     // copy_ holds the newest frame at that size

    FrameSource* source_ = nullptr;
    QImage copy_;               // a frame drawn aside (device pixels), or the held picture
    QRect copyRect_;            // where copy_ goes, in logical pixels
    bool copyCurrent_ = false;  // copy_ holds the source's newest frame
    bool held_ = false;         // no source: copy_ is the picture on show
    uint64_t stream_ = 0;
    uint64_t shownStream_ = 0;
    bool stretchToFit_ = true;
};

}  // namespace media
