// Several workstations at once on one Firebird server on 127.0.0.1, each a
// process calling the program's own routines on the same tabs and orders:
// confirming items onto tabs (some with a complement), queueing kitchen
// monitor rows, paying tabs, moving items between tabs, removing items,
// cancelling tabs, closing counter sales, storing items on delivery desk
// orders and invoicing them (quick sale), storing items on older delivery
// orders and settling them, stock movements, supplier invoices and purchase
// orders. Some processes are killed with SIGKILL half-way, and the server
// itself may be killed and started again on the same database while they
// work (the workstations connect again as the program does, on their next
// command).
//
// Each workstation keeps a journal of what it was told of every operation
// that writes: before the routine runs, the operation and what identifies it
// in the database (a product code of its own for every item, a token in the
// reason or history it writes, an invoice number; an order's number once
// the database gave it); after it, what the workstation was told:
//   W  written: the routine returned;
//   N  nothing written: a refusal, or a failure whose error is not the
//      data layer's "may have been written";
//   U  unknown: the data layer said it may or may not have been written, or
//      the process was killed before it was told anything.
// Afterwards the database is checked:
//   - every operation told W is in the database, every one told N is not
//     (an N found in the database is printed as "NADA GRAVADO MAS PRESENTE",
//     with the operation, the workstation and what was found);
//   - every unit of an item is in exactly one place: issued by a sale, still
//     on a tab or an order, or in the deletion audit (the quantity of its
//     code found is its quantity, or none);
//   - every sale of a workstation (FATURA.TERMINAL) is one it was told of,
//     or one of its operations left unknown; no sale twice; a paid tab's
//     header is gone; the money rows of each sale (RECARQ) add up to its
//     total, and its stock issues (ESTFIC) plus its service charge make the
//     same total; the closing report of each cash period agrees with them;
//   - the stock of the products of the back office moved exactly by the
//     movements and invoice lines present; purchase order numbers unique;
//   - no orphan rows: lines of a tab, desk order or older order whose header
//     is gone, complements of a line that is gone, stock issues and payment
//     rows of a sale that does not exist.
//
//   stress_tabs [--processes N] [--seconds S] [--kill K] [--tabs T]
//               [--server-kills N] [--tabs-only]
//
// --server-kills N: the server is killed with SIGKILL N times during the run,
// spread over it, and started again on the same database at once.
// --tabs-only: confirm, monitor and pay only (the mix of the first runs, to
// compare throughput).
//
// Exit status 0 when every check holds, 1 when one fails, 77 when no
// Firebird server is installed here. The coordinator prints the operations
// per second of the whole run and what the workstations were told.
#include "catalog/PurchaseOrders.h"
#include "catalog/StockMovement.h"
#include "catalog/SupplierInvoice.h"
#include "closing/CashPeriod.h"
#include "closing/CounterSale.h"
#include "closing/TabMaintenance.h"
#include "closing/TabMoves.h"
#include "closing/TabPayment.h"
#include "delivery/DeliveryItems.h"
#include "delivery/DeliveryStore.h"
#include "delivery/OldDeliveryOrders.h"
#include "delivery/OldDeliverySettlement.h"
#include "delivery/QuickSale.h"
#include "orders/ConfirmItem.h"
#include "orders/KitchenTickets.h"
#include "orders/OrderTabs.h"
#include "shell/Globals.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitLogon.h"
#include "stress/ClosingReconcile.h"
#include "support/FbServer.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cmath>
#include <functional>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int kMaxSteps = 5000;  // per worker, whatever the time
constexpr int kMaxWorkers = 80;

