#pragma once
// A stand-in for the media engine in window tests: it records what the window
// asks of it and reports whatever state and status the test sets.
#include "media/media_player.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

class ScriptedPlayer : public media::MediaPlayer {
public:
    // Its picture is a plain widget inside `container`, so that the window's
    // key handling of the picture meets real key events.
    explicit ScriptedPlayer(QWidget& container) : view_(new QWidget(&container)) {}
    QWidget* view() const override { return view_; }
    void setEnableContextMenu(bool on) override { contextMenu = on; }
    void setUiMode(const QString& mode) override { uiMode = mode; }
    void setStretchToFit(bool on) override { stretchToFit = on; }
    int settingsVolume() const override { return volume; }
    void setSettingsVolume(int v) override {
        volume = v;
        calls << QStringLiteral("volume=%1").arg(v);
    }
    QString URL() const override { return url; }
    void setURL(const QString& address) override;
    void controlsPlay() override;
    void controlsStop() override;
    int playState() const override { return state; }
    QString status() const override { return statusText; }
    void setStillCaption(const QString& caption) override { stillCaption = caption; }
    void Move(float left, float top, float width, float height) override { rect = QRectF(left, top, width, height); }
    void Preroll(const QString& address) override { calls << QStringLiteral("preroll=") + address; }
    void setRequestOptions(const media::RequestTable& table) override { requests = table; }
    void CancelPreroll() override { calls << QStringLiteral("cancel-preroll"); }
    bool PrerollConnecting() const override { return prerollConnecting; }

    bool contextMenu = true;
    QString uiMode = QStringLiteral("full");
    bool stretchToFit = false;
    int volume = 50;
    QString url;
    int state = media::psUndefined;
    QString statusText;
    QString stillCaption;
    QRectF rect;
    media::RequestTable requests;
    bool prerollConnecting = false;  // what PrerollConnecting says
    QStringList calls;  // "url=…", "play", "stop", "volume=…", "preroll=…", "cancel-preroll" in order

private:
    QWidget* view_;  // the container's child
};
