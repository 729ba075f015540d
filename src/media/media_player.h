#pragma once
// The media room: the player the window sees (this interface, the operations
// the window uses), and below it what plays a stream whatever the engine —
// the stream's course (states, timeouts, reconnection), its clock and timing
// per kind of stream, the status wording, where an HLS address starts, the
// video view and the still picture of a channel without one. Only its libmpv room
// knows libmpv; nothing here knows the window or a form control, and keys
// pressed on the picture reach the window through the form runtime, not
// through the player.
#include <QHash>
#include <QWidget>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace media {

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

// Settings for the requests of one address (HTTP and HTTPS streams): the
// User-Agent and Referer headers. An empty one leaves the engine's default.
struct RequestOptions {
    QString userAgent;
    QString referrer;
    bool operator==(const RequestOptions&) const = default;
};
// Request settings by address.
using RequestTable = QHash<QString, RequestOptions>;

// Every operation returns at once, on the user interface thread: the player
// never waits for a server or for its engine. What a command starts goes on
// afterwards and shows in playState and status, which read the latest values
// and never block. No operation raises; only making the player may (see
// CreatePlayer).
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Kept and read back; the picture has neither a context menu nor controls of its own.
    virtual void setEnableContextMenu(bool on) = 0;
    virtual void setUiMode(const QString& mode) = 0;
    // Whether the picture fills its place (keeping its aspect, with black bars) or keeps its own size.
    virtual void setStretchToFit(bool on) = 0;

    virtual int settingsVolume() const = 0;  // 0..100
    // Clamped to 0..100; the stream playing now and every later one play at it.
    virtual void setSettingsVolume(int volume) = 0;

    virtual QString URL() const = 0;  // the address last set, empty at first
    // Starts playing `address` by itself, replacing whatever played: playState
    // is psTransitioning and status says it connects when this returns (or,
    // for the prerolled address, whatever the preroll reached). An empty
    // address stops everything: state psUndefined, no status, no picture.
    virtual void setURL(const QString& address) = 0;

    // The address last set, again, when it is stopped, failed or ended: state
    // psTransitioning when this returns. Otherwise (no address, or connecting,
    // buffering or playing) nothing changes.
    virtual void controlsPlay() = 0;
    // Stops the stream and any pending reconnection: state psStopped and the
    // picture gone when this returns. Without an address nothing changes.
    virtual void controlsStop() = 0;

    virtual int playState() const = 0;  // a PlayState
    virtual QString status() const = 0;

    // The name the picture area shows, large and centred on black, while a
    // stream plays without a picture of its own (sound only, or a video that
    // does not come); kept for every later address until set again. Empty at
    // first: the area is black.
    virtual void setStillCaption(const QString& caption) = 0;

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
    // Whether a preroll is still connecting (not yet ready to show a picture):
    // other traffic of the player's own waits meanwhile.
    virtual bool PrerollConnecting() const { return false; }

    // The request settings to use from now on whenever one of these addresses
    // is set, played again or prerolled; other addresses get the engine's
    // defaults. A stream already under way keeps the settings it started with.
    virtual void setRequestOptions(const RequestTable& /*table*/) {}

    // The widget that shows the picture (it takes the keyboard focus when
    // clicked; the window reads its keys), or none.
    virtual QWidget* view() const = 0;
};

using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>(QWidget& container)>;

// The player the program uses: libmpv, its picture painted inside `container`.
// Raises RuntimeError when the engine cannot be started.
std::unique_ptr<MediaPlayer> CreatePlayer(QWidget& container);

}  // namespace media
