#pragma once
// The picture area of a stream that plays without a picture of its own (a
// radio channel, or a video that does not come): a calm still picture drawn by
// the program, the channel's name large and centred on black. It lies over
// the player's picture, filling it, and takes neither keys nor clicks.
#include <QString>
#include <QWidget>

namespace media {

class StillPicture : public QWidget {
public:
    explicit StillPicture(QWidget* parent);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

}  // namespace media
