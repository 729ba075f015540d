// Placeholder until the engine lands.
#include "platform/media_player.h"

#include <stdexcept>

std::unique_ptr<platform::MediaPlayer> platform::CreateMpvPlayer(PictureBox&)
{
    throw std::runtime_error("no media engine");
}
