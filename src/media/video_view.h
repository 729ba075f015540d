#pragma once
// The player's picture: an ordinary widget (the window's panels lie above it
// as siblings) that paints the latest frame scaled into its rectangle with the
// aspect ratio kept, and black where no picture is.
#include <QImage>
#include <QWidget>
#include <cstdint>

namespace media {

class VideoView : public QWidget {
public:
    explicit VideoView(QWidget* parent);

    // `stream` names the stream the frame belongs to; the first paint of a
    // stream's first frame is reported to the trace.
    void showFrame(const QImage& frame, uint64_t stream);
    void clear();  // black
    void setStretchToFit(bool on);
    bool stretchesToFit() const { return stretchToFit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    uint64_t stream_ = 0;
    uint64_t shownStream_ = 0;
    bool stretchToFit_ = true;
};

}  // namespace media
