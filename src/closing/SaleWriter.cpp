#include "closing/SaleWriter.h"

#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/UnitBiblioteca.h"

#include <QDateTime>
#include <QMutex>
#include <algorithm>
#include <cmath>

namespace closing {

namespace {

// PRODUTOS.CODIGO holds at most 14 characters and never a fraction's "/".
bool CanBeProductCode(const QString &code) { return code.size() <= 14 && !code.contains(QLatin1Char('/')); }

bool ReadInt(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

using fb::IntOf;
double Qty(double v) { return std::round(v * 1000.0) / 1000.0; }
using fb::MoneyOf;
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

} // namespace

SaleWriter::SaleWriter(fb::Attachment &att, fb::Transaction &tra)
    : hora(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss"))), att_(att), tra_(tra),
      w_(ReadWidths(att, tra)) {}

SaleWriter::Widths SaleWriter::ReadWidths(fb::Attachment &att, fb::Transaction &tra) {
    // The columns whose texts are cut to their width; the database's own
    // widths are read once per database (an older one may hold narrower ones).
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
        {}, &tra);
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

int SaleWriter::DrawSaleNumber() {
    const fb::Result n =
        att_.execute(QStringLiteral("SELECT first 1 GEN_ID(BORDA,1) AS teste FROM GeraID"), {}, &tra_);
    if (n.rows.isEmpty())
        throw fb::Error(QStringLiteral("A tabela GERAID não tem linha: não há como numerar a venda."));
    return IntOf(n.rows[0][0]);
}

QString SaleWriter::SixDigits() const { return PadLeftNumber(QStringLiteral("000000"), 6, stamp.number); }

int SaleWriter::HistoryWidth() const { return std::min(29, w_.estficHistorico); }

void SaleWriter::PaymentRow(const QString &form, int customer, const QString &name, const QDate &vencimento,
                            const std::optional<QDate> &baixa, int seller, Money valor) {
    const QString dup = (form + QLatin1Char('-') + SixDigits()).left(w_.recarqDuplicata);
    const QString time = hora.left(20);
    if (baixa)
        att_.execute(QStringLiteral("insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,baixa,vendedor,"
                                    "nfiscal,caixa,terminal,valor,hora) values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {dup, customer, name.left(w_.recarqNome), stamp.date, vencimento, *baixa, seller, stamp.number,
                      stamp.cash, stamp.terminal, Amount(valor), time},
                     &tra_);
    else
        att_.execute(QStringLiteral("insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,vendedor,nfiscal,"
                                    "caixa,terminal,valor,hora) values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?,?)"),
                     {dup, customer, name.left(w_.recarqNome), stamp.date, vencimento, seller, stamp.number,
                      stamp.cash, stamp.terminal, Amount(valor), time},
                     &tra_);
}

void SaleWriter::Header(const SaleHeader &h) {
    QVariant nomecomanda = h.nomecomanda;
    if (!nomecomanda.isNull())
        nomecomanda = nomecomanda.toString().left(w_.faturaNomeComanda);
    att_.execute(QStringLiteral("insert into fatura (id,nota,tipo,caixa,data,cliente,valor,vendedor,comanda,nomecomanda,"
                                "delyentrega,delytaxa,terminal,balcao,frete,hora,delivery) "
                                "values (GEN_ID(FATURA,1),?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {stamp.number, h.tipo, stamp.cash, stamp.date, h.cliente.left(std::min(24, w_.faturaCliente)),
                  Amount(h.valor), h.vendedor, h.comanda, nomecomanda, h.delyentrega, h.delytaxa, stamp.terminal,
                  h.balcao, h.frete, h.hora, h.delivery},
                 &tra_);
}

void SaleWriter::Extra(int tipo, Money valor, const QVariant &codigo) {
    att_.execute(QStringLiteral("insert into servico (id,data,tipo,caixa,valor,codigo,controle,terminal) "
                                "values (GEN_ID(OUTROS,1),?,?,?,?,?,?,?)"),
                 {stamp.date, tipo, stamp.cash, Amount(valor), codigo, stamp.number, stamp.terminal}, &tra_);
}

const SaleWriter::Product &SaleWriter::ProductOf(const QString &code) {
    auto it = products_.find(code);
    if (it != products_.end())
        return *it;
    Product p;
    // A pizza fraction code ("/101/102/103/104/") is no product code and may
    // be longer than one: it is never compared with PRODUTOS.CODIGO.
    if (!CanBeProductCode(code))
        return *products_.insert(code, p);
    const fb::Result r = att_.execute(
        QStringLiteral("select first 1 composicao, valor, custo from produtos where codigo = ?"), {code}, &tra_);
    if (!r.rows.isEmpty()) {
        p.found = true;
        p.composite = r.rows[0][0].toString().trimmed() == QLatin1String("S");
        p.valor = MoneyOf(r.rows[0][1]);
        p.custo = r.rows[0][2].isNull() ? QVariant() : QVariant(r.rows[0][2].toDouble());
    }
    return *products_.insert(code, p);
}

QVector<QPair<QString, double>> SaleWriter::KitParts(const QString &code) {
    auto it = kits_.find(code);
    if (it != kits_.end())
        return *it;
    QVector<QPair<QString, double>> parts;
    const fb::Result r = att_.execute(
        QStringLiteral("select codprod, quant from kitprod where codigo = ? order by id"), {code}, &tra_);
    for (const auto &row : r.rows)
        parts.append({row[0].toString().trimmed(), row[1].isNull() ? 0.0 : row[1].toDouble()});
    kits_.insert(code, parts);
    return parts;
}

void SaleWriter::SaleDate(const QString &code) {
    if (dated_.contains(code) || !CanBeProductCode(code))
        return;
    dated_.insert(code);
    // Written only when it changes, so that sales at several workstations on
    // the same day do not wait on each other's product rows.
    att_.execute(
        QStringLiteral("update produtos set datasaida = ? where codigo = ? and datasaida is distinct from ?"),
        {stamp.date, code, stamp.date}, &tra_);
}

void SaleWriter::StockRow(bool withId, const QString &columns, const QVariantList &values) {
    QString marks;
    for (int i = 0; i < values.size() + 5; ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    QVariantList all = values;
    all << stamp.date << stamp.number << stamp.customer << stamp.cash << stamp.terminal;
    att_.execute(QStringLiteral("insert into estfic (") + (withId ? QStringLiteral("id,") : QString()) + columns +
                     QStringLiteral(",data,pedido,cliente,caixa,terminal) values (") +
                     (withId ? QStringLiteral("GEN_ID(ESTFIC,1),") : QString()) + marks + QLatin1Char(')'),
                 all, &tra_);
}

QStringList SaleWriter::FractionParts(const QString &code) {
    const QString rest = code.mid(1);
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
    return parts;
}

QVector<double> SaleWriter::FractionShares(double quant, int n) {
    // Each share is the difference of two rounded cumulative amounts, so the
    // shares of a whole pizza in thirds are 0,333 + 0,334 + 0,333 = 1.
    QVector<double> out;
    if (n <= 0)
        return out;
    const long long total = std::llround(quant * 1000.0);
    long long given = 0;
    for (int i = 1; i <= n; ++i) {
        const long long upTo = static_cast<long long>(std::llround(double(total) * i / n));
        out.append(double(upTo - given) / 1000.0);
        given = upTo;
    }
    return out;
}


void SaleWriter::Issue(const SaleItem &item, const IssueTexts &texts) {
    const QString valueText = PlainValue(item.valor);
    const QString cli = QStringLiteral("Cli: ") + QString::number(stamp.customer);
    const int histMax = HistoryWidth();
    const auto code = [&](const QString &s) { return s.left(w_.estficCodigo); };
    const QString plainHist =
        texts.plain == IssueTexts::Plain::CustomerName
            ? (QStringLiteral("Cli:") + texts.customerName).left(std::min(39, w_.estficHistorico))
            : (texts.plain == IssueTexts::Plain::Counter ? QStringLiteral("Venda Balcao Valor: ") + valueText
                                                         : cli + QStringLiteral("   Valor: ") + valueText)
                  .left(histMax);
    const QString p = item.codigo.startsWith(QLatin1Char('*')) ? item.codigo.mid(1) : item.codigo;
    const Product &prod = ProductOf(p);

    if (prod.found && prod.composite) {
        for (const auto &part : KitParts(p)) {
            StockRow(true, QStringLiteral("historico,codigo,saida,valor,vendedor"),
                     {texts.plain == IssueTexts::Plain::CustomerName
                          ? plainHist
                          : (cli + QStringLiteral("   Valor: ") + valueText).left(histMax),
                      code(part.first),
                      Qty(part.second * item.quant), Amount(prod.valor), item.vend});
            SaleDate(code(part.first));
        }
        StockRow(true, QStringLiteral("codigo,historico,saida,valor,vendedor,nfiscal"),
                 {code(p), item.nomep.left(histMax), item.quant, Amount(item.valor), item.vend, stamp.number});
        return;
    }
    if (item.codigo.startsWith(QLatin1Char('/'))) {
        QStringList parts;
        for (const QString &s : FractionParts(item.codigo)) {
            QString part = s.trimmed();
            int asNumber = 0;
            if (ReadInt(part, &asNumber) && asNumber >= 0)
                part = PadLeftNumber(QStringLiteral("000000"), 6, asNumber);
            if (!part.isEmpty())
                parts.append(part);
        }
        const QVector<double> shares = FractionShares(item.quant, int(parts.size()));
        StockRow(true, QStringLiteral("codigo,historico,saida,valor,vendedor,nfiscal"),
                 {code(item.codigo), item.nomep.left(w_.estficHistorico), item.quant, Amount(item.valor), item.vend,
                  stamp.number});
        SaleDate(code(item.codigo));
        for (int i = 0; i < parts.size(); ++i) {
            const QString &part = parts[i];
            const double share = shares[i];
            const Product &pp = ProductOf(part);
            if (!(pp.found && pp.composite)) {
                QString hist;
                switch (texts.part) {
                case IssueTexts::Part::Counter:
                    hist = QStringLiteral("Venda Balcao Valor: ") + valueText;
                    break;
                case IssueTexts::Part::Delivery:
                    hist = QStringLiteral("#DELIvery ") + item.nomep;
                    break;
                case IssueTexts::Part::Customer:
                    hist = cli + QStringLiteral("   Valor: ") + valueText;
                    break;
                }
                StockRow(false, QStringLiteral("historico,codigo,saida,valor,custo,vendedor"),
                         {hist.left(histMax), code(part), Qty(share), Amount(item.valor),
                          pp.found ? pp.custo : QVariant(), item.vend});
                SaleDate(code(part));
                continue;
            }
            for (const auto &kp : KitParts(part)) {
                const Product &comp = ProductOf(kp.first);
                StockRow(true, QStringLiteral("codigo,historico,saida,valor,custo,vendedor"),
                         {code(kp.first),
                          (cli + QStringLiteral("Cx:") + QString::number(stamp.cash) + QStringLiteral(" Valor:") +
                           valueText)
                              .left(histMax),
                          Qty(kp.second * share), Amount(comp.valor), comp.found ? comp.custo : QVariant(),
                          item.vend});
                SaleDate(code(kp.first));
            }
        }
        return;
    }
    StockRow(true, QStringLiteral("codigo,nfiscal,historico,saida,valor,vendedor"),
             {code(item.codigo), stamp.number, plainHist, item.quant, Amount(item.valor), item.vend});
    SaleDate(code(item.codigo));
}

} // namespace closing
