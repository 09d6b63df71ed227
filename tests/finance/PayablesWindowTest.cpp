// The payables window: a title created, found again and settled through the
// fields; the new-title mode of one opening; the search's "Retornar"; the
// deletion behind the master; F6 to F9 that belong to the window alone; a
// title settled once; a title another workstation changed meanwhile.
#include "finance/UnitCadDupX.h"
#include "finance/UnitTPagar.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/DateField.h"
#include "shell/UnitAcessos.h"
#include "support/DatabaseOnServer.h"
#include "support/ModalDriver.h"
#include "support/OtherStation.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture for each test: a fresh TestDatabase seeded with supplier code 7, "BEBIDAS LUZIA", and
// two users. DONO, flagged "S", is the one whose deletion goes through; CAIXA, flagged "N", is
// refused.
class PayablesWindowTest : public ::testing::Test {
protected:
    // Code 7 is what the tests type into Edit2, and "BEBIDAS LUZIA" is the name they then expect
    // in Edit3.
    PayablesWindowTest() {
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'BEBIDAS LUZIA')");
        support::InsertUser(db, "DONO", HashPassword("dono"), "S", 0);
        support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 4);
    }
    // Returns only after the window is active and pending events have run. The unique_ptr destroys
    // the window at scope end, and NewTitleModeBelongsToOneOpening relies on that.
    std::unique_ptr<TFormCadDupX> Open() {
        auto f = std::make_unique<TFormCadDupX>();
        EXPECT_TRUE(support::ShowActive(f.get()));
        support::Settle(f.get());
        return f;
    }
    // Types the number and leaves the field, as a user does with Enter.
    void TypeNumber(TFormCadDupX *f, const QString &number) {
        // Focus goes to Edit1 first so that the Return key lands there, as a user's would.
        f->Edit1->setFocus();
        f->Edit1->setText(number);
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        // Lets the lookup and any message it raises finish before the caller reads the fields.
        support::Settle(f);
    }
    // Answers the next TFormAcessos shown with the given name and password and presses
    // SpeedButton1. It must be registered before the click that opens the prompt; the returned
    // flag proves the prompt appeared.
    static std::shared_ptr<support::Expectation> Prompt(const QString &name, const QString &password) {
        return support::WhenShown<TFormAcessos>([=](TFormAcessos *a) {
            a->EditNome->setText(name);
            a->EditSenha->setText(password);
            a->SpeedButton1Click();
        });
    }
    TestDatabase db;
    support::SavedGlobals globals;
};

TEST_F(PayablesWindowTest, CreateFindSettleAndDelete) {
    support::MessageRecorder messages;   // "Sim" to every question
    auto f = Open();
    // Typed lower case, yet the stored row reads 'NF-9', so the number is upper-cased on its way
    // to the table.
    TypeNumber(f.get(), "nf-9");
    EXPECT_TRUE(f->NewTitleMode());
    // The lookup found nothing and asked; the recorder's "Sim" put the window in new-title mode.
    EXPECT_EQ(messages.texts(), QStringList({"Duplicata nao Localizada, Cadastra?"}));
    f->Edit2->setText("7");
    f->Edit2->setFocus();
    QTest::keyClick(f->Edit2, Qt::Key_Return);
    support::Settle(f.get());
    EXPECT_EQ(f->Edit3->text(), "BEBIDAS LUZIA");
    // Typed key by key, the dot becomes the decimal comma "12,5".
    QTest::keyClicks(f->Edit4, "12.5");
    EXPECT_EQ(f->Edit4->text(), "12,5");
    // F7 writes the title, leaves new-title mode and clears the number. No emission date was
    // typed, so emissao stays null.
    QTest::keyClick(f.get(), Qt::Key_F7);
    support::Settle(f.get());
    EXPECT_FALSE(f->NewTitleMode());
    EXPECT_TRUE(f->Edit1->text().isEmpty());
    EXPECT_EQ(db.scalar("select valor from pagarq where duplicata = 'NF-9'").toDouble(), 12.5);
    EXPECT_TRUE(db.scalar("select emissao from pagarq").isNull());

    // Found again; F6 goes to Baixa, the date typed there settles it.
    TypeNumber(f.get(), "NF-9");
    EXPECT_EQ(f->Edit3->text(), "BEBIDAS LUZIA");
    // Read back from the table, the value is shown with two decimals.
    EXPECT_EQ(f->Edit4->text(), "12,50");
    EXPECT_NE(f->ShownId(), 0);
    QTest::keyClick(f.get(), Qt::Key_F6);
    support::Settle(f.get());
    EXPECT_EQ(f->focusWidget(), f->MaskEdit3);
    // Digits typed as day, month, two-digit year: "200126" is 20/01/2026.
    QTest::keyClicks(f->MaskEdit3, "200126");
    QTest::keyClick(f.get(), Qt::Key_F7);
    support::Settle(f.get());
    EXPECT_EQ(db.scalar("select baixa from pagarq").toDate(), QDate(2026, 1, 20));

    // Deletion: refused to a user who is not a master, done for the master.
    TypeNumber(f.get(), "NF-9");
    // Registered before BitBtn5 is clicked, because the click is what opens the prompt.
    auto refused = Prompt("CAIXA", "cx");
    f->BitBtn5->click();
    support::Settle(f.get());
    EXPECT_TRUE(refused->handled);
    EXPECT_EQ(messages.texts().last(), "     Usuario não autorizado      ");
    // The refused user leaves the single row in place.
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 1);
    // The title is looked up again before the master's attempt.
    TypeNumber(f.get(), "NF-9");
    auto allowed = Prompt("DONO", "dono");
    f->BitBtn5->click();
    support::Settle(f.get());
    EXPECT_TRUE(allowed->handled);
    EXPECT_EQ(messages.texts().last(), "Deseja Excluir Este Registro ?");
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 0);
    // After the master's prompt, the rights in force are the login's again.
    EXPECT_EQ(CurrentRights, LoginRights);
}

