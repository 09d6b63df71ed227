// The closing report of a cash period: the figures gathered over one busy
// cash period (two workstations, the three kinds of sale, fractions, one
// product at two prices, sale lines without a code, drawer moves, expenses,
// settled receivables, discounts and cancellations) composed line by line in
// both report kinds; a cash period without movement; one that no row carries;
// and the window: its four output roads, the cash period lock and its
// refusals.
#include "reports/UnitFecha.h"
#include "ReportFixture.h"
#include "platform/Printing.h"
#include "stress/ClosingReconcile.h"
#include "support/RecordingPrinter.h"
#include "support/Refused.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace cashclosing;

namespace {

// A label padded to 25 and an amount right-aligned in 9: most lines of the
// report.
QString Amt(const QString &label, const QString &amount) {
    // With truncation on, a label longer than 25 characters is cut. So each such line is 34
    // characters wide unless the amount itself exceeds 9.
    return label.leftJustified(25, u' ', true) + amount.rightJustified(9);
}

const QString kDashes(36, u'-');
const QString kEquals(36, u'=');

class CashClosingTest : public reporttest::ReportTest {
protected:
    // Period 7 (opening 100) and period 9 (opening 150) in CONTDATA, two named groups, five
    // products and three payment forms. Then workstation 1 of period 7 gets every kind of
    // movement. Rows of workstation 2, of period 8 and outside the sale lines sit beside it and
    // must be kept apart.
    CashClosingTest() {
        db.exec("insert into contdata (id, caixa, data, abertura, operador) values (1, 7, ?, 100, 'MARIA')",
                {QDate(2026, 4, 10)});
        db.exec("insert into contdata (id, caixa, data, abertura, operador) values (2, 9, ?, 150, 'JOSE')",
                {QDate(2026, 4, 11)});
        db.exec("insert into tipos (id, codigo, nome) values (1, 1, 'BEBIDAS')");
        db.exec("insert into tipos (id, codigo, nome) values (2, 2, 'PIZZAS')");
        Product("000010", "COCA LATA", 1);
        Product("000012", "PIZZA CALABRESA", 2);
        Product("000034", "PIZZA MUSSARELA", 2);
        Product("000020", "AGUA MINERAL#500ML", 1);
        // Class 5 has no TIPOS row, so this product lands under "Grupo nao informado" after the
        // named groups.
        Product("000099", "", 5);
        for (const char *form : {"Cartao Credito", "Pix", "Cheque"})
            db.exec("insert into formapaga (id, cd, nome) values (gen_id(formapaga, 1), "
                    "(select max(cd) + 1 from formapaga), ?)",
                    {QString::fromLatin1(form)});

        // Sale lines of workstation 1 in the order they were written.
        Line("000010", "COCA LATA", 2, 6.50, 101);
        // The same product at 6,50 twice merges into one line, 3,0 for 19,50. The 7,00 line below
        // stays separate.
        Line("000010", "COCA LATA", 1, 6.50, 102);
        Line("000010", "COCA LATA", 1, 7.00, 103);
        // GroupCode turns "/12/34" into product 000012, so the fraction lands under PIZZAS.
        Line("/12/34", "1/2 CALABRESA 1/2 MUSSARELA", 1, 45.90, 101);
        // Read right after the pizza: still group 0, never the pizza's group.
        Line("", "TAXA DE ROLHA ESPECIAL", 1, 15.00, 104);
        // Both blank codes ("" and "  ") merge into one line under the first line's name: 2,0 ×
        // 15,00 = 30,00.
        Line("  ", "TAXA DE ROLHA ESPECIAL 2", 1, 15.00, 104);
        // 0,333 × 4,99 = 1,66167, shown and summed as 1,66. BEBIDAS then totals 19,50 + 7,00 +
        // 1,66 = 28,16.
        Line("000020", "AGUA", 0.333, 4.99, 102);
        Line("000099", "ITEM SEM NOME", 1, 3.35, 103);
        // Not sale lines of this cash period at this workstation.
        Line("000010", "COCA LATA", 5, 6.50, 201, 7, 2);
        Line("000010", "COCA LATA", 5, 6.50, 301, 8, 1);
        Line("000012", "KIT", 1, 1.00, 0);
        db.exec("insert into estfic (codigo, historico, saida, valor, nfiscal, caixa, terminal, vend) "
                "values ('000010', 'COMPONENTE', 1, 2, 101, 7, 1, 3)");

        // Tipo 1 feeds the service total (9,00), tipo 2 the cover total (10,00), and tipo 6 the
        // discounts listed per controle (5,00 and 2,50). The terminal 2 charge of 3,00 stays out.
        Charge(1, 101, 9.00);
        Charge(2, 101, 10.00);
        Charge(6, 103, 5.00);
        Charge(6, 104, 2.50);
        Charge(1, 201, 3.00, 2);

        // Invoices with tipo null or 1 count as Comandas, 2 as Balcão and 3 as Delivery. Comandas
        // shows 81,00 = 60,00 + 40,00 − 9,00 − 10,00, the two charges recorded on 101.
        Sale(101, QVariant(), 60.00);
        Sale(102, 1, 40.00);
        Sale(103, 2, 30.00);
        // Delivery fees add up across both workstations: 4,00 here and 3,50 on invoice 201 make
        // the 7,50 that either workstation shows.
        Sale(104, 3, 25.00, 5, 4.00);
        Sale(201, 3, 20.00, 6, 3.50, 2);

        // The sums in Tail match prefix 01 to Dinheiro (60,00 + 20,00 = 80,00), 02 to Cartao
        // Credito (40,00 + 25,00 + 1,00 juros = 66,00) and 03 to Pix (10,00).
        Payment("01-101", 60.00);
        Payment("02-102", 40.00);
        Payment("01-103", 20.00);
        Payment("03-103", 10.00);
        Payment("02-104", 25.00, 1.00);
        // Prefix 99 names no payment form. It is left out of Recebimentos, and it is the only
        // finding of ReconcileClosings.
        Payment("99-105", 5.00);
        Payment("01-201", 20.00, 0, 2);

        db.exec("insert into clientes (codigo, nome) values (500, 'JOAO DA SILVA SAURO')");
        // Settled receivables are picked by caixabaixa 7, whatever their caixa or terminal. The
        // first shows 47,00, valor3 45 plus juros 2. The second has no CLIENTES match and shows a
        // blank name. Total 77,00.
        db.exec("insert into recarq (codigo, emissao, valor, valor3, juros, caixa, caixabaixa, terminal) "
                "values (500, ?, 50, 45, 2, 3, 7, 1)",
                {QDate(2026, 3, 15)});
        db.exec("insert into recarq (codigo, emissao, valor, caixa, caixabaixa, terminal) "
                "values (501, ?, 30, 3, 7, 2)",
                {QDate(2026, 3, 20)});

        // DC '1' is a withdrawal (Sangria 50,00) and '2' a reinforcement (Reforço 20,00). The
        // terminal 2 row of 99 stays out.
        db.exec("insert into sangria (id, caixa, terminal, valor, dc) values (1, 7, 1, 50, '1')");
        db.exec("insert into sangria (id, caixa, terminal, valor, dc) values (2, 7, 1, 20, '2')");
        db.exec("insert into sangria (id, caixa, terminal, valor, dc) values (3, 7, 2, 99, '1')");
        // Only terminal 1 expenses count: 12,00 + 80,00 = 92,00. The 5,00 of terminal 2 stays out.
        db.exec("insert into desploja (caixa, terminal, historico, valor) values (7, 1, 'GELO', 12)");
        db.exec("insert into desploja (caixa, terminal, historico, valor) values (7, 1, 'GAS', 80)");
        db.exec("insert into desploja (caixa, terminal, historico, valor) values (7, 2, 'OUTRO', 5)");
        // In the cancellations section the action is cut to 36 characters. The period 8 row never
        // shows.
        db.exec("insert into log (caixa, operador, acao) values (7, 'ANA', "
                "'CANCELOU MESA 12 ITEM COCA LATA 350ML')");
        db.exec("insert into log (caixa, operador, acao) values (8, 'RUI', 'OUTRO CAIXA')");
    }

