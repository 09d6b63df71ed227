/*
 * Database work of the delivery desk. It covers customers looked up by code or phone and created
 * or updated; desk orders (DELIVERE rows with a phone) opened, listed, totalled, given a courier
 * or district and deleted with their DELIITEM items; and the courier (DELICAD) and district fee
 * (ENTREGA) registers. A typed phone is cut by TelefoneCurto to its last eight digits, and that
 * number is the customer's CODIGO and the order's CODIGO, so one phone leads to one customer and
 * one open order. Writes that can meet another workstation run under fb::RetryOnConflict, lock the
 * header or the row first, and compare it with what the window read, refusing with DeskRefused or
 * rowcheck::RowChanged.
 */
#include "delivery/DeliveryStore.h"
#include "platform/AnsiText.h"
#include "platform/FbReads.h"

#include "shell/HeaderLock.h"

#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "shell/RowCheck.h"

#include <cmath>
#include <limits>
#include <optional>

namespace delivery {

namespace {

// Times an opening starts over after another workstation's insert won.
constexpr int kAttempts = 3;

// OpenOrder uses this to turn a lost race on an insert into a conflict that the retry loop
// handles.
bool IsDuplicate(const fb::Error &e) { return e.duplicateKey(); }

// Cut trims, then truncates to the column. Upper trims, uppercases with ansi::Upper, then
// truncates. Text is therefore measured after trimming.
QString Cut(const QString &text, int length) { return text.trimmed().left(length); }
QString Upper(const QString &text, int length) { return ansi::Upper(text.trimmed()).left(length); }

// A text cell without its blanks; a whole number that may pass an integer
// (a phone kept as a number).
QString Trimmed(const fb::Row &row, const char *column) { return row.text(QLatin1String(column)).trimmed(); }
// The number is rounded to the nearest whole, so a phone stored as 87654321.0 comes back as
// 87654321.
qint64 Whole(const fb::Row &row, const char *column) {
    return qint64(std::llround(row.number(QLatin1String(column))));
}

// Only the first row is used. An empty result gives a default Customer whose found flag stays
// false.
Customer CustomerOf(const fb::Result &r) {
    Customer c;
    if (r.rows.isEmpty())
        return c;
    const fb::Row row = fb::FirstRow(r);
    c.found = true;
    c.id = row.integer("ID");
    c.code = Whole(row, "CODIGO");
    c.nome = Trimmed(row, "NOME");
    c.endereco = Trimmed(row, "ENDERECO");
    c.cendereco = Trimmed(row, "CENDERECO");
    c.cidade = Trimmed(row, "CIDADE");
    c.estado = Trimmed(row, "ESTADO");
    c.ref = Trimmed(row, "REF");
    c.obs = Trimmed(row, "OBS");
    c.fax = Trimmed(row, "FAX");
    return c;
}

// Both queries select the same columns, so CustomerOf reads the result of either.
const QString kCustomerColumns = QStringLiteral("ID, CODIGO, NOME, ENDERECO, CENDERECO, CIDADE, ESTADO, REF, OBS, FAX");
// When several customers share a code, "first 1 … order by ID" picks the oldest.
const QString kCustomerSql =
    QStringLiteral("select first 1 %1 from CLIENTES where CODIGO = ? order by ID").arg(kCustomerColumns);
const QString kCustomerRowSql = QStringLiteral("select %1 from CLIENTES where ID = ?").arg(kCustomerColumns);

} // namespace

DeskRefused::DeskRefused(const QString &message) : Refusal(message) {}

QString NoPhoneMessage() { return QStringLiteral("Informe o telefone (somente números)."); }

QString OrderBusyMessage() {
    return QStringLiteral("Este pedido está sendo alterado em outra estação. Nada foi gravado; "
                          "tente de novo em instantes.");
}

// Keeps only the digits, then the last eight of them. For example, "(11) 98765-4321" gives
// "11987654321" and then "87654321". Text with no digits gives an empty string.
QString TelefoneCurto(const QString &typed) {
    QString digits;
    for (const QChar ch : typed)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    return digits.size() > 8 ? digits.right(8) : digits;
}

// An empty phone is code 0. Otherwise the string is expected to hold only digits, as TelefoneCurto
// leaves it.
qint64 PhoneNumber(const QString &phone) { return phone.isEmpty() ? 0 : phone.toLongLong(); }

// ---- customers -------------------------------------------------------------

Customer ReadCustomer(fb::Attachment &att, qint64 code) { return CustomerOf(fb::Read(att, kCustomerSql, {code})); }

// Runs in the caller's transaction, so SaveCustomer sees the row it has just locked.
Customer ReadCustomerRow(fb::Attachment &att, int id, fb::Transaction *tra) {
    return CustomerOf(fb::Read(att, kCustomerRowSql, {id}, tra));
}

// When no customer has the code, the insert takes its ID from the CLIENTE generator. The same
// transaction then reads the row again, so the returned Customer carries that new ID.
Customer EnsureCustomer(fb::Attachment &att, qint64 code) {
    fb::Transaction tra(att);
    Customer c = CustomerOf(att.execute(kCustomerSql, {code}, &tra));
    if (!c.found) {
        att.execute(QStringLiteral("insert into CLIENTES (ID, CODIGO) values (GEN_ID(CLIENTE, 1), ?)"), {code},
                    &tra);
        c = CustomerOf(att.execute(kCustomerSql, {code}, &tra));
    }
    tra.commit();
    return c;
}

// The phone should already be in TelefoneCurto form: both the code lookup and the comparison below
// use it as given. An empty phone finds nothing without a query.
Customer PhoneCustomer(fb::Attachment &att, const QString &phone, fb::Transaction *tra) {
    if (phone.isEmpty())
        return {};
    Customer c = CustomerOf(fb::Read(att, kCustomerSql, {PhoneNumber(phone)}, tra));
    if (!c.found) {
        // The last four digits are never split by the punctuation of a
        // typed phone: they narrow the search, the whole phone decides.
        const fb::Result r = fb::Read(
            att,
            QStringLiteral("select CODIGO, FONE, FAX from CLIENTES where FONE containing ? or FAX containing ? "
                           "order by ID"),
            {phone.right(4), phone.right(4)}, tra);
        // Columns are CODIGO, FONE and FAX. The first row in ID order whose FONE or FAX reduces to
        // the same eight digits wins, and that customer is then read again by its CODIGO.
        for (const auto &row : r.rows) {
            if (TelefoneCurto(row[1].toString()) == phone || TelefoneCurto(row[2].toString()) == phone) {
                c = CustomerOf(fb::Read(att, kCustomerSql, {row[0].toLongLong()}, tra));
                break;
            }
        }
    }
    // The phone is attached only to a customer that was found, and it is the phone searched for,
    // not the one stored.
    if (c.found)
        c.fone = phone;
    return c;
}

// A new customer gets CODIGO equal to the phone as a number and FONE equal to the phone itself.
// Later lookups by that phone therefore find it by code directly.
Customer EnsureCustomerByPhone(fb::Attachment &att, const QString &phone) {
    const qint64 code = PhoneNumber(phone);
    fb::Transaction tra(att);
    Customer c = PhoneCustomer(att, phone, &tra);
    if (!c.found) {
        att.execute(QStringLiteral("insert into CLIENTES (ID, CODIGO, FONE) values (GEN_ID(CLIENTE, 1), ?, ?)"),
                    {code, phone}, &tra);
        c = CustomerOf(att.execute(kCustomerSql, {code}, &tra));
    }
    tra.commit();
    c.fone = phone;
    return c;
}

// FONE is tried first, then FAX, each reduced by TelefoneCurto. For example, an empty FONE and a
// FAX of "3333-4444" give "33334444".
QString CustomerPhone(fb::Attachment &att, qint64 code) {
    fb::Transaction tra(att, true);
    const fb::Result r = att.execute(
        QStringLiteral("select first 1 FONE, FAX from CLIENTES where CODIGO = ? order by ID"), {code}, &tra);
    tra.commit();
    if (r.rows.isEmpty())
        return {};
    for (int column : {0, 1})
        if (const QString phone = TelefoneCurto(r.rows[0][column].toString()); !phone.isEmpty())
            return phone;
    // With no phone stored, a code of at least seven digits is taken as the phone. For example,
    // 87654321 gives "87654321", while 42 gives an empty string.
    return code >= 1000000 ? QString::number(code) : QString();
}

QString NoCustomerPhoneMessage() {
    return QStringLiteral("O cliente escolhido não tem telefone cadastrado: digite o telefone.");
}

QString CustomerChangedText() { return rowcheck::ChangedText(QStringLiteral("Este cliente")); }

QString CustomerGoneText() {
    return QStringLiteral("Este cliente não existe mais: foi excluído em outra estação.\nNada foi gravado.");
}

// Returns false without touching the database when no field differs from what the window read.
// Otherwise only the changed columns are written, uppercased and cut to their widths, after
// checking that the row still matches that read.
bool SaveCustomer(fb::Attachment &att, const Customer &read, const CustomerData &typed) {
    struct Field {
        const char *column;
        QString Customer::*shown;
        QString CustomerData::*typed;
        int length;
    };
    // Each entry gives the column, the matching members of Customer and CustomerData through
    // member pointers, and the column's width.
    static const Field kFields[] = {
        {"NOME", &Customer::nome, &CustomerData::nome, 40},
        {"ENDERECO", &Customer::endereco, &CustomerData::endereco, 40},
        {"CENDERECO", &Customer::cendereco, &CustomerData::cendereco, 20},
        {"CIDADE", &Customer::cidade, &CustomerData::cidade, 20},
        {"ESTADO", &Customer::estado, &CustomerData::estado, 2},
        {"REF", &Customer::ref, &CustomerData::ref, 39},
    };
    QStringList sets;
    QVariantList params;
    for (const Field &f : kFields) {
        // Blanks at either end do not count as a change. For example, typed " Rua A " against read
        // "Rua A" writes nothing.
        if ((typed.*f.typed).trimmed() == (read.*f.shown).trimmed())
            continue;
        sets << QLatin1String(f.column) + QStringLiteral(" = ?");
        params << Upper(typed.*f.typed, f.length);
    }
    // The observation is this order's: the field opens empty and what it
    // holds at the confirm, nothing included, replaces the note the window
    // read (never one another workstation stored meanwhile, checked below).
    if (typed.obs.trimmed() != read.obs.trimmed()) {
        sets << QStringLiteral("OBS = ?");
        params << Upper(typed.obs, 59);
    }
    if (sets.isEmpty())
        return false;  // nothing goes over the row
    // The lambda holds the lock, the check and the update together, so a retry locks and compares
    // again from the start.
    return fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // The row locked, then read as the window read it: another
        // workstation's change of a field it shows refuses the save.
        const bool there = read.id != 0 && rowcheck::LockRow(att, tra, QStringLiteral("CLIENTES"),
                                                             QStringLiteral("ID"), read.id);
        const Customer now = there ? ReadCustomerRow(att, read.id, &tra) : Customer();
        // RowChanged's true marks a row that is gone; false marks a row that was changed.
        if (!now.found)
            throw rowcheck::RowChanged(true, CustomerGoneText());
        // The row read now is already trimmed by CustomerOf, so only the window's copy needs
        // trimming for the comparison.
        for (const Field &f : kFields)
            if (now.*f.shown != (read.*f.shown).trimmed())
                throw rowcheck::RowChanged(false, CustomerChangedText());
        if (now.obs.trimmed() != read.obs.trimmed())
            throw rowcheck::RowChanged(false, CustomerChangedText());
        // Parameters follow the order of the SET list, with the row's ID last for the WHERE.
        att.execute(QStringLiteral("update CLIENTES set %1 where ID = ?").arg(sets.join(QStringLiteral(", "))),
                    params + QVariantList{read.id}, &tra);
        tra.commit();
        return true;
    });
}

