// Payable titles: a title's life (create, change, settle, delete) with its
// rows, the refusals that write nothing, two workstations creating titles at
// once, and writes over a title another workstation changed meanwhile.
#include "finance/Payables.h"
#include "support/DatabaseOnServer.h"
#include "support/OtherStation.h"
#include "support/Refused.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class PayablesTest : public ::testing::Test {
protected:
    PayablesTest() {
        // Supplier code 7 must exist, because saving refuses a code with no fornecedor row, as the
        // code-99 refusal case shows.
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'DISTRIBUIDORA DE BEBIDAS SANTA LUZIA')");
    }
    // Title builds a title that passes every check: supplier 7, issued and due in December 2026,
    // amount given in cents, and no interest or settlement date set.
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
    // Rows reads pagarq by id. The tests index its columns as 1 number, 2 code, 3 name, 4 issued,
    // 5 due, 6 settled, 7 value and 8 interest.
    fb::Result Rows() {
        return db.query("select id, duplicata, codigo, nome, emissao, vencimento, baixa, valor, juros "
                        "from pagarq order by id");
    }
    TestDatabase db;
};

TEST_F(PayablesTest, TitleLife) {
    // Create: the number trimmed and in upper case, the name cut to 30.
    const finance::SavedPayable created = finance::SavePayable(db.conn(), Title(" nf123-1 ", 125050), std::nullopt);
    EXPECT_TRUE(created.created);
    // gen_id(pagarq, 0) reads the generator without advancing it; matching the new id shows the id
    // was drawn from that generator.
    EXPECT_EQ(db.scalar("select gen_id(pagarq, 0) from rdb$database").toInt(), created.id);
    fb::Result r = Rows();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), "NF123-1");
    EXPECT_EQ(r.rows[0][2].toInt(), 7);
    // The 36-character name is stored as its first 30 characters.
    EXPECT_EQ(r.rows[0][3].toString(), "DISTRIBUIDORA DE BEBIDAS SANTA");
    EXPECT_EQ(r.rows[0][4].toDate(), QDate(2026, 12, 1));
    EXPECT_TRUE(r.rows[0][6].isNull());
    // The value column is read as a double and compared in cents through Money, not as a raw
    // floating-point number.
    EXPECT_EQ(Money::fromDouble(r.rows[0][7].toDouble()).cents(), 125050);

    // Change: found by its number, the same row; empty dates keep the stored ones.
    auto found = finance::FindPayable(db.conn(), "nf123-1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, created.id);
    EXPECT_EQ(found->valor.cents(), 125050);
    finance::PayableTitle change = *found;
    change.valor = Money::fromCents(130000);
    change.juros = Money::fromCents(1234);
    // Clearing the issue date on a change leaves the stored date in place, as the check on column
    // 4 shows.
    change.emissao = QDate();
    // Passing the found title as what was read makes this an update of the same row, not a second
    // title.
    const finance::SavedPayable changed = finance::SavePayable(db.conn(), change, found);
    EXPECT_FALSE(changed.created);
    EXPECT_EQ(changed.id, created.id);
    r = Rows();
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][4].toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(Money::fromDouble(r.rows[0][7].toDouble()).cents(), 130000);
    EXPECT_EQ(Money::fromDouble(r.rows[0][8].toDouble()).cents(), 1234);

    // Settle, then save again with an empty settlement date: it stays
    // settled; another settlement date is refused, naming Baixa.
    found = finance::FindPayable(db.conn(), "NF123-1");
    change = *found;
    change.baixa = QDate(2026, 12, 20);
    finance::SavePayable(db.conn(), change, found);
    found = finance::FindPayable(db.conn(), "NF123-1");
    EXPECT_EQ(found->baixa, QDate(2026, 12, 20));
    change = *found;
    // Saving a settled title with an empty settlement date keeps the stored date, while other
    // changes, here the interest, are still written.
    change.baixa = QDate();
    change.juros = Money::fromCents(99);
    finance::SavePayable(db.conn(), change, found);
    found = finance::FindPayable(db.conn(), "NF123-1");
    EXPECT_EQ(found->baixa, QDate(2026, 12, 20));
    EXPECT_EQ(found->juros.cents(), 99);
    change = *found;
    change.baixa = QDate(2026, 12, 28);
    try {
        finance::SavePayable(db.conn(), change, found);
        ADD_FAILURE() << "settled again";
    } catch (const finance::PayableRefused &r) {
        EXPECT_EQ(r.message(), "A duplicata NF123-1 já está baixada em 20/12/26: a data da baixa não muda.\n"
                               "Nada foi gravado.");
        // field() names the input the refusal belongs to, so the window can point the user at the
        // settlement-date field.
        EXPECT_EQ(r.field(), "MaskEdit3");
    }
    // The refused save wrote nothing; the first settlement date stands.
    EXPECT_EQ(finance::FindPayable(db.conn(), "NF123-1")->baixa, QDate(2026, 12, 20));

    // Delete: refused without the master, done with him.
    EXPECT_EQ(support::Refused([&] { finance::DeletePayable(db.conn(), *found, false); }),
              "     Usuario não autorizado      ");
    // Deleting without the master's authorisation (false) is refused and leaves the row.
    EXPECT_EQ(Rows().rows.size(), 1);
    finance::DeletePayable(db.conn(), *found, true);
    EXPECT_TRUE(Rows().rows.isEmpty());
    EXPECT_FALSE(finance::FindPayable(db.conn(), "NF123-1").has_value());
    // Deleting a default-constructed title, or one already deleted, throws nothing.
    EXPECT_NO_THROW(finance::DeletePayable(db.conn(), finance::PayableTitle(), true));
    EXPECT_NO_THROW(finance::DeletePayable(db.conn(), *found, true));
}

