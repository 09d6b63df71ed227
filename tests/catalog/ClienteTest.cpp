/*
 * Exercises the customer register window against a fresh test database per test. Each test presses
 * its buttons, navigator and keys, then checks the CLIENTES table through the small query helpers.
 * AddCustomer writes rows the way other parts of the program would, and Window shows the form
 * active before any typing. MessageRecorder collects every message box and supplies the answer,
 * yes unless a case passes its own choice. A second fb::Attachment to the same file plays another
 * workstation. The last test reaches the register and the search window through the order screen's
 * buttons.
 */
#include "catalog/CustomerStore.h"
#include "catalog/Pictures.h"
#include "catalog/UnitBusca.h"
#include "catalog/UnitCliente.h"
#include "orders/UnitBalcao.h"
#include "shell/UnitAcessos.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A customer as an earlier session, or the delivery desk, left it; the ID
// is drawn from the generator as every writer does.
void AddCustomer(TestDatabase &db, qint64 code, const QString &name, const QString &phone = {},
                 const QString &address = {}) {
    // Empty phone or address are bound as null rather than '', and FIDELIDADE starts at 0 as for a
    // fresh customer.
    db.exec(QStringLiteral("insert into CLIENTES (ID, CODIGO, NOME, FONE, ENDERECO, FIDELIDADE)"
                           " values (GEN_ID(CLIENTE, 1), ?, ?, ?, ?, 0)"),
            {code, name, phone.isEmpty() ? QVariant() : phone, address.isEmpty() ? QVariant() : address});
}

QVariant Column(TestDatabase &db, qint64 code, const char *column) {
    // The column name is spliced into the SQL text, while the code is a bound parameter. Callers
    // only pass literal column names.
    return db.scalar(QStringLiteral("select %1 from CLIENTES where CODIGO = ?").arg(QLatin1String(column)), {code});
}

int CountCode(TestDatabase &db, qint64 code) {
    return db.scalar(QStringLiteral("select count(*) from CLIENTES where CODIGO = ?"), {code}).toInt();
}

// Clicks six pixels from the left edge at half the widget's height.
void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }

// Types a code into "Codigo" and leaves the field with Enter.
void TypeCode(TFormCliente &f, const QString &code) {
    support::Retype(f.DBEdit1, code);
    // Enter is what makes the window look the typed code up; Retype alone only changes the text.
    QTest::keyClick(f.DBEdit1, Qt::Key_Return);
}

struct Window {
    TFormCliente f;
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

// Parameters for a second connection to the same database file with the DBA password, standing for
// another workstation.
fb::ConnectParams OtherWorkstation(TestDatabase &db) {
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    return p;
}

} // namespace