// ---- orders ----------------------------------------------------------------

namespace {

// The desk's open orders with their district and courier.
QString OrdersSql() {
    // "FONE is not null" keeps desk orders only. The left joins keep an order that has no district
    // or courier yet, with null BAIRRO, TAXA and NOME.
    return QStringLiteral(
        "select DELI.*, ENTR.BAIRRO, ENTR.TAXA, MBOY.NOME from DELIVERE DELI "
        "left join ENTREGA ENTR on DELI.ENTREGA = ENTR.ID "
        "left join DELICAD MBOY on DELI.MOTOBOY = MBOY.ID "
        "where DELI.FONE is not null order by DELI.ID");
}

} // namespace

// courierName takes the NOME column that the query adds from DELICAD, and bairro and taxa come
// from ENTREGA.
QVector<DeskOrder> LoadOrders(fb::Attachment &att) {
    return fb::RowsAs<DeskOrder>(fb::Read(att, OrdersSql()), [](const fb::Row &row) {
        DeskOrder o;
        o.id = row.integer("ID");
        o.codigo = Whole(row, "CODIGO");
        o.fone = Trimmed(row, "FONE");
        o.cliente = Trimmed(row, "CLIENTE");
        o.data = row.date("DATA");
        o.hora = Trimmed(row, "HORA");
        o.valor = row.money("VALOR");
        o.troco = row.money("TROCO");
        o.motoboy = row.integer("MOTOBOY");
        o.courierName = Trimmed(row, "NOME");
        o.entrega = row.integer("ENTREGA");
        o.bairro = Trimmed(row, "BAIRRO");
        o.taxa = row.money("TAXA");
        o.status = Trimmed(row, "STATUS");
        o.pagamento = Trimmed(row, "PAGAMENTO");
        return o;
    });
}

