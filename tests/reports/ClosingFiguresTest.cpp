// The closing report's figures on a small cash period: line totals that fall
// on half a centavo, rounded on the line, in the sub-total and in "Total";
// and the cash form found by its code 1 wherever it was registered among the
// forms, in "Recebimentos" and in the drawer's closing.
#include "ReportFixture.h"
#include "reports/CashClosing.h"

namespace {

using namespace cashclosing;

QString Amt(const QString &label, const QString &amount) {
    return label.leftJustified(25, u' ', true) + amount.rightJustified(9);
}

class ClosingFiguresTest : public reporttest::ReportTest {
protected:
    static constexpr int kCash = 3;

    ClosingFiguresTest() {
        db.exec("insert into contdata (id, caixa, data, abertura, operador) values (1, ?, ?, 100, 'MARIA')",
                {kCash, QDate(2026, 4, 10)});
    }
    void Line(const QString &codigo, const QString &historico, double saida, double valor) {
        db.exec("insert into estfic (codigo, historico, saida, valor, nfiscal, caixa, terminal, data) "
                "values (?, ?, ?, ?, 101, ?, 1, ?)",
                {codigo, historico, saida, valor, kCash, QDate(2026, 4, 10)});
    }
    void Payment(const QString &duplicata, double valor) {
        db.exec("insert into recarq (duplicata, valor, juros, caixa, terminal) values (?, ?, 0, ?, 1)",
                {duplicata, valor, kCash});
    }
    QStringList Compose() {
        const ClosingFigures f = GatherClosing(db.conn(), {kCash, 1, QStringLiteral("01"), false});
        TicketBuffer t;
        ComposeClosing(t, f, {ClosingKind::Complete, false, false}, QString());
        return t.lines();
    }
    // The `count` lines from the one that reads `first`.
    static QStringList From(const QStringList &lines, const QString &first, int count) {
        const qsizetype at = lines.indexOf(first);
        EXPECT_GE(at, 0) << first.toStdString();
        return at < 0 ? QStringList() : lines.mid(at, count);
    }
};

// Quantity times unit price rounded half up to the centavo on each line; the
// sub-total and "Total" add the rounded lines.
TEST_F(ClosingFiguresTest, LineTotalsRoundToTheCentavo) {
    const struct {
        const char *code, *name;
        double quantity, price;
        const char *shownQuantity, *total;
    } cases[] = {
        {"000101", "PIZZA MEIA", 0.5, 12.99, "0,5", "6,50"},   // 6,495
        {"000102", "SUCO", 1.5, 0.99, "1,5", "1,49"},          // 1,485
        {"000103", "PAO", 0.25, 2.50, "0,25", "0,63"},         // 0,625
        {"000104", "AGUA", 0.333, 4.99, "0,333", "1,66"},      // 1,66167
        {"000105", "CAFE", 2, 3.25, "2,0", "6,50"},
    };
    QStringList expected{QStringLiteral("Grupo nao informado")};
    for (const auto &c : cases) {
        Line(QString::fromLatin1(c.code), QString::fromLatin1(c.name), c.quantity, c.price);
        expected << QString::fromLatin1(c.name).leftJustified(18) + QString::fromLatin1(c.shownQuantity).rightJustified(8) +
                        QString::fromLatin1(c.total).rightJustified(8);
    }
    expected << "               sub-total     16,78" << " " << QString(36, u'-') << Amt("Total", "16,78");
    EXPECT_EQ(From(Compose(), expected.first(), int(expected.size())), expected);
}

// A card form registered before cash: "Dinheiro", "Rec vendas dinheiro" and
// "Total c/Reserva" still read the form of code 1, the card its own line.
TEST_F(ClosingFiguresTest, CashIsTheFormOfCodeOneWhereverItIsRegistered) {
    db.exec("delete from formapaga");
    db.exec("insert into formapaga (id, cd, nome) values (1, 3, 'CARTAO DEBITO')");
    db.exec("insert into formapaga (id, cd, nome) values (2, 1, 'DINHEIRO')");
    db.exec("insert into formapaga (id, cd, nome) values (3, 4, 'PIX')");
    Payment("03-101", 50.00);
    Payment("01-101", 20.00);
    Payment("04-102", 7.00);
    const QStringList lines = Compose();
    EXPECT_EQ(From(lines, "Recebimentos", 7),
              QStringList({"Recebimentos", QString(36, u'-'), Amt("CARTAO DEBITO", "50,00"), Amt("PIX", "7,00"),
                           Amt("Dinheiro ", "20,00"), "                        ------------", Amt("Total", "77,00")}));
    EXPECT_EQ(From(lines, "Fechamento do Caixa", 4),
              QStringList({"Fechamento do Caixa", Amt("Rec vendas dinheiro", "20,00"),
                           Amt("Fundo de Caixa(+) ", "100,00"), Amt("Total c/Reserva", "120,00")}));
}

} // namespace
