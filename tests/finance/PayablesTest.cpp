// Payable titles: a title's life (create, change, settle, delete) with its
// rows, the refusals that write nothing, and two workstations creating
// titles at once.
#include "finance/Payables.h"
#include "support/OtherStation.h"
#include "support/Refused.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class PayablesTest : public ::testing::Test {
protected:
    PayablesTest() {
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'DISTRIBUIDORA DE BEBIDAS SANTA LUZIA')");
    }
    finance::PayableTitle Title(const QString &number, qint64 cents) {
        finance::PayableTitle t;
        t.duplicata = number;
        t.codigo = 7;
        t.nome = QStringLiteral("DISTRIBUIDORA DE BEBIDAS SANTA LUZIA");
        t.emissao = QDate(2026, 12, 1);
        t.vencimento = QDate(2026, 12, 31);
        t.valor = Money::fromCents(cents);
        return t;
    }
    fb::Result Rows() {
        return db.query("select id, duplicata, codigo, nome, emissao, vencimento, baixa, valor, juros "
                        "from pagarq order by id");
    }
    TestDatabase db;
};

TEST_F(PayablesTest, TitleLife) {
    // Create: the number trimmed and in upper case, the name cut to 30.
    const finance::SavedPayable created = finance::SavePayable(db.conn(), Title(" nf123-1 ", 125050));
    EXPECT_TRUE(created.created);
    EXPECT_EQ(db.scalar("select gen_id(pagarq, 0) from rdb$database").toInt(), created.id);
    fb::Result r = Rows();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), "NF123-1");
    EXPECT_EQ(r.rows[0][2].toInt(), 7);
    EXPECT_EQ(r.rows[0][3].toString(), "DISTRIBUIDORA DE BEBIDAS SANTA");
    EXPECT_EQ(r.rows[0][4].toDate(), QDate(2026, 12, 1));
    EXPECT_TRUE(r.rows[0][6].isNull());
    EXPECT_EQ(Money::fromDouble(r.rows[0][7].toDouble()).cents(), 125050);

    // Change: found by its number, the same row; empty dates keep the stored ones.
    auto found = finance::FindPayable(db.conn(), "nf123-1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, created.id);
    EXPECT_EQ(found->valor.cents(), 125050);
    finance::PayableTitle change = *found;
    change.valor = Money::fromCents(130000);
    change.juros = Money::fromCents(1234);
    change.emissao = QDate();
    const finance::SavedPayable changed = finance::SavePayable(db.conn(), change);
    EXPECT_FALSE(changed.created);
    EXPECT_EQ(changed.id, created.id);
    r = Rows();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][4].toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(Money::fromDouble(r.rows[0][7].toDouble()).cents(), 130000);
    EXPECT_EQ(Money::fromDouble(r.rows[0][8].toDouble()).cents(), 1234);

    // Settle, then save again with an empty settlement date: it stays settled.
    change.baixa = QDate(2026, 12, 20);
    finance::SavePayable(db.conn(), change);
    change.baixa = QDate();
    finance::SavePayable(db.conn(), change);
    EXPECT_EQ(db.scalar("select baixa from pagarq").toDate(), QDate(2026, 12, 20));

    // Delete: refused without the master, done with him.
    EXPECT_EQ(support::Refused([&] { finance::DeletePayable(db.conn(), created.id, false); }),
              "     Usuario não autorizado      ");
    EXPECT_EQ(Rows().rows.size(), 1);
    finance::DeletePayable(db.conn(), created.id, true);
    EXPECT_TRUE(Rows().rows.isEmpty());
    EXPECT_FALSE(finance::FindPayable(db.conn(), "NF123-1").has_value());
    EXPECT_NO_THROW(finance::DeletePayable(db.conn(), 0, true));
}