TEST(Cliente, NewCustomerTakesTheProposedCodeAndTheTypedFields) {
    TestDatabase db;
    support::SavedPick guard;
    support::MessageRecorder messages;
    {
        Window w;
        TFormCliente &f = w.f;
        EXPECT_EQ(f.windowTitle(), ".:  Cadastro de Cliente  :.");
        EXPECT_EQ(f.Panel2->text(), "Cadastro de Clientes");
        // A fresh database holds only customer 1, CONSUMIDOR, and the window opens on it.
        EXPECT_EQ(f.DBEdit1->text(), "000001");
        EXPECT_EQ(f.DBEdit2->text(), "CONSUMIDOR");

        // The proposal reads the generator without advancing it.
        Click(f.BitBtn1);
        EXPECT_EQ(f.DBEdit1->text(), "000002");
        EXPECT_EQ(f.DBEdit2->text(), "");
        Click(f.BitBtn1);
        // A second "Novo" still proposes 000002, since nothing was drawn, and leaves the window
        // inserting with focus on the code.
        EXPECT_EQ(f.DBEdit1->text(), "000002");
        EXPECT_EQ(f.CurrentState(), TFormCliente::State::Insert);
        EXPECT_EQ(f.focusWidget(), f.DBEdit1);

        // Enter walks the fields as the window orders them.
        QTest::keyClick(f.DBEdit1, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.DBEdit2);
        QTest::keyClicks(f.DBEdit2, "joao da silva");
        // Each Enter moves focus to the next field, so these six texts land in address, city,
        // state, CEP, phone and fax, the columns checked below.
        for (const char *text : {"rua das flores 10", "santos", "sp", "11000-000", "1332345678", "13999990000"}) {
            QTest::keyClick(f.focusWidget(), Qt::Key_Return);
            QTest::keyClicks(f.focusWidget(), text);
        }
        QTest::keyClick(f.DBEdit8, Qt::Key_Return);
        // From DBEdit8, Enter skips the credit limit field and goes to DBEdit10.
        EXPECT_EQ(f.focusWidget(), f.DBEdit10);
        // Page and e-mail are stored lower-cased, while the other text fields are stored
        // upper-cased.
        QTest::keyClicks(f.DBEdit10, "WWW.JOAO.COM.BR");
        QTest::keyClick(f.DBEdit10, Qt::Key_Return);
        QTest::keyClicks(f.DBEdit11, "Joao@Mail.COM");
        QTest::keyClick(f.DBEdit11, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.DBEdit12);
        // The limit is typed with a decimal comma, 1500,5, and stored as 1500.5. Enter from it
        // goes on to DBEdit12.
        support::Retype(f.DBEdit9, "1500,5");
        QTest::keyClick(f.DBEdit9, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.DBEdit12);
        QTest::keyClicks(f.DBEdit12, "maria");
        QTest::keyClick(f.DBEdit12, Qt::Key_Return);
        QTest::keyClicks(f.DBEdit13, "123.456.789-00");
        QTest::keyClick(f.DBEdit13, Qt::Key_Return);
        QTest::keyClicks(f.DBEdit14, "12.345.678-9");
        QTest::keyClick(f.DBEdit14, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.DBEdit15);
        // A two-digit year 80 is read as 1980 and shown back as 10/05/1980.
        QTest::keyClicks(f.DBEdit15, "10/05/80");
        // The observation is filled directly, and focus returns to the date so its Enter performs
        // the save.
        support::Retype(f.DBEdit17, "entregar no fundo");
        f.DBEdit15->setFocus();
        QTest::keyClick(f.DBEdit15, Qt::Key_Return);  // saves

        EXPECT_EQ(f.CurrentState(), TFormCliente::State::Browse);
        EXPECT_EQ(f.DBEdit1->text(), "000002");
        EXPECT_EQ(f.RowCount(), 2);
        EXPECT_EQ(f.DBEdit15->text(), "10/05/1980");
        // Closing with BitBtn4 leaves the shown customer's code, 2, in SelectedCode.
        Click(f.BitBtn4);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(SelectedCode, "2");

    const fb::Result r = db.query(QStringLiteral(
        "select ID, NOME, ENDERECO, CIDADE, ESTADO, CEP, FONE, FAX, LIMITE, PAGINA, EMAIL, CONTATO, CNPJ,"
        " ESTADUAL, NASC, FIDELIDADE, OBS from CLIENTES where CODIGO = 2"));
    ASSERT_EQ(r.rows.size(), 1);
    const auto at = [&r](const char *c) { return r.rows[0][r.columnIndex(QLatin1String(c))]; };
    EXPECT_EQ(at("ID").toInt(), 2);  // the code drawn is the row's id as well
    EXPECT_EQ(at("NOME").toString(), "JOAO DA SILVA");
    EXPECT_EQ(at("ENDERECO").toString(), "RUA DAS FLORES 10");
    EXPECT_EQ(at("CIDADE").toString(), "SANTOS");
    EXPECT_EQ(at("ESTADO").toString(), "SP");
    EXPECT_EQ(at("CEP").toString(), "11000-000");
    EXPECT_EQ(at("FONE").toString(), "1332345678");
    EXPECT_EQ(at("FAX").toString(), "13999990000");
    EXPECT_DOUBLE_EQ(at("LIMITE").toDouble(), 1500.5);
    EXPECT_EQ(at("PAGINA").toString(), "www.joao.com.br");
    EXPECT_EQ(at("EMAIL").toString(), "joao@mail.com");
    EXPECT_EQ(at("CONTATO").toString(), "MARIA");
    EXPECT_EQ(at("CNPJ").toString(), "123.456.789-00");
    EXPECT_EQ(at("ESTADUAL").toString(), "12.345.678-9");
    EXPECT_EQ(at("NASC").toDate(), QDate(1980, 5, 10));
    EXPECT_DOUBLE_EQ(at("FIDELIDADE").toDouble(), 0);
    EXPECT_EQ(at("OBS").toString(), "ENTREGAR NO FUNDO");
}

TEST(Cliente, EditsAreSavedByMovingAndTouchOnlyTypedColumns) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA", "1111");
    AddCustomer(db, 3, "BRUNO", "2222");
    support::MessageRecorder messages;
    Window w;
    TFormCliente &f = w.f;

    Click(f.NavNext);
    // From customer 1 the next row is ANA, code 2.
    EXPECT_EQ(f.DBEdit2->text(), "ANA");
    support::Retype(f.DBEdit7, "3333");
    EXPECT_EQ(f.CurrentState(), TFormCliente::State::Edit);
    // Meanwhile a sale at another workstation adds loyalty points.
    db.exec(QStringLiteral("update CLIENTES set FIDELIDADE = 7 where CODIGO = 2"));

    Click(f.NavNext);  // the row left is saved
    EXPECT_EQ(f.DBEdit2->text(), "BRUNO");
    EXPECT_EQ(Column(db, 2, "FONE").toString(), "3333");
    // FIDELIDADE keeps the other sale's 7 because the save writes only FONE, the column typed.
    EXPECT_DOUBLE_EQ(Column(db, 2, "FIDELIDADE").toDouble(), 7);
    // The grid reloads, so ANA's row shows the new phone.
    EXPECT_EQ(f.DBGrid1->model()->index(1, 2).data().toString(), "3333");

    // Clicking a grid row saves the same way.
    support::Retype(f.DBEdit2, "BRUNO SOUZA");
    const QModelIndex first = f.DBGrid1->model()->index(0, 0);
    // Clicking the first grid row saves BRUNO's new name before moving to CONSUMIDOR.
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, f.DBGrid1->visualRect(first).center());
    EXPECT_EQ(f.DBEdit2->text(), "CONSUMIDOR");
    EXPECT_EQ(Column(db, 3, "NOME").toString(), "BRUNO SOUZA");

    // "Retornar" drops what was typed.
    Click(f.NavLast);
    support::Retype(f.DBEdit2, "OUTRO NOME");
    // Retornar leaves the typed name unsaved but still hands back the code shown, 3.
    Click(f.BitBtn4);
    EXPECT_EQ(Column(db, 3, "NOME").toString(), "BRUNO SOUZA");
    EXPECT_EQ(SelectedCode, "3");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST(Cliente, TypedCodeFindsTheCustomerOrOffersANewOne) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA");
    AddCustomer(db, 123, "CARLOS");
    AddCustomer(db, 150000, "DIVA");

    struct Case {
        const char *label;
        // When true, the case starts from a new row; otherwise customer 2 is shown first.
        bool fromNewRow;     // "Novo Cliente" first, else customer 2 shown
        QString typed;
        bool answerYes;      // to "Cliente nao Localizado, Cadastra?"
        QString shownCode;   // "Codigo" afterwards
        QString shownName;
        TFormCliente::State state;
        int questions;
    };
    // Codes shorter than six digits are shown zero-padded to six, and longer ones as typed. An
    // unknown code asks one question: Sim starts a new customer under it. Não goes back to the row
    // that was shown, or to customer 1 when the new row is abandoned. A non-numeric code gives one
    // message and stays put.
    const Case cases[] = {
        {"a short code moves to its customer", false, "123", true, "000123", "CARLOS", TFormCliente::State::Browse, 0},
        {"six digits and more", false, "150000", true, "150000", "DIVA", TFormCliente::State::Browse, 0},
        {"an existing code in a new row shows that customer", true, "123", true, "000123", "CARLOS",
         TFormCliente::State::Browse, 0},
        {"unknown code in a new row, Sim", true, "77", true, "000077", "", TFormCliente::State::Insert, 1},
        {"unknown code in a new row, Não", true, "77", false, "000001", "CONSUMIDOR", TFormCliente::State::Browse, 1},
        {"unknown code on a stored customer, Não", false, "77", false, "000002", "ANA", TFormCliente::State::Browse, 1},
        {"unknown code on a stored customer, Sim", false, "77", true, "000077", "", TFormCliente::State::Insert, 1},
        {"not a number", false, "12A", true, "000002", "ANA", TFormCliente::State::Browse, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Every question in this case gets the case's own answer.
        support::MessageRecorder messages([&c](const QString &) { return c.answerYes; });
        // Each case opens a fresh window on the same database and drops it at the loop's end.
        Window w;
        TFormCliente &f = w.f;
        if (c.fromNewRow)
            Click(f.BitBtn1);
        else
            Click(f.NavNext);
        TypeCode(f, c.typed);
        EXPECT_EQ(f.DBEdit1->text(), c.shownCode);
        EXPECT_EQ(f.DBEdit2->text(), c.shownName);
        EXPECT_EQ(f.CurrentState(), c.state);
        EXPECT_EQ(messages.texts().size(), c.questions) << messages.texts().join('|').toStdString();
    }
    EXPECT_EQ(CountCode(db, 2), 1);
    // None of the Sim cases stored customer 77, since the window closed before the new row was
    // saved.
    EXPECT_EQ(CountCode(db, 77), 0);
}

