/*
 * Closes an open tab and takes its payment. It reads the tab header, its advances and its item
 * lines, works out service, cover, delivery fee, discount and total, collects payment lines
 * against that total, then hands everything to closing::PayTab and prints the receipt. BuildLayout
 * places and wires the widgets. FormCreate, run from the constructor, loads the payment forms and
 * the tab, and FormShow redraws the figures on every show. The figures live as text in labels and
 * fields: SpeedButton3Click rebuilds the total and balance from that text, and each field's exit
 * handler rewrites one figure and then calls Refigure. While a payment runs, paying_ blocks the
 * exit handlers, the payment button and the return button.
 */
#include "closing/UnitFecCom.h"

#include "closing/ClosingRules.h"
#include "closing/PaymentQr.h"
#include "closing/PaymentReceipt.h"
#include "closing/TabClosingCommands.h"
#include "closing/UnitImgPix.h"
#include "orders/OrderScreen.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/Refusal.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/Pickers.h"
#include "shell/DateField.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <optional>
#include <stdexcept>
#include <utility>

namespace closing {

// The constructor has already run FormCreate by this point, so the tab was loaded from the global
// SelectedCode. The customer, caption and tab label set here are read only later, by PaymentInput,
// SpeedButton1Click and BitBtn1Click. JoinedTabs receives every joined tab after the first one of
// the list.
void ShowFecCom(orders::OrderScreen &screen, const PaymentHandover &handover) {
    TFormFecCom form(screen.ScreenWindow());
    form.Edit2->setText(handover.customer);
    form.Label24->setText(handover.caption);
    form.Edit27->setText(handover.label);
    form.JoinedTabs = screen.JoinedTabs().mid(1);
    form.exec();
}

} // namespace closing

namespace {

// Every amount label is drawn with this mask, left-padded by PadLeftNumber to kAmountWidth
// characters so that the monospaced digits line up on the right.
const QString kAmountMask = QStringLiteral("##0.00");
constexpr int kAmountWidth = 12;
constexpr int kWidth = 1000;
constexpr int kHeight = 690;
constexpr int kTitleHeight = 41;
constexpr int kButtonBarHeight = 60;
constexpr int kFixedCharges = 32;  // OptionMaskB: "Não permitir alterar (couvert/TX Servico no pagamento)"
constexpr int kAskTaxNumber = 1024;  // OptionMaskA: " Solicitar CPF na impressao da  nota"
// Edit12 takes at most this many characters of customer code.
constexpr int kCustomerCodeLength = 9;

// A typed amount: a number within the range money figures keep (a barcode
// read into an amount field is no amount).
bool ReadsAsNumber(const QString &text, double *value = nullptr) {
    // Fails both when the text does not parse and when the parsed value falls outside AmountFits.
    // value is written only on success, so on failure the caller keeps its own initial value.
    double v = 0;
    const bool ok = TryStrToFloat(text, &v) && figures::AmountFits(v);
    if (ok && value)
        *value = v;
    return ok;
}

// An amount field or label read back as money; 0 when it is not a number.
Money AmountOf(const QString &text) {
    // Used to read the padded amount labels back; any unreadable text counts as zero money, never
    // as an error.
    double v = 0;
    return ReadsAsNumber(text, &v) ? Money::fromDouble(v) : Money();
}

// After trimming, only an optional sign followed by digits passes, so "1,0", "" and "12a" all
// fail. A value outside int range also fails, for example "3000000000".
bool WholeNumber(const QString &text, qint64 *value = nullptr) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok && v >= INT_MIN && v <= INT_MAX;
}

// A column the query lacks reads as an empty string instead of failing.
QString Text(const TQuery *q, const char *field) {
    return q->HasField(QLatin1String(field)) ? q->FieldByName(QLatin1String(field)).AsString() : QString();
}

// Reads the value at a given row index of the result directly, not at the query's current record.
QString Cell(const TQuery &q, int row, const char *field) {
    return TField(QString(), q.Value(row, QLatin1String(field))).AsString();
}

// Returns the trimmed setup line when it reads as a number, otherwise the given default; an empty
// line gives the default, for example "0,00".
QString SetupValue(const QString &line, const QString &otherwise) {
    return ReadsAsNumber(line) ? line.trimmed() : otherwise;
}

} // namespace

// The widgets must exist before FormCreate writes into them. An exception from FormCreate is
// reported by msg::Guarded instead of leaving the constructor, and the window then opens with
// whatever had loaded.
TFormFecCom::TFormFecCom(QWidget *parent) : QDialog(parent) {
    BuildLayout();
    msg::Guarded(this, [&] { FormCreate(); });
}

TFormFecCom::~TFormFecCom() = default;

