/*
 * Writes a sale's rows inside the caller's transaction: the FATURA header, RECARQ payments,
 * SERVICO extras, ESTFIC stock issues and PRODUTOS sale dates. Each statement either runs at once
 * or is queued per table in a StatementBatch. Flush runs the queued tables in the order they were
 * first written. Each batch sends up to kPerBlock statements as one execute block, with their
 * markers renamed and typed by column. Column widths are cached once per database across writers,
 * and products and kits per writer, which Prefetch can fill in one union query. Every row takes
 * its number, date, cash and terminal from stamp, so stamp must hold the sale's values before the
 * first row is written.
 */
#include "closing/SaleWriter.h"

#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/UnitBiblioteca.h"

#include <QDateTime>
#include <QMutex>
#include <atomic>
#include <algorithm>
#include <cmath>

namespace closing {

namespace {

// PRODUTOS.CODIGO holds at most 14 characters and never a fraction's "/".
bool CanBeProductCode(const QString &code) { return code.size() <= 14 && !code.contains(QLatin1Char('/')); }

using fb::IntOf;
using fb::MoneyOf;
// Amounts are bound as doubles at the database boundary.
QVariant Amount(Money m) { return m.toDouble(); }

// The shortest decimal text of an amount, with a comma: 12,5 for 12.50.
QString PlainValue(Money m) {
    // Works on the text of Money: 12,00 drops three characters to 12, 12,30 drops one to 12,3, and
    // 12,05 stays as it is.
    QString s = m.text();
    if (s.endsWith(QLatin1String(",00")))
        return s.left(s.size() - 3);
    if (s.endsWith(QLatin1Char('0')))
        return s.left(s.size() - 1);
    return s;
}

// "type of column t.c" for each column.
QStringList ColumnTypes(const QString &table, const QStringList &columns) {
    // These texts become the declared types of execute block inputs, so each marker takes its
    // column's type; recarq with nome gives type of column recarq.nome.
    QStringList out;
    out.reserve(columns.size());
    for (const QString &c : columns)
        out << QStringLiteral("type of column ") + table + QLatin1Char('.') + c;
    return out;
}

// A code as the database compares it: blanks at its end do not count.
QString Compared(const QString &code) {
    // Only spaces, and only at the end, are dropped, so keys from the union query and codes from
    // callers compare equal.
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == QLatin1Char(' '))
        --n;
    return code.left(n);
}

// The statement with its i-th "?" (outside quoted texts) as ":p<first + i>".
QString Named(const QString &sql, int first, int *count) {
    QString out;
    out.reserve(sql.size() + 32);
    bool quoted = false;
    int n = 0;
    for (const QChar c : sql) {
        // A doubled quote inside a text flips the state twice, so the text stays quoted.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted) {
            out += QStringLiteral(":p") + QString::number(first + n++);
            continue;
        }
        out += c;
    }
    *count = n;
    return out;
}

// The uniform form of the stock rows a sale issues: every column the issues
// fill, those a row leaves out null (none of them has a default), the id
// drawn when the row draws one. One text for any row, so that a block of
// rows depends only on how many there are.
const QStringList kStockColumns = {QStringLiteral("codigo"), QStringLiteral("historico"), QStringLiteral("saida"),
                                   QStringLiteral("valor"),  QStringLiteral("custo"),     QStringLiteral("vendedor"),
                                   QStringLiteral("nfiscal")};
// The stamp columns close every stock row in this order, matching the five values StockRow
// appends.
const QStringList kStampColumns = {QStringLiteral("data"), QStringLiteral("pedido"), QStringLiteral("cliente"),
                                   QStringLiteral("caixa"), QStringLiteral("terminal")};

} // namespace

