#include "orders/KitchenTickets.h"
#include "platform/AnsiText.h"
#include "shell/Messages.h"

#include "orders/ProductSizes.h"
#include "orders/UnitBalcao.h"
#include "platform/DataPaths.h"
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "platform/WaitBounds.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/HeaderLock.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"
#include "shell/UnitVisao.h"
#include "shell/WaitNotice.h"

#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace orders {

namespace {

const QString kFirstLinePrefix = QStringLiteral("PEDIDO       :");

QString PedidoFile() { return pedidoini::Path(); }

// A whole number as typed in a settings file or a field: blanks around
// allowed, nothing else.
bool WholeNumber(const QString &text, qint64 *value) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool IsWholeQuantity(double quantity) { return std::fabs(quantity - std::round(quantity)) < 0.0005; }

// Quantities are kept with three decimals.
double ThreeDecimals(double value) { return std::round(value * 1000.0) / 1000.0; }

// The name in 27-character slices: 1 to 27, 28 to 54, 55 to 81.
void NameSlices(TicketBuffer &buffer, const QString &name) {
    buffer.add(name.left(27));
    if (name.size() > 27)
        buffer.add(name.mid(27, 27));
    if (name.size() > 54)
        buffer.add(name.mid(54, 27));
}

// The name lines of the immediate and reprint tickets: a pizza of several
// flavours (each flavour followed by "##") prints one line per flavour, at
// most four, with "1/2 ", "1/3 " or "1/4 " before it; any other name prints
// in slices.
void FlavourLines(TicketBuffer &buffer, const QString &name) {
    const QString separator = QStringLiteral("##");
    const int count = std::min<int>(int(name.count(separator)), 4);
    if (count == 0) {
        NameSlices(buffer, name);
        return;
    }
    QString prefix;
    if (count == 2)
        prefix = QStringLiteral("1/2 ");
    else if (count == 3)
        prefix = QStringLiteral("1/3 ");
    else if (count == 4)
        prefix = QStringLiteral("1/4 ");
    QString rest = name;
    for (int i = 0; i < count; ++i) {
        const int at = int(rest.indexOf(separator));
        buffer.add(prefix + rest.left(at));
        rest = rest.mid(at + separator.size()).trimmed();
    }
}

void ComplementLines(TicketBuffer &buffer, const QStringList &complements) {
    for (const QString &c : complements)
        buffer.add(QStringLiteral(" > ") + ansi::Upper(c).left(18));
}

// One send of a kitchen printer: the setup.INI line of its destination, the
// portas.INI line of its port and the printer whose destination it is.
struct Send {
    int setupLine;
    int portasLine;
    int kitchenPrinter;
};

QVector<Send> SendsOf(int printer) {
    switch (printer) {
    case 1: return {{setupini::Kitchen1Destination, portasini::Kitchen1, 1}};
    case 2: return {{setupini::Kitchen2Destination, portasini::Kitchen2, 2}};
    case 3: return {{setupini::Kitchen3Destination, portasini::Kitchen3, 3}};
    case 4: return {{setupini::Kitchen4Destination, portasini::Kitchen4, 4}};
    case 5:
        return {{setupini::Kitchen1Destination, portasini::Kitchen1, 1},
                {setupini::Kitchen2Destination, portasini::Kitchen2, 2}};
    default: return {};
    }
}

// The destination as the user knows it from the kitchen settings.
QString DestinationText(const QString &destination, DestinationKind kind, int portasLine) {
    switch (kind) {
    case DestinationKind::Port: {
        const QString port = PortName(portasLine);
        return port.isEmpty() ? QStringLiteral("Informa porta") : QStringLiteral("Informa porta ") + port;
    }
    case DestinationKind::KitchenMonitor: return QStringLiteral("Monitor Cozinha");
    case DestinationKind::Preview: return QStringLiteral("Visualizar");
    case DestinationKind::Discard: return QStringLiteral("Nao Imprimir");
    case DestinationKind::Printer: break;
    }
    const QString name = destination.trimmed();
    return name.isEmpty() ? QStringLiteral("impressora padrão") : name;
}

QString FailureLine(int kitchenPrinter, const QString &where, const QString &why) {
    return QStringLiteral("Impressora da cozinha %1 (%2): %3").arg(kitchenPrinter).arg(where, why.trimmed());
}

KitchenSendHook &SendHook() {
    static KitchenSendHook hook;
    return hook;
}

// The monitor rows of one send, all or none: in the routine's transaction
// `held` (the tab's header held there), taken back to where they began when
// one of them fails; without it, in a transaction of their own.
bool WriteMonitorRows(fb::Attachment &att, fb::Transaction *held, const QVector<KitchenItem> &items,
                      const KitchenTab &tab, const QString &waiterCode, QString *why) {
    const QString hora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).left(20);
    std::unique_ptr<fb::Transaction> own;
    const QString savepoint = QStringLiteral("KITCHEN_MONITOR_ROWS");
    try {
        if (held)
            att.execute(QStringLiteral("savepoint ") + savepoint, {}, held);
        else
            own = std::make_unique<fb::Transaction>(att);
        fb::Transaction &tra = held ? *held : *own;
        // The tab's header is locked first: a payment at another workstation
        // deletes the tab's monitor rows with its header, so rows written for
        // a tab that payment already took would be left over for ever.
        if (!locks::LockTab(att, tra, tab.mesa)) {
            *why = QStringLiteral("A comanda não está mais aberta (já foi paga ou transferida); nada foi enviado ao "
                                  "monitor.");
            return false;
        }
        for (const KitchenItem &item : items) {
            QVariantList values{hora,
                                tab.mesa.left(30),
                                waiterCode.left(10),
                                OpenCashNumber,
                                item.name.left(120),
                                ThreeDecimals(item.quantity),
                                item.complements.left(38)};
            if (item.lineKey) {
                values.prepend(item.group ? QVariant(*item.group) : QVariant());
                values.prepend(*item.lineKey);
                att.execute(QStringLiteral("Insert Into cozinha2 (id,idmesa,grupo,hora,mesa,garcom,caixa,produto,"
                                           "quant,compl) values(GEN_ID(COZINHA2,1),?,?,?,?,?,?,?,?,?)"),
                            values, &tra);
            } else {
                att.execute(QStringLiteral("Insert Into cozinha2 (id,hora,mesa,garcom,caixa,produto,quant,compl) "
                                           "values(GEN_ID(COZINHA2,1),?,?,?,?,?,?,?)"),
                            values, &tra);
            }
        }
        if (own)
            own->commit();
        return true;
    } catch (const fb::Error &e) {
        // Taken back (the caller tells it with the printer's other
        // failures); a routine's transaction that cannot be taken back to
        // the savepoint is lost whole, and the error is the routine's.
        if (held)
            att.execute(QStringLiteral("rollback to savepoint ") + savepoint, {}, held);
        *why = e.userMessage();
        return false;
    }
}

