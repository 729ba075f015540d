#pragma once
// Keeping the screen saver away for as long as this process wants it.
namespace os {

// Asks the session's screen saver to stay away (freedesktop ScreenSaver
// service, or the X server's screen-saver suspension where no service runs).
// The request ends with UninhibitScreenSaver or with the process.
void InhibitScreenSaver();
void UninhibitScreenSaver();

}  // namespace os
