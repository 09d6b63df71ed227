/*
 * Records a tab's pre-bill and answers the pre-bill window's small reads. RecordPreBill runs one
 * retried transaction that locks the header, checks the status and writes the pre-bill's columns.
 * It then reads the ticket and sends it through the caller's `send` before committing. Refuse
 * turns a refused state into a PreBillRefused, and TellingTheTicket turns a connection loss after
 * a sent ticket into PreBillSentNotRecorded.
 */
#include "closing/PreBill.h"

#include "platform/DataSet.h"
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "shell/HeaderLock.h"

namespace closing {

namespace {

constexpr int kObsLength = 20;  // CABMESA.OBS

// Every reason throws; NoLabel, and any value outside the switch, falls through to the last throw
// with the NoLabel message.
[[noreturn]] void Refuse(PreBillRefused::Reason reason) {
    using R = PreBillRefused::Reason;
    switch (reason) {
    case R::AlreadyBilled:
        throw PreBillRefused(reason, QStringLiteral("  Comanda Fechada..  "));
    case R::NotFound:
        throw PreBillRefused(reason, QStringLiteral("  Mesa nao localizada.  "));
    case R::ReopenFirst:
        throw PreBillRefused(reason, QStringLiteral(" Mesa fechada..  reabrir primeiro...  "));
    case R::NoLabel:
        break;
    }
    throw PreBillRefused(R::NoLabel, QStringLiteral("|        Mesa/Comanda não Localizada         |"));
}

QString Text(const QVariant &v) { return TField(QString(), v).AsString(); }

} // namespace

PreBillRefused::PreBillRefused(Reason reason, const QString &message)
    : Refusal(message), reason_(reason) {}

namespace {

QString SentNotRecordedMessage(const fb::Error &failure) {
    // CommitUnknown leaves the commit's outcome unknown, so the message asks the user to check the
    // tab. Any other kind states that nothing was recorded and appends the database's own message.
    if (failure.kind() == fb::Error::Kind::CommitUnknown)
        return QStringLiteral("A conta para conferência foi enviada à impressora e pode ter sido impressa, mas a "
                              "conexão com o banco de dados caiu enquanto a conferência era gravada, e não voltou "
                              "a tempo de saber se ela foi gravada: ela pode ter sido gravada ou não. Antes de "
                              "fechar a conta de novo, confira na tela de comandas se a mesa ou comanda já consta "
                              "como fechada para conferência.");
    return QStringLiteral("A conta para conferência foi enviada à impressora e pode ter sido impressa, mas a "
                          "conferência não foi gravada: nada foi gravado nesta mesa ou comanda.\n\n")
           + failure.userMessage();
}

// Runs the pre-bill's transaction; once its ticket went out (`sent`), a
// connection lost before the pre-bill was recorded says that the ticket may
// have printed.
template <class Body>
PreBillRecorded TellingTheTicket(const bool &sent, Body &&body) {
    // `sent` is taken by reference, so the value the body sets is the one seen when an error is
    // caught.
    try {
        return body();
    } catch (const fb::Error &e) {
        // Only a lost connection or an unknown commit after the ticket went out is converted.
        // Before the send, and for any other error, the fb::Error passes through unchanged.
        if (sent && (e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::CommitUnknown))
            throw PreBillSentNotRecorded(e);
        throw;
    }
}

} // namespace

PreBillSentNotRecorded::PreBillSentNotRecorded(const fb::Error &failure)
    : Refusal(SentNotRecordedMessage(failure)),
      maybeRecorded_(failure.kind() == fb::Error::Kind::CommitUnknown) {}

PreBillOpening ReadPreBillOpening(fb::Attachment &att, const QString &label) {
    PreBillOpening opening;
    const fb::Result r =
        fb::Read(att, QStringLiteral("select climesa, edelivery from cabmesa where mesa = ?"), {label});
    if (r.rows.isEmpty())
        return opening;
    opening.found = true;
    opening.people = int(TField(QString(), r.rows[0][0]).AsInteger());
    opening.delivery = Text(r.rows[0][1]).trimmed() == QLatin1String("S");
    return opening;
}

std::optional<Money> PreBillItemsTotal(fb::Attachment &att, const QString &label) {
    fb::Transaction tra(att, true);
    if (fb::Read(att, QStringLiteral("select first 1 id from cabmesa where mesa = ?"), {label}, &tra).rows.isEmpty())
        return std::nullopt;
    Money total;
    for (const QVector<QVariant> &r :
         fb::Read(att, QStringLiteral("select quant, valor from mesa where mesa = ? order by id"), {label}, &tra).rows)
        total += TField(QString(), r[1]).AsMoney().times(TField(QString(), r[0]).AsFloat());
    tra.commit();
    return total;
}

std::optional<QString> TabWaiter(fb::Attachment &att, const QString &label) {
    const fb::Result r = fb::Read(att, QStringLiteral("select vendedor from cabmesa where mesa = ?"), {label});
    // Tells a missing tab (nothing) apart from a tab whose waiter column is empty.
    if (r.rows.isEmpty())
        return std::nullopt;
    return Text(r.rows[0][0]);
}

void ClearMissingTabCustomers(fb::Attachment &att) {
    // One statement sets the null customer of every tab to 0, not just one tab's.
    locks::OnHeader(att, nullptr, QStringLiteral("update cabmesa set cliente = 0 where cliente is null"), {});
}

PreBillRecorded RecordPreBill(fb::Attachment &att, const PreBillRequest &request, const PreBillSend &send) {
    const QString &label = request.label;
    const bool reprintAllowed = (request.context.optionMaskA & prebill::kReprintBilled) != 0;
    // The status checks run only for a non-delivery tab with reprinting off; otherwise a tab that
    // is already pre-billed or closed is pre-billed again.
    const bool checked = !request.delivery && !reprintAllowed;
    const QString cover = request.chargeCover ? QStringLiteral("S") : QStringLiteral("N");
    const QString service = request.chargeService ? QStringLiteral("S") : QStringLiteral("N");
    bool sent = false;

    // RetryOnConflict may run the inner body several times. `sent` survives between runs, while
    // `done` and the transaction start fresh each time.
    return TellingTheTicket(sent, [&] { return fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        PreBillRecorded done;
        const std::optional<locks::HeaderRow> head = locks::LockTab(att, tra, label, QStringLiteral("status, obs"));
        if (!head)
            Refuse(PreBillRefused::Reason::NotFound);
        // Status "1" is the pre-billed mark written below, so a tab that passes here and fails the
        // next check has some other non-zero status.
        if (checked && Text((*head)[0]).trimmed() == QLatin1String("1"))
            Refuse(PreBillRefused::Reason::AlreadyBilled);

        // These columns are written before the closed-tab check so that its commit keeps them for
        // the reopened tab.
        att.execute(QStringLiteral("update cabmesa set climesa = ?, couver = ?, taxa = ? where mesa = ?"),
                    {request.people, cover, service, label}, &tra);
        // Open is a status of 0 (or none); any other but the pre-billed 1 is closed.
        if (checked && TField(QString(), (*head)[0]).AsFloat() != 0) {
            // The people count and the choices stay for when the tab is reopened.
            tra.commit();
            Refuse(PreBillRefused::Reason::ReopenFirst);
        }
        // The "0" label is refused only after the header was found and updated; the throw leaves
        // these writes uncommitted.
        if (label == QLatin1String("0"))
            Refuse(PreBillRefused::Reason::NoLabel);

        // Example: 2 people, label "000012" and an old note "ABC" give "2 000012ABC"; anything
        // past 20 characters is cut.
        const QString note = (QString::number(request.people) + u' ' + label + Text((*head)[1])).left(kObsLength);
        if (request.deliveryMarker)
            att.execute(QStringLiteral("update cabmesa set fechado = ?, obs = ?, delivery = 0.01 where mesa = ?"),
                        {request.closedAt, note, label}, &tra);
        else
            att.execute(QStringLiteral("update cabmesa set fechado = ?, obs = ? where mesa = ?"),
                        {request.closedAt, note, label}, &tra);
        // A delivery tab's details come after the note: their observation
        // is what OBS keeps, their fee what DELIVERY keeps.
        if (request.details)
            request.details(att, tra);

        // Counts the tab's lines whose cozinha is '8' or '9'; any such line sets remotePending.
        done.remotePending =
            TField(QString(), att.execute(QStringLiteral("select count(*) from mesa where mesa = ? and cozinha in "
                                                         "('8', '9')"),
                                          {label}, &tra)
                                  .rows[0][0])
                .AsInteger()
            > 0;
        if (request.ticket)
            done.ticket = ReadPreBill(att, tra, label, request.choices, request.context);
        att.execute(QStringLiteral("update cabmesa set status = 1 where mesa = ?"), {label}, &tra);

        // The ticket goes out while the header is locked and nothing of the
        // pre-bill is committed; not sent, nothing of it ever is.
        if (done.ticket && send && !sent) {
            // A failed send rolls everything back and returns with recorded false and the reason
            // in notPrinted.
            if (!send(*done.ticket, &done.notPrinted)) {
                tra.rollback();
                return done;
            }
            // Set before the commit, so a conflict on commit reruns the body without sending
            // again.
            sent = true;
        }
        // Without `send`, or when no ticket was asked for, the pre-bill commits without any
        // sending.
        tra.commit();
        done.recorded = true;
        done.notPrinted.clear();
        return done;
    }); });
}

} // namespace closing