TEST(Cliente, AnUnknownCodeOnAShownCustomerCreatesANewOneAndNeverRecodes) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA", "1111");
    // A receivable naming customer 2, checked at the end to still point at ANA.
    db.exec(QStringLiteral("insert into RECARQ (ID, CODIGO, VALOR) values (GEN_ID(RECARQ, 1), 2, 10)"));
    support::MessageRecorder messages;  // "Sim" to every question
    Window w;
    TFormCliente &f = w.f;
    Click(f.NavNext);
    support::Retype(f.DBEdit2, "ANA PAULA");  // pending edits of the shown customer are dropped
    TypeCode(f, "50");
    EXPECT_EQ(messages.texts(), QStringList{"Cliente nao Localizado, Cadastra?"});
    EXPECT_EQ(f.CurrentState(), TFormCliente::State::Insert);
    EXPECT_EQ(f.DBEdit1->text(), "000050");
    QTest::keyClicks(f.DBEdit2, "NOVO CLIENTE");
    // BitBtn6Click saves and returns true when the row was written.
    EXPECT_TRUE(f.BitBtn6Click());

    EXPECT_EQ(Column(db, 2, "NOME").toString(), "ANA");
    EXPECT_EQ(Column(db, 50, "NOME").toString(), "NOVO CLIENTE");
    // ANA kept code 2, so her receivable still finds her.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RECARQ where CODIGO = 2")).toInt(), 1);
    EXPECT_EQ(f.DBEdit1->text(), "000050");
    // Three rows now: CONSUMIDOR, ANA and the new customer 50.
    EXPECT_EQ(f.RowCount(), 3);
}

