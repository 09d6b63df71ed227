/*
 * Records an advance payment against an open tab and prints its receipt. AdvancePaymentCommand
 * opens TFormPagaantes from the order screen, either at once or after the supervisor prompt and a
 * rights check, and then reloads the screen's tab. The window loads the payment forms when it is
 * built and lists the tab's recorded advances through OpenTabId and TabAdvances. On "Confirmar" it
 * checks the tab again with VerMesaClick, validates the amount, and calls RecordAdvance, which
 * locks the header row and inserts the ANTECIPADO row in one transaction; only after that is the
 * receipt composed and routed. Query results are read back from the Logon() query objects that
 * match each RunSql name (cabmesa into CabMesa, pesquisa into Pesquisa), so each read follows its
 * own query.
 */
#include "closing/UnitPagaantes.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "closing/ClosingRules.h"
#include "closing/PaymentReceipt.h"
#include "orders/OrderScreen.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/HeaderLock.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 470;
constexpr int kTitleHeight = 41;
// Edit3's maximum length, so the payer part of CLIENTE is at most 15 characters before "/" and the
// form text are added.
constexpr int kPayerLength = 15;     // Edit3
// With the default payer "PAG CLIENTE" (11 characters) plus "/", 18 characters of the payment form
// text fit in CLIENTE; a 15-character payer leaves 14.
constexpr int kClienteLength = 30;   // ANTECIPADO.CLIENTE
// TIPO keeps the first two characters of the combo text, which for a listed item is its two-digit
// code (see the "00" format in the constructor); an edited text gives whatever it starts with.
constexpr int kTipoLength = 2;       // ANTECIPADO.TIPO
// The receipt's own font size: fonte.INI is not applied to it.
constexpr int kReceiptFontSize = 10;
// Blank lines written after the "Caixa" signature line.
constexpr int kTrailingLines = 4;
// OptionMaskB (EMPRESA.SCC4): "Pagto Antecipado" without the supervisor prompt.
constexpr int kAdvanceWithoutPrompt = 16;
// Rights: " Função de Caixa/Fechar venda".
constexpr int kCashierRight = 32;
// OptionMaskA (EMPRESA.SCC5): waiters identify themselves.
constexpr int kWaiterPassword = 1;

// The texts shown through Tell when a check or the insert fails.
const QString kNoTab = QStringLiteral("      Informe uma mesa!    ");
const QString kTabNotOpen = QStringLiteral("      Informe uma mesa Já Aberta!    ");
const QString kBadValue = QStringLiteral("      Informe um Valor Valido!    ");
const QString kFillError = QStringLiteral("|      Erro no Preenchimento     |");

void Tell(const QString &text) { msg::Warn(text); }

// Gives an empty string when CabMesa is closed, past its last row or lacks the field, so a missing
// tab yields a blank label or waiter code instead of an error.
QString HeaderText(const char *field) {
    const TQuery *header = Logon()->CabMesa;
    if (!header->Active() || header->Eof() || !header->HasField(QLatin1String(field)))
        return QString();
    return header->FieldByName(QLatin1String(field)).AsString();
}

// Reopens CabMesa on the row of that label; HeaderText reads whatever this call left open.
void ReadHeader(const QString &label) {
    RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"), QStringLiteral("open"),
           {label});
}

} // namespace

namespace closing {

// Reopens ANTECIPADO on the tab's rows and copies them out, so the result stays valid after
// RecordAdvance reuses the same query for its insert.
QVector<AdvanceRow> TabAdvances(int tabId) {
    RunSql(QStringLiteral("ANTECIPADO"),
           QStringLiteral("select id, cliente, valor from Antecipado where IDMESA = ? order by id"),
           QStringLiteral("open"), {tabId});
    QVector<AdvanceRow> rows;
    TQuery *q = Logon()->ANTECIPADO;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({static_cast<int>(q->FieldByName(QStringLiteral("ID")).AsInteger()),
                     q->FieldByName(QStringLiteral("CLIENTE")).AsString(),
                     q->FieldByName(QStringLiteral("VALOR")).AsMoney()});
    return rows;
}

// A label that locks::CanBeTabLabel rejects returns 0 without a query, the same answer as a tab
// that is not open.
int OpenTabId(const QString &label) {
    if (!locks::CanBeTabLabel(label))
        return 0;
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select id from cabmesa where mesa = ?"), QStringLiteral("open"),
           {label});
    const TQuery *q = Logon()->Pesquisa;
    // An empty result means no header for that label; callers treat the 0 returned here as "not
    // open".
    return q->IsEmpty() ? 0 : static_cast<int>(q->FieldByName(QStringLiteral("ID")).AsInteger());
}

