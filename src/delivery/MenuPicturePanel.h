#pragma once
// The picture panel of the digital menu windows: the stored picture shown in
// its frame, the hint texts under it, "&Alterar Imagem" and the picture
// dialog. Choosing a file stores it stretched to the menu size (the old
// picture stays when the new one cannot be read or written).
#include "delivery/MenuStore.h"
#include "platform/FbClient.h"

#include <QSize>
#include <QString>
#include <QStringList>

class QFileDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace delivery {

struct MenuPicturePanel {
    QLabel *Image1 = nullptr;             // the picture, at its stored size
    QList<QLabel *> hints;                // the texts under it
    QToolButton *SpeedButton = nullptr;   // "&Alterar Imagem"
    QFileDialog *OpenPictureDialog1 = nullptr;
    QSize size;

    // Lays the panel out in `parent` from (left, top): the picture of `size`,
    // the hints and the button under it.
    void Build(QWidget *parent, QWidget *dialogOwner, int left, int top, const QSize &pictureSize,
               const QStringList &hintTexts, const char *buttonName);
    // The right-hand column of the menu windows, the last `columnWidth`
    // pixels of `panel`: the panel with the menu picture's size and its
    // three hints (as wide as the column) at the top, and "&2-Retornar" at
    // the foot (answered: the window connects it).
    QPushButton *BuildColumn(QWidget *panel, QWidget *dialogOwner, int columnWidth);
    // Shows the stored picture of that file; empty when missing or unreadable.
    void Show(const QString &path);
    // Asks for a file and stores it under `path`; false when cancelled or
    // refused (the reason shown). Shows the new picture on success.
    bool Replace(const QString &path);
};

// The rows of the groups list both menu windows show: ID, CODIGO (null when
// the group has none), NOME, ATIVO.
fb::Result MenuGroupRows(const QVector<MenuGroup> &groups);

} // namespace delivery
