// The window's design: its controls, their starting values and the wiring of
// their events to the handlers.
#include "app/frm_Play.h"

#include "forms/event_boundary.h"
#include "health/checker.h"
#include "playback/channel_step.h"

using forms::Image;

namespace {
// E.g. skin("img_AD.jpg") gives ":/assets/skin/img_AD.jpg".
QString skin(const char* name) {
    return QStringLiteral(":/assets/skin/") + QLatin1String(name);
}
}  // namespace

// Members are initialised in declaration order. PlyerBox must come before WMPlayer, whose player
// is made inside PlyerBox's widget, and Box_TVs before Grid; their order in the class must be
// kept.
frm_Play::frm_Play(const media::PlayerFactory& makePlayer)
    : PlyerBox(*this),
      WMPlayer(makePlayer(*PlyerBox.widget())),
      VideoStopBox(*this),
      img_AD(VideoStopBox, skin("img_AD.jpg")),
      VideoListBox(*this),
      Box_TVs(VideoListBox),
      ProgressBox(*this),
      lbl_Status(ProgressBox),
      ToolBar(*this),
      img_More(ToolBar, skin("img_More.jpg")),
      lbl_Time(ToolBar),
      lbl_Caption(ToolBar),
      img_BGToolbar(*this, skin("img_BGToolbar.png")),
      img_Split(*this, skin("img_Split.png")),
      img_TVList(*this, skin("img_TVList.png")),
      img_TVList_Over(*this, skin("img_TVList_Over.png")),
      img_TVList_Disabled(*this, skin("img_TVList_Disabled.png")),
      img_Play(*this, skin("img_Play.png")),
      img_Play_Over(*this, skin("img_Play_Over.png")),
      img_Play_Disabled(*this, skin("img_Play_Disabled.png")),
      img_Pause(*this, skin("img_Pause.png")),
      img_Pause_Over(*this, skin("img_Pause_Over.png")),
      img_Pause_Disabled(*this, skin("img_Pause_Disabled.png")),
      img_Stop(*this, skin("img_Stop.png")),
      img_Stop_Over(*this, skin("img_Stop_Over.png")),
      img_Stop_Disabled(*this, skin("img_Stop_Disabled.png")),
      img_Close(*this, skin("img_Close.png")),
      img_Close_Over(*this, skin("img_Close_Over.png")),
      img_Progress(*this, skin("img_Progress.png")),
      img_Progress_Pos(*this, skin("img_Progress_Pos.png")),
      Tm_Play(*this),
      Tm_KeyPreroll(*this),
      Grid(Box_TVs),
      Tm_ChannelNumber(*this),
      Tm_GuideChange(*this) {
    setName("frm_Play");
    PlyerBox.setName("PlyerBox");
    VideoStopBox.setName("VideoStopBox");
    img_AD.setName("img_AD");
    VideoListBox.setName("VideoListBox");
    Box_TVs.setName("Box_TVs");
    ProgressBox.setName("ProgressBox");
    ToolBar.setName("ToolBar");
    img_More.setName("img_More");
    Tm_Play.setName("Tm_Play");
    Tm_KeyPreroll.setName("Tm_KeyPreroll");
    Tm_ChannelNumber.setName("Tm_ChannelNumber");

    // Design values; the layout places everything from the window's size.
    Move(0, 0, 12000, 9000);
    PlyerBox.Move(0, 0, 12000, 9000);
    ProgressBox.Move(0, 0, 5000, 735);
    lbl_Status.Move(240, 240);
    VideoStopBox.setVisible(false);
    ProgressBox.setVisible(false);  // the status timer shows it while the player connects
    lbl_Time.setVisible(false);
    lbl_Caption.setVisible(false);
    lbl_Time.setFont(QStringLiteral("黑体"), 15.75f);
    for (Image* picture :
         {&img_BGToolbar, &img_Split, &img_TVList, &img_TVList_Over, &img_TVList_Disabled, &img_Play, &img_Play_Over,
          &img_Play_Disabled, &img_Pause, &img_Pause_Over, &img_Pause_Disabled, &img_Stop, &img_Stop_Over,
          &img_Stop_Disabled, &img_Close, &img_Close_Over, &img_Progress, &img_Progress_Pos})
        picture->setVisible(false);
    // Once enabled, Tm_Play ticks every 500 ms. All three timers start disabled here.
    Tm_Play.setInterval(500);
    Tm_Play.setEnabled(false);
    Tm_KeyPreroll.setInterval(KeyPrerollMs);
    Tm_KeyPreroll.setEnabled(false);
    Tm_ChannelNumber.setInterval(ChannelNumberMs);
    Tm_ChannelNumber.setEnabled(false);

    // Each event member gets a lambda over `this` that forwards to the matching handler method.
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unload = [this](int16_t& Cancel) { Form_Unload(Cancel); };
    KeyDown = [this](int16_t KeyCode, int16_t Shift) { Form_KeyDown(KeyCode, Shift); };
    PlyerBox.KeyDown = [this](int16_t KeyCode, int16_t Shift) { PlyerBox_KeyDown(KeyCode, Shift); };
    ToolBar.KeyDown = [this](int16_t KeyCode, int16_t Shift) { ToolBar_KeyDown(KeyCode, Shift); };
    // view() may return null; then the player's own keys and text reach no handler.
    if (QWidget* view = WMPlayer->view())
        forms::RaiseKeys(
            *view, QStringLiteral("WMPlayer"),
            [this](int16_t KeyCode, int16_t Shift) { WMPlayer_KeyDown(KeyCode, Shift); },
            [this](const QString& Text) { WMPlayer_KeyPress(Text); });
    // Text typed on the window, the player box, the toolbar or the list all goes to
    // WMPlayer_KeyPress, which reads it as search text or a channel number.
    for (forms::TextHandler* press : {&KeyPress, &PlyerBox.KeyPress, &ToolBar.KeyPress, &Box_TVs.KeyPress})
        *press = [this](const QString& Text) { WMPlayer_KeyPress(Text); };
    Box_TVs.MouseMove = [this](int16_t Button, int16_t Shift, float X, float Y) {
        Box_TVs_MouseMove(Button, Shift, X, Y);
    };
    Box_TVs.MouseWheel = [this](int16_t Delta, int16_t Shift) { Box_TVs_MouseWheel(Delta, Shift); };
    Box_TVs.MouseLeave = [this] { Box_TVs_MouseLeave(); };
    // Grid events carry an entry index. setFacts lets the grid ask ChannelLookOf what to draw
    // beside each name.
    Grid.Chosen = [this](int index) { ChannelChosen(index); };
    Grid.RestedOn = [this](int index) { ChannelRestedOn(index); };
    Grid.Hovered = [this](int index) { ChannelHovered(index); };
    Grid.PageChanged = [this] { PageShown(); };
    Grid.setFacts([this](int index) { return ChannelLookOf(index); });
    Guide_Initialize();
    DragDrop = [this](const QString& Source) { Form_DragDrop(Source); };
    Box_TVs.MouseDown = [this](int16_t Button, int16_t Shift, float X, float Y) {
        Box_TVs_MouseDown(Button, Shift, X, Y);
    };
    ToolBar.MouseMove = [this](int16_t Button, int16_t Shift, float X, float Y) {
        ToolBar_MouseMove(Button, Shift, X, Y);
    };
    ToolBar.MouseDown = [this](int16_t Button, int16_t Shift, float X, float Y) {
        ToolBar_MouseDown(Button, Shift, X, Y);
    };
    img_AD.Click = [this] { img_AD_Click(); };
    img_More.Click = [this] { img_More_Click(); };
    Tm_Play.Tick = [this] { Tm_Play_Timer(); };
    Tm_KeyPreroll.Tick = [this] { Tm_KeyPreroll_Timer(); };
    Tm_ChannelNumber.Tick = [this] { Tm_ChannelNumber_Timer(); };
    Grid.RightClicked = [this](int index) { ToggleFavourite(index); };
    Grid.GroupChosen = [this](int group) { GroupClicked(group); };
    // Each time the filter reports a change, IndexReady runs.
    Filter.changed = [this] { IndexReady(); };

    // Form_Initialize must run before CatalogueInUse, so the channels are loaded before they are
    // indexed. Form_Load waits for Show().
    forms::Fire("Form_Initialize", [this] { Form_Initialize(); });
    CatalogueInUse();
}

// Defined here, where health::Checker is complete, because destroying the unique_ptr Health needs
// the complete type; the header only declares it.
frm_Play::~frm_Play() = default;