// A value that is no title (text, "nan", 0, below 0, blank) is told naming
// "Valor", which keeps what was typed and gets the cursor; nothing written.
TEST_F(PayablesWindowTest, ValueOfNoTitleIsRefusedNamingTheField) {
    support::MessageRecorder messages;
    auto f = Open();
    TypeNumber(f.get(), "nf-10");
    // Each of the five values must give exactly one message. The ASSERT stops this iteration at
    // once if it gives none or two.
    for (const char *valor : {"abc", "nan", "0", "-5", ""}) {
        SCOPED_TRACE(valor);
        f->Edit2->setText("7");
        f->Edit4->setText(valor);
        const qsizetype before = messages.texts().size();
        // BitBtn3Click answers whether anything was written.
        EXPECT_FALSE(f->BitBtn3Click());
        ASSERT_EQ(messages.texts().size(), before + 1);
        EXPECT_EQ(messages.texts().last(), finance::TitleValueErrorText("da duplicata"));
        // Compared upper-cased, since "nf-10" was typed lower case.
        EXPECT_EQ(f->Edit1->text().toUpper(), "NF-10");
        EXPECT_EQ(f->Edit4->text(), valor);
        EXPECT_EQ(f->focusWidget(), f->Edit4);
    }
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 0);
}

TEST_F(PayablesWindowTest, NewTitleModeBelongsToOneOpening) {
    support::MessageRecorder messages;
    {
        auto f = Open();
        TypeNumber(f.get(), "X-1");
        EXPECT_TRUE(f->NewTitleMode());
        // BitBtn4 leaves the window; the block's end then destroys it, ending that opening.
        f->BitBtn4->click();
    }
    auto again = Open();
    EXPECT_FALSE(again->NewTitleMode());
    TypeNumber(again.get(), "X-2");
    // One question from each opening: the second window looked X-2 up instead of inheriting
    // new-title mode.
    EXPECT_EQ(messages.texts().size(), 2);   // the second opening looks up again
}

TEST_F(PayablesWindowTest, SearchReturnLeavesEmptyFields) {
    db.exec("insert into pagarq (id, duplicata, valor) values (1, 'A1', 10)");
    auto f = Open();
    // F9 opens the search; BitBtn2 there returns without a choice, so the fields stay empty and
    // the money fields show "0,00".
    auto back = support::WhenShown<TFormBusDupX>([](TFormBusDupX *s) { s->BitBtn2->click(); });
    QTest::keyClick(f.get(), Qt::Key_F9);
    support::Settle(f.get());
    EXPECT_TRUE(back->handled);
    EXPECT_TRUE(f->Edit1->text().isEmpty());
    EXPECT_EQ(f->Edit4->text(), "0,00");
    EXPECT_EQ(f->Edit5->text(), "0,00");
    // Through SpeedButton1 this time: the search for "A1" is run with BitBtn1, and Choose fills
    // the window from row A1.
    auto pick = support::WhenShown<TFormBusDupX>([](TFormBusDupX *s) {
        s->Edit1->setText("A1");
        s->BitBtn1->click();
        s->Choose();
    });
    f->SpeedButton1->click();
    support::Settle(f.get());
    EXPECT_TRUE(pick->handled);
    EXPECT_EQ(f->Edit1->text(), "A1");
    EXPECT_EQ(f->Edit4->text(), "10,00");
}

