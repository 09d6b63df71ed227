/*
 * Records one stock movement, an exit or an entry, for one product at a time. Leaving the product
 * code looks the product up and shows its name, cost, price, book value, supplier and current
 * stock. The kind combo shows the entry-only fields and enables the validity date only for an
 * entry. Confirm checks the code, date and quantity, and for an entry also the validity and three
 * figures, then reads the money values and calls StockMovement::Record under a guarded write
 * before clearing the line for the next product. Focus entering the code, caught by the event
 * filter, clears the supplier fields and shows the markup; the catalog::entry helpers handle
 * markup, price from cost and supplier lookup.
 */
#include "catalog/UnitMovEst.h"
#include "shell/FigureFields.h"

#include "catalog/StockEntryFields.h"
#include "catalog/StockLedger.h"
#include "catalog/UnitLcPro.h"
#include "catalog/UnitNFEntrada.h"
#include "platform/NumberText.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <utility>

using catalog::MovementKind;
using catalog::entry::MoneyText;
using catalog::entry::UserFocus;

namespace {

using fields::ReadNumber;
using fields::ReadMoney;
using fields::CommaTyping;

constexpr int kWidth = 660;
constexpr int kHeight = 470;
constexpr int kTitleHeight = 36;
constexpr int kHistoryLength = 120;

const QString kNotFound = QStringLiteral("        Produto Nao Localizado          ");

} // namespace

