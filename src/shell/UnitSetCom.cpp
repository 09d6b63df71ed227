/*
 * The "Configuração da Comanda" window. BuildWindow lays out three columns of fields. FormCreate
 * fills them with defaults, then overwrites them from fonte, junta, portas, setup.INI and the
 * closing-message file. BitBtn1Click writes them back in five files, stopping at the first write
 * that fails. A one-second timer enables each port field only while its destination list reads
 * "Informa porta". An event filter and field-exit handlers push S/N and numeric fields back to
 * values they can hold.
 */
#include "shell/UnitSetCom.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Printing.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitPorta.h"
#include "shell/TypedKey.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 700;
// Height of the title bar. TitleBar and ContentRect both take it, so the content panel starts
// below the bar.
constexpr int kTitleHeight = 41;

// Timer1Timer compares each list's trimmed text to this exactly, case included, to enable that
// list's port field.
const QString kPortKeyword = QStringLiteral("Informa porta");
// Every port field gets this when the portas file is missing.
const QString kDefaultPort = QStringLiteral("LPT1");
const QString kReceiptSizeDefault = QStringLiteral("7");
// Kitchen tickets print at 14 when fonte.INI says nothing; the window starts
// there too, so that saving it without a change keeps that size.
const QString kKitchenSizeDefault = QStringLiteral("14");

// The text is trimmed, so "12 " gives 12, while "1,5" fails. On failure the value is left
// untouched. A null value only tests the text.
bool WholeNumber(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// Only whether the text parses as a number; the value is discarded.
bool DecimalNumber(const QString &text) { return TryStrToFloat(text, nullptr); }

QLineEdit *Field(QWidget *parent, const char *name, int x, int y, int w) {
    return Child<QLineEdit>(parent, name, QRect(x, y, w, 24));
}

// With no width, the label sizes itself to its text. Heights above 20 wrap, so (300, 36) holds two
// lines.
QLabel *Caption(QWidget *parent, const QString &text, int x, int y, int w = -1, int h = 20) {
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    if (w > 0) {
        l->setWordWrap(h > 20);
        l->resize(w, h);
    } else {
        l->adjustSize();
    }
    return l;
}

QGroupBox *Group(QWidget *parent, const char *name, const QString &title, int x, int y, int w, int h) {
    auto *g = Child<QGroupBox>(parent, name, QRect(x, y, w, h));
    g->setTitle(title);
    return g;
}

QComboBox *DestinationList(QWidget *parent, const char *name, int x, int y, int w) {
    auto *c = Child<QComboBox>(parent, name, QRect(x, y, w, 24));
    c->setEditable(true);
    // Editable, so a printer name not in the list can still be typed. NoInsert keeps typed names
    // out of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // "visualizar" is a printer name, not the keyword: no completion may turn
    // one into the other.
    c->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return c;
}

void SetDestination(QComboBox *combo, const QString &text) {
    // A text not in the list clears the selection (-1), yet setEditText still shows it. A stored
    // printer that is not installed therefore appears and is saved back unchanged.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

// The font size list's entry for a stored value: the entry of that size;
// failing that, a value from an older file that held the entry's position;
// else the default entry.
int SizeIndex(const QString &stored, const QString &fallback) {
    // Entries 0 to 14 equal their positions, so only positions 15 to 20 are ambiguous. A stored
    // "16" finds entry 15. A stored "15" has no entry, so position 15 is taken, which shows "16".
    // A stored "30" or "abc" gives the fallback's entry.
    const QStringList &sizes = TFormSetCom::FontSizes();
    int v = 0;
    if (WholeNumber(stored, &v)) {
        const int at = sizes.indexOf(QString::number(v));
        if (at >= 0)
            return at;
        if (v >= 0 && v < sizes.size())
            return v;
    }
    // Both defaults, "7" and "14", are entries of the list, so this is never -1 for them.
    return sizes.indexOf(fallback);
}

// An exact, case-sensitive test: "s" fails, which is why these fields also get UpperCaseTyping.
bool IsSN(const QString &text) { return text == QLatin1String("S") || text == QLatin1String("N"); }

} // namespace

const QStringList &TFormSetCom::FontSizes() {
    // 21 entries: 0 to 14 one by one, then even sizes up to 26.
    static const QStringList sizes = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                      "11", "12", "13", "14", "16", "18", "20", "22", "24", "26"};
    return sizes;
}

