#pragma once
// The names of the toolbar's buttons: a row of the form's button table holds
// one (frm_Play::ToolButtons), the toolbar paints a button by it and the
// commands find their rows by it. Names match exactly, case included. The
// close button is no row of the table and has no name.
namespace toolbar {

inline constexpr char TVListButton[] = "TVList";
inline constexpr char PlayButton[] = "Play";
inline constexpr char PauseButton[] = "Pause";
inline constexpr char StopButton[] = "Stop";

}  // namespace toolbar
