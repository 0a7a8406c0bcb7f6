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
// changes: a repaint that changes nothing costs a copy, not a replay. The
// kWholePictures slots shown last keep it whole; older ones keep it packed
// (PackPicture), up to kPackedPictureBytes in all, and unpack it when shown
// again.
void ReplayMetafile(QPainter& painter, int slot, QSize size);
constexpr int kWholePictures = 2;
constexpr size_t kPackedPictureBytes = size_t{8} << 20;  // about a screenful of whole pixels
// How many times a picture was played by ReplayMetafile so far.
int ReplayCount();
// How many slots keep a played picture now, and the bytes of those images.
int KeptPictures();
size_t KeptPictureBytes();
// An RGB32 image as 8-bit indices into its own colours (null when it has
// more than 256), and back to RGB32, pixel for pixel the same.
QImage PackPicture(const QImage& rgb);
QImage UnpackPicture(const QImage& packed);
// Drops the kept pictures (a fresh start).
void ForgetPictures();