TEST_F(PayablesTest, RefusalsWriteNothing) {
    struct Case {
        const char *what;
        finance::PayableTitle title;
        QString message;
    };
    // A blank number trims to empty, which is refused as no number at all.
    finance::PayableTitle blank = Title("   ", 100);
    // Sixteen characters: one more than the 15 a number may have.
    finance::PayableTitle tooLong = Title("1234567890123456", 100);
    finance::PayableTitle stranger = Title("X1", 100);
    stranger.codigo = 99;
    finance::PayableTitle negative = Title("X2", -1);
    finance::PayableTitle zero = Title("X3", 0);
    finance::PayableTitle text = Title("X4", 0);
    // ReadAmount("abc") gives zero cents, as AmountsAsTyped shows, so this case gets the same
    // refusal as a zero amount.
    text.valor = finance::ReadAmount("abc");
    finance::PayableTitle notANumber = Title("X5", 0);
    notANumber.valor = finance::ReadAmount("nan");
    finance::PayableTitle negativeInterest = Title("X6", 100);
    negativeInterest.juros = Money::fromCents(-1);
    // Every bad-amount case expects the exact text TitleValueErrorText builds for "da duplicata".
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
    // support::Refused runs the save and returns the refusal's message, which must equal the
    // case's text exactly.
    for (const Case &c : cases)
        EXPECT_EQ(support::Refused([&] { finance::SavePayable(db.conn(), c.title, std::nullopt); }), c.message)
            << c.what;
    EXPECT_TRUE(Rows().rows.isEmpty());
    // The generator still reads 0, so each refusal came before an id was drawn.
    EXPECT_EQ(db.scalar("select gen_id(pagarq, 0) from rdb$database").toInt(), 0);
}