TFormMovEst::TFormMovEst(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormMovEst", QStringLiteral("Movimenta Estoque"),
                                                      QStringLiteral("Movimenta Estoque"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();
    const QFont labelFont = PixelFont(14, true);
    const QFont fieldFont = PixelFont(15, true);
    const FieldRows rows(Panel3, labelFont, fieldFont);

    rows.label("Label1", QStringLiteral("Produto"), QRect(12, 8, 120, 22));
    Edit1 = rows.edit("Edit1", QRect(12, 30, 140, 26));
    Edit1->setMaxLength(14);
    UpperCaseTyping(Edit1);
    SpeedButton1 = MakeButton<QToolButton>(Panel3, "SpeedButton1", QString(), QRect(156, 30, 28, 26), "edit-find");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    rows.label("Label3", QStringLiteral("Nome do Produto"), QRect(196, 8, 300, 22));
    Label2 = rows.label("Label2", QString(), QRect(196, 30, w - 208, 26));
    Label5 = rows.label("Label5", QString(), QRect(196, 58, w - 208, 22));

    rows.label("Label4", QStringLiteral("Data"), QRect(12, 62, 120, 22));
    MaskEdit1 = rows.field<DateField>("MaskEdit1", QRect(12, 84, 140, 26));
    MaskEdit1->setCaption(QStringLiteral("Data"));
    rows.label("Label6", QStringLiteral("Historico"), QRect(164, 84 - 22, 200, 22));
    Edit2 = rows.edit("Edit2", QRect(164, 84, w - 176, 26));
    Edit2->setMaxLength(kHistoryLength);
    UpperCaseTyping(Edit2);

    rows.label("Label7", QStringLiteral("Tipo Movimento"), QRect(12, 116, 140, 22));
    ComboBox1 = Child<QComboBox>(Panel3, "ComboBox1", QRect(12, 138, 140, 26));
    ComboBox1->addItems({QStringLiteral("Saida"), QStringLiteral("Entrada")});
    ComboBox1->setFont(fieldFont);
    // A hidden line edit placed off screen; ComboBox1Change writes "1" into it for an entry and
    // "0" for an exit.
    MaskEdit2 = Child<QLineEdit>(this, "MaskEdit2", QRect(-300, -300, 20, 20));
    MaskEdit2->hide();
    rows.label("Label8", QStringLiteral("Quantidade"), QRect(164, 116, 120, 22));
    Edit3 = rows.edit("Edit3", QRect(164, 138, 120, 26));
    UpperCaseTyping(Edit3);

    Label9 = rows.label("Label9", QStringLiteral("Custo"), QRect(12, 170, 120, 22));
    Edit4 = rows.edit("Edit4", QRect(12, 192, 120, 26));
    Label10 = rows.label("Label10", QStringLiteral("Venda"), QRect(144, 170, 120, 22));
    Edit5 = rows.edit("Edit5", QRect(144, 192, 120, 26));
    rows.label("Label11", QStringLiteral("Calcular Preço Venda"), QRect(284, 170, 200, 22));
    Edit8 = rows.edit("Edit8", QRect(284, 192, 70, 26));
    rows.label("Label12", QStringLiteral("%"), QRect(358, 192, 20, 26));
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit8})
        CommaTyping(e);

    Label17 = rows.label("Label17", QStringLiteral("Fornecedor"), QRect(12, 224, 120, 22));
    Edit6 = rows.edit("Edit6", QRect(12, 246, 100, 26));
    UpperCaseTyping(Edit6);
    SpeedButton2 = MakeButton<QToolButton>(Panel3, "SpeedButton2", QString(), QRect(116, 246, 28, 26), "edit-find");
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    Label18 = rows.label("Label18", QString(), QRect(152, 246, w - 164, 26));

    Label19 = rows.label("Label19", QStringLiteral("Valor Contabil"), QRect(12, 278, 140, 22));
    Edit9 = rows.edit("Edit9", QRect(12, 300, 120, 26));
    UpperCaseTyping(Edit9);
    rows.label("Label20", QStringLiteral("Validade"), QRect(164, 278, 120, 22));
    rows.label("Label21", QStringLiteral("produto"), QRect(164, 326, 120, 20));
    MaskEdit3 = rows.field<DateField>("MaskEdit3", QRect(164, 300, 140, 26));
    MaskEdit3->setCaption(QStringLiteral("Validade"));
    for (DateField *d : {MaskEdit1, MaskEdit3})
        d->setCalendarPopup(true);

    rows.label("Label14", QStringLiteral("Estoque Atual"), QRect(w - 200, 278, 188, 22));
    // The current stock starts as zero in the same "#,##0.###" format that Edit1Exit and
    // Edit1Enter use.
    Label13 = rows.label("Label13", FormatFloat(QStringLiteral("#,##0.###"), 0), QRect(w - 200, 300, 188, 26));
    Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const int by = h - 60;
    // Four buttons share the width less 12 px margins on each side and three 8 px gaps; for w =
    // 640 each is (640 - 24 - 24) / 4 = 148 px.
    const int bw = (w - 24 - 3 * 8) / 4;
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QString(), QRect(12, by, bw, 50), "document-new");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&Limpar lancamento"),
                                      QRect(12 + (bw + 8), by, bw, 50), "edit-clear");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Confirme"),
                                      QRect(12 + 2 * (bw + 8), by, bw, 50), "dialog-ok-apply");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Retornar"),
                                      QRect(12 + 3 * (bw + 8), by, bw, 50), "go-previous");
    ClosesWindow(BitBtn2);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        b->setFont(PixelFont(12, true));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormMovEst::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormMovEst::BitBtn4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormMovEst::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormMovEst::SpeedButton2Click);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormMovEst::ComboBox1Change);
    // finished fires on both accept and reject, so the shared queries are closed however the
    // dialog ends.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });
    // The filter lets focus entering the code run Edit1Enter.
    Edit1->installEventFilter(this);  // entering the product
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    OnFieldExit(Edit4, this, [this] { Edit4Exit(); });
    OnFieldExit(Edit6, this, [this] { Edit6Exit(); });
    OnFieldExit(Edit8, this, [this] { Edit8Exit(); });

    // The Enter chain: an exit ends at the quantity, an entry goes on
    // through cost, price, supplier and validity.
    OnEnter(Edit1, [this] { MaskEdit1->setFocus(); });
    OnEnter(MaskEdit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { ComboBox1->setFocus(); });
    OnEnter(ComboBox1, [this] { Edit3->setFocus(); });
    // An exit stops at the quantity because cost, price, supplier and validity are hidden or
    // disabled for it.
    OnEnter(Edit3, [this] {
        if (Kind() == MovementKind::Entry)
            Edit4->setFocus();
        else
            BitBtn1->setFocus();
    });
    OnEnter(Edit4, [this] { Edit5->setFocus(); });
    OnEnter(Edit5, [this] { Edit6->setFocus(); });
    OnEnter(Edit6, [this] { MaskEdit3->setFocus(); });
    OnEnter(MaskEdit3, [this] { BitBtn1->setFocus(); });
    // The markup has no Enter of its own: going back to the code would empty
    // the supplier and the book value typed for this entry.

    FormCreate();
}

