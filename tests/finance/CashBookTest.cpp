// The cash book's routine: accounts with numbers drawn atomically, codes,
// entries typed the way the windows pass them, the statement with the
// balance brought forward and its running balance, and the totals per code
// computed without writing anything.
#include "finance/CashBook.h"
#include "support/Refused.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace finance;

namespace {

Money C(qint64 cents) { return Money::fromCents(cents); }

class CashBookTest : public ::testing::Test {
protected:
    int Account(const QString &name) {
        return CreateCashAccount(db.conn(), name).conta;
    }
    void Entry(int conta, const QDate &d, qint64 debito, qint64 credito, int desp = 0, const QString &h = "X") {
        CashEntry e;
        e.conta = conta;
        e.data = d;
        e.historico = h;
        e.debito = C(debito);
        e.credito = C(credito);
        e.desp = desp;
        InsertCashEntry(db.conn(), e);
    }
    TestDatabase db;
};

TEST_F(CashBookTest, AccountsLabelsAndNumbers) {
    EXPECT_TRUE(CashAccounts(db.conn()).empty());
    EXPECT_EQ(CashAccountLabel(CashAccountByNumber(db.conn(), 1)), "CONTA : NAO CADASTRADO..");

    EXPECT_EQ(Account("banco do brasil"), 1);
    EXPECT_EQ(Account("CAIXA"), 2);
    EXPECT_EQ(CashAccountLabel(CashAccountByNumber(db.conn(), 1)), "CONTA : 00001 - BANCO DO BRASIL");

    // A number typed by hand in an older database: the next one goes above it.
    db.exec("insert into conta (id, conta, nome) values (50, 120, 'ANTIGA')");
    EXPECT_EQ(Account("NOVA"), 121);
    const auto list = CashAccounts(db.conn());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(CashAccountItem(list.back()), "00121 - NOVA");

    // Two workstations create accounts at once: different numbers.
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto other = fb::Attachment::Connect(p);
    fb::Transaction mine(db.conn());
    const qint64 held = db.conn().execute("select gen_id(conta, 1) from rdb$database", {}, &mine).rows[0][0].toLongLong();
    const CashAccount theirs = CreateCashAccount(*other, "OUTRA");
    EXPECT_NE(theirs.conta, held);
    EXPECT_EQ(theirs.nome, "OUTRA");
    mine.rollback();
    EXPECT_NE(Account("MINHA"), theirs.conta);

    // A name too long is refused and writes nothing.
    EXPECT_EQ(support::Refused([&] { CreateCashAccount(db.conn(), QString(21, u'A')); }),
              "O nome tem mais de 20 caracteres.");
    EXPECT_EQ(db.scalar("select count(*) from conta").toInt(), 6);

    // Renaming; deleting the row leaves its entries, and an account made
    // with the same number shows them again.
    Entry(2, QDate(2024, 3, 1), 0, 1000);
    RenameCashAccount(db.conn(), CashAccountByNumber(db.conn(), 2)->id, "cofre");
    EXPECT_EQ(CashAccountByNumber(db.conn(), 2)->nome, "COFRE");
    DeleteCashAccount(db.conn(), CashAccountByNumber(db.conn(), 2)->id);
    EXPECT_FALSE(CashAccountByNumber(db.conn(), 2));
    EXPECT_EQ(db.scalar("select count(*) from conta").toInt(), 5);
    EXPECT_EQ(CashEntries(db.conn(), 2).size(), 1u);
}

// A letter whose capital the database has no place for ("µ", "ƒ") is
// stored as typed, the rest in capitals: an account, its new name, a code
// and an entry are saved, never refused for the capitals the routine made.
TEST_F(CashBookTest, CapitalsKeepATextTheDatabaseHolds) {
    const QString typed = QStringLiteral("\u00b5 \u0192 caf\u00e9");
    const QString stored = QStringLiteral("\u00b5 \u0192 CAF\u00c9");
    int conta = 0;
    ASSERT_NO_THROW(conta = Account(typed));
    EXPECT_EQ(CashAccountByNumber(db.conn(), conta)->nome, stored);
    ASSERT_NO_THROW(RenameCashAccount(db.conn(), CashAccountByNumber(db.conn(), conta)->id, typed + "s"));
    EXPECT_EQ(CashAccountByNumber(db.conn(), conta)->nome, stored + "S");
    ASSERT_NO_THROW(SaveCashCode(db.conn(), "4", typed));
    EXPECT_EQ(db.scalar("select nome from despesa where codigo = 4").toString(), stored);
    CashEntry e = CashEntryFromFields("05/03/24", typed, "D", "4", "10");
    e.conta = conta;
    ASSERT_NO_THROW(InsertCashEntry(db.conn(), e));
    EXPECT_EQ(db.scalar("select historico from caixa").toString(), stored);
}

TEST_F(CashBookTest, EntriesFromTheFields) {
    struct Case {
        const char *date, *tipo, *code, *valor;
        bool valid;
        qint64 debito, credito;
        int desp;
    } cases[] = {
        {"05/03/24", "D", "7", "12,50", true, 1250, 0, 7},
        {"05/03/24", " D ", "0", "1", true, 100, 0, 0},
        {"05/03/24", "C", "x", "3", true, 0, 300, 0},
        {"05/03/24", "X", "2", "4", true, 0, 400, 2},   // any other letter: credit
        {"05/03/24", " ", "2", "4", true, 0, 400, 2},   // a blank: credit
        {"05/03/24", "D", "1", "abc", true, 0, 0, 1},   // letters: 0, reads as C
        {"05/03/24", "C", "1", "-2,5", true, 0, -250, 1},
        {"31/02/24", "D", "1", "1", false, 100, 0, 1},
    };
    for (const auto &c : cases) {
        const CashEntry e = CashEntryFromFields(c.date, "pago", c.tipo, c.code, c.valor);
        SCOPED_TRACE(c.tipo + std::string("|") + c.valor);
        EXPECT_EQ(e.data.isValid(), c.valid);
        EXPECT_EQ(e.debito.cents(), c.debito);
        EXPECT_EQ(e.credito.cents(), c.credito);
        EXPECT_EQ(e.desp, c.desp);
        EXPECT_EQ(e.historico, "PAGO");
    }
    EXPECT_EQ(CashEntryFromFields("05/03/24", "", "D", "1", "abc").tipo(), "C");
    // A figure beyond what an amount holds is refused, never taken as 0.
    EXPECT_THROW(CashEntryFromFields("05/03/24", "", "D", "1", "999999999999999999999"), MoneyOverflow);
}

TEST_F(CashBookTest, EntryLifeAndRefusals) {
    const int conta = Account("BANCO");
    CashEntry e = CashEntryFromFields("05/03/24", "aluguel", "D", "3", "1500,75");
    e.conta = conta;
    const int in = InsertCashEntry(db.conn(), e);
    auto rows = db.query("select id, conta, data, historico, debito, credito, desp from caixa");
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][1].toInt(), conta);
    EXPECT_EQ(rows.rows[0][2].toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(rows.rows[0][3].toString(), "ALUGUEL");
    EXPECT_EQ(Money::fromDouble(rows.rows[0][4].toDouble()).cents(), 150075);
    EXPECT_EQ(rows.rows[0][5].toDouble(), 0.0);
    EXPECT_EQ(rows.rows[0][6].toInt(), 3);

    // Refusals write nothing.
    struct Bad {
        CashEntry entry;
        int conta;
        const char *message;
    } bad[] = {
        {CashEntryFromFields("31/02/24", "X", "D", "0", "1"), conta, "|     Erro no Preenchimento....     |"},
        {CashEntryFromFields("01/02/24", QString(31, u'H'), "D", "0", "1"), conta,
         "|     Erro no Preenchimento....     |"},
        {e, 0, "  Conta não Selecionada ou não aberta..   "},
    };
    for (auto &b : bad) {
        b.entry.conta = b.conta;
        EXPECT_EQ(support::Refused([&] { InsertCashEntry(db.conn(), b.entry); }), b.message);
    }
    EXPECT_EQ(db.scalar("select count(*) from caixa").toInt(), 1);

    // An amount below zero, of zero or typed as no number (which reads as
    // 0) is refused on either side, by the insert and by the change alike.
    CashEntry wrongSides = e;
    wrongSides.debito = C(-1000);
    wrongSides.credito = C(-1000);
    const CashEntry badAmounts[] = {
        CashEntryFromFields("05/03/24", "X", "D", "0", "-10"),
        CashEntryFromFields("05/03/24", "X", "C", "0", "-10"),
        CashEntryFromFields("05/03/24", "X", "D", "0", "abc"),
        CashEntryFromFields("05/03/24", "X", "D", "0", "nan"),
        CashEntryFromFields("05/03/24", "X", "C", "0", "nan"),
        CashEntryFromFields("05/03/24", "X", "D", "0", "0"),
        CashEntryFromFields("05/03/24", "X", "C", "0", "0,00"),
        wrongSides,
    };
    for (CashEntry b : badAmounts) {
        SCOPED_TRACE(b.debito.cents());
        b.conta = conta;
        EXPECT_EQ(support::Refused([&] { InsertCashEntry(db.conn(), b); }), CashAmountErrorText());
        b.id = in;
        EXPECT_EQ(support::Refused([&] { UpdateCashEntry(db.conn(), *ReadCashEntry(db.conn(), in), b); }),
                  CashAmountErrorText());
    }
    EXPECT_EQ(db.scalar("select count(*) from caixa").toInt(), 1);
    EXPECT_EQ(CashEntries(db.conn(), conta)[0].debito.cents(), 150075);
    EXPECT_EQ(CashEntries(db.conn(), conta)[0].historico, "ALUGUEL");

    // Change: a debit becomes a credit, the other side goes to 0.
    CashEntry changed = CashEntryFromFields("06/03/24", "estorno", "C", "4", "20");
    changed.id = in;
    UpdateCashEntry(db.conn(), *ReadCashEntry(db.conn(), in), changed);
    const auto list = CashEntries(db.conn(), conta);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].tipo(), "C");
    EXPECT_EQ(list[0].valor().cents(), 2000);
    EXPECT_TRUE(list[0].debito.isZero());
    EXPECT_EQ(list[0].historico, "ESTORNO");
    EXPECT_EQ(list[0].desp, 4);
    CashEntry badDate = changed;
    badDate.data = QDate();
    EXPECT_EQ(support::Refused([&] { UpdateCashEntry(db.conn(), *ReadCashEntry(db.conn(), in), badDate); }),
              "|     Erro no Preenchimento....     |");
    EXPECT_EQ(CashEntries(db.conn(), conta)[0].data, QDate(2024, 3, 6));

    // Deleted elsewhere: the change says so.
    const CashEntry shown = *ReadCashEntry(db.conn(), in);
    DeleteCashEntry(db.conn(), in);
    EXPECT_EQ(support::Refused([&] { UpdateCashEntry(db.conn(), shown, changed); }),
              "Lançamento não encontrado: foi excluído em outra estação.");
    EXPECT_EQ(db.scalar("select count(*) from caixa").toInt(), 0);
}

