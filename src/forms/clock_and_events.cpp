/*
 * Reads the local wall-clock time, processes pending events and reads environment variables, all
 * through Qt.
 */
#include "forms/clock_and_events.h"

#include <QCoreApplication>
#include <QTime>

namespace forms {

// Each call reads the clock anew, so separate calls can fall on either side of a minute's turn.
int Hour() {
    return QTime::currentTime().hour();
}
int Minute() {
    return QTime::currentTime().minute();
}
int Second() {
    return QTime::currentTime().second();
}

void DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString Environ(const QString& name) {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

}  // namespace forms