QString Six(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
// Every item a worker confirms, sells or stores is a product of its own, used
// once: the code tells in the database which operation wrote the units.
constexpr int kCodesPerWorker = 2000;
QString ItemCode(int worker, int n) { return Six(100000 + worker * 10000 + n); }
bool IsItemCode(const QString &code) {
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && code.size() == 6 && n >= 100000 && n < 100000 + kMaxWorkers * 10000;
}
QString ProductName(const QString &code) { return QStringLiteral("PRODUTO %1").arg(code); }
Money ItemPrice(int n) { return Money::fromCents(250 * (1 + n % 4) + 90); }
// The back office's products, shared by every worker.
constexpr int kStockProducts = 3;
QString StockCode(int p) { return Six(900000 + p); }
// The walk-in customer's phone of each worker's desk orders.
QString Phone(int worker, int n) { return QStringLiteral("9%1%2").arg(worker, 2, 10, QLatin1Char('0')).arg(n, 5, 10, QLatin1Char('0')); }

void Say(const QString &text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The first sentence of what the user is told of a commit whose outcome
// could not be found out: a routine that turns errors into texts (the
// kitchen monitor) tells it with these words.
QString MayHaveWrittenWords() {
    return fb::Error(QString(), fb::Error::Kind::CommitUnknown).userMessage().section(QLatin1Char('.'), 0, 0);
}

bool IsConnectionFailure(const fb::Error &e) {
    return e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::NotConnected ||
           e.kind() == fb::Error::Kind::CommitUnknown;
}

// What one operation's routine told the workstation, when it did not throw.
struct Told {
    char what = 'W';  // 'W' written, 'N' nothing written, 'U' may have been written
    QString result;   // what the routine answered (a sale number, an ID)
};
Told Written(const QString &result = {}) { return {'W', result}; }
Told NothingWritten() { return {'N', {}}; }

// The numbers a worker reports at its end.
struct Counts {
    int opened = 0, alreadyOpen = 0, stored = 0, notOpen = 0, monitor = 0, paid = 0, refused = 0, errors = 0;
    QMap<QString, int> done;  // operations that committed, by name
    QMap<QString, QPair<int, qint64>> time;  // operations tried and their milliseconds, by name
    QMap<QString, int> why;
    QMap<char, int> told;
};

class Worker {
public:
    Worker(int index, const QString &journal, quint32 seed, bool tabsOnly)
        : index_(index), seed_(seed), journal_(journal), rng_(seed), tabsOnly_(tabsOnly) {}

    int run(const QString &db, int seconds, int tabs) {
        logon_ = std::make_unique<TLogon>();
        SetLogon(logon_.get());
        // The server may be down for a moment as the workstation starts (a
        // server kill): it comes in as a workstation would, trying again.
        QElapsedTimer starting;
        starting.start();
        for (;;) {
            QString why;
            try {
                if (logon_->ConnectTo(db)) {
                    OpenCashNumber = closing::CashPeriod(*logon_).ReadState().caixa;
                    break;
                }
                why = logon_->LastConnectError();
            } catch (const fb::Error &e) {
                why = e.message();
            }
            if (starting.elapsed() > support::kHangBoundMs) {
                Say(QStringLiteral("worker %1: cannot connect: %2").arg(index_).arg(why));
                return 2;
            }
            QThread::msleep(200);
        }
        if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return 2;
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        // The run lasts its seconds, and on a machine too loaded to sell
        // within them goes on until this workstation sold once: a run
        // without a sale proves nothing. Bounded only against a hang.
        const auto sold = [this] { return counts_.paid > 0 || counts_.done.value(QStringLiteral("balcao")) > 0; };
        const auto goOn = [&] {
            const qint64 ms = clock.elapsed();
            return ms < seconds * 1000LL || (!sold() && ms < seconds * 1000LL + support::kHangBoundMs);
        };
        for (; step < kMaxSteps && nextCode_ + 2 <= kCodesPerWorker && goOn(); ++step) {
            const QString label = Six(1 + int(rng_.bounded(tabs)));
            quint32 dice = rng_.bounded(100);
            if (tabsOnly_)  // confirm, monitor and pay only, as the older runs did
                dice = dice < 55 ? 0 : dice < 65 ? 30 : 34;
            const struct {
                quint32 below;
                const char *what;
                std::function<void()> run;
            } operations[] = {
                {30, "confirma", [&] { confirm(label); }},
                {34, "monitor", [&] { queueMonitor(label); }},
                {44, "pagamento", [&] { pay(label); }},
                {51, "transferencia", [&] { move(label, Six(1 + int(rng_.bounded(tabs)))); }},
                {55, "remocao", [&] { remove(label); }},
                {57, "exclusao", [&] { cancel(label); }},
                {62, "balcao", [&] { counterSale(); }},
                {72, "delivery", [&] { deskOrder(tabs); }},
                {80, "delivery antigo", [&] { oldOrder(tabs); }},
                {88, "estoque", [&] { stockMovement(); }},
                {94, "nota fiscal", [&] { supplierInvoice(); }},
                {100, "pedido de compra", [&] { purchaseOrder(); }},
            };
            for (const auto &o : operations) {
                if (dice >= o.below)
                    continue;
                QElapsedTimer took;
                took.start();
                const auto spent = qScopeGuard([&] {
                    auto &t = counts_.time[QLatin1String(o.what)];
                    t.first += 1;
                    t.second += took.elapsed();
                });
                try {
                    o.run();
                } catch (const fb::Error &e) {
                    ++counts_.errors;
                    ++counts_.why[QStringLiteral("erro em %1: ").arg(QLatin1String(o.what)) +
                                  e.userMessage().simplified().left(100)];
                    // A user reads the message before the next command; the
                    // next command connects again.
                    if (IsConnectionFailure(e))
                        QThread::msleep(100);
                } catch (const std::runtime_error &e) {
                    // A refusal with its message: nothing was written.
                    ++counts_.refused;
                    ++counts_.why[QStringLiteral("recusa em %1: ").arg(QLatin1String(o.what)) +
                                  QString::fromUtf8(e.what()).simplified().left(70)];
                }
                break;
            }
        }
        note(QStringLiteral("T %1 %2").arg(step).arg(clock.elapsed()));
        QStringList why;
        for (auto it = counts_.why.cbegin(); it != counts_.why.cend(); ++it)
            why << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        Say(QStringLiteral("worker %1 (seed %11): opened %2 (already open %3), items %4 (tab not open %5), "
                           "monitor %6, paid %7, refused %8, errors %9%10")
                .arg(index_)
                .arg(counts_.opened)
                .arg(counts_.alreadyOpen)
                .arg(counts_.stored)
                .arg(counts_.notOpen)
                .arg(counts_.monitor)
                .arg(counts_.paid)
                .arg(counts_.refused)
                .arg(counts_.errors)
                .arg(why.isEmpty() ? QString() : QStringLiteral("\n    ") + why.join(QStringLiteral("\n    ")))
                .arg(seed_));
        QStringList done;
        for (auto it = counts_.done.cbegin(); it != counts_.done.cend(); ++it)
            done << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        Say(QStringLiteral("worker %1 committed: %2; told written %3, nothing written %4, unknown %5%6")
                .arg(index_)
                .arg(done.join(QStringLiteral(", ")))
                .arg(counts_.told.value('W'))
                .arg(counts_.told.value('N'))
                .arg(counts_.told.value('U'))
                .arg(nextCode_ + 2 > kCodesPerWorker ? QStringLiteral(" (its product codes ran out)") : QString()));
        QStringList time;
        for (auto it = counts_.time.cbegin(); it != counts_.time.cend(); ++it)
            time << QStringLiteral("%1 %2 ms").arg(it.key()).arg(double(it.value().second) / it.value().first, 0, 'f', 1);
        Say(QStringLiteral("worker %1 mean time: %2").arg(index_).arg(time.join(QStringLiteral(", "))));
        SetLogon(nullptr);
        return 0;
    }

private:
    void note(const QString &line) { journal_.write((line + QLatin1Char('\n')).toLatin1()); }

    // A token of this worker's operation, unique in the run ("03.00012").
    QString token() const { return QStringLiteral("%1.%2").arg(index_, 2, 10, QLatin1Char('0')).arg(seq_ + 1, 5, 10, QLatin1Char('0')); }
    int newItem() { return nextCode_++; }

    // Runs the write of one operation and journals what identifies it
    // (before) and what the workstation was told (after). A failure reaches
    // the caller once journalled.
    void Journalled(const char *kind, const QString &key, const std::function<Told()> &write) {
        const int seq = ++seq_;
        note(QStringLiteral("B %1 %2 %3").arg(seq).arg(QLatin1String(kind), key));
        char told = 'N';
        QString result;
        const auto answer = qScopeGuard([&] {
            note(QStringLiteral("R %1 %2 %3").arg(seq).arg(QLatin1Char(told)).arg(result).trimmed());
            ++counts_.told[told];
        });
        try {
            const Told t = write();
            told = t.what;
            result = t.result;
        } catch (const fb::Error &e) {
            told = e.mayHaveWritten() ? 'U' : 'N';
            throw;
        }
    }

    void confirm(const QString &label) {
        const int n = newItem();
        orders::TabItemToStore item;
        item.label = label;
        item.waiter = 1 + int(rng_.bounded(2));
        item.code = ItemCode(index_, n);
        item.name = ProductName(item.code);
        item.quantity = 1 + int(rng_.bounded(3));
        item.price = ItemPrice(n).toDouble();
        item.printer = QStringLiteral("0");
        if (rng_.bounded(4) == 0)
            item.complements.append({QStringLiteral("SEM CEBOLA"), 0.0, 1});
        Journalled("confirma", QStringLiteral("%1 %2 %3").arg(item.code).arg(item.quantity).arg(label), [&] {
            if (orders::OrderTabs::OpenTab(label, QDateTime::currentDateTime()) ==
                orders::OrderTabs::OpenResult::Opened)
                ++counts_.opened;
            else
                ++counts_.alreadyOpen;
            const std::optional<orders::StoredLine> line = orders::StoreTabItem(item);
            if (!line) {  // the window says the tab is not open
                ++counts_.notOpen;
                return NothingWritten();
            }
            ++counts_.stored;
            ++counts_.done[QStringLiteral("confirma")];
            return Written(QString::number(line->id));
        });
    }

    // A kitchen ticket of the tab queued on the monitor, as the order screen
    // does when the kitchen printer is "Monitor Cozinha".
    void queueMonitor(const QString &label) {
        const orders::KitchenTab tab = orders::KitchenTab::Read(label);
        if (!tab.found)
            return;
        const fb::Result header =
            logon_->Connection().execute(QStringLiteral("select id from cabmesa where mesa = ?"), {label});
        if (header.rows.isEmpty())
            return;
        TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
        buffer.add(QStringLiteral("PEDIDO"));
        orders::KitchenItem k;
        k.quantity = 1;
        k.name = QStringLiteral("MONITOR ") + token();
        Journalled("monitor", QStringLiteral("%1 %2").arg(k.name.mid(8)).arg(header.rows[0][0].toInt()), [&] {
            const orders::KitchenRoute route =
                orders::RouteKitchenTicket(buffer, 1, {k}, tab, QStringLiteral("1"), orders::KitchenSend::Ticket);
            if (route.ok()) {
                ++counts_.monitor;
                return Written();
            }
            const QString failures = route.failures.join(QLatin1Char(' '));
            ++counts_.why[QStringLiteral("monitor: ") + failures.simplified().left(80)];
            return failures.contains(MayHaveWrittenWords()) ? Told{'U', {}} : NothingWritten();
        });
    }

    void pay(const QString &label) {
        fb::Attachment &att = logon_->Connection();
        const fb::Result header = att.execute(QStringLiteral("select id from cabmesa where mesa = ?"), {label});
        if (header.rows.isEmpty())
            return;
        closing::TabPaymentInput in;
        in.tabKey = label;
        in.tabId = header.rows[0][0].toInt();
        const fb::Result lines =
            att.execute(QStringLiteral("select id, quant, valor, codigo from mesa where mesa = ? order by id"), {label});
        if (lines.rows.isEmpty())
            return;
        Money items;
        QStringList codes;
        for (const auto &row : lines.rows) {
            const Money price = Money::fromDouble(row[2].toDouble());
            in.shownItems.append({row[0].toInt(), row[1].toDouble(), price});
            items += price.times(row[1].toDouble());
            codes << row[3].toString().trimmed();
        }
        in.subtotal = items;
        in.service = items.percent(10);
        in.totalToPay = in.subtotal + in.service;
        in.customerCode = QStringLiteral("1");
        in.people = QStringLiteral("1");
        in.dueDate = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
        in.cashDate = in.dueDate;
        in.terminal = QString::number(index_ + 1);
        in.ticketFlag = QStringLiteral("S");
        // Sometimes two payment forms, sometimes change to give back.
        const quint32 how = rng_.bounded(3);
        if (how == 0 && in.totalToPay > Money::fromCents(100))
            in.lines = {{4, QStringLiteral("CARTAO"), Money::fromCents(100), true},
                        {1, QStringLiteral("DINHEIRO"), in.totalToPay - Money::fromCents(100), true}};
        else if (how == 1)
            in.lines = {{1, QStringLiteral("DINHEIRO"), in.totalToPay + Money::fromCents(500), true}};
        else
            in.lines = {{1, QStringLiteral("DINHEIRO"), in.totalToPay, true}};
        Journalled("pagamento", QStringLiteral("%1 %2 %3").arg(in.tabId).arg(label, codes.join(QLatin1Char(','))), [&] {
            const closing::PaidSale sale = closing::PayTab(*logon_, in);
            ++counts_.paid;
            ++counts_.done[QStringLiteral("pagamento")];
            return Written(QStringLiteral("%1 %2").arg(sale.number).arg(in.totalToPay.cents()));
        });
    }

    // Some units of one line of the tab go to another tab (opened for it
    // when needed), as the move window does.
    void move(const QString &origin, const QString &target) {
        fb::Attachment &att = logon_->Connection();
        const fb::Result lines = att.execute(QStringLiteral("select id, quant from mesa where mesa = ? order by id"), {origin});
        if (lines.rows.isEmpty() || origin == target)
            return;
        const auto &line = lines.rows[int(rng_.bounded(quint32(lines.rows.size())))];
        const double quant = line[1].toDouble();
        closing::MoveItemsInput in;
        in.origin = origin;
        in.target = target;
        in.reason = QLatin1Char('T') + token();
        in.authoriser = QStringLiteral("GERENTE");
        in.items = {{line[0].toInt(), rng_.bounded(2) == 0 || quant <= 1 ? quant : 1.0}};
        Journalled("transferencia", in.reason, [&] {
            closing::OpenMoveTarget(att, target);
            closing::MoveItems(att, in);
            ++counts_.done[QStringLiteral("transferencia")];
            return Written();
        });
    }

    // One unit of one line, or the whole line, removed with its audit row.
    void remove(const QString &label) {
        QVector<closing::RemovalLine> lines = closing::ReadRemovalLines(*logon_, label);
        if (lines.isEmpty())
            return;
        closing::RemovalLine &l = lines[int(rng_.bounded(quint32(lines.size())))];
        l.remove = rng_.bounded(2) == 0 || l.available <= 1 ? l.available : 1.0;
        if (l.remove <= 0)
            return;
        const QString reason = QLatin1Char('R') + token();
        Journalled("remocao", reason, [&] {
            closing::RemoveItems(*logon_, {label, reason, QStringLiteral("GERENTE"), QDateTime::currentDateTime(), {l}});
            ++counts_.done[QStringLiteral("remocao")];
            return Written();
        });
    }

    void cancel(const QString &label) {
        if (logon_->Connection().execute(QStringLiteral("select id from cabmesa where mesa = ?"), {label}).rows.isEmpty())
            return;
        const QString reason = QLatin1Char('X') + token();
        Journalled("exclusao", reason, [&] {
            closing::CancelTab(*logon_, {label, reason, QStringLiteral("GERENTE"), QDateTime::currentDateTime()});
            ++counts_.done[QStringLiteral("exclusao")];
            return Written();
        });
    }

    // A counter sale of this worker's products, paid in cash.
    void counterSale() {
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        Money total;
        QStringList key;
        for (int k = 1 + int(rng_.bounded(2)); k > 0; --k) {
            const int n = newItem();
            const QString code = ItemCode(index_, n);
            const double quant = 1 + int(rng_.bounded(2));
            in.items.append({code, ProductName(code), quant, ItemPrice(n)});
            total += ItemPrice(n).times(quant);
            key << QStringLiteral("%1:%2").arg(code).arg(quant);
        }
        in.lines = {{1, QStringLiteral("DINHEIRO"), total, true}};
        in.customerCode = QStringLiteral("1");
        in.ticketText = QStringLiteral("0");
        in.rights = 0x7fffffff;
        in.terminal = QString::number(index_ + 1);
        Journalled("balcao", key.join(QLatin1Char(',')), [&] {
            const closing::ClosedSale sale = closing::CloseCounterSale(*logon_, in);
            ++counts_.done[QStringLiteral("balcao")];
            return Written(QString::number(sale.number));
        });
    }

    // A desk order of one of a few phones: an item stored on it, or the
    // order invoiced in a quick sale paid in cash.
    void deskOrder(int tabs) {
        fb::Attachment &att = logon_->Connection();
        const QString phone = Phone(index_, 1 + int(rng_.bounded(quint32(std::max(1, tabs / 2)))));
        if (rng_.bounded(3) != 0) {
            const int n = newItem();
            delivery::DeliveryItem item;
            item.code = ItemCode(index_, n);
            item.name = ProductName(item.code);
            item.quantity = 1 + int(rng_.bounded(2));
            item.price = ItemPrice(n);
            item.printer = QStringLiteral("1");
            Journalled("item-delivery", QStringLiteral("%1 %2 %3").arg(item.code).arg(item.quantity).arg(phone), [&] {
                const delivery::OpenedOrder order = delivery::OpenOrder(
                    att, phone, QStringLiteral("CLIENTE %1").arg(phone), QDateTime::currentDateTime());
                item.order = QString::number(order.id);
                delivery::StoreDeliveryItem(item);
                ++counts_.done[QStringLiteral("item delivery")];
                return Written();
            });
            return;
        }
        // Any workstation's order: the desk lists them all.
        const QVector<delivery::DeskOrder> orders = delivery::LoadOrders(att);
        if (orders.isEmpty())
            return;
        const delivery::DeskOrder &o = orders[int(rng_.bounded(quint32(orders.size())))];
        const delivery::QuickSaleOrder order = delivery::ReadDeskOrder(att, o, QString());
        if (order.lines.isEmpty())
            return;
        delivery::QuickSaleInput in;
        in.orderId = order.id;
        in.customerCode = order.phone;
        in.customerName = order.customerName;
        in.lines = order.lines;
        // The fee as the desk handed it over, as the payment screen takes it.
        in.feeLine = delivery::TakeFeeLine(in.lines);
        in.fee = in.feeLine.value;
        in.itemsTotal = order.total - in.fee;
        in.delivery = true;
        delivery::PaymentForm cash;
        cash.cd = 1;
        cash.nome = QStringLiteral("DINHEIRO");
        in.payments = {{cash, order.total}};
        in.terminal = QString::number(index_ + 1);
        QStringList codes;
        for (const delivery::QuickSaleLine &l : order.lines)
            codes << l.codigo.trimmed();
        Journalled("venda-rapida", QStringLiteral("%1 %2").arg(order.id).arg(codes.join(QLatin1Char(','))), [&] {
            const delivery::QuickSaleResult sale = delivery::InvoiceQuickSale(*logon_, in);
            ++counts_.done[QStringLiteral("venda rapida")];
            return Written(QString::number(sale.number));
        });
    }

    // An older delivery order: created, an item stored on one, or one settled.
    void oldOrder(int tabs) {
        fb::Attachment &att = logon_->Connection();
        const fb::Result open = att.execute(QStringLiteral("select id from deliped order by id"));
        const quint32 dice = rng_.bounded(10);
        if (open.rows.size() < std::max(2, tabs / 2) && dice < 2) {
            int id = 0;
            Journalled("pedido-antigo", QStringLiteral("-"), [&] {
                id = delivery::CreateOldOrder(att, QTime::currentTime());
                return Written(QString::number(id));
            });
            delivery::OldOrderHeader h;
            h.id = id;
            h.phone = QStringLiteral("1");
            h.nome = QLatin1Char('C') + token();
            h.courier = 1;
            h.feeRow = 1;
            Journalled("cabecalho-antigo", QStringLiteral("%1 %2").arg(id).arg(h.nome), [&] {
                if (!delivery::SaveOldOrderHeader(att, h))
                    return NothingWritten();  // the order is gone
                ++counts_.done[QStringLiteral("pedido antigo")];
                return Written();
            });
            return;
        }
        if (open.rows.isEmpty())
            return;
        const int id = open.rows[int(rng_.bounded(quint32(open.rows.size())))][0].toInt();
        if (dice < 7) {
            const int n = newItem();
            delivery::OldItemToStore item;
            item.code = ItemCode(index_, n);
            item.name = ProductName(item.code);
            item.quantity = 1 + int(rng_.bounded(2));
            item.price = ItemPrice(n);
            Journalled("item-antigo", QStringLiteral("%1 %2 %3").arg(item.code).arg(item.quantity).arg(id), [&] {
                const int line = delivery::StoreOldOrderItem(att, id, QStringLiteral("1"), item);
                ++counts_.done[QStringLiteral("item delivery antigo")];
                return Written(QString::number(line));
            });
            return;
        }
        QStringList codes;
        for (const delivery::OldOrderItem &i : delivery::ReadOldOrderItems(att, id))
            codes << i.code;
        delivery::OldSettlementInput in;
        in.orderId = id;
        in.terminal = QString::number(index_ + 1);
        Journalled("fechamento-antigo", QStringLiteral("%1 %2").arg(id).arg(codes.isEmpty() ? QStringLiteral("-") : codes.join(QLatin1Char(','))), [&] {
            const delivery::OldSettlementResult sale = delivery::SettleOldOrder(*logon_, in);
            ++counts_.done[QStringLiteral("fechamento delivery antigo")];
            return Written(QString::number(sale.number));
        });
    }

    // An entry or an exit of a back-office product.
    void stockMovement() {
        catalog::StockMovementInput in;
        in.code = StockCode(1 + int(rng_.bounded(kStockProducts)));
        in.date = QDate::currentDate();
        in.history = QLatin1Char('E') + token();
        in.kind = rng_.bounded(2) == 0 ? catalog::MovementKind::Entry : catalog::MovementKind::Exit;
        in.quantity = 1 + int(rng_.bounded(3));
        in.price = Money::fromCents(500);
        in.cost = Money::fromCents(300);
        const bool entry = in.kind == catalog::MovementKind::Entry;
        Journalled("estoque", QStringLiteral("%1 %2 %3").arg(in.history, in.code).arg(entry ? in.quantity : -in.quantity), [&] {
            catalog::StockMovement(logon_->Connection()).Record(in);
            ++counts_.done[QStringLiteral("estoque")];
            return Written();
        });
    }

    // An invoice of two back-office products, under a number of its own.
    void supplierInvoice() {
        catalog::SupplierInvoice inv;
        inv.number = QString::number(500000000 + index_ * 100000 + seq_ + 1);
        inv.date = QDate::currentDate();
        QStringList key;
        for (int n = 0; n < 2; ++n) {
            catalog::InvoiceLine l;
            l.code = StockCode(1 + int(rng_.bounded(kStockProducts)));
            l.quantity = 1 + int(rng_.bounded(3));
            l.cost = Money::fromCents(250);
            inv.lines.append(l);
            key << QStringLiteral("%1:%2").arg(l.code).arg(l.quantity);
        }
        Journalled("nota-fiscal", QStringLiteral("%1 %2").arg(inv.number, key.join(QLatin1Char(','))), [&] {
            catalog::SupplierInvoicePosting(logon_->Connection()).Post(inv);
            ++counts_.done[QStringLiteral("nota fiscal")];
            return Written();
        });
    }

    void purchaseOrder() {
        fb::Attachment &att = logon_->Connection();
        int number = 0;
        Journalled("pedido-compra", QStringLiteral("-"), [&] {
            number = catalog::NewPurchaseOrder(att);
            return Written(QString::number(number));
        });
        catalog::PurchaseLineEntry line;
        line.code = StockCode(1 + int(rng_.bounded(kStockProducts)));
        line.quantity = 1 + int(rng_.bounded(5));
        line.cost = Money::fromCents(200);
        Journalled("linha-compra", QStringLiteral("%1 %2").arg(number).arg(line.code), [&] {
            const int id = catalog::AddPurchaseLine(att, number, line);
            ++counts_.done[QStringLiteral("pedido de compra")];
            return Written(QString::number(id));
        });
    }

    int index_;
    quint32 seed_;
    QFile journal_;
    QRandomGenerator rng_;
    bool tabsOnly_ = false;
    std::unique_ptr<TLogon> logon_;
    Counts counts_;
    int seq_ = 0;       // operations journalled
    int nextCode_ = 0;  // item codes used
};

// ---- the coordinator ----------------------------------------------------------------

// One journalled operation.
struct Op {
    int worker = 0;
    int seq = 0;
    QString kind;
    QStringList key;     // what identifies it, as the worker wrote it
    char told = 'U';     // 'U' too when the worker died before it was told anything
    QStringList result;  // what the routine answered
    QString what() const {
        return QStringLiteral("%1 #%2 da estação %3 (%4)").arg(kind).arg(seq).arg(worker).arg(key.join(QLatin1Char(' ')));
    }
    QString toldText() const {
        return told == 'W' ? QStringLiteral("dito 'gravado'")
                           : told == 'N' ? QStringLiteral("dito 'nada foi gravado'")
                                         : QStringLiteral("sem resposta certa");
    }
};

struct Journal {
    QVector<Op> ops;
    qint64 steps = 0, elapsedMs = 0;
};

Journal ReadJournal(const QString &path, int worker) {
    Journal j;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return j;
    QHash<int, int> bySeq;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QStringList w = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() >= 3 && w[0] == QLatin1String("B")) {
            Op op;
            op.worker = worker;
            op.seq = w[1].toInt();
            op.kind = w[2];
            op.key = w.mid(3);
            bySeq.insert(op.seq, int(j.ops.size()));
            j.ops.append(op);
        } else if (w.size() >= 3 && w[0] == QLatin1String("R") && bySeq.contains(w[1].toInt()) && w[2].size() == 1) {
            Op &op = j.ops[bySeq.value(w[1].toInt())];
            op.told = w[2].at(0).toLatin1();
            op.result = w.mid(3);
        } else if (w.size() == 3 && w[0] == QLatin1String("T")) {
            j.steps = w[1].toLongLong();
            j.elapsedMs = w[2].toLongLong();
        }
    }
    return j;
}

