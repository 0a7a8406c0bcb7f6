// Paints a slot's plot area: the paint rules, then the recorded picture.
#pragma once
#include "plot/replay.h"

#include <QPainter>
#include <QSize>

void PaintPlotArea(QPainter& painter, int slot, QSize size);
