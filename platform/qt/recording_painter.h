// Plays a recorded picture onto a QPainter the way the device plays a
// metafile: the 2000 x 2000 logical window mapped onto a viewport
// (anisotropic), outlines without fill, no antialiasing, consecutive line
// segments drawn as one polyline, and texts anchored at their top-left
// corner mapped through the viewport, drawn unstretched in the recording's
// font at its mapped height.
#pragma once
// The records first: they have fields named "signals", a Qt keyword macro.
#include "plot/recording.h"
#include "plot/scaling.h"

#include <QPainter>
#include <QSize>

#include "platform/qt/line_player.h"

// The recording under `viewport` (device pixels of the painter's device,
// whose own transform is left as it is). On `paper` (a printer or a PDF
// page) styled lines keep their dash pattern at every pen width. Full
// detail plays every record (printing); screen detail leaves out lines and
// symbols that would only cover pixels covered already, with the same
// picture (see line_player.h).
void PlayRecording(QPainter& painter, const Recording& recording, const DeviceViewport& viewport,
                   bool paper = false, ReplayDetail detail = ReplayDetail::Full);

// The paint of a slot's picture box of `size` pixels: the background, the
// slot's recording under the view its last replay set up (PictureViews),
// and the legend cover of view area 2. Call PaintPlot(slot, activeForm)
// first. The marker and zoom box of active mode are drawn after this, in
// XOR, by plot interaction.
// Onto the screen (a widget) the picture is played once into an image kept
// per slot and shown from it until the recording, its view or the size
// changes: a repaint that changes nothing costs a copy, not a replay.
void ReplayMetafile(QPainter& painter, int slot, QSize size);
// How many times a picture was played by ReplayMetafile so far.
int ReplayCount();
// Drops the kept pictures (a fresh start).
void ForgetPictures();
