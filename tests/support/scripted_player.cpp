/*
 * Records each URL, play and stop request in calls, and sets state as an engine would just after
 * it.
 */
#include "support/scripted_player.h"

void ScriptedPlayer::setURL(const QString& address) {
    url = address;
    state = media::psTransitioning;
    calls << QStringLiteral("url=") + address;
}

void ScriptedPlayer::controlsPlay() {
    state = media::psTransitioning;
    calls << QStringLiteral("play");
}

void ScriptedPlayer::controlsStop() {
    state = media::psStopped;
    calls << QStringLiteral("stop");
}
