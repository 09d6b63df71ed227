#pragma once
// Small routines the order screen's grids share: the caption of a group or
// product button, the picture of a button from a JPEG file, and the row
// height of a grid.
#include <QPixmap>
#include <QString>

class QTableView;

// Wraps a group or product name into at most five lines for a button, joined
// by carriage returns: the first line holds at most 10 characters and each
// later one at most 11, broken at the last blank that fits; when no blank
// lies within reach, the whole rest becomes the last line unbroken. A name
// that needs more than five lines gives an empty caption.
// "PIZZA GRANDE" -> "PIZZA\rGRANDE"; "REFRIGERANTES E SUCOS" stays one line.
QString QuebraLegenda(const QString &text);

// The picture of a JPEG file, as a new pixmap for a button; null when the
// file is missing or does not load.
QPixmap CarregaJpeg(const QString &fileName);

// Every row of the grid gets the given height.
void FixaAlturaLinhas(QTableView *grid, int height);