TEST_F(PayablesWindowTest, FunctionKeysDoNothingUnderTheSupervisorPrompt) {
    support::MessageRecorder messages;
    db.exec("insert into pagarq (id, duplicata, valor) values (1, 'A1', 10)");
    auto f = Open();
    TypeNumber(f.get(), "A1");
    // One spy per action reachable by F6 to F9, so that any key leaking past the prompt shows up
    // as a click.
    QSignalSpy settle(f->BitBtn2, &QPushButton::clicked);
    QSignalSpy save(f->BitBtn3, &QPushButton::clicked);
    QSignalSpy leave(f->BitBtn4, &QPushButton::clicked);
    QSignalSpy search(f->SpeedButton1, &QToolButton::clicked);
    auto prompt = support::WhenShown<TFormAcessos>([](TFormAcessos *a) {
        for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            // Keys go to whatever holds focus under the prompt, or to the prompt itself when
            // nothing does.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : a;
            QTest::keyClick(target, k);
        }
        // Cancels the prompt, so the deletion never happens: the row stays and the window stays
        // open.
        a->SpeedButton2Click();
    });
    f->BitBtn5->click();
    support::Settle(f.get());
    EXPECT_TRUE(prompt->handled);
    EXPECT_EQ(settle.count() + save.count() + leave.count() + search.count(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 1);
}

// A title settled keeps its settlement date: "F6/&Baixar" says so and stays
// where it is; another date typed in Baixa is refused, naming it.
TEST_F(PayablesWindowTest, ATitleIsSettledOnce) {
    // The title is inserted already settled on 20/12/2026, due 31/12/2026.
    db.exec("insert into pagarq (id, duplicata, valor, vencimento, baixa) values (1, 'A1', 10, ?, ?)",
            {QDate(2026, 12, 31), QDate(2026, 12, 20)});
    const QString settled =
        QStringLiteral("A duplicata A1 já está baixada em 20/12/26: a data da baixa não muda.\nNada foi gravado.");
    support::MessageRecorder messages;
    auto f = Open();
    TypeNumber(f.get(), "A1");
    // F6 is pressed with the cursor in Edit5. It is refused and the cursor stays there, instead of
    // moving to Baixa.
    f->Edit5->setFocus();
    QTest::keyClick(f.get(), Qt::Key_F6);
    support::Settle(f.get());
    EXPECT_EQ(messages.texts(), QStringList{settled});
    EXPECT_EQ(f->focusWidget(), f->Edit5);

    // A different settlement date plus juros of 1,00. Both are refused with the same text, the
    // cursor goes to Baixa, and neither column changes.
    SetFieldDate(f->MaskEdit3, QDate(2027, 1, 5));
    f->Edit5->setText("1,00");
    EXPECT_FALSE(f->BitBtn3Click());
    EXPECT_EQ(messages.texts(), QStringList({settled, settled}));
    EXPECT_EQ(f->focusWidget(), f->MaskEdit3);
    EXPECT_EQ(support::WholeRow(db, "select baixa, juros from pagarq"), QStringList({"BAIXA=2026-12-20", "JUROS=null"}));
}

