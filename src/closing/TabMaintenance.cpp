/*
 * Cancels a whole tab or takes chosen quantities off its lines, writing LOG and ITEMDELETE audit
 * rows in the same transaction as the changes. It also builds and prints the tickets afterwards.
 * CancelTab and RemoveItems pass their body to Whole, which either joins a transaction already
 * open on the logon or runs the body through RetryOnConflict. Each body opens a Transaction, locks
 * the tab's header before reading its lines, reads the cash period, inserts the audit rows, and
 * then deletes or decrements rows before committing. Ticket lines are composed from the returned
 * results and go to Print.
 */
#include "closing/TabMaintenance.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/Globals.h"
#include "shell/HeaderLock.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <cmath>

namespace closing {

namespace {

// Every text bound into LOG and ITEMDELETE is cut with left() to these widths. A longer reason,
// name or label is therefore truncated in the audit, not refused.
constexpr int kOperatorLength = 15;  // LOG.OPERADOR
constexpr int kReasonLength = 20;    // LOG.MOTIVO
constexpr int kActionLength = 40;    // LOG.ACAO
constexpr int kHoraLength = 20;      // LOG.HORA
constexpr int kNameLength = 40;      // ITEMDELETE.NOMEPRODUTO
constexpr int kTabLength = 16;       // ITEMDELETE.COMANDA as the audit keeps it

const QString kRule = QStringLiteral("--------------------------------------");

// RETURNING ID gives InsertLog the new LOG.ID that the ITEMDELETE rows point to.
const QString kInsertLog = QStringLiteral(
    "insert into LOG (HORA, OPERADOR, MOTIVO, CAIXA, ACAO) values (?, ?, ?, ?, ?) returning ID");
// COSUSER: the first user whose name is the authoriser's, without regard to case.
const QString kInsertItem = QStringLiteral(
    "insert into ITEMDELETE (ID, IDLOG, NOMEPRODUTO, COMANDA, COSUSER, QUANT, VALOR) "
    "values (GEN_ID(ITEMDELETE, 1), ?, ?, ?, "
    "coalesce((select first 1 ID from QUORVEL where upper(NOME) = upper(cast(? as varchar(15))) order by ID), 0), "
    "?, ?)");

double Three(double v) { return std::round(v * 1000.0) / 1000.0; }

using fb::IntOf;

// Runs in the logon's current transaction, so every statement in a body shares the Transaction the
// body opened.
fb::Result Exec(TLogon &logon, const QString &sql, const QVariantList &params = {}) {
    return logon.Connection().execute(sql, params, logon.CurrentTransaction());
}

// A statement that only reads: in the routine's transaction when there is
// one, else in a read-only one of its own.
fb::Result Query(TLogon &logon, const QString &sql, const QVariantList &params = {}) {
    return fb::Read(logon.Connection(), sql, params, logon.CurrentTransaction());
}

// The CAIXA of the first CONTCAIXA row, or 0 when the table has no row.
int ReadCashPeriod(TLogon &logon) {
    const fb::Result r = Query(logon, QStringLiteral("select first 1 CAIXA from CONTCAIXA"));
    return r.rows.isEmpty() ? 0 : IntOf(r.rows[0][0]);
}

// Answers 0 when the insert returns no row.
int InsertLog(TLogon &logon, const QDateTime &now, const QString &authoriser, const QString &reason, int cash,
              const QString &action) {
    const fb::Result r = Exec(logon, kInsertLog,
                              {AuditTime(now).left(kHoraLength), authoriser.trimmed().left(kOperatorLength),
                               reason.trimmed().left(kReasonLength), cash, action.left(kActionLength)});
    return r.rows.isEmpty() ? 0 : IntOf(r.rows[0][0]);
}

void InsertItem(TLogon &logon, int logId, const QString &name, const QString &label, const QString &authoriser,
                double quantity, const Money &price) {
    // The quantity is rounded to three decimals and the price sent as a double. The statement
    // itself resolves COSUSER from the authoriser's name and falls back to 0.
    Exec(logon, kInsertItem,
         {logId, name.trimmed().left(kNameLength), label.trimmed().left(kTabLength),
          authoriser.trimmed().left(kOperatorLength), Three(quantity), price.toDouble()});
}

// The company header of the tickets.
void CompanyHeader(QStringList &out) {
    out << CompanyName << CompanyAddress << CompanyCity + QStringLiteral("  -  ") + CompanyState;
}

// The reason line is indented by one space. After the signature caption come four blank lines.
void SignatureTail(QStringList &out, const QString &reason) {
    out << QStringLiteral("Observacao:") << QLatin1Char(' ') + reason << QString() << QString() << kRule
        << QStringLiteral("Ass. Gerencia");
    for (int i = 0; i < 4; ++i)
        out << QString();
}

bool Print(const QStringList &lines, bool drawer, bool emptyMeansNothing, const StoredCommandTicket &command,
           QWidget *parent, QString *message) {
    const QString destination = SetupLine(setupini::ReceiptDestination);
    const DestinationKind kind = ClassifyDestination(destination);
    // With print settings present, a Discard destination counts as printed without output. So does
    // a blank destination when emptyMeansNothing is set. With settings missing, the lines always
    // go on to RouteStoredCommandTicket, whose answer is returned.
    const bool settingsMissing = !MissingPrintSettings().isEmpty();
    if (!settingsMissing &&
        (kind == DestinationKind::Discard || (emptyMeansNothing && destination.trimmed().isEmpty())))
        return true;
    TicketBuffer buffer(TicketBuffer::Kind::Receipt);
    for (const QString &l : lines)
        buffer.add(l);
    // The drawer bytes are appended only for a port or printer destination; other kinds get the
    // lines alone.
    if (drawer && (kind == DestinationKind::Port || kind == DestinationKind::Printer))
        buffer.addBytes(QByteArray("\x1b" "vd"));  // the cash drawer pulse
    RouteOptions options;
    options.portasLine = portasini::Receipt;
    options.parent = parent;
    return RouteStoredCommandTicket(buffer, destination, command, options, message);
}

// Takes `quantity` off the kitchen monitor rows of a line that keeps part of
// its quantity, newest rows first; a row left without quantity goes.
void CutMonitorRows(TLogon &logon, int idmesa, double quantity) {
    // Example: newest rows hold 2 and 3 and 4 is removed. The 2 row is deleted, leaving 2 to
    // remove. The 3 row drops to 1 and the loop stops.
    const fb::Result rows =
        Query(logon, QStringLiteral("select ID, QUANT from COZINHA2 where IDMESA = ? order by ID desc"), {idmesa});
    double left = Three(quantity);
    for (const auto &row : rows.rows) {
        if (left <= 0)
            break;
        const double q = Three(row[1].toDouble());
        if (q <= left) {
            Exec(logon, QStringLiteral("delete from COZINHA2 where ID = ?"), {row[0]});
            left = Three(left - q);
        } else {
            Exec(logon, QStringLiteral("update COZINHA2 set QUANT = ? where ID = ?"), {Three(q - left), row[0]});
            left = 0;
        }
    }
}

QString BusyText() {
    return QStringLiteral("A comanda está sendo alterada em outra estação. Nada foi gravado; tente de novo em instantes.");
}

QString TabGoneText() {
    return QStringLiteral("Esta comanda não existe mais: foi paga, transferida ou excluída em outra estação. "
                          "Nada foi gravado.");
}

// One change of a tab in a transaction of its own, made again when it met
// another workstation's change of the same rows; inside a caller's
// transaction the conflict is the caller's.
template <class Result, class Body> Result Whole(TLogon &logon, Body body) {
    // Inside a caller's transaction the body runs once, and any conflict reaches the caller.
    // Otherwise RetryOnConflict runs the body again on a conflict, and its second argument turns
    // the conflict it gives up on into TabChangeRefused with BusyText.
    if (logon.CurrentTransaction())
        return body();
    return fb::RetryOnConflict(body, [](const fb::Error &) { throw TabChangeRefused(BusyText()); });
}

// RemoveChosen takes `done` by value, so each retry starts from the chosen lines as given, with
// logIds empty again.
RemovedItems RemoveChosen(TLogon &logon, const QString &label, const RemoveItemsInput &in, RemovedItems done);

} // namespace

// With the prompt waived this is the logged-in operator's name; otherwise it is the name held in
// AuthoriserName.
QString AuthoriserOfCommand(bool promptWaived) { return promptWaived ? OperatorName : AuthoriserName; }

QString AuditTime(const QDateTime &when) {
    return DateToStr(when.date()) + QLatin1Char(' ') + TimeToStr(when.time());
}

TabChangeRefused::TabChangeRefused(const QString &message, QString field) : Refusal(message, std::move(field)) {}

QString NothingChosenText() {
    return QStringLiteral("Selecione pelo menos um produto e informe quanto deseja remover.");
}

// ---- cancelling a tab -------------------------------------------------------------

CancelledTab CancelTab(TLogon &logon, const CancelTabInput &in, const std::function<void()> &afterRead) {
    // The label is checked before any transaction. A label no tab could have is refused, naming
    // Edit2, and nothing is written.
    const QString label = in.label.trimmed();
    if (!locks::CanBeTabLabel(label))
        throw TabChangeRefused(
            QStringLiteral("Comanda longa demais: no máximo %1 caracteres.").arg(locks::kTabLabelLength),
            QStringLiteral("Edit2"));
    return Whole<CancelledTab>(logon, [&] {
        CancelledTab done;
        // The Transaction becomes the logon's current one, which Exec, Query and the locks below
        // use. It is committed only at the end, so a throw at any step leaves the audit rows
        // unwritten too.
        Transaction tra(&logon);
        fb::Attachment &att = logon.Connection();
        fb::Transaction &own = *logon.CurrentTransaction();
        done.cashPeriod = ReadCashPeriod(logon);
        // The header is locked first: an item confirmed or moved in at another
        // workstation meanwhile waits for the cancellation (and then finds the
        // tab gone) instead of slipping in between the audit and the deletion.
        locks::LockTab(att, own, label);
        // One LOG row covers the whole cancellation, with the label put before the reason. Each
        // line read below then gets an ITEMDELETE row pointing to it.
        done.logId = InsertLog(logon, in.now, in.authoriser, label + QLatin1Char(' ') + in.reason, done.cashPeriod,
                               QStringLiteral("Cmd Excl :") + label);
        const fb::Result lines = Query(
            logon, QStringLiteral("select ID, NOMEP, QUANT, VALOR from MESA where MESA = ? order by NOMEP, ID"), {label});
        // IDs are kept twice: as bound values for MESA, and as decimal text for ACOMPMESA.CODIGO,
        // which holds a line's ID as text.
        QVariantList ids, idTexts;
        for (const auto &row : lines.rows) {
            CancelledLine line{row[1].toString(), Three(row[2].toDouble()), Money::fromDouble(row[3].toDouble())};
            InsertItem(logon, done.logId, line.name, label, in.authoriser, line.quantity, line.price);
            done.lines << line;
            ids << row[0];
            idTexts << QString::number(IntOf(row[0]));
        }
        if (afterRead)
            afterRead();
        // Exactly the lines recorded above go, with their complements.
        Exec(logon, QStringLiteral("delete from COZINHA2 where MESA = ?"), {label});
        // Complements go before their lines. DeleteRead is given only the IDs read above.
        locks::DeleteRead(att, own, QStringLiteral("ACOMPMESA"), QStringLiteral("CODIGO"), idTexts);
        locks::DeleteRead(att, own, QStringLiteral("MESA"), QStringLiteral("ID"), ids);
        // The header goes last, after everything that refers to the tab.
        Exec(logon, QStringLiteral("delete from CABMESA where MESA = ?"), {label});
        tra.commit();
        return done;
    });
}

// Quantity 1.5 and price 7 give "1.5" and "7.00", each padded on the right to its width (5 and 7),
// with the name padded to 24.
QString CancelTicketItemLine(const CancelledLine &line) {
    return PadRight(FormatFloat(QStringLiteral("0.##"), line.quantity), 5) + QLatin1Char(' ') +
           PadRight(FormatFloat(QStringLiteral("0.00"), line.price.toDouble()), 7) + QLatin1Char(' ') +
           PadRight(line.name, 24);
}

// tabText and garcom are printed as given. Without items, a single blank line takes the place of
// the "Produtos" block.
QStringList CancelTicketLines(const CancelledTab &done, const QString &tabText, const QString &garcom,
                              const QString &reason, bool withItems) {
    QStringList out{QStringLiteral("****     EXCLUIR COMANDA/MESA    *****")};
    CompanyHeader(out);
    out << kRule << QStringLiteral("Mesa :") + tabText << QStringLiteral("Garcom :") + garcom;
    out << QStringLiteral("Observacao:") << QLatin1Char(' ') + reason;
    if (withItems) {
        out << QStringLiteral("Produtos");
        for (const CancelledLine &l : done.lines)
            out << CancelTicketItemLine(l);
    } else {
        out << QString();
    }
    out << QString() << QString() << kRule << QStringLiteral("Ass. Gerencia");
    for (int i = 0; i < 4; ++i)
        out << QString();
    return out;
}

bool PrintCancelTicket(const QStringList &lines, QWidget *parent, QString *message) {
    static const StoredCommandTicket command{
        QStringLiteral("O comprovante da exclusão da comanda não foi impresso."),
        QStringLiteral("A exclusão da comanda foi gravada.")};
    // The drawer pulse is on, and a blank destination means there is nothing to print.
    return Print(lines, true, true, command, parent, message);
}

// ---- removing items -----------------------------------------------------------------

QVector<RemovalLine> ReadRemovalLines(TLogon &logon, const QString &label) {
    const fb::Result r = Query(logon,
                              QStringLiteral("select ID, IDMESA, MESA, CODIGO, NOMEP, QUANT, VALOR, VEND from MESA "
                                             "where MESA = ? order by NOMEP, ID"),
                              {label.trimmed()});
    QVector<RemovalLine> lines;
    // Quantities are rounded to three decimals as read. `remove` keeps its default 0, so no line
    // starts chosen.
    for (const auto &row : r.rows) {
        RemovalLine l;
        l.id = IntOf(row[0]);
        l.idmesa = IntOf(row[1]);
        l.codigo = row[3].toString();
        l.nomep = row[4].toString();
        l.available = Three(row[5].toDouble());
        l.price = Money::fromDouble(row[6].toDouble());
        l.vend = IntOf(row[7]);
        lines << l;
    }
    return lines;
}

RemovedItems RemoveItems(TLogon &logon, const RemoveItemsInput &in) {
    const QString label = in.label.trimmed();
    RemovedItems done;
    // A remove that rounds to 0, such as 0.0004, is not chosen. When nothing is chosen, the
    // refusal happens before any transaction or write.
    for (const RemovalLine &l : in.lines)
        if (Three(l.remove) > 0)
            done.removed << l;
    if (done.removed.isEmpty())
        throw TabChangeRefused(NothingChosenText());

    return Whole<RemovedItems>(logon, [&] { return RemoveChosen(logon, label, in, done); });
}

namespace {

RemovedItems RemoveChosen(TLogon &logon, const QString &label, const RemoveItemsInput &in, RemovedItems done) {
    Transaction tra(&logon);
    // The header first: no payment, move or cancellation of the tab runs
    // while the quantities are taken off.
    if (!locks::LockTab(logon.Connection(), *logon.CurrentTransaction(), label))
        throw TabChangeRefused(TabGoneText());
    done.cashPeriod = ReadCashPeriod(logon);
    for (RemovalLine &l : done.removed) {
        // The quantity is rounded once here, so the audit text, the ITEMDELETE row and the update
        // all use the same figure.
        l.remove = Three(l.remove);
        // Label "12", remove 1.5 and unit price 8 give "C:12 UN:1.5 R$:12.00 PD:" followed by the
        // name. InsertLog then cuts this to 40 characters.
        const QString action = QStringLiteral("C:") + label + QStringLiteral(" UN:") +
                               FormatFloat(QStringLiteral("0.###"), l.remove) + QStringLiteral(" R$:") +
                               FormatFloat(QStringLiteral("0.00"), l.price.times(l.remove).toDouble()) +
                               QStringLiteral(" PD:") + l.nomep.trimmed();
        const int logId = InsertLog(logon, in.now, in.authoriser, in.reason, done.cashPeriod, action);
        done.logIds << logId;
        InsertItem(logon, logId, l.nomep, label, in.authoriser, l.remove, l.price);

        // Off what is stored now, never a figure from the window's copy.
        const fb::Result changed = Exec(
            logon, QStringLiteral("update MESA set QUANT = QUANT - ? where ID = ? and MESA = ? and QUANT >= ?"),
            {l.remove, l.id, label, l.remove});
        // Fewer than one affected row means the row is gone, moved to another tab, or holds less
        // than the quantity. The throw undoes every line already handled in this transaction.
        if (changed.affected < 1)
            throw TabChangeRefused(
                QStringLiteral("O item \"%1\" foi alterado ou removido em outra estação e já não tem a quantidade "
                               "a remover.\nNada foi removido; abra a remoção de novo.")
                    .arg(l.nomep.trimmed()));
        const fb::Result left = Query(logon, QStringLiteral("select QUANT from MESA where ID = ?"), {l.id});
        // The line counts as gone when its row can no longer be read or its rounded quantity is 0
        // or below.
        const bool gone = left.rows.isEmpty() || Three(left.rows[0][0].toDouble()) <= 0;
        if (gone) {
            Exec(logon, QStringLiteral("delete from ACOMPMESA where CODIGO = ?"), {QString::number(l.id)});
            Exec(logon, QStringLiteral("delete from MESA where ID = ?"), {l.id});
            // The kitchen monitor rows hang on IDMESA; 0 means the line has none, so nothing is
            // touched.
            if (l.idmesa > 0)
                Exec(logon, QStringLiteral("delete from COZINHA2 where IDMESA = ?"), {l.idmesa});
        } else if (l.idmesa > 0) {
            // Only part of the line was removed, so its monitor rows are cut by the same quantity.
            CutMonitorRows(logon, l.idmesa, l.remove);
        }
    }
    // Lines of this tab left without quantity go with their complements.
    Exec(logon, QStringLiteral("delete from ACOMPMESA where CODIGO in (select cast(ID as varchar(14)) from MESA "
                               "where MESA = ? and (QUANT = 0 or QUANT is null))"),
         {label});
    Exec(logon, QStringLiteral("delete from MESA where MESA = ? and (QUANT = 0 or QUANT is null)"), {label});
    tra.commit();
    return done;
}

} // namespace

QStringList RemovalTicketLines(const RemovedItems &done, const QString &label, const QString &reason) {
    QStringList out{QStringLiteral("****     EXCLUIR ITEM COMANDA   *****")};
    CompanyHeader(out);
    out << kRule << QStringLiteral("Mesa    :") + label;
    // Each removed line adds five ticket lines. With price 8 and remove 1.5 the total reads "Total
    // R$:12.00" and the quantity reads "Quant   :1.5", followed by a blank line.
    for (const RemovalLine &l : done.removed) {
        out << QStringLiteral("Garcom  :") + QString::number(l.vend) << QStringLiteral("Produto :") + l.nomep
            << QStringLiteral("Total R$:") + FormatFloat(QStringLiteral("0.00"), l.price.times(l.remove).toDouble())
            << QStringLiteral("Quant   :") + FormatFloat(QStringLiteral("0.###"), l.remove) << QString();
    }
    SignatureTail(out, reason);
    return out;
}

bool PrintRemovalTicket(const QStringList &lines, QWidget *parent, QString *message) {
    static const StoredCommandTicket command{
        QStringLiteral("O comprovante da remoção dos itens não foi impresso."),
        QStringLiteral("A remoção dos itens foi gravada.")};
    // No drawer pulse, and a blank destination is still routed rather than taken as nothing to
    // print.
    return Print(lines, false, false, command, parent, message);
}

void OfferTicket(const std::function<bool()> &print) { OfferStoredCommandTicket(print); }

} // namespace closing
