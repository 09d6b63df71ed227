// The cancelled-sales listing (the 80 most recent newest first, or all in
// date order), the removed-items log, and the analytic daily closing with its
// item lines.
#include "reports/UnitFecAnalitico.h"
#include "reports/UnitItensExcluidos.h"
#include "reports/UnitVendaCancelada.h"
#include "ReportFixture.h"
#include "shell/UnitBiblioteca.h"

using namespace reports;

namespace {

// Adds to the report fixture a helper that logs one cancellation row and a helper that composes
// the cancelled-sales listing from the fixture's database.
class CancelAuditReportsTest : public reporttest::ReportTest {
protected:
    // Each call inserts one row into excluidos with the id the caller picks, so the tests give
    // every row its own id.
    void Audit(int id, const QDate &data, const QString &usuario, const QString &cupom, double valor) {
        db.exec("insert into excluidos (id, data, usuario, cupom, valor) values (?, ?, ?, ?, ?)",
                {id, data, usuario, cupom, valor});
    }
    // Composes into a fresh TicketBuffer on each call, so two listings taken in one test never
    // share lines.
    QStringList Listing(bool all) {
        TicketBuffer t;
        ComposeCancelledSales(t, CancelledSaleLines(db.conn(), all));
        return t.lines();
    }
};

// The expected heading: title, underline, the shop lines from the fixture's data, then the column
// heading between two 67-wide rules. An empty listing is this head plus one closing rule.
QStringList Head() {
    QStringList h{"                 Relatório Vendas Cancelamento", "                 ============================="};
    h << "CANTINA BOA MESA" << "RUA DAS FLORES 120" << "CAMPINAS Estado.:SP";
    h << QString(67, u'=') << "  Data     Operador        Cupom/Caixa/Comanda/Hora      Valor" << QString(67, u'=');
    return h;
}

// With no rows, both modes give only the head and the closing rule.
TEST_F(CancelAuditReportsTest, CancelledSalesLastEightyNewestFirstOrAllByDate) {
    EXPECT_EQ(Listing(false), Head() << QString(67, u'='));
    EXPECT_EQ(Listing(true), Head() << QString(67, u'='));

    // 81 cancellations, one a day from 01/01/26; the first is the oldest.
    for (int i = 0; i < 81; ++i)
        Audit(i + 1, QDate(2026, 1, 1).addDays(i), i == 80 ? "SUPERVISORA DO SALAO" : "ANA",
              QString::number(1000 + i) + "/7/MESA 14 VARANDA DO FUNDO/21:47", 1234.5 + i);
    // The days run 01/01/26 to 22/03/26, since 31 January days plus 28 February days put index 80
    // on 22 March. Newest first, row 80 leads: the operator is cut to 15 characters, the coupon is
    // cut, and the value is 1234,5 + 80 = 1314,50.
    const QStringList last = Listing(false);
    // Head, then 80 data lines, then one closing rule. The 81st and oldest row, 01/01/26, is the
    // one dropped.
    ASSERT_EQ(last.size(), Head().size() + 80 + 1);
    EXPECT_EQ(last[Head().size()],
              "22/03/26   SUPERVISORA DO  1080/7/MESA 14 VARANDA DO      1314,50");
    EXPECT_EQ(last[Head().size() + 79].left(10), "02/01/26  ");
    EXPECT_EQ(last.last(), QString(67, u'='));
    EXPECT_FALSE(last.join('\n').contains("01/01/26"));

    // In "all" mode all 81 rows appear, oldest first: 1234,50 on 01/01/26 leads and 22/03/26 sits
    // 80 lines below it.
    const QStringList all = Listing(true);
    ASSERT_EQ(all.size(), Head().size() + 81 + 1);
    EXPECT_EQ(all[Head().size()], "01/01/26   ANA             1000/7/MESA 14 VARANDA DO      1234,50");
    EXPECT_EQ(all[Head().size() + 80].left(10), "22/03/26  ");
}

// Two log events, the later one shown first. Within an event, items keep id order, so PIZZA (id 1)
// comes before COCA (id 2). Column 7 shows quantity 0.5 as "0,5".
TEST_F(CancelAuditReportsTest, RemovedItemsLogNewestEventFirstWithItsItems) {
    db.exec("insert into log (id, hora, operador, motivo, caixa, acao) values (1, '02/05/26 20:10', 'ANA', "
            "'ERRO', 7, 'Cmd Excl :MESA 3')");
    db.exec("insert into itemdelete (id, idlog, nomeproduto, comanda, cosuser, quant, valor) "
            "values (1, 1, 'PIZZA', 'MESA 3', 1, 1, 45)");
    db.exec("insert into itemdelete (id, idlog, nomeproduto, comanda, cosuser, quant, valor) "
            "values (2, 1, 'COCA', 'MESA 3', 1, 2, 6.5)");
    db.exec("insert into log (id, hora, operador, motivo, caixa, acao) values (2, '02/05/26 21:00', 'JOSE', "
            "'DESISTIU', 7, 'Item Excl :MESA 9')");
    db.exec("insert into itemdelete (id, idlog, nomeproduto, comanda, cosuser, quant, valor) "
            "values (3, 2, 'AGUA', 'MESA 9', 1, 0.5, 3)");
    // The grid is read right after construction with no refresh call, so it is already filled by
    // then.
    TFormItemExcluidos f;
    QStringList rows;
    for (int r = 0; r < f.Atualiza.rowCount(); ++r)
        rows << f.Atualiza.Text(r, "HORA") + "|" + f.Atualiza.Text(r, "NOMEPRODUTO") + "|" +
                    f.Atualiza.data(f.Atualiza.index(r, 7)).toString();
    EXPECT_EQ(rows, QStringList({"02/05/26 21:00|AGUA|0,5", "02/05/26 20:10|PIZZA|1", "02/05/26 20:10|COCA|2"}));
}

// Each line is quantity, name cut to 18, price and total. Weights keep three decimals, and code
// 4321 prints "ADIC" with its price alone.
TEST(AnalyticItemLineTest, Cases) {
    const struct {
        const char *name, *quantity, *price, *total, *line;
    } cases[] = {
        // Two units at 12,50: the name cut to 18, 38 characters.
        {"PIZZA CALABRESA GRANDE BORDA", "2", "12,50", "25,00", "00002 PIZZA CALABRESA GR  12,50  25,00"},
        // Sold by weight: three decimals.
        {"QUEIJO", "0,35", "40,00", "14,00", "0,350 QUEIJO              40,00  14,00"},
        // A fraction of 10 or more takes six characters.
        {"QUEIJO", "10,5", "40,00", "420,00", "10,500 QUEIJO             40,00  420,00"},
        // 4321: an added complement, its price alone.
        {"BORDA RECHEADA", "4321", "8,00", "34568,00", "ADIC  BORDA RECHEADA    8,00"},
        // A product that no longer exists: an empty name.
        {"", "1", "5,00", "5,00", "00001                       5,00  5,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnalyticItemLine(c.name, c.quantity, c.price, c.total), QString::fromUtf8(c.line)) << c.line;
}

// Only invoices of cash period 7 at workstation 1 belong to the closing. They are listed by note
// number: 101 before 102, although 102 has the lower id.
TEST_F(CancelAuditReportsTest, AnalyticClosingOfOneCashPeriodAndWorkstation) {
    db.exec("insert into produtos (id, codigo, nome) values (1, '000010', 'COCA LATA')");
    db.exec("insert into produtos (id, codigo, nome) values (2, '000020', 'QUEIJO')");
    db.exec("insert into formapaga (id, cd, nome) values (gen_id(formapaga, 1), 2, 'Cartao')");
    // The name of form 1 comes from the fixture's data, so it is read, not written out. It is
    // trimmed because the expected payment line joins it directly to the bill number.
    const QString cash = db.scalar("select nome from formapaga where cd = 1").toString().trimmed();
    db.exec("insert into fatura (id, nota, caixa, terminal, data, valor) values (1, 102, 7, 1, ?, 20)",
            {QDate(2026, 5, 2)});
    db.exec("insert into fatura (id, nota, caixa, terminal, data, valor) values (2, 101, 7, 1, ?, 13)",
            {QDate(2026, 5, 2)});
    // Another workstation and another cash period.
    db.exec("insert into fatura (id, nota, caixa, terminal, data, valor) values (3, 103, 7, 2, ?, 9)",
            {QDate(2026, 5, 2)});
    db.exec("insert into fatura (id, nota, caixa, terminal, data, valor) values (4, 104, 8, 1, ?, 9)",
            {QDate(2026, 5, 3)});
    // Every item line is tied to cash period 7 and workstation 1. pedido carries the sale's note
    // number.
    const auto item = [this](const char *code, double saida, double valor, int nota, const QVariant &nfiscal) {
        db.exec("insert into estfic (codigo, saida, valor, pedido, nfiscal, caixa, terminal) values (?, ?, ?, ?, ?, 7, 1)",
                {QString::fromLatin1(code), saida, valor, nota, nfiscal});
    };
    item("000010", 2, 6.50, 101, 101);
    // A zero-price part with a null nfiscal prints no line under note 101.
    item("000099", 1, 0, 101, QVariant());  // a kit part: no sale number on NFISCAL
    item("000020", 0.35, 40, 102, 102);
    // Code 000030 has no product row, so its line has an empty name.
    item("000030", 1, 6, 102, 102);          // a deleted product
    // Each bill's two-digit prefix picks the payment form by cd: 01 is cash and 02 is Cartao.
    // Prefix 77 matches no form and prints with a blank name.
    db.exec("insert into recarq (id, duplicata, valor, nfiscal, caixa, terminal) values (1, '01-000101', 13, 101, 7, 1)");
    db.exec("insert into recarq (id, duplicata, valor, nfiscal, caixa, terminal) values (2, '02-000102', 15, 102, 7, 1)");
    db.exec("insert into recarq (id, duplicata, valor, nfiscal, caixa, terminal) values (3, '77-000102', 5, 102, 7, 1)");

    TicketBuffer t;
    // Period 7 is printed as "Cx.:0000007", and the terminal text "01" follows the city line.
    ComposeAnalytic(t, AnalyticSales(db.conn(), 7, 1), 7, "01");
    const QStringList head{"MOVIMENTO DO CAIXA", QString(32, u'='), "CANTINA BOA MESA", "RUA DAS FLORES 120",
                           "CAMPINAS Estado.:SP  term:01", "Cx.:0000007", QString(36, u'-'),
                           "Qtd   Produto           Valor Total", QString(36, u'-')};
    // Each sale prints its header, its items, its payments, a dashed separator and a blank line.
    // One extra blank line ends the report.
    EXPECT_EQ(t.lines(), QStringList(head) << "Data:02/05/26 Nota :101 R$ 13,00"
                                           << "00002 COCA LATA            6,50  13,00"
                                           << cash + " 01-000101    R$ 13,00"
                                           << "- - - - - - - - - - - - - - - - - - -" << ""
                                           << "Data:02/05/26 Nota :102 R$ 20,00"
                                           << "0,350 QUEIJO              40,00  14,00"
                                           << "00001                       6,00  6,00"
                                           << "Cartao 02-000102    R$ 15,00"
                                           << " 77-000102    R$ 5,00"
                                           << "- - - - - - - - - - - - - - - - - - -" << "" << "");

    TicketBuffer empty;
    // Workstation 5 has no sales: the head with "term:05" is followed by the final blank line
    // alone.
    ComposeAnalytic(empty, AnalyticSales(db.conn(), 7, 5), 7, "05");
    QStringList emptyHead = head;
    emptyHead[4] = "CAMPINAS Estado.:SP  term:05";
    EXPECT_EQ(empty.lines(), emptyHead << "");
}

} // namespace
