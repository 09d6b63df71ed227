/*
 * Lets a supervisor choose how much of each line of an open tab to remove, then removes those
 * quantities in one write and offers a ticket. LoadLines reads the tab's lines into mesa_, which
 * holds the amounts chosen. Each change of amount goes through ValidarQuantidade, which clamps and
 * rounds it, stores it in mesa_, copies it to the QUANT column and refreshes the selection panel
 * through AtualizarSelecao. LerQuantidade reads Edit2 when the field is left, on Aplicar and on
 * Confirmar. BitBtn2Click sends mesa_ to RemoveItems and, on failure, reads the tab again.
 */
#include "closing/UnitExcItemCom.h"

#include "platform/NumberText.h"
#include "shell/EnterRule.h"
#include "shell/EscapeRule.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 600;
constexpr int kTitleHeight = 41;
constexpr int kWaiveRemove = 1;  // OptionMaskB: " Excluir Produtos" without a password

// Rounds to three decimals, the precision the quantity columns show: 1.23456 becomes 1.235.
double Three(double v) { return std::round(v * 1000.0) / 1000.0; }

QString QuantityText(const QVariant &v) { return FormatFloat(QStringLiteral("0.###"), v.toDouble()); }
QString PriceText(const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); }

} // namespace

namespace closing {

// Label5 carries the tab label; the price and the name go into labels the form keeps hidden.
void RemoveItemsCommand(orders::OrderScreen &screen, const QString &label, const QString &price,
                        const QString &name) {
    TFormExcItemCom form(screen.ScreenWindow());
    form.Label5->setText(label);
    form.LabelValor->setText(price);
    form.LabelNome->setText(name);
    // With option bit 1 set, the prompt is waived; the answer is passed on with the removal.
    form.Authoriser = AuthoriserOfCommand((OptionMaskB & kWaiveRemove) != 0);
    form.exec();
}

} // namespace closing

QString TFormExcItemCom::TooMuchText() {
    return QStringLiteral("A quantidade para remover não pode ser maior que a disponível.");
}
QString TFormExcItemCom::InvalidText() { return QStringLiteral("Informe uma quantidade válida."); }

