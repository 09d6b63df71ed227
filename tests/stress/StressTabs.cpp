// Several workstations at once on one Firebird server on 127.0.0.1, each a
// process calling the program's own routines on the same tabs and orders:
// confirming items onto tabs (some with a complement), queueing kitchen
// monitor rows, paying tabs, moving items between tabs, removing items,
// cancelling tabs, closing counter sales, storing items on delivery desk
// orders and invoicing them (quick sale), storing items on older delivery
// orders and settling them, stock movements, supplier invoices and purchase
// orders. Some processes are killed with SIGKILL half-way. Afterwards the
// database is checked:
//   - no sale twice: each sale number has one FATURA, no tab was paid twice,
//     and a paid tab's header is gone;
//   - the money rows of each sale (RECARQ) add up to its total, and its
//     stock issues (ESTFIC) plus its service charge make the same total;
//   - every unit confirmed is in exactly one place: per product, the
//     quantities confirmed (on tabs, desk orders, older orders and counter
//     sales) equal those issued by sales, plus those still on a tab or an
//     order, plus those in the deletion audit (each process confirms only
//     its own products, so the count is exact for the processes that were
//     not killed);
//   - the stock of the products of the back office moved exactly by the
//     movements and invoice lines committed; purchase order numbers unique;
//   - no orphan rows: lines of a tab, desk order or older order whose header
//     is gone, complements of a line that is gone, stock issues and payment
//     rows of a sale that does not exist.
//
//   stress_tabs [--processes N] [--seconds S] [--kill K] [--tabs T] [--tabs-only]
//
// --tabs-only: confirm, monitor and pay only (the mix of the first runs, to
// compare throughput).
//
// Exit status 0 when every invariant holds, 1 when one fails, 77 when no
// Firebird server is installed here. Each worker writes a journal of what it
// committed; a killed worker may have committed one step more than its
// journal says, which the checks allow for. The coordinator prints the
// operations per second of the whole run.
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

constexpr int kProductsPerWorker = 4;
constexpr int kMaxSteps = 5000;  // per worker, whatever the time