class Checker {
public:
    explicit Checker(fb::Attachment &att) : att_(att) {}

    void expect(bool ok, const QString &what) {
        if (!ok) {
            ++failures_;
            Say(QStringLiteral("FALHA: ") + what);
        }
    }
    int failures() const { return failures_; }

    qint64 Cents(const QVariant &v) { return v.isNull() ? 0 : qint64(std::llround(v.toDouble() * 100.0)); }
    fb::Result Rows(const QString &sql, const QVariantList &p = {}) { return att_.execute(sql, p); }
    int Count(const QString &sql, const QVariantList &p = {}) { return Rows(sql, p).rows.value(0).value(0).toInt(); }
    // A first column of texts and a second of numbers, as a map.
    QMap<QString, double> Sums(const QString &sql) {
        QMap<QString, double> out;
        for (const auto &r : Rows(sql).rows)
            out[r[0].toString().trimmed()] += r[1].toDouble();
        return out;
    }

    // What the workstation was told of an operation against what the
    // database holds of it: `found` of `whole` (0 or whole when it was
    // written whole or not at all).
    void told(const Op &op, double found, double whole, const QString &foundText) {
        const bool none = std::abs(found) < 1e-6, all = std::abs(found - whole) < 1e-6;
        if (op.told == 'W' && !all) {
            ++writtenMissing_;
            expect(false, QStringLiteral("GRAVADO MAS AUSENTE: %1: %2, encontrado %3").arg(op.what(), op.toldText(), foundText));
        } else if (op.told == 'N' && !none) {
            ++nothingPresent_;
            expect(false, QStringLiteral("NADA GRAVADO MAS PRESENTE: %1: %2, encontrado %3").arg(op.what(), op.toldText(), foundText));
        } else if (!none && !all) {
            expect(false, QStringLiteral("GRAVADO EM PARTE: %1: %2, encontrado %3").arg(op.what(), op.toldText(), foundText));
        } else if (op.told == 'U') {
            ++(all ? unknownWritten_ : unknownNot_);
        }
    }

