/*
 * Reads and writes CLIENTES rows for the customer register and runs the customer search. kColumns
 * gives the column of each CustomerField in enum order, and Param and ReadCustomer map a field to
 * its bound value or its read column through that order. The enum, kColumns and the select lists
 * must therefore stay aligned. UpdateCustomer locks the row and rereads it with ReadCustomer on
 * the same transaction, so it can refuse to write over another workstation's change.
 * CustomerSearch runs its queries through Run, shapes the results with Answer, and keeps one
 * remembered miss between calls so it can skip queries that cannot find anything.
 */
#include "catalog/CustomerStore.h"

#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "shell/RowCheck.h"
#include "shell/RowsModel.h"

#include <QStringList>

namespace catalog {

namespace {

// Indexed by FieldIndex, so the order must match the CustomerField enum: NOME at 0, OBS at 15.
const char *const kColumns[kCustomerFieldCount] = {
    "NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP", "FONE", "FAX", "LIMITE",
    "PAGINA", "EMAIL", "CONTATO", "CNPJ", "ESTADUAL", "NASC", "FIDELIDADE", "OBS",
};

// An empty text becomes a null typed as a string; any other text is bound as it is.
QVariant Text(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// The value bound for a field.
QVariant Param(const CustomerData &d, CustomerField f) {
    switch (f) {
    case CustomerField::Nome: return Text(d.nome);
    case CustomerField::Endereco: return Text(d.endereco);
    case CustomerField::Cidade: return Text(d.cidade);
    case CustomerField::Estado: return Text(d.estado);
    case CustomerField::Cep: return Text(d.cep);
    case CustomerField::Fone: return Text(d.fone);
    case CustomerField::Fax: return Text(d.fax);
    case CustomerField::Limite:
        // A missing limit or points value is bound as a null typed as a double; an invalid date
        // becomes a null typed as a date.
        return d.limite ? QVariant(d.limite->toDouble()) : QVariant(QMetaType(QMetaType::Double));
    case CustomerField::Pagina: return Text(d.pagina);
    case CustomerField::Email: return Text(d.email);
    case CustomerField::Contato: return Text(d.contato);
    case CustomerField::Cnpj: return Text(d.cnpj);
    case CustomerField::Estadual: return Text(d.estadual);
    case CustomerField::Nasc: return d.nasc.isValid() ? QVariant(d.nasc) : QVariant(QMetaType(QMetaType::QDate));
    case CustomerField::Fidelidade:
        return d.fidelidade ? QVariant(*d.fidelidade) : QVariant(QMetaType(QMetaType::Double));
    case CustomerField::Obs: return Text(d.obs);
    }
    return {};
}

std::optional<qint64> Code(const fb::Row &row, int column) {
    if (row.isNull(column))
        return std::nullopt;
    return row.integer(column);
}

// Zero-padded to six digits for messages: 42 gives "000042". Longer codes are not cut, so 1234567
// stays "1234567".
QString Six(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

// The searched fields and the orders they list in; the program's own names.
const char *const kSearchFields[] = {"NOME", "ENDERECO", "FONE"};
// Serves as Run's select list and, split on ", ", as the column names of Answer's rows. Run reads
// the row by these positions, so CODIGO must stay seventh.
const QString kSearchColumns = QStringLiteral("NOME, CNPJ, ENDERECO, CIDADE, ESTADO, FONE, CODIGO");

using fb::Read;

// These are the two characters LIKE treats as wildcards. A text holding either is never searched
// by its beginning and never remembered as a miss.
bool HasWildcard(const QString &text) {
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

} // namespace

const char *CustomerColumn(CustomerField f) { return kColumns[FieldIndex(f)]; }

QVector<CustomerLine> ListCustomers(fb::Attachment &att) {
    const fb::Result r = Read(att, QStringLiteral("select ID, CODIGO, NOME, FONE from CLIENTES order by ID"));
    QVector<CustomerLine> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.integer(0), Code(row, 1), row.text(2), row.text(3)});
    }
    return out;
}

std::optional<StoredCustomer> ReadCustomer(fb::Attachment &att, int id, fb::Transaction *tra) {
    QStringList columns;
    for (const char *c : kColumns)
        columns << QLatin1String(c);
    // Runs on `tra` when one is given, so UpdateCustomer reads the very row it has just locked.
    const fb::Result r = Read(
        att, QStringLiteral("select CODIGO, %1 from CLIENTES where ID = ?").arg(columns.join(QStringLiteral(", "))),
        {id}, tra);
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    // CODIGO is column 0, so a field's column is one past its index: NOME at 1, OBS at 16.
    const auto column = [](CustomerField f) { return 1 + FieldIndex(f); };
    const auto text = [&](CustomerField f) { return row.text(column(f)); };
    StoredCustomer c;
    c.id = id;
    c.code = Code(row, 0);
    CustomerData &d = c.data;
    d.nome = text(CustomerField::Nome);
    d.endereco = text(CustomerField::Endereco);
    d.cidade = text(CustomerField::Cidade);
    d.estado = text(CustomerField::Estado);
    d.cep = text(CustomerField::Cep);
    d.fone = text(CustomerField::Fone);
    d.fax = text(CustomerField::Fax);
    // Limite and Fidelidade stay none when the column is null, which keeps a null apart from a
    // stored 0.
    if (!row.isNull(column(CustomerField::Limite)))
        d.limite = row.money(column(CustomerField::Limite));
    d.pagina = text(CustomerField::Pagina);
    d.email = text(CustomerField::Email);
    d.contato = text(CustomerField::Contato);
    d.cnpj = text(CustomerField::Cnpj);
    d.estadual = text(CustomerField::Estadual);
    d.nasc = row.date(column(CustomerField::Nasc));
    if (!row.isNull(column(CustomerField::Fidelidade)))
        d.fidelidade = row.number(column(CustomerField::Fidelidade));
    d.obs = text(CustomerField::Obs);
    return c;
}

int FindCustomerId(fb::Attachment &att, qint64 code) {
    // Ordered by ID so that, among rows sharing a code, the first one made is answered.
    const fb::Result r = Read(att, QStringLiteral("select first 1 ID from CLIENTES where CODIGO = ? order by ID"), {code});
    return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
}

qint64 ProposedCustomerCode(fb::Attachment &att) {
    const fb::Result r = Read(att, QStringLiteral("select GEN_ID(CLIENTE, 0) from RDB$DATABASE"));
    // GEN_ID with step 0 reads the generator without advancing it: at 41 the proposal is 42.
    // Nothing is reserved, so another workstation can take the value before the save, which is why
    // InsertCustomer draws again.
    return (r.rows.isEmpty() ? 0 : qint64(fb::FirstRow(r).number(0))) + 1;
}

qint64 DrawCustomerCode(fb::Attachment &att, fb::Transaction *tra) {
    // A customer whose code was typed, or a delivery customer known by its
    // telephone, may already hold a value the generator reaches: such values
    // are passed over. The bound keeps a table full of such codes from
    // looping for ever.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // Each step-1 call advances the generator, so a value that is skipped is used up and never
        // drawn again.
        const fb::Result drawn =
            att.execute(QStringLiteral("select GEN_ID(CLIENTE, 1) as ID from RDB$DATABASE"), {}, tra);
        const qint64 code = drawn.rows.isEmpty() ? 0 : qint64(fb::FirstRow(drawn).number(0));
        // A value outside 1..kLargestCustomerCode ends the search and leads to the same error as
        // running out of attempts.
        if (code < 1 || code > kLargestCustomerCode)
            break;
        const fb::Result taken =
            att.execute(QStringLiteral("select first 1 ID from CLIENTES where CODIGO = ?"), {code}, tra);
        // Example: the generator is at 41 and a customer already has code 42. The first draw gives
        // 42, which is taken; the second gives 43, which is free and is returned.
        if (taken.rows.isEmpty())
            return code;
    }
    throw fb::Error(QStringLiteral("Não há código livre para um novo cliente."));
}