// An unusable label returns recorded false with tabId 0 before any transaction is opened.
AdvanceOutcome RecordAdvance(const QString &label, const QString &payer, const QString &formText, Money amount) {
    AdvanceOutcome out;
    if (!locks::CanBeTabLabel(label))
        return out;
    // An early return or a thrown fb::Error leaves this scope before commit(), so the insert is
    // never committed on those paths.
    Transaction transaction;
    // The header row stays locked until the commit: a payment of this tab at
    // another workstation waits for the advance, or has already removed the
    // tab, and then no advance is written for it.
    const std::optional<locks::HeaderRow> header =
        locks::LockTab(Logon()->Connection(), *Logon()->CurrentTransaction(), label);
    if (!header)
        return out;
    // The first column of the locked header row is taken as the header id and becomes IDMESA of
    // the new row.
    out.tabId = static_cast<int>(TField(QString(), (*header)[0]).AsInteger());
    // CLIENTE is cut to its column on purpose: a long payment form name must
    // not make the advance fail.
    RunSql(QStringLiteral("ANTECIPADO"),
           QStringLiteral("insert into antecipado (ID,IDMESA,CLIENTE,TIPO,VALOR) "
                          "values (GEN_ID(ANTECIPADO,1),?,?,?,?) returning ID"),
           QStringLiteral("open"),
           {out.tabId, (payer + QLatin1Char('/') + formText).left(kClienteLength), formText.left(kTipoLength),
            amount.toDouble()});
    // The "returning ID" clause leaves the new id in ANTECIPADO; it is read before the commit.
    out.id = static_cast<int>(Logon()->ANTECIPADO->FieldByName(QStringLiteral("ID")).AsInteger());
    transaction.commit();
    // Set only after commit() returned; a throwing commit never reaches the caller as an outcome.
    out.recorded = true;
    return out;
}

void AdvancePaymentCommand(orders::OrderScreen &screen) {
    AuthorisationScope allowed;
    // When the option bit is set the supervisor prompt is skipped and the window opens with the
    // screen's label as it stands.
    const bool waived = HasRight(OptionMaskB, kAdvanceWithoutPrompt) == QLatin1String("S");
    bool refused = false;
    // refused is set only by the refusal branch, so the reload below is skipped just for a
    // refusal; a database error inside the guard leaves it false and the tab is still reloaded.
    msg::Guarded(screen.ScreenWindow(), [&] {
        if (waived) {
            allowed.Decide(true);
            // The screen's label goes in unchanged, even blank; FormShow turns a blank label into
            // "0".
            TFormPagaantes form(screen.ScreenWindow());
            form.Edit1->setText(screen.TabLabel());
            form.exec();
        } else {
            // The prompt comes first; the rights it gathers are then checked against kCashierRight
            // in Decide.
            allowed.Prompt();
            if (screen.TabLabel().trimmed().isEmpty())
                screen.SetTabLabel(QStringLiteral("0"));
            ReadHeader(screen.TabLabel());
            // On refusal the focus goes back to the product field and the window never opens.
            if (!allowed.Decide(HasRight(CurrentRights, kCashierRight) == QLatin1String("S"), kSilentRefusal)) {
                screen.FocusProductCode();
                refused = true;
                return;
            }
            // The header is read again after the decision, and its MESA field, not the screen's
            // text, seeds Edit1; with no header HeaderText is empty and FormShow shows "0".
            ReadHeader(screen.TabLabel());
            {
                TFormPagaantes form(screen.ScreenWindow());
                form.Edit1->setText(HeaderText("MESA"));
                form.exec();
            }
            // The screen takes the label stored in the header; a blank result is turned into "0"
            // just below.
            screen.SetTabLabel(HeaderText("MESA"));
        }
        // Both branches end here: a blank label becomes "0" and the header is read for the waiter
        // code.
        if (screen.TabLabel().trimmed().isEmpty())
            screen.SetTabLabel(QStringLiteral("0"));
        ReadHeader(screen.TabLabel());
        // When waiters do not identify themselves, the screen's waiter code is taken from the
        // header's VENDEDOR, empty when there is no header.
        if (HasRight(OptionMaskA, kWaiterPassword) != QLatin1String("S"))
            screen.SetWaiterCode(HeaderText("VENDEDOR"));
    });
    if (refused)
        return;
    // The tab shows its new advance ("Pag Antecipado") and balance.
    screen.ReloadTab();
    screen.FocusProductCode();
}

} // namespace closing