    void Product(const char *codigo, const char *nome, int classe) {
        db.exec("insert into produtos (id, codigo, nome, classe) values (gen_id(produtos, 1), ?, ?, ?)",
                {QString::fromLatin1(codigo), QString::fromLatin1(nome), classe});
    }
    // Every line carries period 7's day. Caixa and terminal default to period 7, workstation 1.
    void Line(const char *codigo, const char *historico, double saida, double valor, int nfiscal, int caixa = 7,
              int terminal = 1) {
        db.exec("insert into estfic (codigo, historico, saida, valor, nfiscal, caixa, terminal, data) "
                "values (?, ?, ?, ?, ?, ?, ?, ?)",
                {QString::fromLatin1(codigo), QString::fromLatin1(historico), saida, valor, nfiscal, caixa, terminal,
                 QDate(2026, 4, 10)});
    }
    void Charge(int tipo, int controle, double valor, int terminal = 1) {
        db.exec("insert into servico (tipo, controle, valor, caixa, terminal) values (?, ?, ?, 7, ?)",
                {tipo, controle, valor, terminal});
    }
    void Sale(int nota, const QVariant &tipo, double valor, int courier = 0, double fee = 0, int terminal = 1) {
        db.exec("insert into fatura (nota, tipo, valor, caixa, terminal, delyentrega, delytaxa) "
                "values (?, ?, ?, 7, ?, ?, ?)",
                {nota, tipo, valor, terminal, courier, fee});
    }
    void Payment(const char *duplicata, double valor, double juros = 0, int terminal = 1) {
        db.exec("insert into recarq (duplicata, valor, juros, caixa, terminal) values (?, ?, ?, 7, ?)",
                {QString::fromLatin1(duplicata), valor, juros, terminal});
    }

