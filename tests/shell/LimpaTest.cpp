// The data reset against a real database: every table of the schema holds a
// row, the operator marks groups and confirms, and we look at which tables
// were emptied, what the message said, and what a failing group left behind.
// Also the help window.
#include "shell/UnitAjuda.h"
#include "shell/UnitLimpa.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kDone = QStringLiteral("|       Processo Concluindo       |");

// Gives every table of the schema one row more, so that an emptied table
// shows as empty and a kept one does not. The rows the group updates carry
// non-zero values to see the updates by.
QStringList FillEveryTable(TestDatabase &db) {
    QStringList tables;
    const fb::Result r = db.query(
        "select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null");
    for (const auto &row : r.rows)
        tables << row.at(0).toString();
    for (const QString &t : tables) {
        if (t == QLatin1String("EMPRESA") || t == QLatin1String("GERAID"))
            continue;  // one seeded row each, which must stay the only one
        db.exec(QStringLiteral("insert into %1 (ID) values (900)").arg(t));
    }
    db.exec("update produtos set estgeral = 5");
    db.exec("update recarq set caixa = 3, caixabaixa = 4");
    db.exec("update estfic set caixa = 3");
    return tables;
}

QStringList EmptyTables(TestDatabase &db, const QStringList &tables) {
    QStringList empty;
    for (const QString &t : tables)
        if (db.scalar(QStringLiteral("select count(*) from %1").arg(t)).toInt() == 0)
            empty << t;
    empty.sort();
    return empty;
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// The window as the main window shows it.
struct Window {
    TFormLimpa f;
    Window() {
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Types the marks into the rows, as an operator does.
    void Mark(const QList<int> &rows) {
        for (int row : rows) {
            QLineEdit *e = f.RowField(row);
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QTest::keyClicks(e, "s");
        }
    }
    // Presses "Confirmar" and answers the message; returns its text (empty
    // when none showed).
    QString Confirm() {
        auto seen = std::make_shared<QString>();
        auto shown = support::WhenShown<TFormMensagem>([seen](TFormMensagem *m) {
            *seen = QStringLiteral("%1|%2").arg(m->Title, m->Message);
            EXPECT_EQ(m->Kind, "1");
            m->BitBtn1->click();
        });
        QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
        EXPECT_TRUE(shown->handled);
        const QString prefix = QStringLiteral("ATENÇÃO|");
        EXPECT_TRUE(seen->startsWith(prefix)) << seen->toStdString();
        return seen->mid(prefix.size());
    }
};

const QStringList kProducts = {"PRODUTOS", "ESTFIC", "TIPBAIXA", "KITMASTER", "KITPROD"};
const QStringList kStock = {"ESTFIC", "SERVICO"};
const QStringList kReceivables = {"RECFIC", "RECARQ"};
const QStringList kPayables = {"PAGFIC", "PAGARQ"};
const QStringList kCash = {"DESPLOJA", "SERVICO",   "FATURA",  "CABMESA",  "MESA",     "ACOMPMESA", "COZINHA2",
                           "ANTECIPADO", "COUVER", "SANGRIA", "CONTDATA", "CONTCAIXA"};

QStringList Union(std::initializer_list<QStringList> lists) {
    QStringList all;
    for (const QStringList &l : lists)
        for (const QString &t : l)
            if (!all.contains(t))
                all << t;
    return Sorted(all);
}

struct GroupCase {
    const char *label;
    QList<int> rows;
    QStringList emptied;
    QString message;
};

} // namespace

TEST(Limpa, EachGroupEmptiesExactlyItsTablesAndSaysWhich) {
    const GroupCase cases[] = {
        {"products", {1}, kProducts, kDone + "\nArquivos zerados: Arquivo de Produtos"},
        {"stock ledger", {2}, kStock, kDone + "\nArquivos zerados: Ficha de Movimento do estoque"},
        {"receivables", {3}, kReceivables, kDone + "\nArquivos zerados: Contas a Receber"},
        {"payables", {4}, kPayables, kDone + "\nArquivos zerados: Contas a Pagar"},
        {"cash and billing", {5}, kCash, kDone + "\nArquivos zerados: Controle de Caixa/Faturamento"},
        {"products and stock ledger", {1, 2}, Union({kProducts, kStock}),
         kDone + "\nArquivos zerados: Arquivo de Produtos, Ficha de Movimento do estoque"},
        {"all five", {5, 4, 3, 2, 1}, Union({kProducts, kStock, kReceivables, kPayables, kCash}),
         kDone + "\nArquivos zerados: Arquivo de Produtos, Ficha de Movimento do estoque, Contas a Receber, "
                 "Contas a Pagar, Controle de Caixa/Faturamento"},
        {"none marked", {}, {}, "Nenhum arquivo foi marcado com S:\nnada foi zerado."},
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const QStringList tables = FillEveryTable(db);
        Window w;
        w.Mark(c.rows);
        EXPECT_EQ(w.Confirm(), c.message);
        EXPECT_EQ(EmptyTables(db, tables), Sorted(c.emptied));
        EXPECT_FALSE(w.f.isVisible());
        EXPECT_EQ(w.f.result(), QDialog::Accepted);

        // The updates: stock to zero with the ledger; cash period numbers to
        // zero on what the cash reset keeps.
        const bool stock = c.rows.contains(2);
        const bool cash = c.rows.contains(5);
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
    int failing;             // the row whose group fails
    const char *lockedTable; // a delete of this table fails (its last statement where it can)
    QStringList kept;        // the failing group's tables, all still holding their row
    int other;               // a row marked with it, which is emptied
    QStringList otherTables;
};

TEST(Limpa, AGroupThatFailsMidwayKeepsAllItsTablesAndTheOthersStillRun) {
    const FailureCase cases[] = {
        {"products", 1, "KITPROD", kProducts, 4, kPayables},
        {"stock ledger", 2, "SERVICO", {"ESTFIC", "SERVICO"}, 3, kReceivables},
        {"receivables", 3, "RECARQ", kReceivables, 4, kPayables},
        {"payables", 4, "PAGARQ", kPayables, 3, kReceivables},
        {"cash and billing", 5, "CONTCAIXA", kCash, 4, kPayables},
        {"cash and billing, halfway", 5, "COUVER", kCash, 1, kProducts},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const QStringList tables = FillEveryTable(db);
        db.exec("create exception E_LIMPA_TESTE 'apagamento recusado pelo teste'");
        db.exec(QStringLiteral("create trigger T_LIMPA_TESTE for %1 active before delete position 0 as "
                               "begin exception E_LIMPA_TESTE; end")
                    .arg(QLatin1String(c.lockedTable)));

        Window w;
        w.Mark({c.failing, c.other});
        const QString message = w.Confirm();

        const QString expectedHead = QStringLiteral("Arquivos zerados: %1\n"
                                                    "Arquivos NÃO zerados (nada foi apagado neles): %2\n\n%2: ")
                                         .arg(ResetGroupCaption(c.other), ResetGroupCaption(c.failing));
        EXPECT_TRUE(message.startsWith(expectedHead)) << message.toStdString();
        EXPECT_TRUE(message.contains("apagamento recusado pelo teste")) << message.toStdString();

        EXPECT_EQ(EmptyTables(db, tables), Sorted(c.otherTables));
        for (const QString &t : c.kept)
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 1) << t.toStdString();
        // Its updates were undone with its deletes.
        if (c.failing == 2) {
            EXPECT_EQ(db.scalar("select estgeral from produtos").toDouble(), 5);
        }
        if (c.failing == 5) {
            EXPECT_EQ(db.scalar("select caixa from recarq").toInt(), 3);
            if (!c.otherTables.contains("ESTFIC")) {
                EXPECT_EQ(db.scalar("select caixa from estfic").toInt(), 3);
            }
        }

        // The window stays, with only the failed row still marked.
        EXPECT_TRUE(w.f.isVisible());
        EXPECT_TRUE(w.f.BitBtn3->isEnabled());
        for (int row = 1; row <= kResetGroupCount; ++row)
            EXPECT_EQ(w.f.RowField(row)->text(), row == c.failing ? "S" : "N") << row;
        w.f.BitBtn2->click();
    }
}

TEST(Limpa, ARowLockedOnAnotherWorkstationLeavesItsGroupWholeUntilTriedAgain) {
    TestDatabase db;
    const QStringList tables = FillEveryTable(db);
    db.logon().Connection().setLockTimeout(1);
    fb::ConnectParams p;
    p.database = db.path();
    auto other = fb::Attachment::Connect(p);
    auto holder = std::make_unique<fb::Transaction>(*other);
    other->execute("update recarq set valor = 10 where id = 900", {}, holder.get());

    Window w;
    w.Mark({3});
    const QString message = w.Confirm();
    EXPECT_TRUE(message.startsWith("Nenhum arquivo foi zerado.\n"
                                   "Arquivos NÃO zerados (nada foi apagado neles): Contas a Receber\n\n"
                                   "Contas a Receber: O registro está em uso em outra estação."))
        << message.toStdString();
    // RECFIC went first and came back with the rollback.
    EXPECT_EQ(EmptyTables(db, tables), QStringList());
    EXPECT_TRUE(w.f.isVisible());

    // The other workstation lets go; "Confirmar" again finishes the job.
    holder->rollback();
    EXPECT_EQ(w.Confirm(), kDone + "\nArquivos zerados: Contas a Receber");
    EXPECT_EQ(EmptyTables(db, tables), Sorted(kReceivables));
    EXPECT_FALSE(w.f.isVisible());
}

TEST(Limpa, FieldsTakeOnlySOrNAndEnterWalksDownToConfirmar) {
    TestDatabase db;
    Window w;
    for (int row = 1; row <= kResetGroupCount; ++row)
        EXPECT_EQ(w.f.RowField(row)->text(), "N");
    // The focus starts in the bottom row; a lower-case s shows as S.
    ASSERT_EQ(QApplication::focusWidget(), w.f.Edit6);
    QTest::keyClicks(w.f.Edit6, "s");
    EXPECT_EQ(w.f.Edit6->text(), "S");
    QTest::keyClick(w.f.Edit6, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.f.BitBtn3);
    EXPECT_TRUE(w.f.isVisible());  // Enter in a field never confirms

    // Any other character becomes N when the field is left; Enter goes down a row.
    w.f.Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.f.Edit2, "x");
    EXPECT_EQ(w.f.Edit2->text(), "X");
    QTest::keyClick(w.f.Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.f.Edit3);
    EXPECT_EQ(w.f.Edit2->text(), "N");

    // Tab runs from the bottom row up, then the buttons.
    w.f.Edit6->setFocus(Qt::TabFocusReason);
    const QWidget *expected[] = {w.f.Edit5, w.f.Edit4, w.f.Edit3, w.f.Edit2, w.f.BitBtn2, w.f.BitBtn3};
    for (const QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    EXPECT_EQ(w.f.Label11->text(), "Marque  S para os arquivos que deseja zerar");
    EXPECT_EQ(w.f.Panel7->text(), "Inicializa Arquivos");
}

TEST(Limpa, RetornarRunsNothingAndClosesTheSharedQueries) {
    TestDatabase db;
    const QStringList tables = FillEveryTable(db);
    RunSql("atualiza", "select count(*) from produtos", "open");
    Window w;
    w.Mark({1, 2, 3, 4, 5});
    // No message either: one left unanswered would fail the test.
    QTest::mouseClick(w.f.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(w.f.isVisible());
    EXPECT_EQ(w.f.result(), QDialog::Rejected);
    EXPECT_EQ(EmptyTables(db, tables), QStringList());
    EXPECT_FALSE(Logon()->Atualiza->Active());
}

TEST(Ajuda, ShowsWhereTheManualIsAndFecharClosesIt) {
    TFormAjuda f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), "Ajuda do Sistema");
    EXPECT_EQ(f.size(), QSize(370, 170));
    EXPECT_EQ(f.Label1->text(), "O manual deste programa");
    EXPECT_EQ(f.Label2->text(), "esta disponivel  no site");
    EXPECT_TRUE(f.Label3->text().contains(TFormAjuda::kManualAddress));
    EXPECT_EQ(f.BitBtn1->text(), "&Fechar");
    f.BitBtn1->click();
    EXPECT_FALSE(f.isVisible());
}
