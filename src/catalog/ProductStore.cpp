#include "catalog/ProductStore.h"
#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "platform/Rows.h"

#include "catalog/StockLedger.h"

#include <algorithm>

namespace catalog {

namespace {

QVariant First(const fb::Result &r) {
    return r.rows.isEmpty() || r.rows[0].isEmpty() ? QVariant() : r.rows[0][0];
}

// Ledger rows that moved stock or record a sale keep the product: its
// history must stay whole for the stock, closing and sales reports.
const QString kHistorySql = QStringLiteral(
    "select count(*) from estfic where codigo = ? and (coalesce(entrada, 0) <> 0 or coalesce(saida, 0) <> 0 "
    "or nfiscal is not null or pedido is not null or caixa is not null)");

void CheckHistory(fb::Attachment &att, fb::Transaction *tra, const QString &code) {
    if (First(att.execute(kHistorySql, {code}, tra)).toLongLong() > 0)
        throw Refused(Refused::Reason::HasHistory,
                      QStringLiteral("O produto %1 tem movimento de estoque ou vendas registradas\n"
                                     "e não pode ser excluído: o histórico seria perdido.")
                          .arg(code));
}

} // namespace

QString ProductStore::NormalizedCode(const QString &code) {
    bool ok = false;
    const int number = code.toInt(&ok);
    return ok ? QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) : code;
}

std::optional<StoredProduct> ProductStore::Find(const QString &code) {
    if (code.isEmpty())
        return std::nullopt;
    const fb::Result r =
        fb::Read(att_, QStringLiteral("select first 1 * from produtos where codigo = ? order by id"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    StoredProduct p;
    for (int c = 0; c < r.columns.size(); ++c)
        p.columns.insert(r.columns[c].name, r.rows[0][c]);
    p.id = p.columns.value(QStringLiteral("ID")).toInt();
    p.code = p.columns.value(QStringLiteral("CODIGO")).toString();
    return p;
}

QString ProductStore::FirstCode(bool byName) {
    return First(fb::Read(att_, byName ? QStringLiteral("select first 1 codigo from produtos "
                                                      "where codigo is not null order by nome")
                                     : QStringLiteral("select first 1 codigo from produtos "
                                                      "where codigo is not null order by codigo")))
        .toString();
}

QString ProductStore::NextCode() {
    const fb::Result r = fb::Read(att_, 
        QStringLiteral("select first 1 codigo from produtos where codigo is not null order by codigo desc"));
    if (r.rows.isEmpty())
        return QStringLiteral("000001");  // the first product of a new catalogue
    bool ok = false;
    const qint64 last = r.rows[0][0].toString().trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(last + 1, 6, 10, QLatin1Char('0')) : QString();
}

void ProductStore::Create(const QString &code) {
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("insert into produtos (id, codigo, composicao) "
                                "select gen_id(produtos, 1), cast(? as varchar(14)), 'N' from rdb$database "
                                "where not exists (select 1 from produtos where codigo = cast(? as varchar(14)))"),
                 {code, code}, &tra);
    tra.commit();
}

double ProductStore::Stock(const QString &code) { return CurrentStock(att_, code); }

bool ProductStore::HasStockRows(const QString &code) {
    return !fb::Read(att_, QStringLiteral("select first 1 id from estfic where codigo = ?"), {code}).rows.isEmpty();
}

void ProductStore::AddInitialStock(const QString &code, double quantity, const QDate &date) {
    // A deletion of the product committed while this one waited for its row:
    // tried again, it finds the product gone.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att_);
        // Locks the product's row, so a deletion at another workstation
        // either ends before (and the row is refused) or waits for this one
        // and then finds the product's history.
        const fb::Result locked =
            att_.execute(QStringLiteral("update produtos set codigo = codigo where codigo = ?"), {code}, &tra);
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
    QStringList sets;
    QVariantList params;
    const auto add = [&](const char *assignment, const QVariant &value) {
        sets << QString::fromLatin1(assignment);
        params << value;
    };
    const auto addMoney = [&](const char *assignment, const std::optional<Money> &value) {
        if (value)
            add(assignment, value->toDouble());
    };
    if (!e.name.trimmed().isEmpty())
        add("nome = ?", e.name.left(40));
    if (e.group)
        add("classe = ?", *e.group);
    if (!e.unit.trimmed().isEmpty())
        add("unidade = ?", e.unit.left(2));
    if (e.supplier)
        add("fornecedor = ?", *e.supplier);
    if (!e.location.trimmed().isEmpty())
        add("locacao = ?", e.location);
    if (!e.composite.trimmed().isEmpty())
        add("composicao = ?", e.composite);
    if (e.minimum)
        add("minimo = ?", *e.minimum);
    add("juntar = ?", e.keepApart ? QStringLiteral("S") : QStringLiteral("N"));
    add("balanca = ?", e.scale ? QStringLiteral("S") : QStringLiteral("N"));
    addMoney("peso = ?", e.size5);
    addMoney("vpequena = ?", e.size4);
    addMoney("vgrande = ?", e.size3);
    addMoney("vfamilia = ?", e.size1);
    addMoney("custo = ?", e.cost);
    addMoney("valor = ?", e.price);
    addMoney("cubagem = ?", e.promotion);
    if (!e.kitchenPrinter.trimmed().isEmpty())
        add("clas = ?", e.kitchenPrinter);
    params << e.code;

    fb::Transaction tra(att_);
    // The assignments are the fixed texts above; every value is a parameter.
    const fb::Result updated = att_.execute(
        QStringLiteral("update produtos set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where codigo = ?"),
        params, &tra);
    if (updated.affected == 0)
        throw Refused(Refused::Reason::Gone, QStringLiteral("O produto %1 não existe mais: foi excluído em outra "
                                                            "estação.\nNada foi gravado.")
                                                 .arg(e.code));
    for (int n = 1; n <= 5; ++n)
        att_.execute(QStringLiteral("update moeda set local = ? where moeda = ?"), {e.sizeNames.value(n - 1), n},
                     &tra);
    tra.commit();
}

void ProductStore::PostColumns(int id, const QVector<ColumnValue> &changes) {
    QStringList sets{QStringLiteral("ipi = ?")};
    QVariantList params{kPostedMark};
    for (const ColumnValue &c : changes) {
        // Column names are the window's fixed list of bound columns.
        sets << c.column.toLower() + QStringLiteral(" = ?");
        params << c.value;
    }
    params << id;
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("update produtos set ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" where id = ?"),
                 params, &tra);
    tra.commit();
}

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
    QString sql = QStringLiteral("select first %1 codigo, nome, valor from produtos "
                                 "where %2 like cast(? as varchar(512)) escape '\\'")
                      .arg(limit)
                      .arg(column);
    if (ordered)
        sql += QStringLiteral(" order by ") + column;
    return Lines(sql, {pattern});
}

QVector<ProductLine> ProductStore::FirstByName(int limit) {
    return Lines(QStringLiteral("select first %1 codigo, nome, valor from produtos order by nome").arg(limit));
}

QVector<NamedCode> ProductStore::Named(const QString &sql) {
    const fb::Result r = fb::Read(att_, sql);
    QVector<NamedCode> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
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
    return !venda.isNull() && venda.isValid() && venda.toInt() == 0;
}

void ProductStore::SetPizzaOption(bool on) {
    fb::Transaction tra(att_);
    att_.execute(QStringLiteral("update empresa set venda = ?"), {on ? 0 : 1}, &tra);
    tra.commit();
}

} // namespace catalog