    // The cancellations flag only makes GatherClosing collect LOG rows; the layout's third flag
    // decides whether they print. The fourth argument of ComposeClosing goes in front of the title
    // line, as Head expects.
    QStringList Compose(int cash, const ClosingLayout &layout, bool cancellations = false) {
        const ClosingFigures f = GatherClosing(db.conn(), {cash, 1, QStringLiteral("01"), cancellations});
        TicketBuffer t;
        ComposeClosing(t, f, layout, QStringLiteral("\x12"));
        return t.lines();
    }

    // The lines every kind shares after the product section.
    static QStringList Tail() {
        // Total geral 133,91 = 107,41 + 26,50. Total c/Reserva 58,00 = 80,00 + 20,00 − 92,00 −
        // 50,00 + 100,00. Totais 136,00 = 81,00 + 30,00 + 25,00.
        return {Amt("Total", "107,41"),
                QString(),
                Amt("Ttl Taxa Entrega ", "7,50"),
                Amt("Ttl Taxa Servico ", "9,00"),
                Amt("Ttl Couver/Show  ", "10,00"),
                "                        ------------",
                Amt("Total taxas", "26,50"),
                Amt("Total geral", "133,91"),
                QString(),
                "Recebimentos",
                kDashes,
                Amt("Cartao Credito", "66,00"),
                Amt("Pix", "10,00"),
                Amt("Dinheiro ", "80,00"),
                "                        ------------",
                Amt("Total", "156,00"),
                "Informações de Atendimento",
                kDashes,
                "Comandas             2       81,00",
                "Balcão               1       30,00",
                "Delivery             1       25,00",
                kDashes,
                "Totais               4      136,00",
                " ",
                QString(),
                "Fechamento do Caixa",
                Amt("Rec vendas dinheiro", "80,00"),
                Amt("Reforço Caixa(+)", "20,00"),
                Amt("Despesas(-)", "92,00"),
                Amt("Sangria Caixa(-)", "50,00"),
                Amt("Fundo de Caixa(+) ", "100,00"),
                Amt("Total c/Reserva", "58,00"),
                QString(),
                QString(),
                "Descontos                ",
                kEquals,
                "notas                    Valor",
                kEquals,
                Amt("103", "5,00"),
                Amt("104", "2,50"),
                kEquals,
                Amt("Total", "7,50"),
                QString(),
                "Desp Gerais              ",
                kEquals,
                "Historico                Valor",
                kEquals,
                Amt("GELO", "12,00"),
                Amt("GAS", "80,00"),
                kEquals,
                Amt("Ttl das Despesas", "92,00"),
                QString(),
                "Duplicata      Vencim       Valor",
                kEquals,
                "JOAO DA SILV - 15/03/26      47,00",
                "             - 20/03/26      30,00",
                kEquals,
                "                             77,00"};
    }
    // The cash number is zero-padded to seven digits, and the date and operator come from the
    // period's CONTDATA row. "term:" takes the terminal text passed in. The codes flag switches
    // only the column header here.
    static QStringList Head(bool codes) {
        QStringList head = {"\x12MOVIMENTO DO CAIXA",
                            "================================",
                            "CANTINA BOA MESA",
                            "RUA DAS FLORES 120",
                            "CAMPINAS Estado.:SP  term:01",
                            "Cx.:0000007 Data..:10/04/26",
                            "Operador:MARIA",
                            kDashes};
        if (codes)
            head << "Codigo/Produtos                   " << "        Qtd      Valor       Total";
        else
            head << "Produtos               Qtd   Total";
        head << kDashes;
        return head;
    }
};

TEST_F(CashClosingTest, SummaryLines) {
    QStringList expected = Head(false);
    // The summary kind prints no product lines, only their grand total as one sub-total followed
    // by " ".
    expected << "               sub-total    107,41" << " ";
    expected += Tail();
    EXPECT_EQ(Compose(7, {ClosingKind::Summary, false, false}), expected);
    // With the code option the summary changes only its column header.
    QStringList withCodes = Head(true);
    withCodes << "               sub-total    107,41" << " ";
    withCodes += Tail();
    EXPECT_EQ(Compose(7, {ClosingKind::Summary, true, false}), withCodes);
}

// Groups in ascending order (blank codes in group 0, the fraction under its
// first flavour's group, a group without a name), a sub-total after each,
// the product at two prices on two lines and the quantities merged.
TEST_F(CashClosingTest, CompleteLines) {
    QStringList expected = Head(false);
    // Groups print in ascending number: 0, 1, 2, then 5. Without codes a name is cut to 18
    // characters ("TAXA DE ROLHA ESPE").
    expected << "Grupo nao informado"
             << "TAXA DE ROLHA ESPE     2,0   30,00"
             << "               sub-total     30,00" << " "
             << "BEBIDAS"
             << "COCA LATA              3,0   19,50"
             << "COCA LATA              1,0    7,00"
             << "AGUA MINERAL#500ML   0,333    1,66"
             << "               sub-total     28,16" << " "
             << "PIZZAS"
             << "1/2 CALABRESA 1/2      1,0   45,90"
             << "               sub-total     45,90" << " "
             << "Grupo nao informado"
             << "ITEM SEM NOME          1,0    3,35"
             << "               sub-total      3,35" << " " << kDashes;
    expected += Tail();
    EXPECT_EQ(Compose(7, {ClosingKind::Complete, false, false}), expected);

    QStringList codes = Head(true);
    // With codes, each product gets a code-and-name line wrapped at 36 characters. Then comes
    // quantity × unit price × total and a " " line.
    codes << "Grupo nao informado"
          << "TAXA DE ROLHA ESPECIAL TAXA DE ROLHA"
          << " ESPECIAL"
          << "         2,0 x    15,00 x    30,00" << " "
          << "               sub-total     30,00" << " "
          << "BEBIDAS"
          << "000010 COCA LATA"
          << "         3,0 x     6,50 x    19,50" << " "
          << "000010 COCA LATA"
          << "         1,0 x     7,00 x     7,00" << " "
          << "000020 AGUA MINERAL"
          << "       0,333 x     4,99 x     1,66" << " "
          << "               sub-total     28,16" << " "
          << "PIZZAS"
          << "/12/34 1/2 CALABRESA 1/2 MUSSARELA"
          << "         1,0 x    45,90 x    45,90" << " "
          << "               sub-total     45,90" << " "
          << "Grupo nao informado"
          << "000099 ITEM SEM NOME"
          << "         1,0 x     3,35 x     3,35" << " "
          << "               sub-total      3,35" << " " << kDashes;
    codes += Tail();
    EXPECT_EQ(Compose(7, {ClosingKind::Complete, true, false}), codes);
}

TEST_F(CashClosingTest, CancellationsFollowWhenAsked) {
    const QStringList with = Compose(7, {ClosingKind::Summary, false, true}, true);
    const QStringList without = Compose(7, {ClosingKind::Summary, false, false}, true);
    // Collecting cancellations without printing them changes no line.
    EXPECT_EQ(without, Compose(7, {ClosingKind::Summary, false, false}));
    EXPECT_EQ(with.mid(0, without.size()), without);
    // The section is appended after everything else, headed "Cancelamentos " between two rules.
    EXPECT_EQ(with.mid(without.size()),
              QStringList({" ", "Cancelamentos ", kEquals, "ANA", "CANCELOU MESA 12 ITEM COCA LATA 350M", kEquals}));
}

// The figures the printed lines come from add up: totals are the sums of
// the lines shown.
TEST_F(CashClosingTest, FiguresReconcile) {
    const ClosingFigures f = GatherClosing(db.conn(), {7, 1, QStringLiteral("01"), false});
    // Six products, one for each product line the complete kind prints.
    EXPECT_EQ(f.products.size(), 6u);
    EXPECT_EQ(f.productTotal(), Money::fromCents(10741));
    EXPECT_EQ(f.receivedTotal(), Money::fromCents(15600));
    EXPECT_EQ(f.drawerTotal(), Money::fromCents(5800));
    EXPECT_EQ(f.salesShown(), Money::fromCents(13600));
    // Workstation 2 sees its own figures and the shared ones.
    const ClosingFigures other = GatherClosing(db.conn(), {7, 2, QStringLiteral("02"), true});
    EXPECT_EQ(other.productTotal(), Money::fromCents(3250));
    EXPECT_EQ(other.cashTotal(), Money::fromCents(2000));
    EXPECT_EQ(other.deliveryFees, f.deliveryFees);
    EXPECT_EQ(other.settledTotal(), Money::fromCents(7700));
    EXPECT_EQ(other.cancellations.size(), 1u);
}

// The check the multi-workstation run ends with: over this fixture its only
// finding is the payment line whose code names no payment form.
TEST_F(CashClosingTest, ReconciliationAfterARun) {
    EXPECT_EQ(stress::ReconcileClosings(db.conn()),
              QStringList({QStringLiteral("caixa 7, terminal 1: 5,00 em linhas sem forma de pagamento")}));
    // Without the payment that names no form, the reconciliation finds nothing.
    db.exec("delete from recarq where duplicata = '99-105'");
    EXPECT_EQ(stress::ReconcileClosings(db.conn()), QStringList());
}

TEST_F(CashClosingTest, CashPeriodWithoutMovement) {
    // Period 9 has only its CONTDATA row.
    const QStringList lines = Compose(9, {ClosingKind::Complete, false, true}, true);
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[5], QStringLiteral("Cx.:0000009 Data..:11/04/26"));
    EXPECT_EQ(lines[6], QStringLiteral("Operador:JOSE"));
    // With no product, the header's dashes at index 9 are followed at once by the section's
    // closing dashes.
    EXPECT_EQ(lines[10], kDashes);  // no product, no sub-total
    EXPECT_EQ(lines[11], Amt("Total", "0,00"));
    // Recebimentos still prints Dinheiro, at 0,00, when there are no payments.
    EXPECT_EQ(lines.mid(20, 5), QStringList({"Recebimentos", kDashes, Amt("Dinheiro ", "0,00"),
                                              "                        ------------", Amt("Total", "0,00")}));
    EXPECT_TRUE(lines.contains(Amt("Fundo de Caixa(+) ", "150,00")));
    // With no movement, Total c/Reserva is the opening amount alone.
    EXPECT_TRUE(lines.contains(Amt("Total c/Reserva", "150,00")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Cancelamentos ")));
    // The last line is the settled-receivables total, here 0,00.
    EXPECT_EQ(lines.last(), QStringLiteral("                              0,00"));
}

// A cash period that no row carries is refused naming the field; one that
// some row of another table carries, or only CONTDATA, reports as before,
// and so does period 0 (what the window shows when no period is open).
TEST_F(CashClosingTest, APeriodNoRowCarriesIsRefused) {
    const struct {
        int cash;
        bool known;
    } cases[] = {{-5, false}, {2147483647, false}, {12, false}, {0, true}, {3, true}, {8, true}, {9, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cash);
        // Refused returns the refusal text, or an empty string when the call goes through.
        const QString refused = support::Refused([&] { Compose(c.cash, {ClosingKind::Complete, false, true}, true); });
        EXPECT_EQ(refused, c.known ? QString() : NoSuchPeriodText(c.cash));
    }
    EXPECT_EQ(NoSuchPeriodText(-5), "Número do caixa inválido: nenhum caixa tem o número -5.");
    const QStringList zero = Compose(0, {ClosingKind::Complete, false, true}, true);
    // Period 0 has no CONTDATA row, so nothing follows "Data..:".
    EXPECT_EQ(zero.value(5), QStringLiteral("Cx.:0000000 Data..:"));
    EXPECT_EQ(zero.last(), QStringLiteral("                              0,00"));
}

TEST(CashClosingGroup, FractionsCountUnderTheFirstFlavour) {
    // GroupCode drops the leading '/' and keeps the first flavour up to the next '/'. It left-pads
    // a numeric flavour with zeros to six digits and leaves a non-numeric one as it is. A plain
    // code passes unchanged.
    EXPECT_EQ(GroupCode("/12/34"), "000012");
    EXPECT_EQ(GroupCode("/ABC/1"), "ABC");
    EXPECT_EQ(GroupCode("/7"), "000007");
    EXPECT_EQ(GroupCode("000010"), "000010");
}

// --- the window ---

class FechaWindowTest : public CashClosingTest {
protected:
    // The CONTCAIXA row is what puts 7 in Edit1 when the window shows.
    FechaWindowTest() { db.exec("update or insert into contcaixa (id, caixa) values (1, 7) matching (id)"); }
};

TEST_F(FechaWindowTest, OutputRoads) {
    struct Case {
        const char *destination;
        bool force;
        bool preview;
        bool port;
        bool printed;
    };
    // Destination text with surrounding spaces still selects the preview. CheckBox1 turns "Nao
    // Imprimir" into a preview.
    const Case cases[] = {
        {" Visualizar ", false, true, false, false},
        {"Nao Imprimir", false, false, false, false},
        {"Nao Imprimir", true, true, false, false},
        {"Informa porta", false, false, true, false},
        {"Caixa", false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.destination);
        Setup({{15, QString::fromLatin1(c.destination)}, {8, "1"}});
        const QString port = PortFile();
        // The port file is removed first, so exists() reflects only this click.
        QFile::remove(port);
        RecordingPrinter printer({"Caixa"}, "Caixa", {"Caixa"});
        TFormFecha form;
        ASSERT_TRUE(support::ShowActive(&form));
        EXPECT_EQ(form.Edit1->text(), "7");
        form.CheckBox1->setChecked(c.force);
        QStringList shown;
        auto preview = ReadPreview(&shown);
        ASSERT_TRUE(form.BitBtn2Click());
        preview->cancel();
        EXPECT_EQ(preview->handled, c.preview);
        // Every road leaves the composed lines in implomva, even when nothing is output.
        const QStringList lines = form.implomva.lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("\x12MOVIMENTO DO CAIXA"));
        // The preview draws no printer command: the title shows without its pitch byte.
        if (c.preview) {
            // The preview shows the composed lines through printing::PageLines, which drops the
            // title's leading byte.
            EXPECT_EQ(shown.value(0), QStringLiteral("MOVIMENTO DO CAIXA"));
            EXPECT_EQ(shown, printing::PageLines(lines));
        }
        QFile file(port);
        EXPECT_EQ(file.exists(), c.port);
        if (c.port) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The port file holds exactly LinesToBytes of the composed lines.
            EXPECT_EQ(file.readAll(), printing::LinesToBytes(lines));
        }
        ASSERT_EQ(printer.jobs.size(), c.printed ? 1 : 0);
        if (c.printed) {
            // A printed job gets one extra first line of a single byte before the composed lines.
            EXPECT_EQ(printer.jobs[0].bytes, printing::LinesToBytes(QStringList{"\x0f"} + lines));
        }
        // The button is usable again after every road.
        EXPECT_TRUE(form.BitBtn2->isEnabled());
    }
}