void TFormMovEst::FormCreate() {
    ResetDates();
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
    Edit8->setText(QStringLiteral("0"));
    BitBtn4->setText(QStringLiteral("NF Entrada\nVarios Itens"));
    ComboBox1->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) on a combo already at 0 emits no change, and the
    // entry-only fields must still be hidden.
    ComboBox1Change();
}

void TFormMovEst::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on the first showing only, so the theme and centring are applied once.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormMovEst::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

bool TFormMovEst::eventFilter(QObject *watched, QEvent *event) {
    // Only a visible dialog reacts, and UserFocus decides which focus-in events count as the user
    // entering the field.
    if (isVisible() && watched == Edit1 && UserFocus(event, QEvent::FocusIn))
        Edit1Enter();
    return QDialog::eventFilter(watched, event);
}

MovementKind TFormMovEst::Kind() const {
    return ComboBox1->currentIndex() == 1 ? MovementKind::Entry : MovementKind::Exit;
}

void TFormMovEst::ComboBox1Change() {
    const bool entry = Kind() == MovementKind::Entry;
    MaskEdit2->setText(entry ? QStringLiteral("1") : QStringLiteral("0"));
    for (QWidget *c : std::initializer_list<QWidget *>{Label9, Edit4, Label10, Edit5, Label17, Edit6, Label18,
                                                        SpeedButton2, Label19, Edit9})
        c->setVisible(entry);
    // The validity date can be edited only for an entry; an exit never reads it.
    MaskEdit3->setEnabled(entry);
}

void TFormMovEst::ResetDates() {
    const QDate today = QDate::currentDate();
    MaskEdit1->setDate(today);
    // The validity defaults to one month ahead; QDate::addMonths clamps to the month's last day,
    // so 31 January gives the last day of February.
    MaskEdit3->setDate(today.addMonths(1));
}

// Clears the supplier, its name, the book value, the composite note and the stock display before a
// new code is typed, so nothing from the previous product is shown against it.
void TFormMovEst::Edit1Enter() {
    Edit6->clear();
    Edit9->clear();
    Label18->clear();
    Label5->clear();
    Label13->setText(FormatFloat(QStringLiteral("#,##0.###"), 0));
    catalog::entry::ShowMarkup(this, Edit8);
}

void TFormMovEst::Edit1Exit() {
    const QString code = catalog::NormalizedStockCode(Edit1->text());
    Edit1->setText(code);
    // The previous product's history, quantity and figures are cleared before the lookup, so they
    // are never recorded against this code.
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5})
        e->clear();
    ResetDates();
    // An empty code moves focus to "Retornar" without a lookup.
    if (code.isEmpty()) {
        BitBtn2->setFocus();
        return;
    }
    fb::Attachment &att = Logon()->Connection();
    std::optional<catalog::MovementProduct> product;
    // Both reads run in one guard; if it reports failure the method returns, leaving the fields
    // already cleared.
    if (!msg::Guarded(this, [&] {
            product = catalog::StockMovement(att).Product(code);
            stock_ = catalog::CurrentStock(att, code);
        }))
        return;
    // The stock comes from CurrentStock, so it is shown even for a code that finds no product.
    Label13->setText(FormatFloat(QStringLiteral("#,##0.###"), stock_));
    if (!product) {
        Label2->clear();
        msg::Warn(kNotFound);
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Label2->setText(product->name);
    Edit4->setText(MoneyText(product->cost));
    Edit5->setText(MoneyText(product->price));
    Edit9->setText(MoneyText(product->bookValue));
    Edit6->setText(QString::number(product->supplier));
    // The note appears only for a composite product and is cleared for any other.
    Label5->setText(product->composite ? QStringLiteral("Esse Produto é Composição") : QString());
}

void TFormMovEst::Edit4Exit() { catalog::entry::PriceFromCost(this, Edit8, Edit4, Edit5, Edit9); }

void TFormMovEst::Edit8Exit() { catalog::entry::SaveMarkup(this, Edit8); }

void TFormMovEst::Edit6Exit() { catalog::entry::ShowSupplier(this, Edit6->text(), Edit6, Label18); }

