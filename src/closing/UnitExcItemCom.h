#pragma once
// "Remover itens da comanda": chooses quantities of the lines of one open
// tab and removes them with a reason, leaving the audit trail (see
// TabMaintenance.h), then offers the ticket with the manager's signature
// line. The order screen's "Excluir Item" fills the tab label (Label5), the
// current line's unit price and name (two hidden labels) and who authorised
// it:
//
//     TFormExcItemCom f(screen.ScreenWindow());
//     f.Label5->setText(label);
//     f.Authoriser = closing::AuthoriserOfCommand(promptWaived);
//     f.exec();
//
// Nothing reaches the database before "Confirmar remocao"; the quantities
// chosen stay between 0 and what each line had when the window read it.
#include "closing/TabMaintenance.h"
#include "orders/OrderScreen.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <optional>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;
class RowsModel;

class TFormExcItemCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormExcItemCom(QWidget *parent = nullptr);

    QFrame *Panel1;             // the frame
    QLabel *Panel2;             // title "Remover itens da comanda"
    QFrame *Panel3;             // the white body
    QLabel *Label4;             // "Comanda:"
    QLabel *Label5;             // the tab label
    QLabel *Label6;             // "Garcom:"
    QLabel *Label7;             // "-" (nothing fills it)
    QLabel *LabelValor;         // hidden: the order screen's unit price
    QLabel *LabelNome;          // hidden: the order screen's product name
    QTableView *DBGrid1;        // the lines
    QFrame *PanelSelecao;       // the selection panel
    QLabel *LabelProduto;       // the current line's product
    QLabel *LabelDisponivel;    // its available quantity
    QToolButton *BtnMenos;      // "-"
    QLineEdit *Edit2;           // quantity to remove
    QToolButton *BtnMais;       // "+"
    QToolButton *BtnTudo;       // "Tudo"
    QToolButton *BtnLimpar;     // "Limpar"
    QToolButton *SpeedButton1;  // "Aplicar quantidade"
    QLineEdit *Edit1;           // the reason
    QPushButton *BitBtn1;       // "Cancelar  (Esc)"
    QPushButton *BitBtn2;       // "Confirmar remocao" (default button)

    // Who authorised the removal (recorded in the audit).
    QString Authoriser;

    // The in-memory lines (Quant = RemovalLine::remove).
    const QVector<closing::RemovalLine> &Mesa() const { return mesa_; }
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // The removal once committed (empty before).
    const std::optional<closing::RemovedItems> &Done() const { return done_; }

    void FormShow();
    void AtualizarSelecao();
    void ValidarQuantidade(bool warn, double x);
    void LerQuantidade(bool warn);
    bool TemItemSelecionado() const;

    void DBGrid1DblClick();
    void BtnMenosClick();
    void BtnMaisClick();
    void BtnTudoClick();
    void BtnLimparClick();
    void SpeedButton1Click();
    void Edit2Exit();
    void BitBtn1Click();
    void BitBtn2Click();

    // The message when a quantity above the available one was asked.
    static QString TooMuchText();
    // The message when the quantity typed is not a number.
    static QString InvalidText();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadLines();
    void ShowRow(int row);

    QVector<closing::RemovalLine> mesa_;
    RowsModel *model_ = nullptr;
    std::optional<closing::RemovedItems> done_;
    bool shown_ = false;
    bool closing_ = false;
};

namespace closing {

// The window for the order screen's "Excluir Item", once it has passed its
// guard (option bit 1 of OptionMaskB waives the prompt).
void RemoveItemsCommand(orders::OrderScreen &screen, const QString &label, const QString &price,
                        const QString &name);

} // namespace closing
