// The cash book statement as laid out: each figure of a row and of the
// totals stands under its own column (a credit under "Crédito", a debit
// under "Débito"), not merely somewhere on the page.
#include "finance/CashBook.h"
#include "finance/CashBookReports.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace finance;

namespace {

// The texts of each detail and summary band as "COLUMN=text", the column
// being the detail field whose span holds the text's middle; texts under no
// column are left out.
QStringList ByColumn(const report::Layout &layout) {
    QStringList out;
    for (const report::Page &page : layout.pages)
        for (const report::PlacedBand &band : page.bands) {
            if (band.kind != report::BandKind::Detail && band.kind != report::BandKind::Summary)
                continue;
            QStringList cells;
            for (const report::Placed &p : band.items) {
                if (p.kind != report::Item::Kind::Text)
                    continue;
                const double middle = p.rect.center().x();
                for (const report::ColumnSpan &s : layout.spans)
                    if (middle >= s.leftMm && middle <= s.rightMm)
                        cells << s.column + u'=' + p.text;
            }
            out << cells.join(u' ');
        }
    return out;
}

TEST(CashStatementColumns, CreditsAndDebitsUnderTheirColumns) {
    TestDatabase db;
    const int conta = CreateCashAccount(db.conn(), QStringLiteral("BANCO")).conta;
    const auto entry = [&](const QDate &d, qint64 debito, qint64 credito, const QString &h) {
        CashEntry e;
        e.conta = conta;
        e.data = d;
        e.historico = h;
        e.debito = Money::fromCents(debito);
        e.credito = Money::fromCents(credito);
        InsertCashEntry(db.conn(), e);
    };
    entry(QDate(2024, 2, 10), 10000, 0, "ANTES");
    entry(QDate(2024, 3, 1), 0, 25000, "DEPOSITO");
    entry(QDate(2024, 3, 15), 3050, 0, "LUZ");
    entry(QDate(2024, 3, 20), 0, 120, "JUROS");
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    const CashStatement st = BuildCashStatement(db.conn(), conta, from, to);
    const report::Layout layout =
        CashStatementPages(report::Company{}, QStringLiteral("00001 - BANCO"), from, to, st.saldoFinal)
            .layout(CashStatementRows(st));
    EXPECT_EQ(ByColumn(layout),
              QStringList({"DATA=01/03/24 HISTORICO=DEPOSITO CREDITO=250,00 DEBITO=0,00 SALDO=150,00 DESP=0",
                           "DATA=15/03/24 HISTORICO=LUZ CREDITO=0,00 DEBITO=30,50 SALDO=119,50 DESP=0",
                           "DATA=20/03/24 HISTORICO=JUROS CREDITO=1,20 DEBITO=0,00 SALDO=120,70 DESP=0",
                           "HISTORICO=TOTAIS CREDITO=251,20 DEBITO=30,50 SALDO=120,70"}));
}

} // namespace
