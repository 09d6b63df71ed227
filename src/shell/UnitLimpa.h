#pragma once
// "Inicializa Arquivos": empties chosen groups of tables. The operator marks
// each of five groups with "S" and confirms.
//
// Each group runs its statements in one transaction: it empties all of its
// tables or, when any statement fails (a row locked on another workstation, a
// lost connection), none of them. The message at the end names the groups
// that were emptied and those that were left as they were, and says so when
// nothing was marked.
//
// The main window opens it behind its guard (an authoriser who is a master):
//
//     TFormLimpa form(this);
//     form.exec();
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The groups are the window's rows, numbered 1 to 5 from the top.
constexpr int kResetGroupCount = 5;
// The row's caption ("Arquivo de Produtos" ... "Controle de Caixa/Faturamento").
QString ResetGroupCaption(int row);
// The row's statements, in the order they run.
QStringList ResetGroupStatements(int row);

struct ResetOutcome {
    QList<int> emptied;    // rows whose statements all ran and were committed
    QList<int> failed;     // rows left untouched
    QStringList reasons;   // per failed row, in the same order: why
};

// Runs the rows given, in that order, each in a transaction of its own; a row
// that fails is rolled back and the next rows still run.
ResetOutcome RunDataReset(const QList<int> &rows);
// The text shown after a run: "|       Processo Concluindo       |" and the
// groups emptied when all went well; the groups emptied, those left untouched
// and why, when some failed; that nothing was done when nothing was marked.
QString DataResetMessage(const ResetOutcome &outcome);

class TFormLimpa : public QDialog {
    Q_OBJECT
public:
    explicit TFormLimpa(QWidget *parent = nullptr);

    QFrame *Panel3;        // the frame
    QLabel *Panel7;        // title "Inicializa Arquivos"
    QFrame *Panel1;        // the body
    QLabel *Label11;       // "Marque  S para os arquivos que deseja zerar"
    QLabel *Label1;        // "Arquivo de Produtos"
    QLineEdit *Edit2;      // row 1
    QLabel *Label2;        // "Ficha de Movimento do estoque"
    QLineEdit *Edit3;      // row 2
    QLabel *Label3;        // "Contas a Receber"
    QLineEdit *Edit4;      // row 3
    QLabel *Label4;        // "Contas a Pagar"
    QLineEdit *Edit5;      // row 4
    QLabel *Label5;        // "Controle de Caixa/Faturamento"
    QLineEdit *Edit6;      // row 5
    QPushButton *BitBtn2;  // "Retornar"
    QPushButton *BitBtn3;  // "Confirmar"

    // The field of row 1..5.
    QLineEdit *RowField(int row) const;

    void FormShow();
    // Leaving a field: anything but "S" or "N" becomes "N".
    void EditExit(QLineEdit *edit);
    // Runs the marked groups and shows what was done. When every marked group
    // was emptied the window closes; when some failed it stays open with
    // only the failed rows still marked, so "Confirmar" can try them again.
    void BitBtn3Click();
    void BitBtn2Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
