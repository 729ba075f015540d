#pragma once
// The system room: what the program asks of the operating system and the
// desktop — keeping the screen saver away (this file), starting other
// programs, the event trace file, and the screen's pixel size in twips.
//
// Keeping the screen saver away for as long as this process wants it.
namespace os {

// Asks the session's screen saver to stay away (freedesktop ScreenSaver
// service, or the X server's screen-saver suspension where no service runs).
// The request ends with UninhibitScreenSaver or with the process.
void InhibitScreenSaver();
void UninhibitScreenSaver();

}  // namespace os