TEST_F(CashBookTest, Codes) {
    EXPECT_EQ(ProposedCashCode(db.conn()), 1);
    SaveCashCode(db.conn(), "1", "zzz");
    SaveCashCode(db.conn(), "005", "AAA");
    // The code after the last one in name order (ZZZ)...
    EXPECT_EQ(ProposedCashCode(db.conn()), 2);
    // ...unless that code is taken: then the one after the highest.
    SaveCashCode(db.conn(), "2", "BBB");
    EXPECT_EQ(ProposedCashCode(db.conn()), 6);
    db.exec("delete from despesa where codigo = 2");
    const auto byName = CashCodes(db.conn());
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName[0].codigo, 5);
    EXPECT_EQ(byName[1].nome, "ZZZ");

    // An existing code gets the typed name, no second row.
    SaveCashCode(db.conn(), "1", "LUZ");
    EXPECT_EQ(db.scalar("select count(*) from despesa where codigo = 1").toInt(), 1);
    EXPECT_EQ(db.scalar("select nome from despesa where codigo = 1").toString(), "LUZ");

    for (const auto &[code, name] : {std::pair<QString, QString>{"1a", "X"}, {"", "X"}, {"2", QString(21, u'N')}}) {
        EXPECT_EQ(support::Refused([&] { SaveCashCode(db.conn(), code, name); }), "   Erro,.  verifique o preenchimento    ");
    }
    EXPECT_EQ(db.scalar("select count(*) from despesa").toInt(), 2);

    // A code meant to be new that another workstation saved first is refused.
    EXPECT_EQ(support::Refused([&] { SaveCashCode(db.conn(), "5", "OUTRO", true); }),
              "O código 5 já está cadastrado: nada foi gravado.");
    EXPECT_EQ(db.scalar("select nome from despesa where codigo = 5").toString(), "AAA");
    SaveCashCode(db.conn(), "6", "NOVO", true);
    EXPECT_EQ(db.scalar("select count(*) from despesa").toInt(), 3);
    DeleteCashCode(db.conn(), CashCodes(db.conn(), false).back().id);

    DeleteCashCode(db.conn(), byName[0].id);
    EXPECT_EQ(CashCodes(db.conn(), false).size(), 1u);
}