    void run(const QVector<Journal> &journals) {
        QVector<Op> ops;
        for (const Journal &j : journals)
            ops += j.ops;
        ops_ = int(ops.size());
        for (const Op &op : ops)
            ++toldCount_[op.told];

        // No sale twice; each sale's money.
        for (const auto &r : Rows(QStringLiteral("select nota, count(*) from fatura group by nota having count(*) > 1")).rows)
            expect(false, QStringLiteral("a venda %1 tem %2 linhas FATURA").arg(r[0].toInt()).arg(r[1].toInt()));
        const fb::Result sales = Rows(QStringLiteral(
            "select f.nota, f.valor, "
            "(select sum(r.valor) from recarq r where r.nfiscal = f.nota), "
            "(select sum(e.saida * e.valor) from estfic e where e.pedido = f.nota), "
            "(select sum(s.valor) from servico s where s.controle = f.nota), f.terminal "
            "from fatura f"));
        for (const auto &r : sales.rows) {
            const qint64 total = Cents(r[1]);
            expect(Cents(r[2]) == total, QStringLiteral("venda %1: total %2, RECARQ soma %3").arg(r[0].toInt()).arg(total).arg(Cents(r[2])));
            expect(Cents(r[3]) + Cents(r[4]) == total,
                   QStringLiteral("venda %1: total %2, itens em ESTFIC %3 + serviço %4")
                       .arg(r[0].toInt()).arg(total).arg(Cents(r[3])).arg(Cents(r[4])));
        }
        sales_ = int(sales.rows.size());
        expect(sales_ > 0, QStringLiteral("nenhuma venda foi feita: a carga não provou nada"));

        checkUnits(ops);
        checkSales(ops, sales);
        checkTokens(ops);
        checkStock(ops);
        checkNumbered(ops);

        // No orphans.
        const struct {
            const char *what, *sql;
        } orphans[] = {
            {"linhas MESA sem comanda", "select count(*) from mesa m where m.mesa not starting with 'D' and not exists (select 1 from cabmesa c where c.mesa = m.mesa)"},
            {"linhas MESA sem pedido de delivery antigo", "select count(*) from mesa m where m.mesa starting with 'D' and not exists (select 1 from deliped d where 'D' || d.id = m.mesa)"},
            {"itens DELIITEM sem pedido", "select count(*) from deliitem i where not exists (select 1 from delivere d where cast(d.id as varchar(14)) = i.pedido and d.fone is not null)"},
            {"complementos ACOMPMESA sem linha", "select count(*) from acompmesa a where not exists (select 1 from mesa m where m.id = a.idmesa)"},
            {"linhas COZINHA2 sem comanda", "select count(*) from cozinha2 k where k.mesa not starting with 'D' and not exists (select 1 from cabmesa c where c.mesa = k.mesa)"},
            {"baixas ESTFIC sem venda", "select count(*) from estfic e where e.pedido is not null and not exists (select 1 from fatura f where f.nota = e.pedido)"},
            {"RECARQ sem venda", "select count(*) from recarq r where not exists (select 1 from fatura f where f.nota = r.nfiscal)"},
        };
        for (const auto &o : orphans) {
            const int n = Count(QString::fromLatin1(o.sql));
            expect(n == 0, QStringLiteral("%1: %2").arg(QLatin1String(o.what)).arg(n));
        }
        for (const auto &r : Rows(QStringLiteral("select codigo, count(*) from compras group by codigo having count(*) > 1")).rows)
            expect(false, QStringLiteral("o pedido de compra %1 tem %2 cabecalhos").arg(r[0].toInt()).arg(r[1].toInt()));
    }

