/*
 * Reads and writes purchase orders: a COMPRAS header row per order number and its COMPPED lines
 * tied by CODPED. Every write goes through InTransaction, which runs the work in one transaction,
 * retries it on an update conflict and turns a database error that wrote nothing into a
 * PurchaseRefused. Edits follow one order of steps: the entry is checked and the changed columns
 * are gathered before the transaction, then the row is locked, read again and compared with what
 * the window read, and only then written. Numbers come from the EMPRESA.SCL5 counter and line IDs
 * from the OUTROS generator.
 */
#include "catalog/PurchaseOrders.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include "platform/Retry.h"
#include "shell/RowCheck.h"

#include <QStringList>

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace catalog {

namespace {

QString ProductNotFound() {
    return QStringLiteral("        Produto Nao Localizado          ");
}

constexpr int kProductCodeLength = 14;      // PRODUTOS.CODIGO, COMPPED.CODIGO
constexpr double kMaxQuantity = 1e12;       // COMPPED.QUANT keeps twelve digits before its decimals

// Rounds to three decimals, as QUANT keeps them: 2.5004 gives round(2500.4) = 2500, so 2.5.
double Thousandths(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// An invalid date and an empty text become a null parameter, so a blank field is written as NULL.
QVariant DateParam(const QDate &d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant TextParam(const QString &s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Runs `work` in one transaction; a database error becomes a refusal with its
// Portuguese message and nothing is kept.
template <typename F>
auto InTransaction(fb::Attachment &att, F work) {
    try {
        // A conflict with another workstation's change committed meanwhile
        // makes the whole change again.
        return fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // The void case needs its own branch so that `auto` is deduced as void; both branches
        // commit only after `work` returns, so a throw leaves nothing committed.
        if constexpr (std::is_void_v<decltype(work(tra))>) {
            work(tra);
            tra.commit();
        } else {
            auto out = work(tra);
            tra.commit();
            return out;
        }
        });
    } catch (const fb::Error &e) {
        // Only an error known to have written nothing is turned into a refusal.
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        throw PurchaseRefused(e.userMessage());
    } catch (const MoneyOverflow &e) {
        throw PurchaseRefused(e.userMessage());
    }
}

// A code longer than the column cannot exist, so it is refused before the query runs; the query
// runs inside the write's transaction, so the product is checked where the line is written.
void RequireProduct(fb::Attachment &att, fb::Transaction &tra, const QString &code) {
    if (code.isEmpty() || code.size() > kProductCodeLength)
        throw PurchaseRefused(ProductNotFound());
    const fb::Result r =
        att.execute(QStringLiteral("select first 1 codigo from produtos where codigo = ?"), {code}, &tra);
    if (code.isEmpty() || r.rows.isEmpty())
        throw PurchaseRefused(ProductNotFound());
}

// A line's figures as a second caller might hand them over, checked
// against what the order's columns and totals hold.
void CheckEntry(const PurchaseLineEntry &entry) {
    // The quantity is checked as it will be stored: 0.0004 rounds to 0 thousandths and is refused,
    // 0.001 gives 1 and passes.
    if (!std::isfinite(entry.quantity) || std::round(entry.quantity * 1000.0) < 1.0)
        throw PurchaseRefused(QStringLiteral("Quantidade inválida: informe um número maior que zero."));
    if (entry.quantity >= kMaxQuantity)
        throw PurchaseRefused(QStringLiteral("Quantidade inválida: informe no máximo 999999999999,999."));
    if (entry.cost.cents() < 0)
        throw PurchaseRefused(QStringLiteral("Custo inválido: o custo não pode ser negativo."));
    if (entry.icm < 0 || entry.icm > 100)
        throw PurchaseRefused(QStringLiteral("Aliq ICMS inválida: informe um percentual inteiro de 0 a 100."));
    if (entry.ipi < 0 || entry.ipi > 100)
        throw PurchaseRefused(QStringLiteral("Aliq IPI inválida: informe um percentual inteiro de 0 a 100."));
    // The line's total with its IPI must be a figure the order's totals add.
    const QString tooBig = QStringLiteral("Total do item acima do limite: confira a quantidade e o custo.");
    try {
        // The same rounded quantity that is stored, so the checked total is the one Totals later
        // adds.
        const Money total = entry.cost.times(Thousandths(entry.quantity));
        // Example: cost 100,00 times quantity 2 gives 200,00; with IPI 10 the figure checked is
        // 220,00.
        if ((total + total.percent(entry.ipi)).toDouble() > figures::kMaxAmount)
            throw PurchaseRefused(tooBig);
    } catch (const MoneyOverflow &) {
        throw PurchaseRefused(tooBig);
    }
}

// The header's texts against their columns (PRAZO 15, OBS 60).
void CheckHeader(const PurchaseHeader &header) {
    // QString sizes count characters, matching the column lengths named above.
    if (header.term.size() > 15)
        throw PurchaseRefused(QStringLiteral("Prazo longo demais: no máximo 15 caracteres."));
    if (header.obs.size() > 60)
        throw PurchaseRefused(QStringLiteral("Observação longa demais: no máximo 60 caracteres."));
}

} // namespace

// Sums each line's total into the order figure and adds IPI only for lines with a nonzero rate;
// for lines of 200,00 at 10% and 50,00 at 0%, order is 250,00, ipi 20,00 and total 270,00.
PurchaseTotals Totals(const std::vector<PurchaseLine> &lines) {
    PurchaseTotals t;
    for (const PurchaseLine &line : lines) {
        const Money total = line.total();
        t.order += total;
        if (line.ipi != 0)
            t.ipi += total.percent(line.ipi);
    }
    t.total = t.order + t.ipi;
    return t;
}

std::optional<PurchaseOrder> ReadPurchaseOrder(fb::Attachment &att, int number, fb::Transaction *tra) {
    // With several headers under one number, "first 1 ... order by id" takes the one with the
    // lowest ID.
    const fb::Result head = att.execute(
        QStringLiteral("select first 1 id, codigo, forne, data, entrega, prazo, obs from compras where codigo = ?"
                       " order by id"),
        {number}, tra);
    if (head.rows.isEmpty())
        return std::nullopt;
    const fb::Row h = fb::FirstRow(head);
    PurchaseOrder order;
    order.id = h.integer("ID");
    order.header.number = h.integer("CODIGO");
    // A null FORNE stays a null QVariant, so "no supplier" differs from supplier 0.
    order.header.supplier = h.isNull("FORNE") ? QVariant() : QVariant(h.integer("FORNE"));
    order.header.date = h.date("DATA");
    order.header.delivery = h.date("ENTREGA");
    order.header.term = h.text("PRAZO");
    order.header.obs = h.text("OBS");
    // The left join keeps a line whose product was removed, with an empty name.
    const fb::Result lines = att.execute(
        QStringLiteral("select c.id, c.codped, c.codigo, p.nome, c.quant, c.custo, c.ipi, c.icm"
                       " from compped c left join produtos p on p.codigo = c.codigo"
                       " where c.codped = ? order by c.id"),
        {number}, tra);
    for (int i = 0; i < lines.rows.size(); ++i) {
        const fb::Row r(lines, i);
        PurchaseLine line;
        line.id = r.integer("ID");
        line.order = r.integer("CODPED");
        line.code = r.text("CODIGO");
        line.name = r.text("NOME");
        // Rounded as AddPurchaseLine and ChangePurchaseLine round, so a later compare with the
        // stored value matches.
        line.quantity = Thousandths(r.number("QUANT"));
        line.cost = r.money("CUSTO");
        line.ipi = r.integer("IPI");
        line.icm = r.integer("ICM");
        // A product kept twice under one code would repeat the line.
        if (!order.lines.empty() && order.lines.back().id == line.id)
            continue;
        order.lines.push_back(line);
    }
    return order;
}

int FirstPurchaseOrder(fb::Attachment &att) {
    // Reads whatever row the database returns first; there is no order by.
    const fb::Result r = fb::Read(att, QStringLiteral("select first 1 codigo from compras"));
    return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
}

std::vector<PendingOrder> PendingPurchaseOrders(fb::Attachment &att) {
    // The subselect with "first 1" gives one supplier name per order even if the supplier code
    // repeats, and a null name when the supplier is missing.
    const fb::Result r = fb::Read(att, 
        QStringLiteral("select c.codigo, c.data,"
                       " (select first 1 f.nome from fornecedor f where f.codigo = c.forne) as fornecedor, c.obs"
                       " from compras c order by c.codigo desc, c.id desc"));
    std::vector<PendingOrder> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.integer("CODIGO"), row.date("DATA"), row.text("FORNECEDOR"), row.text("OBS")});
    }
    return out;
}

