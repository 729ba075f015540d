#pragma once
// Keeps the screen saver away while the program runs.
namespace mScreen {

void DisableScreenSaver();
void EnableScreenSaver();

}  // namespace mScreen
