/*
 * Builds a picture column for a menu group: a framed picture label, hint lines under it, a button
 * to change the picture and one file dialog. Build must run first, since Show and Replace use the
 * label, the dialog and the stored size. Replace lets the user pick a file, stores it at the given
 * path through StoreMenuPicture and shows it again from that path. MenuGroupRows turns menu groups
 * into a result with ID, CODIGO, NOME and ATIVO columns.
 */
#include "delivery/MenuPicturePanel.h"

#include "delivery/MenuStore.h"
#include "shell/RowsModel.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"

#include <QFileDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace delivery {

void MenuPicturePanel::Build(QWidget *parent, QWidget *dialogOwner, int left, int top, const QSize &pictureSize,
                             const QStringList &hintTexts, const char *buttonName) {
    size = pictureSize;
    // The label is two pixels larger than the picture each way, room for the box frame around it.
    Image1 = Child<QLabel>(parent, "Image1", QRect(QPoint(left, top), pictureSize + QSize(2, 2)));
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    int y = Image1->geometry().bottom() + 6;
    // Hints are at least 300 wide; a 200-wide picture still gets 300-wide hints.
    const int width = std::max(pictureSize.width() + 2, 300);
    // Hint labels are named Label3, Label4 and so on, in the order of `hintTexts`.
    int n = 3;
    for (const QString &text : hintTexts) {
        const QByteArray name = "Label" + QByteArray::number(n++);
        QLabel *hint = MakeLabel(parent, name.constData(), text, QRect(left, y, width, 18));
        hint->setFont(PixelFont(12));
        hints << hint;
        y += 20;
    }
    // The button sits 4 pixels below the last hint: with three hints, y is the picture's bottom +
    // 6 + 60.
    SpeedButton = MakeButton<QToolButton>(parent, buttonName, QStringLiteral("&Alterar Imagem"),
                                          QRect(left, y + 4, 180, 36), "insert-image");
    SpeedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton->setFont(PixelFont(13, true));

    OpenPictureDialog1 = new QFileDialog(dialogOwner);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setNameFilters({QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp)")});
    OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenPictureDialog1->setWindowTitle(QStringLiteral("Abrir imagem"));
}

QPushButton *MenuPicturePanel::BuildColumn(QWidget *panel, QWidget *dialogOwner, int columnWidth) {
    // The column is right-aligned in the panel: its left edge is the panel width minus
    // `columnWidth`.
    const int left = panel->width() - columnWidth;
    Build(panel, dialogOwner, left, 8, kMenuPictureSize,
          {QStringLiteral("Selecione uma imagem para o grupo"), QStringLiteral("Escolha uma imagem mais quadrada possivel"),
           QStringLiteral("Pode ser imagem tipo JPG, BMP ou PNG")},
          "SpeedButton1");
    // Hints are narrowed to the column less 12 pixels, replacing the width Build gave them.
    for (QLabel *hint : hints)
        hint->resize(columnWidth - 12, hint->height());
    auto *back = MakeButton<QPushButton>(panel, "BitBtn1", QStringLiteral("&2-Retornar"),
                                         QRect(left, panel->height() - 52, 180, 40), "go-previous");
    back->setFont(PixelFont(13, true));
    return back;
}

void MenuPicturePanel::Show(const QString &path) {
    // Cleared first, so a picture that fails to load leaves the label empty instead of showing the
    // previous one.
    Image1->clear();
    const QImage picture = LoadMenuPicture(path);
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture));
}

bool MenuPicturePanel::Replace(const QString &path) {
    // A cancelled dialog or an empty selection answers false.
    if (OpenPictureDialog1->exec() != QDialog::Accepted || OpenPictureDialog1->selectedFiles().isEmpty())
        return false;
    QString error;
    if (!StoreMenuPicture(OpenPictureDialog1->selectedFiles().constFirst(), path, size, &error)) {
        msg::Warn(error);
        return false;
    }
    Show(path);
    return true;
}

fb::Result MenuGroupRows(const QVector<MenuGroup> &groups) {
    return RowsOf({"ID", "CODIGO", "NOME", "ATIVO"}, groups, [](const MenuGroup &g) {
        // A group without a code gets a null value in CODIGO.
        return QVariantList{g.id, g.codigo ? QVariant(*g.codigo) : QVariant(), g.nome, g.ativo};
    });
}

} // namespace delivery
