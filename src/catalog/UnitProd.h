#pragma once
// ".:  Cadastro de Produto  :.": the product register. A product is created
// by typing its code and leaving the field ("Cadastra?"; the code "&Novo"
// proposed is created without the question, and a click that left the field
// keeps the cursor where it put it), then edited in the fields and saved
// with "&Confirmar / Salvar": name, group, unit, supplier,
// minimum, location, cost, sale and promotion prices, the five pizza size
// prices and size names (MOEDA), kitchen printer, composite, scale and
// "não juntar" flags. A product without stock rows is offered its initial
// stock row after the save, in a box that belongs to that product: showing,
// creating ("&Novo" included) or deleting another product closes it with
// nothing written. The window also keeps the accompaniment lines
// (ACOMPANHA), the product picture, the product list with its navigator,
// the quick search box and the pizza option (EMPRESA.VENDA).
//
// Several workstations share the catalogue: a save (or a move in the list
// that posts the edits) writes only the fields the user changed, and when
// another workstation changed the product since it was shown nothing is
// written: the window says so and shows the product as it is now. The code
// "&Novo" proposed, taken meanwhile by another workstation's new product,
// creates the product at the next code, and the window says so. "&Novo"
// over typed text asks before dropping it. A product is saved only with a
// name, and one created here and left without a name and a price (by
// "&Novo", another product shown, or closing) is deleted: no product is
// left for a waiter to sell at 0,00.
//
// A save that fails says why and leaves the fields as typed. A product with
// stock movements or sales is never deleted with its history: "&Excluir"
// refuses it and says why. What is read and written goes through
// catalog::ProductStore; the window lays out, checks what was typed, calls
// and shows.
//
// Leaving the code field empty closes the window; while the catalogue has
// no product a hint beside the field (and in it) tells a new user to type a
// code or press "&Novo" first.
//
//     TFormProd form(this);
//     form.exec();
#include <QDialog>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;

class TFormProd : public QDialog {
    Q_OBJECT
public:
    explicit TFormProd(QWidget *parent = nullptr);
    ~TFormProd() override;

    // Chooses the picture file for "&Alterar Imagem"; an empty answer changes
    // nothing. Opens the open-picture dialog unless replaced (tests do).
    std::function<QString(QWidget *parent)> choosePicture;
    // Opens the composition window of the product (code, name, sale price as
    // shown); when not set, the composition window TFormKitItens, modal.
    std::function<void(const QString &code, const QString &name, const QString &price)> openComposition;

    QFrame *Panel1;               // the frame
    QLabel *Panel2;               // title bar "Cadastro de Produtos "
    QFrame *Panel3;               // the body
    QFrame *Panel4;               // the button bar
    QToolButton *SpeedButton13;   // "&Novo"
    QToolButton *SpeedButton14;   // "&Excluir"
    QToolButton *SpeedButton21;   // "[F2] - Peq/nome"
    QToolButton *SpeedButton20;   // "[F3] - Pes/Codigo"
    QFrame *DBNavigator2;         // first, prior, next, last over the list
    QToolButton *NavFirst, *NavPrior, *NavNext, *NavLast;
    QToolButton *SpeedButton16;   // "&Saida"

    QLineEdit *Edit1;             // "Codigo"
    QLabel *LabelDica;            // beside "Codigo" while the catalogue is empty: type a code or "&Novo"
    QComboBox *DBLookupComboBox3; // "Grupo": CLASSE
    QLineEdit *DBEdit2;           // "Produto": NOME
    QLineEdit *DBEdit4;           // "Unidade": UNIDADE
    QLabel *Label31;              // "Estoque do Produto"
    QComboBox *DBLookupComboBox1; // "Fornecedor": FORNECEDOR
    QLineEdit *DBEdit11;          // "Minimo": MINIMO
    QLineEdit *DBEdit20;          // "Produto Balança": BALANCA
    QLineEdit *DBEdit14;          // "Locação": LOCACAO
    QLineEdit *DBEdit9;           // "Custo": CUSTO
    QLineEdit *DBEdit8;           // "Venda ": VALOR
    QLineEdit *DBEdit17;          // "Promoção": CUBAGEM
    QLabel *DBText1;              // "Ult Entrada": DATAENTRADA
    QLabel *DBText2;              // "Ult Saida": DATASAIDA
    QLabel *DBText3;              // "Vlr Contabil": CONTABIL
    QLineEdit *DBEdit3;           // kitchen printer: CLAS
    QLineEdit *DBEdit18;          // "Composião": COMPOSICAO
    QToolButton *SpeedButton17;   // "Composição"
    QCheckBox *CheckBox2;         // "... (não juntar)": JUNTAR
    QToolButton *SpeedButton18;   // "&Confirmar / Salvar"

    QGroupBox *GroupBoxImagem;    // "Icone do Produto"
    QLabel *Image4;               // the product picture
    QToolButton *SpeedButton19;   // "&Alterar Imagem"

    QCheckBox *CheckBox1;         // "Opção Pizzaria": EMPRESA.VENDA
    QGroupBox *GroupBoxPizza;     // "| Tabela de preços pizza |"
    QLineEdit *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;             // size names, MOEDA 1 to 5
    QLineEdit *DBEdit5, *DBEdit13, *DBEdit6, *DBEdit7, *DBEdit16; // size prices 1 to 5

