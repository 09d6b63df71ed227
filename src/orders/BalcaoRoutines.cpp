/*
 * Helpers for the order screen: wrapping a button caption into lines, loading a picture file into
 * a pixmap, and fixing a grid's row height.
 */
#include "orders/BalcaoRoutines.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QStringList>
#include <QTableView>

QString QuebraLegenda(const QString &text) {
    QString rest = text.trimmed();
    QStringList lines;
    int p = 11;
    // Position p of rest, counted from 1; position 0 reads as position 1 and
    // a position beyond the end holds no blank.
    const auto blankAt = [&rest](int position) {
        const int i = qMax(position, 1) - 1;
        return i < rest.size() && rest.at(i) == QLatin1Char(' ');
    };
    do {
        if (blankAt(p)) {
            const int cut = qMax(p, 1) - 1;
            lines << rest.left(cut);
            // The trailing blank lets the same backward search split off a last word that fits,
            // which leaves rest blank and ends the loop; "GRANDE " breaks at index 6.
            rest = rest.mid(cut + 1).trimmed() + QLatin1Char(' ');
            p = 13;
        }
        --p;
    } while (p >= 0 && !rest.trimmed().isEmpty());
    if (!rest.trimmed().isEmpty())
        lines << rest.trimmed();
    if (lines.size() > 5)
        return QString();
    return lines.join(QLatin1Char('\r'));
}

QPixmap CarregaJpeg(const QString &fileName) {
    if (!QFileInfo(fileName).isFile())
        return QPixmap();
    QImageReader reader(fileName);
    // Applies the orientation stored in the file's metadata, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void FixaAlturaLinhas(QTableView *grid, int height) {
    if (!grid)
        return;
    QHeaderView *rows = grid->verticalHeader();
    // Lowered first when height is smaller, so the header's minimum cannot keep rows taller than
    // asked.
    rows->setMinimumSectionSize(qMin(height, rows->minimumSectionSize()));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(height);
}