void TFormFecCom::BuildLayout() {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormFecCom", QStringLiteral("Fechar Comanda"),
                         QStringLiteral("Fechamento Comanda / Pagamento"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;
    // The body minus the 60-pixel bottom bar, which Panel4 takes further down.
    Panel3 = FilledPanel(Panel1, "Panel3", AboveBottomBar(body, kButtonBarHeight));

    const QFont captionFont = PixelFont(15, true);
    const QFont fieldFont = PixelFont(17, true);
    const QFont amountFont = PixelFont(18, true, Face::Mono);
    auto caption = [&](const char *name, const QString &text, const QRect &r) {
        QLabel *l = MakeLabel(Panel3, name, text, r);
        l->setFont(captionFont);
        return l;
    };
    // Amount labels start as a padded zero, right-aligned in a monospaced face so that their
    // digits line up.
    auto amount = [&](const char *name, const QRect &r) {
        QLabel *l = MakeLabel(Panel3, name, PadLeftNumber(kAmountMask, kAmountWidth, 0), r);
        l->setFont(amountFont);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto field = [&](const char *name, const QRect &r) {
        auto *e = Child<QLineEdit>(Panel3, name, r);
        e->setFont(fieldFont);
        return e;
    };

    // The tab.
    caption("LabelComanda", QStringLiteral("Comanda"), QRect(16, 8, 90, 28));
    Label24 = MakeLabel(Panel3, "Label24", QString(), QRect(110, 8, 420, 28));
    Label24->setFont(PixelFont(18, true));
    // Edit2 and Edit27 are hidden carriers. Edit27 holds the tab label: it is the tab key in
    // PaymentInput and the target of the header updates in SpeedButton1Click and BitBtn1Click.
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(0, 0, 10, 10));
    Edit27 = Child<QLineEdit>(Panel3, "Edit27", QRect(0, 0, 10, 10));
    Edit2->hide();
    Edit27->hide();

    // The figures, left column.
    Label39 = caption("Label39", QStringLiteral("Total da conta"), QRect(16, 44, 520, 24));
    Label39->setFont(PixelFont(14, true));
    // Label5 holds the subtotal: the items, raised to the minimum consumption when one is set.
    Label5 = amount("Label5", QRect(380, 70, 150, 28));
    caption("LabelTx", QStringLiteral("Tx Serv"), QRect(16, 104, 70, 28));
    Edit3 = field("Edit3", QRect(90, 104, 60, 28));
    caption("LabelPct", QStringLiteral("%"), QRect(154, 104, 20, 28));
    caption("LabelVlrServ", QStringLiteral("Vlr Serviço"), QRect(180, 104, 100, 28));
    Label14 = amount("Label14", QRect(270, 104, 110, 28));
    // Edit28 is the editable service value. Label14 is the computed one; Edit3Exit copies it into
    // Edit28, and Edit28Exit writes Edit28 back into Label14.
    Edit28 = field("Edit28", QRect(400, 104, 130, 28));
    Edit28->setAlignment(Qt::AlignRight);
    caption("LabelPessoas", QStringLiteral("Pessoas a mesa"), QRect(16, 140, 140, 28));
    Edit4 = field("Edit4", QRect(160, 140, 50, 28));
    caption("LabelCouver", QStringLiteral("X   Couver"), QRect(216, 140, 100, 28));
    Edit5 = field("Edit5", QRect(316, 140, 70, 28));
    // Label19 is the cover: the cover per person in Edit5 times the people in Edit4.
    Label19 = amount("Label19", QRect(380, 140, 150, 28));
    caption("LabelDesc", QStringLiteral("Descontos"), QRect(16, 176, 140, 28));
    Edit9 = field("Edit9", QRect(400, 176, 130, 28));
    Edit9->setAlignment(Qt::AlignRight);
    // The delivery fee row is hidden here; LoadTab shows it only when the fee is above zero.
    Label30 = caption("Label30", QStringLiteral("Tx de Entrega"), QRect(16, 212, 140, 28));
    Label37 = amount("Label37", QRect(380, 212, 150, 28));
    Label30->hide();
    Label37->hide();
    caption("LabelPago", QStringLiteral("Valor ja pago"), QRect(16, 248, 140, 28));
    // The advances already paid, filled by LoadTab and never edited by hand.
    Edit1 = field("Edit1", QRect(400, 248, 130, 28));
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setEnabled(false);
    caption("LabelTotal", QStringLiteral("Total"), QRect(16, 284, 140, 28));
    // Label15 is the total to pay, and most other steps copy or read it. Label22 below shows that
    // total per person.
    Label15 = amount("Label15", QRect(380, 284, 150, 28));
    caption("LabelPP", QStringLiteral("P/pessoa"), QRect(16, 320, 140, 28));
    Label22 = amount("Label22", QRect(380, 320, 150, 28));

    caption("LabelTotal2", QStringLiteral("Total"), QRect(16, 360, 100, 40));
    // Label36 repeats the total in large digits. Label7 and Label8 show the balance caption and
    // amount that SpeedButton3Click sets.
    Label36 = MakeLabel(Panel3, "Label36", QString(), QRect(120, 360, 410, 40));
    Label36->setFont(PixelFont(32, true, Face::Mono));
    Label36->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label7 = MakeLabel(Panel3, "Label7", QStringLiteral("Falta"), QRect(16, 408, 100, 40));
    Label7->setFont(PixelFont(26, true));
    Label8 = MakeLabel(Panel3, "Label8", QString(), QRect(120, 408, 410, 40));
    Label8->setFont(PixelFont(32, true, Face::Mono));
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The customer, the due date and the days.
    GroupCliente = Child<QGroupBox>(Panel3, "GroupCliente", QRect(16, 456, 514, 90));
    GroupCliente->setTitle(QStringLiteral("| Cliente |"));
    Edit12 = Child<QLineEdit>(GroupCliente, "Edit12", QRect(10, 24, 90, 28));
    Edit12->setFont(fieldFont);
    Edit12->setMaxLength(kCustomerCodeLength);
    SpeedButton1 = MakeButton<QToolButton>(GroupCliente, "SpeedButton1", QString(), QRect(104, 24, 30, 28),
                                           "system-search");
    Label34 = MakeLabel(GroupCliente, "Label34", QString(), QRect(140, 24, 360, 28));
    Label34->setFont(fieldFont);
    Label1 = MakeLabel(GroupCliente, "Label1", QStringLiteral("Vencimento"), QRect(10, 56, 90, 28));
    MaskEdit2 = Child<QLineEdit>(GroupCliente, "MaskEdit2", QRect(104, 56, 96, 28));
    MakeDateField(MaskEdit2);
    MakeLabel(GroupCliente, "LabelPrazo", QStringLiteral("Prazo para Pagamento a prazo "), QRect(210, 56, 220, 28));
    Edit6 = Child<QLineEdit>(GroupCliente, "Edit6", QRect(434, 56, 60, 28));
    // The receivables days start at 30; Edit6Exit turns any text that is not a whole number into
    // 0.
    Edit6->setText(QStringLiteral("30"));

    // The payment lines, right column.
    caption("LabelSel", QStringLiteral("Selecione Pagamento"), QRect(560, 8, 200, 24));
    caption("LabelCod", QStringLiteral("Cod"), QRect(560, 36, 40, 28));
    Edit24 = field("Edit24", QRect(600, 36, 50, 28));
    // The list items come from closing::PaymentFormItem. Edit24 mirrors the first two characters
    // of the chosen item, which is what SelectFormByCode compares against.
    ComboBox1 = Child<QComboBox>(Panel3, "ComboBox1", QRect(656, 36, 300, 28));
    ComboBox1->setFont(fieldFont);
    caption("LabelVlr", QStringLiteral("Valor Recebido"), QRect(560, 72, 150, 28));
    Edit31 = field("Edit31", QRect(716, 72, 150, 28));
    Edit31->setAlignment(Qt::AlignRight);
    Label41 = caption("Label41", QStringLiteral("Dinheiro "), QRect(560, 108, 390, 24));
    // Column 3 is the remove action; DBGrid1CellClick reacts only to clicks in that column.
    DBGrid1 = Child<QTableWidget>(Panel3, "DBGrid1", QRect(560, 134, 396, 170));
    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cod"), QStringLiteral("Forma Pagamento"),
                                        QStringLiteral("Vlr Recebido"), QStringLiteral("Ação")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 46);
    DBGrid1->setColumnWidth(1, 170);
    DBGrid1->setColumnWidth(2, 100);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    caption("LabelPix", QStringLiteral("Insira aqui o seu PIX"), QRect(560, 312, 200, 24));
    // Holds the PIX picture, scaled to fit by LoadPixPicture.
    Image1 = MakeLabel(Panel3, "Image1", QString(), QRect(560, 338, 200, 200));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    SpeedButton4 = MakeButton<QToolButton>(Panel3, "SpeedButton4", QStringLiteral("Carregar imagem do PIX"),
                                           QRect(770, 338, 186, 36), "insert-image");
    SpeedButton4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Hidden fields the payment fills.
    Label9 = MakeLabel(Panel3, "Label9", QString(), QRect(0, 0, 10, 10));
    MaskEdit1 = Child<QLineEdit>(Panel3, "MaskEdit1", QRect(0, 0, 10, 10));
    Label38 = MakeLabel(Panel3, "Label38", QString(), QRect(0, 0, 10, 10));
    Label9->hide();
    MaskEdit1->hide();
    Label38->hide();

    // The receivables options: kept in pagamento.INI, never shown.
    GroupBox1 = Child<QGroupBox>(Panel3, "GroupBox1", QRect(560, 380, 396, 170));
    GroupBox1->setTitle(QStringLiteral("| Configuração de Contas a Receber |"));
    const char *names[] = {"Edit7", "Edit8", "Edit10", "Edit11"};
    const QString captions[] = {QStringLiteral("Pagamentos em Cheques"),
                                QStringLiteral("Pagamentos em Cartão Débito"),
                                QStringLiteral("Pagamentos em Cartão Crédito"),
                                QStringLiteral("Pagamentos em Outros / tickets")};
    // Pointers to the member pointers let the loop create each widget straight into its member.
    QLineEdit **flags[] = {&Edit7, &Edit8, &Edit10, &Edit11};
    for (int i = 0; i < 4; ++i) {
        MakeLabel(GroupBox1, "LabelFlag", captions[i], QRect(10, 24 + 30 * i, 260, 26));
        *flags[i] = Child<QLineEdit>(GroupBox1, names[i], QRect(280, 24 + 30 * i, 36, 26));
        (*flags[i])->setMaxLength(1);
        UpperCaseTyping(*flags[i]);
    }
    BitBtn4 = MakeButton<QPushButton>(GroupBox1, "BitBtn4", QStringLiteral("Fechar"), QRect(300, 140, 90, 26));
    GroupBox1->hide();

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn6 = MakeButton<QPushButton>(Panel4, "BitBtn6", QStringLiteral("F2- Confirma"), QRect(8, 8, 200, 44),
                                      "list-add");
    // The payment and return buttons are placed from the right edge of the bottom bar.
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("F11- Pagamento Comanda"),
                                      QRect(Panel4->width() - 470, 8, 250, 44), "dialog-ok");
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("F3- Retornar"),
                                      QRect(Panel4->width() - 212, 8, 204, 44), "go-previous");
    // No button is a default, so Enter in a field never presses one. The OnEnter handlers below
    // decide instead where Enter goes.
    for (QPushButton *b : {BitBtn6, BitBtn3, BitBtn1, BitBtn4}) {
        b->setFont(PixelFont(14, true));
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Leaving a field for another of this window runs its exit handler.
    for (QLineEdit *e : {Edit3, Edit28, Edit4, Edit5, Edit9, Edit6, MaskEdit2, Edit24, Edit12, Edit7, Edit8, Edit10,
                         Edit11})
        OnFieldExit(e, this, [this, e](Qt::FocusReason how) {
            // Exit handlers are skipped while a payment runs, so focus moving to the payment's
            // dialogs cannot rewrite the figures being paid.
            if (!paying_)
                FieldLeft(e, how);
        });

    // Enter moves on as the cashier works down the window.
    OnEnter(Edit3, [this] { Edit28->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit28, [this] { Edit9->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit4, [this] { Edit9->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit5, [this] { Edit9->setFocus(Qt::TabFocusReason); });
    // Enter in the discount fills the received amount with the current total before moving to the
    // payment code.
    OnEnter(Edit9, [this] {
        Edit31->setText(Label15->text().trimmed());
        Edit24->setFocus(Qt::TabFocusReason);
    });
    OnEnter(Edit24, [this] { Edit24Enter(); });
    OnEnter(Edit31, [this] { BitBtn6->click(); });  // presses "F2- Confirma"
    OnEnter(Edit12, [this] {
        MaskEdit2->setEnabled(true);
        MaskEdit2->setFocus(Qt::TabFocusReason);
    });
    OnEnter(MaskEdit2, [this] { Edit9->setFocus(Qt::TabFocusReason); });
    // The days for receivables and the payment form list move on as Tab does.
    OnEnter(Edit6, [this] { Edit24->setFocus(Qt::TabFocusReason); });
    OnEnter(ComboBox1, [this] { Edit31->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit7, [this] { Edit8->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit8, [this] { Edit10->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit10, [this] { Edit11->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit11, [this] { BitBtn4->setFocus(Qt::TabFocusReason); });
    // In the cover field a typed "." is the decimal comma.
    connect(Edit5, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Rewriting the text would send the cursor to the end, so its position is saved and put
        // back.
        if (text.contains(u'.')) {
            const int at = Edit5->cursorPosition();
            Edit5->setText(QString(text).replace(u'.', u','));
            Edit5->setCursorPosition(at);
        }
    });

    // The window sees its keys before its fields do.
    auto key = [this](Qt::Key k, std::function<void()> action) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    key(Qt::Key_F11, [this] { BitBtn3Click(); });
    key(Qt::Key_F2, [this] { BitBtn6Click(); });
    key(Qt::Key_F3, [this] { BitBtn1Click(); });

    connect(BitBtn6, &QPushButton::clicked, this, &TFormFecCom::BitBtn6Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormFecCom::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormFecCom::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormFecCom::BitBtn4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormFecCom::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormFecCom::SpeedButton4Click);
    connect(DBGrid1, &QTableWidget::cellClicked, this, &TFormFecCom::DBGrid1CellClick);
}

void TFormFecCom::SetAmount(QLabel *label, Money value) {
    label->setText(PadLeftNumber(kAmountMask, kAmountWidth, value.toDouble()));
}

// key_ is copied from the global SelectedCode here, before ShowFecCom fills Edit27. SelectedCode
// must therefore hold the tab key when the window is constructed.
void TFormFecCom::FormCreate() {
    key_ = SelectedCode.trimmed();
    Edit31->clear();
    lines_.clear();
    // The minimum consumption is read once; LoadTab and PaymentInput both use this copy.
    minimum_ = closing::MinimumConsumption();
    SetFieldDate(MaskEdit2, QDate::currentDate());
    ticket_ = closing::TicketFromKey(key_);
    Label9->setText(ticket_.caption);

    // The receivables options: "S" for each when the file is missing.
    const QString options = pagamentoini::Path();
    // The four option lines are read in the order Edit7, Edit8, Edit10, Edit11, the same order
    // BitBtn4Click writes them.
    const bool hasOptions = settings::Exists(options);
    QLineEdit *flags[] = {Edit7, Edit8, Edit10, Edit11};
    for (int i = 0; i < 4; ++i)
        flags[i]->setText(hasOptions ? settings::Line(options, i) : QStringLiteral("S"));

    // The payment forms load first, then the tab, whose figures fill the fields the later steps
    // read.
    LoadPaymentForms();
    LoadTab();

    BitBtn1->setText(QStringLiteral("&Retornar sem\nfechar Comanda"));
    // When OptionMaskB carries the fixed-charges right, the service percent, people, cover and
    // service value cannot be edited.
    const bool fixed = HasRight(OptionMaskB, kFixedCharges) == QLatin1String("S");
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit28})
        e->setEnabled(!fixed);
    // People and the cover per person keep the values of the tab.
    Edit4->setReadOnly(true);
    Edit5->setReadOnly(true);
}

// RunSql opens the forms into Logon()->FormaPaga in cd order. ChooseForm(0) then selects the first
// form and sets its code beside the list.
void TFormFecCom::LoadPaymentForms() {
    ComboBox1->clear();
    RunSql(QStringLiteral("formapaga"), QStringLiteral("select * from formapaga order by cd"), QStringLiteral("open"));
    const TQuery &forms = *Logon()->FormaPaga;
    for (int r = 0; r < forms.RecordCount(); ++r) {
        const qint64 cd = TField(QString(), forms.Value(r, QStringLiteral("CD"))).AsInteger();
        ComboBox1->addItem(closing::PaymentFormItem(int(cd), Cell(forms, r, "NOME")));
    }
    ChooseForm(0);
}

// An index outside the list, for example any index when the list is empty, leaves both the list
// and Edit24 as they were.
void TFormFecCom::ChooseForm(int index) {
    if (index < 0 || index >= ComboBox1->count())
        return;
    ComboBox1->setCurrentIndex(index);
    Edit24->setText(ComboBox1->itemText(index).left(2));
}

// Reads the header, advances and lines of the tab key_, then fills every figure. The total comes
// from closing::ComputeOpening and is shown before any field's exit handler runs.
void TFormFecCom::LoadTab() {
    TLogon *dm = Logon();
    RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"), QStringLiteral("open"),
           {key_});
    const TQuery *header = dm->CabMesa;
    // Without a header, tabId_ is 0, every header value is empty and no advances are read. The
    // item lines are still read by tab key.
    const bool found = !header->IsEmpty();
    tabId_ = found ? int(header->FieldByName(QStringLiteral("ID")).AsInteger()) : 0;
    const QString tabCustomer = found ? Text(header, "CLIENTE").trimmed() : QString();
    const QString taxa = found ? Text(header, "TAXA") : QString();
    const QString couver = found ? Text(header, "COUVER") : QString();
    const QVariant delivery = found ? header->FieldByName(QStringLiteral("DELIVERY")).Value() : QVariant();
    const QString people = found ? Text(header, "CLIMESA") : QString();

    // Advances.
    Money advances;
    if (found) {
        RunSql(QStringLiteral("antecipado"), QStringLiteral("select * from antecipado where idmesa = ?"),
               QStringLiteral("open"), {tabId_});
        const TQuery &rows = *dm->ANTECIPADO;
        for (int r = 0; r < rows.RecordCount(); ++r)
            advances += TField(QString(), rows.Value(r, QStringLiteral("VALOR"))).AsMoney();
    }
    Edit1->setText(FormatFloat(QStringLiteral("#0.00"), advances.toDouble()));

    // Items, as the payment will compare them.
    shown_.clear();
    items_ = Money();
    RunSql(QStringLiteral("mesa"), QStringLiteral("select * from mesa where mesa = ? order by id"),
           QStringLiteral("open"), {key_});
    const TQuery &lines = *dm->Mesa;
    // shown_ keeps each line's id, quantity and value, so that the payment can check the tab still
    // matches what the window showed. items_ is the sum of their LineAmount.
    for (int r = 0; r < lines.RecordCount(); ++r) {
        closing::ShownItem item;
        item.id = int(TField(QString(), lines.Value(r, QStringLiteral("ID"))).AsInteger());
        item.quant = TField(QString(), lines.Value(r, QStringLiteral("QUANT"))).AsFloat();
        item.valor = TField(QString(), lines.Value(r, QStringLiteral("VALOR"))).AsMoney();
        shown_.append(item);
        items_ += closing::LineAmount(item.quant, item.valor);
    }

    // People: CLIMESA, 1 when it is not a number or 0.
    qint64 n = 0;
    // Example: "" or "0" gives "1", and "4" stays "4", so the per-person split never divides by
    // zero here.
    Edit4->setText(WholeNumber(people, &n) && n > 0 ? QString::number(n) : QStringLiteral("1"));

    // Minimum consumption.
    subtotal_ = items_;
    // Only a positive minimum replaces the caption and raises the subtotal; otherwise the subtotal
    // is the items.
    if (minimum_.cents() > 0) {
        Label39->setText(closing::MinimumNotice(minimum_, items_));
        subtotal_ = closing::RaiseToMinimum(items_, minimum_);
    }
    SetAmount(Label5, subtotal_);

    // Charges of this workstation, unless the tab waives them.
    const QString setup = setupini::Path();
    // The cover and service percent come from the workstation's setup lines. An "N" in the
    // header's TAXA or COUVER then forces the matching figure to 0.
    Edit5->setText(SetupValue(settings::Line(setup, setupini::CoverPerPerson), QStringLiteral("0,00")));
    Edit3->setText(SetupValue(settings::Line(setup, setupini::ServicePercent), QStringLiteral("0,00")));
    if (taxa == QLatin1String("N"))
        Edit3->setText(QStringLiteral("0"));
    if (couver == QLatin1String("N"))
        Edit5->setText(QStringLiteral("0"));

    // Delivery fee: none for the marks 1 and 0.01.
    const Money fee = closing::DeliveryFeeCharged(delivery);
    SetAmount(Label37, fee);
    // The delivery row is shown only for a fee above zero.
    Label30->setVisible(fee.cents() > 0);
    Label37->setVisible(fee.cents() > 0);

    closing::TabCharges charges;
    charges.items = items_;
    charges.minimum = minimum_;
    charges.servicePercent = StrToFloat(Edit3->text());
    charges.people = Edit4->text().toInt();
    charges.coverPerPerson = Money::fromDouble(StrToFloat(Edit5->text()));
    charges.deliveryFee = fee;
    charges.advances = advances;
    // The opening service, cover and total are computed from the charges assembled above, read
    // from the field texts just set.
    const closing::OpeningFigures figures = closing::ComputeOpening(charges);
    SetAmount(Label14, figures.service);
    SetAmount(Label19, figures.cover);
    SetAmount(Label15, figures.total);

    // The customer: the tab's own when it has one, else the walk-in customer.
    customerCode_ = QStringLiteral("1");
    customerName_ = WalkInName();
    QString name, blocked;
    // A ticket mode of "S" keeps code 1 and names the customer "Consumidor". Otherwise only a
    // whole code above 1 that is found replaces the walk-in customer, with the name cut to 20
    // characters.
    if (ticket_.mode == QLatin1String("S")) {
        customerName_ = QStringLiteral("Consumidor");
    } else if (WholeNumber(tabCustomer, &n) && n > 1 && FindCustomer(tabCustomer, &name, &blocked)) {
        customerCode_ = QString::number(n);
        customerName_ = name.left(20);
    }
    Edit12->setText(customerCode_);
    Label34->setText(customerName_);

    // The discount starts at 0, the service value copies the computed one, the received amount is
    // prefilled with the total, and the balance shows the whole total as missing.
    Edit9->setText(QStringLiteral("0"));
    Edit28->setText(Label14->text().trimmed());
    Edit31->setText(Label15->text().trimmed());
    Label41->setText(QStringLiteral("Dinheiro "));
    Label7->setText(QStringLiteral("Falta"));
    Label8->setText(Label15->text());
}

// The walk-in customer is code 1: its stored name up to 20 characters, or "Consumidor" when it is
// not found or blank.
QString TFormFecCom::WalkInName() {
    QString name, blocked;
    if (FindCustomer(QStringLiteral("1"), &name, &blocked) && !name.trimmed().isEmpty())
        return name.left(20);
    return QStringLiteral("Consumidor");
}

// A code that is not a whole number fails without a query. name and blocked are written only when
// a row is found.
bool TFormFecCom::FindCustomer(const QString &code, QString *name, QString *blocked) {
    qint64 n = 0;
    if (!WholeNumber(code, &n))
        return false;
    RunSql(QStringLiteral("clientes"), QStringLiteral("select * from clientes where codigo = ?"),
           QStringLiteral("open"), {n});
    const TQuery *c = Logon()->Clientes;
    if (c->IsEmpty())
        return false;
    *name = Text(c, "NOME");
    *blocked = Text(c, "BLOQUEIO");
    return true;
}

void TFormFecCom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show. It reapplies the theme, repeats the total, recomputes without the per-person
// step, then focuses the payment code with its text selected so that typing replaces it.
void TFormFecCom::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    CenterOnMainWindow(this, parentWidget());
    Label36->setText(Label15->text());
    LoadPixPicture();
    ShowPerPerson();
    Refigure(false);
    Label41->setText(QStringLiteral("Dinheiro "));
    Edit24->setFocus(Qt::OtherFocusReason);
    Edit24->selectAll();
}

void TFormFecCom::LoadPixPicture() {
    // A picture that is missing or cannot be read leaves the place empty.
    const QImage picture = closing::LoadPixPicture();
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture).scaled(Image1->size(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
    else
        Image1->clear();
}

// The seven plain exits are dispatched through a table of member pointers. The payment code and
// customer code also need to know how the focus left, and the four flags share Edit7Exit.
void TFormFecCom::FieldLeft(QLineEdit *watched, Qt::FocusReason how) {
    using Exit = void (TFormFecCom::*)();
    const std::pair<QObject *, Exit> exits[] = {
        {Edit3, &TFormFecCom::Edit3Exit},         {Edit28, &TFormFecCom::Edit28Exit},
        {Edit4, &TFormFecCom::Edit4Exit},         {Edit5, &TFormFecCom::Edit5Exit},
        {Edit9, &TFormFecCom::Edit9Exit},         {Edit6, &TFormFecCom::Edit6Exit},
        {MaskEdit2, &TFormFecCom::MaskEdit2Exit},
    };
    bool overflow = false;
    // The overflow is noted and rethrown, so msg::Guarded still reports it and returns false.
    const bool done = msg::Guarded(this, [&] {
        try {
            for (const auto &[field, exit] : exits)
                if (watched == field)
                    (this->*exit)();
            if (watched == Edit24)
                Edit24Exit(how);
            if (watched == Edit12)
                Edit12Exit(how);
            if (watched == Edit7 || watched == Edit8 || watched == Edit10 || watched == Edit11)
                Edit7Exit(watched);
        } catch (const MoneyOverflow &) {
            overflow = true;
            throw;
        }
    });
    // Only an overflow is repaired; any other failure leaves the field as typed.
    if (!done && overflow) {
        // A percentage or count that takes a figure out of range: the field
        // goes back to 0 and the figures are made again.
        watched->setText(QStringLiteral("0"));
        try {
            // Recomputing can overflow again on another figure; that second overflow is swallowed.
            Refigure(true);
        } catch (const MoneyOverflow &) {
            // Carries on: the other figures still out of range were told once above.
        }
    }
}

// Splits the total in Label15 by the people in Edit4 through closing::PerPerson.
void TFormFecCom::ShowPerPerson() {
    Label22->setText(PadLeftNumber(kAmountMask, kAmountWidth,
                                   closing::PerPerson(AmountOf(Label15->text()), Edit4->text().toInt()).toDouble()));
}

// SpeedButton3Click clears the received amount. Refigure refills it with the new total afterwards,
// so the order of these steps matters.
void TFormFecCom::Refigure(bool perPerson) {
    SpeedButton3Click();
    if (perPerson)
        ShowPerPerson();
    Edit31->setText(Label15->text().trimmed());
}

// Recomputes the total and the balance from the field texts. It first turns any unreadable
// advance, fee, service or cover text into "0", so that AmountOf reads each as zero.
void TFormFecCom::SpeedButton3Click() {
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Label37),
                       static_cast<QWidget *>(Label14), static_cast<QWidget *>(Label19)}) {
        // Each widget matches exactly one of the two casts, a line edit or a label.
        if (auto *e = qobject_cast<QLineEdit *>(w); e && !ReadsAsNumber(e->text()))
            e->setText(QStringLiteral("0"));
        if (auto *l = qobject_cast<QLabel *>(w); l && !ReadsAsNumber(l->text()))
            l->setText(QStringLiteral("0"));
    }
    // The service value and the discount as typed; a text that is not a
    // number leaves the figures as they were.
    double service = 0, discount = 0;
    // Returning early here leaves the total, the balance and the received amount untouched, and
    // the caption of Label41 stays as it was.
    if (!ReadsAsNumber(Edit28->text(), &service) || !ReadsAsNumber(Edit9->text(), &discount))
        return;
    // The total combines the subtotal, fee, cover, typed service, typed discount and advances, as
    // closing::TotalToPay works them out.
    const Money total = closing::TotalToPay(AmountOf(Label5->text()), AmountOf(Label37->text()),
                                            AmountOf(Label19->text()), Money::fromDouble(service),
                                            Money::fromDouble(discount), AmountOf(Edit1->text()));
    SetAmount(Label15, total);
    Label36->setText(Label15->text());
    // The balance compares the total with the sum of the payment lines. Green marks change to give
    // back, red an amount still missing.
    const closing::Balance balance = closing::Settle(total, lines_.paid());
    Label7->setText(balance.caption());
    SetAmount(Label8, balance.amount);
    const QColor colour = balance.change ? QColor(0, 128, 0) : QColor(255, 0, 0);
    SetTextColor(Label7, colour);
    SetTextColor(Label8, colour);
    Edit31->clear();
    Label41->setText(QStringLiteral("Forma de Pagamento "));
}

