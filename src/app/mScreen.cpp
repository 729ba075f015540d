#include "app/mScreen.h"

#include "system/screensaver.h"

namespace mScreen {

// The screen saver is kept away for this session only: the user's own
// setting is never written, and the request ends with the process.
void DisableScreenSaver() {
    os::InhibitScreenSaver();
}
void EnableScreenSaver() {
    os::UninhibitScreenSaver();
}

}  // namespace mScreen