// The header of the tab `label`, locked in `tra` with the columns a ticket
// is headed with; a label without header gives found = false.
KitchenTab LockedTab(fb::Attachment &att, fb::Transaction &tra, const QString &label) {
    KitchenTab tab;
    tab.mesa = label;
    const std::optional<locks::HeaderRow> row =
        locks::LockTab(att, tra, label, QStringLiteral("mesa, edely, cliente, vendedor"));
    if (!row)
        return tab;
    tab.found = true;
    tab.mesa = fb::TextOf((*row)[0]);
    tab.edely = fb::TextOf((*row)[1]);
    tab.cliente = fb::TextOf((*row)[2]);
    tab.vendedor = fb::TextOf((*row)[3]);
    return tab;
}

// A ticket's sends, as one: together within a ticket's whole send
// (bounds::kTicketSendMs, which the other workstations wait past for a tab
// held meanwhile), the printer waited for told past a moment.
class TicketSends {
public:
    TicketSends()
        : send_([this](int elapsedMs) {
              if (elapsedMs < kPrinterNoticeDelayMs)
                  return;
              if (!notice_)
                  notice_ = WaitNotice::ForPrinter();
              notice_->Waiting();
          }) {}

private:
    std::unique_ptr<WaitNotice> notice_;
    bounds::WholeSend send_;
};

