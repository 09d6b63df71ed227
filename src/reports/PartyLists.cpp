/*
 * Builds the back-office party reports. Each list has a reader that runs one query and turns its
 * rows into plain line structs, and a page function that describes an A4 form whose columns read
 * those structs' members. The page functions call A4 first and then register and apply the
 * columns. Only then do they set the page header, because the header reads the title and body
 * width that A4 sets. The anniversary helpers decide which customers fall in a period and on which
 * day.
 */
#include "reports/PartyLists.h"

#include "reportkit/ReportText.h"

#include <algorithm>

namespace reports {

namespace {

// Null codes give an empty text. Any other value is zero-filled to at least six digits, so 42
// becomes "000042", while a seven-digit code stays whole.
QString SixDigits(const QVariant &code) {
    if (code.isNull())
        return QString();
    return QStringLiteral("%1").arg(code.toLongLong(), 6, 10, QLatin1Char('0'));
}

// The page header of these reports: the title centred in bold; "EMPRESA"
// with the company's name and, with `companyBlock`, its address, city,
// state and CNPJ; "DATA" with the printing date and time on the right; the
// period line when there is one.
report::Band PageHeader(const report::Definition &d, const report::Company &company, bool companyBlock,
                        const QString &periodLabel = QString()) {
    using namespace report;
    // Every horizontal place below is in millimetres from the body's left edge. The date caption
    // and printing time are set back from w, so the time's 34 mm right-aligned box ends exactly at
    // the right margin.
    const double w = d.bodyWidthMm();
    const Font titleFont{QStringLiteral("Arial"), 12, true};
    const Font caption{QStringLiteral("Arial"), 8, true};
    const Font value{QStringLiteral("Arial"), 8};
    // Captions start at 0 and are 22 mm wide; their values start at 24 mm, leaving a 2 mm gap.
    const double cap = 22, val = 24;
    Band b;
    b.items << Text({0, 0, w, 6}, d.title, Align::Center, titleFont)
            << Text({0, 8, cap, 4}, QStringLiteral("EMPRESA"), Align::Left, caption)
            << Text({val, 8, 100, 4}, company.empresa, Align::Left, value)
            << Text({w - 48, 8, 12, 4}, QStringLiteral("DATA"), Align::Left, caption)
            << PrintedAt({w - 34, 8, 34, 4}, QString(), Align::Right, value);
    // y tracks the lowest text edge. The first row spans 8 to 12 mm; the company block adds rows
    // at 12, 16 and 20 mm and so ends at 24 mm.
    double y = 12;
    if (companyBlock) {
        b.items << Text({0, 12, cap, 4}, QStringLiteral("ENDEREÇO"), Align::Left, caption)
                << Text({val, 12, 100, 4}, company.endereco, Align::Left, value)
                << Text({0, 16, cap, 4}, QStringLiteral("CIDADE"), Align::Left, caption)
                << Text({val, 16, 70, 4}, company.cidade, Align::Left, value)
                << Text({96, 16, 18, 4}, QStringLiteral("ESTADO"), Align::Left, caption)
                << Text({116, 16, 10, 4}, company.estado, Align::Left, value)
                << Text({0, 20, cap, 4}, QStringLiteral("CNPJ"), Align::Left, caption)
                << Text({val, 20, 60, 4}, company.cnpj, Align::Left, value);
        y = 24;
    }
    if (!periodLabel.isEmpty()) {
        // The period line gets 1 mm of space above it and takes 5 mm in all. With the company
        // block it lies at 25 mm and y ends at 29.
        b.items << Text({0, y + 1, w, 4}, periodLabel, Align::Left, caption);
        y += 5;
    }
    // The column header under it draws the rule.
    b.heightMm = y + 1;
    // The band is 1 mm taller than its last text: 13 mm bare, 25 mm with the company block, 30 mm
    // with the block and a period line.
    return b;
}

// Sets the title and an A4 page with 10 mm on every side. It has to run before PageHeader, whose
// layout reads d.title and d.bodyWidthMm().
void A4(report::Definition &d, const QString &title) {
    d.title = title;
    d.paper = report::Paper::A4;
    d.margins = {10, 10, 10, 10};
}

} // namespace

// ---- customers and suppliers -------------------------------------------------

std::vector<PartyLine> PartyLines(fb::Attachment &att, PartyKind kind) {
    // Both tables are read with the same ten columns in the same order, so the positional reads
    // below serve either kind.
    const QString sql = kind == PartyKind::Customers
                            ? QStringLiteral("select codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, "
                                             "fone, fax from clientes order by nome")
                            : QStringLiteral("select codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, "
                                             "fone, fax from fornecedor order by nome");
    const fb::Result r = ReadRows(att, sql);
    std::vector<PartyLine> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows) {
        PartyLine p;
        // Columns are read by their position in the select list. The code goes through SixDigits;
        // the rest are taken as text.
        p.codigo = SixDigits(row.value(0));
        p.nome = row.value(1).toString();
        p.endereco = row.value(2).toString();
        p.cidade = row.value(3).toString();
        p.estado = row.value(4).toString();
        p.cep = row.value(5).toString();
        p.cnpj = row.value(6).toString();
        p.estadual = row.value(7).toString();
        p.fone = row.value(8).toString();
        p.fax = row.value(9).toString();
        out.push_back(std::move(p));
    }
    return out;
}