// A negative interest is refused, naming the interest, on a new title and on
// a change of one already there: nothing is written, the stored interest stays.
TEST_F(PayablesTest, NegativeInterestIsRefused) {
    finance::PayableTitle fresh = Title("J1", 5000);
    fresh.juros = Money::fromCents(-1);
    // Only the word "juros" is required in the refusal, in any case.
    const QString onNew = support::Refused([&] { finance::SavePayable(db.conn(), fresh, std::nullopt); });
    EXPECT_TRUE(onNew.contains("juros", Qt::CaseInsensitive)) << "refusal: \"" << onNew.toStdString() << '"';
    EXPECT_TRUE(Rows().rows.isEmpty());

    finance::PayableTitle kept = Title("J2", 5000);
    kept.juros = Money::fromCents(250);
    finance::SavePayable(db.conn(), kept, std::nullopt);
    const auto read = finance::FindPayable(db.conn(), "J2");
    // The change also raises the value to 90,00; the checks below show the whole change is
    // refused, not just the interest.
    kept.valor = Money::fromCents(9000);
    kept.juros = Money::fromCents(-250);
    const QString onChange = support::Refused([&] { finance::SavePayable(db.conn(), kept, read); });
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
    // An amount too large for Money throws MoneyOverflow instead of giving zero.
    EXPECT_THROW(finance::ReadAmount("99999999999999999999"), MoneyOverflow);
}

// Two workstations make titles at once, ten numbers of their own and ten
// numbers both make: each number is one title; of the two saves of a shared
// number one makes it and the other is told it is there, writing nothing.
TEST_F(PayablesTest, TwoWorkstationsCreateAtOnce) {
    // Two attachments to the same database file, each acting as its own workstation.
    OtherStation a(db.path());
    OtherStation b(db.path());
    struct Outcome {
        std::vector<finance::SavedPayable> own;
        int sharedMade = 0;
        int sharedFound = 0;
        QString failed;
    } outA, outB;
    // Each loop pass saves one number unique to the station (A-i or B-i) and one shared COMUM-i. A
    // shared save that creates adds 1 to sharedMade. A PayableChanged whose current title carries
    // that number counts as found. Any other Refusal ends the loop and is kept in failed.
    auto work = [this](fb::Attachment &att, const char *prefix, Outcome &out) {
        try {
            for (int i = 0; i < 10; ++i) {
                out.own.push_back(finance::SavePayable(att, Title(QStringLiteral("%1-%2").arg(prefix).arg(i), 1000 + i),
                                                       std::nullopt));
                try {
                    out.sharedMade += finance::SavePayable(att, Title(QStringLiteral("COMUM-%1").arg(i), 500),
                                                           std::nullopt).created;
                } catch (const finance::PayableChanged &c) {
                    out.sharedFound += c.now() && c.now()->duplicata == QStringLiteral("COMUM-%1").arg(i);
                }
            }
        } catch (const Refusal &r) {
            out.failed = r.message();
        }
    };
    std::thread ta([&] { work(a.conn(), "A", outA); });
    std::thread tb([&] { work(b.conn(), "B", outB); });
    ta.join();
    tb.join();
    ASSERT_TRUE(outA.failed.isEmpty()) << outA.failed.toStdString();
    ASSERT_TRUE(outB.failed.isEmpty()) << outB.failed.toStdString();
    // 30 = 10 + 10 own numbers + 10 shared ones. The distinct counts prove no id and no number was
    // stored twice.
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 30);
    EXPECT_EQ(db.scalar("select count(distinct id) from pagarq").toInt(), 30);
    EXPECT_EQ(db.scalar("select count(distinct duplicata) from pagarq").toInt(), 30);
    for (const Outcome *o : {&outA, &outB})
        for (const finance::SavedPayable &p : o->own)
            EXPECT_TRUE(p.created);
    // Across both stations, each shared number was created exactly once and reported as existing
    // exactly once.
    EXPECT_EQ(outA.sharedMade + outB.sharedMade, 10);
    EXPECT_EQ(outA.sharedFound + outB.sharedFound, 10);
}

