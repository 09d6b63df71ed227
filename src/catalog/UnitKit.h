#pragma once
// The compositions window (".: Composição de Custo :."): the list of
// composite products, the creation of one by a new code ("Novo Kit"), its
// name, price and kitchen printer ("Confirma"), its deletion, and the way to
// its parts (TFormKitItens). The menu opens a read-only list of the
// composites (TFormVerKits), the kit list and the recipe card of the
// highlighted composite in the report preview, and a help text (TFormAjuCom).
//
// The fields show the highlighted composite; what is typed is stored only by
// "Confirma", and a save that fails says so and keeps the typed fields. A
// composite with sales or stock movements is never deleted: its history
// stays whole for the closing and sales reports.
#include "catalog/KitStore.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RowsModel;

class TFormKit : public QDialog {
    Q_OBJECT
public:
    explicit TFormKit(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // header "Composição de Pratos e Drinks / Kits"
    QFrame *Panel3;              // the body
    QMenuBar *MainMenu1;         // "&1-Manutenção", "&2-Relatórios", "&3-Ajuda"
    QLineEdit *DBEdit1;          // "Codigo" (read only)
    QLineEdit *Edit1;            // the new code, over "Codigo"
    QLineEdit *DBEdit2;          // "Nome"
    QLineEdit *DBEdit6;          // "Valor"
    QLineEdit *DBEdit3;          // "Imp Coz (1..4)"
    QTableView *DBGrid2;         // the composites
    QPushButton *BitBtn1;        // "Novo Kit"
    QPushButton *BitBtn2;        // "Excluir"
    QPushButton *BitBtn3;        // "Incluir/Alterar" / "Composição"
    QPushButton *BitBtn6;        // "Confirma"
    QToolButton *SpeedButton4;   // "Retornar"

    // The composites as the last refresh read them; the highlighted one.
    const QVector<catalog::Composite> &Composites() const { return list_; }
    int CurrentRow() const;

    // Opens the parts window of the composite; the application may replace
    // it (tests answer it), by default TFormKitItens modal.
    std::function<void(const catalog::Composite &)> openParts;

    void BitBtn1Click();   // "Novo Kit"
    void Edit1Exit();      // leaving the new code
    void BitBtn2Click();   // "Excluir"
    void BitBtn3Click();   // the composite's parts
    void BitBtn6Click();   // "Confirma"
    void SpeedButton4Click();
    void AVisualizarArquivos1Click();
    void ARelatoriosdosKits1Click();
    void BImprimirComposio1Click();
    void AComoUtilizarosKits1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Refresh(const QString &moveTo = QString());
    void ShowRow(int row);
    void MoveTo(int row);

    RowsModel *model_;
    QVector<catalog::Composite> list_;
};

// ".: Ver Kits / Composições:.": the composites, read only; a double click,
// any key in the list or "Retorna" closes it.
class TFormVerKits : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerKits(QWidget *parent = nullptr);
    QFrame *Panel1;
    QLabel *Panel2;
    QTableView *DBGrid1;
    QPushButton *BitBtn1;   // "Retorna"

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RowsModel *model_;
};

// "Ajuda - Como utilizar a composição de Pratos / drinks".
class TFormAjuCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormAjuCom(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;   // "Retornar"
    static QString HelpText();
};