report::Form<PartyLine> PartyListPages(const report::Company &company, PartyKind kind) {
    using namespace report;
    const bool customers = kind == PartyKind::Customers;
    Form<PartyLine> f;
    Columns<PartyLine> &c = f.columns;
    // The Place entries below refer to these columns by the same name strings in their Field
    // items, so a name changed here must change there too.
    c.data(QStringLiteral("CODIGO"), &PartyLine::codigo);
    c.data(QStringLiteral("NOME"), &PartyLine::nome);
    c.data(QStringLiteral("ENDERECO"), &PartyLine::endereco);
    c.data(QStringLiteral("CIDADE"), &PartyLine::cidade);
    c.data(QStringLiteral("ESTADO"), &PartyLine::estado);
    c.data(QStringLiteral("CEP"), &PartyLine::cep);
    c.data(QStringLiteral("CNPJ"), &PartyLine::cnpj);
    c.data(QStringLiteral("ESTADUAL"), &PartyLine::estadual);
    c.data(QStringLiteral("FONE"), &PartyLine::fone);
    c.data(QStringLiteral("FAX"), &PartyLine::fax);

    Definition &d = f.definition;
    A4(d, customers ? QStringLiteral("Listegem de Clientes") : QStringLiteral("Listegem de Fornecedores"));
    c.apply(d);
    // Without the company block or a period line, this header band is 13 mm tall.
    d.pageHeader = PageHeader(d, company, false);

    // Three lines: each caption above the field at its place.
    struct Place {
        int line;
        double left, width;
        QString caption, column;
    };
    // On each line the places run left to right with 2 mm gaps. The first line ends at 102 + 88 =
    // 190 mm, which is the 210 mm A4 width less its two 10 mm margins. Customers get captions that
    // allow a CPF or an RG; suppliers get only CNPJ and state registration.
    const QVector<Place> places = {
        {0, 0, 18, QStringLiteral("CODIGO"), QStringLiteral("CODIGO")},
        {0, 20, 80, customers ? QStringLiteral("NOME DO CLIENTE") : QStringLiteral("NOME DO FORNECEDOR"),
         QStringLiteral("NOME")},
        {0, 102, 88, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO")},
        {1, 0, 48, QStringLiteral("CIDADE"), QStringLiteral("CIDADE")},
        {1, 50, 16, QStringLiteral("ESTADO"), QStringLiteral("ESTADO")},
        {1, 68, 22, QStringLiteral("CEP"), QStringLiteral("CEP")},
        {1, 92, 46, customers ? QStringLiteral("CPF/CNPJ") : QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
        {1, 140, 50, customers ? QStringLiteral("RG/I.ESTADUAL") : QStringLiteral("I.ESTADUAL"),
         QStringLiteral("ESTADUAL")},
        {2, 0, 48, QStringLiteral("TELEFONE"), QStringLiteral("FONE")},
        {2, 50, 48, QStringLiteral("FAX"), QStringLiteral("FAX")},
    };
    const Font caption{QStringLiteral("Arial"), 8, true};
    const Font value{QStringLiteral("Arial"), 8};
    // Lines are 4.5 mm apart and each text box is 4 mm high.
    constexpr double kLine = 4.5, kText = 4;
    Band header, detail;
    // The header is 3 × 4.5 + 3 = 16.5 mm and the detail 3 × 4.5 + 2 = 15.5 mm, so each party
    // takes 15.5 mm of the page.
    header.heightMm = 3 * kLine + 3;
    detail.heightMm = 3 * kLine + 2;
    header.items << Rule(0.5);
    for (const Place &p : places) {
        // Captions sit 1 mm lower than the fields sit in the detail (1.5, 6 and 10.5 mm against
        // 0.5, 5 and 9.5 mm), which leaves room for the top rule at 0.5 mm.
        header.items << Text({p.left, 1.5 + p.line * kLine, p.width, kText}, p.caption, Align::Left, caption);
        detail.items << Field({p.left, 0.5 + p.line * kLine, p.width, kText}, p.column, Align::Left, value);
    }
    // The bottom rule at 16.5 − 1 = 15.5 mm lies under the third caption line, which ends at 14.5
    // mm.
    header.items << Rule(header.heightMm - 1);
    // The detail rule at 15.5 − 0.8 = 14.7 mm lies just under the third field line, which ends at
    // 13.5 mm.
    detail.items << Rule(detail.heightMm - 0.8, 0, 0.1);
    // These are assigned after c.apply, so the form keeps these bands whatever apply put in those
    // slots.
    d.columnHeader = header;
    d.detail = detail;
    return f;
}

// ---- birthdays and weddings ----------------------------------------------------

namespace {

// The anniversary of `date` in `year`; 28 February for 29 February in a
// year without that day.
QDate AnniversaryIn(const QDate &date, int year) {
    const QDate d(year, date.month(), date.day());
    return d.isValid() ? d : QDate(year, 2, 28);
}

} // namespace

QDate AnniversaryInPeriod(const QDate &date, const QDate &from, const QDate &to) {
    // Any invalid input gives an invalid date, which CelebrationLines takes as no anniversary in
    // the period.
    if (!date.isValid() || !from.isValid() || !to.isValid())
        return QDate();
    // A last day before the first is moved forward one year at a time until it is not. For
    // example, 20/12/2024 to 10/01/2024 becomes 20/12/2024 to 10/01/2025.
    QDate last = to;
    while (last < from)
        last = last.addYears(1);
    // The first anniversary on or after the period's first day ...
    QDate day = AnniversaryIn(date, from.year());
    // Example with that period and a date of 05/01/1980: the 2024 anniversary, 05/01/2024, is
    // before 20/12/2024, so 05/01/2025 is taken, and it is no later than 10/01/2025. Only this
    // first anniversary is returned, even for a period longer than a year.
    if (day < from)
        day = AnniversaryIn(date, from.year() + 1);
    // ... is in the period when it comes no later than its last day.
    return day <= last ? day : QDate();
}

QString DayMonthText(const QDate &date) {
    // Day and month are each zero-filled to two digits; the year is left out.
    return QStringLiteral("Dia:") + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) +
           QStringLiteral(" Mes: ") + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

std::vector<CelebrationLine> CelebrationLines(fb::Attachment &att, Celebration which, const QDate &from,
                                              const QDate &to) {
    // Rows without the date are dropped by the query itself. The select order codigo, nome, fone,
    // date matches the positional reads below.
    const QString sql = which == Celebration::Birthday
                            ? QStringLiteral("select codigo, nome, fone, nasc from clientes "
                                             "where nasc is not null order by nome")
                            : QStringLiteral("select codigo, nome, fone, casamento from clientes "
                                             "where casamento is not null order by nome");
    const fb::Result r = ReadRows(att, sql);
    std::vector<CelebrationLine> out;
    for (const auto &row : r.rows) {
        // A value that does not convert gives an invalid date, and AnniversaryInPeriod then
        // returns invalid, so the row is skipped.
        const QDate date = row.value(3).toDate();
        const QDate when = AnniversaryInPeriod(date, from, to);
        if (!when.isValid())
            continue;
        CelebrationLine l;
        l.codigo = SixDigits(row.value(0));
        l.nome = row.value(1).toString().left(25);
        l.fone = row.value(2).toString().left(15);
        // The day and month shown come from the stored date, not the anniversary. A 29 February
        // birthday in a year that is not leap shows "Dia:29 Mes: 02", while quando holds 28
        // February.
        l.diaMes = DayMonthText(date);
        l.quando = when;
        out.push_back(std::move(l));
    }
    // Rows came by name: the order of the days keeps it among equals.
    std::stable_sort(out.begin(), out.end(),
                     [](const CelebrationLine &a, const CelebrationLine &b) { return a.quando < b.quando; });
    return out;
}

QString CelebrationPeriodText(const QDate &from, const QDate &to) {
    // QDate gives an empty text for an invalid date, which leaves that side of the line blank.
    return QStringLiteral("Periodo de ") + from.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" a ") +
           to.toString(QStringLiteral("dd/MM/yy"));
}

report::Form<CelebrationLine> CelebrationPages(const report::Company &company, Celebration which, const QDate &from,
                                               const QDate &to) {
    using namespace report;
    const bool birthdays = which == Celebration::Birthday;
    Form<CelebrationLine> f;
    Columns<CelebrationLine> &c = f.columns;
    // Widths are 20, 70, 40 and 50 mm, and the later columns are placed at 22, 94 and 136 mm, each
    // 2 mm after the end of the one before. The last ends at 186 mm, inside the 190 mm body.
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 20, &CelebrationLine::codigo);
    c.add(QStringLiteral("NOME"), QStringLiteral("NOME DO CLIENTE"), 70, &CelebrationLine::nome).at(22);
    c.add(QStringLiteral("FONE"), QStringLiteral("TELEFONE"), 40, &CelebrationLine::fone).at(94);
    // The column keeps the name HISTORICO whatever its caption, and it shows the stored day and
    // month.
    c.add(QStringLiteral("HISTORICO"), birthdays ? QStringLiteral("ANIVERSARIO") : QStringLiteral("CASAMENTO"), 50,
          &CelebrationLine::diaMes)
        .at(136);
    Definition &d = f.definition;
    A4(d, birthdays ? QStringLiteral("Listagem Aniversariantes no Periodo")
                    : QStringLiteral("Listagem Casamentos no Periodo"));
    c.apply(d);
    // The period line shows from and to as passed in, before any year shift that
    // AnniversaryInPeriod makes.
    d.pageHeader = PageHeader(d, company, true, CelebrationPeriodText(from, to));
    return f;
}