// Two workstations through a server: this one read a title (350,00, due
// 31/12/26, open), the other changed it, and then this one saves or deletes
// what it read. Nothing is written over the other's change: the refusal says
// what happened and carries the title as it is now.
class PayablesAtTwoStationsTest : public PayablesTest {
protected:
    PayablesAtTwoStationsTest() {
        // other exists only when the server database is ready; every test asserts ready() before
        // OtherSaves or other is used.
        if (onServer.ready())
            other.emplace(onServer.name());
    }
    // The other workstation's write, as its window makes it.
    void OtherSaves(const QString &number, const std::function<void(finance::PayableTitle &)> &change) {
        // OtherSaves reads through the other station. If the number is absent, it creates a 350,00
        // title with nullopt as the read title; otherwise it changes what it read.
        const auto read = finance::FindPayable(other->conn(), number);
        finance::PayableTitle t = read.value_or(Title(number, 35000));
        change(t);
        finance::SavePayable(other->conn(), t, read);
    }
    DatabaseOnServer onServer{db};
    // Declared after onServer, so it is destroyed first and closes its connection before the
    // server database goes.
    std::optional<OtherStation> other;
};

TEST_F(PayablesAtTwoStationsTest, AWriteOverATitleChangedElsewhereWritesNothing) {
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    const QString shown = QStringLiteral("ela é mostrada agora como está gravada.\n");
    struct Case {
        const char *what;
        std::function<void(const QString &number)> elsewhere;
        QString saveTold;     // %1: the number
        QString deleteTold;   // empty: deleted without a word
    } const cases[] = {
        {"corrected",
         [&](const QString &n) {
             OtherSaves(n, [](finance::PayableTitle &t) {
                 t.vencimento = QDate(2027, 1, 15);
                 t.valor = Money::fromCents(30000);
             });
         },
         "A duplicata %1 foi alterada em outra estação depois de lida aqui: " + shown + "Nada foi gravado.",
         "A duplicata %1 foi alterada em outra estação depois de lida aqui: " + shown + "Nada foi excluído."},
        {"settled",
         [&](const QString &n) { OtherSaves(n, [](finance::PayableTitle &t) { t.baixa = QDate(2026, 12, 20); }); },
         "A duplicata %1 foi baixada em 20/12/26 em outra estação depois de lida aqui: " + shown + "Nada foi gravado.",
         "A duplicata %1 foi baixada em 20/12/26 em outra estação depois de lida aqui: " + shown +
             "Nada foi excluído."},
        {"deleted",
         [&](const QString &n) { finance::DeletePayable(other->conn(), *finance::FindPayable(other->conn(), n), true); },
         "A duplicata %1 foi excluída em outra estação depois de lida aqui.\nNada foi gravado.", QString()},
        {"nothing", [](const QString &) {}, QString(), QString()},
    };
    // Four cases run twice each give numbers NF-1 to NF-8. The "nothing" case comes last, so NF-7
    // is its save and NF-8 its delete, which the final checks use.
    int round = 0;
    for (const Case &c : cases) {
        for (const bool deleting : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (deleting ? " / delete" : " / save"));
            const QString number = QStringLiteral("NF-%1").arg(++round);
            finance::SavePayable(db.conn(), Title(number, 35000), std::nullopt);
            const std::optional<finance::PayableTitle> read = finance::FindPayable(db.conn(), number);
            c.elsewhere(number);
            // The snapshot is taken after the other station's change, so the comparison below
            // shows the refused write left that change intact.
            const QStringList before =
                support::WholeRows(db, "select * from pagarq where duplicata = ?", {number});
            const std::optional<finance::PayableTitle> now = finance::FindPayable(db.conn(), number);
            finance::PayableTitle mine = *read;
            // The interest is changed to 12,50, which is the value the final check finds on NF-7.
            mine.juros = Money::fromCents(1250);
            const QString told = deleting ? c.deleteTold : c.saveTold;
            try {
                if (deleting)
                    finance::DeletePayable(db.conn(), *read, true);
                else
                    finance::SavePayable(db.conn(), mine, read);
                // Reached only when no refusal was thrown; this is right only for cases whose
                // expected text is empty, such as deleting a title already deleted elsewhere.
                EXPECT_TRUE(told.isEmpty()) << "written over the other workstation's change";
            } catch (const finance::PayableChanged &r) {
                EXPECT_EQ(r.message(), told.arg(number));
                // The refusal carries the title as stored now, and carries none when it was
                // deleted.
                EXPECT_EQ(r.now().has_value(), now.has_value());
                if (r.now() && now) {
                    EXPECT_TRUE(r.now()->valor == now->valor && r.now()->baixa == now->baixa &&
                                r.now()->vencimento == now->vencimento);
                }
                EXPECT_EQ(support::WholeRows(db, "select * from pagarq where duplicata = ?", {number}), before);
            }
        }
    }
    // Saved and deleted where nothing changed meanwhile.
    EXPECT_EQ(db.scalar("select juros from pagarq where duplicata = 'NF-7'").toDouble(), 12.5);
    EXPECT_EQ(db.scalar("select count(*) from pagarq where duplicata = 'NF-8'").toInt(), 0);
}