SavedCustomer InsertCustomer(fb::Attachment &att, const NewCustomer &customer) {
    fb::Transaction tra(att);
    SavedCustomer saved;
    if (customer.drawCode) {
        // The proposed code is drawn now: another workstation may have taken
        // it since it was shown.
        saved.code = DrawCustomerCode(att, &tra);
        saved.id = int(saved.code);
    } else {
        // The check runs inside the insert's transaction and before any ID is drawn, so a refused
        // code consumes no generator value.
        if (!att.execute(QStringLiteral("select first 1 ID from CLIENTES where CODIGO = ?"), {customer.code}, &tra)
                 .rows.isEmpty())
            throw CustomerRefused(
                CustomerRefused::Why::CodeTaken, QStringLiteral("Já existe um cliente com o código %1.\nNada foi gravado.").arg(Six(customer.code)));
        saved.code = customer.code;
        // A typed code leaves the ID to the same generator, which advances it just as a drawn code
        // would.
        saved.id = fb::FirstRow(att.execute(QStringLiteral("select GEN_ID(CLIENTE, 1) from RDB$DATABASE"), {}, &tra))
                       .integer(0);
    }
    // ID and CODIGO come first, then the sixteen fields in kColumns order. The placeholder list is
    // built to the same count as the column list.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("CODIGO")};
    QVariantList params{saved.id, saved.code};
    for (int i = 0; i < kCustomerFieldCount; ++i) {
        columns << QLatin1String(kColumns[i]);
        params << Param(customer.data, CustomerField(i));
    }
    att.execute(QStringLiteral("insert into CLIENTES (%1) values (%2)")
                    .arg(columns.join(QStringLiteral(", ")),
                         QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                params, &tra);
    tra.commit();
    return saved;
}

bool SameCustomerData(const CustomerData &a, const CustomerData &b, bool withPoints) {
    return a.nome == b.nome && a.endereco == b.endereco && a.cidade == b.cidade && a.estado == b.estado &&
           a.cep == b.cep && a.fone == b.fone && a.fax == b.fax && a.limite == b.limite && a.pagina == b.pagina &&
           a.email == b.email && a.contato == b.contato && a.cnpj == b.cnpj && a.estadual == b.estadual &&
           a.nasc == b.nasc && (!withPoints || a.fidelidade == b.fidelidade) && a.obs == b.obs;
}

void UpdateCustomer(fb::Attachment &att, int id, const CustomerData &read, const CustomerData &data,
                    CustomerFields changed) {
    QStringList sets;
    QVariantList params;
    // Adds one "COLUMN = ?" per set bit and its value in the same order, so sets and params stay
    // paired.
    for (int i = 0; i < kCustomerFieldCount; ++i) {
        if (!changed.test(size_t(i)))
            continue;
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(kColumns[i]));
        params << Param(data, CustomerField(i));
    }
    // When nothing changed it returns before any transaction, so the row is neither locked nor
    // checked.
    if (sets.isEmpty())
        return;
    params << id;
    // The lock, the reread and the update all sit inside the lambda, so each run of it starts from
    // a fresh transaction.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // The row locked, then read as the register reads it: another
        // workstation's change since the window read it refuses the save.
        const bool there = rowcheck::LockRow(att, tra, QStringLiteral("CLIENTES"), QStringLiteral("ID"), id);
        const std::optional<StoredCustomer> now = there ? ReadCustomer(att, id, &tra) : std::nullopt;
        if (!now)
            throw CustomerRefused(CustomerRefused::Why::Gone,
                                  QStringLiteral("Este cliente não existe mais: foi excluído em outra estação.\n"
                                                 "Nada foi gravado."));
        // The loyalty points are the sales' own: points a sale added
        // meanwhile refuse only a save that writes the points too.
        if (!SameCustomerData(now->data, read, changed.test(size_t(FieldIndex(CustomerField::Fidelidade)))))
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este cliente")));
        att.execute(QStringLiteral("update CLIENTES set %1 where ID = ?").arg(sets.join(QStringLiteral(", "))), params,
                    &tra);
        tra.commit();
    });
}

