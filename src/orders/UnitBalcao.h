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
// Commands of windows still to come (item entry, kitchen tickets, pre-bill,
// payment, the counter sale, the cash period, registers and reports) are
// member functions that do nothing yet; their buttons and keys are in place.
#include "orders/OrderTabs.h"
#include "platform/Money.h"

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

class TFormBalcao : public QDialog {
    Q_OBJECT
public:
    explicit TFormBalcao(QWidget *parent = nullptr);
    ~TFormBalcao() override;

    // ---- in-memory datasets -------------------------------------------------
    // The selected tab's lines as shown in DBGrid3 (AtuaMesa fills it).
    QVector<orders::TabLine> QTabMesa;
    // The counter sale's payment lines, one per payment form (made at creation).
    struct TabRecebeRow {
        int Cod = 0;
        QString Tipo;     // first 19 characters of the form's name
        Money Valor;
        QString BX;       // "S" settled at once, "N" receivable
    };
    QVector<TabRecebeRow> TabRecebe;
    // The counter sale's items.
    struct TabMesaRow {
        QString Codigo, Mesa, NomeP, Cozinha, Texto, TP, Complemento;
        double Quant = 0;
        Money Valor;
        int Vend = 0;
    };
    QVector<TabMesaRow> TabMesa;
    // Kitchen lines of the counter sale.
    struct TabCozinhaRow {
        QString Produto, Obs, Impressora, Codigo;
        double Quant = 0;
    };
    QVector<TabCozinhaRow> TabCozinha, TabCozinha2;
    // The complement marks of the item being entered.
    struct AcompanhaRow {
        QString X, Produto, Codigo, Cod, indexa;
        Money Valor;
    };
    QVector<AcompanhaRow> Acompanha;
    // Product and complement buttons of the touch grids.
    struct CProdRow {
        QString codigo, botao, Cod, Nome;
        Money Valor;
    };
    QVector<CProdRow> CProd, CAcomp;
    // One row per group button of the tab page.
    struct CGrupoRow {
        QString Codigo;
        QString Botao;
    };
    QVector<CGrupoRow> CGrupo;
    // The tabs joined into one bill.
    QStringList JuntaMesa;

    // Client width of the window as designed.
    static constexpr int kDesignWidth = 1050 + 16;
    // The width of the screen less 724, kept for the touch grids.
    int TouchGridWidth = 0;

    // ---- the window ------------------------------------------------------------
    QTabWidget *dxRibbon;       // "Comandas", "Caixa", "Cardapio", "Configuração"
    QTabWidget *PageControl1;   // the three pages
    QWidget *TabSheet1;         // "|  Co&mandas  |"
    QWidget *TabSheet2;         // "|  &Balcão  |"
    QWidget *TabSheet7;         // "Monitor Cozinha"

    // Ribbon buttons, by the names the commands use.
    QToolButton *dxBarLargeButton280, *dxBarLargeButton59, *dxBarLargeButton64, *dxBarLargeButton261,
        *dxBarLargeButton282, *dxBarLargeButton263, *dxBarLargeButton262, *dxBarLargeButton152,
        *dxBarLargeButton163, *dxBarLargeButton67, *dxBarLargeButton268, *dxBarLargeButton269,
        *dxBarLargeButton236, *dxBarLargeButton237, *dxBarLargeButton284, *dxBarLargeButton238,
        *dxBarLargeButton241, *dxBarLargeButton242, *dxBarLargeButton243, *dxBarLargeButton244,
        *dxBarLargeButton270, *dxBarLargeButton271, *dxBarLargeButton283, *dxBarLargeButton273,
        *dxBarLargeButton221, *dxBarLargeButton256, *dxBarLargeButton257, *dxBarLargeButton260,
        *dxBarLargeButton259, *dxBarLargeButton101, *dxBarLargeButton7, *dxBarLargeButton254,
        *dxBarLargeButton42, *dxBarLargeButton250, *dxBarLargeButton251, *dxBarLargeButton252,
        *dxBarLargeButton253, *dxBarLargeButton51, *dxBarLargeButton229;
    // Colour accent of the ribbon, from MenuAccent when shown: "blue",
    // "green", "orange", "purple" or "yellow".
    QString RibbonAccent = QStringLiteral("blue");