// PEDIDO is matched as the text of the order ID. Items come grouped by printer, and within a
// printer in the order they were written.
QVector<DeskItem> LoadItems(fb::Attachment &att, int orderId) {
    return fb::RowsAs<DeskItem>(
        fb::Read(att,
                 QStringLiteral("select ID, CODIGO, NOME, OBS, QUANT, VALOR from DELIITEM where PEDIDO = ? "
                                "order by IMPRESSORA, ID"),
                 {QString::number(orderId)}),
        [](const fb::Row &row) {
            DeskItem i;
            i.id = row.integer("ID");
            i.codigo = Trimmed(row, "CODIGO");
            i.nome = Trimmed(row, "NOME");
            i.obs = Trimmed(row, "OBS");
            i.quant = row.number("QUANT");
            i.valor = row.money("VALOR");
            return i;
        });
}

Money ItemsTotal(const QVector<DeskItem> &items) {
    Money sum;
    for (const DeskItem &i : items)
        sum += i.total();
    return sum;
}

// The phone is cut by TelefoneCurto before anything else, and a phone with no digits is refused
// without a query. The result's flag is true only when this call inserted the order. An existing
// open order for the same code is returned with false.
OpenedOrder OpenOrder(fb::Attachment &att, const QString &phone, const QString &customerName, const QDateTime &now,
                      const std::function<void()> &afterCheck) {
    const QString fone = TelefoneCurto(phone);
    if (fone.isEmpty())
        throw DeskRefused(NoPhoneMessage());
    const qint64 code = PhoneNumber(fone);
    return fb::RetryOnConflict(
        [&]() -> OpenedOrder {
            fb::Transaction tra(att);
            const fb::Result found = att.execute(
                QStringLiteral("select first 1 ID from DELIVERE where CODIGO = ? and FONE is not null order by ID"),
                {code}, &tra);
            if (!found.rows.isEmpty()) {
                tra.commit();
                return {fb::FirstRow(found).integer(0), false};
            }
            // The callback runs inside the transaction, between the check and the insert, and it
            // runs again on every retry round.
            if (afterCheck)
                afterCheck();
            // The ID is drawn from the DELIVERE generator inside the transaction, and the customer
            // name is cut to 39 characters.
            const int id =
                fb::FirstRow(att.execute(QStringLiteral("select GEN_ID(DELIVERE, 1) from RDB$DATABASE"), {}, &tra))
                    .integer(0);
            try {
                att.execute(QStringLiteral("insert into DELIVERE (ID, CODIGO, DATA, HORA, CLIENTE, FONE) "
                                           "values (?, ?, ?, ?, ?, ?)"),
                            {id, code, now.date(), TimeToStr(now.time()), Cut(customerName, 39), fone}, &tra);
            } catch (const fb::Error &e) {
                // Another workstation's order for this phone was committed
                // first: a conflict like any other, the next round finds and
                // takes it.
                if (IsDuplicate(e))
                    throw fb::Error(e.message(), fb::Error::Kind::LockConflict, e.gdsCode());
                throw;
            }
            tra.commit();
            return {id, true};
        },
        {}, kAttempts);
}

