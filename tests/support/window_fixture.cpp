#include "support/window_fixture.h"

#include "catalogue/mMMS.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void WindowTest::SetUp() {
    form = std::make_unique<frm_Play>([this](platform::PictureBox&) {
        auto scripted = std::make_unique<ScriptedPlayer>();
        player = scripted.get();
        return scripted;
    });
    form->Show();
    pump();
}

void WindowTest::TearDown() {
    platform::Unload(*form);
    form.reset();
    mMMS::ReleaseChannels();
    mMMS::SelectedChannel.clear();
    mMMS::SelectedIndex = 0;
    pump();
}

void WindowTest::pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
}