// Keeps what a ticket's sends did, once they are over: its lines marked
// with what remains to print, in the routine's transaction with the monitor
// rows, committed. A failure after the ticket went out is told with it (the
// lines are sent again by the next F4, unless the commit may have been
// written). False when it failed.
bool KeepAfterSend(fb::Attachment &att, fb::Transaction &tra, const QVector<int> &ids, const QString &remaining,
                   int printer, QStringList *failures) {
    try {
        for (int id : ids)
            att.execute(QStringLiteral("update mesa set cozinha = ? where id = ?"), {remaining, id}, &tra);
        tra.commit();
        return true;
    } catch (const fb::Error &e) {
        failures->append(e.mayHaveWritten()
                             ? QStringLiteral("Impressora da cozinha %1: o pedido foi enviado. %2")
                                   .arg(printer)
                                   .arg(e.userMessage())
                             : QStringLiteral("Impressora da cozinha %1: o pedido foi enviado, mas os itens não "
                                              "puderam ser marcados como impressos e serão enviados de novo. %2")
                                   .arg(printer)
                                   .arg(e.userMessage()));
        return false;
    }
}

// Send failures with the note on the pending lines, then notes that do not
// concern the lines (a numbering that could not be saved); one message.
void ShowKitchenMessages(const QStringList &failures, const QStringList &notes, bool linesStayPending = true) {
    QStringList parts;
    if (!failures.isEmpty())
        parts << failures.join(QLatin1Char('\n')) +
                     (linesStayPending
                          ? QStringLiteral("\n\nOs itens dessas impressoras continuam pendentes: use [F4] ou "
                                           "\"Reimprimir Cozinha\" para enviá-los de novo.")
                          : QStringLiteral("\n\nOs itens continuam marcados: use \"Imprimir\" para enviá-los de novo."));
    if (!notes.isEmpty())
        parts << notes.join(QLatin1Char('\n'));
    if (!parts.isEmpty())
        msg::Warn(parts.join(QStringLiteral("\n\n")));
}

// The previews of a command, then its messages.
void ShowKitchenSent(const KitchenSent &sent, QWidget *parent) {
    for (const TicketBuffer &preview : sent.previews)
        ShowPreview(preview.lines(), parent);
    ShowKitchenMessages(sent.failures, sent.notes);
}

QString NumberingNote(const QString &error) {
    return QStringLiteral("A numeração do pedido da cozinha não pôde ser gravada (pedido.INI): ") + error;
}

// A pending line of a tab as F4 prints it.
struct PendingLine {
    int id = 0;
    std::optional<int> lineKey;  // MESA.IDMESA: its monitor rows carry it

    QString name;
    double quantity = 0;
    QStringList complements;
};

// The lines of the tab pending for the printer, locked in `tra` (the tab's
// header is locked before them; a line without header is still nobody
// else's while it is sent).
QVector<PendingLine> PendingLines(fb::Attachment &att, fb::Transaction &tra, const QString &label, int printer) {
    QVector<PendingLine> lines;
    const fb::Result r = att.execute(
        QStringLiteral("select id, idmesa, nomep, quant from mesa where mesa = ? and cozinha = ? order by id with lock"),
        {label, QString::number(printer)}, &tra);
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        PendingLine line;
        line.id = row.integer("ID");
        if (!row.isNull("IDMESA"))
            line.lineKey = row.integer("IDMESA");
        line.name = row.text("NOMEP");
        line.quantity = row.number("QUANT");
        lines.append(line);
    }
    for (PendingLine &line : lines) {
        const fb::Result c = fb::Read(att, QStringLiteral("select produto from acompmesa where codigo = ? order by id"),
                                      {QString::number(line.id)}, &tra);
        for (const auto &complement : c.rows)
            line.complements << fb::TextOf(complement[0]);
    }
    return lines;
}