namespace {

// One column of a desk order (`column`: MOTOBOY or ENTREGA), in a
// transaction of its own that first locks the order's header, waiting for
// another workstation's change of the order as for every header; written
// again when the order changed while this one waited.
bool SetOrderColumn(fb::Attachment &att, const QString &column, int orderId, int value,
                    std::optional<int> onlyWhile) {
    return fb::RetryOnConflict(
        [&] {
            fb::Transaction tra(att);
            const std::optional<locks::HeaderRow> header = locks::LockDeliveryOrder(att, tra, orderId, column);
            if (!header) {
                // Invoiced (a courier delivery now, whose MOTOBOY is the
                // courier's amount) or deleted at another workstation.
                tra.rollback();
                if (!onlyWhile)
                    throw DeskRefused(DeskOrderGoneMessage());
                return false;
            }
            // The header's value is rounded to a whole number, and null is 0.
            const int held = (*header)[0].isNull() ? 0 : int(std::llround((*header)[0].toDouble()));
            if (onlyWhile && held != *onlyWhile) {
                tra.rollback();
                return false;
            }
            // The column name is joined into the SQL text. The two callers below pass only MOTOBOY
            // or ENTREGA.
            att.execute(QStringLiteral("update DELIVERE set ") + column + QStringLiteral(" = ? where ID = ?"),
                        {value, orderId}, &tra);
            tra.commit();
            return true;
        },
        [](const fb::Error &) { throw DeskRefused(OrderBusyMessage()); });
}

} // namespace