// An unreadable percent becomes 0. The service is that percent of subtotal_, which is already
// raised to the minimum, and it is copied into the editable service value.
void TFormFecCom::Edit3Exit() {
    if (!ReadsAsNumber(Edit3->text()))
        Edit3->setText(QStringLiteral("0"));
    SetAmount(Label14, subtotal_.percent(StrToFloat(Edit3->text())));
    Edit28->setText(Label14->text().trimmed());
    Refigure(false);
}

// An unreadable value only warns and stays, so SpeedButton3Click keeps returning early until it is
// corrected. A valid one is rewritten with two decimals.
void TFormFecCom::Edit28Exit() {
    double value = 0;
    if (!ReadsAsNumber(Edit28->text(), &value)) {
        msg::Warn(QStringLiteral("'%1' não é um valor válido").arg(Edit28->text()));
        return;
    }
    SetAmount(Label14, Money::fromDouble(value));
    Edit28->setText(FormatFloat(QStringLiteral("0.00"), value));
    Refigure(true);
}

// Anything but a whole number of at least 1 becomes 1, then the cover is recomputed as cover per
// person times people.
void TFormFecCom::Edit4Exit() {
    qint64 n = 0;
    if (!WholeNumber(Edit4->text(), &n) || n < 1)
        Edit4->setText(QStringLiteral("1"));
    SetAmount(Label19, AmountOf(Edit5->text()).times(Edit4->text().toInt()));
    Refigure(true);
}

