#include "support/scripted_player.h"

void ScriptedPlayer::setURL(const QString& address) {
    url = address;
    state = platform::psTransitioning;
    calls << QStringLiteral("url=") + address;
}

void ScriptedPlayer::controlsPlay() {
    state = platform::psTransitioning;
    calls << QStringLiteral("play");
}

void ScriptedPlayer::controlsStop() {
    state = platform::psStopped;
    calls << QStringLiteral("stop");
}