// ---- operator log ----------------------------------------------------------------

std::vector<LogEntry> LogEntries(fb::Attachment &att, bool summary) {
    // The summary's row count is also written literally into the query text, so this check fails
    // the build if the constant changes without the query.
    static_assert(kLogSummaryEntries == 50);
    // Firebird's "first 50", applied after ordering by id descending, keeps the 50 highest ids.
    const QString sql = summary
                            ? QStringLiteral("select first 50 id, hora, operador, acao from historico order by id desc")
                            : QStringLiteral("select id, hora, operador, acao from historico order by id desc");
    const fb::Result r = ReadRows(att, sql);
    std::vector<LogEntry> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(),
                       row.value(3).toString()});
    return out;
}

report::Form<LogEntry> LogPages(const report::Company &company) {
    using namespace report;
    Form<LogEntry> f;
    Columns<LogEntry> &c = f.columns;
    // The entry's time text: the date under "DATA", the time after it under "HORA".
    const auto part = [](const LogEntry &e, bool date) {
        // Outer blanks are cut first, so a leading blank cannot become the split point.
        const QString t = e.hora.trimmed();
        const qsizetype blank = t.indexOf(u' ');
        if (blank < 0)
            return QVariant(date ? t : QString());
        // Example: "15/03/24  10:20:30" splits at the first blank, and the time part " 10:20:30"
        // is trimmed to "10:20:30". A text with no blank goes whole under DATA, and HORA is empty.
        return QVariant(date ? t.left(blank) : t.mid(blank + 1).trimmed());
    };
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 18, ColumnType::Text,
          [part](const LogEntry &e) { return part(e, true); });
    c.add(QStringLiteral("HORA"), QStringLiteral("HORA"), 20, ColumnType::Text,
          [part](const LogEntry &e) { return part(e, false); })
        .at(20);
    // OPERADOR and ACAO are placed at 42 and 94 mm, each 2 mm after the column before. ACAO's 96
    // mm end at 190 mm, the full body width.
    c.add(QStringLiteral("OPERADOR"), QStringLiteral("OPERADOR"), 50, &LogEntry::operador).at(42);
    c.add(QStringLiteral("ACAO"), QStringLiteral("ACÃO"), 96, &LogEntry::acao).at(94);
    Definition &d = f.definition;
    A4(d, QStringLiteral("RELATÓRIO DE LOGS"));
    c.apply(d);
    d.pageHeader = PageHeader(d, company, true);
    return f;
}

} // namespace reports
