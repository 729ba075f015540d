#pragma once
// The application room: main, the command line, the start catalogue, the
// window's life cycle and keys, and the window itself. The player's one
// window: its controls and every state variable, grouped by the subsystem that
// owns them. The member functions live in the folder of the subsystem they
// belong to (channel_list/, playback/, toolbar/, layout/, links/, catalogue/,
// guide/, health/, sources/).
#include "catalogue/playlist_memory.h"
#include "catalogue/playlist_opening.h"
#include "channel_list/channel_filter.h"
#include "channel_list/channel_grid.h"
#include "forms/controls.h"
#include "media/media_player.h"
#include "forms/pointer.h"
#include "guide/cache_keeper.h"
#include "guide/guide.h"
#include "guide/guide_in_use.h"
#include "guide/guide_loader.h"
#include "sources/source_groups.h"
#include "system/off_thread.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace health {
class Checker;
}

class frm_Play : public forms::Form {
public:
    // Builds the window and raises Initialize; Load follows on Show().
    explicit frm_Play(const media::PlayerFactory& makePlayer);
    ~frm_Play() override;

    // ---- controls, lowest first: the player lies under every panel ----
    forms::PictureBox PlyerBox;
    std::unique_ptr<media::MediaPlayer> WMPlayer;
    forms::PictureBox VideoStopBox;
    forms::Image img_AD;
    forms::PictureBox VideoListBox;
    forms::PictureBox Box_TVs;
    forms::PictureBox ProgressBox;
    forms::Label lbl_Status;
    forms::PictureBox ToolBar;
    forms::Image img_More;
    forms::Label lbl_Time;
    forms::Label lbl_Caption;
    // skin pictures, never shown themselves
    forms::Image img_BGToolbar, img_Split;
    forms::Image img_TVList, img_TVList_Over, img_TVList_Disabled;
    forms::Image img_Play, img_Play_Over, img_Play_Disabled;
    forms::Image img_Pause, img_Pause_Over, img_Pause_Disabled;
    forms::Image img_Stop, img_Stop_Over, img_Stop_Disabled;
    forms::Image img_Close, img_Close_Over;
    forms::Image img_Progress, img_Progress_Pos;
    forms::Timer Tm_Play;
    forms::Timer Tm_KeyPreroll;  // the channel keys' preroll ends when it runs out

    // ---- window shell ----
    float ScreenWidth = 0;
    float ScreenHeight = 0;
    // ---- status timer ----
    forms::PointAPI LastCursorPos{};
    forms::PointAPI CursorPos{};
    int32_t IdleTicks = 0;
    // The status panel shows why the player ended by itself, over the stop
    // picture, until the user's next command (Play, Stop, the list, a channel).
    bool EndReasonShown = false;
    // The player ended by itself while the list was shown: its reason shows
    // in the caption, and the stop picture and the reason panel come up when
    // the list is closed, unless another channel was started meanwhile.
    bool EndReasonPending = false;
    QString StartedName;           // the channel started last, named in the caption while it connects
    int32_t CaptionHoldTicks = 0;  // ticks the caption keeps a held text before the status shows again
    // ---- channel list: its page (PageSize, PageColumns, CurrentPage, PageFirst,
    // PageLast), its mark (HoverItem) and the rest on a name are the grid's ----
    channel_list::ChannelGrid Grid;
    // ---- finding a channel: the filter over the catalogue in use (search
    // text, group, favourites), what is kept of the playlist, a channel number
    // being typed, and the channel played before the one playing ----
    channel_list::ChannelFilter Filter;
    catalogue::PlaylistMemory Memory;
    QString NumberTyped;
    int PlayedIndex = 0;  // the channel started last, and the one before it (0: none)
    int PreviousIndex = 0;
    forms::Timer Tm_ChannelNumber;  // a typed number starts its channel when it runs out
    // ---- catalogue ----
    QString CatalogueNotice;    // shown as the status caption until a channel starts
    uint32_t PlaylistRead = 0;  // the playlist read asked for last; an earlier one's answer is not heard
    QObject PlaylistDownloads;  // owns the downloads under way: they end, unanswered, with the window
    os::OffThread<catalogue::ReadPlaylist> PlaylistReading;  // reads what a download brought
    // ---- programme guide: the playlist's guides read in the background, the
    // one read last kept in the cache for the next start ----
    guide::SharedGuide ProgrammeGuide;   // of the catalogue in use (its lineup's indices); never null, empty at first
    guide::Lineup GuideLineup;           // the channels it is read for
    guide::GuideSources GuideFrom;       // where it is read from
    QString GuideCachePath;              // where it is kept
    qint64 GuideAskedAt = 0;             // when it was last asked for (UTC seconds): it is read again 12 h later
    guide::Loader GuideLoader;           // reads it
    guide::CacheKeeper GuideCache;       // reads and writes the cache file
    forms::Timer Tm_GuideChange;         // when a programme ends: the page's now lines are drawn anew
    std::function<qint64()> GuideClock;  // UTC milliseconds since the epoch (the system's; tests set their own)

