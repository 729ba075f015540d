#pragma once
// The form runtime: the window controls the program is built from, over Qt
// Widgets. A frameless window (Form), picture boxes that keep what is drawn on
// them (PictureBox), images and labels, and a timer; positions and sizes are
// twips (1/1440 inch) in the container's coordinates, colours RGB numbers.
// Every event reaches the program's handlers through the event boundary, once.
// The handlers above this folder include only this header (and the helpers
// beside it), never a Qt GUI header.
#include "forms/control.h"
#include "forms/form.h"
#include "forms/label_image.h"
#include "forms/picture.h"
#include "forms/picture_box.h"
#include "forms/timer.h"
#include "forms/units.h"
