#pragma once
// The picture of a register row (a product group, a paid complement): the
// box beside the register's fields, the open-picture dialog, and the files
// kept under the pictures folder (catalog/Pictures.h).
#include "shell/RegisterKit.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace regkit {

// The open-picture dialog of the picture buttons; an empty text when cancelled.
QString ChoosePictureFile(QWidget *parent);

// Shows the picture file in the box, or an empty box when the file is
// missing or unreadable (no message).
void ShowPicture(QLabel *box, const QString &path);

// The picture of a register row (a group, a complement) at the right top of
// the body: the box "Icone do Produto" with the picture, and under it the
// button "&Alterar Imagem".
struct PictureBox {
    QGroupBox *GroupBox1;
    QLabel *Image3;
    QPushButton *BitBtn2;
};
PictureBox MakePictureBox(QWidget *body);

// Shows the picture "<prefix><code>" of the code in the field, the field
// rewritten with six digits when it holds a whole number; an empty box for
// an empty field or any other text.
void ShowCodePicture(QLineEdit *codeField, QLabel *box, const QString &prefix);

// Stores the chosen file as the picture "<prefix><code in six digits>", a
// failure telling the user why. An empty choice changes nothing and answers
// false.
bool ReplacePicture(const QString &source, const QString &prefix, qint64 code);

} // namespace regkit