TFormSetCom::TFormSetCom(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSetCom"));
    // Frameless: BtnFechar in the title bar is the window's only close control.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);
    // BuildWindow must come first, since FormCreate fills the widgets it makes.
    BuildWindow();
    FormCreate();
}

void TFormSetCom::BuildWindow() {
    Panel3 = Child<QFrame>(this, "Panel3", QRect(0, 0, kWidth, kHeight));
    Panel4 = TitleBar(Panel3, "Panel4", QStringLiteral("Configuração da Comanda"),
                      TitleBarRect(Panel3->size(), kTitleHeight));
    BtnFechar = TitleCloseButton(Panel4, "BtnFechar", kTitleHeight);
    // Closing rejects, so nothing is written.
    connect(BtnFechar, &QToolButton::clicked, this, &QDialog::reject);
    Panel1 = Child<QFrame>(Panel3, "Panel1", ContentRect(Panel3->size(), kTitleHeight));

    // Left column: charges, pre-bill, receipt, closing printer, drawer, delivery.
    QGroupBox *g1 = Group(Panel1, "GroupBox1", QStringLiteral("| Taxas e Serviços |"), 10, 4, 370, 90);
    Caption(g1, QStringLiteral("Taxa de serviço"), 10, 29);
    Edit6 = Field(g1, "Edit6", 200, 26, 100);
    Edit1 = Field(g1, "Edit1", 305, 26, 40);
    Caption(g1, QStringLiteral("%"), 349, 29);
    Caption(g1, QStringLiteral("Couver Artistico por pessoa"), 10, 61);
    Edit25 = Field(g1, "Edit25", 200, 58, 100);
    Edit2 = Field(g1, "Edit2", 305, 58, 55);

    QGroupBox *g2 =
        Group(Panel1, "GroupBox2", QStringLiteral("| Conferencia - Modo de Impressão |"), 10, 98, 370, 98);
    Caption(g2, QStringLiteral("Imprimir Cupom / Fechar Comanda Conferencia"), 10, 29);
    Edit3 = Field(g2, "Edit3", 330, 26, 30);
    Caption(g2, QStringLiteral("Tipo de Imp. N/Fiscal - informar a porta"), 10, 52);
    ComboBox1 = DestinationList(g2, "ComboBox1", 10, 69, 350);

    QGroupBox *g3 = Group(Panel1, "GroupBox3",
                          QStringLiteral("| Configuração do Cupom / Pagamento Comanda |"), 10, 200, 370, 172);
    Caption(g3, QStringLiteral("Imprimir Cupom / Pagamento Comanda"), 10, 29);
    Edit4 = Field(g3, "Edit4", 330, 26, 30);
    Caption(g3, QStringLiteral("Comando Impressora matrical "), 10, 59);
    ComboBox8 = Child<QComboBox>(g3, "ComboBox8", QRect(310, 56, 50, 24));
    // Not editable; its index, 0 to 3, is the value stored at setupini::Pitch.
    ComboBox8->addItems({"0", "1", "2", "3"});
    Caption(g3, QStringLiteral("(0) Nenhum   (1)Compactar  (2)Expandir (3)Normal"), 10, 84);
    Caption(g3, QStringLiteral("Avanço do Papel  (numero de Linhas / Padrão 7 linhas) "), 10, 106, 300, 36);
    Edit9 = Field(g3, "Edit9", 330, 110, 30);
    Caption(g3, QStringLiteral("Força pular linha"), 10, 145);
    Edit24 = Field(g3, "Edit24", 330, 142, 30);

    QGroupBox *g4 =
        Group(Panel1, "GroupBox4", QStringLiteral("| Impressora Fechamento da Comanda  |"), 10, 376, 370, 76);
    Caption(g4, QStringLiteral("- Tipo de Impressora - informar a porta"), 10, 24);
    ComboBox4 = DestinationList(g4, "ComboBox4", 10, 42, 350);

    QGroupBox *g5 = Group(Panel1, "GroupBox5", QStringLiteral("| Comando Gaveta  |"), 10, 456, 370, 60);
    Caption(g5, QStringLiteral("Habilitar comando Gaveta"), 10, 29);
    Edit16 = Field(g5, "Edit16", 330, 26, 30);
    QLabel *commandCaption = Caption(g5, QStringLiteral("String de Comando"), 10, 70);
    Edit17 = Field(g5, "Edit17", 150, 66, 160);
    // The drawer command stays hidden, yet FormCreate loads it and BitBtn1Click saves it.
    commandCaption->hide();
    Edit17->hide();

    QGroupBox *g6 =
        Group(Panel1, "GroupBox6", QStringLiteral("| Bloquear Funções Delivery |"), 10, 520, 370, 110);
    Caption(g6, QStringLiteral("Bloqueia "), 10, 29);
    Edit18 = Field(g6, "Edit18", 80, 26, 30);
    Caption(g6, QStringLiteral("O sistema reconhece como Delivery, qualquer comanda "), 10, 56);
    Caption(g6, QStringLiteral("com mais de 7 digitos numerico, entendendo assim"), 10, 72);
    Caption(g6, QStringLiteral("que se trata de um telefone"), 10, 88);

    // Middle column: kitchen printers, ports, font sizes.
    QGroupBox *g7 = Group(Panel1, "GroupBox7", QStringLiteral("| Impressora cozinha/churraco/bar... |"), 390,
                          4, 350, 306);
    Caption(g7, QStringLiteral("Imprimir pedido Cozinha ?"), 10, 29);
    Edit13 = Field(g7, "Edit13", 310, 26, 30);
    QLabel *sendCaption =
        Caption(g7, QStringLiteral("Enviar automatico p/impressora cozinha os pedidos"), 10, 54, 280, 36);
    Edit14 = Field(g7, "Edit14", 310, 58, 30);
    const QString sendHint = QStringLiteral("[S] p/enviar um a um [N] p/juntar e imprimir de uma vez");
    sendCaption->setToolTip(sendHint);
    Edit14->setToolTip(sendHint);
    // Kitchen printers 1 to 4, a caption over each list.
    const struct {
        const char *name;
        QComboBox *TFormSetCom::*list;
    } kitchens[] = {{"ComboBox2", &TFormSetCom::ComboBox2},
                    {"ComboBox3", &TFormSetCom::ComboBox3},
                    {"ComboBox5", &TFormSetCom::ComboBox5},
                    {"ComboBox6", &TFormSetCom::ComboBox6}};
    for (int n = 0; n < 4; ++n) {
        Caption(g7, QStringLiteral("| Imp. Coz/Chu/Bar  N.%1- informar a porta |").arg(n + 1), 10, 94 + 48 * n);
        this->*kitchens[n].list = DestinationList(g7, kitchens[n].name, 10, 112 + 48 * n, 330);
    }

    QGroupBox *g8 = Group(Panel1, "GroupBox8", QStringLiteral("| Portas para impressora quando selecionado |"),
                          390, 314, 350, 206);
    // One port a row, 30 pixels apart.
    const struct {
        const char *caption;
        const char *name;
        QLineEdit *TFormSetCom::*edit;
    } ports[] = {{"Imp Conferência", "Edit19", &TFormSetCom::Edit19}, {"Imp Pagamento", "Edit20", &TFormSetCom::Edit20},
                 {"Imp Cozinha   N.1", "Edit22", &TFormSetCom::Edit22}, {"N.2", "Edit23", &TFormSetCom::Edit23},
                 {"N.3", "Edit26", &TFormSetCom::Edit26},               {"N.4", "Edit27", &TFormSetCom::Edit27}};
    // The six rows follow the same order as the portas file's lines in FormCreate and
    // BitBtn1Click, so row i is line i.
    for (int i = 0; i < 6; ++i) {
        Caption(g8, QString::fromUtf8(ports[i].caption), 10, 29 + 30 * i);
        this->*ports[i].edit = Field(g8, ports[i].name, 150, 26 + 30 * i, 190);
    }

    QGroupBox *g9 = Group(Panel1, "GroupBox9", QStringLiteral("| Tamanho da fonte (Usb/Termica/J Tinta |"), 390,
                          524, 350, 106);
    Caption(g9, QStringLiteral("Tamanho da fonte Cupom"), 10, 32);
    ComboBox7 = Child<QComboBox>(g9, "ComboBox7", QRect(250, 29, 60, 24));
    ComboBox7->addItems(FontSizes());
    Caption(g9, QStringLiteral("Tamanho da fonte Cozinha"), 10, 68);
    ComboBox9 = Child<QComboBox>(g9, "ComboBox9", QRect(250, 65, 60, 24));
    ComboBox9->addItems(FontSizes());

    // Right column: the closing message and the button.
    QGroupBox *g10 =
        Group(Panel1, "GroupBox10", QStringLiteral("| Mensagem Comanda  |"), 750, 4, 304, 306);
    // No wrapping, so each line shown is one line of the saved message file.
    implomva = Child<QTextEdit>(g10, "implomva", QRect(10, 26, 284, 270));
    implomva->setAcceptRichText(false);
    implomva->setLineWrapMode(QTextEdit::NoWrap);
    QFont mono(printing::TicketFontFamily());
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    implomva->setFont(mono);

    Edit21 = Field(Panel1, "Edit21", 760, 330, 30);
    QLabel *joinCaption = Caption(Panel1, QStringLiteral("Juntar Itens c/mesmo codigo na comanda "), 800, 333);
    QLabel *joinHint = Caption(Panel1, QStringLiteral("S/N"), 1020, 333);
    // Hidden, yet still loaded from junta and written back on confirm.
    Edit21->hide();
    joinCaption->hide();
    joinHint->hide();

    BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", QStringLiteral("Confirmar"), QRect(822, 570, 160, 45));
    BitBtn1->setIcon(QIcon::fromTheme(QStringLiteral("emblem-ok-symbolic"),
                                      QIcon::fromTheme(QStringLiteral("dialog-ok"))));
    // Enter belongs to the fields (it moves between them), never to the button.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);

    // Beyond the right edge of the content panel: reached only through Enter.
    QLabel *previewCaption = Caption(Panel1, QStringLiteral("Visualizar Impressão da Comanda"), kWidth + 10, 10);
    previewCaption->setObjectName(QStringLiteral("Label5"));
    // Enter passes through these off-panel fields: Edit4 to Edit5 to Edit7 to Edit9.
    Edit5 = Field(Panel1, "Edit5", kWidth + 10, 30, 30);
    Edit7 = Field(Panel1, "Edit7", kWidth + 10, 60, 30);

    // Started by FormShow. FormCreate also calls Timer1Timer once, so the port fields match the
    // lists before the first tick.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormSetCom::Timer1Timer);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit13, Edit14, Edit16, Edit18, Edit21, Edit24})
        UpperCaseTyping(e);
    for (QObject *o : std::initializer_list<QObject *>{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit9,
                                                       Edit13, Edit14, Edit18, Edit21, ComboBox8})
        o->installEventFilter(this);
    // Leaving a field puts a value it cannot hold back to its default.
    OnFieldExit(Edit18, this, [this] {
        if (!IsSN(Edit18->text()))
            Edit18->setText(QStringLiteral("N"));
    });
    for (QLineEdit *e : {Edit1, Edit2})
        OnFieldExit(e, this, [e] {
            if (!DecimalNumber(e->text()))
                e->setText(QStringLiteral("0"));
        });
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit13, Edit14, Edit21})
        OnFieldExit(e, this, [e] {
            if (!IsSN(e->text()))
                e->setText(QStringLiteral("S"));
        });
    // Enter moves along the first column's fields.
    const std::pair<QWidget *, QWidget *> chain[] = {
        {Edit6, Edit1},  {Edit1, Edit2}, {Edit2, Edit3}, {Edit3, ComboBox2}, {Edit13, Edit14},
        {Edit14, Edit4}, {Edit4, Edit5}, {Edit5, Edit7}, {Edit7, Edit9},     {ComboBox8, Edit9}};
    for (const auto &[from, to] : chain)
        OnEnter(from, [to = to] { to->setFocus(Qt::TabFocusReason); });

    // Tab order follows the columns.
    QWidget *order[] = {Edit6,     Edit1,     Edit25,    Edit2,     Edit3,  ComboBox1, Edit4,  ComboBox8,
                        Edit9,     Edit24,    ComboBox4, Edit16,    Edit18, Edit13,    Edit14, ComboBox2,
                        ComboBox3, ComboBox5, ComboBox6, Edit19,    Edit20, Edit22,    Edit23, Edit26,
                        Edit27,    ComboBox7, ComboBox9, implomva,  BitBtn1};
    // Each widget is tied to the next, so Tab walks the array from Edit6 to BitBtn1.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFormSetCom::FormCreate() {
    // 1. Font sizes.
    const QString fonte = fonteini::Path();
    // The defaults are set first, so a missing fonte file leaves 7 and 14.
    ComboBox7->setCurrentIndex(FontSizes().indexOf(kReceiptSizeDefault));
    ComboBox9->setCurrentIndex(FontSizes().indexOf(kKitchenSizeDefault));
    if (settings::Exists(fonte)) {
        const QStringList f = settings::ReadLines(fonte);
        // A missing line reads as empty, which SizeIndex turns into the default.
        ComboBox7->setCurrentIndex(SizeIndex(f.value(fonteini::ReceiptSize), kReceiptSizeDefault));
        ComboBox9->setCurrentIndex(SizeIndex(f.value(fonteini::KitchenSize), kKitchenSizeDefault));
    }

    // 2. Item merging.
    Edit21->setText(QStringLiteral("S"));
    const QString junta = juntaini::Path();
    if (settings::Exists(junta))
        Edit21->setText(settings::Line(junta, juntaini::MergeItems));

    // 3. Defaults of setup.INI.
    Edit6->setText(QStringLiteral("Tx Opcional"));
    Edit1->setText(QStringLiteral("10"));
    Edit2->setText(QStringLiteral("5,00"));
    for (QLineEdit *e : {Edit3, Edit13, Edit14, Edit4, Edit5})
        e->setText(QStringLiteral("S"));
    ComboBox8->setCurrentIndex(0);
    Edit9->setText(QStringLiteral("7"));
    Edit16->setText(QStringLiteral("N"));
    Edit17->setText(QStringLiteral("#27 + #118 + #140"));
    Edit18->setText(QStringLiteral("N"));
    Edit24->setText(QStringLiteral("N"));
    Edit25->setText(QStringLiteral("Couver/Outros"));

    // 4. Destination lists: the installed printers, then the keywords.
    const QStringList installed = printing::Backend().printers();
    const QStringList listA = installed + QStringList{kPortKeyword, "Nao Imprimir", "Visualizar"};
    // Kitchen destinations also offer "Monitor Cozinha". The installed printers come before the
    // keywords.
    const QStringList listB = installed + QStringList{kPortKeyword, "Monitor Cozinha", "Nao Imprimir", "Visualizar"};
    for (QComboBox *c : {ComboBox1, ComboBox4}) {
        c->clear();
        c->addItems(listA);
        // The edit text is left blank; setup.INI, when present, fills it in step 6.
        SetDestination(c, QString());
    }
    for (QComboBox *c : {ComboBox2, ComboBox3, ComboBox5, ComboBox6}) {
        c->clear();
        c->addItems(listB);
        SetDestination(c, QString());
    }

    // 5. Ports.
    QLineEdit *ports[] = {Edit19, Edit20, Edit22, Edit23, Edit26, Edit27};
    const QString portas = portasini::Path();
    const bool havePorts = settings::Exists(portas);
    // When the file exists but is short, the ports past its last line stay blank rather than
    // "LPT1".
    const QStringList p = havePorts ? settings::ReadLines(portas) : QStringList();
    for (int i = 0; i < portasini::Count; ++i)
        ports[i]->setText(havePorts ? p.value(i) : kDefaultPort);

    // 6. setup.INI as stored.
    const QString setup = setupini::Path();
    if (settings::Exists(setup)) {
        // Once the file exists, each field takes its line as stored, so a missing line blanks a
        // field. Step 8 restores the two fields that may not stay blank or odd.
        const QStringList s = settings::ReadLines(setup);
        Edit6->setText(s.value(setupini::ServiceCaption));
        Edit1->setText(s.value(setupini::ServicePercent));
        Edit2->setText(s.value(setupini::CoverPerPerson));
        Edit3->setText(s.value(setupini::PrintPreBill));
        Edit13->setText(s.value(setupini::KitchenTickets));
        Edit14->setText(s.value(setupini::KitchenEachItem));
        Edit4->setText(s.value(setupini::PrintReceipt));
        Edit5->setText(s.value(setupini::PreviewTab));
        int pitch = 0;
        // A pitch that is not a number, or lies outside 0 to 3 (say "5"), falls back to 0.
        if (!WholeNumber(s.value(setupini::Pitch), &pitch) || pitch < 0 || pitch >= ComboBox8->count())
            pitch = 0;
        ComboBox8->setCurrentIndex(pitch);
        Edit9->setText(s.value(setupini::FeedLines));
        SetDestination(ComboBox1, s.value(setupini::PreBillDestination));
        SetDestination(ComboBox2, s.value(setupini::Kitchen1Destination));
        SetDestination(ComboBox3, s.value(setupini::Kitchen2Destination));
        SetDestination(ComboBox4, s.value(setupini::ReceiptDestination));
        Edit16->setText(s.value(setupini::DrawerEnabled));
        Edit17->setText(s.value(setupini::DrawerCommand));
        SetDestination(ComboBox5, s.value(setupini::Kitchen3Destination));
        SetDestination(ComboBox6, s.value(setupini::Kitchen4Destination));
        Edit18->setText(s.value(setupini::BlockDelivery));
        Edit24->setText(s.value(setupini::ForceLineSkip));
        Edit25->setText(s.value(setupini::CoverCaption));
    }

    // 7. The closing message.
    implomva->setPlainText(QStringLiteral("     Obrigado e volte sempre\n    Agradecemos a preferencia"));
    const QString message = mensagemcupomini::Path();
    if (settings::Exists(message))
        implomva->setPlainText(settings::ReadLines(message).join(QLatin1Char('\n')));

    // 8. Fields that may not stay blank or odd.
    if (Edit25->text().trimmed().isEmpty())
        Edit25->setText(QStringLiteral("Couver/Outros"));
    if (!IsSN(Edit18->text()))
        Edit18->setText(QStringLiteral("N"));

    // Port fields are enabled to match the lists just loaded.
    Timer1Timer();
}

