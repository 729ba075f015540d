#pragma once
// Where the video view's picture comes from: a stream's current frame, drawn
// on request straight into the memory the view paints (the window's backing
// store, in the common case), at the size it is shown. Converting and scaling
// a frame in one pass into the window's own pixels is the whole cost of
// showing it: no frame image in between, no second scaling, no copy.
#include <QSize>
#include <QtGlobal>

namespace media {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The video's own size in pixels; empty while unknown.
    virtual QSize videoSize() const = 0;
    // Draws the current frame into `size` opaque 32-bit pixels 0xffRRGGBB
    // (QImage's RGB32, ARGB32 and premultiplied ARGB32 alike), rows `stride`
    // bytes apart, scaled to fill them with its aspect kept (black bars). On
    // the user interface thread. False, and nothing drawn, when there is no
    // frame of the current load to show.
    virtual bool draw(uchar* pixels, QSize size, qsizetype stride) = 0;
};

}  // namespace media
