#pragma once
// The order screen ": Comandas :", the window of daily work: the tab page
// ("Comandas": a tab's entry fields and lines, the table map and the touch
// grids), the counter sale page ("Balcão") and the kitchen monitor page
// ("Monitor Cozinha"), under a ribbon of commands. Created, shown maximised
// and modally, and freed by its opener:
//
//     TFormBalcao f(parent);
//     f.exec();
//
// Creating it loads the screen (payment forms, options, groups, sizes, the
// cash period, the first tab); showing it applies the theme and the options
// and puts the focus in the tab field; closing it removes the malformed tabs
// that hold nothing.
//
// The selected tab is the text of the tab field Edit1. Every command that
// changes a tab presses the hidden buttons AtuaMesa (reload of the tab) and
// BitBtn24 (refresh of the table map); "pressing" a button means running its
// click handler, which also works while the button is hidden or disabled.
//
// The ribbon shows the command table the application layer hands the screen
// (TFormBalcao::Install): each row a caption, an icon, a guard and what it
// opens; a row whose window is not in the program yet shows disabled. The
// hand-offs to the pre-bill (F5) and the payment (F9) come the same way.
// The screen's neighbours reach it through orders::OrderScreen.
#include "orders/OrderScreen.h"
#include "orders/OrderTabs.h"
#include "platform/Money.h"
#include "shell/Actions.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class FocusFlow;
class QAbstractTableModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class TMapaMesas;
class Ribbon;
class RibbonButton;
class TFormBalcao;

// What the application layer hands the order screen: the command table of
// its ribbon (the openers act on the screen given) and the hand-offs of F5
// (pre-bill) and F9 (payment of the tab).
struct OrderScreenParts {
    std::function<std::vector<Command>(TFormBalcao &screen)> commands;
    std::function<void(orders::OrderScreen &screen)> preBill;
    std::function<void(orders::OrderScreen &screen)> payTab;
    // The item removal window, once "Excluir Item" has passed its guard: the
    // tab label, the current line's unit price ("#0.00") and product name.
    std::function<void(orders::OrderScreen &screen, const QString &label, const QString &price,
                       const QString &name)>
        removeItems;
};

class TFormBalcao : public QDialog, public orders::OrderScreen {
    Q_OBJECT
public:
    explicit TFormBalcao(QWidget *parent = nullptr);
    ~TFormBalcao() override;

    // Sets the parts every order screen made afterwards uses.
    static void Install(OrderScreenParts parts);

    // ---- in-memory datasets -------------------------------------------------
    // The selected tab's lines as shown in DBGrid3 (AtuaMesa fills it).
    QVector<orders::TabLine> QTabMesa;
    // The counter sale's payment lines, one per payment form (made at creation).
    using TabRecebeRow = orders::CounterPayment;
    QVector<TabRecebeRow> TabRecebe;
    // The counter sale's items.
    using TabMesaRow = orders::CounterItem;
    QVector<TabMesaRow> TabMesa;
    // Kitchen lines of the tab's item being entered and of the counter sale.
    using TabCozinhaRow = orders::KitchenRow;
    QVector<TabCozinhaRow> TabCozinha, TabCozinha2;
    // The complement marks of the item being entered.
    struct AcompanhaRow {
        QString X, Produto, Codigo, Cod, indexa;
        Money Valor;
    };
    QVector<AcompanhaRow> Acompanha;
    // One row per group button of the tab page.
    struct CGrupoRow {
        QString Codigo;
        QString Botao;
    };
    QVector<CGrupoRow> CGrupo;
    // The tabs joined into one bill.
    QStringList JuntaMesa;

    // The width of the screen less 724, kept for the touch grids.
    int TouchGridWidth = 0;

    // ---- the window ------------------------------------------------------------
    Ribbon *dxRibbon;           // "Comandas", "Caixa", "Cardapio", "Configuração"
    QTabWidget *PageControl1;   // the three pages
    QWidget *TabSheet7;         // "Monitor Cozinha"

    // Colour accent of the ribbon, from MenuAccent when shown: "blue",
    // "green", "orange", "purple" or "yellow".
    QString RibbonAccent = QStringLiteral("blue");