// What the header lines say besides the tab: the company's title, the
// customer's name (delivery tabs) and the waiter found by code.
struct HeaderFacts {
    QString titulo;
    QString customer;
    QString foundCode;
    QString waiterName;
};

HeaderFacts ReadHeaderFacts(fb::Attachment &att, fb::Transaction *tra, const KitchenTab &tab,
                            const QString &waiterCode) {
    HeaderFacts facts;
    const fb::Result company = fb::Read(att, QStringLiteral("select titulo from empresa"), {}, tra);
    if (!company.rows.isEmpty())
        facts.titulo = fb::TextOf(company.rows[0][0]);

    qint64 customerCode = 0;
    if (tab.edely == QLatin1String("S") && WholeNumber(tab.cliente, &customerCode)) {
        const fb::Result c =
            fb::Read(att, QStringLiteral("select nome from clientes where codigo = ?"), {customerCode}, tra);
        if (!c.rows.isEmpty())
            facts.customer = fb::TextOf(c.rows[0][0]).left(35);
    }

    // A code that is not a number finds no waiter.
    qint64 code = 0;
    if (WholeNumber(waiterCode, &code) && code >= INT_MIN && code <= INT_MAX) {
        const fb::Result w =
            fb::Read(att, QStringLiteral("select codigo, nome from vendedor where codigo = ?"), {int(code)}, tra);
        if (!w.rows.isEmpty()) {
            facts.foundCode = fb::TextOf(w.rows[0][0]);
            facts.waiterName = fb::TextOf(w.rows[0][1]);
        }
    }
    return facts;
}

QString AppendHeader(TicketBuffer &buffer, const QString &firstLine, const KitchenTab &tab, const HeaderFacts &facts,
                     int waiterChars, bool deliveryLine) {
    buffer.add(firstLine);
    buffer.add(QString(28, QLatin1Char('-')));
    buffer.add(facts.titulo + QStringLiteral(".:") + tab.mesa);
    if (tab.edely == QLatin1String("S"))
        buffer.add(facts.customer);
    const QString waiter = facts.foundCode.isEmpty()
                               ? QStringLiteral(" ##")
                               : (facts.foundCode + QLatin1Char(' ') + facts.waiterName + QStringLiteral("##"))
                                     .left(waiterChars);
    buffer.add(QStringLiteral("GARCOM :") + waiter);
    buffer.add(DateToStr(QDate::currentDate()) + QStringLiteral("  -  ") + TimeToStr(QTime::currentTime()));
    qint64 number = 0;
    if (deliveryLine && WholeNumber(tab.mesa, &number) && number > 1000000)
        buffer.add(QStringLiteral("                    D E L I V E R Y"));
    buffer.add(QString(28, QLatin1Char('=')));
    return facts.foundCode;
}

} // namespace

// ---- order number ---------------------------------------------------------------

int DrawKitchenOrderNumber(QString *error) {
    qint64 value = 0;
    int number = 1;
    if (WholeNumber(settings::Line(PedidoFile(), pedidoini::NextOrder), &value) && value > INT_MIN && value < INT_MAX)
        number = int(value);
    QString why;
    if (!settings::WriteLines(PedidoFile(), {QString::number(number + 1)}, &why) && error)
        *error = why;
    return number;
}

QString KitchenOrderNumberText() { return settings::Line(PedidoFile(), pedidoini::NextOrder); }

bool SetNextKitchenOrderNumber(const QString &text, QString *error) {
    qint64 value = 0;
    const QString next = WholeNumber(text, &value) && value > INT_MIN && value < INT_MAX
                             ? QString::number(value)
                             : QStringLiteral("1");
    return settings::WriteLines(PedidoFile(), {next}, error);
}

// ---- ticket blocks ----------------------------------------------------------------

