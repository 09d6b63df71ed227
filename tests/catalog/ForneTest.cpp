#include "catalog/UnitBuscaForne.h"
#include "catalog/UnitForne.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"
#include "support/ModalDriver.h"
#include "support/OtherStation.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A supplier as an earlier session left it.
void AddSupplier(TestDatabase &db, qint64 code, const QString &name, const QString &phone = {}) {
    db.exec(QStringLiteral("insert into FORNECEDOR (ID, CODIGO, NOME, FONE) values (GEN_ID(FORNECEDOR, 1), ?, ?, ?)"),
            {code, name, phone.isEmpty() ? QVariant() : phone});
}

int CountCode(TestDatabase &db, qint64 code) {
    return db.scalar(QStringLiteral("select count(*) from FORNECEDOR where CODIGO = ?"), {code}).toInt();
}

QVariant NameOf(TestDatabase &db, qint64 code) {
    return db.scalar(QStringLiteral("select NOME from FORNECEDOR where CODIGO = ?"), {code});
}

void TypeCode(TFormForne &f, const QString &code) {
    support::Retype(f.DBEdit1, code, true);
    QTest::keyClick(f.DBEdit1, Qt::Key_Return);
}

struct Window {
    TFormForne f;
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

QStringList GridColumn(const QTableView *grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

} // namespace

TEST(Forne, NewSuppliersTakeDrawnCodesAndTheTypedFields) {
    TestDatabase db;
    support::MessageRecorder messages;  // "Cadastra?" answered "Sim"
    Window w;
    EXPECT_EQ(w.f.RowCount(), 0);

    // On an empty table the first proposed code is 1.
    w.f.BitBtn1->click();
    EXPECT_EQ(w.f.DBEdit1->text(), "000001");
    EXPECT_EQ(w.f.state(), TFormForne::State::Insert);
    EXPECT_EQ(CountCode(db, 1), 0);  // stored only by "Confirmar e Salvar"

    // Enter walks the fields (the proposed code asks nothing); Enter in
    // "Contato" saves.
    QTest::keyClick(w.f.DBEdit1, Qt::Key_Return);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const QStringList typed{"distribuidora sul", "rua a, 10", "porto", "rs", "90000-000", "12.345/0001",
                            "isento",            "5133334444", "",      "Vendas@Sul.com", "www.Sul.com", "ana"};
    QWidget *focus = w.f.focusWidget();
    for (const QString &text : typed) {
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
        focus = w.f.focusWidget();
    }
    EXPECT_EQ(w.f.state(), TFormForne::State::Browse);
    const fb::Result row = db.query("select CODIGO, NOME, ENDERECO, CIDADE, ESTADO, CEP, CNPJ, ESTADUAL, FONE, FAX,"
                                    " EMAIL, PAGINA, CONTATO from FORNECEDOR");
    ASSERT_EQ(row.rows.size(), 1);
    const QVariantList expected{1, "DISTRIBUIDORA SUL", "RUA A, 10", "PORTO", "RS", "90000-000", "12.345/0001",
                                "ISENTO", "5133334444", QVariant(), "vendas@sul.com", "www.sul.com", "ANA"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(row.rows[0][c].toString(), expected[c].toString()) << "column " << c;

    // Proposing does not hand the same code out twice, even unsaved.
    w.f.BitBtn1->click();
    const QString second = w.f.DBEdit1->text();
    w.f.BitBtn1->click();
    EXPECT_NE(w.f.DBEdit1->text(), second);
    EXPECT_EQ(w.f.RowCount(), 2);  // the first unsaved row was dropped
}

TEST(Forne, ProposedCodeStaysAboveTypedCodesAndTwoWorkstationsNeverShareOne) {
    TestDatabase db;
    AddSupplier(db, 500, "ANTIGO");  // a code typed by hand, above the generator
    support::MessageRecorder messages;
    Window w;
    w.f.BitBtn1->click();
    EXPECT_EQ(w.f.DBEdit1->text(), "000501");

    // Another workstation draws while this one holds its proposal.
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto other = fb::Attachment::Connect(p);
    const qint64 theirs = other->execute("select GEN_ID(FORNECEDOR, 1) from GERAID").rows[0][0].toLongLong();
    EXPECT_GT(theirs, 501);

    // There, someone types 501 by hand and saves first: this save is refused
    // and keeps what was typed.
    support::Retype(w.f.DBEdit2, "MEU FORNECEDOR", true);
    other->execute("insert into FORNECEDOR (ID, CODIGO, NOME) values (GEN_ID(FORNECEDOR, 1), 501, 'OUTRA ESTACAO')");
    EXPECT_FALSE(w.f.BitBtn5Click());
    EXPECT_EQ(messages.texts().last(), "Já existe um fornecedor com o código 000501.\nNada foi gravado.");
    EXPECT_EQ(w.f.DBEdit2->text(), "MEU FORNECEDOR");
    EXPECT_EQ(w.f.state(), TFormForne::State::Insert);
    EXPECT_EQ(CountCode(db, 501), 1);

    // A fresh proposal saves.
    support::Retype(w.f.DBEdit1, "", true);
    EXPECT_TRUE(w.f.BitBtn5Click());  // a blank code is drawn at the save
    const qint64 saved = db.scalar("select CODIGO from FORNECEDOR where NOME = 'MEU FORNECEDOR'").toLongLong();
    EXPECT_GT(saved, theirs);
    EXPECT_EQ(w.f.DBEdit1->text(), QStringLiteral("%1").arg(saved, 6, 10, QLatin1Char('0')));
}

TEST(Forne, TypingACodeMovesOrStartsANewSupplierButNeverRecodesOne) {
    TestDatabase db;
    AddSupplier(db, 10, "PRIMEIRO");
    AddSupplier(db, 20, "SEGUNDO");
    Window w;
    ASSERT_EQ(w.f.DBEdit2->text(), "PRIMEIRO");

    {
        // An existing code moves to that supplier; a pending edit is dropped.
        support::MessageRecorder messages;
        support::Retype(w.f.DBEdit2, "ALTERADO", true);
        TypeCode(w.f, "20");
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_EQ(w.f.DBEdit1->text(), "000020");
        EXPECT_EQ(w.f.DBEdit2->text(), "SEGUNDO");
        EXPECT_EQ(NameOf(db, 10).toString(), "PRIMEIRO");
    }
    {
        // An unknown code answered "Não": the first supplier, unchanged.
        support::MessageRecorder messages([](const QString &) { return false; });
        TypeCode(w.f, "77");
        EXPECT_EQ(messages.texts(), QStringList{"Fornecedor nao Localizado, Cadastra?"});
        EXPECT_EQ(w.f.DBEdit2->text(), "PRIMEIRO");
        EXPECT_EQ(w.f.state(), TFormForne::State::Browse);
    }
    {
        // Answered "Sim" while a stored supplier is shown: a new supplier
        // with that code; the shown one keeps its own.
        support::MessageRecorder messages;
        TypeCode(w.f, "77");
        EXPECT_EQ(w.f.state(), TFormForne::State::Insert);
        EXPECT_EQ(w.f.DBEdit1->text(), "000077");
        EXPECT_EQ(w.f.DBEdit2->text(), "");
        QTest::keyClicks(w.f.DBEdit2, "NOVO");
        EXPECT_TRUE(w.f.BitBtn5Click());
        EXPECT_EQ(NameOf(db, 77).toString(), "NOVO");
        EXPECT_EQ(NameOf(db, 10).toString(), "PRIMEIRO");
        EXPECT_EQ(db.scalar("select count(*) from FORNECEDOR").toInt(), 3);
    }
    {
        // Not a number: refused, the shown code comes back.
        support::MessageRecorder messages;
        TypeCode(w.f, "12A");
        EXPECT_EQ(messages.texts(), QStringList{"Código inválido: digite somente números."});
        EXPECT_EQ(w.f.DBEdit1->text(), "000077");
    }
}

TEST(Forne, MovingSavesAndAFailedSaveKeepsTheEdits) {
    TestDatabase db;
    AddSupplier(db, 1, "UM");
    AddSupplier(db, 2, "DOIS");
    Window w;

    // The navigator saves the row being left.
    support::Retype(w.f.DBEdit9, "1111", true);
    w.f.NavNext->click();
    EXPECT_EQ(w.f.DBEdit2->text(), "DOIS");
    EXPECT_EQ(db.scalar("select FONE from FORNECEDOR where CODIGO = 1").toString(), "1111");

    // A save the database refuses: told, nothing moves, the edit stays.
    db.exec("create exception E_RECUSA 'gravacao recusada'");
    db.exec("create trigger T_RECUSA for FORNECEDOR before update as begin exception E_RECUSA; end");
    support::MessageRecorder messages;
    support::Retype(w.f.DBEdit2, "DOIS ALTERADO", true);
    w.f.NavFirst->click();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.texts()[0].contains("gravacao recusada")) << messages.texts()[0].toStdString();
    EXPECT_EQ(w.f.DBEdit2->text(), "DOIS ALTERADO");
    EXPECT_EQ(w.f.state(), TFormForne::State::Edit);
    EXPECT_EQ(NameOf(db, 2).toString(), "DOIS");

    // Once the database accepts it, the same edit saves.
    db.exec("drop trigger T_RECUSA");
    EXPECT_TRUE(w.f.BitBtn5Click());
    EXPECT_EQ(NameOf(db, 2).toString(), "DOIS ALTERADO");
}

// The supplier shown here has its phone erased at another workstation: a
// save of another field here writes nothing, says so and shows the supplier
// as it is now (the phone never comes back); done again, only the field
// typed is written.
TEST(Forne, ASaveOverAnotherWorkstationsChangeShowsTheSupplierAsItIsNow) {
    TestDatabase db;
    support::SavedPick guard;
    AddSupplier(db, 7, "ATACADO", "3333-4444");
    support::MessageRecorder messages;
    Window w;
    TFormForne &f = w.f;
    ASSERT_EQ(f.DBEdit2->text(), "ATACADO");
    support::Retype(f.DBEdit7, "12.345.678/0001-90");
    OtherStation other(db.path());
    other.conn().execute("update FORNECEDOR set FONE = null where CODIGO = 7");

    EXPECT_FALSE(f.BitBtn5Click());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Este fornecedor foi alterado em outra estação.\nNada foi gravado"))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(f.DBEdit9->text(), "");
    EXPECT_EQ(f.DBEdit7->text(), "");
    EXPECT_TRUE(db.scalar("select CNPJ from FORNECEDOR where CODIGO = 7").isNull());

    support::Retype(f.DBEdit7, "12.345.678/0001-90");
    EXPECT_TRUE(f.BitBtn5Click());
    EXPECT_EQ(db.scalar("select CNPJ || '|' || coalesce(FONE, 'null') from FORNECEDOR where CODIGO = 7").toString(),
              "12.345.678/0001-90|null");
}

// "Novo Fornecedor" over what was typed (a new supplier or a change of the
// one shown) asks before dropping it; "Não" keeps the fields as typed. With
// nothing typed nothing is asked.
TEST(Forne, NovoOverTypedTextAsksBeforeDroppingIt) {
    const QString question = "O que foi digitado neste fornecedor ainda não foi gravado.\n"
                             "Deseja descartar e cadastrar um novo fornecedor?";
    const struct {
        const char *what;
        bool newSupplier;
        const char *typed;
        bool drop;
    } cases[] = {
        {"nothing typed", true, nullptr, true},
        {"a new supplier, kept", true, "MOINHO", false},
        {"a new supplier, dropped", true, "MOINHO", true},
        {"a change, kept", false, "ATACADO SUL", false},
        {"a change, dropped", false, "ATACADO SUL", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        support::SavedPick guard;
        AddSupplier(db, 7, "ATACADO");
        support::MessageRecorder messages([&](const QString &text) { return text != question || c.drop; });
        Window w;
        TFormForne &f = w.f;
        if (c.newSupplier)
            f.BitBtn1->click();
        if (c.typed)
            support::Retype(f.DBEdit2, QString::fromLatin1(c.typed));
        const QString code = f.DBEdit1->text();
        f.BitBtn1->click();
        EXPECT_EQ(messages.texts(), c.typed ? QStringList{question} : QStringList());
        EXPECT_EQ(f.DBEdit2->text(), c.drop ? QString() : QString::fromLatin1(c.typed));
        if (!c.drop) {
            EXPECT_EQ(f.DBEdit1->text(), code);
        }
        EXPECT_EQ(NameOf(db, 7).toString(), "ATACADO");
    }
}

TEST(Forne, DeletingAsksAndKeepsSuppliersWithHistory) {
    TestDatabase db;
    AddSupplier(db, 1, "COM PRODUTO");
    AddSupplier(db, 2, "SEM NADA");
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME, FORNECEDOR) values (GEN_ID(PRODUTOS, 1), '000001', 'ARROZ', 1)");
    Window w;

    support::MessageRecorder messages;
    w.f.BitBtn3->click();
    EXPECT_EQ(messages.texts(), (QStringList{"Deseja Excluir Este Registro ?",
                                             "Este fornecedor está em produtos, compras ou contas a pagar\n"
                                             "e não pode ser excluído."}));
    EXPECT_EQ(CountCode(db, 1), 1);

    w.f.NavLast->click();
    w.f.BitBtn3->click();
    EXPECT_EQ(CountCode(db, 2), 0);
    EXPECT_EQ(w.f.RowCount(), 1);
    EXPECT_EQ(w.f.DBEdit2->text(), "COM PRODUTO");
}

TEST(Forne, PesquisaShowsTheChosenSupplier) {
    TestDatabase db;
    support::SavedPick guard;
    AddSupplier(db, 1, "ALFA");
    AddSupplier(db, 2, "BETA BEBIDAS");
    AddSupplier(db, 3, "GAMA");
    Window w;
    auto answered = support::WhenShown<TFormBuscaForne>([](TFormBuscaForne *s) {
        QTest::keyClicks(s->Edit1, "bebi");
        QTest::keyClick(s->Edit1, Qt::Key_Return);
        QTest::keyClick(s->DBGrid1, Qt::Key_Return);
    });
    w.f.BitBtn2->click();
    EXPECT_TRUE(answered->handled);
    EXPECT_EQ(SelectedCode, "2");
    EXPECT_EQ(w.f.DBEdit2->text(), "BETA BEBIDAS");
}

TEST(BuscaForne, ListsByNameAndAlwaysReturnsACode) {
    TestDatabase db;
    support::SavedPick guard;
    for (int i = 27; i >= 1; --i)
        AddSupplier(db, i, QStringLiteral("FORNECEDOR %1").arg(i, 2, 10, QLatin1Char('0')));
    AddSupplier(db, 90, "CASA 100% NATURAL");

    {
        // Opening lists the first 20 by name; closing returns the highlighted one.
        TFormBuscaForne s;
        ASSERT_TRUE(support::ShowActive(&s));
        const QStringList names = GridColumn(s.DBGrid1, 1);
        ASSERT_EQ(names.size(), 20);
        EXPECT_EQ(names.first(), "CASA 100% NATURAL");
        EXPECT_EQ(names.last(), "FORNECEDOR 19");
        s.SpeedButton1->click();
        EXPECT_EQ(SelectedCode, "90");
    }
    struct Case {
        const char *typed;
        int rows;
        QString returned;
    };
    const Case cases[] = {
        {"fornecedor", 25, ""},        // at most 25 after a search
        {"27", 1, "27"},               // part of the name
        {"%", 1, "90"},                // "%" stands for itself
        {"_", 0, "0"},                 // so does "_": no name has one
        {"nenhum", 0, "0"},            // no match returns "0"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TFormBuscaForne s;
        ASSERT_TRUE(support::ShowActive(&s));
        QTest::keyClicks(s.Edit1, c.typed);
        EXPECT_EQ(s.DBGrid1->model()->rowCount(), c.rows);
        const QString highlighted = s.CurrentCode();
        QTest::keyClick(s.Edit1, Qt::Key_Return);
        QTest::keyClick(s.DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(SelectedCode, c.returned.isEmpty() ? highlighted : c.returned);
    }
}