    // ---- the ribbon's commands ---------------------------------------------------
    // The rows in ribbon order, with their guards and openers.
    const std::vector<Command> &Commands() const;
    // The button of the row with that component name ("dxBarLargeButton59")
    // or, failing that, with that caption; null when none.
    RibbonButton *RibbonButtonOf(const QString &nameOrCaption) const;
    // Runs that row as a press of its button: nothing while the button is
    // disabled. Answers true when its opener ran.
    bool ClickCommand(const QString &nameOrCaption);
    // Runs that row whatever its button's state, as a function key does;
    // nothing when the row has no opener. Answers true when its opener ran.
    bool PressCommand(const QString &nameOrCaption);

    // Tab page, left column.
    QFrame *Panel31;            // the entry fields
    QLabel *Label15;            // title word of the tab field (EMPRESA.TITULO)
    QLineEdit *Edit1;           // the tab label
    QLineEdit *Edit2;           // waiter code
    QToolButton *SpeedButton2;  // waiter search (F10)
    QLineEdit *Edit3;           // product code
    QComboBox *ComboBox1;       // size, hidden until a product with sizes
    QLineEdit *Edit4;           // quantity
    QLineEdit *Edit6;           // kitchen printer number
    QLineEdit *Edit5;           // price
    QLineEdit *Edit44;          // complements
    QCheckBox *CheckBox5;       // " Venda Automatica"
    QCheckBox *CheckBox1;       // " Ativar Balança"
    QCheckBox *CheckBox2;       // "Ativar Promoção"
    QPushButton *BitBtn1;       // off-screen, last in the tab order: presses "Confirma"
    QPushButton *BitBtn3;       // off-screen: where the focus goes from an empty tab field
    QLabel *Label9;             // product name
    QLabel *Label27;            // "Pizza", hidden
    QToolButton *SpeedButton31; // "Confirma" (F2)
    QLabel *Label62;            // waiter of the tab
    QLabel *Label4;             // opening time of the tab
    QLabel *Label3;             // "Mesa:"
    QLabel *Label87;            // the tab label
    QLabel *Label77;            // complement total
    QTableView *DBGrid4;        // complement grid
    QLabel *Label13;            // hidden: customer name of the tab
    QLineEdit *Edit7;           // hidden: customer code of the tab
    QTableView *DBGrid3;        // the tab's lines (QTabMesa)
    QFrame *Panel1;
    QLabel *Label12;            // cash state
    QLabel *Label14;            // cash period number and date
    QLabel *Label36;            // "Pag Antecipado"
    QLabel *Label37;            // advance payments
    QLabel *Label6;             // "Total da comanda"
    QLabel *Label5;             // balance of the tab
    QToolButton *SpeedButton21; // remove an item
    QPushButton *BitBtn10;      // pre-bill (F5)
    QPushButton *BitBtn11;      // payment (F9)

    // Tab page, right side.
    QTabWidget *PageControl2;   // the map and the touch page
    QScrollArea *ScrollBox3;    // the table map
    QFrame *Panel25;            // the touch page's table panel (290 or 298 wide)
    QScrollArea *ScrollBox2;    // the second set of table buttons
    QScrollArea *ScrollBox7;    // group grid
    QLineEdit *Edit15;          // product search
    QScrollArea *ScrollBox6;    // product grid
    QScrollArea *ScrollBox5;    // complement grid
    TMapaMesas *MapTableButtons = nullptr;    // 200 buttons in ScrollBox3
    TMapaMesas *TouchTableButtons = nullptr;  // 200 buttons in ScrollBox2