TFormExcItemCom::TFormExcItemCom(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormExcItemCom", QStringLiteral("Remover itens da comanda"),
                         QStringLiteral("Remover itens da comanda"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();

    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("Comanda:"), QRect(12, 8, 90, 26));
    Label5 = MakeLabel(Panel3, "Label5", QString(), QRect(104, 8, 220, 26));
    Label6 = MakeLabel(Panel3, "Label6", QStringLiteral("Garcom:"), QRect(340, 8, 80, 26));
    Label7 = MakeLabel(Panel3, "Label7", QStringLiteral("-"), QRect(422, 8, 200, 26));
    for (QLabel *l : {Label4, Label5, Label6, Label7})
        l->setFont(PixelFont(15, true));
    LabelValor = MakeLabel(Panel3, "LabelValor", QString(), QRect(0, 0, 10, 10));
    LabelNome = MakeLabel(Panel3, "LabelNome", QString(), QRect(0, 0, 10, 10));
    LabelValor->hide();
    LabelNome->hide();

    // There are five columns: the three read from the tab, then the available amount and the
    // amount to remove. Both amounts use "0.###", so 2.5 shows as "2.5" and 3.0 as "3".
    model_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 16, {}},
                            {QStringLiteral("NOMEP"), QStringLiteral("PRODUTO"), 40, {}},
                            {QStringLiteral("VALOR"), QStringLiteral("VALOR UNIT."), 0, PriceText,
                             Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("QTDE"), QStringLiteral("DISPONIVEL"), 0, QuantityText,
                             Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("QUANT"), QStringLiteral("A REMOVER"), 0, QuantityText,
                             Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 40, w - 24, 250), model_);
    // Fixed widths are used instead of stretching the last column, so the quantity columns keep
    // their size.
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setColumnWidth(1, 330);
    DBGrid1->setColumnWidth(2, 95);
    DBGrid1->setColumnWidth(3, 95);
    DBGrid1->setColumnWidth(4, 95);

    PanelSelecao = FilledPanel(Panel3, "PanelSelecao", QRect(12, 298, w - 24, 150));
    SetControlColor(PanelSelecao, 246 | (246 << 8) | (246 << 16));
    auto *help1 = MakeLabel(PanelSelecao, "Label8",
                            QStringLiteral("1. Selecione um produto. Use duplo clique para adicionar uma unidade."),
                            QRect(10, 4, w - 44, 20));
    auto *help2 = MakeLabel(
        PanelSelecao, "Label9",
        QStringLiteral("Use - e + para ajustar, Tudo para remover o saldo completo ou digite a quantidade."),
        QRect(10, 24, w - 44, 20));
    for (QLabel *l : {help1, help2})
        l->setFont(PixelFont(12));
    MakeLabel(PanelSelecao, "Label10", QStringLiteral("Produto selecionado"), QRect(10, 48, 170, 22));
    LabelProduto = MakeLabel(PanelSelecao, "LabelProduto", QString(), QRect(184, 48, w - 220, 22));
    LabelProduto->setFont(PixelFont(14, true));
    MakeLabel(PanelSelecao, "Label11", QStringLiteral("Disponivel na comanda"), QRect(10, 74, 170, 22));
    LabelDisponivel = MakeLabel(PanelSelecao, "LabelDisponivel", QString(), QRect(184, 74, 120, 22));
    LabelDisponivel->setFont(PixelFont(14, true));
    MakeLabel(PanelSelecao, "Label12", QStringLiteral("Quantidade a remover"), QRect(10, 108, 170, 30));
    BtnMenos = MakeButton<QToolButton>(PanelSelecao, "BtnMenos", QStringLiteral("-"), QRect(184, 106, 36, 34));
    Edit2 = Child<QLineEdit>(PanelSelecao, "Edit2", QRect(224, 108, 90, 30));
    Edit2->setMaxLength(12);
    Edit2->setText(QStringLiteral("0"));
    Edit2->setAlignment(Qt::AlignRight);
    BtnMais = MakeButton<QToolButton>(PanelSelecao, "BtnMais", QStringLiteral("+"), QRect(318, 106, 36, 34));
    BtnTudo = MakeButton<QToolButton>(PanelSelecao, "BtnTudo", QStringLiteral("Tudo"), QRect(362, 106, 70, 34));
    BtnLimpar =
        MakeButton<QToolButton>(PanelSelecao, "BtnLimpar", QStringLiteral("Limpar"), QRect(436, 106, 70, 34));
    SpeedButton1 = MakeButton<QToolButton>(PanelSelecao, "SpeedButton1", QStringLiteral("Aplicar quantidade"),
                                           QRect(514, 106, w - 24 - 524, 34));

    MakeLabel(Panel3, "Label13", QStringLiteral("Motivo da remocao"), QRect(12, 458, 160, 28));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(176, 458, w - 188, 28));
    Edit1->setMaxLength(100);
    UpperCaseTyping(Edit1);

    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Cancelar  (Esc)"),
                                      QRect(12, Panel3->height() - 54, 190, 44), "dialog-cancel");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Confirmar remocao"),
                                      QRect(w - 202, Panel3->height() - 54, 190, 44), "edit-delete");
    BitBtn1->setAutoDefault(false);
    EscapePresses(BitBtn1);  // Esc anywhere cancels
    EnterPresses(BitBtn2);  // Enter in a field confirms the removal

    connect(BtnMenos, &QToolButton::clicked, this, &TFormExcItemCom::BtnMenosClick);
    connect(BtnMais, &QToolButton::clicked, this, &TFormExcItemCom::BtnMaisClick);
    connect(BtnTudo, &QToolButton::clicked, this, &TFormExcItemCom::BtnTudoClick);
    connect(BtnLimpar, &QToolButton::clicked, this, &TFormExcItemCom::BtnLimparClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormExcItemCom::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormExcItemCom::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormExcItemCom::BitBtn2Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QTableView::clicked, this, [this] { AtualizarSelecao(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { AtualizarSelecao(); });
    // Leaving the field reads it, unless for a button that reads it itself
    // (applying or confirming would warn twice).
    OnFieldExit(Edit2, this, [this] {
        // closing_ is set in done(), so the focus leaving the field as the window closes reads
        // nothing and warns of nothing.
        if (!Edit2->isEnabled() || closing_)
            return;
        QWidget *next = QApplication::focusWidget();
        // Cancelar is skipped as well, since it discards the text anyway.
        if (next != SpeedButton1 && next != BitBtn2 && next != BitBtn1)
            Edit2Exit();
    });
}

void TFormExcItemCom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow, and with it the database read, runs only on the first showing.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormExcItemCom::FormShow() {
    ApplyTheme(Panel1, {}, Panel2);
    CenterOnScreen(this);
    // A read failure is shown by Guarded; the window stays open with whatever the list held.
    msg::Guarded(this, [&] { LoadLines(); });
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TFormExcItemCom::LoadLines() {
    // mesa_ is replaced whole, and the grid rows are built from it in the same order, so a grid
    // row indexes mesa_ directly.
    mesa_ = closing::ReadRemovalLines(*Logon(), Label5->text());
    model_->Fill(RowsOf({"CODIGO", "NOMEP", "VALOR", "QTDE", "QUANT"}, mesa_, [](const closing::RemovalLine &l) {
        // QUANT starts at 0 in the grid; ShowRow writes the stored amount into it whenever a
        // quantity is set.
        return QVariantList{l.codigo, l.nomep, l.price.toDouble(), l.available, 0.0};
    }));
    // The first line is selected so the panel has a product to show; an empty tab leaves no row
    // and the panel disabled.
    if (!mesa_.isEmpty())
        SetCurrentRow(0);
    AtualizarSelecao();
}

int TFormExcItemCom::CurrentRow() const {
    const int row = DBGrid1->currentIndex().row();
    // Anything outside mesa_ counts as no row (no current index gives -1), so callers may index
    // mesa_ once they have checked for -1.
    return row >= 0 && row < mesa_.size() ? row : -1;
}

void TFormExcItemCom::SetCurrentRow(int row) {
    DBGrid1->setCurrentIndex(model_->index(row, 0));
    DBGrid1->selectRow(row);
}

void TFormExcItemCom::ShowRow(int row) { model_->SetValue(row, QStringLiteral("QUANT"), mesa_[row].remove); }

void TFormExcItemCom::AtualizarSelecao() {
    const int row = CurrentRow();
    // With no row, each quantity control is disabled and the field shows 0.
    if (row < 0) {
        Edit2->setText(QStringLiteral("0"));
        LabelProduto->clear();
        LabelDisponivel->clear();
        for (QWidget *c : std::initializer_list<QWidget *>{Edit2, BtnMenos, BtnMais, BtnTudo, BtnLimpar, SpeedButton1})
            c->setEnabled(false);
        return;
    }
    const closing::RemovalLine &l = mesa_[row];
    Edit2->setEnabled(true);
    Edit2->setText(FormatFloat(QStringLiteral("0.###"), l.remove));
    LabelProduto->setText(l.nomep);
    LabelDisponivel->setText(FormatFloat(QStringLiteral("0.###"), l.available));
    // A button is enabled only when it can change the amount. With 0 of 3 chosen, - and Limpar are
    // off while + and Tudo are on; with 3 of 3, + turns off.
    BtnMenos->setEnabled(l.remove > 0);
    BtnMais->setEnabled(l.remove < l.available);
    BtnTudo->setEnabled(l.available > 0);
    BtnLimpar->setEnabled(l.remove > 0);
    SpeedButton1->setEnabled(true);
}

void TFormExcItemCom::ValidarQuantidade(bool warn, double x) {
    const int row = CurrentRow();
    if (row < 0)
        return;
    closing::RemovalLine &l = mesa_[row];
    // NaN, infinities and negatives all become 0 before rounding.
    if (!std::isfinite(x) || x < 0)
        x = 0;
    // Rounding comes before the comparison, so 2.4996 against 2.5 available becomes 2.5 and passes
    // without a warning.
    x = Three(x);
    // Above the available amount, the quantity is cut to it. With 2 chosen of 2.5, adding one
    // gives 3 and stores 2.5, with a warning only when one is asked for.
    if (x > l.available) {
        x = l.available;
        if (warn)
            msg::Warn(TooMuchText());
    }
    l.remove = x;
    ShowRow(row);
    AtualizarSelecao();
}

void TFormExcItemCom::LerQuantidade(bool warn) {
    if (CurrentRow() < 0)
        return;
    QString text = Edit2->text().trimmed();
    // A typed point is taken as the decimal comma, so "1.5" reads as 1,5.
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    double x = 0;
    if (TryStrToFloat(text, &x)) {
        ValidarQuantidade(warn, x);
        return;
    }
    if (warn)
        msg::Warn(InvalidText());
    // Text that is not a number leaves the amount as it was; AtualizarSelecao writes that stored
    // amount back into the field.
    AtualizarSelecao();
}

bool TFormExcItemCom::TemItemSelecionado() const {
    // Returns true as soon as any line has an amount above 0.
    for (const closing::RemovalLine &l : mesa_)
        if (l.remove > 0)
            return true;
    return false;
}

// Double click and + add one unit and warn when that goes past the available amount. -, Tudo and
// Limpar stay silent, since a clamp to 0 or to the available amount is what they ask for.
void TFormExcItemCom::DBGrid1DblClick() {
    if (const int row = CurrentRow(); row >= 0)
        ValidarQuantidade(true, mesa_[row].remove + 1);
}
void TFormExcItemCom::BtnMenosClick() {
    if (const int row = CurrentRow(); row >= 0)
        ValidarQuantidade(false, mesa_[row].remove - 1);
}
void TFormExcItemCom::BtnMaisClick() {
    if (const int row = CurrentRow(); row >= 0)
        ValidarQuantidade(true, mesa_[row].remove + 1);
}
void TFormExcItemCom::BtnTudoClick() {
    if (const int row = CurrentRow(); row >= 0)
        ValidarQuantidade(false, mesa_[row].available);
}
// Needs no row check here, because ValidarQuantidade returns when there is no row.
void TFormExcItemCom::BtnLimparClick() { ValidarQuantidade(false, 0); }
void TFormExcItemCom::SpeedButton1Click() {
    LerQuantidade(true);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}
void TFormExcItemCom::Edit2Exit() { LerQuantidade(true); }

void TFormExcItemCom::BitBtn1Click() { reject(); }

void TFormExcItemCom::done(int result) {
    // Set before the window is hidden; the field's exit handler checks it.
    closing_ = true;
    QDialog::done(result);
}

void TFormExcItemCom::BitBtn2Click() {
    // The typed amount is taken silently here: a value that is too large is cut, and an invalid
    // one leaves the amount as it was, with no warning.
    LerQuantidade(false);
    // When no line has an amount above 0, it warns, returns to the grid and writes nothing.
    if (!TemItemSelecionado()) {
        msg::Warn(closing::NothingChosenText());
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString label = Label5->text().trimmed();
    const QString reason = Edit1->text();
    // done_ is set only when RemoveItems returns, so it is not used after a failure.
    if (!msg::GuardedWrite(
            this, QStringLiteral("Os itens não foram removidos; nada foi alterado."),
            [&] {
                done_ = closing::RemoveItems(*Logon(),
                                             {label, reason, Authoriser, QDateTime::currentDateTime(), mesa_});
            },
            QStringLiteral("\n\n"))) {
        // After a failed write, the amounts chosen are replaced by a fresh read of the tab.
        try {
            LoadLines();  // the tab as it is now
        } catch (const fb::Error &) {
            // Carries on: the failure is told; the list keeps what it showed.
        }
        return;
    }
    // The ticket is built from the committed result, the trimmed label and the reason.
    const QStringList lines = closing::RemovalTicketLines(*done_, label, reason);
    closing::OfferTicket([&] { return closing::PrintRemovalTicket(lines, this); });
    // The window is accepted only after the ticket step.
    accept();
}