TFormPagaantes::TFormPagaantes(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormPagaantes", QStringLiteral(".: Pagamento Parcial :. "),
                         QStringLiteral("Antecipação de Pagamento"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    // Labels and fields use fixed pixel fonts; the buttons get their own size below.
    const QFont labelFont = PixelFont(15, true);
    const QFont fieldFont = PixelFont(16, true);
    const int fieldLeft = 200;
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Mesa/Comanda"), QRect(16, 12, 180, 28));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(fieldLeft, 12, 160, 28));
    // The tab field accepts no more characters than a tab label may have.
    Edit1->setMaxLength(locks::kTabLabelLength);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome do pagante"), QRect(16, 50, 180, 28));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(fieldLeft, 50, 200, 28));
    Edit3->setMaxLength(kPayerLength);
    // The payer defaults to "PAG CLIENTE", so confirming without typing a name still gives CLIENTE
    // a payer part.
    Edit3->setText(QStringLiteral("PAG CLIENTE"));
    Label5 = MakeLabel(Panel3, "Label5", QStringLiteral("Forma de Pagamento"), QRect(16, 88, 180, 28));
    ComboBox1 = Child<QComboBox>(Panel3, "ComboBox1", QRect(fieldLeft, 88, 300, 28));
    // Editable with NoInsert: a typed payment form text is used as typed but never added to the
    // list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Informe novo valor"), QRect(16, 126, 180, 28));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(fieldLeft, 126, 140, 28));
    Label6 = MakeLabel(Panel3, "Label6", QStringLiteral("Valor Ja pago"), QRect(16, 164, 180, 28));
    // Starts at "0,00"; FormShow and ShowAdvances replace it.
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("0,00"), QRect(fieldLeft, 164, 140, 28));
    for (QLabel *l : {Label1, Label2, Label5, Label3, Label6, Label4})
        l->setFont(labelFont);
    for (QLineEdit *e : {Edit1, Edit3, Edit2})
        e->setFont(fieldFont);
    ComboBox1->setFont(fieldFont);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit3);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit3);
    Label3->setBuddy(Edit2);

    // The grid starts at 200 and is the panel height minus 270 tall, so it ends 70 above the
    // bottom and leaves a 14-pixel gap above the button row at height minus 56.
    DBGrid1 = Child<QTableWidget>(Panel3, "DBGrid1", QRect(16, 200, Panel3->width() - 32, Panel3->height() - 270));
    DBGrid1->setColumnCount(2);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without focus the grid stays out of the Enter and Tab chain Edit1, Edit2, Confirmar.
    DBGrid1->setFocusPolicy(Qt::NoFocus);

    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Retornar"),
                                      QRect(16, Panel3->height() - 56, 160, 44), "go-previous");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Confirmar"),
                                      QRect(Panel3->width() - 176, Panel3->height() - 56, 160, 44), "dialog-ok-apply");
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setFont(PixelFont(13, true));

    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, ComboBox1);
    setTabOrder(ComboBox1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPagaantes::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPagaantes::BitBtn2Click);
    // Both filters handle Enter, and Edit2's also handles the decimal point (eventFilter).
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // Leaving the tab field checks the tab and refreshes the list (Edit1Exit).
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });

    // The payment forms, and their scratch totals back to zero.
    msg::Guarded(this, [&] {
        // One combo item per payment form row, with the first one selected.
        RunSql(QStringLiteral("FormaPaga"), QStringLiteral("select * from FormaPaga "), QStringLiteral("open"));
        TQuery *forms = Logon()->FormaPaga;
        for (forms->First(); !forms->Eof(); forms->Next())
            ComboBox1->addItem(FormatFloat(QStringLiteral("00"), forms->FieldByName(QStringLiteral("CD")).AsFloat()) +
                               QLatin1Char(' ') + forms->FieldByName(QStringLiteral("NOME")).AsString());
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
        // Every payment form's VALOR is set to 0 each time this window is built.
        RunSql(QStringLiteral("atualiza"), QStringLiteral("update formapaga set valor = ?"), QStringLiteral("exec"),
               {QStringLiteral("0")});
    });
}