    // Counter page.
    QLineEdit *Edit16;          // product code
    QLabel *Label32;            // product name
    QComboBox *ComboBox3;       // size
    QLineEdit *Edit17;          // quantity
    QLineEdit *Edit26;          // kitchen printer ("0" none, "5" printers 1 and 2)
    QLineEdit *Edit18;          // price
    QCheckBox *CheckBox6;       // "Venda Automatica"
    QLineEdit *Edit30;          // customer text of the "CONTROLE VENDA" slips
    QLabel *Label78;            // complement value
    QLineEdit *Edit28;          // the item's complement text
    QTableView *DBGrid1;        // the counter's items (swallows every key)
    QLabel *Label44;            // the sale total
    QLabel *Label47;            // walk-in number
    QLabel *Label2;             // walk-in label of the next sale
    QToolButton *SpeedButton22; // "Confirma [F4]"
    QToolButton *SpeedButton34; // "[F9] &Fecha Venda"
    QLineEdit *Edit27;          // "Num. Auto. Senha"
    QCheckBox *CheckBox4;       // "Gerar Ticks por itens"
    QScrollArea *ScrollBox11;   // group grid
    QLineEdit *Edit43;          // product search
    QScrollArea *ScrollBox10;   // product grid
    QScrollArea *ScrollBox9;    // complement grid
    QFrame *Panel6;             // payment panel, hidden
    QLabel *Label64;            // "Valor da Comprar": the purchase amount
    QLineEdit *Edit29;          // discount percentage
    QPushButton *BitBtn2;       // "%[F8]": discount value from the percentage
    QLineEdit *Edit35;          // discount value
    QLineEdit *Edit33;          // customer code
    QToolButton *SpeedButton45; // customer search
    QLabel *Label61;            // customer name
    QLineEdit *Edit45;          // "Cod Pagamento"
    QLabel *Label82;            // payment form name
    QComboBox *ComboBox4;       // payment forms
    QLineEdit *Edit46;          // "Valor Recebido"
    QPushButton *BitBtn6;       // "Confirma pagamento"
    QTableView *DBGrid5;        // the payment lines (TabRecebe)
    QLabel *Label57;            // the sum received
    QLabel *Label59;            // "Falta" or "Troco"
    QLabel *Label56;            // the amount missing or the change
    QPushButton *BitBtn4;       // "Retornar"
    QPushButton *BitBtn5;       // "[F7] Confirmar Imprimir"

    // Kitchen monitor page.
    QLabel *Panel29;            // how to delete a queued order
    QTableView *DBGrid2;        // the queue: MESA, HORA, GARCOM, PRODUTO, QUANT
    QPushButton *BitBtn8;       // "Excluir Pedido Cozinha Selecionado"
    QPushButton *BitBtn12;      // "Excluir Todos"

    // Hidden helpers.
    QToolButton *botoes, *BtMenu, *BtProduto;
    QToolButton *SpeedButton6;  // promotion state in its caption
    QFrame *Panel9;             // "Pedido na cozinha" (kitchen order numbering)
    QFrame *Panel38;
    QLineEdit *Edit41;          // "Proximo Numero de Pedido"
    QPushButton *Button4;       // the panel's confirm button, out of sight: Enter in Edit41 reaches it
    QTimer *Timer1;             // 100 ms, once: fills the table map

    // ---- handlers ----------------------------------------------------------------
    void FormCreate();
    void FormClose();
    void Timer1Timer();
    void Edit5Exit();
    // Leaving the size list prices the item at the size chosen; Tab goes on
    // to the quantity, a click where it was made.
    void ComboBox1Exit(Qt::FocusReason how);
    void BitBtn1Click();
    void AReservasdeMesas1Click();
    void SpeedButton28Click();

    // Opening and selecting a tab.
    void Edit1Enter();
    void Edit1Exit();
    void AtuaMesaClick();
    void Edit2Exit();
    void SpeedButton2Click();
    void SpeedButton21Click();

    // The table map.
    void BitBtn24Click();

    // The width the group grid of a page has to fill.
    int GroupGridWidth(bool tabPage) const;

    // ---- commands of the screen ---------------------------------------------------
    // Tab page buttons and keys.
    virtual void SpeedButton31Click();   // "Confirma" (F2): confirm the item onto the tab
    virtual void SpeedButton30Click();   // add complements
    virtual void SpeedButton12Click();   // size choice
    virtual void BitBtn9Click();         // kitchen print of pending lines (F4)
    virtual void BitBtn11Click();        // payment (F9)
    virtual void BitBtn5Click();         // "[F7] Confirmar Imprimir"
    // Group buttons of the touch grids.
    virtual void mensGrupo(const QString &groupCode);
    virtual void mensGrupo2(const QString &groupCode);

