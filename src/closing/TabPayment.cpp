#include "closing/TabPayment.h"

#include "closing/CashPeriod.h"
#include "platform/NumberText.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <optional>

namespace closing {

namespace {

const QString kWalkIn = QStringLiteral(" Forma de pagamento nao permitido para consumidor");
const QString kMissing = QStringLiteral("  Faltando pagamento...   ");
const QString kBelow = QStringLiteral("|       Valor informado inferior ao montante da conta      |");

// The columns whose texts are cut to their width, with the widths our base
// schema gives them; the database's own widths are read once per database
// (an older database may hold narrower ones).
struct Widths {
    int faturaCliente = 30;
    int faturaNomeComanda = 30;
    int recarqNome = 30;
    int recarqDuplicata = 15;
    int estficHistorico = 120;
    int estficCodigo = 30;  // whole pizza fraction codes
};

Widths ColumnWidths(fb::Attachment &att, fb::Transaction *tra) {
    static QMutex mutex;
    static QHash<QString, Widths> known;
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(att.databaseName());
        if (it != known.constEnd())
            return *it;
    }
    Widths w;
    const fb::Result r = att.execute(
        QStringLiteral("select trim(r.rdb$relation_name) as tabela, trim(r.rdb$field_name) as coluna, "
                       "f.rdb$character_length as largura from rdb$relation_fields r "
                       "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                       "where r.rdb$relation_name in ('FATURA', 'RECARQ', 'ESTFIC') "
                       "and f.rdb$character_length is not null"),
        {}, tra);
    for (const auto &row : r.rows) {
        const QString key = row[0].toString() + QLatin1Char('.') + row[1].toString();
        const int n = row[2].toInt();
        if (n <= 0)
            continue;
        if (key == QLatin1String("FATURA.CLIENTE")) w.faturaCliente = n;
        else if (key == QLatin1String("FATURA.NOMECOMANDA")) w.faturaNomeComanda = n;
        else if (key == QLatin1String("RECARQ.NOME")) w.recarqNome = n;
        else if (key == QLatin1String("RECARQ.DUPLICATA")) w.recarqDuplicata = n;
        else if (key == QLatin1String("ESTFIC.HISTORICO")) w.estficHistorico = n;
        else if (key == QLatin1String("ESTFIC.CODIGO")) w.estficCodigo = n;
    }
    QMutexLocker lock(&mutex);
    known.insert(att.databaseName(), w);
    return w;
}

// PRODUTOS.CODIGO holds at most 14 characters and never a fraction's "/".
bool CanBeProductCode(const QString &code) { return code.size() <= 14 && !code.contains(QLatin1Char('/')); }

bool ReadInt(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

int IntOf(const QVariant &v) { return v.isNull() ? 0 : int(std::llround(v.toDouble())); }
double Qty(double v) { return std::round(v * 1000.0) / 1000.0; }
Money MoneyOf(const QVariant &v) { return v.isNull() ? Money() : Money::fromDouble(v.toDouble()); }
QVariant Amount(Money m) { return m.toDouble(); }

// The shortest decimal text of an amount, with a comma: 12,5 for 12.50.
QString PlainValue(Money m) {
    QString s = m.text();
    if (s.endsWith(QLatin1String(",00")))
        return s.left(s.size() - 3);
    if (s.endsWith(QLatin1Char('0')))
        return s.left(s.size() - 1);
    return s;
}

QString SixDigits(int n) { return PadLeftNumber(QStringLiteral("000000"), 6, n); }

QString Refusal(PaymentRefused::Reason r) {
    switch (r) {
    case PaymentRefused::Reason::WalkInReceivable: return kWalkIn;
    case PaymentRefused::Reason::AmountMissing: return kMissing;
    case PaymentRefused::Reason::BelowTotal: return kBelow;
    case PaymentRefused::Reason::BadDueDate:
        return QStringLiteral("Data de vencimento inválida. Informe a data como dd/mm/aa.");
    case PaymentRefused::Reason::BadCustomerCode:
        return QStringLiteral("Código do cliente inválido. Informe um número de cliente.");
    case PaymentRefused::Reason::NoCashPeriod:
        return QStringLiteral("Não há caixa aberto. Abra o caixa antes de receber a comanda.");
    case PaymentRefused::Reason::TabGone:
        return QStringLiteral("Esta comanda não existe mais: já foi paga ou transferida em outro terminal. "
                              "Nada foi gravado.");
    case PaymentRefused::Reason::TabChanged:
        return QStringLiteral("A comanda foi alterada em outro terminal depois que esta tela foi aberta. "
                              "Nada foi gravado; feche e abra o pagamento de novo.");
    case PaymentRefused::Reason::TabBusy:
        return QStringLiteral("A comanda está sendo paga ou alterada em outro terminal. "
                              "Nada foi gravado; tente de novo em instantes.");
    }
    return QString();
}

[[noreturn]] void Refuse(PaymentRefused::Reason r, Money missing = Money()) {
    throw PaymentRefused(r, Refusal(r), missing);
}

// The values of the checks, worked out once.
struct Checked {
    int customer = 1;       // K
    QDate saleDate;         // D
    QDate dueDate;          // MaskEdit2 (null when no line needs it)
    int days = 0;           // Edit6
    int terminal = 1;
    Money paid;             // P
    MissingOrChange missing;
};

Checked Check(const TabPaymentInput &in) {
    Checked c;
    if (!ReadInt(in.days, &c.days))
        c.days = 0;
    if (!ReadInt(in.customerCode, &c.customer))
        Refuse(PaymentRefused::Reason::BadCustomerCode);
    bool anyLine = false;
    for (const PaymentLine &l : in.lines) {
        if (l.valor.isZero())
            continue;
        anyLine = true;
        if (c.customer == 1 && !l.settled)
            Refuse(PaymentRefused::Reason::WalkInReceivable);
    }
    c.missing = ComputeMissing(in);
    for (const PaymentLine &l : in.lines)
        c.paid += l.valor;
    if (c.missing.label != QLatin1String("Troco") && c.missing.value > Money())
        Refuse(PaymentRefused::Reason::AmountMissing, c.missing.value);
    if (in.advances + c.paid < in.totalToPay)
        Refuse(PaymentRefused::Reason::BelowTotal);
    if (anyLine && !TryStrToDate(in.dueDate, &c.dueDate))
        Refuse(PaymentRefused::Reason::BadDueDate);
    if (!TryStrToDate(in.cashDate, &c.saleDate))
        c.saleDate = QDate::currentDate();
    if (!ReadInt(in.terminal, &c.terminal))
        c.terminal = 1;
    return c;
}

struct TabRow {
    int id = 0;
    QString codigo;
    QString nomep;
    double quant = 0;
    Money valor;
    int vend = 0;
};

struct Product {
    bool found = false;
    bool composite = false;
    Money valor;
    QVariant custo;
};

// One payment in its transaction.
class Payment {
public:
    Payment(TLogon &logon, const TabPaymentInput &in, const Checked &c)
        : att_(logon.Connection()), logon_(logon), in_(in), c_(c) {}

    PaidSale Run(fb::Transaction &tra, const PayTabHooks &hooks);

private:
    fb::Result Exec(const QString &sql, const QVariantList &params = {}) {
        return att_.execute(sql, params, tra_);
    }
    void Claim();
    void ReadCustomer();
    const Product &ProductOf(const QString &code);
    QVector<QPair<QString, double>> KitParts(const QString &code);
    void SaleDate(const QString &code);
    void Issue(const TabRow &row);
    void StockRow(bool withId, const QString &columns, const QVariantList &values);

    fb::Attachment &att_;
    TLogon &logon_;
    const TabPaymentInput &in_;
    const Checked &c_;
    fb::Transaction *tra_ = nullptr;
    Widths w_;

    QString key_;
    int tabId_ = 0;
    int waiter_ = 0;          // CABMESA.VENDEDOR (0 when empty)
    Money tabDelivery_;
    int delyEntrega_ = 0;
    QVariant delyTaxa_;
    QString tabDate_, tabTime_;
    QVector<TabRow> rows_;
    QVector<ReceiptAdvance> advances_;
    QStringList advanceForms_;

    QString name_;            // the customer's name on every row
    QString caption_;         // tab key + " - " + name
    QString s6_;
    int number_ = 0;
    int cash_ = 0;
    QString k_;               // K as text (stock customer text)
    bool delivery_ = false;

    QHash<QString, Product> products_;
    QHash<QString, QVector<QPair<QString, double>>> kits_;
    QSet<QString> dated_;
};

void Payment::Claim() {
    // Locking the header makes a second payment of the same tab wait here
    // until this one ends; it then meets a conflict and, on its next
    // attempt, a tab that no longer exists.
    const fb::Result head = Exec(QStringLiteral("select id, vendedor, delivery, data, hora, delyentrega, delytaxa "
                                                "from cabmesa where mesa = ? with lock"),
                                 {key_});
    if (head.rows.isEmpty())
        Refuse(PaymentRefused::Reason::TabGone);
    const auto &h = head.rows[0];
    tabId_ = IntOf(h[0]);
    if (in_.tabId != 0 && tabId_ != in_.tabId)
        Refuse(PaymentRefused::Reason::TabGone);
    waiter_ = IntOf(h[1]);
    tabDelivery_ = MoneyOf(h[2]);
    tabDate_ = h[3].isNull() ? QString() : DateToStr(h[3].toDate());
    tabTime_ = h[4].isNull() ? QString() : TimeToStr(h[4].toTime());
    delyEntrega_ = IntOf(h[5]);
    delyTaxa_ = h[6].isNull() ? QVariant(0.0) : QVariant(h[6].toDouble());

    const fb::Result lines =
        Exec(QStringLiteral("select id, codigo, nomep, quant, valor, vend from mesa where mesa = ? order by id"),
             {key_});
    for (const auto &r : lines.rows) {
        TabRow t;
        t.id = IntOf(r[0]);
        t.codigo = r[1].toString();
        t.nomep = r[2].toString();
        t.quant = Qty(r[3].toDouble());
        t.valor = MoneyOf(r[4]);
        t.vend = IntOf(r[5]);
        rows_.append(t);
    }
    // The lines must be those the window showed: same ids, quantities and prices.
    bool same = rows_.size() == in_.shownItems.size();
    if (same) {
        QHash<int, const ShownItem *> shown;
        for (const ShownItem &s : in_.shownItems)
            shown.insert(s.id, &s);
        for (const TabRow &t : rows_) {
            const ShownItem *s = shown.value(t.id);
            if (!s || std::llround(s->quant * 1000.0) != std::llround(t.quant * 1000.0) || s->valor != t.valor) {
                same = false;
                break;
            }
        }
    }
    if (!same)
        Refuse(PaymentRefused::Reason::TabChanged);

    const fb::Result adv =
        Exec(QStringLiteral("select tipo, valor, cliente from antecipado where idmesa = ? order by id"), {tabId_});
    Money advances;
    for (const auto &r : adv.rows) {
        advanceForms_.append(r[0].toString().trimmed());
        advances_.append({r[2].toString(), MoneyOf(r[1])});
        advances += MoneyOf(r[1]);
    }
    if (advances != in_.advances)
        Refuse(PaymentRefused::Reason::TabChanged);
}

void Payment::ReadCustomer() {
    // The code decides the name: the rows of one sale never pair the walk-in
    // code with another customer's name, nor the other way round.
    const fb::Result r = Exec(QStringLiteral("select first 1 nome from clientes where codigo = ?"), {c_.customer});
    if (!r.rows.isEmpty() && !r.rows[0][0].toString().trimmed().isEmpty())
        name_ = r.rows[0][0].toString().trimmed();
    else if (c_.customer == 1 || in_.customerName.trimmed().isEmpty())
        name_ = QStringLiteral("Consumidor");
    else
        name_ = in_.customerName.trimmed();
    caption_ = key_ + QStringLiteral(" - ") + name_.left(15);
}

const Product &Payment::ProductOf(const QString &code) {
    auto it = products_.find(code);
    if (it != products_.end())
        return *it;
    Product p;
    // A pizza fraction code ("/101/102/103/104/") is no product code and may
    // be longer than one: it is never compared with PRODUTOS.CODIGO.
    if (!CanBeProductCode(code))
        return *products_.insert(code, p);
    const fb::Result r =
        Exec(QStringLiteral("select first 1 composicao, valor, custo from produtos where codigo = ?"), {code});
    if (!r.rows.isEmpty()) {
        p.found = true;
        p.composite = r.rows[0][0].toString().trimmed() == QLatin1String("S");
        p.valor = MoneyOf(r.rows[0][1]);
        p.custo = r.rows[0][2].isNull() ? QVariant() : QVariant(r.rows[0][2].toDouble());
    }
    return *products_.insert(code, p);
}

QVector<QPair<QString, double>> Payment::KitParts(const QString &code) {
    auto it = kits_.find(code);
    if (it != kits_.end())
        return *it;
    QVector<QPair<QString, double>> parts;
    const fb::Result r =
        Exec(QStringLiteral("select codprod, quant from kitprod where codigo = ? order by id"), {code});
    for (const auto &row : r.rows)
        parts.append({row[0].toString().trimmed(), row[1].isNull() ? 0.0 : row[1].toDouble()});
    kits_.insert(code, parts);
    return parts;
}

void Payment::SaleDate(const QString &code) {
    if (dated_.contains(code) || !CanBeProductCode(code))
        return;
    dated_.insert(code);
    // Written only when it changes, so that payments at several workstations
    // on the same day do not wait on each other's product rows.
    Exec(QStringLiteral("update produtos set datasaida = ? where codigo = ? and datasaida is distinct from ?"),
         {c_.saleDate, code, c_.saleDate});
}

void Payment::StockRow(bool withId, const QString &columns, const QVariantList &values) {
    // Every stock row of the sale: date, order number, customer, cash period
    // and workstation.
    QString marks;
    for (int i = 0; i < values.size() + 5; ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    QVariantList all = values;
    all << c_.saleDate << number_ << c_.customer << cash_ << c_.terminal;
    Exec(QStringLiteral("insert into estfic (") + (withId ? QStringLiteral("id,") : QString()) + columns
             + QStringLiteral(",data,pedido,cliente,caixa,terminal) values (")
             + (withId ? QStringLiteral("GEN_ID(ESTFIC,1),") : QString()) + marks + QLatin1Char(')'),
         all);
}

void Payment::Issue(const TabRow &row) {
    const QString valueText = PlainValue(row.valor);
    const QString cli = QStringLiteral("Cli: ") + k_;
    const int histMax = std::min(29, w_.estficHistorico);
    const auto code14 = [&](const QString &s) { return s.left(w_.estficCodigo); };
    const QString p = row.codigo.startsWith(QLatin1Char('*')) ? row.codigo.mid(1) : row.codigo;
    const Product &prod = ProductOf(p);

    if (prod.found && prod.composite) {
        for (const auto &part : KitParts(p)) {
            StockRow(true, QStringLiteral("historico,codigo,saida,valor,vendedor"),
                     {(cli + QStringLiteral("   Valor: ") + valueText).left(histMax),
                      code14(part.first), Qty(part.second * row.quant), Amount(prod.valor), row.vend});
            SaleDate(code14(part.first));
        }
        StockRow(true, QStringLiteral("codigo,historico,saida,valor,vendedor,nfiscal"),
                 {code14(p), row.nomep.left(histMax), row.quant, Amount(row.valor),
                  row.vend, number_});
        return;
    }
    if (row.codigo.startsWith(QLatin1Char('/'))) {
        // Up to four part codes, each ended by "/".
        const QString rest = row.codigo.mid(1);
        QStringList parts;
        int pos = 0;
        for (int i = 0; i < 4; ++i) {
            const int slash = int(rest.indexOf(QLatin1Char('/'), pos));
            if (slash < 0 || slash - pos > 20) {
                parts.append(QString());
                continue;
            }
            parts.append(rest.mid(pos, slash - pos));
            pos = slash + 1;
        }
        int count = 0;
        for (const QString &s : parts)
            if (!s.trimmed().isEmpty())
                ++count;
        const double f = count >= 4 ? 0.25 : count == 3 ? 0.33 : count == 2 ? 0.5 : 1.0;
        StockRow(true, QStringLiteral("codigo,historico,saida,valor,vendedor,nfiscal"),
                 {code14(row.codigo), row.nomep.left(w_.estficHistorico), row.quant,
                  Amount(row.valor), row.vend, number_});
        SaleDate(code14(row.codigo));
        for (QString part : parts) {
            part = part.trimmed();
            int asNumber = 0;
            if (ReadInt(part, &asNumber) && asNumber >= 0)
                part = SixDigits(asNumber);
            if (part.isEmpty())
                continue;
            const Product &pp = ProductOf(part);
            if (!(pp.found && pp.composite)) {
                QString hist;
                if (in_.ticketFlag != QLatin1String("S"))
                    hist = QStringLiteral("Venda Balcao Valor: ") + valueText;
                else if (delivery_)
                    hist = QStringLiteral("#DELIvery ") + row.nomep;
                else
                    hist = cli + QStringLiteral("   Valor: ") + valueText;
                StockRow(false, QStringLiteral("historico,codigo,saida,valor,custo,vendedor"),
                         {hist.left(histMax), code14(part), Qty(row.quant * f), Amount(row.valor),
                          pp.found ? pp.custo : QVariant(), row.vend});
                SaleDate(code14(part));
                continue;
            }
            for (const auto &kp : KitParts(part)) {
                const Product &comp = ProductOf(kp.first);
                StockRow(true, QStringLiteral("codigo,historico,saida,valor,custo,vendedor"),
                         {code14(kp.first),
                          (cli + QStringLiteral("Cx:") + QString::number(cash_) + QStringLiteral(" Valor:")
                           + valueText).left(histMax),
                          Qty(kp.second * row.quant * f), Amount(comp.valor), comp.found ? comp.custo : QVariant(),
                          row.vend});
                SaleDate(code14(kp.first));
            }
        }
        return;
    }
    StockRow(true, QStringLiteral("codigo,nfiscal,historico,saida,valor,vendedor"),
             {code14(row.codigo), number_,
              (cli + QStringLiteral("   Valor: ") + valueText).left(histMax), row.quant, Amount(row.valor),
              row.vend});
    SaleDate(code14(row.codigo));
}

PaidSale Payment::Run(fb::Transaction &tra, const PayTabHooks &hooks) {
    tra_ = &tra;
    w_ = ColumnWidths(att_, tra_);
    key_ = in_.tabKey.trimmed();
    if (key_.isEmpty())
        key_ = QStringLiteral("0");

    Claim();
    cash_ = CashPeriod(logon_).ReadState().caixa;
    if (cash_ == 0)
        Refuse(PaymentRefused::Reason::NoCashPeriod);
    ReadCustomer();
    k_ = QString::number(c_.customer);
    delivery_ = in_.deliveryFee > Money();
    if (hooks.afterClaim)
        hooks.afterClaim();

    // The sale number.
    const fb::Result n = Exec(QStringLiteral("SELECT first 1 GEN_ID(BORDA,1) AS teste FROM GeraID"));
    if (n.rows.isEmpty())
        throw fb::Error(QStringLiteral("A tabela GERAID não tem linha: não há como numerar a venda."));
    number_ = IntOf(n.rows[0][0]);
    s6_ = SixDigits(number_);

    const QDate d = c_.saleDate;
    const QString name = name_.left(w_.recarqNome);
    const auto dup = [&](const QString &form) { return (form + QLatin1Char('-') + s6_).left(w_.recarqDuplicata); };
    const QString insertSettled = QStringLiteral(
        "insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,baixa,vendedor,nfiscal,caixa,terminal,valor) "
        "values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?,?)");
    const QString insertOpen = QStringLiteral(
        "insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,vendedor,nfiscal,caixa,terminal,valor) "
        "values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?)");

    // Advances.
    for (int i = 0; i < advances_.size(); ++i) {
        const QString form = advanceForms_[i].isEmpty() ? QStringLiteral("01") : advanceForms_[i];
        Exec(insertSettled, {dup(form), c_.customer, name, d, d, d, waiter_, number_, cash_, c_.terminal,
                             Amount(advances_[i].valor)});
    }
    // Payment lines.
    for (const PaymentLine &l : in_.lines) {
        if (l.valor.isZero())
            continue;
        const QString form = PadLeftNumber(QStringLiteral("00"), 2, l.cod).trimmed();
        if (l.settled)
            Exec(insertSettled, {dup(form), c_.customer, name, d, c_.dueDate, d, waiter_, number_, cash_,
                                 c_.terminal, Amount(l.valor)});
        else
            Exec(insertOpen, {dup(form), c_.customer, name, d, c_.dueDate.addDays(c_.days), waiter_, number_, cash_,
                              c_.terminal, Amount(l.valor)});
    }
    // Change.
    const Money change = c_.missing.label == QLatin1String("Troco") ? c_.missing.value : Money();
    if (change > Money())
        Exec(insertSettled, {dup(QStringLiteral("01")), c_.customer, caption_.left(w_.recarqNome), d, d, d, waiter_,
                             number_, cash_, c_.terminal, Amount(-change)});
    // Loyalty points.
    if (c_.customer != 0 && c_.customer != 1) {
        const fb::Result r =
            Exec(QStringLiteral("select first 1 fidelidade from clientes where codigo = ?"), {c_.customer});
        if (!r.rows.isEmpty()) {
            const double f = (r.rows[0][0].isNull() ? 0.0 : r.rows[0][0].toDouble()) + LoyaltyPoints(in_.subtotal);
            Exec(QStringLiteral("update clientes set fidelidade = ? where codigo = ?"),
                 {std::round(f * 1000.0) / 1000.0, c_.customer});
        }
    }
    // Sale header.
    int comanda = 0;
    if (!ReadInt(key_, &comanda))
        comanda = 0;
    Exec(QStringLiteral("insert into fatura (id,nota,tipo,caixa,data,cliente,valor,vendedor,comanda,nomecomanda,"
                        "delyentrega,delytaxa,terminal) values (GEN_ID(FATURA,1),?,1,?,?,?,?,?,?,?,?,?,?)"),
         {number_, cash_, d, caption_.left(std::min(24, w_.faturaCliente)), Amount(in_.advances + in_.totalToPay),
          waiter_, comanda, key_.left(w_.faturaNomeComanda), delyEntrega_, delyTaxa_, c_.terminal});
    // Extra lines.
    const QString servico = QStringLiteral(
        "insert into servico (id,data,tipo,caixa,valor,codigo,controle,terminal) "
        "values (GEN_ID(OUTROS,1),?,?,?,?,?,?,?)");
    if (!in_.service.isZero()) {
        QMap<QString, QPair<int, Money>> byWaiter;  // text order of the codes
        for (const TabRow &t : rows_) {
            auto &e = byWaiter[QString::number(t.vend)];
            e.first = t.vend;
            e.second += t.valor.times(t.quant);
        }
        QVector<QPair<int, Money>> sums;
        for (const auto &e : byWaiter)
            sums.append(e);
        if (sums.isEmpty())
            sums.append({waiter_, Money()});
        for (const WaiterShare &s : ServiceShares(in_.service, sums))
            Exec(servico, {d, 1, cash_, Amount(s.share), s.waiter, number_, c_.terminal});
    }
    if (!in_.cover.isZero())
        Exec(servico, {d, 2, cash_, Amount(in_.cover), QVariant(), number_, c_.terminal});
    if (!in_.deliveryFee.isZero())
        Exec(servico, {d, 9, cash_, Amount(in_.deliveryFee), waiter_, number_, c_.terminal});
    if (!in_.discount.isZero())
        Exec(servico, {d, 6, cash_, Amount(in_.discount), QVariant(), number_, c_.terminal});

    // Minimum consumption top-up.
    Money items;
    for (const TabRow &t : rows_)
        items += t.valor.times(t.quant);
    const Money m = in_.minimumConsumption;
    if (m > Money() && m > items) {
        const QString hist = (delivery_ ? QStringLiteral("#DELIvery  Cli: ") : QStringLiteral("Cli: ")) + k_
            + QStringLiteral("   Consumacao ");
        StockRow(true, QStringLiteral("historico,saida,codigo,valor,nfiscal,vendedor"),
                 {hist.left(std::min(29, w_.estficHistorico)), 0.0, QStringLiteral("1"),
                  Amount(m - items), number_, rows_.isEmpty() ? 0 : rows_.last().vend});
    }
    // Stock issues.
    for (const TabRow &t : rows_)
        Issue(t);

    // The tab goes: the complements and lines it was paid for (by their ids,
    // so a line another workstation adds meanwhile is never deleted unpaid),
    // its kitchen monitor rows and its header.
    for (int i = 0; i < rows_.size(); i += 100) {
        QString marks;
        QVariantList texts, ids;
        for (int j = i; j < std::min<int>(i + 100, int(rows_.size())); ++j) {
            marks += ids.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            texts << QString::number(rows_[j].id);
            ids << rows_[j].id;
        }
        Exec(QStringLiteral("delete from acompmesa where codigo in (") + marks + QLatin1Char(')'), texts);
        Exec(QStringLiteral("delete from mesa where id in (") + marks + QLatin1Char(')'), ids);
    }
    const fb::Result left = Exec(QStringLiteral("select count(*) from mesa where mesa = ?"), {key_});
    if (!left.rows.isEmpty() && IntOf(left.rows[0][0]) > 0)
        Refuse(PaymentRefused::Reason::TabChanged);
    Exec(QStringLiteral("delete from cozinha2 where mesa = ?"), {key_});
    Exec(QStringLiteral("delete from cabmesa where mesa = ?"), {key_});

    PaidSale sale;
    sale.number = number_;
    sale.s6 = s6_;
    sale.date = d;
    sale.cashPeriod = cash_;
    sale.change = change;

    SaleReceiptData &rc = sale.receipt;
    rc.s6 = s6_;
    rc.tabKey = key_;
    rc.tabDate = tabDate_;
    rc.tabTime = tabTime_;
    rc.tabDelivery = tabDelivery_;
    rc.customerName = name_;
    rc.taxNumber = in_.taxNumber;
    rc.ticketMode = in_.ticketMode;
    rc.ticketNumber = in_.ticketNumber;
    rc.joinedTabs = in_.joinedTabs;
    for (const TabRow &t : rows_)
        rc.items.append({t.id, t.codigo, t.nomep, t.quant, t.valor, t.vend});
    rc.advances = advances_;
    rc.service = in_.service;
    rc.cover = in_.cover;
    rc.discount = in_.discount;
    rc.advancesTotal = in_.advances;
    rc.minimumConsumption = in_.minimumConsumption;
    rc.lines = in_.lines;
    rc.missingLabel = c_.missing.label;
    rc.missingValue = c_.missing.value;
    rc.people = in_.people;
    // The waiter of the receipt: the tab's, else the first item's that has one.
    int w = waiter_;
    for (int i = 0; w == 0 && i < rows_.size(); ++i)
        w = rows_[i].vend;
    const fb::Result v = Exec(QStringLiteral("select first 1 nome from vendedor where codigo = ?"), {w});
    rc.waiterName = v.rows.isEmpty() ? QString() : v.rows[0][0].toString();
    const fb::Result e = Exec(QStringLiteral("select first 1 titulo, cnpj, fax from empresa"));
    if (!e.rows.isEmpty()) {
        rc.empresaTitulo = e.rows[0][0].toString();
        rc.empresaCnpj = e.rows[0][1].toString();
        rc.empresaFax = e.rows[0][2].toString();
    }
    const QDateTime now = QDateTime::currentDateTime();
    rc.paidDate = now.date();
    rc.paidTime = now.time();
    return sale;
}

} // namespace

PaymentRefused::PaymentRefused(Reason reason, const QString &message, Money missing)
    : std::runtime_error(message.toStdString()), reason_(reason), message_(message), missing_(missing) {}

MissingOrChange ComputeMissing(const TabPaymentInput &in) {
    Money paid;
    for (const PaymentLine &l : in.lines)
        paid += l.valor;
    const Money r = in.totalToPay - paid;
    if (r >= Money())
        return {QStringLiteral("Falta"), r};
    return {QStringLiteral("Troco"), -r};
}

void CheckPayment(const TabPaymentInput &in) { (void)Check(in); }

double LoyaltyPoints(Money subtotal) { return double(subtotal.cents()) / 2000.0; }

QVector<WaiterShare> ServiceShares(Money service, const QVector<QPair<int, Money>> &itemsByWaiter) {
    QVector<WaiterShare> out;
    if (itemsByWaiter.isEmpty())
        return out;
    std::int64_t total = 0;
    for (const auto &e : itemsByWaiter)
        total += e.second.cents();
    Money given;
    for (int i = 0; i < itemsByWaiter.size(); ++i) {
        Money share;
        if (i == itemsByWaiter.size() - 1) {
            share = service - given;
        } else if (total != 0) {
            // service × S(W) / total, rounded half away from zero, in centavos.
            const __int128 num = static_cast<__int128>(service.cents()) * itemsByWaiter[i].second.cents();
            const __int128 half = (num >= 0) == (total >= 0) ? total / 2 : -(total / 2);
            share = Money::fromCents(static_cast<std::int64_t>((num + half) / total));
        }
        given += share;
        out.append({itemsByWaiter[i].first, share});
    }
    return out;
}

PaidSale PayTab(TLogon &logon, const TabPaymentInput &in, const PayTabHooks &hooks) {
    const Checked c = Check(in);
    if (logon.CurrentTransaction())
        throw fb::Error(QStringLiteral("Outra gravação está em andamento; tente pagar de novo."));
    // A row written by a payment committed meanwhile at another workstation
    // (the same tab, or a product both sold) gives an update conflict: the
    // whole attempt is rolled back and made again, and on the next claim a
    // tab paid elsewhere is found gone. A lock still held when the lock
    // timeout ends is reported at once.
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction guard(&logon);
            Payment payment(logon, in, c);
            PaidSale sale = payment.Run(*logon.CurrentTransaction(), hooks);
            guard.commit();
            return sale;
        } catch (const fb::Error &e) {
            if (e.kind() != fb::Error::Kind::LockConflict)
                throw;
            if (attempt >= kAttempts || e.message().contains(QLatin1String("time-out"), Qt::CaseInsensitive))
                Refuse(PaymentRefused::Reason::TabBusy);
        }
    }
}

} // namespace closing
