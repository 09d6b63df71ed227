/*
 * Reads and changes the order screen's tab headers (CABMESA), lines (MESA), reservations and
 * advances, mostly through RunSql on the data module's named queries, whose open results other
 * code then reads. Typed labels pass through NormaliseLabel, and numeric labels above 1000000 mark
 * deliveries. LoadTab is the main path: in one transaction it drops empty lines, reads and merges
 * the lines, reads the header through ReadHeader and sums the advances, then answers a TabView
 * with the balance. Header changes go through locks::OnHeader.
 */
#include "orders/OrderTabs.h"
#include "platform/AnsiText.h"

#include "closing/CashPeriod.h"
#include "platform/DataPaths.h"
#include "platform/FbReads.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/HeaderLock.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace orders {

namespace {

// The tab header with the names the screen shows beside it. Reading the
// names here spares the data module's look-ups, which would read the whole
// waiter and customer tables on every open.
const QString kHeaderColumns = QStringLiteral(
    "select me.*, (select first 1 vd.nome from vendedor vd where vd.codigo = me.vendedor) as NOME, "
    "(select first 1 cl.nome from clientes cl where cl.codigo = me.cliente) as NOMECLIENTE from cabmesa me ");

// A whole number written in decimal digits with an optional sign, within
// the 32-bit range.
bool ReadInt32(const QString &text, qint64 *value) {
    // An empty text is no number.
    if (text.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    // One leading sign is allowed; it is not part of the digits.
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    // A lone "+" or "-" is no number.
    if (i >= text.size())
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - u'0');
        // Checked at each digit so a long string cannot overflow; max+1 is let through for
        // "-2147483648".
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    v = negative ? -v : v;
    // Final range check: "2147483648" fails, "-2147483648" passes.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *value = v;
    return true;
}

} // namespace

// Capitals and trimmed; a whole number becomes six digits ("12" -> "000012").
QString NormaliseLabel(const QString &typed) {
    QString label = ansi::Upper(typed).trimmed();
    qint64 n = 0;
    if (ReadInt32(label, &n))
        label = PadLeftNumber(QStringLiteral("000000"), 14, double(n)).trimmed();
    // Drops the "(F)" prefix and keeps at most 13 characters after it: "(f) mesa" -> "MESA".
    if (label.left(3) == QLatin1String("(F)"))
        label = label.mid(3, 13).trimmed();
    return CleanText(label).trimmed();
}

// "1000001" is a delivery; "1000000" and "000012" are not.
bool IsDeliveryLabel(const QString &label) {
    qint64 n = 0;
    return ReadInt32(label.trimmed(), &n) && n > 1000000;
}

CashState OrderTabs::ReadCashState() {
    const closing::OpenCash cash = closing::ReadOpenCash();
    return CashState{cash.number, cash.dateText};
}

// Leaves the reservations open in Pesquisa; true when the label has any on that day.
bool OrderTabs::HasReservation(const QString &label, const QDate &day) {
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select * from reserva where mesa = ? and data = ?"),
           QStringLiteral("open"), {label, day});
    return !Logon()->Pesquisa->IsEmpty();
}

// Answers the row count that ExecSql gives when it runs Atualiza's statement.
int OrderTabs::DeleteReservations(const QString &label, const QDate &day) {
    TQuery *q = Logon()->Atualiza;
    RunSql(QStringLiteral("atualiza"), QStringLiteral("delete from reserva where mesa = ? and data = ?"),
           QStringLiteral("close"), {label, day});
    return int(q->ExecSql(Logon()->Connection(), Logon()->CurrentTransaction()));
}

bool OrderTabs::IsDuplicateLabel(const fb::Error &error) {
    return error.duplicateKey();
}

// The time is cut to whole seconds; the customer is 0 and both charges 'N'.
OrderTabs::OpenResult OrderTabs::OpenTab(const QString &label, const QDateTime &now) {
    // One statement: a header never lacks its opening time.
    try {
        RunSql(QStringLiteral("atualiza"),
               QStringLiteral("insert into cabmesa (id,mesa,cliente,taxa,couver,hora,data) "
                              "values (GEN_ID(CABMESA,1),?,0,'N','N',?,?)"),
               QStringLiteral("exec"), {label, QTime(now.time().hour(), now.time().minute(), now.time().second()),
                                        now.date()});
    } catch (const fb::Error &e) {
        // An existing header with this label is reported as AlreadyOpen; any other error goes up.
        if (IsDuplicateLabel(e))
            return OpenResult::AlreadyOpen;
        throw;
    }
    return OpenResult::Opened;
}

// Leaves CabMesa open on the matching header with its waiter and customer names; true when one
// exists.
bool OrderTabs::ReadHeader(const QString &label) {
    RunSql(QStringLiteral("cabmesa"), kHeaderColumns + QStringLiteral("where me.mesa = ?  order by me.mesa"),
           QStringLiteral("open"), {label});
    return !Logon()->CabMesa->IsEmpty();
}