TEST_F(FechaWindowTest, CashPeriodLock) {
    struct Case {
        const char *line2;  // nullptr: no Rizav.INI
        bool unlocked;
    };
    const Case cases[] = {{nullptr, true}, {"", true}, {" N ", true}, {"S", true}, {"X", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line2 ? c.line2 : "(none)");
        // The file is removed before each case, so no case inherits the previous one's lock.
        QFile::remove(db.root().path() + "/rizav/Rizav.INI");
        if (c.line2)
            db.root().writeBytes("rizav/Rizav.INI", reporttest::Crlf({"a", "b", QString::fromLatin1(c.line2)}));
        TFormFecha form;
        ASSERT_TRUE(support::ShowActive(&form));
        // Only a third line of "X" disables Edit1 and SpeedButton1. No file, an empty line, " N "
        // and "S" all leave them enabled.
        EXPECT_EQ(form.Edit1->isEnabled(), c.unlocked);
        EXPECT_EQ(form.SpeedButton1->isEnabled(), c.unlocked);
    }
}

// The cash period field takes digits and the editing keys; a cash period
// that is no number all the same (pasted) is refused with a message and the
// window stays usable; a terminal that is no number becomes this
// workstation's.
TEST_F(FechaWindowTest, RefusesBadCashNumber) {
    Setup({{15, "Nao Imprimir"}});
    TFormFecha form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setFocus();
    // Moving to the end makes the typed keys append to "7".
    QTest::keyClick(form.Edit1, Qt::Key_End);  // typed after the "7" it holds
    QTest::keyClicks(form.Edit1, "2a");
    // The letter is dropped by the field, so only the digit is appended.
    EXPECT_EQ(form.Edit1->text(), "72");
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form.Edit1->text(), "7");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Return moves focus to BitBtn2.
    EXPECT_TRUE(form.BitBtn2->hasFocus());
    // No number, or a number no cash period has: told, nothing composed.
    for (const char *typed : {"7x", "-5", "2147483647", "123"}) {
        SCOPED_TRACE(typed);
        // setText goes around the key filter, as a paste does, so non-digits and '-' reach the
        // click.
        form.Edit1->setText(typed);
        support::MessageRecorder messages;
        EXPECT_FALSE(form.BitBtn2Click());
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_TRUE(messages.seen[0].text.startsWith(QStringLiteral("Número do caixa inválido")))
            << messages.seen[0].text.toStdString();
        EXPECT_TRUE(form.implomva.lines().isEmpty());
        EXPECT_TRUE(form.BitBtn2->isEnabled());
    }
    form.Edit1->setText("7");
    form.Edit17->setText("zz");
    EXPECT_TRUE(form.BitBtn2Click());
    // A terminal that is no number is replaced by TerminalNumber, which then shows on the city
    // line at index 4.
    EXPECT_EQ(form.Edit17->text(), TerminalNumber);
    EXPECT_EQ(form.implomva.lines().value(4), QStringLiteral("CAMPINAS Estado.:SP  term:") + TerminalNumber);
}

} // namespace
