#include "orders/KitchenTickets.h"
#include "platform/AnsiText.h"
#include "shell/Messages.h"

#include "orders/ProductSizes.h"
#include "orders/UnitBalcao.h"
#include "platform/DataPaths.h"
#include "platform/FbClient.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"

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

// The monitor rows of one send, all or none.
bool WriteMonitorRows(const QVector<KitchenItem> &items, const KitchenTab &tab, const QString &waiterCode,
                      QString *why) {
    const QString hora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).left(20);
    try {
        Transaction transaction;
        // The tab's header is locked first: a payment at another workstation
        // deletes the tab's monitor rows with its header, so rows written for
        // a tab that payment already took would be left over for ever.
        RunSql(QStringLiteral("atualiza"), QStringLiteral("select id from cabmesa where mesa = ? with lock"),
               QStringLiteral("open"), {tab.mesa});
        if (Logon()->DatasetForRunSql(QStringLiteral("atualiza"))->IsEmpty()) {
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
                RunSql(QStringLiteral("atualiza"),
                       QStringLiteral("Insert Into cozinha2 (id,idmesa,grupo,hora,mesa,garcom,caixa,produto,quant,"
                                      "compl) values(GEN_ID(COZINHA2,1),?,?,?,?,?,?,?,?,?)"),
                       QStringLiteral("exec"), values);
            } else {
                RunSql(QStringLiteral("atualiza"),
                       QStringLiteral("Insert Into cozinha2 (id,hora,mesa,garcom,caixa,produto,quant,compl) "
                                      "values(GEN_ID(COZINHA2,1),?,?,?,?,?,?,?)"),
                       QStringLiteral("exec"), values);
            }
        }
        transaction.commit();
        return true;
    } catch (const fb::Error &e) {
        // Rolled back: the caller tells it with the printer's other failures.
        *why = e.userMessage();
        return false;
    }
}