TEST_F(CashBookTest, StatementBroughtForwardAndRunningBalance) {
    const int conta = Account("BANCO");
    const int other = Account("OUTRA");
    Entry(conta, QDate(2024, 2, 10), 10000, 0);      // 100.00 debit before the period
    Entry(conta, QDate(2024, 2, 20), 0, 4000);       // 40.00 credit before the period
    Entry(conta, QDate(2024, 3, 1), 0, 25000);
    Entry(conta, QDate(2024, 3, 15), 3050, 0);
    Entry(conta, QDate(2024, 3, 31), 0, 100);
    Entry(conta, QDate(2024, 4, 1), 99999, 0);       // after the end: left out
    Entry(other, QDate(2024, 3, 2), 0, 77700);       // another account

    const CashStatement st = BuildCashStatement(db.conn(), conta, QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(st.anterior.cents(), -6000);
    ASSERT_EQ(st.lines.size(), 3u);
    EXPECT_EQ(st.lines[0].saldo.cents(), 19000);
    EXPECT_EQ(st.lines[1].saldo.cents(), 15950);
    EXPECT_EQ(st.lines[2].saldo.cents(), 16050);
    EXPECT_EQ(st.totalCredito.cents(), 25100);
    EXPECT_EQ(st.totalDebito.cents(), 3050);
    EXPECT_EQ(st.saldoFinal.cents(), 16050);

    // A period after every entry: no lines, the final balance is the whole one.
    const CashStatement late = BuildCashStatement(db.conn(), conta, QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_TRUE(late.lines.empty());
    EXPECT_TRUE(late.totalCredito.isZero());
    EXPECT_TRUE(late.totalDebito.isZero());
    EXPECT_EQ(late.saldoFinal.cents(), 4000 + 25000 + 100 - 10000 - 3050 - 99999);
}

TEST_F(CashBookTest, TotalsPerCodeInMemory) {
    const int a = Account("A");
    const int b = Account("B");
    SaveCashCode(db.conn(), "3", "LUZ");
    SaveCashCode(db.conn(), "1", "AGUA");
    SaveCashCode(db.conn(), "2", "PARADO");
    db.exec("update despesa set valor = 123");
    Entry(a, QDate(2024, 3, 5), 1000, 0, 3);   // a debit of 10.00 ...
    Entry(a, QDate(2024, 3, 6), 0, 500, 3);    // ... and a credit of 5.00: 15.00
    Entry(b, QDate(2024, 3, 7), 250, 0, 1);    // every account counts
    Entry(b, QDate(2024, 3, 7), 250, 0, 9);    // no such code: nothing
    Entry(b, QDate(2024, 3, 7), 250, 0, 0);    // no code
    Entry(a, QDate(2024, 4, 1), 7000, 0, 1);   // outside the period

    struct Case {
        bool onlyMoving;
        std::vector<std::pair<int, qint64>> rows;
    } cases[] = {
        {true, {{1, 250}, {3, 1500}}},
        {false, {{1, 250}, {2, 0}, {3, 1500}}},
    };
    for (const auto &c : cases) {
        const CodeTotals t = BuildCodeTotals(db.conn(), QDate(2024, 3, 1), QDate(2024, 3, 31), c.onlyMoving);
        ASSERT_EQ(t.rows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].codigo, c.rows[i].first);
            EXPECT_EQ(t.rows[i].total.cents(), c.rows[i].second);
        }
        EXPECT_EQ(t.total.cents(), 1750);
    }
    // Nothing was written.
    EXPECT_EQ(db.scalar("select count(*) from despesa where valor = 123").toInt(), 3);
}

} // namespace