void TFormSetCom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormSetCom::FormShow() {
    // The theme is applied again on every show.
    ApplyTheme(Panel3, {Panel1}, Panel4);
    CenterOnScreen(this);
    Timer1->start();
}

void TFormSetCom::Timer1Timer() {
    // Each destination list is paired with the port row of the same printer: pre-bill with "Imp
    // Conferência", closing with "Imp Pagamento", kitchens 1 to 4 with N.1 to N.4.
    const std::pair<QComboBox *, QLineEdit *> pairs[] = {{ComboBox1, Edit19}, {ComboBox4, Edit20},
                                                         {ComboBox2, Edit22}, {ComboBox3, Edit23},
                                                         {ComboBox5, Edit26}, {ComboBox6, Edit27}};
    for (const auto &[list, port] : pairs)
        port->setEnabled(list->currentText().trimmed() == kPortKeyword);
}

bool TFormSetCom::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // ComboBox8 swallows every key IsTypedKey accepts, so it changes only through its list.
        if (watched == ComboBox8 && IsTypedKey(key))
            return true;  // chosen from its list only
        if (IsTypedKey(key)) {
            // The reset happens before the key reaches the field. On a blank Edit1, typing "5"
            // makes "1" and then, with the cursor at the end, "15". A blank Edit2 gives "05".
            if (watched == Edit1 && !DecimalNumber(Edit1->text()))
                Edit1->setText(QStringLiteral("1"));
            else if (watched == Edit2 && !DecimalNumber(Edit2->text()))
                Edit2->setText(QStringLiteral("0"));
        }
    }
    // Every other event goes on its normal way.
    return QDialog::eventFilter(watched, event);
}