// The value is written only on success, so a caller's default survives blank or non-numeric text.
bool ReadWholeNumber(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// Stock quantities are rounded to thousandths, the same grain FractionShares splits in.
double SaleQuantity(double quantity) { return std::round(quantity * 1000.0) / 1000.0; }

// One form serves both inside a block and alone.
void StatementBatch::add(const QString &sql, const QStringList &types, const QVariantList &values) {
    entries_.append(Entry{Form{sql, types, values}, Form{sql, types, values}});
}

// Separate forms let a row use a uniform text inside blocks and its exact text when it runs alone.
void StatementBatch::add(const Form &inBlock, const Form &alone) { entries_.append(Entry{inBlock, alone}); }

void StatementBatch::run(fb::Attachment &att, fb::Transaction &tra) {
    // Entries are moved out first, so a throw partway leaves the batch empty instead of replaying
    // them on a later run.
    const QVector<Entry> entries = std::move(entries_);
    entries_.clear();
    for (qsizetype at = 0; at < entries.size(); at += kPerBlock) {
        const qsizetype n = std::min<qsizetype>(kPerBlock, entries.size() - at);
        // A block of one, including a final remainder of one, runs in its alone form without an
        // execute block.
        if (n == 1) {
            att.execute(entries[at].alone.sql, entries[at].alone.values, &tra);
            continue;
        }
        QStringList declared;
        QString body;
        QVariantList values;
        // Marker numbers continue across entries, so p1 to pN are unique in the block, and values
        // are appended in the same order.
        int next = 1;
        for (qsizetype i = at; i < at + n; ++i) {
            const Form &e = entries[i].inBlock;
            int markers = 0;
            body += Named(e.sql, next, &markers) + QStringLiteral(";\n");
            // The check throws before this block is sent; blocks already run in this call stay in
            // the transaction.
            if (markers != e.types.size() || markers != e.values.size())
                throw fb::Error(QStringLiteral("Comando mal formado no lote de gravação da venda: nada foi gravado."));
            for (int k = 0; k < markers; ++k)
                declared << QStringLiteral("p") + QString::number(next + k) + QLatin1Char(' ') + e.types[k] +
                                QStringLiteral(" = ?");
            values += e.values;
            next += markers;
        }
        att.execute(QStringLiteral("execute block (") + declared.join(QStringLiteral(", ")) +
                        QStringLiteral(")\nas\nbegin\n") + body + QStringLiteral("end"),
                    values, &tra);
    }
}

namespace {
// The process-wide mode for embedded connections under ByConnection; it starts as Now.
std::atomic<Writing> g_embeddedWriting{Writing::Now};
} // namespace

// For example, server:/data/db.fdb has a colon after the first character and counts as a server
// connection; /data/db.fdb starts with a slash and does not.
bool SaleWriter::ThroughServer(const fb::Attachment &att) {
    // "host:path" or "host/port:path"; a local path starts with "/".
    const QString &name = att.databaseName();
    return !name.startsWith(QLatin1Char('/')) && name.indexOf(QLatin1Char(':')) > 0;
}

// Any value other than Grouped is stored as Now, so ByConnection is never the stored default.
void SaleWriter::SetEmbeddedWriting(Writing w) { g_embeddedWriting = w == Writing::Grouped ? w : Writing::Now; }

// hora is fixed once, from when or the current time, so every row of this writer carries the same
// time text. ByConnection resolves here: server connections group, embedded ones take the process
// default.
SaleWriter::SaleWriter(fb::Attachment &att, fb::Transaction &tra, Writing writing, const QDateTime &when)
    : hora((when.isValid() ? when : QDateTime::currentDateTime()).toString(QStringLiteral("dd/MM/yy hh:mm:ss"))),
      att_(att), tra_(tra),
      writing_(writing != Writing::ByConnection ? writing
               : ThroughServer(att)             ? Writing::Grouped
                                                : g_embeddedWriting.load()),
      w_(ReadWidths(att, tra)) {}

// A linear search keeps the tables in first-write order, which is the order Flush runs them.
StatementBatch &SaleWriter::Pending(const QString &table) {
    for (auto &p : pending_)
        if (p.first == table)
            return p.second;
    pending_.append({table, StatementBatch()});
    return pending_.last().second;
}

// In Now mode the types are unused; they matter only when the statement goes into a block.
void SaleWriter::Write(const QString &table, const QString &sql, const QStringList &types,
                       const QVariantList &values) {
    if (writing_ == Writing::Now)
        att_.execute(sql, values, &tra_);
    else
        Pending(table).add(sql, types, values);
}

void SaleWriter::Also(const QString &table, const QString &sql, const QStringList &columns,
                      const QVariantList &values) {
    Write(table, sql, ColumnTypes(table, columns), values);
}

// Tables run one after another; a throw in one table stops the later tables, whose entries are
// already taken out.
void SaleWriter::Flush() {
    // Taken out first: a failure leaves nothing to write twice.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto &p : pending)
        p.second.run(att_, tra_);
}

// The lock is not held during the query, so two writers on a new database may both read the
// catalogue, and the later insert replaces the entry with the same widths.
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
    // A column missing from the catalogue, or with a non-positive length, keeps the default width
    // in Widths.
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

// GEN_ID advances the BORDA generator by one. Firebird generators are not rolled back with the
// transaction. GERAID must hold at least one row, or this throws.
int SaleWriter::DrawSaleNumber() {
    const fb::Result n =
        att_.execute(QStringLiteral("SELECT first 1 GEN_ID(BORDA,1) AS teste FROM GeraID"), {}, &tra_);
    if (n.rows.isEmpty())
        throw fb::Error(QStringLiteral("A tabela GERAID não tem linha: não há como numerar a venda."));
    return IntOf(n.rows[0][0]);
}

// stamp.number zero-padded to six digits, so 42 gives 000042.
QString SaleWriter::SixDigits() const { return PadLeftNumber(QStringLiteral("000000"), 6, stamp.number); }

// History texts are cut to 29 characters, or to the column width if that is narrower.
int SaleWriter::HistoryWidth() const { return std::min(29, w_.estficHistorico); }

void SaleWriter::PaymentRow(const QString &form, int customer, const QString &name, const QDate &vencimento,
                            const std::optional<QDate> &baixa, int seller, Money valor) {
    // The duplicate is the form, a dash and the six-digit number, cut to the column width: form CC
    // with sale 42 gives CC-000042.
    const QString dup = (form + QLatin1Char('-') + SixDigits()).left(w_.recarqDuplicata);
    const QString time = hora.left(20);
    static const QStringList withBaixa = {QStringLiteral("duplicata"), QStringLiteral("codigo"),
                                          QStringLiteral("nome"),      QStringLiteral("emissao"),
                                          QStringLiteral("vencimento"), QStringLiteral("baixa"),
                                          QStringLiteral("vendedor"),  QStringLiteral("nfiscal"),
                                          QStringLiteral("caixa"),     QStringLiteral("terminal"),
                                          QStringLiteral("valor"),     QStringLiteral("hora")};
    // Without a baixa date, and outside Grouped mode, the insert leaves BAIXA out entirely instead
    // of writing a null.
    static const QStringList withoutBaixa = [] {
        QStringList c = withBaixa;
        c.removeAll(QStringLiteral("baixa"));
        return c;
    }();
    // Grouped, a receivable too takes the form with BAIXA (null): one text
    // for every payment row.
    if (baixa || writing_ == Writing::Grouped)
        Write(QStringLiteral("recarq"),
              QStringLiteral("insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,baixa,vendedor,"
                             "nfiscal,caixa,terminal,valor,hora) values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?,?,?)"),
              ColumnTypes(QStringLiteral("recarq"), withBaixa),
              {dup, customer, name.left(w_.recarqNome), stamp.date, vencimento,
               baixa ? QVariant(*baixa) : QVariant(QMetaType::fromType<QDate>()), seller, stamp.number, stamp.cash,
               stamp.terminal, Amount(valor), time});
    else
        Write(QStringLiteral("recarq"),
              QStringLiteral("insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,vendedor,nfiscal,"
                             "caixa,terminal,valor,hora) values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?,?)"),
              ColumnTypes(QStringLiteral("recarq"), withoutBaixa),
              {dup, customer, name.left(w_.recarqNome), stamp.date, vencimento, seller, stamp.number, stamp.cash,
               stamp.terminal, Amount(valor), time});
}

void SaleWriter::Header(const SaleHeader &h) {
    // A null nomecomanda stays null; any other value is converted to text and cut to the column
    // width.
    QVariant nomecomanda = h.nomecomanda;
    if (!nomecomanda.isNull())
        nomecomanda = nomecomanda.toString().left(w_.faturaNomeComanda);
    static const QStringList columns =
        QStringLiteral("nota,tipo,caixa,data,cliente,valor,vendedor,comanda,nomecomanda,delyentrega,delytaxa,terminal,"
                       "balcao,frete,hora,delivery")
            .split(QLatin1Char(','));
    // The customer text is cut to 24 characters, or to the column width if that is narrower.
    Write(QStringLiteral("fatura"),
          QStringLiteral("insert into fatura (id,nota,tipo,caixa,data,cliente,valor,vendedor,comanda,nomecomanda,"
                         "delyentrega,delytaxa,terminal,balcao,frete,hora,delivery) "
                         "values (GEN_ID(FATURA,1),?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
          ColumnTypes(QStringLiteral("fatura"), columns),
          {stamp.number, h.tipo, stamp.cash, stamp.date, h.cliente.left(std::min(24, w_.faturaCliente)),
           Amount(h.valor), h.vendedor, h.comanda, nomecomanda, h.delyentrega, h.delytaxa, stamp.terminal, h.balcao,
           h.frete, h.hora, h.delivery});
}

// SERVICO rows point to the sale through controle, which takes the sale number.
void SaleWriter::Extra(int tipo, Money valor, const QVariant &codigo) {
    static const QStringList columns =
        QStringLiteral("data,tipo,caixa,valor,codigo,controle,terminal").split(QLatin1Char(','));
    Write(QStringLiteral("servico"),
          QStringLiteral("insert into servico (id,data,tipo,caixa,valor,codigo,controle,terminal) "
                         "values (GEN_ID(OUTROS,1),?,?,?,?,?,?,?)"),
          ColumnTypes(QStringLiteral("servico"), columns),
          {stamp.date, tipo, stamp.cash, Amount(valor), codigo, stamp.number, stamp.terminal});
}

// Caches by exact code, misses included, so a code absent from PRODUTOS is queried once per
// writer. The reference points into products_, so callers use it before the next insertion.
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
        // A null cost stays null, so stock rows write null instead of zero.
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

// Each code is dated at most once per writer; fraction codes and codes over 14 characters are
// skipped.
void SaleWriter::SaleDate(const QString &code) {
    if (dated_.contains(code) || !CanBeProductCode(code))
        return;
    dated_.insert(code);
    // Written only when it changes, so that sales at several workstations on
    // the same day do not wait on each other's product rows.
    Write(QStringLiteral("produtos"),
          QStringLiteral("update produtos set datasaida = ? where codigo = ? and datasaida is distinct from ?"),
          ColumnTypes(QStringLiteral("produtos"),
                      {QStringLiteral("datasaida"), QStringLiteral("codigo"), QStringLiteral("datasaida")}),
          {stamp.date, code, stamp.date});
}

// In Now mode the exact statement runs at once. Otherwise it is queued with a uniform text for
// blocks and the exact text for a block of one.
void SaleWriter::StockRow(bool withId, const QString &columns, const QVariantList &values) {
    QString marks;
    // One marker per caller value plus the five stamp values.
    for (int i = 0; i < values.size() + 5; ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    QVariantList all = values;
    all << stamp.date << stamp.number << stamp.customer << stamp.cash << stamp.terminal;
    const QString sql = QStringLiteral("insert into estfic (") + (withId ? QStringLiteral("id,") : QString()) +
                        columns + QStringLiteral(",data,pedido,cliente,caixa,terminal) values (") +
                        (withId ? QStringLiteral("GEN_ID(ESTFIC,1),") : QString()) + marks + QLatin1Char(')');
    if (writing_ == Writing::Now) {
        att_.execute(sql, all, &tra_);
        return;
    }
    // In a block, the uniform form of the row (kStockColumns).
    static const QString uniform = [] {
        // The first marker takes 1 or 0 and decides whether the id is drawn from the ESTFIC
        // generator or left null, so rows with and without an id share one text.
        QString marks = QStringLiteral("iif(?=1,GEN_ID(ESTFIC,1),null)");
        for (int i = 0; i < kStockColumns.size() + kStampColumns.size(); ++i)
            marks += QStringLiteral(",?");
        return QStringLiteral("insert into estfic (id,") + kStockColumns.join(QLatin1Char(',')) + QLatin1Char(',') +
               kStampColumns.join(QLatin1Char(',')) + QStringLiteral(") values (") + marks + QLatin1Char(')');
    }();
    // An integer for the id flag comes first, then each column's own type in uniform order.
    static const QStringList types = QStringList{QStringLiteral("integer")} +
                                     ColumnTypes(QStringLiteral("estfic"), kStockColumns + kStampColumns);
    const QStringList named = columns.split(QLatin1Char(','));
    QVariantList inBlock{withId ? 1 : 0};
    for (const QString &c : kStockColumns) {
        const qsizetype i = named.indexOf(c);
        // Every stock column except custo and nfiscal must be named by the caller; a missing one
        // throws before anything is queued.
        if (i < 0 && c != QLatin1String("custo") && c != QLatin1String("nfiscal"))
            throw fb::Error(QStringLiteral("Linha de estoque sem a coluna %1: nada foi gravado.").arg(c));
        // values.value gives a null variant if the caller passed fewer values than named columns.
        inBlock << (i < 0 ? QVariant() : values.value(i));
    }
    inBlock << stamp.date << stamp.number << stamp.customer << stamp.cash << stamp.terminal;
    Pending(QStringLiteral("estfic")).add({uniform, types, inBlock}, {sql, {}, all});
}

// Skips the leading slash and takes up to four pieces, each ended by a slash: /101/102/ gives 101,
// 102 and two empty strings. A missing slash or a piece over 20 characters gives an empty entry
// without advancing, so every later entry is empty too.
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

// Numeric pieces are zero-padded to six digits, so 101 becomes 000101; other text is kept trimmed.
// Empty pieces are dropped, so there may be fewer than four parts.
QStringList SaleWriter::PartCodes(const QString &code) {
    QStringList parts;
    for (const QString &s : FractionParts(code)) {
        QString part = s.trimmed();
        int asNumber = 0;
        if (ReadWholeNumber(part, &asNumber) && asNumber >= 0)
            part = PadLeftNumber(QStringLiteral("000000"), 6, asNumber);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}

void SaleWriter::Prefetch(const QVector<SaleItem> &items) {
    QStringList codes;
    for (const SaleItem &item : items) {
        // A leading star is stripped, as Issue does before ProductOf; fraction codes also bring
        // their part codes.
        codes << (item.codigo.startsWith(QLatin1Char('*')) ? item.codigo.mid(1) : item.codigo);
        if (item.codigo.startsWith(QLatin1Char('/')))
            codes << PartCodes(item.codigo);
    }
    QStringList wanted;
    // Only codes that can be product codes and are not yet cached are queried, each once.
    for (const QString &c : codes)
        if (CanBeProductCode(c) && !products_.contains(c) && !wanted.contains(c))
            wanted << c;
    if (wanted.isEmpty())
        return;
    // The products, the parts of those that are kits and the products of
    // those parts (a pizza's kit half issues its parts at their own prices):
    // one statement. Each list of codes is as long as the next power of two
    // (the last code repeated), so that a few texts serve every sale.
    QVariantList list;
    // For example, 5 wanted codes round up to 8 markers, with the fifth code filling places 6 to
    // 8; a single code uses one marker.
    int size = 1;
    while (size < wanted.size())
        size *= 2;
    for (int i = 0; i < size; ++i)
        list << wanted.value(std::min<qsizetype>(i, wanted.size() - 1));
    QString marks;
    for (int i = 0; i < size; ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    // A kit is a product marked composite; its parts and their products are
    // read through the kit's own code (indexed look-ups, no scan).
    const QString composite = QStringLiteral(" and exists (select 1 from produtos q where q.codigo = k.codigo "
                                             "and trim(q.composicao) = 'S')");
    const QString noKit = QStringLiteral("cast(null as type of column kitprod.codprod), "
                                         "cast(null as type of column kitprod.quant), "
                                         "cast(null as type of column kitprod.id)");
    const QString sql =
        QStringLiteral("select 1, p.codigo, p.composicao, p.valor, p.custo, ") + noKit +
        QStringLiteral(" from produtos p where p.codigo in (") + marks +
        QStringLiteral(") union all select 2, k.codigo, cast(null as type of column produtos.composicao), "
                       "cast(null as type of column produtos.valor), cast(null as type of column produtos.custo), "
                       "k.codprod, k.quant, k.id from kitprod k where k.codigo in (") +
        marks + QLatin1Char(')') + composite +
        QStringLiteral(" union all select 3, p.codigo, p.composicao, p.valor, p.custo, ") + noKit +
        QStringLiteral(" from kitprod k join produtos p on p.codigo = k.codprod where k.codigo in (") + marks +
        QLatin1Char(')') + composite;
    // The same list binds each of the three in-lists, in order.
    const fb::Result r = att_.execute(sql, list + list + list, &tra_);

    // As a look-up of one code would find them: the first product row of a
    // code, a kit's parts in id order.
    QHash<QString, Product> found;  // by code as compared
    // A kit part row read from the union; a null id sorts first, as order by id would place it.
    struct Part {
        QVariant id;
        QString code;
        double quant;
    };
    QHash<QString, QVector<Part>> parts;
    for (const auto &row : r.rows) {
        // Codes are compared without trailing blanks, so a padded code from the database matches
        // the caller's code.
        const QString code = Compared(row[1].toString());
        // Type 2 rows are kit parts; types 1 and 3 are product rows.
        if (row[0].toInt() == 2) {
            parts[code].append(
                {row[7], row[5].toString().trimmed(), row[6].isNull() ? 0.0 : row[6].toDouble()});
            continue;
        }
        // A code may come back from both the product and the kit-part selects; the first product
        // row seen wins.
        if (found.contains(code))
            continue;
        Product p;
        p.found = true;
        p.composite = row[2].toString().trimmed() == QLatin1String("S");
        p.valor = MoneyOf(row[3]);
        p.custo = row[4].isNull() ? QVariant() : QVariant(row[4].toDouble());
        found.insert(code, p);
    }
    // Caches the product found, or a default not-found one, as ProductOf would for a miss.
    const auto product = [&](const QString &code) {
        if (!CanBeProductCode(code) || products_.contains(code))
            return;
        products_.insert(code, found.value(Compared(code)));
    };
    for (const QString &c : wanted) {
        product(c);
        const Product &p = products_[c];
        // Parts are cached only for composite products that were found, the case in which Issue
        // calls KitParts.
        if (!(p.found && p.composite) || kits_.contains(c))
            continue;
        QVector<Part> ps = parts.value(Compared(c));
        // Union rows have no guaranteed order, so the parts are sorted to match the order by id of
        // KitParts.
        std::stable_sort(ps.begin(), ps.end(), [](const Part &a, const Part &b) {
            if (a.id.isNull() != b.id.isNull())
                return a.id.isNull();  // nulls first, as "order by id" gives them
            return !a.id.isNull() && a.id.toLongLong() < b.id.toLongLong();
        });
        QVector<QPair<QString, double>> list;
        for (const Part &part : ps)
            list.append({part.code, part.quant});
        kits_.insert(c, list);
        // Each part's product is cached too, which covers the ProductOf calls for kit components
        // in Issue.
        for (const auto &part : list)
            product(part.first);
    }
}

QVector<double> SaleWriter::FractionShares(double quant, int n) {
    // Each share is the difference of two rounded cumulative amounts, so the
    // shares of a whole pizza in thirds are 0,333 + 0,334 + 0,333 = 1.
    QVector<double> out;
    // Zero or fewer parts give no shares, and Issue then writes no part rows.
    if (n <= 0)
        return out;
    const long long total = std::llround(quant * 1000.0);
    long long given = 0;
    for (int i = 1; i <= n; ++i) {
        // For example, quant 0.5 with n 2 gives total 500, then upTo 250 and 500, so the shares
        // are 0.25 and 0.25.
        const long long upTo = static_cast<long long>(std::llround(double(total) * i / n));
        out.append(double(upTo - given) / 1000.0);
        given = upTo;
    }
    return out;
}


// Follows one of three paths. A kit issues each part and then the kit itself. A fraction code
// issues the whole line and then each flavour. Anything else issues one row. A star code is looked
// up without the star, but the plain row writes the code in full.
void SaleWriter::Issue(const SaleItem &item, const IssueTexts &texts) {
    const QString valueText = PlainValue(item.valor);
    const QString cli = QStringLiteral("Cli: ") + QString::number(stamp.customer);
    const int histMax = HistoryWidth();
    const auto code = [&](const QString &s) { return s.left(w_.estficCodigo); };
    // The customer-name history may take up to 39 characters; the counter and customer texts are
    // cut to HistoryWidth.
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
            // Part rows carry the kit's price and the part quantity times the item quantity: 2
            // kits of a part at 0.5 issue 1.0.
            StockRow(true, QStringLiteral("historico,codigo,saida,valor,vendedor"),
                     {texts.plain == IssueTexts::Plain::CustomerName
                          ? plainHist
                          : (cli + QStringLiteral("   Valor: ") + valueText).left(histMax),
                      code(part.first),
                      SaleQuantity(part.second * item.quant), Amount(prod.valor), item.vend});
            SaleDate(code(part.first));
        }
        // The kit's own row comes after its parts and carries the sale number, but its code is not
        // dated.
        StockRow(true, QStringLiteral("codigo,historico,saida,valor,vendedor,nfiscal"),
                 {code(p), item.nomep.left(histMax), item.quant, Amount(item.valor), item.vend, stamp.number});
        return;
    }
    if (item.codigo.startsWith(QLatin1Char('/'))) {
        const QStringList parts = PartCodes(item.codigo);
        // One share per part code found, summing to the item quantity rounded to thousandths.
        const QVector<double> shares = FractionShares(item.quant, int(parts.size()));
        // The whole fraction line's history may use the full column width, not HistoryWidth.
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
                // Flavour rows are written without an id, with the whole item's price and the
                // flavour's own cost.
                StockRow(false, QStringLiteral("historico,codigo,saida,valor,custo,vendedor"),
                         {hist.left(histMax), code(part), SaleQuantity(share), Amount(item.valor),
                          pp.found ? pp.custo : QVariant(), item.vend});
                SaleDate(code(part));
                continue;
            }
            // A flavour that is a kit issues each of its parts, each part's quantity times the
            // share, at the component's own price and cost.
            for (const auto &kp : KitParts(part)) {
                const Product &comp = ProductOf(kp.first);
                StockRow(true, QStringLiteral("codigo,historico,saida,valor,custo,vendedor"),
                         {code(kp.first),
                          (cli + QStringLiteral("Cx:") + QString::number(stamp.cash) + QStringLiteral(" Valor:") +
                           valueText)
                              .left(histMax),
                          SaleQuantity(kp.second * share), Amount(comp.valor), comp.found ? comp.custo : QVariant(),
                          item.vend});
                SaleDate(code(kp.first));
            }
        }
        return;
    }
    // The default row puts nfiscal second; StockRow maps columns by name, so the order does not
    // matter.
    StockRow(true, QStringLiteral("codigo,nfiscal,historico,saida,valor,vendedor"),
             {code(item.codigo), stamp.number, plainHist, item.quant, Amount(item.valor), item.vend});
    SaleDate(code(item.codigo));
}

} // namespace closing