bool OrderTabs::ReadFirstHeader() {
    // mid(7) drops the leading "select " so that "first 1" can follow the keyword.
    RunSql(QStringLiteral("cabmesa"),
           QStringLiteral("select first 1 ") + kHeaderColumns.mid(7) + QStringLiteral("order by me.mesa "),
           QStringLiteral("open"));
    return !Logon()->CabMesa->IsEmpty();
}

OrderTabs::TabParties OrderTabs::ReadTabParties(const QString &label) {
    // An empty label answers empty fields without a query.
    if (label.isEmpty())
        return {};
    const fb::Result r = fb::Read(Logon()->Connection(),
                                  QStringLiteral("select me.cliente, (select first 1 cl.nome from clientes cl "
                                                 "where cl.codigo = me.cliente), me.vendedor "
                                                 "from cabmesa me where me.mesa = ?"),
                                  {label});
    if (r.rows.isEmpty())
        return {};
    // Three texts, in column order: customer code, customer name, waiter code.
    return {fb::TextOf(r.rows[0][0]), fb::TextOf(r.rows[0][1]), fb::TextOf(r.rows[0][2])};
}

// Every header, in label order, into CabMesa.
void OrderTabs::ReadAllHeaders() {
    RunSql(QStringLiteral("cabmesa"), kHeaderColumns + QStringLiteral("order by me.mesa"), QStringLiteral("open"));
}

TabView OrderTabs::LoadTab(const QString &label, int optionMaskA) {
    TabView view;
    const QString key = label.trimmed();
    view.label = key;
    TLogon *dm = Logon();
    // One transaction for the whole reload: through a server each statement
    // of its own would cost a start and a commit on the network.
    Transaction reload(dm);

    // Lines without quantity are left-overs of an interrupted entry.
    RunSql(QStringLiteral("mesa"),
           QStringLiteral("delete FROM MESA WHERE MESA = ? and (quant = 0 or quant is null)"),
           QStringLiteral("exec"), {key});

    // The lines, each with its product's "shown on its own" mark.
    RunSql(QStringLiteral("mesa"),
           QStringLiteral("SELECT m.*, (select first 1 p.juntar from produtos p where p.codigo = m.codigo) "
                          "as JUNTARPROD FROM MESA m WHERE m.MESA = ? order by m.id "),
           QStringLiteral("open"), {key});
    const TQuery &lines = *dm->Mesa;
    const fb::Result &data = lines.Data();
    const int cId = data.columnIndex(QStringLiteral("ID"));
    const int cCodigo = data.columnIndex(QStringLiteral("CODIGO"));
    const int cNome = data.columnIndex(QStringLiteral("NOMEP"));
    const int cQuant = data.columnIndex(QStringLiteral("QUANT"));
    const int cValor = data.columnIndex(QStringLiteral("VALOR"));
    const int cVend = data.columnIndex(QStringLiteral("VEND"));
    const int cCompl = data.columnIndex(QStringLiteral("COMPL"));
    const int cJuntar = data.columnIndex(QStringLiteral("JUNTARPROD"));
    // Delivery lines are never whole, so they never merge.
    const bool delivery = IsDeliveryLabel(key);
    // The merge option is rights bit 2048 of optionMaskA; without it every line is separate.
    const bool mergeOption = HasRight(optionMaskA, 2048) == QLatin1String("S");
    QHash<QString, int> rowOfKey;
    view.lines.reserve(int(data.rows.size()));
    for (const QVector<QVariant> &row : data.rows) {
        const double quant = row.value(cQuant).toDouble();
        const Money valor = Money::fromDouble(row.value(cValor).toDouble());
        const QString codigo = fb::TextOf(row.value(cCodigo));
        const QString nome = fb::TextOf(row.value(cNome));
        const QString vend = fb::TextOf(row.value(cVend));
        // Whole when the quantity equals its rounding at three decimals: 2.0 is whole, 0.5 is not.
        const bool whole = !delivery && FormatFloat(QStringLiteral("0.000"), quant) ==
                                            FormatFloat(QStringLiteral("0.000"), std::round(quant));
        // A line without a code is "N"; with one it takes the product's JUNTARPROD.
        QString separate = QStringLiteral("N");
        if (!codigo.trimmed().isEmpty())
            separate = fb::TextOf(row.value(cJuntar));
        if (!mergeOption)
            separate = QStringLiteral("S");
        // The key: "S" or "N", code, two spaces, seller as two digits, name, a space, price to two
        // decimals; e.g. code "10", seller 3, name "COCA" gives "S10  03COCA " then the price.
        const QString index = (whole ? QStringLiteral("S") : QStringLiteral("N")) + codigo.trimmed() +
                              QStringLiteral("  ") + FormatFloat(QStringLiteral("00"), row.value(cVend).toDouble()) +
                              nome.trimmed() + QLatin1Char(' ') +
                              FormatFloat(QStringLiteral("0.00"), valor.toDouble());
        const auto found = rowOfKey.constFind(index);
        // A whole, non-separate line whose key was seen adds its quantity to the first such line,
        // which keeps its own ID and complement.
        if (found != rowOfKey.constEnd() && whole && separate != QLatin1String("S")) {
            view.lines[*found].QTDE += quant;
            continue;
        }
        TabLine line;
        line.MESA = key;
        line.CODIGO = codigo;
        line.NOMEP = nome;
        line.QTDE = quant;
        line.COMPL = cCompl >= 0 ? fb::TextOf(row.value(cCompl)) : QString();
        line.VEND = vend;
        line.VALOR = valor;
        line.INDEX = index;
        line.ID = row.value(cId).toInt();
        // Only the first line of a key is recorded, so later like lines all fold into it.
        if (!rowOfKey.contains(index))
            rowOfKey.insert(index, int(view.lines.size()));
        view.lines.append(line);
    }
    dm->Mesa->Last();

    // The header with the waiter's name and the times.
    view.hasHeader = ReadHeader(key);
    const TQuery &header = *dm->CabMesa;
    // Open only with a header whose Estado is 'A'.
    view.headerOpen = view.hasHeader && header.FieldByName(QStringLiteral("Estado")).AsString() == QLatin1String("A");
    view.waiterText = QStringLiteral("Garcom ") + header.FieldByName(QStringLiteral("VENDEDOR")).AsString() +
                      QStringLiteral(" / ") + header.FieldByName(QStringLiteral("NOME")).AsString();
    const QString fechado = header.FieldByName(QStringLiteral("FECHADO")).AsString();
    view.openingText = QStringLiteral(" Abertura: ") + header.FieldByName(QStringLiteral("HORA")).AsString() +
                       (fechado.isEmpty() ? QString() : QStringLiteral(" - Fechada: ") + fechado);

    // Advance payments: by the header's id.
    if (view.hasHeader) {
        // Advances hang off the header's ID, not its label.
        RunSql(QStringLiteral("Antecipado"), QStringLiteral("select * from Antecipado where IDMESA = ?"),
               QStringLiteral("open"), {int(header.FieldByName(QStringLiteral("ID")).AsInteger())});
        const TQuery &advances = *dm->ANTECIPADO;
        const int cAdv = advances.Data().columnIndex(QStringLiteral("VALOR"));
        for (const QVector<QVariant> &row : advances.Data().rows)
            view.advance += Money::fromDouble(row.value(cAdv).toDouble());
    }
    // Commits after the last read; the totals below use only the lines in memory.
    reload.commit();

    Money total;
    for (const TabLine &line : view.lines)
        total += line.TOTAL();
    // Lines total less advances: 50.00 of lines with 20.00 paid ahead gives 30.00.
    view.balance = total - view.advance;
    return view;
}