QString Six(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
QString ProductCode(int worker, int p) { return Six(worker * 100 + p); }
QString ProductName(const QString &code) { return QStringLiteral("PRODUTO %1").arg(code); }
// The back office's products, shared by every worker.
constexpr int kStockProducts = 3;
QString StockCode(int p) { return Six(900000 + p); }
// The walk-in customer's phone of each worker's desk orders.
QString Phone(int worker, int n) { return QStringLiteral("9%1%2").arg(worker, 2, 10, QLatin1Char('0')).arg(n, 5, 10, QLatin1Char('0')); }
Money ProductPrice(int p) { return Money::fromCents(250 * p + 90); }

void Say(const QString &text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The numbers a worker reports at its end.
struct Counts {
    int opened = 0, alreadyOpen = 0, stored = 0, notOpen = 0, monitor = 0, paid = 0, refused = 0, errors = 0;
    QMap<QString, int> done;  // operations that committed, by name
    QMap<QString, QPair<int, qint64>> time;  // operations tried and their milliseconds, by name
    QMap<QString, int> why;
};

class Worker {
public:
    Worker(int index, const QString &journal, quint32 seed, bool tabsOnly)
        : index_(index), seed_(seed), journal_(journal), rng_(seed), tabsOnly_(tabsOnly) {}

    int run(const QString &db, int seconds, int tabs) {
        logon_ = std::make_unique<TLogon>();
        SetLogon(logon_.get());
        if (!logon_->ConnectTo(db)) {
            Say(QStringLiteral("worker %1: cannot connect: %2").arg(index_).arg(logon_->LastConnectError()));
            return 2;
        }
        if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return 2;
        OpenCashNumber = closing::CashPeriod(*logon_).ReadState().caixa;
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        for (; step < kMaxSteps && clock.elapsed() < seconds * 1000LL; ++step) {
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
        Say(QStringLiteral("worker %1 committed: %2").arg(index_).arg(done.join(QStringLiteral(", "))));
        QStringList time;
        for (auto it = counts_.time.cbegin(); it != counts_.time.cend(); ++it)
            time << QStringLiteral("%1 %2 ms").arg(it.key()).arg(double(it.value().second) / it.value().first, 0, 'f', 1);
        Say(QStringLiteral("worker %1 mean time: %2").arg(index_).arg(time.join(QStringLiteral(", "))));
        SetLogon(nullptr);
        return 0;
    }

private:
    void note(const QString &line) {
        journal_.write((line + QLatin1Char('\n')).toLatin1());
        ::fsync(journal_.handle());
    }

    void confirm(const QString &label) {
        if (orders::OrderTabs::OpenTab(label, QDateTime::currentDateTime()) ==
            orders::OrderTabs::OpenResult::Opened)
            ++counts_.opened;
        else
            ++counts_.alreadyOpen;
        const int p = 1 + int(rng_.bounded(kProductsPerWorker));
        orders::TabItemToStore item;
        item.label = label;
        item.waiter = 1 + int(rng_.bounded(2));
        item.code = ProductCode(index_, p);
        item.name = ProductName(item.code);
        item.quantity = 1 + int(rng_.bounded(3));
        item.price = ProductPrice(p).toDouble();
        item.printer = QStringLiteral("0");
        if (rng_.bounded(4) == 0)
            item.complements.append({QStringLiteral("SEM CEBOLA"), 0.0, 1});
        std::optional<orders::StoredLine> line;
        try {
            line = orders::StoreTabItem(item);
        } catch (const orders::ItemRefused &r) {
            // Another workstation kept changing the tab: nothing was written.
            ++counts_.refused;
            ++counts_.why[QStringLiteral("recusa: ") + r.message().simplified().left(60)];
            return;
        }
        if (!line) {
            ++counts_.notOpen;
            return;
        }
        ++counts_.stored;
        ++counts_.done[QStringLiteral("confirma")];
        note(QStringLiteral("L %1 %2 %3 %4").arg(line->id).arg(label, item.code).arg(item.quantity));
    }

    // A kitchen ticket of the tab queued on the monitor, as the order screen
    // does when the kitchen printer is "Monitor Cozinha".
    void queueMonitor(const QString &label) {
        const orders::KitchenTab tab = orders::KitchenTab::Read(label);
        if (!tab.found)
            return;
        TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
        buffer.add(QStringLiteral("PEDIDO"));
        orders::KitchenItem k;
        k.quantity = 1;
        k.name = QStringLiteral("PRODUTO DO MONITOR");
        const orders::KitchenRoute route =
            orders::RouteKitchenTicket(buffer, 1, {k}, tab, QStringLiteral("1"), orders::KitchenSend::Ticket);
        if (route.ok())
            ++counts_.monitor;
        else
            ++counts_.why[QStringLiteral("monitor: ") + route.failures.join(QLatin1Char(' ')).left(80)];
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
            att.execute(QStringLiteral("select id, quant, valor from mesa where mesa = ? order by id"), {label});
        Money items;
        for (const auto &row : lines.rows) {
            const Money price = Money::fromDouble(row[2].toDouble());
            in.shownItems.append({row[0].toInt(), row[1].toDouble(), price});
            items += price.times(row[1].toDouble());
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
        try {
            const closing::PaidSale sale = closing::PayTab(*logon_, in);
            ++counts_.paid;
            ++counts_.done[QStringLiteral("pagamento")];
            note(QStringLiteral("P %1 %2 %3 %4").arg(in.tabId).arg(sale.number).arg(label).arg(in.totalToPay.cents()));
        } catch (const closing::PaymentRefused &r) {
            ++counts_.refused;
            ++counts_.why[QStringLiteral("recusa: ") + r.message().trimmed().left(60)];
        }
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
        closing::OpenMoveTarget(att, target);
        closing::MoveItemsInput in;
        in.origin = origin;
        in.target = target;
        in.reason = QStringLiteral("TESTE");
        in.authoriser = QStringLiteral("GERENTE");
        in.items = {{line[0].toInt(), rng_.bounded(2) == 0 || quant <= 1 ? quant : 1.0}};
        closing::MoveItems(att, in);
        ++counts_.done[QStringLiteral("transferencia")];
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
        closing::RemoveItems(*logon_, {label, QStringLiteral("TESTE"), QStringLiteral("GERENTE"),
                                       QDateTime::currentDateTime(), {l}});
        ++counts_.done[QStringLiteral("remocao")];
    }

    void cancel(const QString &label) {
        if (logon_->Connection().execute(QStringLiteral("select id from cabmesa where mesa = ?"), {label}).rows.isEmpty())
            return;
        closing::CancelTab(*logon_, {label, QStringLiteral("TESTE"), QStringLiteral("GERENTE"), QDateTime::currentDateTime()});
        ++counts_.done[QStringLiteral("exclusao")];
    }

    // A counter sale of this worker's products, paid in cash.
    void counterSale() {
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        Money total;
        for (int n = 1 + int(rng_.bounded(2)); n > 0; --n) {
            const int p = 1 + int(rng_.bounded(kProductsPerWorker));
            const QString code = ProductCode(index_, p);
            const double quant = 1 + int(rng_.bounded(2));
            in.items.append({code, ProductName(code), quant, ProductPrice(p)});
            total += ProductPrice(p).times(quant);
        }
        in.lines = {{1, QStringLiteral("DINHEIRO"), total, true}};
        in.customerCode = QStringLiteral("1");
        in.ticketText = QStringLiteral("0");
        in.rights = 0x7fffffff;
        in.terminal = QString::number(index_ + 1);
        closing::CloseCounterSale(*logon_, in);
        for (const closing::CounterSaleItem &i : in.items)
            note(QStringLiteral("C %1 %2").arg(i.codigo).arg(i.quant));
        ++counts_.done[QStringLiteral("balcao")];
    }

    // A desk order of one of a few phones: an item stored on it, or the
    // order invoiced in a quick sale paid in cash.
    void deskOrder(int tabs) {
        fb::Attachment &att = logon_->Connection();
        const QString phone = Phone(index_, 1 + int(rng_.bounded(quint32(std::max(1, tabs / 2)))));
        if (rng_.bounded(3) != 0) {
            const delivery::OpenedOrder order =
                delivery::OpenOrder(att, phone, QStringLiteral("CLIENTE %1").arg(phone), QDateTime::currentDateTime());
            const int p = 1 + int(rng_.bounded(kProductsPerWorker));
            delivery::DeliveryItem item;
            item.order = QString::number(order.id);
            item.code = ProductCode(index_, p);
            item.name = ProductName(item.code);
            item.quantity = 1 + int(rng_.bounded(2));
            item.price = ProductPrice(p);
            item.printer = QStringLiteral("1");
            delivery::StoreDeliveryItem(item);
            note(QStringLiteral("D %1 %2").arg(item.code).arg(item.quantity));
            ++counts_.done[QStringLiteral("item delivery")];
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
        in.itemsTotal = order.total;
        in.delivery = true;
        delivery::PaymentForm cash;
        cash.cd = 1;
        cash.nome = QStringLiteral("DINHEIRO");
        in.payments = {{cash, order.total}};
        in.terminal = QString::number(index_ + 1);
        delivery::InvoiceQuickSale(*logon_, in);
        ++counts_.done[QStringLiteral("venda rapida")];
    }

    // An older delivery order: created, an item stored on one, or one settled.
    void oldOrder(int tabs) {
        fb::Attachment &att = logon_->Connection();
        const fb::Result open = att.execute(QStringLiteral("select id from deliped order by id"));
        const quint32 dice = rng_.bounded(10);
        if (open.rows.size() < std::max(2, tabs / 2) && dice < 2) {
            const int id = delivery::CreateOldOrder(att, QTime::currentTime());
            delivery::OldOrderHeader h;
            h.id = id;
            h.phone = QStringLiteral("1");
            h.nome = QStringLiteral("CLIENTE");
            h.courier = 1;
            h.feeRow = 1;
            delivery::SaveOldOrderHeader(att, h);
            ++counts_.done[QStringLiteral("pedido antigo")];
            return;
        }
        if (open.rows.isEmpty())
            return;
        const int id = open.rows[int(rng_.bounded(quint32(open.rows.size())))][0].toInt();
        if (dice < 7) {
            const int p = 1 + int(rng_.bounded(kProductsPerWorker));
            delivery::OldItemToStore item;
            item.code = ProductCode(index_, p);
            item.name = ProductName(item.code);
            item.quantity = 1 + int(rng_.bounded(2));
            item.price = ProductPrice(p);
            delivery::StoreOldOrderItem(att, id, QStringLiteral("1"), item);
            note(QStringLiteral("E %1 %2").arg(item.code).arg(item.quantity));
            ++counts_.done[QStringLiteral("item delivery antigo")];
            return;
        }
        delivery::OldSettlementInput in;
        in.orderId = id;
        in.terminal = QString::number(index_ + 1);
        delivery::SettleOldOrder(*logon_, in);
        ++counts_.done[QStringLiteral("fechamento delivery antigo")];
    }

    // An entry or an exit of a back-office product.
    void stockMovement() {
        catalog::StockMovementInput in;
        in.code = StockCode(1 + int(rng_.bounded(kStockProducts)));
        in.date = QDate::currentDate();
        in.history = QStringLiteral("TESTE");
        in.kind = rng_.bounded(2) == 0 ? catalog::MovementKind::Entry : catalog::MovementKind::Exit;
        in.quantity = 1 + int(rng_.bounded(3));
        in.price = Money::fromCents(500);
        in.cost = Money::fromCents(300);
        catalog::StockMovement(logon_->Connection()).Record(in);
        const bool entry = in.kind == catalog::MovementKind::Entry;
        note(QStringLiteral("S %1 %2").arg(in.code).arg(entry ? in.quantity : -in.quantity));
        ++counts_.done[QStringLiteral("estoque")];
    }

    // An invoice of two back-office products.
    void supplierInvoice() {
        catalog::SupplierInvoice inv;
        inv.number = QString::number(1 + rng_.bounded(99999));
        inv.date = QDate::currentDate();
        for (int n = 0; n < 2; ++n) {
            catalog::InvoiceLine l;
            l.code = StockCode(1 + int(rng_.bounded(kStockProducts)));
            l.quantity = 1 + int(rng_.bounded(3));
            l.cost = Money::fromCents(250);
            inv.lines.append(l);
        }
        catalog::SupplierInvoicePosting(logon_->Connection()).Post(inv);
        for (const catalog::InvoiceLine &l : inv.lines)
            note(QStringLiteral("S %1 %2").arg(l.code).arg(l.quantity));
        ++counts_.done[QStringLiteral("nota fiscal")];
    }

    void purchaseOrder() {
        fb::Attachment &att = logon_->Connection();
        const int number = catalog::NewPurchaseOrder(att);
        catalog::PurchaseLineEntry line;
        line.code = StockCode(1 + int(rng_.bounded(kStockProducts)));
        line.quantity = 1 + int(rng_.bounded(5));
        line.cost = Money::fromCents(200);
        catalog::AddPurchaseLine(att, number, line);
        note(QStringLiteral("O %1").arg(number));
        ++counts_.done[QStringLiteral("pedido de compra")];
    }

    int index_;
    quint32 seed_;
    QFile journal_;
    QRandomGenerator rng_;
    bool tabsOnly_ = false;
    std::unique_ptr<TLogon> logon_;
    Counts counts_;
};

// ---- the coordinator ----------------------------------------------------------------

struct Journal {
    QMap<int, QString> lineCode;  // MESA.ID -> code
    QMap<QString, double> confirmed;  // code -> quantity confirmed (tabs, orders, counter)
    QVector<QList<int>> payments;  // tab id, sale number, total in cents
    QMap<QString, double> stock;  // back-office code -> net quantity moved
    QList<int> purchaseOrders;
    qint64 steps = 0, elapsedMs = 0;
};

Journal ReadJournal(const QString &path) {
    Journal j;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return j;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QList<QByteArray> w = raw.split(' ');
        if (w.size() == 5 && w[0] == "L") {
            j.lineCode.insert(w[1].toInt(), QString::fromLatin1(w[3]));
            j.confirmed[QString::fromLatin1(w[3])] += w[4].toDouble();
        } else if (w.size() == 5 && w[0] == "P") {
            j.payments.append({w[1].toInt(), w[2].toInt(), w[4].toInt()});
        } else if (w.size() == 3 && (w[0] == "C" || w[0] == "D" || w[0] == "E")) {
            j.confirmed[QString::fromLatin1(w[1])] += w[2].toDouble();
        } else if (w.size() == 3 && w[0] == "S") {
            j.stock[QString::fromLatin1(w[1])] += w[2].toDouble();
        } else if (w.size() == 2 && w[0] == "O") {
            j.purchaseOrders.append(w[1].toInt());
        } else if (w.size() == 3 && w[0] == "T") {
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
    int Count(const QString &sql) { return Rows(sql).rows.value(0).value(0).toInt(); }

    void run(const QVector<Journal> &journals, const QSet<int> &killed, int workers) {
        // No sale twice.
        for (const auto &r : Rows(QStringLiteral("select nota, count(*) from fatura group by nota having count(*) > 1")).rows)
            expect(false, QStringLiteral("a venda %1 tem %2 linhas FATURA").arg(r[0].toInt()).arg(r[1].toInt()));
        QMap<int, int> tabPaid;
        for (int w = 0; w < journals.size(); ++w)
            for (const QList<int> &p : journals[w].payments) {
                ++tabPaid[p[0]];
                const fb::Result f = Rows(QStringLiteral("select count(*), max(valor) from fatura where nota = ?"), {p[1]});
                expect(f.rows[0][0].toInt() == 1,
                       QStringLiteral("a venda %1 (comanda id %2) tem %3 FATURA").arg(p[1]).arg(p[0]).arg(f.rows[0][0].toInt()));
                expect(Cents(f.rows[0][1]) == p[2],
                       QStringLiteral("a venda %1 vale %2 e foi paga por %3 centavos").arg(p[1]).arg(Cents(f.rows[0][1])).arg(p[2]));
                expect(Rows(QStringLiteral("select count(*) from cabmesa where id = ?"), {p[0]}).rows[0][0].toInt() == 0,
                       QStringLiteral("a comanda id %1 foi paga e continua aberta").arg(p[0]));
            }
        for (auto it = tabPaid.cbegin(); it != tabPaid.cend(); ++it)
            expect(it.value() == 1, QStringLiteral("a comanda id %1 foi paga %2 vezes").arg(it.key()).arg(it.value()));

        // The money of each sale.
        const fb::Result sales = Rows(QStringLiteral(
            "select f.nota, f.valor, "
            "(select sum(r.valor) from recarq r where r.nfiscal = f.nota), "
            "(select sum(e.saida * e.valor) from estfic e where e.pedido = f.nota), "
            "(select sum(s.valor) from servico s where s.controle = f.nota) "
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

        // Every unit confirmed is in one place: issued by a sale, still on a
        // tab or an order, or in the deletion audit.
        for (int w = 0; w < workers; ++w) {
            for (int p = 1; p <= kProductsPerWorker; ++p) {
                const QString code = ProductCode(w, p);
                const double issued = Rows(QStringLiteral("select coalesce(sum(saida), 0) from estfic where codigo = ?"), {code}).rows[0][0].toDouble();
                const double open = Rows(QStringLiteral("select coalesce(sum(quant), 0) from mesa where codigo = ?"), {code}).rows[0][0].toDouble() +
                                    Rows(QStringLiteral("select coalesce(sum(quant), 0) from deliitem where codigo = ?"), {code}).rows[0][0].toDouble();
                const double audited = Rows(QStringLiteral("select coalesce(sum(quant), 0) from itemdelete where nomeproduto = ?"), {ProductName(code)}).rows[0][0].toDouble();
                const double confirmed = journals[w].confirmed.value(code);
                const double found = issued + open + audited;
                const QString what = QStringLiteral("produto %1%5: confirmado %2, baixado %3, em aberto %4, excluido %6")
                                         .arg(code).arg(confirmed).arg(issued).arg(open)
                                         .arg(killed.contains(w) ? QStringLiteral(" (processo morto)") : QString())
                                         .arg(audited);
                if (killed.contains(w))
                    expect(found >= confirmed - 1e-6 && found <= confirmed + 4, what);
                else
                    expect(std::abs(found - confirmed) < 1e-6, what);
            }
        }

        // The back office's stock moved exactly by what was committed.
        for (int p = 1; p <= kStockProducts; ++p) {
            const QString code = StockCode(p);
            double moved = 0;
            for (const Journal &j : journals)
                moved += j.stock.value(code);
            const double net = Rows(QStringLiteral("select coalesce(sum(coalesce(entrada, 0) - coalesce(saida, 0)), 0) from estfic where codigo = ?"), {code}).rows[0][0].toDouble();
            if (killed.isEmpty())
                expect(std::abs(net - moved) < 1e-6, QStringLiteral("estoque %1: movido %2, no ESTFIC %3").arg(code).arg(moved).arg(net));
            else
                expect(std::abs(net - moved) <= 3 * killed.size() * 2 + 1e-6, QStringLiteral("estoque %1: movido %2, no ESTFIC %3").arg(code).arg(moved).arg(net));
        }
        for (const auto &r : Rows(QStringLiteral("select codigo, count(*) from compras group by codigo having count(*) > 1")).rows)
            expect(false, QStringLiteral("o pedido de compra %1 tem %2 cabecalhos").arg(r[0].toInt()).arg(r[1].toInt()));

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
    }
    int sales() const { return sales_; }

private:
    fb::Attachment &att_;
    int failures_ = 0;
    int sales_ = 0;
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
    for (int w = 0; w < workers; ++w)
        for (int p = 1; p <= kProductsPerWorker; ++p)
            att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo, juntar, clas) "
                                       "values (gen_id(produtos, 1), ?, ?, ?, 1, 'N', '0')"),
                        {ProductCode(w, p), QStringLiteral("PRODUTO %1").arg(ProductCode(w, p)),
                         ProductPrice(p).toDouble()},
                        &tra);
    tra.commit();
}

int Coordinate(int processes, int seconds, int kill, int tabs, bool tabsOnly) {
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
    auto logon = std::make_unique<TLogon>();
    SetLogon(logon.get());
    if (!logon->ConnectTo(db)) {
        Say(QStringLiteral("cannot create the database: ") + logon->LastConnectError());
        return 1;
    }
    Seed(logon->Connection(), processes);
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
        if (!p->waitForStarted(30000)) {
            Say(QStringLiteral("a worker did not start"));
            return 1;
        }

    // The last `kill` workers die half-way, without any warning.
    QSet<int> killed;
    if (kill > 0) {
        QThread::msleep(quint64(seconds) * 500);
        for (int w = processes - kill; w < processes; ++w) {
            ::kill(pid_t(workers[w]->processId()), SIGKILL);
            killed.insert(w);
        }
    }
    int failed = 0;
    for (int w = 0; w < processes; ++w) {
        workers[w]->waitForFinished(seconds * 1000 + 120000);
        if (!killed.contains(w) && (workers[w]->exitStatus() != QProcess::NormalExit || workers[w]->exitCode() != 0)) {
            Say(QStringLiteral("worker %1 ended badly (code %2)").arg(w).arg(workers[w]->exitCode()));
            ++failed;
        }
    }
    for (int w : killed)
        Say(QStringLiteral("worker %1 was killed half-way").arg(w));

    Say(QStringLiteral("workers done in %1 ms").arg(clock.restart()));
    QVector<Journal> read;
    for (const QString &j : journals)
        read.append(ReadJournal(j));
    Checker check(logon->Connection());
    check.run(read, killed, processes);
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
    Say(QStringLiteral("%1 processes, %2 s, %3 killed: %4 sales checked, %5 tabs still open, %6 failures")
            .arg(processes)
            .arg(seconds)
            .arg(killed.size())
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
    const int processes = std::max(1, option("--processes", 4));
    const int kill = std::clamp(option("--kill", 1), 0, processes - 1);
    return Coordinate(processes, seconds, kill, tabs, args.contains(QLatin1String("--tabs-only")));
}
