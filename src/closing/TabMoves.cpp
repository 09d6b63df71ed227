#include "closing/TabMoves.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/HeaderLock.h"
#include "shell/Globals.h"
#include "shell/UnitBiblioteca.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace closing {

namespace {

const QString kNoTarget = QStringLiteral(" Informar mesa destino   ");
const QString kSameTab = QStringLiteral("|  Mesa de Origem e Destinos com noms iguais    |");
const QString kTabMissing = QStringLiteral("|     Não não localizada...     |");
const QString kTargetMissing = QStringLiteral("Mesa destino não informada ");
const QString kRule = QStringLiteral("--------------------------------------");

// Widths of the audit row's columns.
constexpr int kHoraLength = 20, kOperadorLength = 15, kMotivoLength = 20, kAcaoLength = 40;

double Qty(double v) { return std::round(v * 1000.0) / 1000.0; }
qint64 Thousandths(double v) { return std::llround(v * 1000.0); }
using fb::IntOf;

[[noreturn]] void Refuse(MoveRefused::Reason r, const QString &text) { throw MoveRefused(r, text); }

QString BusyText() {
    return QStringLiteral("As mesas estão sendo alteradas em outro terminal. Nada foi transferido; "
                          "tente de novo em instantes.");
}

// The width of a text column as this database declares it (0 when unknown).
int ColumnWidth(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &column) {
    const fb::Result r = att.execute(
        QStringLiteral("select f.rdb$character_length from rdb$relation_fields r "
                       "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                       "where r.rdb$relation_name = ? and r.rdb$field_name = ?"),
        {table, column}, &tra);
    return r.rows.isEmpty() ? 0 : IntOf(r.rows[0][0]);
}

void CheckFits(fb::Attachment &att, fb::Transaction &tra, const QString &label, const QString &table) {
    const int width = ColumnWidth(att, tra, table, QStringLiteral("MESA"));
    if (width > 0 && label.size() > width)
        Refuse(MoveRefused::Reason::LabelTooLong,
               QStringLiteral("O nome da mesa destino \"%1\" tem %2 caracteres; a tabela %3 aceita no máximo %4. "
                              "Nada foi transferido.")
                   .arg(label)
                   .arg(label.size())
                   .arg(table)
                   .arg(width));
}

// The audit row of a move; answers its ID.
int WriteAudit(fb::Attachment &att, fb::Transaction &tra, const QString &authoriser, const QString &motivo,
               const QString &acao) {
    const fb::Result cash = att.execute(QStringLiteral("select first 1 caixa from contcaixa"), {}, &tra);
    const int caixa = cash.rows.isEmpty() ? 0 : IntOf(cash.rows[0][0]);
    const QDateTime now = QDateTime::currentDateTime();
    const QString hora = (DateToStr(now.date()) + QLatin1Char(' ') + TimeToStr(now.time())).left(kHoraLength);
    const fb::Result r = att.execute(
        QStringLiteral("insert into LOG (HORA, OPERADOR, MOTIVO, CAIXA, ACAO) values (?, ?, ?, ?, ?) returning ID"),
        {hora, authoriser.trimmed().left(kOperadorLength), motivo.trimmed().left(kMotivoLength), caixa,
         acao.left(kAcaoLength)},
        &tra);
    return r.rows.isEmpty() ? 0 : IntOf(r.rows[0][0]);
}

// Runs one move in a transaction of its own; a conflict with a change that
// another workstation committed meanwhile makes the whole move again.
template <class Result, class Body> Result InTransaction(fb::Attachment &att, Body body) {
    return fb::RetryOnConflict(
        [&] {
            fb::Transaction tra(att);
            Result result = body(tra);
            tra.commit();
            return result;
        },
        [](const fb::Error &) { Refuse(MoveRefused::Reason::Busy, BusyText()); });
}

// The head of both move tickets: `tabLines` follow the first rule ("Mesa :"
// and what goes with it on each ticket).
QStringList TicketHead(const QStringList &tabLines, const QString &reason, const QString &target) {
    QStringList head{QStringLiteral("******      TROCA DE MESA      ******"), CompanyName, CompanyAddress,
                     CompanyCity + QStringLiteral("  -  ") + CompanyState, kRule};
    head << tabLines;
    head << QStringLiteral("Observacao:") << QStringLiteral(" ") + reason << kRule
         << QStringLiteral("****  Transferido da MESA :") + target + QStringLiteral("****");
    return head;
}

// The header columns a tab carries to the table it moves to (all but its
// ID and its label).
const QStringList kCarried{QStringLiteral("vendedor"),     QStringLiteral("cliente"),     QStringLiteral("status"),
                           QStringLiteral("data"),         QStringLiteral("hora"),        QStringLiteral("hora2"),
                           QStringLiteral("fechado"),      QStringLiteral("taxa"),        QStringLiteral("couver"),
                           QStringLiteral("valor"),        QStringLiteral("delivery"),    QStringLiteral("edely"),
                           QStringLiteral("delyentrega"),  QStringLiteral("delytaxa"),    QStringLiteral("climesa"),
                           QStringLiteral("obs"),          QStringLiteral("pagadelivary"), QStringLiteral("edelivery"),
                           QStringLiteral("valordelivery")};

// A tab's header: column -> value.
class Head {
public:
    Head() = default;
    explicit Head(const QVector<QVariant> &row) {
        for (int i = 0; i < kCarried.size(); ++i)
            values_.insert(kCarried[i], row.value(i + 1));  // after the ID
    }
    QVariant operator[](const char *column) const { return values_.value(QLatin1String(column)); }
    void set(const char *column, const QVariant &v) { values_.insert(QLatin1String(column), v); }
    bool isNull(const char *column) const { return fb::IsNull((*this)[column]); }
    const QHash<QString, QVariant> &values() const { return values_; }
    QHash<QString, QVariant> &values() { return values_; }

private:
    QHash<QString, QVariant> values_;
};

bool PreBilled(const Head &h) { return !h.isNull("status") && IntOf(h["status"]) == 1; }

// No customer of its own: none, 0 as the order screen opens a tab, or the
// walk-in customer 1 as a move window opens one.
bool NoCustomer(const Head &h) {
    return h.isNull("cliente") || IntOf(h["cliente"]) == 0 || IntOf(h["cliente"]) == 1;
}

// Both tabs' figure of the column added (null when neither has one).
QVariant Both(const Head &a, const Head &b, const char *column, bool money) {
    if (a.isNull(column) && b.isNull(column))
        return {};
    if (!money)
        return (a.isNull(column) ? 0 : IntOf(a[column])) + (b.isNull(column) ? 0 : IntOf(b[column]));
    const auto m = [column](const Head &h) { return h.isNull(column) ? Money() : fb::MoneyOf(h[column]); };
    return (m(a) + m(b)).toDouble();
}

// The target's header once the source's guests joined it. A target with
// nothing on it yet (no line, no advance) is the source's tab under another
// label: it takes the source's header whole. Otherwise it keeps what it has
// (its opening, its customer, its charges) and takes from the source only
// what it lacks, and it stays pre-billed only when both tabs were, with the
// same charges (the lines of a tab not pre-billed are on no pre-bill yet).
// Either way the people and the advances' total are both tabs'.
Head Joined(const Head &target, const Head &source, bool targetEmpty) {
    Head out = targetEmpty ? source : target;
    if (!targetEmpty) {
        for (auto it = out.values().begin(); it != out.values().end(); ++it)
            if (fb::IsNull(it.value()))
                it.value() = source.values().value(it.key());
        out.set("status", target["status"]);
        if (NoCustomer(target) && !NoCustomer(source))
            out.set("cliente", source["cliente"]);
        const bool sameCharges = fb::TextOf(target["taxa"]) == fb::TextOf(source["taxa"]) &&
                                 fb::TextOf(target["couver"]) == fb::TextOf(source["couver"]);
        if (PreBilled(target) && !(PreBilled(source) && sameCharges))
            out.set("status", 0);
    }
    out.set("climesa", Both(target, source, "climesa", false));
    out.set("valor", Both(target, source, "valor", true));
    return out;
}

} // namespace

MoveRefused::MoveRefused(Reason reason, const QString &message)
    : Refusal(message), reason_(reason) {}

QString MoveLabel(const QString &typed) {
    const QString t = typed.trimmed();
    bool whole = !t.isEmpty();
    for (const QChar c : t)
        whole = whole && c.isDigit() && c.unicode() < 128;
    if (!whole || t.size() > 18)
        return t;
    return FormatFloat(QStringLiteral("000000"), double(t.toLongLong()));
}

bool TabExists(fb::Attachment &att, const QString &label) {
    return !fb::Read(att, QStringLiteral("select first 1 id from cabmesa where mesa = ?"), {label}).rows.isEmpty();
}

bool OpenMoveTarget(fb::Attachment &att, const QString &label) {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time(now.time().hour(), now.time().minute(), now.time().second());
    try {
        const fb::Result r = att.execute(
            QStringLiteral("insert into cabmesa (id, mesa, cliente, taxa, couver, hora, data) "
                           "select gen_id(cabmesa, 1), ?, 1, 'N', 'N', ?, ? from rdb$database "
                           "where not exists (select 1 from cabmesa where mesa = ?)"),
            {label, time, now.date(), label});
        return r.affected > 0;
    } catch (const fb::Error &e) {
        // Another workstation opened the same label first (the label is
        // unique among open tabs): the tab is open all the same.
        if (TabExists(att, label))
            return false;
        // Or it is opening it right now, in a transaction not ended yet.
        if (e.duplicateKey())
            Refuse(MoveRefused::Reason::Busy,
                   QStringLiteral("A mesa destino está sendo aberta em outro terminal. Nada foi transferido; "
                                  "tente de novo em instantes."));
        throw;
    }
}

// --- Moving items -------------------------------------------------------

ItemsMoved MoveItems(fb::Attachment &att, const MoveItemsInput &in, const MoveHooks &hooks) {
    const QString target = in.target.trimmed();
    if (target.isEmpty() || target == QLatin1String("000000"))
        Refuse(MoveRefused::Reason::NoTarget, kNoTarget);
    if (target == in.origin.trimmed())
        Refuse(MoveRefused::Reason::SameTab, kSameTab);
    QVector<ItemToMove> chosen;
    for (const ItemToMove &i : in.items)
        if (Thousandths(i.quant) > 0)
            chosen.append({i.id, Qty(i.quant)});
    if (chosen.isEmpty())
        return {};

    return InTransaction<ItemsMoved>(att, [&](fb::Transaction &tra) {
        const auto exec = [&](const QString &sql, const QVariantList &params) { return att.execute(sql, params, &tra); };
        const QString origin = in.origin.trimmed();
        // Both headers locked (in label order) before a line is read: no
        // payment, cancellation or other move of either tab runs meanwhile.
        const auto heads = locks::LockTabs(att, tra, {origin, target});
        const auto has = [&heads](const QString &label) {
            return std::any_of(heads.cbegin(), heads.cend(), [&label](const auto &h) { return h.first == label; });
        };
        if (!has(origin))
            Refuse(MoveRefused::Reason::TabMissing, kTabMissing);
        if (!has(target))
            Refuse(MoveRefused::Reason::TargetMissing, kTargetMissing);
        CheckFits(att, tra, target, QStringLiteral("MESA"));

        // The chosen lines in the origin's order, as stored now.
        struct Stored {
            int id;
            QString codigo, nomep;
            double quant;
            Money valor;
            int vend;
            QVariant lineKey;
            double moved;
        };
        QHash<int, double> wanted;
        for (const ItemToMove &i : chosen)
            wanted[i.id] += i.quant;
        QVector<Stored> lines;
        const fb::Result rows = exec(QStringLiteral("select id, codigo, nomep, quant, valor, vend, idmesa from mesa "
                                                    "where mesa = ? order by id"),
                                     {origin});
        for (const auto &r : rows.rows) {
            const int id = IntOf(r[0]);
            if (!wanted.contains(id))
                continue;
            lines.append({id, r[1].toString(), r[2].toString(), Qty(r[3].toDouble()),
                          Money::fromDouble(r[4].toDouble()), IntOf(r[5]), r[6], wanted.take(id)});
        }
        const QString changed = QStringLiteral(
            "Um item da mesa de origem foi alterado em outro terminal e não tem mais a quantidade a transferir. "
            "Nada foi transferido; carregue a mesa de novo.");
        if (!wanted.isEmpty())
            Refuse(MoveRefused::Reason::LineChanged, changed);
        for (const Stored &s : lines)
            if (Thousandths(s.moved) > Thousandths(s.quant))
                Refuse(MoveRefused::Reason::LineChanged, changed);
        // The kitchen rows of the lines moved whole go with them: only then
        // must the target's label fit the kitchen monitor's column.
        QSet<int> withKitchenRows;
        for (const Stored &s : lines)
            if (Thousandths(s.moved) == Thousandths(s.quant) && !s.lineKey.isNull() &&
                !exec(QStringLiteral("select first 1 id from cozinha2 where idmesa = ? and mesa = ?"),
                      {s.lineKey, origin})
                     .rows.isEmpty())
                withKitchenRows.insert(s.id);
        if (!withKitchenRows.isEmpty())
            CheckFits(att, tra, target, QStringLiteral("COZINHA2"));

        ItemsMoved out;
        out.logId = WriteAudit(att, tra, in.authoriser, origin + QLatin1Char(' ') + in.reason.trimmed(),
                               QStringLiteral("Transf Prod :") + origin + QStringLiteral(" > ") + target);
        bool first = true;
        for (const Stored &s : lines) {
            // The quantity leaves the line relative to what is stored now.
            const fb::Result left = exec(QStringLiteral("update mesa set quant = quant - ? where id = ? and mesa = ? "
                                                        "and quant - ? >= 0 returning quant"),
                                         {s.moved, s.id, origin, s.moved});
            if (left.rows.isEmpty() || left.rows[0][0].isNull())
                Refuse(MoveRefused::Reason::LineChanged, changed);
            const double remaining = Qty(left.rows[0][0].toDouble());
            if (Thousandths(remaining) == 0) {
                // The whole line: relabelled with its complements and kitchen rows.
                exec(QStringLiteral("update mesa set mesa = ?, quant = ? where id = ?"), {target, s.moved, s.id});
                if (withKitchenRows.contains(s.id))
                    exec(QStringLiteral("update cozinha2 set mesa = ? where idmesa = ? and mesa = ?"),
                         {target, s.lineKey, origin});
            } else {
                // Part of it: a new line of its own on the target.
                const fb::Result key =
                    exec(QStringLiteral("select gen_id(acombalcao, 1) from rdb$database"), {});
                const QVariant newKey = key.rows[0][0];
                const fb::Result added = exec(
                    QStringLiteral("insert into mesa (idmesa, mesa, quant, complemento, codigo, nomep, cozinha, valor, "
                                   "impressora, vend, compl, texto) "
                                   "select ?, ?, ?, ?, codigo, nomep, cozinha, valor, impressora, vend, compl, texto "
                                   "from mesa where id = ? returning id"),
                    {newKey, target, s.moved, newKey.toString(), s.id});
                const int newId = IntOf(added.rows[0][0]);
                exec(QStringLiteral("insert into acompmesa (id, produto, codigo, idmesa, quant, cod, produtos2) "
                                    "select gen_id(acompmesa, 1), produto, ?, ?, quant, cod, produtos2 "
                                    "from acompmesa where idmesa = ? order by id"),
                     {QString::number(newId), newId, s.id});
            }
            out.lines.append({s.codigo, s.nomep, s.moved, s.valor, s.vend});
            if (first && hooks.midway)
                hooks.midway();
            first = false;
        }
        exec(QStringLiteral("delete from mesa where mesa = ? and (quant = 0 or quant is null)"), {origin});
        return out;
    });
}

QStringList MoveItemsTicket(const MoveItemsInput &in, const ItemsMoved &moved) {
    // The items ticket has a waiter's line, always printed empty.
    QStringList t = TicketHead({QStringLiteral("Mesa :") + in.origin, QStringLiteral("Garcom :")}, in.reason,
                               in.target);
    Money total;
    for (const MovedLine &l : moved.lines) {
        const Money amount = l.valor.times(l.quant);
        total += amount;
        t << FormatFloat(QStringLiteral("0.###"), l.quant) + QLatin1Char(' ') + PadRight(l.nomep.left(19), 19) +
                 QLatin1Char(' ') + PadLeftNumber(QStringLiteral("0.00"), 7, l.valor.toDouble()) +
                 PadLeftNumber(QStringLiteral("0.00"), 7, amount.toDouble());
    }
    t << kRule << PadRight(QStringLiteral("Total"), 28) + PadLeftNumber(QStringLiteral("0.00"), 9, total.toDouble());
    return t;
}

// --- Moving tabs --------------------------------------------------------

TabsMoved MoveTabs(fb::Attachment &att, const MoveTabsInput &in, const MoveHooks &hooks) {
    const QString target = in.target.trimmed();
    if (target.isEmpty())
        Refuse(MoveRefused::Reason::TargetMissing, kTargetMissing);
    QStringList sources;
    for (const QString &typed : in.sources) {
        const QString s = typed.trimmed();
        if (s.isEmpty())
            continue;
        if (s == target)
            Refuse(MoveRefused::Reason::SameTab, kSameTab);
        if (sources.contains(s))
            Refuse(MoveRefused::Reason::NamedTwice,
                   QStringLiteral("A mesa/comanda %1 foi informada duas vezes. Nada foi transferido.").arg(s));
        sources << s;
    }
    if (sources.isEmpty())
        Refuse(MoveRefused::Reason::TabMissing, kTabMissing);

    return InTransaction<TabsMoved>(att, [&](fb::Transaction &tra) {
        const auto exec = [&](const QString &sql, const QVariantList &params) { return att.execute(sql, params, &tra); };
        // Every header locked, in label order (two moves over the same tabs
        // never wait for each other in a circle).
        QStringList all = sources;
        all << target;
        QHash<QString, QPair<int, Head>> heads;  // label -> (ID, the columns carried)
        for (const auto &[label, row] : locks::LockTabs(att, tra, all, QStringLiteral("id, ") + kCarried.join(u", ")))
            heads.insert(label, {IntOf(row[0]), Head(row)});
        if (!heads.contains(target))
            Refuse(MoveRefused::Reason::TargetMissing, kTargetMissing);
        for (const QString &s : sources)
            if (!heads.contains(s))
                Refuse(MoveRefused::Reason::TabMissing, kTabMissing);
        CheckFits(att, tra, target, QStringLiteral("MESA"));
        QSet<QString> withKitchenRows;
        for (const QString &s : sources)
            if (!exec(QStringLiteral("select first 1 id from cozinha2 where mesa = ?"), {s}).rows.isEmpty())
                withKitchenRows.insert(s);
        if (!withKitchenRows.isEmpty())
            CheckFits(att, tra, target, QStringLiteral("COZINHA2"));

        TabsMoved out;
        out.sources = sources;
        out.targetId = heads.value(target).first;
        out.logId = WriteAudit(att, tra, in.authoriser, sources.join(QLatin1Char(' ')) + QLatin1Char(' ') + in.reason.trimmed(),
                               QStringLiteral("Troca Mesa :") + sources.join(QLatin1Char(',')) + QStringLiteral(" > ") +
                                   target);
        // The guests go with their tabs: the target's header takes theirs.
        Head head = heads.value(target).second;
        bool empty = exec(QStringLiteral("select first 1 id from mesa where mesa = ?"), {target}).rows.isEmpty() &&
                     exec(QStringLiteral("select first 1 id from antecipado where idmesa = ?"), {out.targetId})
                         .rows.isEmpty();
        QVariant waiter;
        bool first = true;
        for (const QString &s : sources) {
            const int sourceId = heads.value(s).first;
            const Head &source = heads.value(s).second;
            exec(QStringLiteral("update antecipado set idmesa = ? where idmesa = ?"), {out.targetId, sourceId});
            exec(QStringLiteral("update mesa set mesa = ? where mesa = ?"), {target, s});
            if (withKitchenRows.contains(s))
                exec(QStringLiteral("update cozinha2 set mesa = ? where mesa = ?"), {target, s});
            exec(QStringLiteral("delete from cabmesa where id = ?"), {sourceId});
            head = Joined(head, source, empty);
            empty = false;
            if (!source.isNull("vendedor"))
                waiter = source["vendedor"];
            if (first && hooks.midway)
                hooks.midway();
            first = false;
        }
        // The waiter of the last source that had one; else the target's own.
        head.set("vendedor", fb::IsNull(waiter) ? heads.value(target).second["vendedor"] : waiter);
        QStringList assignments;
        QVariantList values;
        for (const QString &c : kCarried) {
            assignments << c + QStringLiteral(" = ?");
            values << head.values().value(c);
        }
        values << out.targetId;
        exec(QStringLiteral("update cabmesa set ") + assignments.join(u", ") + QStringLiteral(" where id = ?"), values);
        return out;
    });
}

QStringList MoveTabsTicket(const MoveTabsInput &in) {
    QStringList fields = in.sources;
    while (fields.size() < 5)
        fields << QString();
    return TicketHead({QStringLiteral("Mesa :") + fields.join(QLatin1Char(' '))}, in.reason, in.target);
}

} // namespace closing