    // Presses of ribbon buttons, by the names the keys and the other
    // commands use (each runs its row of the command table).
    void dxBarLargeButton67Click();           // "Pagto Antecipado"
    void dxBarLargeButton152Click();          // "Reabrir Comanda"
    void dxBarLargeButton163Click();          // "Qtd Pessoas na mesa"
    void dxBarLargeButton236Click();          // "Abrir/Fechar Mov. do Caixa"
    void dxBarLargeButton270Click();          // "Cadastro de Clientes"
    void dxBarLargeButton271Click();          // "Pesquisa Cliente"
    void dxBarLargeButton282Click();          // "Reimprimir Cozinha"
    void dxBarLargeButton250Click();          // "Consumo Minimo (ativar/valor)"
    void dxBarLargeButton251Click();          // "Numeração Pedido Cozinha"
    void dxBarLargeButton51Click();           // "Pre Conta de fechamento (S/N)"

    // What the ribbon's own rows do, after their guard.
    // "Pesquisa Produtos": empties the product field, runs the finder (which
    // answers false when a finder is open already) and takes its code.
    void SearchProduct(const std::function<bool()> &runFinder);
    // "Reimprimir Cozinha": the kitchen reprint of the selected tab.
    void ReprintKitchen();
    // "Configura Balança": the scale window, modally (it stays made).
    void ConfigureScale();
    // "Cadastro de Clientes": runs the customer register; the customer it
    // leaves chosen becomes the selected tab's customer.
    void LinkCustomerFromRegister(const std::function<void()> &runRegister);
    // "Pesquisa Cliente": runs the customer search; the customer chosen
    // becomes the customer of the selected tab, when that tab exists.
    void LinkCustomerFromSearch(const std::function<void()> &runSearch);

    // ---- orders::OrderScreen ------------------------------------------------------
    QWidget *ScreenWindow() override { return this; }
    QString TabLabel() const override;
    void SetTabLabel(const QString &label) override;
    QString WaiterCode() const override;
    void SetWaiterCode(const QString &code) override;
    QString TabCustomerCode() const override;
    QString TabCustomerName() const override;
    void SetTabCustomer(const QString &code, const QString &name) override;
    void SetTabCustomerName(const QString &name) override;
    void FocusTabLabel() override;
    void FocusProductCode() override;
    void ReloadTab() override { AtuaMesaClick(); }
    void RefreshMap() override { BitBtn24Click(); }
    void RefreshCashState() override { ShowCashState(); }
    bool TabPaymentEnabled() const override;
    QStringList &JoinedTabs() override { return JuntaMesa; }
    const QVector<orders::TabLine> &TabLines() const override { return QTabMesa; }
    const QVector<orders::CounterItem> &CounterItems() const override { return TabMesa; }
    int CashNumber() const override;
    QString BusinessDate() const override;

    // The caption of the promotion state: "Ativar Promoção" = off.
    bool PromotionOn() const override;
    // The enter and exit handlers of the fields.
    FocusFlow *Focus() const { return focus_; }

    void done(int result) override;

protected:
    // ---- parts and handlers only the screen itself (and a test screen made from
    // it) reaches ---------------------------------------------------------------
    // Product and complement buttons of the touch grids.
    struct CProdRow {
        QString codigo, botao, Cod, Nome;
        Money Valor;
    };
    QVector<CProdRow> CProd, CAcomp;
    // Client width of the window as designed.
    static constexpr int kDesignWidth = 1050 + 16;
    QWidget *TabSheet1;         // "|  Co&mandas  |"
    QWidget *TabSheet2;         // "|  &Balcão  |"
    // Pages and their parts.
    QFrame *Panel7;
    QToolButton *SpeedButton30; // add complements
    QLabel *Label76;            // "Complemento R$"
    QFrame *Panel30;
    QPushButton *BitBtn9;       // kitchen print (F4)
    QWidget *TabSheet5;         // "|   &Comandas   |"
    QWidget *TabSheet6;         // "|   Touch / Categorias / &Produtos   |"
    QLabel *Panel10;            // title "Comandas/Mesas"
    QLabel *Panel12;            // title "Comandas/Mesas"
    QLabel *Panel14;            // "Categorias de Produtos"
    QLabel *Panel16;            // "Lista de Produtos    /    Pesquisa"
    QLabel *Panel19;            // "Complemento de Produtos"
    QFrame *Panel32;
    QCheckBox *CheckBox3;       // "Imprime Cupom"
    QToolButton *SpeedButton13; // hidden: prices the size or fraction chosen
    QPushButton *Button5;       // hidden: the customer's on-credit balance
    QToolButton *SpeedButton33; // "[F5] &Excluir"
    QToolButton *SpeedButton32; // "[F6] Produto", hidden
    QLabel *Panel21;            // "Categorias de Produtos"
    QLabel *Panel23;            // "Lista de Produtos    /    Pesquisa"
    QLabel *Panel28;            // "Complemento de Produtos"
    QLabel *Label60;            // "| Cliente |"
    QLabel *Label58;            // "Total Recebido"
    QToolButton *SpeedButton10; // hidden: suggests the amount received
    QFrame *Panel33, *Panel35, *Panel36;
    int PageShown = 0;          // the page PageControl1 showed before its last change
    // Hidden helpers.
    QFrame *Panel17;            // off-screen panel of the template buttons
    QToolButton *btlivre, *BtOcupado, *BtFechado;
    QPushButton *AtuaMesa;      // reload of the tab
    QPushButton *BitBtn24;      // refresh of the table map
    QToolButton *SpeedButton12; // size choice
    QToolButton *SpeedButton28; // complement grid rows 30 high
    QFrame *Panel3;
    QLabel *Panel37;
    QFrame *Panel4;             // "Configura Balança"
    QLabel *Panel39;
    QFrame *Panel40;
    QFrame *Panel27;            // frame of the shortcut-keys panel
    QLabel *Panel41;
    QFrame *Panel24;
    QLabel *Panel42;