int NewPurchaseOrder(fb::Attachment &att) {
    // The counter row is updated before it is read: a second workstation
    // waits on it, meets an update conflict once the first commits and takes
    // the next number on its next try.
    try {
        return fb::RetryOnConflict(
            [&] {
            fb::Transaction tra(att);
            // The update takes the row lock before the read, so two workstations cannot both read
            // the same value and create orders with one number.
            const fb::Result upd =
                att.execute(QStringLiteral("update empresa set scl5 = coalesce(scl5, 0) + 1"), {}, &tra);
            // No EMPRESA row means no counter to take a number from.
            if (upd.affected == 0)
                throw PurchaseRefused(QStringLiteral("Os dados da empresa não estão cadastrados."));
            // Read back within the same transaction, so it sees this transaction's own increment.
            const fb::Result r = att.execute(QStringLiteral("select max(scl5) from empresa"), {}, &tra);
            const int number = r.rows.first().value(0).toInt();
            // The header is created empty under the new number; later saves fill it through
            // SavePurchaseHeader.
            att.execute(QStringLiteral("insert into compras (id, codigo) values (gen_id(compras, 1), ?)"), {number},
                        &tra);
            tra.commit();
            return number;
            },
            {}, 20);
    } catch (const fb::Error &e) {
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        throw PurchaseRefused(e.userMessage());
    }
}