void TFormMovEst::SpeedButton1Click() {
    // An empty answer means the finder closed without a product, and the field keeps what it had.
    const QString code = FindProductCode(this);
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    // The name is cleared so it is shown again only when leaving the code looks the product up.
    Label2->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormMovEst::SpeedButton2Click() { catalog::entry::FindSupplier(this, Edit6, Label18); }

bool TFormMovEst::BitBtn1Click() {
    const QString code = catalog::NormalizedStockCode(Edit1->text());
    // An empty code records nothing and shows no message here.
    if (code.isEmpty())
        return false;
    catalog::StockMovementInput in;
    in.code = code;
    in.kind = Kind();
    const std::optional<QDate> date = MaskEdit1->checkedDate();
    // An unreadable date stops the write with no message from this method.
    if (!date)
        return false;
    in.date = *date;
    in.history = Edit2->text();
    if (!ReadNumber(Edit3, &in.quantity)) {
        msg::Warn(QStringLiteral("Quantidade inválida: informe um número (ex.: 2,5).\nNada foi gravado."));
        Edit3->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // An entry writes its figures into the product: one mistyped is refused,
    // never taken as zero (a blank one is zero).
    std::optional<QDate> validity;
    // The validity date is checked only for an entry; for an exit it stays unset.
    if (in.kind == MovementKind::Entry && !(validity = MaskEdit3->checkedDate()))
        return false;
    // The three figures are checked in this order, and the first unreadable one gets the warning
    // and the focus.
    if (in.kind == MovementKind::Entry)
        for (auto [field, caption] : {std::pair{Edit4, QStringLiteral("Custo")},
                                      std::pair{Edit5, QStringLiteral("Preço de venda")},
                                      std::pair{Edit9, QStringLiteral("Valor contábil")}}) {
            if (double v = 0; !field->text().trimmed().isEmpty() && !ReadNumber(field, &v)) {
                msg::Warn(QStringLiteral("%1 inválido: informe um número (ex.: 10,50).\nNada foi gravado.").arg(caption));
                field->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
    // The price is read for both kinds; cost, book value and validity are filled only for an
    // entry.
    if (!msg::Guarded(this, [&] {
            in.price = ReadMoney(Edit5);
            if (in.kind == MovementKind::Entry) {
                in.cost = ReadMoney(Edit4);
                in.bookValue = ReadMoney(Edit9);
                in.validity = *validity;
            }
        }))
        return false;
    // An empty history is stored as "->".
    if (Edit2->text().trimmed().isEmpty())
        Edit2->setText(QStringLiteral("->"));
    // The supplier finder stays hidden until ComboBox1Change runs again with the entry kind.
    SpeedButton2->setVisible(false);

    catalog::StockMovementResult result;
    // If the write fails the fields are left as typed, so the user can correct and confirm again.
    if (!msg::GuardedWrite(this, QStringLiteral("O movimento não foi gravado."),
                           [&] { result = catalog::StockMovement(Logon()->Connection()).Record(in); }))
        return false;
    // Warned when Record took this entry's cost as the new average because the stock before the
    // entry was negative; the message shows that stock and the new average.
    if (in.kind == MovementKind::Entry && result.average.fromEntryCost)
        msg::Warn(QStringLiteral("O estoque antes desta entrada era %1 (negativo):\n"
                                 "o custo médio do produto passa a ser o custo desta entrada, %2.")
                      .arg(FormatFloat(QStringLiteral("#,##0.###"), result.stockBefore),
                           MoneyText(result.average.average)));

    // History, markup, supplier and book value are kept for the next line; Edit1Enter clears the
    // supplier fields once focus comes back to the code.
    for (QLineEdit *e : {Edit1, Edit3, Edit4, Edit5})
        e->clear();
    ResetDates();
    Edit1->setFocus(Qt::OtherFocusReason);
    return true;
}

// Unlike a confirm, this also empties the history; the supplier and book value wait for
// Edit1Enter.
void TFormMovEst::BitBtn3Click() {
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
    ResetDates();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormMovEst::BitBtn4Click() {
    // The invoice entry runs modally and this form waits until it closes.
    TFormNFEntrada invoice(this);
    invoice.exec();
}
