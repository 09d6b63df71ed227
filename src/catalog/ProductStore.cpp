/*
 * Implements ProductStore on the fb::Attachment it holds. Reads go through fb::Read, and each
 * write opens its own fb::Transaction and commits it. Save, PostColumns and AddInitialStock run
 * their transaction inside fb::RetryOnConflict, so a conflict reruns the whole transaction. Save
 * and PostColumns write through WriteChecked, which compares the row with what the window read and
 * turns a vanished row into Refused Gone. Deletion checks the product's history both from
 * CheckDelete and again inside Delete's own transaction.
 */
#include "catalog/ProductStore.h"
#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "platform/Rows.h"

#include "catalog/StockLedger.h"

#include <algorithm>

namespace catalog {

namespace {

QVariant First(const fb::Result &r) {
    // No row, or a row without cells, gives a null QVariant. Callers then get 0 from toLongLong
    // and empty text from toString.
    return r.rows.isEmpty() || r.rows[0].isEmpty() ? QVariant() : r.rows[0][0];
}

// Ledger rows that moved stock or record a sale keep the product: its
// history must stay whole for the stock, closing and sales reports.
const QString kHistorySql = QStringLiteral(
    "select count(*) from estfic where codigo = ? and (coalesce(entrada, 0) <> 0 or coalesce(saida, 0) <> 0 "
    "or nfiscal is not null or pedido is not null or caixa is not null)");

// A null `tra` runs the count outside any transaction. Delete passes its own transaction, so the
// check sees the same state the deletion changes.
void CheckHistory(fb::Attachment &att, fb::Transaction *tra, const QString &code) {
    if (First(att.execute(kHistorySql, {code}, tra)).toLongLong() > 0)
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("O produto %1 tem movimento de estoque ou vendas registradas\n"
                                     "e não pode ser excluído: o histórico seria perdido.")
                          .arg(code));
}

// This order fixes the order of ReadRow values in StoredProduct::Read.
const QStringList kRegisterColumns = {
    QStringLiteral("NOME"),     QStringLiteral("CLASSE"),     QStringLiteral("UNIDADE"),  QStringLiteral("FORNECEDOR"),
    QStringLiteral("LOCACAO"),  QStringLiteral("COMPOSICAO"), QStringLiteral("MINIMO"),   QStringLiteral("JUNTAR"),
    QStringLiteral("BALANCA"),  QStringLiteral("PESO"),       QStringLiteral("VPEQUENA"), QStringLiteral("VGRANDE"),
    QStringLiteral("VFAMILIA"), QStringLiteral("CUSTO"),      QStringLiteral("VALOR"),    QStringLiteral("CUBAGEM"),
    QStringLiteral("CLAS"),
};

QString GoneText(const QString &code) {
    return QStringLiteral("O produto %1 não existe mais: foi excluído em outra estação.\nNada foi gravado.").arg(code);
}

// The product's row checked against what the window read and its changes
// written (rowcheck::WriteChanged); a row gone is the catalog's Gone.
void WriteChecked(fb::Attachment &att, fb::Transaction &tra, int id, const QString &code, const rowcheck::ReadRow &read,
                  const QVector<rowcheck::Change> &changes) {
    // A vanished row becomes Refused Gone. Any other change is rethrown as rowcheck::RowChanged
    // for the caller.
    try {
        rowcheck::WriteChanged(att, tra, QStringLiteral("PRODUTOS"), QStringLiteral("ID"), id, read, changes,
                               {rowcheck::ChangedText(QStringLiteral("O produto %1").arg(code)), GoneText(code)});
    } catch (const rowcheck::RowChanged &changed) {
        if (changed.gone())
            throw Refused(Refused::Reason::Gone, changed.message());
        throw;
    }
}

} // namespace

const QStringList &RegisterColumns() { return kRegisterColumns; }

rowcheck::ReadRow StoredProduct::Read() const {
    rowcheck::ReadRow row;
    row.columns = kRegisterColumns;
    // A column absent from the map gives an invalid QVariant in its place, so `values` always
    // lines up with `columns`.
    for (const QString &column : kRegisterColumns)
        row.values << columns.value(column);
    return row;
}

QString ProductStore::NormalizedCode(const QString &code) {
    bool ok = false;
    const int number = code.toInt(&ok);
    // For example, "42" gives "000042" and "A42" stays "A42". The width is a minimum, so "1234567"
    // keeps its seven digits.
    return ok ? QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) : code;
}

