#pragma once
// "Arquivo de Duplicatas" (title "Contas a Pagar"): looks a payable title up
// by its number on leaving Duplicata, offers to create it when none has that
// number, saves it ("F7/Con&firmar"), takes its settlement date
// ("F6/&Baixar" moves to Baixa, F7 saves it) and deletes it behind the
// master's prompt ("&Excluir", only the title shown).
//
// A save or a deletion writes over the title as this window read it: when
// another workstation changed, settled, deleted or made the title since, the
// window tells so and shows the title as it is now (finance::PayableChanged).
// "F6/&Baixar" on a title already settled says so and stays.
//
// F6 to F9 are this window's own shortcuts: they act only while it is the
// active window, never under a search, question or the supervisor prompt.
// F2 opens the desktop's calculator when one is installed (CalculatorProgram)
// and otherwise does nothing. The new-title mode belongs to one opening.
#include "finance/Payables.h"

#include <QDialog>
#include <QString>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TFormCadDupX : public QDialog {
    Q_OBJECT
public:
    explicit TFormCadDupX(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title "Contas a Pagar"
    QFrame *Panel3;              // the body
    QLineEdit *Edit1;            // "Duplicata"
    QToolButton *SpeedButton1;   // "F9/": the title search
    QLineEdit *Edit2;            // "Codigo": the supplier code
    QToolButton *SpeedButton2;   // the supplier search
    QLineEdit *Edit3;            // "Fornecedor"
    QLineEdit *MaskEdit1;        // "Emissao"
    QLineEdit *MaskEdit2;        // "Vencimento"
    QLineEdit *MaskEdit3;        // "Baixa"
    QLineEdit *Edit4;            // "Valor"
    QLineEdit *Edit5;            // "Juros"
    QPushButton *BitBtn5;        // "&Excluir"
    QPushButton *BitBtn2;        // "F6/&Baixar"
    QPushButton *BitBtn3;        // "F7/Con&firmar"
    QPushButton *BitBtn4;        // "F8/&Retornar"

    bool NewTitleMode() const { return newTitle_; }
    // The row id of the title the fields show; 0 when none.
    int ShownId() const { return shown_ ? shown_->id : 0; }

    void FormShow();
    void Edit1Exit();
    void Edit2Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn2Click();
    // Answers whether the title was written.
    bool BitBtn3Click();
    void BitBtn5Click();
    void F2Click();

    // The calculator F2 starts: the first of gnome-calculator, kcalc,
    // galculator, mate-calc, qalculate-gtk, xcalc found on the PATH; empty
    // when none is installed.
    static QString CalculatorProgram();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ClearFields();
    void Show(const QString &duplicata);
    void ShowTitle(const std::optional<finance::PayableTitle> &t);
    void ShowChanged(const finance::PayableChanged &c);
    // The title the fields were filled from, when it is the number typed.
    std::optional<finance::PayableTitle> ShownTitle() const;
    bool newTitle_ = false;
    bool opened_ = false;
    bool busy_ = false;
    std::optional<finance::PayableTitle> shown_;  // the title as read
};

// "Localiza Duplicatas": every title by number; Enter or a double click in
// the list leaves its number in SelectedCode, "Retornar" leaves it empty.
class TFormBusDupX : public QDialog {
    Q_OBJECT
public:
    explicit TFormBusDupX(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Panel2;
    QFrame *Panel3;
    QLineEdit *Edit1;            // "Duplicata"
    QPushButton *BitBtn1;        // "&Localiza"
    class QTableView *DBGrid1;
    QPushButton *BitBtn2;        // "Retornar"

    void BitBtn1Click();
    void Choose();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    class RowsModel *model_;
    bool shown_ = false;
};