// A number this workstation found free and the other made meanwhile: the
// save makes no second title and changes nothing of the other's.
TEST_F(PayablesAtTwoStationsTest, ANumberMadeElsewhereIsNotMadeAgain) {
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    ASSERT_FALSE(finance::FindPayable(db.conn(), "NF-50").has_value());
    // The other station creates NF-50 at 350,00 after this one found the number free.
    OtherSaves("NF-50", [](finance::PayableTitle &) {});
    const QStringList before = support::WholeRows(db, "select * from pagarq");
    // Saving with nullopt as the read title is a creation, which must now meet the other station's
    // title.
    finance::PayableTitle mine = Title("NF-50", 99000);
    try {
        finance::SavePayable(db.conn(), mine, std::nullopt);
        ADD_FAILURE() << "saved over the other's title";
    } catch (const finance::PayableChanged &r) {
        EXPECT_EQ(r.message(), "A duplicata NF-50 já está cadastrada: ela é mostrada agora como está gravada.\n"
                               "Nada foi gravado.");
        ASSERT_TRUE(r.now().has_value());
        // The title carried back is the other station's, with its 350,00, not this one's 990,00.
        EXPECT_EQ(r.now()->valor.cents(), 35000);
    }
    EXPECT_EQ(support::WholeRows(db, "select * from pagarq"), before);
}

// The other workstation's correction is under way when this one saves: this
// one waits for it, then finds the title changed and writes nothing.
TEST_F(PayablesAtTwoStationsTest, ASaveWaitingForAnotherFindsItsChange) {
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    finance::SavePayable(db.conn(), Title("NF-60", 35000), std::nullopt);
    // The other station reads NF-60 at 350,00 before this side changes it.
    const auto read = finance::FindPayable(other->conn(), "NF-60");
    QString told;
    {
        // Held as a save under way holds them: the titles' turn and the row.
        fb::Transaction tra(db.conn());
        // Locking the empresa row and updating the title inside one transaction holds both, as an
        // ongoing save would.
        db.conn().execute("select first 1 empresa from empresa with lock", {}, &tra);
        db.conn().execute("update pagarq set valor = 300 where duplicata = 'NF-60'", {}, &tra);
        // Start runs the other station's save in the background, so it can block on the held
        // locks.
        other->Start([&](TLogon &l) {
            finance::PayableTitle t = *read;
            t.juros = Money::fromCents(500);
            try {
                finance::SavePayable(l.Connection(), t, read);
            } catch (const finance::PayableRefused &r) {
                told = r.message();
            }
        });
        // waited() shows the other save was held up by the open transaction before the commit lets
        // it go on.
        EXPECT_TRUE(other->waited());
        tra.commit();
    }
    other->Join();
    EXPECT_TRUE(other->failure().isEmpty()) << other->failure().toStdString();
    EXPECT_EQ(told, "A duplicata NF-60 foi alterada em outra estação depois de lida aqui: ela é mostrada agora "
                    "como está gravada.\nNada foi gravado.");
    // Only this side's 300 is stored; the other station's 5,00 interest was not written over it.
    EXPECT_EQ(support::WholeRow(db, "select valor, juros from pagarq"), QStringList({"VALOR=300", "JUROS=0"}));
}

} // namespace
