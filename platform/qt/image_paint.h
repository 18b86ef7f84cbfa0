#pragma once
// Painting an image through Qt: the rows of its block, or the rows the engine scaled from them,
// wrapped as pictures in place (no copy of the pixels), and the whole image drawn into a
// rectangle of another size.

#include <QImage>
#include <QRect>

#include "core/view_scaling.h"

class DIBImage;
class QPainter;

// The block's bottom-up rows as a picture, with the colour table of a palette image; it is
// drawn through a vertical flip. Valid while the block is.
QImage blockPicture(const DIBImage& image);
// Draws the part of the image (top-down image pixels) with its top-left corner at `at`, one
// device pixel per image pixel, in the image's own colours.
void drawBlockRows(QPainter& painter, const DIBImage& image, const QRect& part, QPoint at);
// The scaler's last rows as a picture; valid until its next scale.
QImage scaledPicture(const ViewScaler& scaler);

// Scales the part of the image that lands in paintRect as the axes say, and draws it there.
// False when nothing was drawn: none of the picture lies there, or memory for the scaled rows
// cannot be had. throughDisplay: drawn in the display's colours (the window, not the printer).
bool paintScaled(QPainter& painter, const DIBImage& image, const ScaleAxis& x, const ScaleAxis& y,
                 const QRect& paintRect, ViewScaler& scaler, bool throughDisplay = false);

// The whole image drawn into target by the zoomed window's rule: a side that shrinks is
// averaged, a side that grows takes the nearest pixels. Only the part under paintRect is scaled
// when the picture shrinks both ways. False when nothing was drawn, as for paintScaled.
bool paintImageInto(QPainter& painter, const DIBImage& image, const QRect& target, const QRect& paintRect,
                    ViewScaler& scaler, bool throughDisplay = false);
