#pragma once
// The company's operating options: two bit masks of the one EMPRESA row,
// SCC5 (13 screen and receipt options) and SCC4 (10 operation options, seven
// of which waive the supervisor prompt), and TITULO, the word printed before
// a tab's label on tickets. Loaded when the window is created; "Confirmar"
// rewrites all three (OptionsStore reads and writes the row).
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormConfSis : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfSis(QWidget *parent = nullptr);

    // Bit of each box: boxes 1 to 13 in SCC5, boxes 14 to 23 in SCC4.
    static int BitOf(int box);

    QFrame *Panel3;       // the frame
    QLabel *Panel4;       // the title bar, "Configuração do Sistema "
    QFrame *Panel1;       // the content panel

    // CheckBox[1]..CheckBox[23] (CheckBox[0] is unused).
    QCheckBox *CheckBox[24] = {};
    QLineEdit *Edit1;     // TITULO: upper case, at most 8 characters
    QPushButton *BitBtn1; // "Confirmar"
    QPushButton *BitBtn2; // "Cancelar"

    // The masks of the checked boxes.
    int MaskA() const;  // SCC5
    int MaskB() const;  // SCC4
    // False when the row could not be read: the window then saves nothing.
    bool Loaded() const { return loaded_; }

    void FormCreate();
    void FormShow();
    // Saves and closes; answers false (window open, nothing saved) on a
    // database error.
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildWindow();
    void ShowError(const QString &text);

    bool loaded_ = false;
};