QString DeleteCustomerQuestion() { return QStringLiteral("Deseja Excluir Este Cliente ?"); }

void CheckCustomerDeletable(qint64 code) {
    if (code == 1)
        throw CustomerRefused(CustomerRefused::Why::Protected, QStringLiteral("Cliente Consumidor não excluir"));
}

bool CustomerHasHistory(fb::Attachment &att, qint64 code, fb::Transaction *tra) {
    // Receivables, open tabs, the stock rows every sale writes and deliveries
    // name the customer by code (each column has its index). FATURA.CODCLIENTE
    // is not asked: no writer fills it, and a sale's customer is in its
    // stock rows.
    const fb::Result r = att.execute(QStringLiteral("select first 1 1 from RDB$DATABASE where"
                                                    " exists (select 1 from RECARQ where CODIGO = ?)"
                                                    " or exists (select 1 from CABMESA where CLIENTE = ?)"
                                                    " or exists (select 1 from ESTFIC where CLIENTE = ?)"
                                                    " or exists (select 1 from DELIVERE where CODIGO = ?)"),
                                     {code, code, code, code}, tra);
    return !r.rows.isEmpty();
}

void DeleteCustomer(fb::Attachment &att, int id, qint64 code) {
    CheckCustomerDeletable(code);
    fb::Transaction tra(att);
    // Such a customer stays, or its sales and accounts would name no one.
    if (CustomerHasHistory(att, code, &tra))
        throw CustomerRefused(CustomerRefused::Why::History, QStringLiteral("Este cliente tem vendas, contas, comandas ou entregas registradas\n"
                                             "e não pode ser excluído."));
    att.execute(QStringLiteral("delete from CLIENTES where ID = ?"), {id}, &tra);
    tra.commit();
}