KitchenTab KitchenTab::Read(const QString &label) {
    KitchenTab tab;
    tab.mesa = label;
    RunSql(QStringLiteral("CabMesa"), QStringLiteral("select * from CabMesa where mesa = ?"), QStringLiteral("open"),
           {label});
    TQuery *q = Logon()->CabMesa;
    if (q->IsEmpty())
        return tab;
    q->First();
    tab.found = true;
    tab.mesa = q->FieldByName(QStringLiteral("MESA")).AsString();
    tab.edely = q->FieldByName(QStringLiteral("EDELY")).AsString();
    tab.cliente = q->FieldByName(QStringLiteral("CLIENTE")).AsString();
    tab.vendedor = q->FieldByName(QStringLiteral("VENDEDOR")).AsString();
    return tab;
}

QString KitchenTicketHeader(TicketBuffer &buffer, const QString &firstLine, const KitchenTab &tab,
                            const QString &waiterCode, int waiterChars, bool deliveryLine) {
    TLogon *logon = Logon();
    if (!logon)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    const HeaderFacts facts = ReadHeaderFacts(logon->Connection(), logon->CurrentTransaction(), tab, waiterCode);
    return AppendHeader(buffer, firstLine, tab, facts, waiterChars, deliveryLine);
}

void KitchenTicketItem(TicketBuffer &buffer, const QString &name, double quantity, const QStringList &complements) {
    NameSlices(buffer, name);
    buffer.add(QStringLiteral("Quantidade: ") + (IsWholeQuantity(quantity)
                                                     ? FormatFloat(QStringLiteral("000"), quantity)
                                                     : FormatFloat(QStringLiteral("0.000"), quantity) +
                                                           QStringLiteral("Kg")));
    ComplementLines(buffer, complements);
    buffer.add(QStringLiteral("- - - - - - - - - - - - - -"));
}

void ImmediateTicketItem(TicketBuffer &buffer, const QString &name, double quantity,
                         const QStringList &complements) {
    FlavourLines(buffer, name);
    buffer.add(QStringLiteral("QUANTIDADE: ") + FormatFloat(IsWholeQuantity(quantity) ? QStringLiteral("000")
                                                                                       : QStringLiteral("0.000"),
                                                            quantity));
    ComplementLines(buffer, complements);
    buffer.add(QString());
    buffer.add(QString(37, QLatin1Char('-')));
}

void ReprintTicketItem(TicketBuffer &buffer, const QString &name, double quantity, const QStringList &complements) {
    FlavourLines(buffer, name);
    buffer.add(QStringLiteral("QUANTIDADE: ") + FormatFloat(QStringLiteral("000.###"), quantity));
    ComplementLines(buffer, complements);
    buffer.add(QStringLiteral("- - - - - - - - - - - - - - - - - - -"));
}

void KitchenTicketFeed(TicketBuffer &buffer) {
    qint64 lines = 7;
    if (!WholeNumber(SetupLine(setupini::FeedLines), &lines))
        lines = 7;
    for (qint64 i = 0; i < std::min<qint64>(lines, 1000); ++i)
        buffer.add(QStringLiteral("."));
}

QString ComplementList(const QStringList &complements, int limit) {
    if (complements.isEmpty())
        return {};
    QString list = QStringLiteral("(");
    for (const QString &c : complements)
        list += ansi::Upper(c) + QLatin1Char('/');
    list += QLatin1Char(')');
    return limit > 0 ? list.left(limit) : list;
}

// ---- routing ----------------------------------------------------------------------

QString KitchenRoute::remaining(int printer) const {
    if (printer == 5) {
        if (firstSent && secondSent)
            return QStringLiteral("0");
        if (firstSent)
            return QStringLiteral("2");
        if (secondSent)
            return QStringLiteral("1");
        return QStringLiteral("5");
    }
    return firstSent ? QStringLiteral("0") : QString::number(printer);
}

