#pragma once
// The programme guide in the real window, with the generated playlist in use:
// Qt's offscreen platform with a 1920 x 1080 screen, a scripted player, and a
// pointer moving onto the next name of the list every 10 ms (each move marks
// a name and repaints two cells) while the guide is read in the background.
#include <QString>
#include <QStringList>

namespace generated {

// Runs the window in this process (a child of the benchmark's own: it makes
// the application object) until the guides at `guides` are read and cached
// in `cacheHome` ($XDG_CACHE_HOME), or for 3 s without guides, and prints a
// line: when the now lines were first drawn (ms from this call), when the
// guide read was shown, the longest time between two of the pointer's moves,
// and the peak and final resident memory.
void MeasureWindow(const char* label, int channels, const QStringList& guides, const QString& cacheHome);

}  // namespace generated