    // ---- channel health: the page shown checked in the background, and what plays ----
    std::unique_ptr<health::Checker> Health;  // the verdicts; none: no channel is checked or marked
    bool CheckPages = true;                   // false (--no-check): only what plays marks a channel
    bool ChecksPaused = false;                // while a channel connects
    // ---- sources: a channel that a playlist carries several times ----
    bool AllSources = false;        // --all-sources: every entry a channel of its own
    sources::SourceGroups Sources;  // the catalogue in use as channels, each with its sources
    QString StartingAddress;        // the source started last, until it plays or fails
    std::vector<int> SourcesToTry;  // its channel's entries tried in turn when it fails
    // ---- toolbar: per row name, x, y, state, (unused) ----
    std::vector<std::array<QString, 5>> ToolButtons;
    int16_t HoverButton = -1;

    // app/
    void Form_Initialize();
    void Form_Load();
    void Form_Unload(int16_t& Cancel);
    void Form_KeyDown(int16_t KeyCode, int16_t Shift);
    void PlyerBox_KeyDown(int16_t KeyCode, int16_t Shift);
    void ToolBar_KeyDown(int16_t KeyCode, int16_t Shift);
    void WMPlayer_KeyDown(int16_t KeyCode, int16_t Shift);
    void WMPlayer_KeyPress(const QString& Text);  // text typed: search text, or a channel number

    // channel_list/
    void LoadTVPage(int16_t Page);
    void Box_TVs_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void ClearPageMenu(const QString& LastCommand);
    void Box_TVs_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Box_TVs_MouseWheel(int16_t Delta, int16_t Shift);
    void Box_TVs_MouseLeave();
    void TurnPage(int16_t Step);  // -1 previous, +1 next, when there is such a page
    void CatalogueInUse();        // a catalogue was put in use: indexed, its favourites and last channel found
    void ShowFiltered();          // the grid shows what the filter lets through, from its first page
    void IndexReady();            // the filter's index came: the groups show, a search typed meanwhile finds
    void RestoreLastChannel();
    void SearchKey(int16_t KeyCode, bool& Handled);  // Backspace, Escape, Enter and space while the list shows
    void ToggleFavourite(int index);
    void GroupClicked(int group);
    void Tm_ChannelNumber_Timer();
    void StartChannel(int index);     // as a click on its name, without the list
    void ChannelChosen(int index);    // a name pressed in the list: it is started
    void ChannelRestedOn(int index);  // the pointer rested on a name: it is prerolled
    void ChannelHovered(int index);   // the mark moved to a name (0: off every name)
    // What the list draws in a channel's cell beside its name, and what the
    // caption says of it while it is marked: gathered from every room that
    // knows something of channels.
    channel_list::ChannelLook ChannelLookOf(int index) const;
    QString HoverCaption(int index) const;