// Two workstations through a server: this window shows a title (350,00 due
// 31/12/26, open) and the other workstation changes it; this one's
// "F7/Con&firmar" then writes nothing over it, says what happened and shows
// the title as it is now. A title gone keeps what was typed.
TEST_F(PayablesWindowTest, ASaveOverATitleChangedElsewhereShowsItAsItIsNow) {
    // The test needs the database served over a connection; the ASSERT reports why the server
    // could not be set up.
    DatabaseOnServer onServer(db);
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    // A second connection under the server's name plays the other workstation.
    OtherStation other(onServer.name());
    const QString shown = QStringLiteral("ela é mostrada agora como está gravada.\nNada foi gravado.");
    // For each case: the one message expected, and the value and dates the fields must show
    // afterwards.
    struct Case {
        const char *what;
        const char *elsewhere;
        QString told;
        QString valor;               // as the fields show them then
        QDate vencimento, baixa;
    } const cases[] = {
        {"corrected", "update pagarq set vencimento = '2027-01-15', valor = 300 where duplicata = 'NF-7'",
         "A duplicata NF-7 foi alterada em outra estação depois de lida aqui: " + shown, "300,00",
         QDate(2027, 1, 15), QDate()},
        {"settled", "update pagarq set baixa = '2026-12-20' where duplicata = 'NF-7'",
         "A duplicata NF-7 foi baixada em 20/12/26 em outra estação depois de lida aqui: " + shown, "350,00",
         QDate(2026, 12, 31), QDate(2026, 12, 20)},
        {"deleted", "delete from pagarq where duplicata = 'NF-7'",
         "A duplicata NF-7 foi excluída em outra estação depois de lida aqui.\nNada foi gravado.", "350,00",
         QDate(2026, 12, 31), QDate()},
    };
    support::MessageRecorder messages;
    auto f = Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same single NF-7 row, 350 due 31/12/2026, juros 0.
        db.exec("delete from pagarq");
        db.exec("insert into pagarq (id, duplicata, codigo, nome, emissao, vencimento, valor, juros) "
                "values (gen_id(pagarq, 1), 'NF-7', 7, 'BEBIDAS LUZIA', '2026-12-01', '2026-12-31', 350, 0)");
        TypeNumber(f.get(), "NF-7");
        ASSERT_EQ(f->Edit4->text(), "350,00");
        other.conn().execute(QString::fromLatin1(c.elsewhere));
        // Snapshot taken after the other workstation's change, so the later comparison proves this
        // window wrote nothing.
        const QStringList stored = support::WholeRows(db, "select * from pagarq");
        f->Edit5->setText("5,00");
        const qsizetype before = messages.texts().size();
        QTest::keyClick(f.get(), Qt::Key_F7);
        support::Settle(f.get());
        // Exactly one new message per case.
        EXPECT_EQ(messages.texts().mid(before), QStringList{c.told});
        // The fields are read only once the window has control back.
        ASSERT_TRUE(support::WaitGivenBack(f.get()));
        EXPECT_EQ(support::WholeRows(db, "select * from pagarq"), stored);
        EXPECT_EQ(f->Edit1->text(), "NF-7");
        EXPECT_EQ(f->Edit4->text(), c.valor);
        EXPECT_EQ(FieldDate(f->MaskEdit2).value_or(QDate()), c.vencimento);
        EXPECT_EQ(FieldDate(f->MaskEdit3).value_or(QDate()), c.baixa);
        // What was typed stays only where there is no title to show.
        EXPECT_EQ(f->Edit5->text(), QString::fromLatin1(std::string_view(c.what) == "deleted" ? "5,00" : "0,00"));
        // Clears the number so that the next case's lookup starts afresh.
        f->Edit1->clear();
        support::Settle(f.get());
    }
}

} // namespace