    int sales() const { return sales_; }
    QString summary() const {
        return QStringLiteral("%1 operations journalled: told written %2, nothing written %3, unknown %4 "
                              "(found written %5, not written %6); told written but missing %7, "
                              "told nothing written but present %8")
            .arg(ops_)
            .arg(toldCount_.value('W'))
            .arg(toldCount_.value('N'))
            .arg(toldCount_.value('U'))
            .arg(unknownWritten_)
            .arg(unknownNot_)
            .arg(writtenMissing_)
            .arg(nothingPresent_);
    }

private:
    // Every unit of an item is in one place: issued by a sale, still on a
    // tab or an order, or in the deletion audit; all of its quantity when
    // its operation wrote it, none when it did not.
    void checkUnits(const QVector<Op> &ops) {
        QMap<QString, double> found = Sums(QStringLiteral("select codigo, sum(saida) from estfic where saida is not null group by codigo"));
        for (const QString &sql : {QStringLiteral("select codigo, sum(quant) from mesa group by codigo"),
                                   QStringLiteral("select codigo, sum(quant) from deliitem group by codigo")}) {
            const QMap<QString, double> open = Sums(sql);
            for (const auto &[code, q] : open.asKeyValueRange())
                found[code] += q;
        }
        const QMap<QString, double> audited =
            Sums(QStringLiteral("select nomeproduto, sum(quant) from itemdelete group by nomeproduto"));
        for (const auto &[name, q] : audited.asKeyValueRange())
            found[name.section(QLatin1Char(' '), -1)] += q;
        QSet<QString> journalled;
        for (const Op &op : ops) {
            QVector<QPair<QString, double>> items;
            if (op.kind == QLatin1String("confirma") || op.kind == QLatin1String("item-delivery") ||
                op.kind == QLatin1String("item-antigo"))
                items.append({op.key.value(0), op.key.value(1).toDouble()});
            else if (op.kind == QLatin1String("balcao"))
                for (const QString &pair : op.key.value(0).split(QLatin1Char(',')))
                    items.append({pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1).toDouble()});
            for (const auto &[code, q] : items) {
                journalled.insert(code);
                told(op, found.value(code), q, QStringLiteral("%1 de %2 unidades do produto %3").arg(found.value(code)).arg(q).arg(code));
            }
        }
        for (const auto &[code, q] : found.asKeyValueRange())
            expect(!IsItemCode(code) || journalled.contains(code) || std::abs(q) < 1e-6,
                   QStringLiteral("%1 unidades do produto %2, que nenhuma operação anotou").arg(q).arg(code));
    }

    // Every sale is one a workstation was told of, or one of its operations
    // left unknown; a sale told of is there, and a paid tab is gone.
    void checkSales(const QVector<Op> &ops, const fb::Result &sales) {
        QMap<int, int> terminalOf;
        for (const auto &r : sales.rows)
            terminalOf.insert(r[0].toInt(), r[5].toInt());
        QMultiMap<int, QString> codesOf;  // sale -> item codes it issued
        for (const auto &r : Rows(QStringLiteral("select distinct pedido, codigo from estfic where pedido is not null")).rows)
            codesOf.insert(r[0].toInt(), r[1].toString().trimmed());
        const QSet<QString> saleKinds{QStringLiteral("pagamento"), QStringLiteral("balcao"), QStringLiteral("venda-rapida"),
                                      QStringLiteral("fechamento-antigo")};
        QSet<int> toldSales;
        QMap<int, int> tabPaid;
        for (const Op &op : ops) {
            if (!saleKinds.contains(op.kind) || op.told != 'W')
                continue;
            const int sale = op.result.value(0).toInt();
            toldSales.insert(sale);
            told(op, terminalOf.contains(sale) ? 1 : 0, 1,
                 terminalOf.contains(sale) ? QStringLiteral("a venda %1").arg(sale) : QStringLiteral("nenhuma venda %1").arg(sale));
            expect(!terminalOf.contains(sale) || terminalOf.value(sale) == op.worker + 1,
                   QStringLiteral("%1: a venda %2 é do terminal %3").arg(op.what()).arg(sale).arg(terminalOf.value(sale)));
            if (op.kind == QLatin1String("pagamento")) {
                const int tab = op.key.value(0).toInt();
                ++tabPaid[tab];
                const fb::Result f = Rows(QStringLiteral("select max(valor) from fatura where nota = ?"), {sale});
                expect(Cents(f.rows[0][0]) == op.result.value(1).toLongLong(),
                       QStringLiteral("a venda %1 vale %2 e foi paga por %3 centavos").arg(sale).arg(Cents(f.rows[0][0])).arg(op.result.value(1)));
                expect(Count(QStringLiteral("select count(*) from cabmesa where id = ?"), {tab}) == 0,
                       QStringLiteral("a comanda id %1 foi paga e continua aberta").arg(tab));
            }
        }
        for (const auto &[tab, n] : tabPaid.asKeyValueRange())
            expect(n == 1, QStringLiteral("a comanda id %1 foi paga %2 vezes").arg(tab).arg(n));

        // A sale nobody was told of: the operation of its workstation whose
        // items it issued.
        for (const auto &[sale, terminal] : terminalOf.asKeyValueRange()) {
            if (toldSales.contains(sale))
                continue;
            const QList<QString> codes = codesOf.values(sale);
            const Op *source = nullptr;
            for (const Op &op : ops) {
                if (op.worker + 1 != terminal || !saleKinds.contains(op.kind) || op.told == 'W')
                    continue;
                QStringList keyCodes = op.kind == QLatin1String("balcao") ? QStringList() : op.key.value(op.kind == QLatin1String("pagamento") ? 2 : 1).split(QLatin1Char(','));
                if (op.kind == QLatin1String("balcao"))
                    for (const QString &pair : op.key.value(0).split(QLatin1Char(',')))
                        keyCodes << pair.section(QLatin1Char(':'), 0, 0);
                bool shares = false;
                for (const QString &c : codes)
                    shares = shares || (IsItemCode(c) && keyCodes.contains(c));
                if (shares && (!source || op.told == 'U'))
                    source = &op;
            }
            if (source)
                told(*source, 1, 1, QStringLiteral("a venda %1 com os seus itens").arg(sale));
            else
                expect(false, QStringLiteral("a venda %1 do terminal %2, que nenhuma operação anotou").arg(sale).arg(terminal));
        }
    }

    // Operations found by the token they wrote into an audit, a history or
    // a monitor row.
    void checkTokens(const QVector<Op> &ops) {
        const struct {
            const char *kind, *sql;
        } byToken[] = {
            {"transferencia", "select count(*) from log where motivo containing ?"},
            {"remocao", "select count(*) from log where motivo containing ?"},
            {"exclusao", "select count(*) from log where motivo containing ?"},
            {"estoque", "select count(*) from estfic where historico = ?"},
            {"monitor", "select count(*) from cozinha2 where produto = 'MONITOR ' || ?"},
        };
        for (const Op &op : ops)
            for (const auto &t : byToken) {
                if (op.kind != QLatin1String(t.kind))
                    continue;
                const int n = Count(QString::fromLatin1(t.sql), {op.key.value(0)});
                expect(n <= 1, QStringLiteral("%1: gravado %2 vezes").arg(op.what()).arg(n));
                // A monitor row goes with its tab when the tab is paid or
                // cancelled: a tab gone tells nothing of it.
                if (op.kind == QLatin1String("monitor") && n == 0 && op.told == 'W' &&
                    Count(QStringLiteral("select count(*) from cabmesa where id = ?"), {op.key.value(1).toInt()}) == 0)
                    continue;
                told(op, n > 0 ? 1 : 0, 1, n > 0 ? QStringLiteral("a sua linha") : QStringLiteral("nenhuma linha"));
            }
    }

    // The back office's stock moved exactly by the movements and invoice
    // lines present.
    void checkStock(const QVector<Op> &ops) {
        QMap<QString, double> moved;
        for (const Op &op : ops) {
            if (op.kind == QLatin1String("estoque") &&
                Count(QStringLiteral("select count(*) from estfic where historico = ?"), {op.key.value(0)}) > 0)
                moved[op.key.value(1)] += op.key.value(2).toDouble();
            if (op.kind != QLatin1String("nota-fiscal"))
                continue;
            const int lines = Count(QStringLiteral("select count(*) from estfic where nfiscal = ? and historico starting with 'NF:'"),
                                    {op.key.value(0).toInt()});
            const QStringList pairs = op.key.value(1).split(QLatin1Char(','));
            told(op, lines, pairs.size(), QStringLiteral("%1 de %2 linhas").arg(lines).arg(pairs.size()));
            if (lines > 0)
                for (const QString &pair : pairs)
                    moved[pair.section(QLatin1Char(':'), 0, 0)] += pair.section(QLatin1Char(':'), 1).toDouble();
        }
        for (int p = 1; p <= kStockProducts; ++p) {
            const QString code = StockCode(p);
            const double net = Rows(QStringLiteral("select coalesce(sum(coalesce(entrada, 0) - coalesce(saida, 0)), 0) from estfic where codigo = ?"), {code}).rows[0][0].toDouble();
            expect(std::abs(net - moved.value(code)) < 1e-6,
                   QStringLiteral("estoque %1: movido %2, no ESTFIC %3").arg(code).arg(moved.value(code)).arg(net));
        }
    }

    // Orders whose number the database gives: a created one told of is
    // there (or, an older delivery order, settled since); one nobody was
    // told of must be matched by a creation left unknown.
    void checkNumbered(const QVector<Op> &ops) {
        const struct {
            const char *kind, *sql, *gone, *what;
        } numbered[] = {
            {"pedido-compra", "select codigo from compras", nullptr, "pedidos de compra"},
            {"pedido-antigo", "select id from deliped", "fechamento-antigo", "pedidos de delivery antigos"},
        };
        for (const auto &n : numbered) {
            QSet<int> present;
            for (const auto &r : Rows(QString::fromLatin1(n.sql)).rows)
                present.insert(r[0].toInt());
            // Orders a settlement may have taken (one told it wrote nothing
            // and did is the sales' check's to tell).
            QSet<int> settled;
            for (const Op &op : ops)
                if (n.gone && op.kind == QLatin1String(n.gone))
                    settled.insert(op.key.value(0).toInt());
            QSet<int> toldOf;
            int unknown = 0;
            QStringList nothing;
            for (const Op &op : ops) {
                if (op.kind != QLatin1String(n.kind))
                    continue;
                if (op.told == 'W') {
                    const int number = op.result.value(0).toInt();
                    toldOf.insert(number);
                    told(op, present.contains(number) || settled.contains(number) ? 1 : 0, 1,
                         present.contains(number) ? QStringLiteral("o número %1").arg(number) : QStringLiteral("nenhum número %1").arg(number));
                } else if (op.told == 'U') {
                    ++unknown;
                } else {
                    nothing << op.what();
                }
            }
            QStringList extra;
            for (int number : present)
                if (!toldOf.contains(number))
                    extra << QString::number(number);
            if (extra.size() > unknown) {
                nothingPresent_ += int(extra.size()) - unknown;
                expect(false, QStringLiteral("NADA GRAVADO MAS PRESENTE: %1 %2 que nenhuma estação soube gravados, "
                                             "%3 criações sem resposta certa; ditas 'nada foi gravado': %4")
                                  .arg(QLatin1String(n.what), extra.join(QLatin1Char(' ')))
                                  .arg(unknown)
                                  .arg(nothing.join(QStringLiteral("; "))));
            }
        }
        // The line of a purchase order and the header of an older delivery
        // order: by the order's number.
        for (const Op &op : ops) {
            if (op.kind == QLatin1String("linha-compra")) {
                const int n = Count(QStringLiteral("select count(*) from compped where codped = ?"), {op.key.value(0).toInt()});
                told(op, n, 1, QStringLiteral("%1 linhas no pedido").arg(n));
            } else if (op.kind == QLatin1String("cabecalho-antigo")) {
                const fb::Result r = Rows(QStringLiteral("select nome from deliped where id = ?"), {op.key.value(0).toInt()});
                if (r.rows.isEmpty())
                    continue;  // settled since: its name went with it
                const bool saved = r.rows[0][0].toString().trimmed() == op.key.value(1);
                told(op, saved ? 1 : 0, 1, QStringLiteral("o nome '%1'").arg(r.rows[0][0].toString().trimmed()));
            }
        }
    }

    fb::Attachment &att_;
    int failures_ = 0;
    int sales_ = 0;
    int ops_ = 0;
    QMap<char, int> toldCount_;
    int writtenMissing_ = 0, nothingPresent_ = 0, unknownWritten_ = 0, unknownNot_ = 0;
};