void SavePurchaseHeader(fb::Attachment &att, const PurchaseHeader &read, const PurchaseHeader &header) {
    CheckHeader(header);
    // Two nulls are equal, a null and a value are not, and two values compare as integers.
    const auto sameSupplier = [](const QVariant &a, const QVariant &b) {
        return a.isNull() || b.isNull() ? a.isNull() == b.isNull() : a.toInt() == b.toInt();
    };
    QVector<rowcheck::Change> changes;
    // Changes are gathered before the transaction, so only the columns the user altered are
    // written and another workstation's edit to the others is not overwritten.
    rowcheck::ChangeIf(changes, !sameSupplier(header.supplier, read.supplier), "forne", header.supplier);
    rowcheck::ChangeIf(changes, header.date != read.date, "data", DateParam(header.date));
    rowcheck::ChangeIf(changes, header.delivery != read.delivery, "entrega", DateParam(header.delivery));
    rowcheck::ChangeIf(changes, header.term != read.term, "prazo", TextParam(header.term));
    rowcheck::ChangeIf(changes, header.obs != read.obs, "obs", TextParam(header.obs));
    InTransaction(att, [&](fb::Transaction &tra) {
        // The order locked, then read as the window read it: another
        // workstation's change since refuses the save.
        rowcheck::LockRow(att, tra, QStringLiteral("compras"), QStringLiteral("codigo"), header.number);
        const std::optional<PurchaseOrder> now = ReadPurchaseOrder(att, header.number, &tra);
        if (!now)
            throw PurchaseRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
        const PurchaseHeader &h = now->header;
        // Compared with `read` rather than with `header`, so the check sees whether anyone changed
        // the row since the window read it.
        if (!sameSupplier(h.supplier, read.supplier) || h.date != read.date || h.delivery != read.delivery ||
            h.term != read.term || h.obs != read.obs)
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este pedido")));
        rowcheck::WriteColumns(att, tra, QStringLiteral("compras"), QStringLiteral("codigo"), header.number, changes);
    });
}

void RemovePurchaseOrder(fb::Attachment &att, fb::Transaction &tra, int number) {
    // Both deletes run in the caller's transaction, so a rollback keeps the lines and the header
    // together.
    att.execute(QStringLiteral("delete from compped where codped = ?"), {number}, &tra);
    att.execute(QStringLiteral("delete from compras where codigo = ?"), {number}, &tra);
}

void DeletePurchaseOrder(fb::Attachment &att, int number) {
    InTransaction(att, [&](fb::Transaction &tra) { RemovePurchaseOrder(att, tra, number); });
}

QString PurchaseProductCode(const QString &typed) {
    const QString t = typed.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // A whole number of up to six digits is zero-padded: "42" gives "000042"; "1234567" or "AB12"
    // is returned trimmed but otherwise unchanged.
    if (digits.match(t).hasMatch() && t.size() <= 6)
        return t.rightJustified(6, u'0');
    return t;
}

double ParseQuantity(const QString &typed) {
    QString t = typed.trimmed();
    // An empty field gives 0 rather than a refusal; CheckEntry refuses a zero quantity when the
    // line is saved.
    if (t.isEmpty())
        return 0;
    // A dot is read as the decimal comma, so "2.5" and "2,5" both give 2.5; "1.000" therefore
    // gives 1, not a thousand.
    t.replace(u'.', u',');
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || v < 0 || v >= kMaxQuantity)
        throw PurchaseRefused(QStringLiteral("Quantidade inválida: digite um número, como 2,5."));
    return Thousandths(v);
}

