#pragma once
// The media player embedded in the window: the operations the window uses.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class PictureBox;

// Values of playState.
enum PlayState : int {
    psUndefined = 0,
    psStopped = 1,
    psPaused = 2,
    psPlaying = 3,
    psBuffering = 6,
    psTransitioning = 9,
    psReady = 10,
};

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    virtual void setEnableContextMenu(bool on) = 0;
    virtual void setUiMode(const QString& mode) = 0;
    virtual void setStretchToFit(bool on) = 0;

    virtual int settingsVolume() const = 0;  // 0..100
    virtual void setSettingsVolume(int volume) = 0;

    virtual QString URL() const = 0;
    virtual void setURL(const QString& address) = 0;  // starts playing by itself

    virtual void controlsPlay() = 0;  // the address last set, again
    virtual void controlsStop() = 0;

    virtual int playState() const = 0;
    virtual QString status() const = 0;

    // Places the picture inside its container, in twips.
    virtual void Move(float left, float top, float width, float height) = 0;

    // A hint that `address` is likely to be set next: the player may connect
    // to it silently and unseen (one such preroll at a time, a newer one
    // replacing it), so that setting it shows a picture at once. Setting any
    // other address drops it, and so does a time limit; nothing else changes.
    virtual void Preroll(const QString& /*address*/) {}
    // Ends the preroll under way, if any, closing its connection; the shown
    // stream goes on as it is.
    virtual void CancelPreroll() {}

    // Raised while the player has the keyboard focus.
    std::function<void(int16_t KeyCode, int16_t Shift)> KeyDown;
};

using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>(PictureBox& container)>;

// The player the program uses: libmpv, its picture painted inside `container`.
std::unique_ptr<MediaPlayer> CreateMpvPlayer(PictureBox& container);

}  // namespace platform
