// Pictures of plot windows for other programs: a window's recording replayed
// onto a QImage (PNG, the clipboard's image), a QSvgGenerator (SVG) or the
// printer's page layout in a PDF, so that the file shows what the window
// shows. Used by Export Picture, Copy Picture and the batch mode.
#pragma once
// The records first: they have fields named "signals", a Qt keyword macro.
#include "plot/recording.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

enum class PictureFormat { Png, Svg, Pdf, Wmf, Unknown };
// The format a file name asks for by its extension (case ignored).
PictureFormat PictureFormatOf(const QString& path);

// Paints the slot's picture into `target` of the painter's device: the
// background, the recording under the view its last replay set up, scaled
// from the picture box's size to the target, and the legend cover of view
// area 2. A slot without a picture paints the background only.
void PaintWindowPicture(QPainter& painter, int slot, const QRect& target);

// The slots' pictures stacked top to bottom on one picture of `size`
// (one slot: the whole picture).
QImage RenderPictureImage(const std::vector<int>& slots, QSize size);
QByteArray RenderPictureSvg(const std::vector<int>& slots, QSize size);

// Writes the slots' picture to path as PNG or SVG, whole or not at all;
// false with `error` set when the file could not be written.
bool WritePictureFile(const std::vector<int>& slots, QSize size, const QString& path, PictureFormat format,
                      QString& error);

// Prints the slots on one page of a PDF at path, with the print layout of
// the settings; false when printing failed (it has said why).
bool WritePicturePdf(const std::vector<int>& slots, const QString& path);

// The slots in use, in slot order.
std::vector<int> SlotsWithPictures();

// The size of a slot's picture box (its size on screen), at least 1 x 1.
QSize WindowPictureSize(int slot);
