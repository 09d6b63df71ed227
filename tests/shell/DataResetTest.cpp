// The data reset routine against a real database: every table of the schema
// holds a row, groups are emptied, and we look at which tables were emptied,
// what the message says, and that a failure anywhere leaves every table as
// it was.
#include "shell/DataReset.h"
#include "ResetTables.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

using namespace resettest;

namespace {

struct GroupCase {
    const char *label;
    QList<int> groups;
    QStringList emptied;
    QString message;
};

} // namespace

TEST(DataReset, EachGroupEmptiesExactlyItsTablesAndSaysWhich) {
    const GroupCase cases[] = {
        {"products", {1}, kProducts, kDone + "\nArquivos zerados: Arquivo de Produtos"},
        {"stock ledger", {2}, kStock, kDone + "\nArquivos zerados: Ficha de Movimento do estoque"},
        {"receivables", {3}, kReceivables, kDone + "\nArquivos zerados: Contas a Receber"},
        {"payables", {4}, kPayables, kDone + "\nArquivos zerados: Contas a Pagar"},
        {"cash and billing", {5}, kCash, kDone + "\nArquivos zerados: Controle de Caixa/Faturamento"},
        {"products and stock ledger", {1, 2}, Union({kProducts, kStock}),
         kDone + "\nArquivos zerados: Arquivo de Produtos, Ficha de Movimento do estoque"},
        {"all five", {1, 2, 3, 4, 5}, Union({kProducts, kStock, kReceivables, kPayables, kCash}),
         kDone + "\nArquivos zerados: Arquivo de Produtos, Ficha de Movimento do estoque, Contas a Receber, "
                 "Contas a Pagar, Controle de Caixa/Faturamento"},
        {"none marked", {}, {}, "Nenhum arquivo foi marcado com S:\nnada foi zerado."},
        {"numbers outside the groups", {0, 6}, {}, "Nenhum arquivo foi marcado com S:\nnada foi zerado."},
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const QStringList tables = FillEveryTable(db);
        reset::RunDataReset(db.conn(), c.groups);
        EXPECT_EQ(reset::DoneMessage(c.groups), c.message);
        EXPECT_EQ(EmptyTables(db, tables), Sorted(c.emptied));

        // The updates: stock to zero with the ledger; cash period numbers to
        // zero on what the cash reset keeps.
        const bool stock = c.groups.contains(2);
        const bool cash = c.groups.contains(5);
        if (!c.emptied.contains("PRODUTOS")) {
            EXPECT_EQ(db.scalar("select estgeral from produtos").toDouble(), stock ? 0 : 5);
        }
        if (!c.emptied.contains("RECARQ")) {
            EXPECT_EQ(db.scalar("select caixa from recarq").toInt(), cash ? 0 : 3);
            EXPECT_EQ(db.scalar("select caixabaixa from recarq").toInt(), cash ? 0 : 4);
        }
        if (!c.emptied.contains("ESTFIC")) {
            EXPECT_EQ(db.scalar("select caixa from estfic").toInt(), cash ? 0 : 3);
        }
        // The company row and the generator row are nobody's group.
        EXPECT_EQ(db.scalar("select count(*) from empresa").toInt(), 1);
        EXPECT_EQ(db.scalar("select count(*) from geraid").toInt(), 1);
    }
}

struct FailureCase {
    const char *label;
    int failing;             // the group whose statement fails
    const char *lockedTable; // a delete of this table fails (its group's last statement where it can)
    QList<int> marked;       // the groups run, in this order
};

TEST(DataReset, AStatementThatFailsAnywhereLeavesEveryTableAsItWas) {
    const FailureCase cases[] = {
        {"products, first", 1, "KITPROD", {1, 4}},
        {"stock ledger, after receivables", 2, "SERVICO", {3, 2}},
        {"receivables, alone", 3, "RECARQ", {3}},
        {"payables, between two", 4, "PAGARQ", {3, 4, 5}},
        {"cash and billing, last", 5, "CONTCAIXA", {4, 5}},
        {"cash and billing, halfway, after products", 5, "COUVER", {1, 5}},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const QStringList tables = FillEveryTable(db);
        db.exec("create exception E_LIMPA_TESTE 'apagamento recusado pelo teste'");
        db.exec(QStringLiteral("create trigger T_LIMPA_TESTE for %1 active before delete position 0 as "
                               "begin exception E_LIMPA_TESTE; end")
                    .arg(QLatin1String(c.lockedTable)));

        QStringList captions;
        for (int group : c.marked)
            captions << reset::GroupCaption(group);
        try {
            reset::RunDataReset(db.conn(), c.marked);
            ADD_FAILURE() << "the reset went through";
        } catch (const reset::ResetFailed &failed) {
            EXPECT_EQ(failed.failedGroup(), c.failing);
            const QString head = QStringLiteral("Nenhum arquivo foi zerado.\n"
                                                "Arquivos NÃO zerados (nada foi apagado neles): %1\n\n%2: ")
                                     .arg(captions.join(", "), reset::GroupCaption(c.failing));
            EXPECT_TRUE(failed.message().startsWith(head)) << failed.message().toStdString();
            EXPECT_TRUE(failed.message().contains("apagamento recusado pelo teste")) << failed.message().toStdString();
        }

        // Nothing was emptied and nothing updated, the groups that ran
        // before the failing one included.
        EXPECT_EQ(EmptyTables(db, tables), QStringList());
        EXPECT_EQ(db.scalar("select estgeral from produtos").toDouble(), 5);
        EXPECT_EQ(db.scalar("select caixa from recarq").toInt(), 3);
        EXPECT_EQ(db.scalar("select caixa from estfic").toInt(), 3);
    }
}

TEST(DataReset, ARowLockedOnAnotherWorkstationStopsTheWholeResetUntilItIsFree) {
    TestDatabase db;
    const QStringList tables = FillEveryTable(db);
    db.conn().setLockTimeout(1);
    fb::ConnectParams p;
    p.database = db.path();
    auto other = fb::Attachment::Connect(p);
    auto holder = std::make_unique<fb::Transaction>(*other);
    other->execute("update recarq set valor = 10 where id = 900", {}, holder.get());

    // Payables go first and come back with the rollback.
    try {
        reset::RunDataReset(db.conn(), {4, 3});
        ADD_FAILURE() << "the reset went through";
    } catch (const reset::ResetFailed &failed) {
        EXPECT_EQ(failed.failedGroup(), 3);
        EXPECT_TRUE(failed.message().contains("Contas a Receber: O registro está em uso em outra estação."))
            << failed.message().toStdString();
    }
    EXPECT_EQ(EmptyTables(db, tables), QStringList());

    holder->rollback();
    reset::RunDataReset(db.conn(), {4, 3});
    EXPECT_EQ(EmptyTables(db, tables), Union({kReceivables, kPayables}));
}
