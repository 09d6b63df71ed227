/*
 * Stock movement card of one product over a date range. StockCardCode normalises the typed code.
 * ReadStockCard takes the opening balance, the period's movements and the product name from one
 * snapshot, merges movements into lines and runs the balance in integer thousandths.
 * StockCardColumns and StockCardPages describe the printed form, with entry and issue totals. The
 * form looks up the name when the code field is left, offers a product picker, and in Build stores
 * the card in TabFicha so the page step can print the product name.
 */
#include "reports/UnitFicMov2.h"

#include "catalog/StockLedger.h"
#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "reports/StockReports.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace reports {

namespace {

const QString kQuantityMask = QStringLiteral("##,##0.0##");

// Inverse of Milli. Summing in integer thousandths keeps totals exact: 0.1 plus 0.2 is summed as
// 100 plus 200 and returns 0.3.
double FromMilli(qint64 m) {
    return double(m) / 1000.0;
}

QString ShortDate(const QDate &d) {
    return d.toString(QStringLiteral("dd/MM/yy"));
}

} // namespace

// A non-negative whole number is padded to at least six digits, so "42" gives "000042" and
// "1234567" stays seven digits. A negative or non-numeric code is returned only trimmed, so "-5"
// stays "-5".
QString StockCardCode(const QString &typed) {
    const QString t = typed.trimmed();
    bool whole = false;
    const qint64 n = t.toLongLong(&whole);
    if (whole && n >= 0)
        return QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'));
    return t;
}

StockCard ReadStockCard(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to) {
    // One snapshot: the opening balance (through the kept stock totals) and
    // the period's rows agree.
    fb::SnapshotTransaction tra(att, true);
    const catalog::PeriodMovements period = catalog::MovementsAndStockBefore(att, code, from, to, &tra);
    const qint64 opening = Milli(period.before);
    const QVector<catalog::StockRow> &rows = period.rows;
    const fb::Result product =
        att.execute(QStringLiteral("select first 1 nome from produtos where codigo = ? order by id"), {code}, &tra);
    // Committed only after all three reads, so they share one snapshot.
    tra.commit();

    // Movements of one day with the same document, history and entry
    // quantity make one line with their entries and issues summed. The
    // lines of a day come in the order they were written (the rows come in
    // date and ID order, a line where its first row is), so that the running
    // balance follows the stock as it went: a day's entry before the sales
    // it stocked, never a balance below zero the stock never had.
    struct Key {
        QDate data;
        qint64 entrada;
        int pedido;
        QString historico;
        // Ordering used only by the map lookup; the printed order comes from the `lines` vector.
        bool operator<(const Key &o) const {
            return std::tie(data, entrada, pedido, historico) < std::tie(o.data, o.entrada, o.pedido, o.historico);
        }
    };
    struct Line {
        Key key;
        qint64 in = 0, out = 0;
    };
    std::vector<Line> lines;
    std::map<Key, size_t> lineOf;
    for (const catalog::StockRow &r : rows) {
        // The entry quantity is part of the key, so two entries of different size on one day stay
        // separate lines. Two sales of 2 and 3 with the same day, document and history and no
        // entry make one line with 5 out.
        const Key key{r.date, Milli(r.entrada), r.pedido, r.history};
        // Inserts the next index only for a new key; for a key already seen, `at->second` is the
        // existing line's index.
        const auto [at, added] = lineOf.try_emplace(key, lines.size());
        if (added)
            lines.push_back({key});
        Line &line = lines[at->second];
        line.in += Milli(r.entrada);
        line.out += Milli(r.saida);
    }

    StockCard card;
    // The name is empty when no product has the code.
    card.nome = product.rows.isEmpty() ? QString() : product.rows.first().value(0).toString();
    card.opening = FromMilli(opening);
    card.lines.reserve(lines.size());
    qint64 balance = opening, totalIn = 0, totalOut = 0;
    for (const Line &l : lines) {
        // Running balance: an opening of 10, then a line with 5 in and 2 out, gives 13.
        balance += l.in - l.out;
        totalIn += l.in;
        totalOut += l.out;
        StockCardLine line;
        line.data = l.key.data;
        // A document number of 0 prints as empty.
        line.documento = l.key.pedido != 0 ? QString::number(l.key.pedido) : QString();
        line.historico = l.key.historico;
        line.entrada = FromMilli(l.in);
        line.saida = FromMilli(l.out);
        line.saldo = FromMilli(balance);
        card.lines.push_back(line);
    }
    card.totalEntrada = FromMilli(totalIn);
    card.totalSaida = FromMilli(totalOut);
    return card;
}

namespace {

report::Columns<StockCardLine> StockCardColumns() {
    using namespace report;
    Columns<StockCardLine> c;
    c.add(QStringLiteral("DATA"), QStringLiteral("Data"), 20, &StockCardLine::data, QStringLiteral("dd/MM/yy"));
    c.add(QStringLiteral("HISTORICO"), QStringLiteral("Historico"), 100, ColumnType::Text, [](const StockCardLine &l) {
        // The "NF:" prefix is written even when the document is empty, giving "NF: " followed by
        // the history.
        return QVariant(QStringLiteral("NF:") + l.documento + QStringLiteral(" ") + l.historico);
    });
    c.add(QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), 22, &StockCardLine::entrada, kQuantityMask);
    c.add(QStringLiteral("SAIDA"), QStringLiteral("Saida"), 22, &StockCardLine::saida, kQuantityMask);
    c.add(QStringLiteral("SALDO"), QStringLiteral("Estoque"), 23, &StockCardLine::saldo, kQuantityMask);
    c.headerHeightMm = 7;
    return c;
}

} // namespace

