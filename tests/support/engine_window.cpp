#include "support/engine_window.h"

#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "playback/button_rows.h"
#include "support/virtual_display.h"
#include "toolbar/button_names.h"

#include <QRegularExpression>

void EngineWindowTest::SetUp() {
    form = std::make_unique<frm_Play>(media::CreatePlayer);
    form->Show();
    waitFor([] { return false; }, 50);
}

void EngineWindowTest::TearDown() {
    if (form)
        forms::Unload(*form);
    form.reset();
    mMMS::ReleaseChannels();
    catalogue::UseBuiltIn();
    mMMS::SelectedChannel.clear();
    mMMS::SelectedIndex = 0;
    waitFor([] { return false; }, 50);
}

void EngineWindowTest::choose(const QString& address) {
    // The list shows at first; later the user opens it again with its button.
    if (!form->VideoListBox.Visible()) {
        const int row = FindButtonRow(*form, toolbar::TVListButton);
        ASSERT_GE(row, 0);
        form->tolTVList_Click(int16_t(row));
    }
    // The address is the one channel of the catalogue in use, chosen as a click on its name would.
    catalogue::Channel channel;
    channel.name = QStringLiteral("测试台");
    channel.address = address;
    catalogue::UsePlaylist({channel});
    mMMS::SelectedIndex = 1;
    mMMS::SelectedChannel = catalogue::Entry(1);
    form->List_Menu_Click();
}

void EngineWindowTest::stop() {
    const int row = FindButtonRow(*form, toolbar::StopButton);
    ASSERT_GE(row, 0);
    form->tolStop_Click(int16_t(row));
}

bool EngineWindowTest::ticking(int ms) {
    static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d{1,2}:\\d{1,2}$"));
    form->lbl_Time.setCaption(QString());
    return waitFor([&] { return clock.match(form->lbl_Time.Caption()).hasMatch(); }, ms);
}

bool EngineWindowTest::waitFor(const std::function<bool()>& condition, int ms) {
    return waitUntil(condition, ms);
}