// --- The search ----------------------------------------------------------------------

QVector<FoundCustomer> CustomerSearch::Run(fb::Attachment &att, const QString &where, const QString &order,
                                           const QVariantList &params) {
    // `where` and `order` are spliced in as text; only the search text travels as a parameter. At
    // most kMaxRows (78) rows come back.
    const fb::Result r = Read(att,
                              QStringLiteral("select first %1 %2 from CLIENTES %3 order by %4")
                                  .arg(QString::number(kMaxRows), kSearchColumns, where, order),
                              params);
    QVector<FoundCustomer> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5), Code(row, 6)});
    }
    return out;
}

CustomerSearch::Found CustomerSearch::Answer(QVector<FoundCustomer> customers, bool anywhere) {
    Found f;
    f.anywhere = anywhere;
    f.rows = RowsOf(kSearchColumns.split(QStringLiteral(", ")), customers, [](const FoundCustomer &c) {
        return QVariantList{c.nome, c.cnpj, c.endereco, c.cidade, c.estado, c.fone,
                            c.code ? QVariant(*c.code) : QVariant()};
    });
    f.customers = std::move(customers);
    return f;
}

CustomerSearch::Found CustomerSearch::First(fb::Attachment &att, By by) {
    // No condition is given, so this answers the first kMaxRows customers in the field's order.
    // anywhere is false and the remembered miss is left as it is.
    return Answer(Run(att, QString(), QLatin1String(kSearchFields[int(by)]), {}), false);
}

CustomerSearch::Found CustomerSearch::Find(fb::Attachment &att, By by, const QString &text) {
    const QString field = QLatin1String(kSearchFields[int(by)]);
    const bool wildcard = HasWildcard(text);
    // Example: "SIL" by name found none. "SILVA" holds "SIL", so the answer is empty with asked
    // false and no query runs. A different field, or a text with a wildcard, always asks the
    // database.
    if (!wildcard && missed_ && missed_->by == by && text.contains(missed_->text)) {
        // Every customer holding this text holds the text that found none.
        Found f;
        f.anywhere = true;
        f.asked = false;
        return f;
    }
    if (by != By::Address && !wildcard) {
        // The beginning first, through the field's index, in its order.
        QVector<FoundCustomer> found =
            Run(att, QStringLiteral("where %1 starting with cast(? as varchar(512))").arg(field), field, {text});
        if (!found.isEmpty()) {
            missed_.reset();
            return Answer(std::move(found), false);
        }
    }
    // Anywhere in the field: every row is read, so in the table's own order
    // (the sort of the few found is cheaper than walking the index over all).
    QVector<FoundCustomer> found =
        Run(att, QStringLiteral("where %1 like cast(? as varchar(512))").arg(field), field + QStringLiteral(" || ''"),
            {QLatin1Char('%') + text + QLatin1Char('%')});
    // Only an empty result for a text without wildcards is remembered. An empty wildcard search
    // leaves any earlier miss in place.
    if (found.isEmpty() && !wildcard)
        missed_ = Miss{by, text};
    else if (!found.isEmpty())
        missed_.reset();
    return Answer(std::move(found), true);
}

} // namespace catalog