// FormShow runs only on the first show, so showing the window again keeps the typed amount and the
// focus.
void TFormPagaantes::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormPagaantes::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
    // A blank label is replaced by "0" before the header is read.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    msg::Guarded(this, [&] {
        // Label4 first shows the header's VALOR, then VerArquivoClick below always replaces it
        // with the sum of the listed advances.
        ReadHeader(Edit1->text());
        const TQuery *header = Logon()->CabMesa;
        Label4->setText(header->IsEmpty() ? QStringLiteral("0,00")
                                          : FormatFloat(QStringLiteral("0.00"),
                                                        header->FieldByName(QStringLiteral("VALOR")).AsFloat()));
    });
    // The amount starts as "0", which BitBtn1Click refuses, so an amount has to be typed.
    Edit2->setText(QStringLiteral("0"));
    VerArquivoClick();
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

bool TFormPagaantes::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1) {
        // Enter in the tab field skips the payer and the form and goes straight to the amount.
        if (IsEnterKey(event)) {
            Edit2->setFocus(Qt::TabFocusReason);
            Edit2->selectAll();
            return true;
        }
    } else if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        if (IsEnterKey(event)) {
            BitBtn1->setFocus(Qt::TabFocusReason);
            return true;
        }
        // A typed "." is inserted as ",", the separator the amounts are first shown with ("0,00").
        if (static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
            Edit2->insert(QStringLiteral(","));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPagaantes::Edit1Exit() {
    // Leaving for "Retornar" (or closing) checks nothing.
    if (!isVisible() || BitBtn2->hasFocus() || checking_)
        return;
    // checking_ stops this handler from running again while VerMesaClick shows its message or
    // moves the focus back.
    checking_ = true;
    // Only a tab found open refreshes the list; otherwise the list and sum stay as they were.
    if (VerMesaClick())
        VerArquivoClick();
    checking_ = false;
}

bool TFormPagaantes::VerMesaClick() {
    if (Edit1->text().trimmed().isEmpty()) {
        Tell(kNoTab);
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The field is rewritten through closing::TabLabel before the lookup, so it shows the label
    // that is actually looked up.
    Edit1->setText(closing::TabLabel(Edit1->text()));
    int id = 0;
    // A database error counts as a failed check: the focus returns to the tab field.
    if (!msg::Guarded(this, [&] {
            id = closing::OpenTabId(Edit1->text());
        })) {
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (id == 0) {
        Tell(kTabNotOpen);
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TFormPagaantes::VerArquivoClick() {
    // Cleared first, so a failed query or a tab not open shows an empty list and a zero sum.
    TabAntecipado.clear();
    msg::Guarded(this, [&] {
        const int id = closing::OpenTabId(Edit1->text());
        if (id != 0)
            TabAntecipado = closing::TabAdvances(id);
    });
    ShowAdvances();
}

void TFormPagaantes::ShowAdvances() {
    // The sum is kept in Money and shown with two decimals, e.g. advances of 10.00 and 5.50 give
    // 15.50.
    DBGrid1->setRowCount(TabAntecipado.size());
    Money sum;
    for (int r = 0; r < TabAntecipado.size(); ++r) {
        const closing::AdvanceRow &row = TabAntecipado[r];
        DBGrid1->setItem(r, 0, new QTableWidgetItem(row.cliente));
        auto *value = new QTableWidgetItem(FormatFloat(QStringLiteral("0.00"), row.valor.toDouble()));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(r, 1, value);
        sum += row.valor;
    }
    Label4->setText(FormatFloat(QStringLiteral("0.00"), sum.toDouble()));
}

void TFormPagaantes::ComposeReceipt(TicketBuffer &buffer, const QString &label, const QString &payer,
                                    const QString &amount, const QDate &day) {
    // Cleared first, so composing again replaces the receipt instead of adding to it.
    buffer.clear();
    buffer.setFontSize(kReceiptFontSize);
    buffer.add(QStringLiteral("RECIBO PAGTO PACIAL"));
    buffer.add(CompanyName);
    buffer.add(CompanyAddress);
    buffer.add(CompanyCity + QStringLiteral("  -  ") + CompanyState);
    // A rule of 41 "=" characters below the company lines.
    buffer.add(QString(41, QLatin1Char('=')));
    buffer.add(QString());
    buffer.add(QStringLiteral("Mesa       ") + label);
    buffer.add(QString());
    buffer.add(QStringLiteral("Data       ") + DateToStr(day));
    buffer.add(QString());
    buffer.add(QStringLiteral("Pagante  ") + payer);
    buffer.add(QString());
    buffer.add(QStringLiteral("Valor      ") + amount);
    buffer.add(QString());
    buffer.add(QString());
    buffer.add(QStringLiteral("Caixa __________________________"));
    for (int i = 0; i < kTrailingLines; ++i)
        buffer.add(QString());
}

void TFormPagaantes::BitBtn1Click() {
    // The tab is checked again here because Confirmar can be reached by mouse without leaving the
    // tab field.
    if (!VerMesaClick())
        return;
    double typed = 0;
    // Refused: the literal "0" the field starts with, text TryStrToFloat cannot parse, or a value
    // outside figures::AmountFits.
    if (Edit2->text() == QLatin1String("0") || !TryStrToFloat(Edit2->text(), &typed) ||
        !figures::AmountFits(typed)) {
        Tell(kBadValue);
        Edit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Money amount = Money::fromDouble(typed);
    // Label and form text are taken once, so the row and the receipt use the same values.
    const QString label = Edit1->text();
    const QString formText = ComboBox1->currentText();
    closing::AdvanceOutcome outcome;
    try {
        outcome = closing::RecordAdvance(label, Edit3->text(), formText, amount);
    } catch (const fb::Error &) {
        // Nothing recorded, nothing printed; the window keeps what was typed.
        Tell(kFillError);
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!outcome.recorded) {
        // Paid or removed at another workstation since it was checked.
        Tell(kTabNotOpen);
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The amount is rewritten with two decimals, and that text is what the receipt shows.
    Edit2->setText(FormatFloat(QStringLiteral("0.00"), amount.toDouble()));
    // The receipt's payer text is built like CLIENTE but is not cut to 30 characters.
    ComposeReceipt(implomva, label, Edit3->text() + QLatin1Char('/') + formText, Edit2->text(), QDate::currentDate());
    // A receipt not printed is told by the routing; the advance is recorded,
    // so the window closes either way.
    closing::RouteCashSlip(implomva,
                           {QStringLiteral("O comprovante do pagamento parcial não foi impresso."),
                            QStringLiteral("O pagamento parcial foi gravado.")},
                           this);
    // The window closes after routing, whatever the routing reported.
    accept();
}

void TFormPagaantes::BitBtn2Click() { reject(); }