namespace {

// The titles of a posted supplier invoice: written one by one with the
// invoice's supplier, date and number; a number taken or a bad entry refused;
// the total of the list; a title removed after the question.
TEST_F(PayablesWindowTest, InvoiceTitles) {
    // Taken from the generator so that the later "id > 1" query leaves this row out.
    db.exec("insert into pagarq (id, duplicata, valor) values (gen_id(pagarq, 1), 'OLD-1', 10)");
    support::MessageRecorder messages;
    // Supplier code, name, invoice date and number. The row checks show them landing in codigo,
    // nome, emissao and nfiscal.
    const finance::InvoiceForTitles invoice{7, "BEBIDAS LUZIA", QDate(2026, 12, 10), "4521"};
    TFormTPagar f(invoice);
    ASSERT_TRUE(support::ShowActive(&f));
    support::Settle(&f);
    // Fills number, due date (typed from the mask's start) and value, then answers BitBtn1Click's
    // result: whether the title was written.
    const auto type = [&](const QString &titulo, const QString &due, const QString &valor) {
        f.Edit1->setText(titulo);
        f.MaskEdit1->setFocus();
        f.MaskEdit1->clear();
        f.MaskEdit1->setCursorPosition(0);
        QTest::keyClicks(f.MaskEdit1, due);
        f.Edit2->setText(valor);
        return f.BitBtn1Click();
    };
    // Kept in a named string so that the c_str pointers stored in the cases stay valid.
    const std::string badValue = finance::TitleValueErrorText(QStringLiteral("do título")).toStdString();
    struct Case {
        const char *titulo, *due, *valor;
        bool written;
        const char *message;
    };
    // "old-1" clashes with OLD-1 regardless of case, and the fourth entry with a title written
    // just before. A blank date, "x" and "nan" are fill errors; 0 and -5 get the value text.
    // "149.75" is accepted with a dot.
    const Case cases[] = {
        {"4521-1", "100126", "150,25", true, nullptr},
        {"4521-2", "100226", "149.75", true, nullptr},
        {"old-1", "100326", "1", false, "|         Titulo com esse numero ja Cadastrado....        |"},
        {"4521-1", "100326", "1", false, "|         Titulo com esse numero ja Cadastrado....        |"},
        {"4521-3", "", "1", false, "|      Erro no Preenchimento...       |"},
        {"4521-3", "100326", "x", false, "|      Erro no Preenchimento...       |"},
        {"4521-3", "100326", "nan", false, "|      Erro no Preenchimento...       |"},
        {"4521-3", "100326", "0", false, badValue.c_str()},
        {"4521-3", "100326", "-5", false, badValue.c_str()},
    };
    for (const Case &c : cases) {
        const qsizetype before = messages.texts().size();
        EXPECT_EQ(type(c.titulo, c.due, c.valor), c.written) << c.titulo;
        if (c.message)
            EXPECT_EQ(messages.texts().value(before), c.message) << c.titulo;
        else
            EXPECT_EQ(messages.texts().size(), before) << c.titulo;
    }
    // 150,25 + 149,75 = 300,00.
    EXPECT_EQ(f.Label4->text(), "300,00");
    const fb::Result rows = db.query(
        "select duplicata, codigo, nome, emissao, vencimento, valor, nfiscal, baixa from pagarq where id > 1 order by id");
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][0].toString(), "4521-1");
    EXPECT_EQ(rows.rows[0][1].toInt(), 7);
    EXPECT_EQ(rows.rows[0][2].toString(), "BEBIDAS LUZIA");
    EXPECT_EQ(rows.rows[0][3].toDate(), QDate(2026, 12, 10));
    // Due "100126" is 10/01/2026, whatever the invoice date is.
    EXPECT_EQ(rows.rows[0][4].toDate(), QDate(2026, 1, 10));
    EXPECT_EQ(rows.rows[0][5].toDouble(), 150.25);
    EXPECT_EQ(rows.rows[0][6].toInt(), 4521);
    EXPECT_TRUE(rows.rows[0][7].isNull());

    // Row 0 is 4521-1. After its removal the total is 149,75, and the table keeps OLD-1 and
    // 4521-2.
    f.DBGrid1->selectRow(0);
    f.BitBtn2Click();
    EXPECT_EQ(messages.texts().last(), "Deseja Excluir Este Registro ?");
    EXPECT_EQ(f.Label4->text(), "149,75");
    EXPECT_EQ(db.scalar("select count(*) from pagarq where duplicata = '4521-1'").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 2);
}

// A title of the invoice that the other workstation settled meanwhile (through
// a server) is not deleted here: "Excluir" says so and lists it as it is now.
TEST_F(PayablesWindowTest, AnInvoiceTitleSettledElsewhereIsNotDeleted) {
    DatabaseOnServer onServer(db);
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    OtherStation other(onServer.name());
    support::MessageRecorder messages;
    TFormTPagar f(finance::InvoiceForTitles{7, "BEBIDAS LUZIA", QDate(2026, 12, 10), "4521"});
    ASSERT_TRUE(support::ShowActive(&f));
    f.Edit1->setText("4521-1");
    SetFieldDate(f.MaskEdit1, QDate(2027, 1, 10));
    f.Edit2->setText("150,25");
    ASSERT_TRUE(f.BitBtn1Click());
    // The other workstation settles the title on 08/01/2027 and changes its value to 150.
    other.conn().execute("update pagarq set baixa = '2027-01-08', valor = 150 where duplicata = '4521-1'");
    const QStringList stored = support::WholeRows(db, "select * from pagarq");

    f.DBGrid1->selectRow(0);
    f.BitBtn2Click();
    // The question comes first, then the refusal naming the other workstation's settlement.
    EXPECT_EQ(messages.texts(),
              QStringList({"Deseja Excluir Este Registro ?",
                           "A duplicata 4521-1 foi baixada em 08/01/27 em outra estação depois de lida aqui: ela é "
                           "mostrada agora como está gravada.\nNada foi excluído."}));
    EXPECT_EQ(support::WholeRows(db, "select * from pagarq"), stored);
    // The list now totals the stored 150,00, not the 150,25 typed here.
    EXPECT_EQ(f.Label4->text(), "150,00");
}

} // namespace