bool TFormSetCom::BitBtn1Click() {
    // A failed write is reported and stops the save. Files already written stay written, and the
    // window stays open.
    auto write = [](const QString &file, const QStringList &lines) {
        QString error;
        if (settings::WriteLines(file, lines, &error))
            return true;
        ReportOutputError(error);
        return false;
    };

    // The order is junta, message, fonte, portas and then setup.INI.
    if (!write(juntaini::Path(), {Edit21->text()}))
        return false;

    const QString message = implomva->toPlainText();
    // An empty message writes no lines rather than one blank line.
    if (!write(mensagemcupomini::Path(), message.isEmpty() ? QStringList() : message.split(QLatin1Char('\n'))))
        return false;

    // The size texts are stored, not list positions; SizeIndex reads them back by text.
    if (!write(fonteini::Path(), {ComboBox7->currentText(), ComboBox9->currentText()}))
        return false;

    if (!write(portasini::Path(),
               {Edit19->text(), Edit20->text(), Edit22->text(), Edit23->text(), Edit26->text(), Edit27->text()}))
        return false;

    // Bad numbers are corrected in the fields themselves before setup.INI is built, so the window
    // shows what is saved. Edit1 falls back to "0" here, but to "1" in eventFilter.
    if (!WholeNumber(Edit9->text(), nullptr))
        Edit9->setText(QStringLiteral("7"));
    if (!DecimalNumber(Edit1->text()))
        Edit1->setText(QStringLiteral("0"));
    if (!DecimalNumber(Edit2->text()))
        Edit2->setText(QStringLiteral("0"));

    // Count empty strings, so any slot not assigned below is written as an empty line.
    QStringList setup(setupini::Count);
    setup[setupini::ServiceCaption] = Edit6->text();
    setup[setupini::ServicePercent] = Edit1->text();
    setup[setupini::CoverPerPerson] = Edit2->text();
    setup[setupini::PrintPreBill] = Edit3->text();
    setup[setupini::KitchenTickets] = Edit13->text();
    setup[setupini::KitchenEachItem] = Edit14->text();
    setup[setupini::PrintReceipt] = Edit4->text();
    setup[setupini::PreviewTab] = Edit5->text();
    setup[setupini::Pitch] = QString::number(ComboBox8->currentIndex());
    setup[setupini::FeedLines] = Edit9->text();
    // These two lines are always written with fixed texts; the window shows no field for them.
    setup[setupini::Thanks] = QStringLiteral("Obrigado");
    setup[setupini::ComeBack] = QStringLiteral("Volte Sempre");
    setup[setupini::PreBillDestination] = ComboBox1->currentText();
    setup[setupini::Kitchen1Destination] = ComboBox2->currentText();
    setup[setupini::Kitchen2Destination] = ComboBox3->currentText();
    setup[setupini::ReceiptDestination] = ComboBox4->currentText();
    setup[setupini::DrawerEnabled] = Edit16->text();
    setup[setupini::DrawerCommand] = Edit17->text();
    setup[setupini::Kitchen3Destination] = ComboBox5->currentText();
    setup[setupini::Kitchen4Destination] = ComboBox6->currentText();
    setup[setupini::BlockDelivery] = Edit18->text();
    setup[setupini::ForceLineSkip] = Edit24->text();
    setup[setupini::CoverCaption] = Edit25->text();
    if (!write(setupini::Path(), setup))
        return false;

    // Accepted only after all five files are written.
    accept();
    return true;
}