QString DeskOrderGoneMessage() {
    return QStringLiteral("Este pedido já foi faturado ou excluído em outra estação. Nada foi gravado.");
}

bool AssignCourier(fb::Attachment &att, int orderId, int courierId, std::optional<int> onlyWhile) {
    return SetOrderColumn(att, QStringLiteral("MOTOBOY"), orderId, courierId, onlyWhile);
}

bool AssignRegion(fb::Attachment &att, int orderId, int regionId, std::optional<int> onlyWhile) {
    return SetOrderColumn(att, QStringLiteral("ENTREGA"), orderId, regionId, onlyWhile);
}

// Items are summed as VALOR times QUANT, and the fee comes from the order's district. An order
// without a district, or whose district fee is null, leaves the fee as default-constructed.
OrderTotal ComputeTotal(fb::Attachment &att, int orderId) {
    OrderTotal t;
    fb::Transaction tra(att, true);
    const fb::Result items = att.execute(QStringLiteral("select QUANT, VALOR from DELIITEM where PEDIDO = ?"),
                                         {QString::number(orderId)}, &tra);
    for (int i = 0; i < items.rows.size(); ++i) {
        const fb::Row row(items, i);
        // For example, VALOR 40,40 with QUANT 2 adds 80,80.
        t.items += row.money("VALOR").times(row.number("QUANT"));
    }
    const fb::Result fee = att.execute(
        QStringLiteral("select ENTR.TAXA from DELIVERE DELI join ENTREGA ENTR on DELI.ENTREGA = ENTR.ID "
                       "where DELI.ID = ?"),
        {orderId}, &tra);
    if (!fee.rows.isEmpty() && !fee.rows[0][0].isNull())
        t.fee = Money::fromDouble(fee.rows[0][0].toDouble());
    tra.commit();
    return t;
}

// The update touches the row only while it is still a desk order, its district is still districtId
// (no district counts as 0) and the stored value differs. Storing the same total again therefore
// returns false, and so does a total computed for a district that has since changed.
bool StoreTotal(fb::Attachment &att, int orderId, Money total, int districtId) {
    const fb::Result r = locks::OnHeader(
        att, nullptr,
        QStringLiteral("update DELIVERE set VALOR = ? where ID = ? and FONE is not null "
                       "and coalesce(ENTREGA, 0) = ? and (VALOR is null or VALOR <> ?)"),
        {total.toDouble(), orderId, districtId, total.toDouble()});
    return r.affected > 0;
}

// An item that no longer exists leaves orderId at 0, so no header is locked and the delete removes
// nothing. The result of LockDeliveryOrder is not checked, so the delete runs whether or not the
// header is still there.
void DeleteItem(fb::Attachment &att, int itemId) {
    // The order's header first, as every change of an order's items: an
    // item is never taken away from an order being invoiced.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        const fb::Result item = att.execute(QStringLiteral("select PEDIDO from DELIITEM where ID = ?"), {itemId}, &tra);
        bool numbered = false;
        const int orderId = item.rows.isEmpty() ? 0 : item.rows[0][0].toString().trimmed().toInt(&numbered);
        if (numbered)
            locks::LockDeliveryOrder(att, tra, orderId);
        att.execute(QStringLiteral("delete from DELIITEM where ID = ?"), {itemId}, &tra);
        tra.commit();
    });
}

