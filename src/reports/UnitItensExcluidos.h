#pragma once
// "Log dos produtos e comandas Excluidas no sistema": the items removed from
// tabs and the tabs cancelled, as the order screen records them (each event
// in LOG, its item lines in ITEMDELETE), newest first, in a read-only grid.
#include "shell/RowsModel.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QTableView;

class TFormItemExcluidos : public QDialog {
    Q_OBJECT
public:
    explicit TFormItemExcluidos(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Panel2;
    QFrame *Panel3;
    QTableView *DBGrid1;
    QPushButton *BitBtn1;  // "Fechar"
    RowsModel Atualiza;

    static QString ListSql();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