    // Tab page, left column.
    QFrame *Panel7;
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
    QToolButton *SpeedButton30; // add complements
    QToolButton *SpeedButton31; // "Confirma" (F2)
    QLabel *Label62;            // waiter of the tab
    QLabel *Label4;             // opening time of the tab
    QLabel *Label3;             // "Mesa:"
    QLabel *Label87;            // the tab label
    QLabel *Label76;            // "Complemento R$"
    QLabel *Label77;            // complement total
    QTableView *DBGrid4;        // complement grid
    QLabel *Label13;            // hidden: customer name of the tab
    QLineEdit *Edit7;           // hidden: customer code of the tab
    QFrame *Panel30;
    QTableView *DBGrid3;        // the tab's lines (QTabMesa)
    QFrame *Panel1;
    QLabel *Label12;            // cash state
    QLabel *Label14;            // cash period number and date
    QLabel *Label36;            // "Pag Antecipado"
    QLabel *Label37;            // advance payments
    QLabel *Label6;             // "Total da comanda"
    QLabel *Label5;             // balance of the tab
    QToolButton *SpeedButton21; // remove an item
    QPushButton *BitBtn9;       // kitchen print (F4)
    QPushButton *BitBtn10;      // pre-bill (F5)
    QPushButton *BitBtn11;      // payment (F9)

    // Tab page, right side.
    QTabWidget *PageControl2;   // the map and the touch page
    QWidget *TabSheet5;         // "|   &Comandas   |"
    QWidget *TabSheet6;         // "|   Touch / Categorias / &Produtos   |"
    QLabel *Panel10;            // title "Comandas/Mesas"
    QScrollArea *ScrollBox3;    // the table map
    QFrame *Panel25;            // the touch page's table panel (290 or 298 wide)
    QLabel *Panel12;            // title "Comandas/Mesas"
    QScrollArea *ScrollBox2;    // the second set of table buttons
    QLabel *Panel14;            // "Categorias de Produtos"
    QScrollArea *ScrollBox7;    // group grid
    QLabel *Panel16;            // "Lista de Produtos    /    Pesquisa"
    QLineEdit *Edit15;          // product search
    QScrollArea *ScrollBox6;    // product grid
    QLabel *Panel19;            // "Complemento de Produtos"
    QScrollArea *ScrollBox5;    // complement grid
    TMapaMesas *MapTableButtons = nullptr;    // 200 buttons in ScrollBox3
    TMapaMesas *TouchTableButtons = nullptr;  // 200 buttons in ScrollBox2

    // Counter page.
    QFrame *Panel32;
    QLineEdit *Edit16;          // product code
    QLabel *Label32;            // product name
    QComboBox *ComboBox3;       // size
    QLineEdit *Edit17;          // quantity
    QLineEdit *Edit18;          // price
    QLabel *Label78;            // complement value
    QLineEdit *Edit28;          // the item's complement text
    QTableView *DBGrid1;        // the counter's items (swallows every key)
    QLabel *Label44;            // the sale total
    QLabel *Label47;            // walk-in number
    QLabel *Label2;             // walk-in label of the next sale
    QToolButton *SpeedButton22; // "Confirma [F4]"
    QToolButton *SpeedButton33; // "[F5] &Excluir"
    QToolButton *SpeedButton34; // "[F9] &Fecha Venda"
    QToolButton *SpeedButton32; // "[F6] Produto", hidden
    QLineEdit *Edit27;          // "Num. Auto. Senha"
    QCheckBox *CheckBox4;       // "Gerar Ticks por itens"
    QLabel *Panel21;            // "Categorias de Produtos"
    QScrollArea *ScrollBox11;   // group grid
    QLabel *Panel23;            // "Lista de Produtos    /    Pesquisa"
    QLineEdit *Edit43;          // product search
    QScrollArea *ScrollBox10;   // product grid
    QLabel *Panel28;            // "Complemento de Produtos"
    QScrollArea *ScrollBox9;    // complement grid
    QFrame *Panel6;             // payment panel, hidden
    QComboBox *ComboBox4;       // payment forms
    QPushButton *BitBtn5;       // "[F7] Confirmar Imprimir"
    QFrame *Panel33, *Panel35, *Panel36;