bool OrderTabs::WaiterExists(int code) {
    RunSql(QStringLiteral("Vendedor"), QStringLiteral("select * from vendedor where codigo = ?"),
           QStringLiteral("open"), {code});
    return !Logon()->Vendedor->IsEmpty();
}

bool OrderTabs::SetWaiter(const QString &label, int code) {
    // False when no header has the label; nothing is changed then.
    if (!ReadHeader(label))
        return false;
    locks::OnHeader(QStringLiteral("update cabmesa set vendedor = ? where mesa = ?"), {code, label});
    // Read again so CabMesa shows the new waiter and its name.
    ReadHeader(label);
    return true;
}

void OrderTabs::PrepareTableMap() {
    // Headers without a status get '0'; an error here goes up to the caller.
    locks::OnHeader(QStringLiteral("update CabMesa set status = '0'  where status is null"));
    try {
        locks::OnHeader(QStringLiteral("delete from CabMesa c where c.Mesa = '' "
                                       "and not exists (select 1 from mesa m where m.mesa = c.mesa) "
                                       "and not exists (select 1 from antecipado a where a.idmesa = c.id)"));
    } catch (const fb::Error &) {
        // A header that cannot go now goes at a later refresh.
    }
}

int OrderTabs::RemoveMalformedTabs(const QString &walkInLabel) {
    // An empty walk-in label binds null, which equals no label, so only null, empty and "." labels
    // match.
    const QVariant walkIn = walkInLabel.isEmpty() ? QVariant() : QVariant(walkInLabel);
    // Deletes only headers that have no lines and no advances; answers how many went.
    return int(locks::OnHeader(QStringLiteral("delete from CabMesa c where (c.mesa is null or c.mesa = '' or c.mesa = '.' "
                                              "or c.mesa = cast(? as varchar(30))) "
                                              "and not exists (select 1 from mesa m where m.mesa = c.mesa) "
                                              "and not exists (select 1 from antecipado a where a.idmesa = c.id)"),
                               {walkIn})
                   .affected);
}

QString OrderTabs::WalkInLabel() {
    // A number beyond the counter's six digits (a damaged file) names no tab.
    const int n = counterfile::Read(settings::Line(avulsoini::Path(), avulsoini::WalkInNumber), 0);
    // A zero or negative counter names no tab.
    if (n < 1)
        return QString();
    return avulsoini::Label(n);
}

} // namespace orders
