#pragma once
// ".: Ver Caixas :.": the list of numbered cash periods (CONTDATA), newest
// first, from which a user picks one for a cash-period field. The choice is
// the caption of Label1 (empty until a row is picked):
//
//     const QString picked = PickCashPeriod(this);   // "" when nothing picked
//
// A click on a row picks it and leaves the list open; a double click, or any
// character key in the list (Enter and Escape included), picks the current
// row and closes it. Arrow keys only move.
#include "shell/RowsModel.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QRadioButton;
class QGroupBox;
class QShowEvent;
class QTableView;

class TFormVerCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerCaixa(QWidget *parent = nullptr);

    QFrame *Panel1;             // the frame
    QLabel *Panel2;             // title "Selecione um Caixa"
    QFrame *Panel3;             // the body
    QTableView *DBGrid1;        // DATA, CAIXA
    QGroupBox *RadioGroup1;
    QRadioButton *RadioLast60;  // "Ultimos 60 Caixas" (item 0)
    QRadioButton *RadioAll;     // "Todos os caixas" (item 1)
    QLabel *Label1;             // the picked number, off the window
    RowsModel QFat;

    // The list statement: the last 60 periods, or all of them.
    static QString ListSql(bool all);

    void FormShow();
    void RadioGroup1Click();
    // Copies the current row's number into Label1; `close` ends the window.
    void Pick(bool close);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Reload(bool all);
    bool shown_ = false;
};

// Opens the list modally and answers the picked number as text ("" when none).
QString PickCashPeriod(QWidget *parent);

// What a cash-period field takes from the list: the first five characters of
// the pick, or "0" when they are not a whole number.
QString CashFieldText(const QString &picked);
