#pragma once
// Turning Qt's pointer and key events into the codes the handlers take:
// buttons 1 left, 2 right, 4 middle; shift 1, ctrl 2, alt 4; key codes as the
// virtual key numbers (space 32, letters and digits their upper-case ASCII);
// what a drop carries into the one source it names.
// For the form runtime only.
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <cstdint>

namespace forms {

int16_t ButtonCode(Qt::MouseButtons buttons);
int16_t ShiftCode(Qt::KeyboardModifiers modifiers);
int16_t KeyCode(const QKeyEvent& event);
// The first file or address a drop carries: a local file's path, another
// address as text, or the first line of dropped text; empty when none.
QString DroppedSource(const QMimeData& data);

}  // namespace forms
