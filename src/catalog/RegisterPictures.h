#pragma once
// The picture of a register row (a product group, a paid complement): the
// box beside the register's fields, the open-picture dialog, and the files
// kept under the pictures folder (catalog/Pictures.h).
#include "shell/RegisterKit.h"

#include <functional>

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

// A code register whose rows each have a picture "<prefix><code in six
// digits>" (product groups "G", paid complements "CP"): the picture box
// beside the fields, shown again for the code in the code field after
// "Novo", a save and every row shown, and "&Alterar Imagem".
class PictureRegisterWindow : public CodeRegisterWindow {
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;   // "Icone do Produto"
    QLabel *Image3 = nullptr;         // the picture
    QPushButton *BitBtn2 = nullptr;   // "&Alterar Imagem"

    // The picture file chosen for "&Alterar Imagem"; an empty text cancels.
    // Opens the picture dialog unless a test replaces it.
    std::function<QString()> choosePicture;

    void BitBtn2Click();   // "&Alterar Imagem"
    // Shows the picture of the code in the code field; rewrites a
    // whole-number code with six digits.
    void LoadPicture();

protected:
    // As CodeRegisterWindow, the pictures named with `prefix`.
    PictureRegisterWindow(const char *objectName, const QString &caption, const QString &title, const QSize &size,
                          const QString &listSql, const QString &codeColumn, Texts texts, const QString &prefix,
                          QWidget *parent);
    // Puts the picture box on the body (MakePictureBox), where the window
    // wants it in its tab order.
    void AddPictureBox();
    void Proposed() override { LoadPicture(); }
    void Saved(qint64, int) override { LoadPicture(); }

private:
    QString prefix_;
};

} // namespace regkit