namespace {

// RouteKitchenTicket on a connection: the monitor rows written through
// `att`, in the routine's transaction `held` when given; a send to the
// preview put in *previews when given (the caller shows it once it is done),
// else shown at once.
KitchenRoute Route(fb::Attachment &att, fb::Transaction *held, const TicketBuffer &buffer, int printer,
                   const QVector<KitchenItem> &items, const KitchenTab &tab, const QString &waiterCode,
                   KitchenSend mode, QWidget *parent, QVector<TicketBuffer> *previews) {
    KitchenRoute route;
    const QVector<Send> sends = SendsOf(printer);
    if (sends.isEmpty()) {
        route.failures << QStringLiteral("Impressora da cozinha %1: não existe (são de 1 a 5).").arg(printer);
        return route;
    }
    const bool ticket = mode == KitchenSend::Ticket;
    for (int i = 0; i < sends.size(); ++i) {
        const Send &send = sends[i];
        // Read again for every send: the settings may change between tickets.
        const QString destination = SetupLine(send.setupLine);
        bool sent = true;
        if (destination.trimmed() != QLatin1String("99")) {
            const DestinationKind kind = ClassifyDestination(destination, ticket);
            QString why;
            if (kind == DestinationKind::KitchenMonitor) {
                sent = WriteMonitorRows(att, held, items, tab, waiterCode, &why);
            } else if (kind == DestinationKind::Preview && previews) {
                previews->append(buffer);
            } else {
                RouteOptions options;
                options.portasLine = send.portasLine;
                options.pitch = PitchBytes(SetupLine(setupini::Pitch));
                options.kitchen = ticket;
                options.parent = parent;
                options.showMessage = false;
                sent = RouteTicket(buffer, destination, options, &why);
            }
            if (!sent)
                route.failures << FailureLine(send.kitchenPrinter,
                                              DestinationText(destination, kind, send.portasLine), why);
        }
        (i == 0 ? route.firstSent : route.secondSent) = sent;
    }
    return route;
}

QString WaiterOrZero(const QString &vendedor) {
    return vendedor.trimmed().isEmpty() ? QStringLiteral("0") : vendedor;
}

} // namespace

KitchenRoute RouteKitchenTicket(const TicketBuffer &buffer, int printer, const QVector<KitchenItem> &items,
                                const KitchenTab &tab, const QString &waiterCode, KitchenSend mode,
                                QWidget *parent) {
    return Route(DataConnection(), nullptr, buffer, printer, items, tab, waiterCode, mode, parent, nullptr);
}

void ShowKitchenFailures(const QStringList &failures, QWidget *parent, bool linesStayPending) {
    (void)parent;
    ShowKitchenMessages(failures, {}, linesStayPending);
}

void SetKitchenSendHook(KitchenSendHook hook) { SendHook() = std::move(hook); }

// ---- the producers ----------------------------------------------------------------

bool ImmediateTicketWanted(const QString &printer, const QString &label) {
    const QString p = printer.trimmed();
    if (p.size() != 1 || p[0] < QLatin1Char('1') || p[0] > QLatin1Char('5'))
        return false;
    if (SetupLine(setupini::KitchenTickets).trimmed() == QLatin1String("N") ||
        SetupLine(setupini::KitchenEachItem).trimmed() != QLatin1String("S"))
        return false;
    qint64 number = 0;
    if (!WholeNumber(label, &number))
        number = 0;
    return number < 1000000;
}

