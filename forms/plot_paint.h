// Paints a slot's plot area: the paint rules, then the recorded picture,
// then the figures of active mode in XOR; and the key codes of the area.
#pragma once
#include "workbench/replay.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSize>

void PaintPlotArea(QPainter& painter, int slot, QSize size);
// The marker, connector and zoom box of the slot over its picture, in XOR
// under the view of its last replay.
void PaintOverlay(QPainter& painter, int slot);
// The device key code of a key (Left 37, Insert 45, A 65, F1 112, "=" 187,
// ...), 0 for a key the plot area does not know.
int PlotKeyCode(const QKeyEvent* e);
// The shift state of the key: 1 Shift, 2 Ctrl, 4 Alt, added.
int PlotShiftState(Qt::KeyboardModifiers m);
