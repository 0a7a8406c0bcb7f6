// Paints a slot's plot area: replays its recorded picture.
#pragma once
#include <QPainter>
#include <QSize>

void PaintPlotArea(QPainter& painter, int slot, QSize size);