void Seed(fb::Attachment &att, int workers) {
    fb::Transaction tra(att);
    att.execute(QStringLiteral("delete from contcaixa"), {}, &tra);
    att.execute(QStringLiteral("insert into contcaixa (caixa, numedador) values (3, 3)"), {}, &tra);
    for (int w = 1; w <= 2; ++w)
        att.execute(QStringLiteral("update or insert into vendedor (codigo, nome) values (?, ?) matching (codigo)"),
                    {w, QStringLiteral("GARCOM %1").arg(w)}, &tra);
    // The walk-in customer, a district without fee
    // and a courier for the older delivery orders.
    att.execute(QStringLiteral("update or insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR') matching (codigo)"), {}, &tra);
    // The payment forms the workers pay with: cash, and a card for split payments.
    for (const auto &[cd, nome] : {std::pair{1, QStringLiteral("DINHEIRO")}, std::pair{4, QStringLiteral("CARTAO")}})
        if (att.execute(QStringLiteral("select count(*) from formapaga where cd = ?"), {cd}, &tra).rows[0][0].toInt() == 0)
            att.execute(QStringLiteral("insert into formapaga (id, cd, nome, valor, bx, dav) "
                                       "values (gen_id(formapaga, 1), ?, ?, 0, 'S', 'N')"), {cd, nome}, &tra);
    att.execute(QStringLiteral("update or insert into entrega (id, bairro, taxa) values (1, 'LOJA', 0) matching (id)"), {}, &tra);
    att.execute(QStringLiteral("update or insert into delicad (id, codigo, nome) values (1, 1, 'MOTO') matching (id)"), {}, &tra);
    att.execute(QStringLiteral("update empresa set scl5 = 0"), {}, &tra);
    if (att.execute(QStringLiteral("select count(*) from empresa"), {}, &tra).rows[0][0].toInt() == 0)
        att.execute(QStringLiteral("insert into empresa (id, titulo, scl5) values (1, 'STRESS', 0)"), {}, &tra);
    for (int p = 1; p <= kStockProducts; ++p)
        att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo, medio, juntar, clas) "
                                   "values (gen_id(produtos, 1), ?, ?, 5, 3, 3, 'N', '0')"),
                    {StockCode(p), QStringLiteral("ESTOQUE %1").arg(p)}, &tra);
    // Each worker's item products (see ItemCode, ProductName, ItemPrice).
    for (int w = 0; w < workers; ++w)
        att.execute(QStringLiteral(
                        "execute block (w integer = ?, n integer = ?) as "
                        "declare i integer = 0; declare c varchar(6); "
                        "begin while (i < n) do begin "
                        "c = 100000 + w * 10000 + i; "
                        "insert into produtos (id, codigo, nome, valor, custo, juntar, clas) "
                        "values (gen_id(produtos, 1), :c, 'PRODUTO ' || :c, (250 * (1 + mod(:i, 4)) + 90) / 100.00, 1, 'N', '0'); "
                        "i = i + 1; end end"),
                    {w, kCodesPerWorker}, &tra);
    tra.commit();
}