    QGroupBox *GroupBoxAcomp;     // "| Adcionar Ingrediente |"
    QLineEdit *Edit10;            // a new accompaniment line
    QToolButton *SpeedButton9;    // add
    QToolButton *SpeedButton10;   // delete ("Excluir Complemento")
    QTableView *DBGrid3;          // PRODUTO of the lines

    QTableView *DBGrid1;          // the product list: CODIGO, NOME, VALOR

    QFrame *Panel10;              // the quick search box
    QLabel *Label23;              // "Nome Pesquisa" / "Codigo Pesquisa"
    QLineEdit *Edit9;             // the search text
    QTableView *DBGrid5;          // CODIGO, NOME of up to 78 products
    QToolButton *SpeedButton22;   // closes the box

    QFrame *Panel9;               // the initial stock box
    QLabel *Label40;              // "Informe o Estoque Inicial"
    QLabel *Label41;              // "Estoque"
    QLineEdit *Edit3;             // the quantity
    QPushButton *BitBtn3;         // "Confirme"

    QTimer *Timer1;               // keeps the screen in line, every 50 ms

    // The shown product: its code and ID, or an empty code and 0 when the
    // window shows none.
    QString ShownCode() const;
    int ShownId() const;

    void FormCreate();
    void FormShow();
    void FormClose();
    void Edit1Exit();             // leaving "Codigo": look up or create
    void SpeedButton1Click();     // "&Novo": proposes the next code
    void SpeedButton7Click();     // "&Confirmar / Salvar"
    void BitBtn3Click();          // "Confirme" of the initial stock box
    void SpeedButton6Click();     // adds the accompaniment line
    void SpeedButton12Click();    // deletes the selected accompaniment line
    void SpeedButton2Click();     // "&Excluir"
    void Button1Click();          // posts the shown row and loads the list's
    void DBNavigator1Click(int button);  // 0 first, 1 prior, 2 next, 3 last
    void SpeedButton21Click();    // quick search by name
    void SpeedButton20Click();    // quick search by code
    void Edit9Change();
    void DBGrid5DblClick();
    void SpeedButton22Click();
    void SpeedButton8Click();     // "&Alterar Imagem"
    void CheckBox1Click();        // "Opção Pizzaria"
    void SpeedButton5Click();     // "Composição"
    void SpeedButton4Click();     // "&Saida"
    void Timer1Timer();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    // Shows the quick search panel under its caption, empty, the cursor in it
    // (Edit9Change tells by the caption which column it searches).
    void OpenQuickSearch(const QString &caption);
    void ConnectControls();
    // The shown product read again by code (the first row with it); false
    // when there is none.
    bool LoadShown(const QString &code);
    // Fills the fields from the shown product (discarding unsaved edits),
    // with its stock, accompaniment lines and picture.
    void ShowProduct();
    void LoadPicture();
    void LoadStock();
    void LoadAccompaniments();
    void LoadList();
    void LoadCombos();
    void LoadSizeNames();
    // Moves the list to the first row with that code (without loading it).
    void LocateList(const QString &code);
    // Writes the changed fields of the shown row (and IPI 7746); false, after
    // saying why, when it could not.
    // *changed tells whether a column other than IPI was written.
    bool PostShown(bool *changed = nullptr);
    // Opens the initial stock box for the product `code`: the box belongs to
    // it, and "Confirme" writes to it whatever the window shows meanwhile.
    void ShowInitialStock(const QString &code);
    // Closes the box without writing anything.
    void CloseInitialStock();
    // The empty catalogue's hint line and placeholder, shown while the list
    // has no product.
    void ShowEmptyCatalogHint();
    // Runs a write of the shown product; when another workstation changed
    // or deleted it meanwhile (the write refused), the product is shown as
    // it is stored now before the refusal goes on to be told.
    void SeenChangedElsewhere(const std::function<void()> &write);
    // The shown product read again and shown with the list and the size
    // names (the first product by name when it is gone).
    void ShowAsStored();
    // True when a field, a list or a size name holds another value than the
    // shown product (and the size names) as read.
    bool HasTypedEdits() const;
    // Deletes the product this window created when nothing was saved to it.
    void DropCreated();

    QMap<QString, QVariant> shown_;  // the shown row, by column
    bool hasShown_ = false;
    QStandardItemModel *listModel_;
    QStandardItemModel *acompModel_;
    QStandardItemModel *searchModel_;
    bool syncing_ = false;   // the program moves the list
    bool inExit_ = false;    // Edit1Exit is running
    // The fields that hold numbers, each with the name a message gives it.
    struct NumberField {
        QLineEdit *field;
        QString caption;
    };
    QVector<NumberField> NumberFields() const;
    QString initialStockCode_;  // the product the open initial stock box belongs to
    QString proposedCode_;   // the code "&Novo" proposed, until a product has it
    int createdId_ = 0;      // the product this window created, until it is left
    QString createdCode_;
    QStringList sizeNamesRead_;  // the five size names as read
    bool leftByClick_ = false;  // "Codigo" was left by a click on another control
    bool closed_ = false;
};