report::Form<StockCardLine> StockCardPages(const report::Company &company, const QString &productName,
                                           const QDate &from, const QDate &to) {
    using namespace report;
    Form<StockCardLine> f;
    f.columns = StockCardColumns();
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Ficha de Movimento");
    d.pageHeader = CompanyHeader(d, company, QString());
    Font title{QStringLiteral("Arial"), 13, true};
    Font bold{QStringLiteral("Arial"), 8, true};
    // The first item of the company header gets the larger title font.
    d.pageHeader.items[0].font = title;
    // The product and the period share the line under the company block.
    d.pageHeader.items << Text({0, 26, 100, 4}, QStringLiteral("PRODUTO  : ") + productName, Align::Left, bold)
                       << Text({105, 26, 90, 4},
                               QStringLiteral("Periodo de ") + ShortDate(from) + QStringLiteral(" - ") + ShortDate(to),
                               Align::Left, bold);
    f.columns.apply(d);
    // Only entries and issues are totalled; the balance column is not summed.
    d.summary = f.columns.totals(Total::Report, QString(), {QStringLiteral("ENTRADA"), QStringLiteral("SAIDA")});
    return f;
}

report::Rows StockCardRows(const StockCard &card) {
    // Builds a fresh set of the same columns that StockCardPages uses, so the rows match the page
    // layout.
    return StockCardColumns().rows(card.lines);
}

} // namespace reports

using namespace reports;

TFormFicMov2::TFormFicMov2(QWidget *parent)
    : ReportFrame(parent, "FormFicMov2", QStringLiteral("Ficha de Movimento"),
                  QStringLiteral("Ficha de Movimento do Produto"), QSize(600, 330)) {
    Edit1 = AddField(QStringLiteral("Codigo Produto"), 16, "Edit1", 160);
    UpperCaseTyping(Edit1);
    Edit1->setMaxLength(14);
    BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", QStringLiteral("&Localizar"),
                                      QRect(Edit1->geometry().right() + 12, 12, 120, 34), "edit-find");
    Edit2 = AddField(QStringLiteral("Nome"), 56, "Edit2", Panel1->width() - 206);
    period_ = AddDateCalendars(QStringLiteral("Periodo "), 96, "MaskEdit1", "MaskEdit2");
    RequireDate(period_);
    MaskEdit1 = period_.fromField;
    MaskEdit2 = period_.toField;
    QLabel *between = MakeLabel(Panel1, "Label4", QStringLiteral("a"),
                                QRect(MaskEdit1->geometry().right() + 1, 96, MaskEdit2->x() - MaskEdit1->geometry().right() - 1,
                                      MaskEdit1->height()));
    between->setAlignment(Qt::AlignCenter);
    BitBtn3->setText(QStringLiteral("&Sair"));
    BitBtn3->setToolTip(QStringLiteral("Retorna ao menu Principal"));

    // The code is read once the focus move is over.
    OnFieldExitOnceMoved(Edit1, this, [this](Qt::FocusReason) { Edit1Exit(); });
    OnEnter(Edit1, [this] { MaskEdit1->setFocus(Qt::TabFocusReason); });
    ChainEnter({MaskEdit1, MaskEdit2});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Refreshes the print hint, then returns true when the code is empty or a call is already running.
// inExit_ blocks a nested call caused by the focus moves and the message this call makes. Reset
// clears the flag on every return. Returns false when the read fails or no product has the code.
bool TFormFicMov2::Edit1Exit() {
    BitBtn2->setToolTip(PrintHint());
    if (inExit_ || Edit1->text().trimmed().isEmpty())
        return true;
    inExit_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{inExit_};
    const QString code = StockCardCode(Edit1->text());
    Edit1->setText(code);
    fb::Result r;
    // Guarded answers false when the read failed; the exit then reports failure.
    if (!msg::Guarded(this, [&] {
            r = ReadRows(Logon()->Connection(),
                         QStringLiteral("select first 1 nome from produtos where codigo = ? order by id"), {code});
        }))
        return false;
    if (r.rows.isEmpty()) {
        msg::Warn(QStringLiteral("        Produto Nao Localizado          "));
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Edit2->setText(fb::FirstRow(r).text(0));
    return true;
}

void TFormFicMov2::BitBtn1Click() {
    SelectedCode.clear();
    pick::Product(this);
    const QString code = SelectedCode.trimmed();
    // An empty answer or "0" from the picker means nothing was chosen.
    if (code.isEmpty() || code == QStringLiteral("0"))
        return;
    Edit1->setText(code);
    // The focus moves on to the first date only when the code was found.
    if (Edit1Exit())
        MaskEdit1->setFocus(Qt::TabFocusReason);
}

void TFormFicMov2::Build() {
    const QString code = StockCardCode(Edit1->text());
    Edit1->setText(code);
    const QDate from = period_.from();
    const QDate to = period_.to();
    ReportJob<StockCardLine> job;
    // The read step stores the card in TabFicha. The pages step reads TabFicha.nome, so it depends
    // on the read having filled TabFicha.
    job.read = [this, code, from, to](fb::Attachment &att, const ProgressFn &progress) {
        TabFicha = ReadStockCard(att, code, from, to);
        progress(1, 2);
        return TabFicha.lines;
    };
    job.pages = [this, from, to](const report::Company &company) {
        return StockCardPages(company, TabFicha.nome, from, to);
    };
    Run(job);
}

// Shows the form modally and returns when it closes.
void StockCardCommand(QWidget *parent) {
    TFormFicMov2 form(parent);
    form.exec();
}
