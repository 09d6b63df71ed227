/*
 * Records a tab's delivery: it builds the courier, district and payment pick lists, reads a
 * courier code and fee back from the chosen entries, and checks the amount tendered.
 * RecordTabDelivery runs in the caller's transaction, where it checks first, then locks the tab
 * header and creates or updates the tab's single DELIVERE row before updating CABMESA.
 * RecordTabCustomer commits on its own and is retried on update conflicts. NextControlNumber and
 * KeepDeliverySettings read and save the control number and fee text in settings files.
 */
#include "delivery/TabDelivery.h"
#include "platform/FbReads.h"

#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/HeaderLock.h"
#include "shell/SettingsFiles.h"

namespace delivery {

namespace {

// Column widths; the texts are cut with left() so they fit.
constexpr int kPaymentLength = 20;   // CABMESA.PAGADELIVARY
constexpr int kCaptionLength = 38;   // DELIVERE.CLIENTE as the tab writes it
constexpr int kObsLength = 20;       // CABMESA.OBS

// The STATUS text that ties a DELIVERE row to a tab id: tab 12 gives "COMANDA 12".
QString TabMark(int tabId) { return QStringLiteral("COMANDA ") + QString::number(tabId); }

// A blank label is looked up as tab "0".
QString Label(const QString &label) {
    const QString l = label.trimmed();
    return l.isEmpty() ? QStringLiteral("0") : l;
}

} // namespace

TabDeliveryRefused::TabDeliveryRefused(const QString &message, QString field)
    : Refusal(message, std::move(field)) {}

QString ShortAmountMessage() { return QStringLiteral(" Valor inferior ao pedido   "); }

QString PickupEntry() { return QStringLiteral("Retira Balcao   "); }

// Code 7 and "JOAO" give "00007 - JOAO". CourierCodeOfEntry reads the code back from the first
// five characters.
QString CourierEntry(qint64 codigo, const QString &nome) {
    return FormatFloat(QStringLiteral("00000"), double(codigo)) + QStringLiteral(" - ") + nome;
}

QString DistrictEntry(const QString &bairro, Money taxa) {
    return bairro + QStringLiteral("  R$ ") + FormatFloat(QStringLiteral("0.00"), taxa.toDouble());
}

TabDeliveryLists ReadTabDeliveryLists(fb::Attachment &att) {
    TabDeliveryLists lists;
    fb::Transaction tra(att, true);
    for (const auto &r : att.execute(QStringLiteral("select CODIGO, NOME from DELICAD order by ID"), {}, &tra).rows)
        lists.couriers << CourierEntry(r[0].toLongLong(), r[1].toString());
    // The pickup entry comes first and has no "R$", so FeeOfEntry gives 0 for it.
    lists.districts << PickupEntry();
    for (const auto &r : att.execute(QStringLiteral("select BAIRRO, TAXA from ENTREGA order by ID"), {}, &tra).rows)
        lists.districts << DistrictEntry(r[0].toString(), Money::fromDouble(r[1].toDouble()));
    for (const auto &r : att.execute(QStringLiteral("select CD, NOME from FORMAPAGA order by ID"), {}, &tra).rows)
        lists.payments << FormatFloat(QStringLiteral("00"), r[0].toDouble()) + u'-' + r[1].toString();
    tra.commit();
    return lists;
}

// Reads up to 20 characters after "R$": "CENTRO  R$ 5.50" gives 5.50. A missing marker, unparsable
// text or an amount that does not fit gives zero.
Money FeeOfEntry(const QString &entry) {
    const int at = entry.indexOf(QStringLiteral("R$"));
    if (at < 0)
        return {};
    double fee = 0;
    if (!TryStrToFloat(entry.mid(at + 2, 20).trimmed(), &fee) || !figures::AmountFits(fee))
        return {};
    return Money::fromDouble(fee);
}

// Five blank characters mean no courier and read as 0. Text that is not a number, or a negative
// number, is refused.
bool CourierCodeOfEntry(const QString &entry, qint64 *code) {
    const QString digits = entry.left(5).trimmed();
    if (digits.isEmpty()) {
        *code = 0;
        return true;
    }
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok || v < 0)
        return false;
    *code = v;
    return true;
}

// An unreadable or negative last number counts as 0, so 41 gives "000042". The new number is not
// stored here; KeepDeliverySettings writes it.
QString NextControlNumber() {
    bool ok = false;
    int last = settings::Line(contdeliini::Path(), contdeliini::LastControl).trimmed().toInt(&ok);
    if (!ok || last < 0)
        last = 0;
    return FormatFloat(QStringLiteral("000000"), double(last) + 1);
}

// Gives the code and name of the tab's customer, or a single blank when the tab or its customer is
// not found.
QString TabCustomerCaption(fb::Attachment &att, const QString &label) {
    const fb::Result r = fb::Read(att, 
        QStringLiteral("select first 1 c.CODIGO, c.NOME from CABMESA m join CLIENTES c on c.CODIGO = m.CLIENTE "
                       "where m.MESA = ?"),
        {Label(label)});
    if (r.rows.isEmpty())
        return QStringLiteral(" ");
    return r.rows[0][0].toString() + u' ' + r.rows[0][1].toString();
}