std::optional<StoredProduct> ProductStore::Find(const QString &code) {
    // An empty code returns none without querying.
    if (code.isEmpty())
        return std::nullopt;
    const fb::Result r =
        fb::Read(att_, QStringLiteral("select first 1 * from produtos where codigo = ? order by id"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    StoredProduct p;
    // The map keys are the column names as the result reports them. ID and CODIGO are then read
    // from it.
    for (int c = 0; c < r.columns.size(); ++c)
        p.columns.insert(r.columns[c].name, r.rows[0][c]);
    p.id = p.columns.value(QStringLiteral("ID")).toInt();
    p.code = p.columns.value(QStringLiteral("CODIGO")).toString();
    return p;
}

QString ProductStore::FirstCode(bool byName) {
    // Rows with a null code are skipped in both orders.
    return First(fb::Read(att_, byName ? QStringLiteral("select first 1 codigo from produtos "
                                                      "where codigo is not null order by nome")
                                     : QStringLiteral("select first 1 codigo from produtos "
                                                      "where codigo is not null order by codigo")))
        .toString();
}

QString ProductStore::NextCode() {
    // The order is text order: with codes "000041" and "000009", "000041" is the greatest, and the
    // answer is "000042".
    const fb::Result r = fb::Read(att_, 
        QStringLiteral("select first 1 codigo from produtos where codigo is not null order by codigo desc"));
    if (r.rows.isEmpty())
        return QStringLiteral("000001");  // the first product of a new catalogue
    bool ok = false;
    // trimmed() drops padding around the stored code. Text that is not a whole number gives an
    // empty answer.
    const qint64 last = r.rows[0][0].toString().trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(last + 1, 6, 10, QLatin1Char('0')) : QString();
}

bool ProductStore::Create(const QString &code) {
    fb::Transaction tra(att_);
    // The existence test and the insert are one statement, so an existing code leaves 0 rows
    // affected and the answer false.
    const fb::Result r = att_.execute(
        QStringLiteral("insert into produtos (id, codigo, composicao) "
                       "select gen_id(produtos, 1), cast(? as varchar(14)), 'N' from rdb$database "
                       "where not exists (select 1 from produtos where codigo = cast(? as varchar(14)))"),
        {code, code}, &tra);
    // The commit runs whether or not a row was inserted.
    tra.commit();
    return r.affected > 0;
}

QString ProductStore::CreateProposed(const QString &code) {
    // Another workstation's new product may take each code tried: the next
    // one past the greatest is tried then, as "&Novo" would propose it.
    QString next = code;
    // Tries at most 100 codes. An empty NextCode ends the loop early and leads to the NoFreeCode
    // refusal.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Create(next))
            return next;
        next = NextCode();
        if (next.isEmpty())
            break;
    }
    throw Refused(Refused::Reason::NoFreeCode,
                  QStringLiteral("O código %1 já foi usado em outra estação e não há um código seguinte livre:\n"
                                 "digite o código do produto.")
                      .arg(code));
}

bool ProductStore::DropUnsaved(int id) {
    fb::Transaction tra(att_);
    // Only a row with no name, a null VALOR and no ESTFIC row is removed. Once the user saved a
    // name or a price, the row stays and the answer is false.
    const fb::Result r = att_.execute(
        QStringLiteral("delete from produtos p where p.id = ? and (p.nome is null or trim(p.nome) = '') "
                       "and p.valor is null and not exists (select 1 from estfic e where e.codigo = p.codigo)"),
        {id}, &tra);
    tra.commit();
    return r.affected > 0;
}

double ProductStore::Stock(const QString &code) { return CurrentStock(att_, code); }

bool ProductStore::HasStockRows(const QString &code) {
    // "first 1" makes this an existence test and not a count.
    return !fb::Read(att_, QStringLiteral("select first 1 id from estfic where codigo = ?"), {code}).rows.isEmpty();
}

void ProductStore::AddInitialStock(const QString &code, double quantity, const QDate &date) {
    // A deletion of the product committed while this one waited for its row:
    // tried again, it finds the product gone.
    fb::RetryOnConflict([&] {
        // Each retry opens a new transaction, so a rerun starts from the state committed so far.
        fb::Transaction tra(att_);
        // Locks the product's row, so a deletion at another workstation
        // either ends before (and the row is refused) or waits for this one
        // and then finds the product's history.
        const fb::Result locked =
            att_.execute(QStringLiteral("update produtos set codigo = codigo where codigo = ?"), {code}, &tra);
        // No row updated means no product has the code any more, so nothing is inserted.
        if (locked.affected <= 0)
            throw Refused(Refused::Reason::Gone,
                          QStringLiteral("O produto %1 não existe mais: foi excluído em outra estação.\n"
                                         "O estoque inicial não foi gravado.")
                              .arg(code));
        att_.execute(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada) "
                                    "values (gen_id(estfic, 1), ?, ?, ?, ?)"),
                     {code, date, QStringLiteral("Estoque Inicial"), quantity}, &tra);
        tra.commit();
    });
}