    // Kitchen monitor page.
    QLabel *Panel29;            // how to delete a queued order
    QTableView *DBGrid2;        // the queue: MESA, HORA, GARCOM, PRODUTO, QUANT
    QPushButton *BitBtn8;       // "Excluir Pedido Cozinha Selecionado"
    QPushButton *BitBtn12;      // "Excluir Todos"
    int PageShown = 0;          // the page PageControl1 showed before its last change

    // Hidden helpers.
    QFrame *Panel17;            // off-screen panel of the template buttons
    QToolButton *btlivre, *BtOcupado, *BtFechado, *botoes, *BtMenu, *BtProduto;
    QPushButton *AtuaMesa;      // reload of the tab
    QPushButton *BitBtn24;      // refresh of the table map
    QToolButton *SpeedButton6;  // promotion state in its caption
    QToolButton *SpeedButton12; // size choice
    QToolButton *SpeedButton28; // complement grid rows 30 high
    QFrame *Panel3;
    QFrame *Panel9;             // "Pedido na cozinha" (kitchen order numbering)
    QLabel *Panel37;
    QFrame *Panel38;
    QLineEdit *Edit41;          // "Proximo Numero de Pedido"
    QPushButton *Button4;       // the panel's confirm button, out of sight: Enter in Edit41 reaches it
    QFrame *Panel4;             // "Configura Balança"
    QLabel *Panel39;
    QFrame *Panel40;
    QFrame *Panel27;            // frame of the shortcut-keys panel
    QLabel *Panel41;
    QFrame *Panel24;
    QLabel *Panel42;
    QFrame *TouchKeyboard1;     // the on-screen keyboard
    QTimer *Timer1;             // 100 ms, once: fills the table map

    // ---- handlers ----------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormResize();
    // The function keys; true when the key was one of the page's keys.
    bool FormKeyDown(int key);
    void FormClose();
    void PageControl1Change();
    void PageControl2Change();
    void Timer1Timer();
    void CheckBox2Click();
    void CheckBox1Click();
    void Edit5Enter();
    void Edit5Exit();
    void ComboBox1Exit();
    void ComboBox1KeyPress();
    void BitBtn1Click();
    void AReservasdeMesas1Click();
    void SpeedButton28Click();

    // Opening and selecting a tab.
    void Edit1Enter();
    // Enter in the tab field: moves on, which runs the exit handler.
    void Edit1KeyPress();
    void Edit1Exit();
    void AtuaMesaClick();
    void Edit2Enter();
    // A key in the waiter field; false when the key is discarded.
    bool Edit2KeyPress(int key, bool isEnter);
    void Edit2Exit();
    void SpeedButton2Click();
    void SpeedButton21Click();

    // The table map.
    void BitBtn24Click();
    // A table button was clicked: selects its tab (the label from its hint).
    void mensagem(const QString &label);

    // The width the group grid of a page has to fill.
    int GroupGridWidth(bool tabPage) const;
    // The group grid of a page: the tab page's (ScrollBox7) or the counter's
    // (ScrollBox11); `withDefaultPicture` gives groups without their own
    // picture the picture of BtMenu.
    void BuildGroupGrid(QScrollArea *box, bool tabPage, bool withDefaultPicture);