int Coordinate(int processes, int seconds, int kill, int tabs, int serverKills, bool tabsOnly) {
    if (!QFile::exists(QStringLiteral("/usr/sbin/firebird"))) {
        Say(QStringLiteral("no Firebird server installed here: nothing to stress"));
        return 77;
    }
    QElapsedTimer clock;
    clock.start();
    TestFbServer server;
    QString error;
    if (!server.start(&error)) {
        Say(QStringLiteral("the server did not start: ") + error);
        return 1;
    }
    Say(QStringLiteral("server started in %1 ms").arg(clock.elapsed()));
    QTemporaryDir root;
    qputenv("QUORVEL_HOME", root.path().toLocal8Bit());
    // The database file is a copy of the tests' template (creating the
    // schema through the server would take far longer than the run).
    if (!QFile::copy(TestDatabase::TemplateFor(TestDatabase::Kind::Current),
                     server.dir() + QStringLiteral("/stress.fdb"))) {
        Say(QStringLiteral("cannot copy the template database"));
        return 1;
    }
    const QString db = server.databaseName(QStringLiteral("stress.fdb"));
    {
        TLogon seeding;
        SetLogon(&seeding);
        if (!seeding.ConnectTo(db)) {
            Say(QStringLiteral("cannot open the database: ") + seeding.LastConnectError());
            return 1;
        }
        Seed(seeding.Connection(), processes);
        SetLogon(nullptr);
    }
    Say(QStringLiteral("server and database ready in %1 ms").arg(clock.restart()));

    // The workers: each its own data root (kitchen printer 1 is the monitor)
    // and journal.
    std::vector<std::unique_ptr<QProcess>> workers;
    QStringList journals;
    for (int w = 0; w < processes; ++w) {
        const QString home = root.filePath(QStringLiteral("ws%1").arg(w));
        QDir().mkpath(home + QStringLiteral("/rizav"));
        QFile setup(home + QStringLiteral("/rizav/setup.INI"));
        setup.open(QIODevice::WriteOnly);
        for (int k = 0; k < 20; ++k)
            setup.write(k == 13 ? "Monitor Cozinha\r\n" : "\r\n");
        setup.close();
        journals << root.filePath(QStringLiteral("journal%1.txt").arg(w));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_HOME"), home);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        QStringList arguments{QStringLiteral("--worker"), QString::number(w), QStringLiteral("--db"), db,
                              QStringLiteral("--seconds"), QString::number(seconds), QStringLiteral("--tabs"),
                              QString::number(tabs), QStringLiteral("--journal"), journals.last(),
                              QStringLiteral("--seed"), QString::number(QRandomGenerator::global()->generate())};
        if (tabsOnly)
            arguments << QStringLiteral("--tabs-only");
        p->start(QCoreApplication::applicationFilePath(), arguments);
        workers.push_back(std::move(p));
    }
    for (auto &p : workers)
        if (!p->waitForStarted(support::kHangBoundMs)) {
            Say(QStringLiteral("a worker did not start"));
            return 1;
        }

    // What happens while they work, at its moment from the start: the last
    // `kill` workers die half-way without any warning; the server is killed
    // `serverKills` times, spread over the run, and started again at once.
    struct Event {
        qint64 atMs;
        bool server;
    };
    std::vector<Event> events;
    if (kill > 0)
        events.push_back({seconds * 500LL, false});
    for (int i = 0; i < serverKills; ++i)
        events.push_back({seconds * 1000LL * (2 * i + 1) / (2 * serverKills), true});
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.atMs < b.atMs; });
    QSet<int> killed;
    int serverKilled = 0;
    int failed = 0;
    QElapsedTimer run;
    run.start();
    for (const Event &e : events) {
        if (run.elapsed() < e.atMs)
            QThread::msleep(quint64(e.atMs - run.elapsed()));
        if (!e.server) {
            for (int w = processes - kill; w < processes; ++w) {
                ::kill(pid_t(workers[w]->processId()), SIGKILL);
                killed.insert(w);
            }
            continue;
        }
        server.halt();
        ++serverKilled;
        QThread::msleep(300);  // down for a moment: the workstations meet it
        if (!server.resume(&error)) {
            Say(QStringLiteral("the server did not start again: ") + error);
            ++failed;
            break;
        }
        Say(QStringLiteral("server killed and started again at %1 ms").arg(run.elapsed()));
    }
    for (int w = 0; w < processes; ++w) {
        workers[w]->waitForFinished(seconds * 1000 + 2 * support::kHangBoundMs);
        if (!killed.contains(w) && (workers[w]->exitStatus() != QProcess::NormalExit || workers[w]->exitCode() != 0)) {
            Say(QStringLiteral("worker %1 ended badly (code %2)").arg(w).arg(workers[w]->exitCode()));
            ++failed;
        }
    }
    for (int w : killed)
        Say(QStringLiteral("worker %1 was killed half-way").arg(w));

    Say(QStringLiteral("workers done in %1 ms").arg(clock.restart()));
    QVector<Journal> read;
    for (int w = 0; w < processes; ++w)
        read.append(ReadJournal(journals[w], w));
    auto logon = std::make_unique<TLogon>();
    SetLogon(logon.get());
    if (!logon->ConnectTo(db)) {
        Say(QStringLiteral("cannot open the database for the checks: ") + logon->LastConnectError());
        return 1;
    }
    Checker check(logon->Connection());
    check.run(read);
    // Each cash period's closing report must agree with the rows written.
    for (const QString &fault : stress::ReconcileClosings(logon->Connection()))
        check.expect(false, QStringLiteral("fechamento: ") + fault);
    qint64 steps = 0, longest = 1;
    for (const Journal &j : read) {
        steps += j.steps;
        longest = std::max(longest, j.elapsedMs);
    }
    Say(QStringLiteral("%1 operations by the workers that ended in %2 ms: %3 operations a second")
            .arg(steps)
            .arg(longest)
            .arg(double(steps) * 1000.0 / double(longest), 0, 'f', 1));
    Say(check.summary());
    Say(QStringLiteral("%1 processes, %2 s, %3 killed, server killed %4 times: %5 sales checked, %6 tabs still open, "
                       "%7 failures")
            .arg(processes)
            .arg(seconds)
            .arg(killed.size())
            .arg(serverKilled)
            .arg(check.sales())
            .arg(check.Count(QStringLiteral("select count(*) from cabmesa")))
            .arg(check.failures() + failed));
    SetLogon(nullptr);
    logon.reset();
    server.stop();
    return check.failures() + failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    auto text = [&](const char *name) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const int seconds = std::max(1, option("--seconds", 10));
    const int tabs = std::max(1, option("--tabs", 6));
    if (args.contains(QLatin1String("--worker"))) {
        Worker worker(option("--worker", 0), text("--journal"), quint32(text("--seed").toUInt()),
                      args.contains(QLatin1String("--tabs-only")));
        return worker.run(text("--db"), seconds, tabs);
    }
    const int processes = std::clamp(option("--processes", 4), 1, kMaxWorkers);
    const int kill = std::clamp(option("--kill", 1), 0, processes - 1);
    const int serverKills = std::max(0, option("--server-kills", 0));
    return Coordinate(processes, seconds, kill, tabs, serverKills, args.contains(QLatin1String("--tabs-only")));
}