int AddPurchaseLine(fb::Attachment &att, int order, const PurchaseLineEntry &entry) {
    // The checks and the code normalisation happen before the transaction, so an invalid entry
    // never opens one.
    CheckEntry(entry);
    const QString code = PurchaseProductCode(entry.code);
    return InTransaction(att, [&](fb::Transaction &tra) {
        RequireProduct(att, tra, code);
        // Checked in the same transaction as the insert, so a line is not added to an order
        // another workstation deleted.
        const fb::Result o =
            att.execute(QStringLiteral("select first 1 id from compras where codigo = ?"), {order}, &tra);
        if (o.rows.isEmpty())
            throw PurchaseRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
        const int id =
            att.execute(QStringLiteral("select gen_id(outros, 1) from rdb$database"), {}, &tra).rows.first().value(0).toInt();
        att.execute(QStringLiteral("insert into compped (id, codped, codigo, quant, custo, icm, ipi)"
                                   " values (?, ?, ?, ?, ?, ?, ?)"),
                    {id, order, code, Thousandths(entry.quantity), entry.cost.toDouble(), entry.icm, entry.ipi}, &tra);
        return id;
    });
}

void ChangePurchaseLine(fb::Attachment &att, const PurchaseLine &read, const PurchaseLineEntry &entry) {
    CheckEntry(entry);
    const QString code = PurchaseProductCode(entry.code);
    // Rounded once here, and the same value feeds both the change test and the written column.
    const double quantity = Thousandths(entry.quantity);
    QVector<rowcheck::Change> changes;
    rowcheck::ChangeIf(changes, code != read.code, "codigo", code);
    rowcheck::ChangeIf(changes, quantity != read.quantity, "quant", quantity);
    rowcheck::ChangeIf(changes, entry.cost != read.cost, "custo", entry.cost.toDouble());
    rowcheck::ChangeIf(changes, entry.icm != read.icm, "icm", entry.icm);
    rowcheck::ChangeIf(changes, entry.ipi != read.ipi, "ipi", entry.ipi);
    InTransaction(att, [&](fb::Transaction &tra) {
        RequireProduct(att, tra, code);
        // The line locked, then read as the window read it.
        rowcheck::LockRow(att, tra, QStringLiteral("compped"), QStringLiteral("id"), read.id);
        const fb::Result r = att.execute(
            QStringLiteral("select codigo, quant, custo, icm, ipi from compped where id = ?"), {read.id}, &tra);
        if (r.rows.isEmpty())
            throw PurchaseRefused(QStringLiteral("Este item foi excluído em outra estação."));
        const fb::Row now = fb::FirstRow(r);
        // The stored quantity is rounded before the compare so it matches read.quantity, which
        // ReadPurchaseOrder also rounded.
        if (now.text("CODIGO") != read.code || Thousandths(now.number("QUANT")) != read.quantity ||
            now.money("CUSTO") != read.cost || now.integer("ICM") != read.icm || now.integer("IPI") != read.ipi)
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este item")));
        // Writes nothing but the columns gathered above; when the entry equals `read` the list of
        // changes is empty.
        rowcheck::WriteColumns(att, tra, QStringLiteral("compped"), QStringLiteral("id"), read.id, changes);
    });
}

void DeletePurchaseLine(fb::Attachment &att, int lineId) {
    InTransaction(att, [&](fb::Transaction &tra) {
        // A line ID that no longer exists deletes no rows and raises no refusal.
        att.execute(QStringLiteral("delete from compped where id = ?"), {lineId}, &tra);
    });
}

std::optional<PurchaseProduct> LookUpPurchaseProduct(fb::Attachment &att, const QString &typed) {
    const QString code = PurchaseProductCode(typed);
    // A blank code is answered as "no product" without a query.
    if (code.isEmpty())
        return std::nullopt;
    const fb::Result r = fb::Read(att, 
        QStringLiteral("select first 1 p.codigo, p.nome, p.custo,"
                       " (select first 1 f.nome from fornecedor f where f.codigo = p.fornecedor) as fornecedor"
                       " from produtos p where p.codigo = ?"),
        {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    PurchaseProduct p;
    p.code = row.text("CODIGO");
    p.name = row.text("NOME");
    try {
        // A stored cost that does not fit Money is offered as zero instead of failing the lookup.
        p.cost = row.money("CUSTO");
    } catch (const MoneyOverflow &) {
        // Only the cost offered to the line: one out of range is offered as 0, to be typed.
        p.cost = Money();
    }
    p.supplierName = row.text("FORNECEDOR");
    return p;
}

std::optional<QString> PurchaseSupplierName(fb::Attachment &att, int code) {
    // "first 1" gives a single name even if the supplier code repeats.
    const fb::Result r =
        fb::Read(att, QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    return fb::FirstRow(r).text(0);
}

} // namespace catalog