KitchenSent SendImmediateTicket(fb::Attachment &att, const ImmediateItem &item) {
    KitchenSent out;
    try {
        // The line as it is now, its tab's header held through the send: an
        // F4 at another workstation may have sent it meanwhile, or waits.
        std::unique_ptr<fb::Transaction> tra;
        KitchenTab tab;
        bool pending = false;
        fb::RetryOnConflict([&] {
            tra = std::make_unique<fb::Transaction>(att);
            tab = LockedTab(att, *tra, item.label);
            const fb::Result line = att.execute(
                QStringLiteral("select cozinha from mesa where id = ? and mesa = ? with lock"),
                {item.lineId, item.label}, tra.get());
            pending = !line.rows.isEmpty() && fb::TextOf(line.rows[0][0]).trimmed() == QString::number(item.printer);
        });
        if (!pending)
            return out;

        TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
        QString numbering;
        const int number = DrawKitchenOrderNumber(&numbering);
        if (!numbering.isEmpty())
            out.notes << NumberingNote(numbering);
        const QString waiter =
            AppendHeader(buffer, kFirstLinePrefix + QString::number(number), tab,
                         ReadHeaderFacts(att, tra.get(), tab, item.waiterCode), 30, true);
        ImmediateTicketItem(buffer, item.name, item.quantity, item.complements);
        KitchenTicketFeed(buffer);

        // The product's group goes only into a monitor row.
        bool monitor = false;
        for (const Send &send : SendsOf(item.printer))
            monitor = monitor || ClassifyDestination(SetupLine(send.setupLine), true) ==
                                     DestinationKind::KitchenMonitor;
        int group = 0;
        if (monitor) {
            const fb::Result product = fb::Read(att, QStringLiteral("select classe from produtos where codigo = ?"),
                                                {item.code.trimmed().left(14)}, tra.get());
            if (!product.rows.isEmpty())
                group = fb::IntOf(product.rows[0][0]);
        }
        // Each complement as the list shows it: upper case, 28 characters, trimmed.
        QStringList texts;
        for (const QString &c : item.complements)
            texts << ansi::Upper(c).left(28).trimmed();
        KitchenItem queued;
        queued.quantity = item.quantity;
        queued.name = item.name.left(120);
        queued.complements = ComplementList(texts, 28);
        queued.lineKey = item.lineKey;
        queued.group = group;

        if (SendHook())
            SendHook()(item.printer);
        KitchenRoute route;
        {
            const TicketSends sends;
            route = Route(att, tra.get(), buffer, item.printer, {queued}, tab, waiter, KitchenSend::Ticket, nullptr,
                          &out.previews);
        }
        out.failures += route.failures;
        const QString remaining = route.remaining(item.printer);
        // Nothing went out: nothing of it is kept, the line stays pending.
        if (remaining == QString::number(item.printer))
            return out;
        KeepAfterSend(att, *tra, {item.lineId}, remaining, item.printer, &out.failures);
    } catch (const fb::Error &e) {
        // Nothing of this ticket was kept: its line stays pending for F4.
        out.failures << QStringLiteral("Impressora da cozinha %1: %2").arg(item.printer).arg(e.userMessage());
    }
    return out;
}

bool SendImmediateKitchenTicket(const ImmediateItem &item, QWidget *parent) {
    KitchenSent sent;
    try {
        sent = SendImmediateTicket(DataConnection(), item);
    } catch (const fb::Error &e) {
        sent.failures << QStringLiteral("Impressora da cozinha %1: %2").arg(item.printer).arg(e.userMessage());
    }
    ShowKitchenSent(sent, parent);
    return sent.ok();
}