    // ---- commands that later work fills -----------------------------------------
    // Tab page buttons and keys.
    virtual void SpeedButton31Click();   // "Confirma" (F2): confirm the item onto the tab
    virtual void SpeedButton30Click();   // add complements
    virtual void SpeedButton12Click();   // size choice
    virtual void BitBtn9Click();         // kitchen print of pending lines (F4)
    virtual void BitBtn10Click();        // pre-bill (F5)
    virtual void BitBtn11Click();        // payment (F9)
    // Removal of items: the window that chooses and removes the lines.
    virtual void ShowItemRemoval(const QString &label, const QString &value, const QString &name);
    // Counter page buttons and keys.
    virtual void SpeedButton22Click();   // "Confirma [F4]"
    virtual void SpeedButton33Click();   // "[F5] &Excluir"
    virtual void SpeedButton32Click();   // "[F6] Produto"
    virtual void BitBtn5Click();         // "[F7] Confirmar Imprimir"
    virtual void SpeedButton34Click();   // "[F9] &Fecha Venda"
    // Group buttons of the touch grids.
    virtual void mensGrupo(const QString &groupCode);
    virtual void mensGrupo2(const QString &groupCode);
    // The scale window, made at creation.
    virtual void CreateScaleWindow();
    // Ribbon: "Comandas" tab.
    virtual void dxBarLargeButton280Click();  // "Pedido Delivery"
    void dxBarLargeButton59Click();           // "Pesquisa Produtos" (F6): the product finder
    virtual void dxBarLargeButton64Click();   // "Atualiza Tablet"
    virtual void dxBarLargeButton261Click();  // "Excluir Comanda"
    virtual void dxBarLargeButton282Click();  // "Reimprimir Cozinha"
    virtual void dxBarLargeButton263Click();  // "Transferência Produtos"
    virtual void dxBarLargeButton262Click();  // "Troca Cliente  de Mesa"
    virtual void dxBarLargeButton152Click();  // "Reabrir Comanda"
    virtual void dxBarLargeButton163Click();  // "Qtd Pessoas na mesa"
    virtual void dxBarLargeButton67Click();   // "Pagto Antecipado"
    virtual void dxBarLargeButton268Click();  // "F3 - Teclado Virtual" (F3)
    void dxBarLargeButton269Click();          // "Retornar": closes the screen
    // Ribbon: "Caixa" tab.
    virtual void dxBarLargeButton236Click();  // "Abrir/Fechar Mov. do Caixa"
    virtual void dxBarLargeButton237Click();  // "Imprimir Mov. Caixa"
    virtual void dxBarLargeButton284Click();  // "Fec.Tipo Pagamento"
    virtual void dxBarLargeButton238Click();  // "Despesas do Caixa"
    virtual void dxBarLargeButton241Click();  // "Sangria Reforço de Caixa"
    virtual void dxBarLargeButton242Click();  // "Reimprimir comanda finalizada"
    virtual void dxBarLargeButton243Click();  // "Relatório Cancelamentos"
    virtual void dxBarLargeButton244Click();  // "Comissao por venda"
    virtual void dxBarLargeButton270Click();  // "Cadastro de Clientes"
    virtual void dxBarLargeButton271Click();  // "Pesquisa Cliente"
    virtual void dxBarLargeButton283Click();  // "Ponto Fidelidade"
    void dxBarLargeButton273Click();          // "Reserva de Mesa"
    void dxBarLargeButton221Click();          // "Sair do Sistema": closes the screen
    // Ribbon: "Cardapio" tab.
    virtual void dxBarLargeButton256Click();  // "Grupo  Cardapio"
    virtual void dxBarLargeButton257Click();  // "Produtos Cardapio"
    virtual void dxBarLargeButton260Click();  // "Configuração"
    virtual void dxBarLargeButton259Click();  // "Gerar QrCode"
    // Ribbon: "Configuração" tab.
    virtual void dxBarLargeButton101Click();  // "Configura Impr. Comanda"
    virtual void dxBarLargeButton7Click();    // "Visualiza Comandas"
    virtual void dxBarLargeButton254Click();  // "Mesas abertas e fechadas no caixa"
    virtual void dxBarLargeButton42Click();   // "Rel. Mesas Abertas"
    virtual void dxBarLargeButton250Click();  // "Consumo Minimo (ativar/valor)"
    virtual void dxBarLargeButton251Click();  // "Numeração Pedido Cozinha"
    virtual void dxBarLargeButton252Click();  // "Excluir mesas c/erros"
    virtual void dxBarLargeButton253Click();  // "Configura Balança"
    virtual void dxBarLargeButton51Click();   // "Pre Conta de fechamento (S/N)"
    void dxBarLargeButton229Click();          // "Sair Sistema": closes the screen

    // The caption of the promotion state: "Ativar Promoção" = off.
    bool PromotionOn() const;
    // The enter and exit handlers of the fields.
    FocusFlow *Focus() const { return focus_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    void BuildRibbon();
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
    // Runs a step of creation; a database error is shown and the step ends.
    void Step(const std::function<void()> &step);

    QAbstractTableModel *tabLinesModel_ = nullptr;
    FocusFlow *focus_ = nullptr;
    bool shown_ = false;
    bool closed_ = false;
    bool timerDone_ = false;
};