void ProductStore::Save(const ProductEdits &e) {
    // The change list is built once, outside the retry, and each rerun writes the same changes.
    QVector<rowcheck::Change> changes;
    const auto add = [&](const char *column, const QVariant &value) {
        changes.push_back({QString::fromLatin1(column), value});
    };
    const auto addMoney = [&](const char *column, const std::optional<Money> &value) {
        if (value)
            add(column, value->toDouble());
    };
    // The flags are stored as "S" for true and "N" for false.
    const auto flag = [](bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); };
    // Blank texts and absent options are left out, so only fields the user changed are checked and
    // written. NOME is cut to 40 characters and UNIDADE to 2.
    if (!e.name.trimmed().isEmpty())
        add("NOME", e.name.left(40));
    if (e.group)
        add("CLASSE", *e.group);
    if (!e.unit.trimmed().isEmpty())
        add("UNIDADE", e.unit.left(2));
    if (e.supplier)
        add("FORNECEDOR", *e.supplier);
    if (!e.location.trimmed().isEmpty())
        add("LOCACAO", e.location);
    if (!e.composite.trimmed().isEmpty())
        add("COMPOSICAO", e.composite);
    if (e.minimum)
        add("MINIMO", *e.minimum);
    if (e.keepApart)
        add("JUNTAR", flag(*e.keepApart));
    if (e.scale)
        add("BALANCA", flag(*e.scale));
    // Each price is written only when present, converted from Money to double.
    addMoney("PESO", e.size5);
    addMoney("VPEQUENA", e.size4);
    addMoney("VGRANDE", e.size3);
    addMoney("VFAMILIA", e.size1);
    addMoney("CUSTO", e.cost);
    addMoney("VALOR", e.price);
    addMoney("CUBAGEM", e.promotion);
    if (!e.kitchenPrinter.trimmed().isEmpty())
        add("CLAS", e.kitchenPrinter);

    fb::RetryOnConflict([&] {
        fb::Transaction tra(att_);
        int id = e.id;
        // An id of 0 is resolved inside the transaction to the lowest id with the code, the same
        // row Find answers. If no row is found, the product is Gone.
        if (id == 0) {
            const fb::Result first = att_.execute(
                QStringLiteral("select first 1 id from produtos where codigo = ? order by id"), {e.code}, &tra);
            if (first.rows.isEmpty())
                throw Refused(Refused::Reason::Gone, GoneText(e.code));
            id = first.rows[0][0].toInt();
        }
        WriteChecked(att_, tra, id, e.code, e.read, changes);
        // The size names are the whole catalogue's: only those the user
        // changed are written, and only while they are still as read.
        for (int n = 1; n <= 5 && n <= e.sizeNames.size(); ++n) {
            const QString name = e.sizeNames[n - 1];
            if (n <= e.sizeNamesRead.size() && name == e.sizeNamesRead[n - 1])
                continue;
            // The lock makes a concurrent writer of the same size name wait until this transaction
            // ends.
            const fb::Result stored =
                att_.execute(QStringLiteral("select local from moeda where moeda = ? with lock"), {n}, &tra);
            const QString now = stored.rows.isEmpty() ? QString() : stored.rows[0][0].toString();
            // A stored name that differs from the one read aborts the whole transaction, product
            // columns included. A name with no read value is written without this check.
            if (n <= e.sizeNamesRead.size() && now != e.sizeNamesRead[n - 1])
                throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("O nome do tamanho %1 da pizza")
                                                                            .arg(n)));
            att_.execute(QStringLiteral("update moeda set local = ? where moeda = ?"), {name, n}, &tra);
        }
        tra.commit();
    });
}

void ProductStore::PostColumns(int id, const QString &code, const rowcheck::ReadRow &read,
                               const QVector<ColumnValue> &changes) {
    // IPI is always written first with kPostedMark, ahead of the user's columns.
    QVector<rowcheck::Change> writes{{QStringLiteral("IPI"), kPostedMark}};
    for (const ColumnValue &c : changes)
        writes.push_back({c.column.toUpper(), c.value});  // the window's fixed list of bound columns
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att_);
        WriteChecked(att_, tra, id, code, read, writes);
        tra.commit();
    });
}

// This check runs outside any transaction, so Delete repeats it.
void ProductStore::CheckDelete(const QString &code) { CheckHistory(att_, nullptr, code); }