namespace {

// F4's ticket of one printer, in one transaction: the tab's header locked,
// then the printer's pending lines read and locked, the ticket sent, the
// lines marked with what remains to print and the monitor rows written, and
// all of it committed only once the sends are over. Another workstation's F4
// or immediate ticket of the tab waits meanwhile, and then finds the lines
// sent; a ticket that went nowhere keeps nothing, and its lines stay pending
// (a workstation that dies meanwhile loses its transaction: the lines stay
// pending too). False when the command stops here.
bool SendPrinterTicket(fb::Attachment &att, const QString &label, int printer, KitchenSent &out) {
    std::unique_ptr<fb::Transaction> tra;
    KitchenTab tab;
    QVector<PendingLine> lines;
    fb::RetryOnConflict([&] {
        tra = std::make_unique<fb::Transaction>(att);
        tab = LockedTab(att, *tra, label);
        lines = PendingLines(att, *tra, label, printer);
    });
    if (lines.isEmpty())
        return true;

    TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
    QString numbering;
    const int number = DrawKitchenOrderNumber(&numbering);
    if (!numbering.isEmpty() && out.notes.isEmpty())
        out.notes << NumberingNote(numbering);
    const QString waiterCode = WaiterOrZero(tab.vendedor);
    const QString waiter = AppendHeader(buffer, kFirstLinePrefix + QString::number(number), tab,
                                        ReadHeaderFacts(att, tra.get(), tab, waiterCode), 20, true);
    QVector<KitchenItem> items;
    QVector<int> ids;
    for (const PendingLine &line : lines) {
        KitchenTicketItem(buffer, line.name, line.quantity, line.complements);
        KitchenItem item;
        item.quantity = line.quantity;
        item.name = line.name.left(120);
        item.complements = ComplementList(line.complements, 28);
        // The line's key goes with its monitor rows: a removal or a move of
        // the item takes them along.
        item.lineKey = line.lineKey;
        items << item;
        ids << line.id;
    }
    KitchenTicketFeed(buffer);

    if (SendHook())
        SendHook()(printer);
    KitchenRoute route;
    {
        const TicketSends sends;
        route = Route(att, tra.get(), buffer, printer, items, tab, waiter, KitchenSend::Ticket, nullptr,
                      &out.previews);
    }
    out.failures += route.failures;
    const QString remaining = route.remaining(printer);
    // Nothing went out: nothing of it is kept, the lines stay pending.
    if (remaining == QString::number(printer))
        return true;
    return KeepAfterSend(att, *tra, ids, remaining, printer, &out.failures);
}

} // namespace

KitchenSent SendPendingKitchenLines(fb::Attachment &att, const QString &label) {
    KitchenSent out;
    try {
        for (int printer = 1; printer <= 5; ++printer)
            if (!SendPrinterTicket(att, label, printer, out))
                break;
    } catch (const fb::Error &e) {
        // Told with the printers' failures; the tickets committed before it
        // stay marked, the others' lines pending.
        out.failures << QStringLiteral("Banco de dados: ") + e.userMessage();
    }
    return out;
}

void BitBtn9Click(TFormBalcao *form) {
    const QString label = SixDigitCode(form->Edit1->text());
    if (label.isEmpty()) {
        msg::Warn(QStringLiteral(" Informar comanda  "));
        return;
    }
    KitchenSent sent;
    try {
        sent = SendPendingKitchenLines(DataConnection(), label);
    } catch (const fb::Error &e) {
        sent.failures << QStringLiteral("Banco de dados: ") + e.userMessage();
    }
    ShowKitchenSent(sent, form);
}

// ---- the panel "Pedido na cozinha" ------------------------------------------------

void AttachKitchenNumberPanel(TFormBalcao *form) {
    QObject::connect(form->Button4, &QPushButton::clicked, form, [form] { Button4Click(form); });
    if (auto *close = form->Panel38->findChild<QPushButton *>(QStringLiteral("BitBtnFechar")))
        QObject::connect(close, &QPushButton::clicked, form, [form] { Button4Click(form); });
    // Edit40KeyPress: Enter in the field goes on to the confirm button, and
    // Enter there presses it (as on any button).
    OnEnter(form->Edit41, [form] { form->Button4->setFocus(); });
}

void dxBarLargeButton251Click(TFormBalcao *form) {
    if (settings::Exists(PedidoFile()))
        form->Edit41->setText(KitchenOrderNumberText());
    if (!WholeNumber(form->Edit41->text(), nullptr))
        form->Edit41->setText(QStringLiteral("1"));
    QWidget *panel = form->Panel9;
    panel->move((form->width() - panel->width()) / 2, (form->height() - panel->height()) / 2);
    panel->show();
    panel->raise();
    form->Edit41->setFocus();
    form->Edit41->selectAll();
}

void Button4Click(TFormBalcao *form) {
    QString error;
    if (!SetNextKitchenOrderNumber(form->Edit41->text(), &error))
        msg::Warn(QStringLiteral("A numeração do pedido da cozinha não foi gravada: ") + error);
    form->Panel9->hide();
}

} // namespace orders