// Sets COZINHA of the lines of one ticket, in one transaction. A failure is
// added to the list: the lines then keep their value and print again.
void MarkLines(const QVector<int> &ids, const QString &value, int printer, QStringList *failures) {
    if (ids.isEmpty())
        return;
    try {
        Transaction transaction;
        for (int id : ids)
            RunSql(QStringLiteral("atualiza"), QStringLiteral("update mesa set cozinha = ? where id = ?"),
                   QStringLiteral("exec"), {value, id});
        transaction.commit();
    } catch (const fb::Error &e) {
        // Rolled back: the lines keep their value, and the failure is told
        // with the others; unless the commit's outcome is unknown.
        failures->append(e.mayHaveWritten()
                             ? QStringLiteral("Impressora da cozinha %1: o pedido foi enviado. %2")
                                   .arg(printer)
                                   .arg(e.userMessage())
                             : QStringLiteral("Impressora da cozinha %1: o pedido foi enviado, mas os itens não "
                                              "puderam ser marcados como impressos e serão enviados de novo. %2")
                                   .arg(printer)
                                   .arg(e.userMessage()));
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

QString NumberingNote(const QString &error) {
    return QStringLiteral("A numeração do pedido da cozinha não pôde ser gravada (pedido.INI): ") + error;
}

// A pending line of a tab as F4 prints it.
struct PendingLine {
    int id = 0;
    QString name;
    double quantity = 0;
    QStringList complements;
};

QVector<PendingLine> PendingLines(const QString &label, int printer) {
    QVector<PendingLine> lines;
    RunSql(QStringLiteral("atualiza"), QStringLiteral("select * from mesa where mesa = ? and cozinha = ?"),
           QStringLiteral("open"), {label, QString::number(printer)});
    TQuery *q = Logon()->Atualiza;
    for (q->First(); !q->Eof(); q->Next()) {
        PendingLine line;
        line.id = int(q->FieldByName(QStringLiteral("ID")).AsInteger());
        line.name = q->FieldByName(QStringLiteral("NOMEP")).AsString();
        line.quantity = q->FieldByName(QStringLiteral("QUANT")).AsFloat();
        lines.append(line);
    }
    for (PendingLine &line : lines) {
        RunSql(QStringLiteral("atualiza"), QStringLiteral("select * from acompmesa where codigo = ?"),
               QStringLiteral("open"), {QString::number(line.id)});
        for (q->First(); !q->Eof(); q->Next())
            line.complements << q->FieldByName(QStringLiteral("PRODUTO")).AsString();
    }
    return lines;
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
    RunSql(QStringLiteral("empresa"), QStringLiteral("select * from empresa"), QStringLiteral("open"));
    const QString titulo = Logon()->Empresa->IsEmpty()
                               ? QString()
                               : Logon()->Empresa->FieldByName(QStringLiteral("TITULO")).AsString();

    QString customer;
    qint64 customerCode = 0;
    if (tab.edely == QLatin1String("S") && WholeNumber(tab.cliente, &customerCode)) {
        RunSql(QStringLiteral("clientes"), QStringLiteral("select * from clientes where codigo = ?"),
               QStringLiteral("open"), {customerCode});
        if (!Logon()->Clientes->IsEmpty())
            customer = Logon()->Clientes->FieldByName(QStringLiteral("NOME")).AsString().left(35);
    }

    // A code that is not a number finds no waiter.
    QString foundCode, waiterName;
    qint64 code = 0;
    if (WholeNumber(waiterCode, &code) && code >= INT_MIN && code <= INT_MAX) {
        RunSql(QStringLiteral("vendedor"), QStringLiteral("select * from vendedor where codigo = ?"),
               QStringLiteral("open"), {int(code)});
        if (!Logon()->Vendedor->IsEmpty()) {
            foundCode = Logon()->Vendedor->FieldByName(QStringLiteral("CODIGO")).AsString();
            waiterName = Logon()->Vendedor->FieldByName(QStringLiteral("NOME")).AsString();
        }
    }

    buffer.add(firstLine);
    buffer.add(QString(28, QLatin1Char('-')));
    buffer.add(titulo + QStringLiteral(".:") + tab.mesa);
    if (tab.edely == QLatin1String("S"))
        buffer.add(customer);
    const QString waiter = foundCode.isEmpty() ? QStringLiteral(" ##")
                                               : (foundCode + QLatin1Char(' ') + waiterName + QStringLiteral("##"))
                                                     .left(waiterChars);
    buffer.add(QStringLiteral("GARCOM :") + waiter);
    buffer.add(DateToStr(QDate::currentDate()) + QStringLiteral("  -  ") + TimeToStr(QTime::currentTime()));
    qint64 number = 0;
    if (deliveryLine && WholeNumber(tab.mesa, &number) && number > 1000000)
        buffer.add(QStringLiteral("                    D E L I V E R Y"));
    buffer.add(QString(28, QLatin1Char('=')));
    return foundCode;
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

KitchenRoute RouteKitchenTicket(const TicketBuffer &buffer, int printer, const QVector<KitchenItem> &items,
                                const KitchenTab &tab, const QString &waiterCode, KitchenSend mode,
                                QWidget *parent) {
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
                sent = WriteMonitorRows(items, tab, waiterCode, &why);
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

void ShowKitchenFailures(const QStringList &failures, QWidget *parent, bool linesStayPending) {
    (void)parent;
    ShowKitchenMessages(failures, {}, linesStayPending);
}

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

bool SendImmediateKitchenTicket(const ImmediateItem &item, QWidget *parent) {
    QStringList failures, notes;
    KitchenRoute route;
    try {
        TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
        QString numbering;
        const int number = DrawKitchenOrderNumber(&numbering);
        if (!numbering.isEmpty())
            notes << NumberingNote(numbering);
        const KitchenTab tab = KitchenTab::Read(item.label);
        const QString waiter =
            KitchenTicketHeader(buffer, kFirstLinePrefix + QString::number(number), tab, item.waiterCode, 30);
        ImmediateTicketItem(buffer, item.name, item.quantity, item.complements);
        KitchenTicketFeed(buffer);

        // The product's group goes only into a monitor row.
        bool monitor = false;
        for (const Send &send : SendsOf(item.printer))
            monitor = monitor || ClassifyDestination(SetupLine(send.setupLine), true) ==
                                     DestinationKind::KitchenMonitor;
        int group = 0;
        if (monitor) {
            RunSql(QStringLiteral("produtos"), QStringLiteral("select * from produtos where codigo = ?"),
                   QStringLiteral("open"), {item.code.trimmed().left(14)});
            if (!Logon()->Produtos->IsEmpty())
                group = int(Logon()->Produtos->FieldByName(QStringLiteral("CLASSE")).AsInteger());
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

        route = RouteKitchenTicket(buffer, item.printer, {queued}, tab, waiter, KitchenSend::Ticket, parent);
        failures += route.failures;
        MarkLines({item.lineId}, route.remaining(item.printer), item.printer, &failures);
    } catch (const fb::Error &e) {
        // Told below with the sends' failures; what was printed stays marked as printed.
        failures << QStringLiteral("Impressora da cozinha %1: %2").arg(item.printer).arg(e.userMessage());
        route = KitchenRoute();
        route.failures = failures;
    }
    ShowKitchenMessages(failures, notes);
    return route.ok() && failures.isEmpty();
}

void BitBtn9Click(TFormBalcao *form) {
    const QString label = SixDigitCode(form->Edit1->text());
    if (label.isEmpty()) {
        msg::Warn(QStringLiteral(" Informar comanda  "));
        return;
    }
    QStringList failures, notes;
    try {
        std::optional<KitchenTab> tab;
        for (int printer = 1; printer <= 5; ++printer) {
            const QVector<PendingLine> lines = PendingLines(label, printer);
            if (lines.isEmpty())
                continue;
            if (!tab)
                tab = KitchenTab::Read(label);

            TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
            QString numbering;
            const int number = DrawKitchenOrderNumber(&numbering);
            if (!numbering.isEmpty() && notes.isEmpty())
                notes << NumberingNote(numbering);
            const QString waiterCode = tab->vendedor.trimmed().isEmpty() ? QStringLiteral("0") : tab->vendedor;
            const QString waiter =
                KitchenTicketHeader(buffer, kFirstLinePrefix + QString::number(number), *tab, waiterCode);
            QVector<KitchenItem> items;
            QVector<int> ids;
            for (const PendingLine &line : lines) {
                KitchenTicketItem(buffer, line.name, line.quantity, line.complements);
                KitchenItem item;
                item.quantity = line.quantity;
                item.name = line.name.left(120);
                item.complements = ComplementList(line.complements, 28);
                items << item;
                ids << line.id;
            }
            KitchenTicketFeed(buffer);

            const KitchenRoute route =
                RouteKitchenTicket(buffer, printer, items, *tab, waiter, KitchenSend::Ticket, form);
            failures += route.failures;
            const QString remaining = route.remaining(printer);
            if (remaining != QString::number(printer))
                MarkLines(ids, remaining, printer, &failures);
        }
    } catch (const fb::Error &e) {
        // Told below with the printers' failures; the tickets sent before it stay marked.
        failures << QStringLiteral("Banco de dados: ") + e.userMessage();
    }
    ShowKitchenMessages(failures, notes);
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
