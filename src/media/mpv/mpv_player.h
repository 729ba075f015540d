#pragma once
// The libmpv room: everything that includes libmpv — the adapter (mpv_engine),
// the frame renderer (mpv_frames), a stream on one mpv instance (mpv_stream)
// and this player.
//
// The window's media player over libmpv. Every call returns at once (see
// mpv_stream.h); playState and status are those of the stream whose pictures
// the player shows. A second, silent stream prerolls the channel the window
// expects to be started next: when that address is set, the two change roles
// and its latest clean picture shows at once.
// CreatePlayer (media_player.h) makes it, its picture a child widget of the container.
#include "media/media_player.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

namespace media {

class MpvStream;
class StillPicture;
class VideoView;

class MpvPlayer : public MediaPlayer {
public:
    explicit MpvPlayer(QWidget& container);
    ~MpvPlayer() override;

    void setEnableContextMenu(bool on) override { contextMenu_ = on; }
    void setUiMode(const QString& mode) override { uiMode_ = mode; }
    void setStretchToFit(bool on) override;

    int settingsVolume() const override { return volume_; }
    void setSettingsVolume(int volume) override;

    QString URL() const override { return url_; }
    void setURL(const QString& address) override;

    void controlsPlay() override;
    void controlsStop() override;  // a preroll goes on

    int playState() const override;
    QString status() const override;

    void setStillCaption(const QString& caption) override;

    void Move(float left, float top, float width, float height) override;

    void Preroll(const QString& address) override;
    void CancelPreroll() override { dropPreroll(QStringLiteral("cancelled")); }
    bool PrerollConnecting() const override;
    void setRequestOptions(const RequestTable& table) override { requests_ = table; }
    QWidget* view() const override;
    // How long a preroll waits for its address to be set before it is dropped.
    void setPrerollLimit(int milliseconds) { prerollLimit_.setInterval(milliseconds); }
    // Whether a preroll is under way and has its first clean picture.
    bool prerollReady() const { return !prerolled_.isEmpty() && prerollReady_; }

private:
    std::unique_ptr<MpvStream> makeStream();
    void watch(MpvStream& stream);
    bool startPrerolled(const QString& address);  // false when `address` is not prerolled
    void dropPreroll(const QString& why);
    void showStillPicture();  // over the picture while the shown stream has none of its own

    QPointer<VideoView> view_;
    QPointer<StillPicture> still_;  // a child of view_
    bool contextMenu_ = true;
    QString uiMode_ = QStringLiteral("full");
    int volume_ = 50;
    QString url_;
    RequestTable requests_;

    bool silentAudio_ = false;           // shared by both streams
    std::unique_ptr<MpvStream> stream_;  // the one the picture shows
    std::unique_ptr<MpvStream> spare_;   // silent: made at the first preroll, then kept for the next
    QString prerolled_;                  // the address the spare prerolls; empty when none
    bool prerollReady_ = false;
    QTimer prerollLimit_;
};

}  // namespace media