// Only the cover changes here, so the per-person figure is not redrawn.
void TFormFecCom::Edit5Exit() {
    if (!ReadsAsNumber(Edit5->text()))
        Edit5->setText(QStringLiteral("0"));
    SetAmount(Label19, AmountOf(Edit5->text()).times(Edit4->text().toInt()));
    Refigure(false);
}

void TFormFecCom::Edit9Exit() {
    if (!ReadsAsNumber(Edit9->text()))
        Edit9->setText(QStringLiteral("0"));
    Refigure(true);
}

// Only whole numbers stay; any other text becomes 0.
void TFormFecCom::Edit6Exit() {
    if (!WholeNumber(Edit6->text()))
        Edit6->setText(QStringLiteral("0"));
}

// A bad date only warns. The text stays, and PaymentInput passes it on as typed.
void TFormFecCom::MaskEdit2Exit() {
    if (!FieldDate(MaskEdit2))
        msg::Warn(BadDateMessage());
}

// Picks the first item whose first two characters equal the code. Without a match the current item
// stays.
bool TFormFecCom::SelectFormByCode(const QString &code) {
    for (int i = 0; i < ComboBox1->count(); ++i) {
        if (ComboBox1->itemText(i).left(2) == code) {
            ComboBox1->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// A whole number is padded to two digits, so "5" becomes "05". Other text becomes "999" on Enter,
// which two characters can never match, so Enter always warns then; it becomes "99" when the field
// is left.
void TFormFecCom::TypedFormCode(bool enterPressed, bool moveOn) {
    qint64 n = 0;
    const QString code = WholeNumber(Edit24->text(), &n) ? FormatFloat(QStringLiteral("00"), double(n))
                         : enterPressed                   ? QStringLiteral("999")
                                                          : QStringLiteral("99");
    if (!SelectFormByCode(code))
        msg::Warn(QStringLiteral("Forma de pagamento não encontrada."));
    else if (moveOn)
        Edit31->setFocus(Qt::TabFocusReason);
}

// Leaving by Tab moves on to the received amount; leaving any other way just selects the form.
void TFormFecCom::Edit24Exit(Qt::FocusReason how) { TypedFormCode(false, how == Qt::TabFocusReason); }
void TFormFecCom::Edit24Enter() { TypedFormCode(true, true); }

// A failed lookup was already reported by msg::Guarded, so the handler just returns.
void TFormFecCom::Edit12Exit(Qt::FocusReason how) {
    QString name, blocked;
    bool found = false;
    if (!msg::Guarded(this, [&] { found = FindCustomer(Edit12->text(), &name, &blocked); }))
        return;
    // The name here is cut to 15 characters, and the focus goes back to the code.
    if (!found) {
        // The sale stays with the walk-in customer until a code is found.
        customerCode_ = QStringLiteral("1");
        customerName_ = WalkInName().left(15);
        Label34->setText(customerName_);
        msg::Warn(QStringLiteral("    Cliente Não Localizado..       |"));
        Edit12->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The accepted code is stored without leading zeros, so "007" becomes "7". A blocked customer
    // only gets a warning and stays chosen.
    customerCode_ = QString::number(Edit12->text().trimmed().toLongLong());
    customerName_ = name.left(15);
    Label34->setText(customerName_);
    if (how == Qt::TabFocusReason)
        MaskEdit2->setFocus(Qt::TabFocusReason);
    if (blocked == QLatin1String("S"))
        msg::Warn(QStringLiteral("  Cliente Bloqueado para Venda Fiado   "));
}

// Anything but "S" or "N" becomes "N", including an empty field.
void TFormFecCom::Edit7Exit(QLineEdit *field) {
    const QString t = field->text();
    if (t != QLatin1String("S") && t != QLatin1String("N"))
        field->setText(QStringLiteral("N"));
}

// Rebuilds every row from lines_. The table takes ownership of each item set on it.
void TFormFecCom::ShowLines() {
    DBGrid1->setRowCount(lines_.size());
    const QIcon remove = QIcon::fromTheme(QStringLiteral("edit-delete"));
    for (int r = 0; r < lines_.size(); ++r) {
        const closing::PaymentLine &l = lines_.at(r);
        auto *cod = new QTableWidgetItem(QString::number(l.cod));
        cod->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *value = new QTableWidgetItem(FormatFloat(QStringLiteral("0.00"), l.valor.toDouble()));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *action = new QTableWidgetItem(remove, QString());
        action->setTextAlignment(Qt::AlignCenter);
        DBGrid1->setItem(r, 0, cod);
        DBGrid1->setItem(r, 1, new QTableWidgetItem(l.tipo));
        DBGrid1->setItem(r, 2, value);
        DBGrid1->setItem(r, 3, action);
    }
}

// Adds one payment line from the chosen form and the received amount. The form must still exist in
// formapaga, and its BX column decides whether the line is settled.
void TFormFecCom::BitBtn6Click() {
    int code = 0;
    if (!closing::PaymentFormCode(ComboBox1->currentText(), &code)) {
        msg::Warn(QStringLiteral(" Erro na seleção do tipo de pagamento"));
        return;
    }
    QString name, bx;
    if (!msg::Guarded(this, [&] {
            RunSql(QStringLiteral("formapaga"), QStringLiteral("select * from formapaga where cd = ?"),
                   QStringLiteral("open"), {code});
            const TQuery *form = Logon()->FormaPaga;
            if (form->IsEmpty())
                throw Refusal(QStringLiteral(" Erro na seleção do tipo de pagamento"));
            name = Text(form, "NOME");
            bx = Text(form, "BX").left(1);
        }))
        return;
    // A code that is not a whole number becomes "0". The walk-in customer, code 1, may only use
    // forms whose BX is "S".
    if (!WholeNumber(Edit12->text()))
        Edit12->setText(QStringLiteral("0"));
    if (Edit12->text().trimmed().toLongLong() == 1 && bx != QLatin1String("S")) {
        msg::Warn(QStringLiteral(" Forma de pagamento nao permitido para consumidor  "));
        Edit24->setFocus(Qt::OtherFocusReason);
        return;
    }
    double value = 0;
    // The received amount must read as a number, or no line is added.
    if (!ReadsAsNumber(Edit31->text(), &value)) {
        msg::Warn(QStringLiteral(" Valor informado incorreto ... "));
        return;
    }
    closing::PaymentLine line;
    line.cod = code;
    line.tipo = name.left(19);
    line.valor = Money::fromDouble(value);
    line.settled = bx == QLatin1String("S");
    lines_.add(line);
    ShowLines();
    // Recomputing the balance also clears the received amount and sets its caption.
    SpeedButton3Click();
    Edit31->clear();
    Label41->setText(QStringLiteral("Forma de Pagamento "));
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    // The list and the code beside it go back to the first form together.
    ChooseForm(0);
    Edit24->setFocus(Qt::OtherFocusReason);
}

void TFormFecCom::DBGrid1CellClick(int row, int column) {
    // Only the action column of an existing row removes a line, and only after confirmation.
    if (column != 3 || row < 0 || row >= lines_.size())
        return;
    if (!msg::Ask(QStringLiteral("Deseja excluir este registro?")))
        return;
    lines_.remove(row);
    ShowLines();
    SpeedButton3Click();
}

// pick::Customer leaves its choice in SelectedCode, and an empty choice means nothing was picked.
// key_ was copied earlier, so overwriting SelectedCode does not change the tab.
void TFormFecCom::SpeedButton1Click() {
    pick::Customer(this);
    const QString chosen = SelectedCode.trimmed();
    if (chosen.isEmpty())
        return;
    msg::Guarded(this, [&] {
        QString name, blocked;
        if (!FindCustomer(chosen, &name, &blocked)) {
            msg::Warn(QStringLiteral("    Cliente Não Localizado..       |"));
            return;
        }
        const QString code = QString::number(chosen.toLongLong());
        // The tab header gets the new customer before the window shows it; a failure here leaves
        // the window's customer unchanged.
        locks::OnHeader(QStringLiteral("update cabmesa set cliente = ? where mesa = ?"),
                        {code.toLongLong(), Edit27->text()});
        customerCode_ = code;
        customerName_ = name.left(15);
        Edit12->setText(customerCode_);
        Label34->setText(customerName_);
    });
}

void TFormFecCom::SpeedButton4Click() {
    {
        // The picture window is closed and destroyed before the picture is read again.
        TFormImgPix form(this);
        form.exec();
    }
    LoadPixPicture();
}

// Collects everything the payment needs from the window's current texts. The tab key is the label
// in Edit27, or key_ when that is blank.
closing::TabPaymentInput TFormFecCom::PaymentInput() const {
    closing::TabPaymentInput in;
    in.tabKey = Edit27->text().trimmed().isEmpty() ? key_ : Edit27->text().trimmed();
    in.tabId = tabId_;
    in.shownItems = shown_;
    in.customerCode = customerCode_;
    in.customerName = customerName_;
    in.customerCaption = Label24->text();
    in.subtotal = AmountOf(Label5->text());
    in.service = AmountOf(Edit28->text());
    in.cover = AmountOf(Label19->text());
    in.deliveryFee = AmountOf(Label37->text());
    in.discount = AmountOf(Edit9->text());
    in.advances = AmountOf(Edit1->text());
    in.totalToPay = AmountOf(Label15->text());
    in.minimumConsumption = minimum_;
    in.people = Edit4->text();
    // The due date as typed, with or without separators; one that is not a
    // date goes as typed, and the payment refuses it.
    const std::optional<QDate> due = FieldDate(MaskEdit2);
    in.dueDate = due ? DateToStr(*due) : MaskEdit2->text();
    in.days = Edit6->text();
    in.lines = lines_.lines();
    in.ticketFlag = ticket_.flag;
    in.ticketMode = ticket_.mode;
    in.ticketNumber = ticket_.number;
    in.joinedTabs = JoinedTabs;
    in.cashDate = CashDate;
    in.terminal = TerminalNumber;
    return in;
}

void TFormFecCom::BitBtn3Click() {
    // A second F11 while paying, or a press while the button is disabled, does nothing.
    if (paying_ || !BitBtn3->isEnabled())
        return;
    // The days are normalised first, since the exit handler may not have run.
    Edit6Exit();
    // The customer code as typed counts only once it is found.
    if (QString::number(Edit12->text().trimmed().toLongLong()) != customerCode_ || !WholeNumber(Edit12->text())) {
        QString name, blocked;
        bool found = false;
        if (!msg::Guarded(this, [&] { found = FindCustomer(Edit12->text(), &name, &blocked); }))
            return;
        if (!found) {
            msg::Warn(QStringLiteral("    Cliente Não Localizado..       |"));
            Edit12->setFocus(Qt::OtherFocusReason);
            return;
        }
        customerCode_ = QString::number(Edit12->text().trimmed().toLongLong());
        customerName_ = name.left(15);
        Label34->setText(customerName_);
    }
    // The service value or the discount may still hold text that is not a number.
    for (QLineEdit *e : {Edit28, Edit9}) {
        // Each of these must read as a number, or the payment stops with the focus on the bad
        // field.
        if (!ReadsAsNumber(e->text())) {
            msg::Warn(QStringLiteral(" Valor informado incorreto ... "));
            e->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Recomputing here makes the total in the snapshot match the labels.
    SpeedButton3Click();

    closing::TabPaymentInput in = PaymentInput();
    paying_ = true;
    BitBtn3->setEnabled(false);
    // Restores paying_ and the button on every way out of this function, exceptions included.
    struct Release {
        TFormFecCom *f;
        ~Release() {
            f->paying_ = false;
            f->BitBtn3->setEnabled(true);
        }
    } release{this};
    // A refusal is captured, then rethrown so msg::Guarded shows its message; the switch below
    // then moves the focus to the figure concerned.
    std::optional<closing::PaymentRefused> refused;
    const bool paid = msg::Guarded(this, [&] {
        try {
            // The checks run before the CPF question, so a refused payment never asks for it.
            closing::CheckPayment(in);
            if (HasRight(OptionMaskA, kAskTaxNumber) == QLatin1String("S"))
                in.taxNumber =
                    QInputDialog::getText(this, QStringLiteral(" CPF do Cliente "), QStringLiteral("CPF na nota"));
            Label22->setText(PadLeftNumber(kAmountMask, kAmountWidth,
                                           closing::PerPerson(in.totalToPay, Edit4->text().toInt()).toDouble()));
            Label38->setText(Label15->text());
            sale_ = closing::PayTab(*Logon(), in);
        } catch (const closing::PaymentRefused &r) {
            refused = r;  // the window points at the figure refused, below
            throw;
        }
    });
    if (!paid) {
        if (refused) {
            switch (refused->reason()) {
            case closing::PaymentRefused::Reason::AmountMissing:
                // A missing amount is put into the received field, ready to confirm as a new line.
                Edit31->setText(FormatFloat(QStringLiteral("0.00"), refused->missing().toDouble()));
                break;
            case closing::PaymentRefused::Reason::BelowTotal:
                Edit24->setFocus(Qt::OtherFocusReason);
                break;
            case closing::PaymentRefused::Reason::BadDueDate:
                MaskEdit2->setFocus(Qt::OtherFocusReason);
                break;
            case closing::PaymentRefused::Reason::BadCustomerCode:
                Edit12->setFocus(Qt::OtherFocusReason);
                break;
            default:
                break;
            }
        }
        return;
    }
        // The hidden field takes the recorded sale's date.
        MaskEdit1->setText(DateToStr(sale_.date));

    // The sale is recorded: the receipt follows from it, again while the
    // cashier asks for it.
    for (;;) {
        QString error;
        // Carries on: the sale is recorded whatever the printer says; the
        // reason goes into the question to print again.
        try {
            if (closing::PrintPaymentReceipt(sale_.receipt, this, &error, false))
                break;
        } catch (const fb::Error &e) {
            error = e.userMessage();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        const QString question = error + QStringLiteral("\n\nImprimir o recibo novamente?");
        if (!msg::Ask(question))
            break;
    }
    // The window closes as accepted once the receipt loop ends, whether or not the receipt
    // printed.
    QDialog::done(QDialog::Accepted);
}

// Ignored while paying. Otherwise it stores the advances in the header's valor for the tab in
// Edit27; a failure is reported, but the window still closes.
void TFormFecCom::BitBtn1Click() {
    if (paying_)
        return;
    msg::Guarded(this, [&] {
        locks::OnHeader(QStringLiteral("update cabmesa set valor = ? where mesa = ?"),
                        {AmountOf(Edit1->text()).toDouble(), Edit27->text()});
    });
    QDialog::done(QDialog::Rejected);
}

// Esc and closing the window go through the same path, so the header update runs and a payment in
// progress blocks it.
void TFormFecCom::reject() { BitBtn1Click(); }

// Normalises each flag to S or N and writes the four lines in the order FormCreate reads them. A
// write failure only warns, and the group hides anyway.
void TFormFecCom::BitBtn4Click() {
    QLineEdit *flags[] = {Edit7, Edit8, Edit10, Edit11};
    QStringList values;
    for (QLineEdit *f : flags) {
        Edit7Exit(f);
        values << f->text();
    }
    QString error;
    if (!settings::WriteLines(pagamentoini::Path(), values, &error))
        msg::Warn(error);
    GroupBox1->hide();
}