TEST_F(PayablesTest, RefusalsWriteNothing) {
    struct Case {
        const char *what;
        finance::PayableTitle title;
        QString message;
    };
    finance::PayableTitle blank = Title("   ", 100);
    finance::PayableTitle tooLong = Title("1234567890123456", 100);
    finance::PayableTitle stranger = Title("X1", 100);
    stranger.codigo = 99;
    finance::PayableTitle negative = Title("X2", -1);
    finance::PayableTitle zero = Title("X3", 0);
    finance::PayableTitle text = Title("X4", 0);
    text.valor = finance::ReadAmount("abc");
    finance::PayableTitle notANumber = Title("X5", 0);
    notANumber.valor = finance::ReadAmount("nan");
    finance::PayableTitle negativeInterest = Title("X6", 100);
    negativeInterest.juros = Money::fromCents(-1);
    const QString badValue = finance::TitleValueErrorText("da duplicata");
    const std::vector<Case> cases = {
        {"no number", blank, "Informe o número da duplicata."},
        {"number too long", tooLong, "O número da duplicata tem mais de 15 caracteres."},
        {"unknown supplier", stranger, "         Fornecedor não Cadastrado            "},
        {"negative amount", negative, badValue},
        {"zero amount", zero, badValue},
        {"amount typed as text", text, badValue},
        {"amount typed as nan", notANumber, badValue},
        {"negative interest", negativeInterest,
         "Juros inválidos: os juros não podem ser negativos.\nNada foi gravado."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(support::Refused([&] { finance::SavePayable(db.conn(), c.title); }), c.message) << c.what;
    EXPECT_TRUE(Rows().rows.isEmpty());
    EXPECT_EQ(db.scalar("select gen_id(pagarq, 0) from rdb$database").toInt(), 0);
}

// A negative interest is refused, naming the interest, on a new title and on
// a change of one already there: nothing is written, the stored interest stays.
TEST_F(PayablesTest, NegativeInterestIsRefused) {
    finance::PayableTitle fresh = Title("J1", 5000);
    fresh.juros = Money::fromCents(-1);
    const QString onNew = support::Refused([&] { finance::SavePayable(db.conn(), fresh); });
    EXPECT_TRUE(onNew.contains("juros", Qt::CaseInsensitive)) << "refusal: \"" << onNew.toStdString() << '"';
    EXPECT_TRUE(Rows().rows.isEmpty());

    finance::PayableTitle kept = Title("J2", 5000);
    kept.juros = Money::fromCents(250);
    finance::SavePayable(db.conn(), kept);
    kept.valor = Money::fromCents(9000);
    kept.juros = Money::fromCents(-250);
    const QString onChange = support::Refused([&] { finance::SavePayable(db.conn(), kept); });
    EXPECT_TRUE(onChange.contains("juros", Qt::CaseInsensitive)) << "refusal: \"" << onChange.toStdString() << '"';
    const fb::Result r = Rows();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(Money::fromDouble(r.rows[0][7].toDouble()).cents(), 5000);
    EXPECT_EQ(Money::fromDouble(r.rows[0][8].toDouble()).cents(), 250);
}

TEST_F(PayablesTest, AmountsAsTyped) {
    const struct {
        const char *text;
        qint64 cents;
    } cases[] = {{"12,5", 1250}, {"12.5", 1250}, {"  3,07 ", 307}, {"", 0}, {"abc", 0}, {"1,2,3", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(finance::ReadAmount(c.text).cents(), c.cents) << c.text;
    EXPECT_THROW(finance::ReadAmount("99999999999999999999"), MoneyOverflow);
}

TEST_F(PayablesTest, TwoWorkstationsCreateAtOnce) {
    OtherStation a(db.path());
    OtherStation b(db.path());
    std::vector<finance::SavedPayable> outA, outB;
    QString failedA, failedB;
    auto work = [this](fb::Attachment &att, const char *prefix, std::vector<finance::SavedPayable> &out,
                       QString &failed) {
        try {
            for (int i = 0; i < 10; ++i) {
                out.push_back(finance::SavePayable(att, Title(QStringLiteral("%1-%2").arg(prefix).arg(i), 1000 + i)));
                out.push_back(finance::SavePayable(att, Title(QStringLiteral("COMUM-%1").arg(i), 500)));
            }
        } catch (const Refusal &r) {
            failed = r.message();
        }
    };
    std::thread ta([&] { work(a.conn(), "A", outA, failedA); });
    std::thread tb([&] { work(b.conn(), "B", outB, failedB); });
    ta.join();
    tb.join();
    ASSERT_TRUE(failedA.isEmpty()) << failedA.toStdString();
    ASSERT_TRUE(failedB.isEmpty()) << failedB.toStdString();
    // 10 + 10 own titles and 10 shared numbers, each shared one made once.
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 30);
    EXPECT_EQ(db.scalar("select count(distinct id) from pagarq").toInt(), 30);
    EXPECT_EQ(db.scalar("select count(distinct duplicata) from pagarq").toInt(), 30);
    int createdShared = 0;
    for (int i = 1; i < 20; i += 2)
        createdShared += int(outA[i].created) + int(outB[i].created);
    EXPECT_EQ(createdShared, 10);
}

} // namespace
