#pragma once
// ".: Inserir Itens :.": adds items to one delivery order. The desk opens it
// with F3 for the selected order, shows it modally and frees it; after each
// stored item the window calls `itemStored`, where the desk refreshes its
// labels and total (SpeedButton13, soma):
//
//     TFormInsItens2 form(Label10->text(), this);
//     form.itemStored = [this] { SpeedButton13Click(); somaClick(); };
//     form.exec();
//
// An item is chosen by its code, by a product button of the touch area
// (groups, then products and kits), by the product search (F2 or "0") or,
// typing "/", as a pizza of several flavours. Sizes, the scale and the
// complements offered (the product's accompaniments and its group's paid
// complements) work as on the order screen. "Confirmar" stores the item and
// its chosen complements in one transaction (delivery::StoreDeliveryItem);
// F11, "F11-Retornar" or the close box end the window.
#include "orders/Complements.h"
#include "platform/Money.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class FocusFlow;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QShowEvent;
class QTableView;
class QToolButton;

namespace orders {
class TouchGrids;
struct ProductInfo;
}
class QStandardItemModel;

class TFormInsItens2 : public QDialog {
    Q_OBJECT
public:
    // `order`: the order's DELIVERE.ID as text (kept in Label1).
    explicit TFormInsItens2(const QString &order, QWidget *parent = nullptr);
    ~TFormInsItens2() override;

    // Called after each item is stored (the desk's refresh and total).
    std::function<void()> itemStored;

    // The complement list (Acompanha): "X" offered and not taken, empty
    // taken; at most 20 characters of text.
    using AcompanhaRow = orders::Complements::Row;
    QVector<AcompanhaRow> Acompanha;

    QLabel *Label1;            // order number (hidden)
    QLineEdit *Edit1;          // item code
    QLabel *Label4;            // item name
    QLineEdit *Edit3;          // quantity
    QLabel *Label27;           // "Pizza"
    QComboBox *ComboBox1;      // size selector
    QLabel *Label5;            // unit price without complements
    QLineEdit *Edit2;          // observation
    QTableView *DBGrid4;       // complement list
    QLineEdit *Edit44;         // typed complement
    QToolButton *SpeedButton30;  // adds the typed complement
    QPushButton *BitBtn1;      // "Confirmar"
    QPushButton *BitBtn2;      // "F11-Retornar"
    QToolButton *SpeedButton1; // "F2": product search
    QToolButton *BtnFechar;    // close box
    QScrollArea *ScrollBox11;  // group buttons
    QScrollArea *ScrollBox10;  // product and kit buttons

    // Handlers, by their names.
    void Edit1Enter();
    void Edit1Exit();          // the item lookup
    void ComboBox1Exit(Qt::FocusReason how);  // the size choice, the list left `how`
    void Edit3Enter();         // the scale
    void Edit3Exit();
    void Edit2Exit();
    void DBGrid4DblClick(int row);
    void SpeedButton30Click();
    void SpeedButton1Click();
    void BitBtn1Click();       // "Confirmar"
    void BitBtn2Click();       // "F11-Retornar"
    void GroupClick(const QString &groupCode);
    // The kitchen printer code of the next item (first character of the
    // product's CLAS, "1" when empty), set by the last lookup.
    QString ItemPrinterCode() const { return printer_; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Build();
    void BuildGroups();
    void ShowComplements();
    void PriceFraction();
    void PriceSize();          // the price of the size shown
    void ShowSizes();
    void ReleaseScale();
    QString Code() const;

    QString order_;
    QString printer_ = QStringLiteral("1");
    int optionMaskB_ = 0;
    bool groupsBuilt_ = false;
    orders::TouchGrids *grids_ = nullptr;
    FocusFlow *focus_ = nullptr;
    QStandardItemModel *complementsModel_ = nullptr;
};