// The two reports as laid out: the statement's running balance and totals,
// the same on a second rendering; the totals per code with "Somente as com
// movimento" and without.
#include "finance/CashBookReports.h"

namespace {

bool Has(const QStringList &texts, const QString &t) { return texts.contains(t); }

TEST_F(CashBookTest, ReportsLaidOut) {
    const int conta = Account("BANCO");
    SaveCashCode(db.conn(), "1", "LUZ");
    SaveCashCode(db.conn(), "2", "PARADO");
    Entry(conta, QDate(2024, 2, 10), 10000, 0);
    Entry(conta, QDate(2024, 2, 20), 0, 4000);
    Entry(conta, QDate(2024, 3, 1), 0, 25000, 1, "DEPOSITO");
    Entry(conta, QDate(2024, 3, 15), 3050, 0, 1, "LUZ");
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    const CashStatement st = BuildCashStatement(db.conn(), conta, from, to);
    const auto rows = CashStatementRows(st);
    const auto form = CashStatementPages(report::Company{}, QStringLiteral("00001 - BANCO"), from, to, st.saldoFinal);
    for (int pass = 0; pass < 2; ++pass) {
        const QStringList t = form.layout(rows).texts();
        EXPECT_TRUE(Has(t, "Extrato do Caixa"));
        EXPECT_TRUE(Has(t, "190,00"));   // -60.00 + 250.00
        EXPECT_TRUE(Has(t, "159,50"));   // - 30.50
        EXPECT_TRUE(Has(t, "250,00"));
        EXPECT_TRUE(Has(t, "30,50"));
        EXPECT_EQ(t.count("159,50"), 2);  // the last row and the final balance
    }

    struct Case {
        bool onlyMoving;
        bool showsIdle;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        const CodeTotals totals = BuildCodeTotals(db.conn(), from, to, c.onlyMoving);
        const QStringList t =
            CodeTotalPages(report::Company{}, "CONTA : 00001 - BANCO", from, to).layout(totals.rows).texts();
        EXPECT_EQ(Has(t, "PARADO"), c.showsIdle);
        EXPECT_TRUE(Has(t, "280,50"));
        EXPECT_EQ(t.count("280,50"), 2);  // the code's row and the total
    }
}

} // namespace