TEST(Cliente, DeletionSparesCustomerOneAndCustomersWithHistory) {
    struct Case {
        const char *label;
        qint64 code;
        const char *history;  // a row naming the customer, or null
        bool answerYes;
        bool deleted;
        QString message;
    };
    const Case cases[] = {
        {"walk-in customer", 1, nullptr, true, false, "Cliente Consumidor não excluir"},
        {"answered Não", 2, nullptr, false, false, "Deseja Excluir Este Cliente ?"},
        {"deleted", 2, nullptr, true, true, "Deseja Excluir Este Cliente ?"},
        {"with a receivable", 2, "insert into RECARQ (ID, CODIGO, VALOR) values (GEN_ID(RECARQ, 1), 2, 10)", true,
         false, "Este cliente tem vendas"},
        {"with an open tab", 2, "insert into CABMESA (ID, MESA, CLIENTE) values (GEN_ID(CABMESA, 1), '000005', 2)",
         true, false, "Este cliente tem vendas"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        support::SavedPick guard;
        AddCustomer(db, 2, "ANA");
        AddCustomer(db, 3, "BRUNO");
        // The history row, when given, names customer 2 before the window opens.
        if (c.history)
            db.exec(QString::fromLatin1(c.history));
        support::MessageRecorder messages([&c](const QString &) { return c.answerYes; });
        Window w;
        TFormCliente &f = w.f;
        // Customer 1 is shown on opening, so only the other codes need a move, which lands on ANA.
        if (c.code != 1)
            Click(f.NavNext);
        Click(f.BitBtn3);
        ASSERT_FALSE(messages.texts().isEmpty());
        // Only the last message is compared, since it holds the outcome whatever was asked first.
        EXPECT_TRUE(messages.texts().last().startsWith(c.message)) << messages.texts().join('|').toStdString();
        EXPECT_EQ(CountCode(db, c.code), c.deleted ? 0 : 1);
        // The window lists CONSUMIDOR, ANA and BRUNO, or two of them after a delete.
        EXPECT_EQ(f.RowCount(), c.deleted ? 2 : 3);
        if (c.deleted) {
            EXPECT_EQ(f.DBEdit2->text(), "BRUNO");  // the next customer is shown
        }
    }
}

TEST(Cliente, AFailedSaveSaysSoAndKeepsTheEdits) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA");
    db.exec(QStringLiteral("create exception E_RECUSA 'gravacao recusada'"));
    // The trigger raises E_RECUSA when NOME is 'RECUSADO', on insert or update, so the database
    // itself rejects that save.
    db.exec(QStringLiteral("create trigger CLIENTES_RECUSA for CLIENTES before insert or update as "
                           "begin if (new.NOME = 'RECUSADO') then exception E_RECUSA; end"));
    support::MessageRecorder messages;
    Window w;
    TFormCliente &f = w.f;

    struct Case {
        const char *label;
        QLineEdit *field;
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {"refused by the database", f.DBEdit2, "RECUSADO", "O cliente não foi gravado"},
        {"a date that does not exist", f.DBEdit15, "31/02/1990", "Data inválida"},
        {"a limit that is not a number", f.DBEdit9, "12.50", "Limite de crédito inválido"},
    };
    Click(f.NavNext);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the recorder lets each case count only its own messages.
        messages.seen.clear();
        support::Retype(c.field, c.typed);
        EXPECT_FALSE(f.BitBtn6Click());
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(c.message)) << messages.texts()[0].toStdString();
        EXPECT_EQ(c.field->text(), c.typed);
        EXPECT_EQ(f.CurrentState(), TFormCliente::State::Edit);
        // No failed save ever changes the stored name.
        EXPECT_EQ(Column(db, 2, "NOME").toString(), "ANA");
        // A move is refused too, so the edits stay on screen.
        messages.seen.clear();
        Click(f.NavNext);
        EXPECT_EQ(f.DBEdit1->text(), "000002");
        EXPECT_EQ(c.field->text(), c.typed);
        // The field is put back (ANA for the name, empty otherwise) so the next case starts from a
        // row that would save.
        support::Retype(c.field, c.field == f.DBEdit2 ? QStringLiteral("ANA") : QString());
    }
    messages.seen.clear();
    // With every field restored the save goes through without a message.
    EXPECT_TRUE(f.BitBtn6Click());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST(Cliente, AProposalTakenByAnotherWorkstationSavesUnderTheNextCode) {
    TestDatabase db;
    support::SavedPick guard;
    support::MessageRecorder messages;
    Window w;
    TFormCliente &f = w.f;
    Click(f.BitBtn1);
    // The proposal is 000002, the same one the other workstation's draw returns below.
    EXPECT_EQ(f.DBEdit1->text(), "000002");

    // The other workstation's window proposed 2 as well and saves first.
    auto other = fb::Attachment::Connect(OtherWorkstation(db));
    const qint64 theirs = catalog::DrawCustomerCode(*other);
    // The other workstation stores its customer with the drawn number as both ID and code.
    other->execute(QStringLiteral("insert into CLIENTES (ID, CODIGO, NOME) values (?, ?, 'DELES')"), {theirs, theirs});
    EXPECT_EQ(theirs, 2);

    QTest::keyClick(f.DBEdit1, Qt::Key_Return);
    QTest::keyClicks(f.DBEdit2, "MEU");
    EXPECT_TRUE(f.BitBtn6Click());
    // The save finds 2 taken and writes under 3, shown in the field and explained in one message.
    EXPECT_EQ(f.DBEdit1->text(), "000003");
    EXPECT_EQ(Column(db, 3, "NOME").toString(), "MEU");
    EXPECT_EQ(Column(db, 2, "NOME").toString(), "DELES");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts()[0], "O código 000002 já foi usado em outra estação.\n"
                                   "O cliente foi gravado com o código 000003.");
}