void ProductStore::Delete(const QString &code, int id) {
    fb::Transaction tra(att_);
    // Checked again inside the deletion, in case a sale came in meanwhile.
    CheckHistory(att_, &tra, code);
    // What is left of the ledger are rows that moved nothing (an initial
    // stock of 0): they go with the product.
    att_.execute(QStringLiteral("delete from estfic where codigo = ?"), {code}, &tra);
    att_.execute(QStringLiteral("delete from produtos where id = ?"), {id}, &tra);
    tra.commit();
}

void ProductStore::DeleteBlankCodes() {
    fb::Transaction tra(att_);
    // Only codes equal to the empty string are removed. Null codes are not.
    att_.execute(QStringLiteral("delete from produtos where codigo = ''"), {}, &tra);
    tra.commit();
}

QVector<Accompaniment> ProductStore::Accompaniments(const QString &code) {
    const fb::Result r =
        fb::Read(att_, QStringLiteral("select id, produto from acompanha where codigo = ? order by id"), {code});
    QVector<Accompaniment> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.integer("ID"), row.text("PRODUTO")});
    }
    return out;
}

void ProductStore::AddAccompaniment(const QString &code, const QString &text) {
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("insert into acompanha (id, codigo, produto) values (gen_id(acompanha, 1), ?, ?)"),
                 {code, text}, &tra);
    tra.commit();
}

void ProductStore::DeleteAccompaniment(int id) {
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("delete from acompanha where id = ?"), {id}, &tra);
    tra.commit();
}

QVector<ProductLine> ProductStore::Lines(const QString &sql, const QVariantList &params) {
    const fb::Result r = fb::Read(att_, sql, params);
    QVector<ProductLine> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        // VALOR is kept as the raw cell, so a null price stays null.
        out.push_back({row.text("CODIGO"), row.text("NOME"), row.cell("VALOR")});
    }
    return out;
}

QVector<ProductLine> ProductStore::List() {
    return Lines(QStringLiteral("select codigo, nome, valor from produtos order by codigo"));
}

QVector<ProductLine> ProductStore::Search(const QString &pattern, bool byName, int limit, bool ordered) {
    // The two statements differ only in the fixed column name.
    const QString column = byName ? QStringLiteral("nome") : QStringLiteral("codigo");
    // Only the integer limit and one of the two fixed column names enter the text; the pattern is
    // bound and uses backslash as its escape. For example, (pattern, true, 20, true) gives "select
    // first 20 … where nome like ? … order by nome".
    QString sql = QStringLiteral("select first %1 codigo, nome, valor from produtos "
                                 "where %2 like cast(? as varchar(512)) escape '\\'")
                      .arg(limit)
                      .arg(column);
    if (ordered)
        sql += QStringLiteral(" order by ") + column;
    return Lines(sql, {pattern});
}

QVector<ProductLine> ProductStore::FirstByName(int limit) {
    // The limit is inserted as a number, with no ordering by code.
    return Lines(QStringLiteral("select first %1 codigo, nome, valor from produtos order by nome").arg(limit));
}

QVector<NamedCode> ProductStore::Named(const QString &sql) {
    const fb::Result r = fb::Read(att_, sql);
    QVector<NamedCode> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        // The statement must return CODIGO and NOME columns.
        out.push_back({row.integer("CODIGO"), row.text("NOME")});
    }
    return out;
}

QVector<NamedCode> ProductStore::Groups() {
    return Named(QStringLiteral("select codigo, nome from tipos order by codigo"));
}

QVector<NamedCode> ProductStore::Suppliers() {
    return Named(QStringLiteral("select codigo, nome from fornecedor order by codigo"));
}

QStringList ProductStore::SizeNames() {
    const fb::Result r = fb::Read(att_, QStringLiteral("select local from moeda order by moeda"));
    QStringList out;
    for (int i = 0; i < 5 && !r.rows.isEmpty(); ++i)
        out << r.rows[std::min<int>(i, r.rows.size() - 1)][0].toString();
    return out;
}

bool ProductStore::PizzaOption() {
    const QVariant venda = First(fb::Read(att_, QStringLiteral("select venda from empresa")));
    // A missing row or null VENDA counts as off. Only a stored 0 turns the option on.
    return !venda.isNull() && venda.isValid() && venda.toInt() == 0;
}

void ProductStore::SetPizzaOption(bool on) {
    fb::Transaction tra(att_);
    // On stores 0 and off stores 1. The update has no condition, so it changes every EMPRESA row.
    att_.execute(QStringLiteral("update empresa set venda = ?"), {on ? 0 : 1}, &tra);
    tra.commit();
}

} // namespace catalog