    // Handlers.
    void FormShow();
    void FormResize();
    // The function keys; true when the key was one of the page's keys.
    bool FormKeyDown(int key);
    void PageControl1Change();
    void PageControl2Change();
    void CheckBox2Click();
    void CheckBox1Click();
    void Edit5Enter();
    void ComboBox1KeyPress();
    // Enter in the tab field: moves on, which runs the exit handler.
    void Edit1KeyPress();
    void Edit2Enter();
    // A key in the waiter field; false when the key is discarded.
    bool Edit2KeyPress(int key, bool isEnter);
    // A table button was clicked: selects its tab (the label from its hint).
    void mensagem(const QString &label);
    // The group grid of a page: the tab page's (ScrollBox7) or the counter's
    // (ScrollBox11); `withDefaultPicture` gives groups without their own
    // picture the picture of BtMenu.
    void BuildGroupGrid(QScrollArea *box, bool tabPage, bool withDefaultPicture);
    virtual void BitBtn10Click();        // pre-bill (F5)
    // Removal of items: the window that chooses and removes the lines.
    virtual void ShowItemRemoval(const QString &label, const QString &value, const QString &name);
    // Counter page buttons and keys.
    virtual void SpeedButton22Click();   // "Confirma [F4]"
    virtual void SpeedButton33Click();   // "[F5] &Excluir"
    virtual void SpeedButton32Click();   // "[F6] Produto"
    virtual void SpeedButton34Click();   // "[F9] &Fecha Venda"
    // The scale window, made at creation.
    virtual void CreateScaleWindow();
    // Presses of ribbon buttons.
    void dxBarLargeButton59Click();           // "Pesquisa Produtos" (F6)
    virtual void dxBarLargeButton268Click();  // "F3 - Teclado Virtual" (F3)

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    void BuildRibbon();
    // Enables the row's button when on and the row has an opener.
    void EnableCommand(const QString &name, bool on);
    void BuildTabPage();
    void BuildCounterPage();
    void BuildMonitorPage();
    void BuildHiddenParts();
    void ShowCashState();
    void ShowTab(const orders::TabView &view);
    // The reload of the tab in Edit1; a database error is shown unless quiet.
    void ReloadTab(bool quiet);
    // Estado of the tab header the shared CabMesa query holds ("A" open).
    QString HeaderState() const;

    CommandRibbon *commands_ = nullptr;
    QAbstractTableModel *tabLinesModel_ = nullptr;
    FocusFlow *focus_ = nullptr;
    bool shown_ = false;
    bool closed_ = false;
    bool timerDone_ = false;
    // The label in the tab field was typed (or pasted) by the user and has
    // named no tab since: only such a label is offered to be opened. A
    // label the screen put there (a table picked on the map, a command, the
    // tab shown) whose tab is gone - paid or cancelled at another
    // workstation - is never opened again by leaving the field.
    bool tabLabelTyped_ = false;
};