// The header goes first. When its delete affects no row, nothing else runs and the caller is
// refused. Running out of retries refuses with OrderBusyMessage.
void DeleteOrder(fb::Attachment &att, int orderId) {
    fb::RetryOnConflict(
        [&] {
            fb::Transaction tra(att);
            // Only while it is on the desk: an order invoiced meanwhile may
            // be a courier delivery now, waiting for the courier's settlement.
            const fb::Result order = locks::OnHeader(
                att, tra, QStringLiteral("delete from DELIVERE where ID = ? and FONE is not null"), {orderId});
            if (order.affected <= 0) {
                tra.rollback();
                throw DeskRefused(DeskOrderGoneMessage());
            }
            // Items are matched by the order ID as text, as StoreDeliveryItem writes PEDIDO.
            att.execute(QStringLiteral("delete from DELIITEM where PEDIDO = ?"), {QString::number(orderId)}, &tra);
            tra.commit();
        },
        [](const fb::Error &) { throw DeskRefused(OrderBusyMessage()); });
}

// ---- couriers --------------------------------------------------------------

QVector<Courier> LoadCouriers(fb::Attachment &att, bool byName) {
    // Ties in name or code are broken by ID, so the order of the list is stable.
    const QString sql = byName ? QStringLiteral("select * from DELICAD order by NOME, ID")
                               : QStringLiteral("select * from DELICAD order by CODIGO, ID");
    return fb::RowsAs<Courier>(fb::Read(att, sql), [](const fb::Row &row) {
        Courier c;
        c.id = row.integer("ID");
        c.codigo = Whole(row, "CODIGO");
        c.nome = Trimmed(row, "NOME");
        c.endereco = Trimmed(row, "ENDERECO");
        c.cidade = Trimmed(row, "CIDADE");
        c.estado = Trimmed(row, "ESTADO");
        c.fone = Trimmed(row, "FONE");
        return c;
    });
}

// Proposes one past the largest of the generator's current value (step 0 does not advance it), the
// highest CODIGO and the highest ID. For example, 7, 12 and 9 propose 13. Nothing is reserved, so
// SaveCourier decides the final code.
qint64 ProposedCourierCode(fb::Attachment &att) {
    const fb::Result r = att.execute(QStringLiteral(
        "select GEN_ID(DELICAD, 0), (select max(CODIGO) from DELICAD), (select max(ID) from DELICAD) "
        "from RDB$DATABASE"));
    qint64 next = r.rows[0][0].toLongLong();
    next = std::max({next, r.rows[0][1].toLongLong(), r.rows[0][2].toLongLong()});
    return next + 1;
}