    // guide/
    void Guide_Initialize();
    // A catalogue came into use: what was known of the last one's guide goes,
    // its cached guide shows when it comes, and its guides are read anew.
    void StartGuide();
    void ReadGuide();  // in the background, from GuideFrom
    void GuideLoader_Finished(const guide::SharedGuide& Read, const QStringList& Errors);
    void GuideCache_Loaded(const guide::SharedGuide& Cached);
    void Tm_GuideChange_Timer();
    void ShowGuide(const guide::SharedGuide& Known);
    void RedrawGuidePage();  // every cell of the page shown, the mark kept
    void ArmGuideChange();
    // What the guide says of channel `index` of the catalogue: the title on
    // now, and "正在播放 …· 下一个 …"; empty when it knows nothing.
    guide::NowNext NowNextOf(int index) const;
    QString GuideNowLine(int index) const;
    QString GuideCaption(int index) const;
    // Channel `index` started: `Lead` (for a key, its number and name) and
    // its now/next in the caption, for a few seconds.
    void HoldStartCaption(int index, const QString& Lead = {});

    // health/
    // Keeps the verdicts of `checker` (none: nothing is checked or marked) and redraws a channel when one comes.
    void UseChecker(std::unique_ptr<health::Checker> checker);
    // The page shown changed (turned, drawn anew, another list): its channels
    // are checked, nearest to the pointer first; with the list hidden, none.
    void PageShown();
    // Each status tick: checks wait while a channel connects, and a start that plays marks its source alive.
    void FollowPlayerForChecks(int state);
    // What starting StartingAddress found: it plays (alive) or it failed
    // (dead, with the player's reason); the start is judged once.
    void JudgeStart(bool played);
    bool SourceDead(int index) const;     // the entry found dead
    bool ChannelDead(int index) const;    // every source of the channel of entry `index` found dead
    QString DeadReason(int index) const;  // why, in the caption's words; empty when it is not dead

    // sources/
    void GroupSources();  // the catalogue in use, as channels with their sources
    // The sources of the channel of entry `index` in the order a start tries
    // them: those not found dead, or every one when all are.
    std::vector<int> SourceOrder(int index) const;
    void PlayChannel(int index);  // starts the channel of entry `index` from the first source of SourceOrder
    void SourceStarting();        // List_Menu_Click starts a source: the list's checks end first
    // The player ended by itself: a source that failed to start is marked
    // dead, and the next source of its channel is started (true) if any.
    bool TryNextSource();
    QString SourcesNote(int index) const;  // "3 个来源" for a channel with several, else empty

    // catalogue/
    void Form_DragDrop(const QString& Source);
    void OpenRememberedPlaylist(const QString& Source);  // one still downloading at start
    void ReadPlaylist(const QString& Source, bool Remembered);
    // The playlist read: in use and shown, or the reason it is not.
    void ShowReadPlaylist(catalogue::ReadPlaylist List, const QString& Source, bool Remembered);

    // playback/
    void List_Menu_Click();
    void tolTVList_Click(int16_t ButtonIndex);
    void tolPlay_Click(int16_t ButtonIndex);
    void tolStop_Click(int16_t ButtonIndex);
    void TmPlay();
    void Tm_Play_Timer();
    void WMPlayer_Ended();
    void DismissEndReason();
    void CloseList();  // Escape: back to the channel behind the list, as it is
    // A notice in the caption (a playlist opened, or why not): held a few
    // seconds, then the status shows again once a channel has something to say.
    void ShowNotice(const QString& text);
    void Tm_KeyPreroll_Timer();

    // toolbar/
    void ToolBar_DrawButton(const QString& Commond, float x, float y, int16_t Status);
    void ToolBar_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void ToolBar_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void DrawVolumn();

    // layout/
    void Form_Resize();

    // links/
    void img_AD_Click();
    void img_More_Click();
};