// Checks in order: an amount too large, an amount below the items total, then the courier. The fee
// is not part of the comparison, so items of 40 with a fee of 5 accept 42. "Edit8" names the field
// a refusal points at.
qint64 CheckTabDelivery(const TabDeliveryInput &in) {
    if (figures::AmountTooLarge(in.tendered.toDouble()))
        throw TabDeliveryRefused(figures::AmountTooLargeMessage(QStringLiteral("Valor a pagar")),
                                 QStringLiteral("Edit8"));
    if (in.tendered < in.itemsTotal)
        throw TabDeliveryRefused(ShortAmountMessage(), QStringLiteral("Edit8"));
    qint64 courier = 0;
    if (!CourierCodeOfEntry(in.courierEntry, &courier))
        throw TabDeliveryRefused(QStringLiteral("Entregador inválido: escolha um entregador da lista."));
    return courier;
}

TabDeliveryResult RecordTabDelivery(fb::Attachment &att, fb::Transaction &tra, const TabDeliveryInput &in) {
    TabDeliveryResult out;
    out.courier = CheckTabDelivery(in);
    out.fee = FeeOfEntry(in.districtEntry);
    const QString label = Label(in.label);

    // The lock makes a second recording of the same tab, on any
    // workstation, wait for this one and then find its courier row.
    const std::optional<locks::HeaderRow> head = locks::LockTab(att, tra, label);
    if (!head)
        throw TabDeliveryRefused(TabNotFoundMessage());
    const int tabId = (*head)[0].toInt();
    const QString mark = TabMark(tabId);

    // The insert and the update share these values in the same column order. VALOR is the items
    // total and MOTOBOY is items plus fee: items of 40 and a fee of 5 give 40 and 45.
    const QVariantList values{int(out.courier),
                              in.hora,
                              in.date,
                              in.itemsTotal.toDouble(),
                              (in.itemsTotal + out.fee).toDouble(),
                              in.customerCaption.left(kCaptionLength)};
    // The row without a phone that carries the tab's mark is updated when it exists, so recording
    // again never adds a second courier row.
    const fb::Result mine = att.execute(
        QStringLiteral("select first 1 ID from DELIVERE where STATUS = ? and FONE is null order by ID"), {mark}, &tra);
    if (mine.rows.isEmpty()) {
        out.deliveryId =
            att.execute(QStringLiteral("select GEN_ID(DELIVERE, 1) from RDB$DATABASE"), {}, &tra).rows[0][0].toInt();
        att.execute(QStringLiteral("insert into DELIVERE (ID, CODIGO, HORA, DATA, VALOR, MOTOBOY, CLIENTE, STATUS) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{out.deliveryId} + values + QVariantList{mark}, &tra);
        out.created = true;
    } else {
        out.deliveryId = mine.rows[0][0].toInt();
        // The courier's row is the header a settlement locks.
        locks::OnHeader(att, tra,
                        QStringLiteral("update DELIVERE set CODIGO = ?, HORA = ?, DATA = ?, VALOR = ?, MOTOBOY = ?, "
                                       "CLIENTE = ? where ID = ?"),
                        values + QVariantList{out.deliveryId});
    }
    // The courier goes into both VENDEDOR and DELYENTREGA, and the fee into both DELIVERY and
    // DELYTAXA. Nothing is committed here.
    att.execute(QStringLiteral("update CABMESA set PAGADELIVARY = ?, VALORDELIVERY = ?, VENDEDOR = ?, DELIVERY = ?, "
                               "OBS = ?, DELYENTREGA = ?, DELYTAXA = ? where ID = ?"),
                {in.paymentEntry.left(kPaymentLength), in.tendered.toDouble(), int(out.courier), out.fee.toDouble(),
                 in.observation.left(kObsLength), int(out.courier), out.fee.toDouble(), tabId},
                &tra);
    return out;
}

QString TabNotFoundMessage() { return QStringLiteral("|     Comanda não Localizada      |"); }

QString TabCustomerBusyMessage() {
    return QStringLiteral("Esta comanda está sendo alterada em outra estação. O cliente não foi gravado; "
                          "tente de novo em instantes.");
}

// Each attempt locks the tab in a transaction of its own. A missing tab rolls back and refuses,
// and a conflict error becomes the busy refusal.
void RecordTabCustomer(fb::Attachment &att, const QString &label, qint64 customer) {
    fb::RetryOnConflict(
        [&] {
            fb::Transaction tra(att);
            const std::optional<locks::HeaderRow> head = locks::LockTab(att, tra, Label(label));
            if (!head) {
                tra.rollback();
                throw TabDeliveryRefused(TabNotFoundMessage());
            }
            att.execute(QStringLiteral("update CABMESA set CLIENTE = ? where ID = ?"), {customer, (*head)[0]}, &tra);
            tra.commit();
        },
        [](const fb::Error &) { throw TabDeliveryRefused(TabCustomerBusyMessage()); });
}

// The fee file is written first. If it fails, the control number is not written and the call
// returns false.
bool KeepDeliverySettings(const QString &feeText, const QString &controlNumber, QString *error) {
    return settings::WriteLines(entregadorini::Path(), {feeText}, error)
        && settings::WriteLines(contdeliini::Path(), {controlNumber}, error);
}

} // namespace delivery