qint64 SaveCourier(fb::Attachment &att, const CourierSave &save) {
    bool ok = false;
    // The code must be a whole number from 1 up to the largest 32-bit integer, so "0", "abc" and
    // "3000000000" are all refused.
    const qint64 code = save.typedCode.trimmed().toLongLong(&ok);
    if (!ok || code < 1 || code > std::numeric_limits<qint32>::max())
        throw DeskRefused(QStringLiteral("Código de entregador inválido: informe um número inteiro a partir de 1."));
    const Courier &f = save.fields;
    const QStringList columns = {QStringLiteral("NOME"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                                 QStringLiteral("ESTADO"), QStringLiteral("FONE")};
    // The stored widths are 39, 39, 19, 2 and 14 characters, in the order of the columns above.
    const QVariantList texts = {Upper(f.nome, 39), Upper(f.endereco, 39), Upper(f.cidade, 19), Upper(f.estado, 2),
                                Upper(f.fone, 14)};
    const auto textsOf = [](const Courier &c) {
        return QStringList{c.nome.trimmed(), c.endereco.trimmed(), c.cidade.trimmed(), c.estado.trimmed(),
                           c.fone.trimmed()};
    };
    return fb::RetryOnConflict([&]() -> qint64 {
        fb::Transaction tra(att);
        if (save.id != 0) {
            // The courier the window shows: still as it read it, or nothing
            // is written.
            const fb::Result now = att.execute(
                QStringLiteral("select NOME, ENDERECO, CIDADE, ESTADO, FONE, CODIGO from DELICAD where ID = ? with lock"),
                {save.id}, &tra);
            if (now.rows.isEmpty())
                throw DeskRefused(QStringLiteral("Este entregador não existe mais: foi excluído em outra estação.\n"
                                                 "Nada foi gravado."));
            const QStringList read = textsOf(save.read);
            const QStringList typed = textsOf(save.fields);
            QStringList sets;
            QVariantList params;
            // The five columns line up with the first five selected. A column that differs from
            // the read refuses the whole save, and only the columns the user retyped are updated.
            for (int c = 0; c < columns.size(); ++c) {
                if (now.rows[0][c].toString().trimmed() != read[c])
                    throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este entregador")));
                if (typed[c] != read[c]) {
                    sets << columns[c] + QStringLiteral(" = ?");
                    params << texts[c];
                }
            }
            if (!sets.isEmpty())
                att.execute(QStringLiteral("update DELICAD set %1 where ID = ?").arg(sets.join(QStringLiteral(", "))),
                            params << save.id, &tra);
            tra.commit();
            // Column 5 is CODIGO. A courier stored without one answers the typed code instead.
            return now.rows[0][5].isNull() ? code : now.rows[0][5].toLongLong();
        }
        // A new courier's code is its ID: every place that names a courier
        // finds the same one, whichever of the two it stores. A typed code is
        // taken as the ID when no courier holds it and the generator never
        // issued it (a deleted courier's ID may still name it in older
        // sales); otherwise the ID is drawn from the generator, past every
        // key in use. The generator hands each value out once, to one
        // workstation: two new couriers saved at once never get one code.
        const fb::Result top = att.execute(
            QStringLiteral("select (select coalesce(max(CODIGO), 0) from DELICAD), (select coalesce(max(ID), 0) from DELICAD), "
                           "GEN_ID(DELICAD, 0), (select count(*) from DELICAD where ID = ? or CODIGO = ?), "
                           "(select count(*) from DELICAD where CODIGO = ?) from RDB$DATABASE"),
            {code, code, code}, &tra);
        const qint64 floor = std::max(top.rows[0][0].toLongLong(), top.rows[0][1].toLongLong());
        const qint64 generator = top.rows[0][2].toLongLong();
        const bool codeFree = top.rows[0][3].toLongLong() == 0;
        // A typed code that another courier already uses as CODIGO is refused. A proposed code
        // falls through to the generator below.
        if (!save.proposed && top.rows[0][4].toLongLong() > 0)
            throw DeskRefused(QStringLiteral("Já existe um entregador com o código %1: escolha-o na lista para "
                                             "alterá-lo.\nNada foi gravado.")
                                  .arg(code, 6, 10, QLatin1Char('0')));
        const auto draw = [&](qint64 step) {
            return att.execute(QStringLiteral("select GEN_ID(DELICAD, cast(? as bigint)) from RDB$DATABASE"), {step}, &tra)
                .rows[0][0]
                .toLongLong();
        };
        qint64 id = 0;
        // A free typed code beyond the generator moves the generator exactly onto it. For example,
        // generator 10 and code 15 give GEN_ID(+5), which is 15.
        if (!save.proposed && codeFree && code > generator) {
            draw(code - generator);  // never handed out again
            id = code;
        } else {
            for (int attempt = 0; id == 0; ++attempt) {
                if (attempt == 1000)
                    throw DeskRefused(QStringLiteral("Não há código livre para um novo entregador.\nNada foi gravado."));
                qint64 drawn = draw(1);
                // A drawn value at or below the highest key jumps past it. For example, floor 20
                // and drawn 11 give draw(10), which is 21. A value already used as an ID or a
                // CODIGO is skipped, with at most 1000 rounds.
                if (drawn <= floor)
                    drawn = draw(floor - drawn + 1);
                if (att.execute(QStringLiteral("select count(*) from DELICAD where ID = ? or CODIGO = ?"),
                                {drawn, drawn}, &tra)
                        .rows[0][0]
                        .toLongLong() == 0)
                    id = drawn;
            }
        }
        // ID and CODIGO are written with the same value, followed by the five cut and uppercased
        // texts.
        att.execute(QStringLiteral("insert into DELICAD (ID, CODIGO, NOME, ENDERECO, CIDADE, ESTADO, FONE) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{id, id} + texts, &tra);
        tra.commit();
        return id;
    });
}

// A single delete by ID. An ID that does not exist deletes nothing.
void DeleteCourier(fb::Attachment &att, int id) {
    att.execute(QStringLiteral("delete from DELICAD where ID = ?"), {id});
}

// ---- district fees ---------------------------------------------------------

QVector<District> LoadDistricts(fb::Attachment &att, bool byName) {
    // Sorted by ID, or by name with ID as the tie-break.
    const QString sql = byName ? QStringLiteral("select * from ENTREGA order by BAIRRO, ID")
                               : QStringLiteral("select * from ENTREGA order by ID");
    return fb::RowsAs<District>(fb::Read(att, sql), [](const fb::Row &row) {
        District d;
        d.id = row.integer("ID");
        d.bairro = Trimmed(row, "BAIRRO");
        d.taxa = row.money("TAXA");
        return d;
    });
}

QString DistrictTakenText(const QString &bairro) {
    return QStringLiteral("O bairro %1 já foi cadastrado em outra estação.\n"
                          "Nada foi gravado: a tela mostra agora o que está gravado.")
        .arg(bairro);
}

int SaveDistrict(fb::Attachment &att, const QString &bairro, const QString &typedFee, const rowcheck::SaveAs &as) {
    using Kind = rowcheck::SaveAs::Kind;
    // The name is trimmed and uppercased before it is checked and searched, so " centro " and
    // "CENTRO" are the same district.
    const QString name = ansi::Upper(bairro.trimmed());
    if (name.isEmpty())
        throw DeskRefused(QStringLiteral("Informe o bairro."));
    if (name.size() > 20)
        throw DeskRefused(QStringLiteral("O nome do bairro tem no máximo 20 caracteres."));
    // A blank fee is no fee; text, a negative figure or one beyond the
    // column is refused rather than stored as 0.
    double fee = 0;
    QString feeText = typedFee.trimmed();
    // A period becomes a comma before parsing, so "7.5" and "7,5" reach TryStrToFloat alike. A
    // blank fee stays 0.
    feeText.replace(QLatin1Char('.'), QLatin1Char(','));
    if (!feeText.isEmpty() && (!TryStrToFloat(feeText, &fee) || !std::isfinite(fee) || fee < 0 || fee > 99999.99))
        throw DeskRefused(QStringLiteral("Taxa inválida: informe um valor de 0,00 a 99999,99."));
    // The fee is brought to whole cents through Money before it is compared or written.
    fee = Money::fromDouble(fee).toDouble();
    return fb::RetryOnConflict([&]() -> int {
        fb::Transaction tra(att);
        if (as.kind == Kind::Shown) {
            // The district shown: its name and fee as read; the fee written
            // when the one typed is another.
            const int id = as.id.toInt();
            rowcheck::ReadRow read;
            for (const QString &column : {QStringLiteral("BAIRRO"), QStringLiteral("TAXA")}) {
                read.columns << column;
                read.values << as.read.value(column);
            }
            QVector<rowcheck::Change> changes;
            const QVariant feeRead = as.read.value(QStringLiteral("TAXA"));
            // The fee is written when none was read or when the cents differ, and a fee equal to
            // the one read produces no change.
            if (feeRead.isNull() || Money::fromDouble(feeRead.toDouble()) != Money::fromDouble(fee))
                changes.push_back({QStringLiteral("TAXA"), fee});
            rowcheck::WriteChanged(att, tra, QStringLiteral("ENTREGA"), QStringLiteral("ID"), id, read, changes,
                                   {rowcheck::ChangedText(QStringLiteral("Este bairro")),
                                    QStringLiteral("Este bairro não existe mais: foi excluído em outra estação.\n"
                                                   "Nada foi gravado.")});
            tra.commit();
            return id;
        }
        // Otherwise the district is looked up by name. A new entry that finds one is refused. Any
        // other save updates the fee of the oldest match, and no match inserts a row with an ID
        // from the ENTREGA generator.
        const fb::Result found = att.execute(
            QStringLiteral("select first 1 ID from ENTREGA where BAIRRO = ? order by ID"), {name}, &tra);
        int id = 0;
        if (!found.rows.isEmpty()) {
            if (as.kind == Kind::New)
                throw rowcheck::RowChanged(false, DistrictTakenText(name));
            id = found.rows[0][0].toInt();
            att.execute(QStringLiteral("update ENTREGA set TAXA = ? where ID = ?"), {fee, id}, &tra);
        } else {
            id = att.execute(QStringLiteral("select GEN_ID(ENTREGA, 1) from RDB$DATABASE"), {}, &tra).rows[0][0].toInt();
            att.execute(QStringLiteral("insert into ENTREGA (ID, BAIRRO, TAXA) values (?, ?, ?)"), {id, name, fee},
                        &tra);
        }
        tra.commit();
        return id;
    });
}

void DeleteDistrict(fb::Attachment &att, int id) {
    // A single delete by ID. An ID that does not exist deletes nothing.
    att.execute(QStringLiteral("delete from ENTREGA where ID = ?"), {id});
}

} // namespace delivery