// "Novo Cliente" over what was typed (a new customer or a change of the one
// shown) asks before dropping it: "Não" keeps the fields as typed, "Sim"
// starts the new customer. With nothing typed nothing is asked.
TEST(Cliente, NovoOverTypedTextAsksBeforeDroppingIt) {
    const QString question = "O que foi digitado neste cliente ainda não foi gravado.\n"
                             "Deseja descartar e cadastrar um novo cliente?";
    const struct {
        const char *what;
        bool newCustomer;   // typed into a new customer, else into ANA
        const char *typed;  // the name typed, or nothing
        bool drop;
    } cases[] = {
        {"nothing typed", true, nullptr, true},
        {"a new customer, kept", true, "JOAO", false},
        {"a new customer, dropped", true, "JOAO", true},
        {"a change, kept", false, "ANA MARIA", false},
        {"a change, dropped", false, "ANA MARIA", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        support::SavedPick guard;
        AddCustomer(db, 2, "ANA");
        // Only the discard question is answered by the case: yes when dropping, no when keeping.
        // Every other question gets yes.
        support::MessageRecorder messages([&](const QString &text) { return text != question || c.drop; });
        Window w;
        TFormCliente &f = w.f;
        // The cast gives both branches of the conditional one pointer type, since the two buttons
        // differ in type.
        Click(c.newCustomer ? static_cast<QWidget *>(f.BitBtn1) : f.NavNext);
        if (c.typed)
            support::Retype(f.DBEdit2, QString::fromLatin1(c.typed));
        // The state before "Novo" is what a "Não" must leave in place.
        const TFormCliente::State before = f.CurrentState();
        Click(f.BitBtn1);
        EXPECT_EQ(messages.texts(), c.typed ? QStringList{question} : QStringList());
        if (c.drop) {
            EXPECT_EQ(f.CurrentState(), TFormCliente::State::Insert);
            // With customers 1 and 2 stored, the new customer is proposed 000003.
            EXPECT_EQ(f.DBEdit1->text(), "000003");
            EXPECT_EQ(f.DBEdit2->text(), "");
        } else {
            EXPECT_EQ(f.CurrentState(), before);
            EXPECT_EQ(f.DBEdit2->text(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(f.BitBtn6Click());  // and saved as typed
            EXPECT_EQ(db.scalar("select count(*) from CLIENTES where NOME = ?", {QString::fromLatin1(c.typed)}).toInt(), 1);
        }
        // ANA's name changes only when a change to her was kept and saved.
        EXPECT_EQ(Column(db, 2, "NOME").toString(), QString::fromLatin1(c.drop || c.newCustomer ? "ANA" : c.typed));
    }
}

// The customer shown here is changed at another workstation: the save here
// writes nothing, says so and shows the customer as it is now; done again,
// the change goes in beside the other's.
TEST(Cliente, ASaveOverAnotherWorkstationsChangeShowsTheCustomerAsItIsNow) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA", "1111");
    support::MessageRecorder messages;
    Window w;
    TFormCliente &f = w.f;
    Click(f.NavNext);
    support::Retype(f.DBEdit2, "ANA MARIA");
    auto other = fb::Attachment::Connect(OtherWorkstation(db));
    // The other workstation changes FONE after this window read ANA and while her name is being
    // typed here.
    other->execute(QStringLiteral("update CLIENTES set FONE = '2222' where CODIGO = 2"));

    EXPECT_FALSE(f.BitBtn6Click());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Este cliente foi alterado em outra estação.\nNada foi gravado"))
        << messages.texts()[0].toStdString();
    // After the refused save the window is back to browsing and shows the row as stored: ANA with
    // the new phone.
    EXPECT_EQ(f.CurrentState(), TFormCliente::State::Browse);
    EXPECT_EQ(f.DBEdit2->text(), "ANA");
    EXPECT_EQ(f.DBEdit7->text(), "2222");
    EXPECT_EQ(Column(db, 2, "NOME").toString(), "ANA");

    support::Retype(f.DBEdit2, "ANA MARIA");
    // The second attempt starts from the row just reread, so it goes in and keeps FONE 2222.
    EXPECT_TRUE(f.BitBtn6Click());
    EXPECT_EQ(Column(db, 2, "NOME").toString(), "ANA MARIA");
    EXPECT_EQ(Column(db, 2, "FONE").toString(), "2222");
}

TEST(Cliente, SearchMovesToTheChosenCustomer) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA");
    AddCustomer(db, 3, "BRUNO");
    Window w;
    TFormCliente &f = w.f;
    // Text typed over customer 1 before searching, checked at the end to have been dropped.
    support::Retype(f.DBEdit2, "NAO GRAVAR");
    // When a search window shows, the handler types BRU and picks the highlighted row with Enter.
    // The handled flag proves the handler ran.
    auto seen = support::WhenShown<TFormBusca>([](TFormBusca *b) {
        QTest::keyClicks(b->Edit1, "BRU");
        QTest::keyClick(b->DBGrid1, Qt::Key_Return);
    });
    Click(f.BitBtn2);
    EXPECT_TRUE(seen->handled);
    EXPECT_EQ(f.DBEdit1->text(), "000003");
    EXPECT_EQ(f.DBEdit2->text(), "BRUNO");
    // Moving by search wrote nothing over customer 1.
    EXPECT_EQ(Column(db, 1, "NOME").toString(), "CONSUMIDOR");
}

TEST(Cliente, PhotoIsStoredWithinItsSizeAndReplacedOnlyOnSuccess) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA");
    const QString big = db.root().path() + "/grande.png";
    const QString small = db.root().path() + "/pequena.png";
    const QString junk = db.root().path() + "/nada.png";
    const auto picture = [](int width, int height, const QString &path) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(path));
    };
    // A 386×474 picture is stored at half size in each direction, 193×237.
    picture(386, 474, big);
    picture(50, 60, small);  // narrower than half the stored width
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    support::MessageRecorder messages;
    Window w;
    TFormCliente &f = w.f;
    Click(f.NavNext);
    EXPECT_TRUE(f.Image1->pixmap().isNull());  // no photo file yet
    // Path of customer 2's photo file.
    const QString stored = catalog::PicturePath("C", "2");

    QString chosen = big;
    // The window's picture chooser is replaced by one returning chosen; an empty string stands for
    // a cancelled choice.
    f.choosePicture = [&chosen] { return chosen; };
    Click(f.BitBtn5);
    EXPECT_EQ(QImage(stored).size(), QSize(193, 237));
    EXPECT_EQ(f.Image1->pixmap().size(), QSize(193, 237));

    chosen = junk;
    // The stored bytes before trying the file that is not a picture, compared afterwards.
    const QByteArray before = [&] {
        QFile in(stored);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();
    Click(f.BitBtn5);
    ASSERT_EQ(messages.texts().size(), 1);
    QFile in(stored);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // A picture that fails to load gives one message and leaves the stored file byte for byte as
    // it was.
    EXPECT_EQ(in.readAll(), before);
    in.close();

    messages.seen.clear();
    chosen = small;
    Click(f.BitBtn5);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The small picture is stored at its own size, not halved.
    EXPECT_EQ(QImage(stored).size(), QSize(50, 60));

    // Cancelling the choice keeps the photo; another customer shows none.
    chosen.clear();
    Click(f.BitBtn5);
    EXPECT_EQ(QImage(stored).size(), QSize(50, 60));
    Click(f.NavFirst);
    // Customer 1 has no photo file, so moving to it clears the image.
    EXPECT_TRUE(f.Image1->pixmap().isNull());
}

