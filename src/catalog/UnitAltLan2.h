#pragma once
// "Altera Lancamento": every ledger row of one product in a period, of
// whatever kind; only the row itself is changed or deleted.
// "&Alterar Lanc." opens the row's fields for editing and "&Confirma" writes
// them (then the window closes); "&Excluir" deletes the current row after a
// question and reads the list again. Moving in the list shows the row in
// the fields and closes them.
#include "shell/RowsModel.h"

#include <QDate>
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormAltLan2 : public QDialog {
    Q_OBJECT
public:
    TFormAltLan2(const QString &code, const QDate &from, const QDate &to, QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Alterar Lançamentos"
    QFrame *Panel3;          // the body
    QTableView *DBGrid1;
    RowsModel Pesquisa;
    QToolButton *First, *Prior, *Next, *Last;  // DBNavigator1
    QLineEdit *DBEdit1;      // "Codigo" (read-only)
    QLineEdit *DBEdit2;      // "Data"
    QLineEdit *DBEdit3;      // "Historico"
    QLineEdit *DBEdit4;      // "Entrada"
    QLineEdit *DBEdit5;      // "Saida"
    QPushButton *BitBtn1;    // "&Alterar Lanc."
    QPushButton *BitBtn2;    // "&Confirma"
    QPushButton *BitBtn3;    // "&Excluir"
    QPushButton *BitBtn4;    // "&Retornar"

    void FormShow();
    void ReadList();
    void BitBtn1Click();
    // Answers whether the row was changed.
    bool BitBtn2Click();
    void BitBtn3Click();
    void MoveTo(int row);
    int CurrentRow() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowRow();
    void SetFieldsEnabled(bool on);
    QString code_;
    QDate from_, to_;
    bool shown_ = false;
};
