#pragma once
// ":: Configura Etiqueta Balança ::": how the price labels printed by a
// scale are to be read - one of six layouts (EMPRESA.CONFIGBALANCA, 0 to 5)
// and whether scale labels are used at all (EMPRESA.USARBALANCA, "S"/"N").
// Loaded when created; "Confirmar" rewrites both columns, "Retornar" leaves
// them as they were.
#include <QDialog>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormSConfBal : public QDialog {
    Q_OBJECT
public:
    explicit TFormSConfBal(QWidget *parent = nullptr);

    static const QStringList &Layouts();   // the six captions, in order

    QFrame *Panel1;            // frame
    QLabel *Panel2;            // title bar
    QFrame *Panel3;            // content
    QLabel *Label1;            // header
    QGroupBox *RadioGroup1;    // "| Configuração"
    QButtonGroup *RadioItems;  // the six layouts, ids 0..5
    QLabel *Label2;            // the letters explained
    QLineEdit *Edit1;          // "Usar Etiqueta de Balança (S/N)"
    QPushButton *BitBtn1;      // "Confirmar"
    QPushButton *BitBtn2;      // "Retornar"

    // Position of the chosen layout; -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int position);
    bool Loaded() const { return loaded_; }

    void FormCreate();
    void FormShow();
    // Saves and closes; false (window open, nothing saved) on a database
    // error or when the row could not be read.
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildWindow();
    void ShowError(const QString &text);
    bool loaded_ = false;
};