TEST(Cliente, OrderScreenButtonsGiveTheTabItsCustomer) {
    TestDatabase db;
    support::SavedPick guard;
    struct Rights {
        int login = LoginRights, current = CurrentRights;
        // Restores both rights globals when the test ends, whatever it changed them to.
        ~Rights() {
            LoginRights = login;
            CurrentRights = current;
        }
    } rights;
    LoginRights = CurrentRights = 8;  // "Cadastro (Cli/Fornec/Grupos)"
    AddCustomer(db, 2, "ANA MARIA DE SOUZA LIMA");
    AddCustomer(db, 3, "BRUNO");
    // Tab 000005 is open with customer 1.
    db.exec(QStringLiteral("insert into CABMESA (ID, MESA, CLIENTE) values (GEN_ID(CABMESA, 1), '000005', 1)"));
    const auto tabCustomer = [&db] {
        return db.scalar(QStringLiteral("select CLIENTE from CABMESA where MESA = '000005'")).toInt();
    };
    support::MessageRecorder messages;
    TFormBalcao screen;
    screen.Timer1Timer();  // its first refresh, which empties the tab field, is over

    // "Pesquisa Cliente": the chosen customer becomes the open tab's.
    const auto choose = [](const char *typed) {
        return support::WhenShown<TFormBusca>([typed](TFormBusca *b) {
            QTest::keyClicks(b->Edit1, typed);
            QTest::keyClick(b->DBGrid1, Qt::Key_Return);
        });
    };
    screen.Edit1->setText(QStringLiteral("000005"));
    auto shown = choose("ANA");
    screen.dxBarLargeButton271Click();
    EXPECT_TRUE(shown->handled);
    EXPECT_EQ(tabCustomer(), 2);
    EXPECT_EQ(screen.Edit7->text(), "2");
    // The label shows the name cut to 15 characters.
    EXPECT_EQ(screen.Label13->text(), "ANA MARIA DE SO");

    // An empty tab field reads tab "0", which is not open: nothing changes.
    screen.Edit1->clear();
    shown = choose("BRUNO");
    screen.dxBarLargeButton271Click();
    EXPECT_TRUE(shown->handled);
    // The empty tab field is filled with "0", and tab 5 keeps customer 2.
    EXPECT_EQ(screen.Edit1->text(), "0");
    EXPECT_EQ(tabCustomer(), 2);

    // "Cadastro de Clientes": the customer the register shows when it closes.
    screen.Edit1->setText(QStringLiteral("000005"));
    // The register handler moves to the last customer, 3, and closes with Retornar, which hands
    // back that code.
    auto registered = support::WhenShown<TFormCliente>([](TFormCliente *f) {
        f->Last();
        f->BitBtn4Click();
    });
    screen.dxBarLargeButton270Click();
    EXPECT_TRUE(registered->handled);
    EXPECT_EQ(SelectedCode, "3");
    EXPECT_EQ(screen.Edit1->text(), "000005");
    EXPECT_EQ(tabCustomer(), 3);

    // Without the right, and with no supervisor passing the prompt, it is refused.
    LoginRights = CurrentRights = 0;
    // The access prompt's handler presses SpeedButton2, so no authorisation comes through.
    auto prompt = support::WhenShown<TFormAcessos>([](TFormAcessos *a) { a->SpeedButton2Click(); });
    messages.seen.clear();
    screen.dxBarLargeButton270Click();
    EXPECT_TRUE(prompt->handled);
    // The refusal text carries its own padding spaces, and the tab keeps customer 3.
    EXPECT_EQ(messages.texts(), QStringList{"       Acesso não autorizado         "});
    EXPECT_EQ(tabCustomer(), 3);
}
