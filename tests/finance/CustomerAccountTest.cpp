// The customer current account: the line rule and running balance, posting
// in the open cash period, the commission release, the receipt and its
// destinations, the deletion behind the master prompt, and a payment taken
// at two workstations through a server.
#include "finance/CustomerAccount.h"
#include "finance/UnitCadDup.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitVisao.h"
#include "support/DatabaseOnServer.h"
#include "support/ModalDriver.h"
#include "support/OtherStation.h"
#include "support/RecordingPrinter.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using namespace finance;

class CustomerAccountTest : public ::testing::Test {
protected:
    CustomerAccountTest() {
        db.exec("insert into clientes (codigo, nome, endereco, cidade, estado, fone) values "
                "(12, 'MARIA SILVA', 'RUA DAS FLORES 10', 'CAMPINAS', 'SP', '(19) 3333-4444')");
        db.exec("insert into clientes (codigo, nome) values (13, 'JOAO PEREIRA')");
        db.exec("insert into empresa (empresa, endereco, cidade, estado, cnpj) values "
                "('CANTINA BOA MESA', 'AV BRASIL 500', 'CAMPINAS', 'SP', '12.345.678/0001-90')");
        SetCash(5);
    }
    void SetCash(int n) {
        db.exec("delete from contcaixa");
        db.exec("insert into contcaixa (id, caixa, numedador) values (1, ?, ?)", {n, n});
    }
    // A RECARQ row as the sale writer or an older version left it.
    void Row(int codigo, const QString &nome, QVariant emissao, QVariant venc, QVariant baixa, double valor,
             QVariant dup = {}, QVariant nfiscal = {}) {
        db.exec("insert into recarq (id, codigo, nome, emissao, vencimento, baixa, valor, duplicata, nfiscal) "
                "values (gen_id(recarq, 1), ?, ?, ?, ?, ?, ?, ?, ?)",
                {codigo, nome, emissao, venc, baixa, valor, dup, nfiscal});
    }
    AccountCustomer Maria() { return *FindAccountCustomer(db.conn(), 12); }
    static QStringList Describe(const QVector<AccountLine> &lines) {
        QStringList out;
        for (const AccountLine &l : lines)
            out << l.date.toString("dd/MM") + u'|' + l.historico + u'|' + QString::number(l.debit.cents()) + u'|' +
                       QString::number(l.credit.cents()) + u'|' + QString::number(l.balance.cents());
        return out;
    }

    TestDatabase db;
    support::SavedGlobals globals;
};

// Settled sale lines and other customers give nothing; open sale lines and
// debit entries are debits, payments credits (whatever their history), in
// date order with the running balance; a deletion keeps the same rule.
TEST_F(CustomerAccountTest, LinesFollowOneRuleInDateOrder) {
    const QDate d(2026, 3, 1);
    Row(12, "MARIA SILVA", d.addDays(9), d.addDays(9), d.addDays(9), 40.0, "01-000998", 998);   // paid at once
    Row(12, "MARIA SILVA", d.addDays(9), d.addDays(39), {}, 85.5, "03-000999", 999);            // open sale line
    Row(12, "TAXA ENTREGA", d.addDays(4), {}, {}, 10.0);                                        // debit entry
    Row(13, "JOAO PEREIRA", d.addDays(2), d.addDays(2), {}, 99.0, "03-001000", 1000);            // someone else
    Row(12, "MARIA SILVA", d, {}, d, 30.0);                                                     // payment, stored last
    Row(12, "PAGTO PARCIAL", d.addDays(20), {}, d.addDays(20), 20.25);

    const QVector<AccountLine> lines = AccountLines(db.conn(), Maria());
    const QStringList expected{
        "01/03| Pagamento do Titulo |0|3000|-3000",
        "05/03|TAXA ENTREGA|1000|0|-2000",
        "10/03| Debito na CC / Titulo |8550|0|6550",
        "21/03|PAGTO PARCIAL|0|2025|4525",
    };
    EXPECT_EQ(Describe(lines), expected);
    EXPECT_EQ(AccountBalance(lines).cents(), 4525);
    EXPECT_EQ(lines[2].duplicata, "03-000999");
    EXPECT_EQ(lines[2].nfiscal.toInt(), 999);
    EXPECT_EQ(lines[2].vencimento, d.addDays(39));

    // Deleting the debit entry: the name-history payment stays a credit only.
    EXPECT_TRUE(DeleteAccountEntry(db.conn(), lines[1].entry));
    EXPECT_FALSE(DeleteAccountEntry(db.conn(), lines[1].entry));
    EXPECT_FALSE(DeleteAccountEntry(db.conn(), 0));
    const QStringList after{
        "01/03| Pagamento do Titulo |0|3000|-3000",
        "10/03| Debito na CC / Titulo |8550|0|5550",
        "21/03|PAGTO PARCIAL|0|2025|3525",
    };
    EXPECT_EQ(Describe(AccountLines(db.conn(), Maria())), after);

    // A customer whose every sale was paid at once has an empty account; a
    // row with no date at all gives no line either.
    db.exec("delete from recarq where codigo = 13");
    Row(13, "JOAO PEREIRA", d, d, d, 12.0, "01-001001", 1001);
    Row(13, "X", {}, {}, {}, 5.0);
    EXPECT_TRUE(AccountLines(db.conn(), *FindAccountCustomer(db.conn(), 13)).isEmpty());
}

// A credit whose row was issued earlier (an older version's title settled
// later) stands on its settlement date, after the debit between the two.
TEST(CustomerAccountLines, ACreditStandsOnItsSettlementDate) {
    const QDate d(2026, 3, 1);
    QVector<AccountRow> rows(2);
    rows[0].id = 1;
    rows[0].nome = QStringLiteral("PAGTO");
    rows[0].emissao = d;
    rows[0].baixa = d.addDays(14);
    rows[0].valor = Money::fromCents(5000);
    rows[1].id = 2;
    rows[1].nome = QStringLiteral("COMPRA");
    rows[1].emissao = d.addDays(9);
    rows[1].valor = Money::fromCents(8000);
    QStringList lines;
    for (const AccountLine &l : BuildAccountLines(rows, QStringLiteral("MARIA SILVA")))
        lines << l.date.toString("dd/MM") + u'|' + l.historico + u'|' + QString::number(l.balance.cents());
    EXPECT_EQ(lines, QStringList({"10/03|COMPRA|8000", "15/03|PAGTO|3000"}));
}

// A credit carries BAIXA, CAIXABAIXA (the period open when it is written)
// and VALOR3; a debit only the plain columns. Refusals write nothing.
TEST_F(CustomerAccountTest, PostingInTheOpenPeriod) {
    struct Case {
        bool credit;
        qint64 cents;
    } const cases[] = {{true, 12345}, {false, 700}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.credit);
        db.exec("delete from recarq");
        AccountEntry e;
        e.customer = 12;
        e.date = QDate(2026, 4, 2);
        e.historico = QString(40, u'H');
        e.credit = c.credit;
        e.amount = Money::fromCents(c.cents);
        const PostedEntry p = PostAccountEntry(db.logon(), e);
        EXPECT_EQ(p.cashPeriod, 5);
        const fb::Result r = db.query("select id, codigo, nome, emissao, baixa, valor, caixabaixa, valor3, duplicata, "
                                      "vencimento, nfiscal, caixa, terminal, vendedor from recarq");
        ASSERT_EQ(r.rows.size(), 1);
        const auto &row = r.rows[0];
        EXPECT_EQ(row[0].toInt(), p.id);
        EXPECT_EQ(row[1].toInt(), 12);
        EXPECT_EQ(row[2].toString(), QString(30, u'H'));
        EXPECT_EQ(row[3].toDate(), e.date);
        EXPECT_DOUBLE_EQ(row[5].toDouble(), c.cents / 100.0);
        if (c.credit) {
            EXPECT_EQ(row[4].toDate(), e.date);
            EXPECT_EQ(row[6].toInt(), 5);
            EXPECT_DOUBLE_EQ(row[7].toDouble(), c.cents / 100.0);
        } else {
            EXPECT_TRUE(row[4].isNull() && row[6].isNull() && row[7].isNull());
        }
        for (int k = 8; k < 14; ++k)
            EXPECT_TRUE(row[k].isNull()) << k;
    }

    db.exec("delete from recarq");
    AccountEntry ok;
    ok.customer = 12;
    ok.date = QDate(2026, 4, 2);
    ok.amount = Money::fromCents(100);
    const QString kBadAmount =
        QStringLiteral("Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado.");
    struct Refusal {
        const char *what;
        std::function<void(AccountEntry &)> change;
        QString message;
    } const refusals[] = {
        {"unknown customer", [](AccountEntry &e) { e.customer = 99; }, "         Cliente não Cadastrado            "},
        {"no date", [](AccountEntry &e) { e.date = QDate(); }, "Informe a data do lançamento."},
        {"negative", [](AccountEntry &e) { e.amount = Money::fromCents(-1); }, kBadAmount},
        {"zero", [](AccountEntry &e) { e.amount = Money(); }, kBadAmount},
        {"zero debit", [](AccountEntry &e) { e.amount = Money(); e.credit = false; }, kBadAmount},
        {"release without sale", [](AccountEntry &e) { e.releaseCommission = true; e.sale = "NAO INFORMADO"; },
         "Informe em Cupom/Serv o número da venda para liberar a comissão."},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        AccountEntry e = ok;
        r.change(e);
        try {
            PostAccountEntry(db.logon(), e);
            ADD_FAILURE() << "not refused";
        } catch (const AccountRefused &x) {
            EXPECT_EQ(x.message(), r.message);
        }
    }
    SetCash(0);
    try {
        PostAccountEntry(db.logon(), ok);
        ADD_FAILURE() << "posted with the cash closed";
    } catch (const AccountRefused &x) {
        EXPECT_EQ(x.message(), "|    O caixa precisa ser aberto...      |");
    }
    EXPECT_EQ(db.scalar("select count(*) from recarq").toInt(), 0);
}

// The release moves only the sale's service-charge rows to the open period.
TEST_F(CustomerAccountTest, CommissionReleaseTouchesOnlyServiceRows) {
    const int rows[][3] = {{999, 1, 3}, {999, 2, 3}, {999, 6, 3}, {999, 9, 3}, {1000, 1, 3}, {999, 1, 4}};
    for (const auto &r : rows)
        db.exec("insert into servico (id, data, tipo, caixa, valor, controle) values (gen_id(outros, 1), ?, ?, ?, 1, ?)",
                {QDate(2026, 4, 1), r[1], r[2], r[0]});
    AccountEntry e;
    e.customer = 12;
    e.date = QDate(2026, 4, 2);
    e.amount = Money::fromCents(5000);
    e.sale = " 999 ";
    e.releaseCommission = true;
    EXPECT_EQ(PostAccountEntry(db.logon(), e).releasedRows, 2);
    QStringList seen;
    for (const auto &row : db.query("select controle, tipo, caixa from servico order by id").rows)
        seen << row[0].toString() + u'/' + row[1].toString() + u'/' + row[2].toString();
    EXPECT_EQ(seen, (QStringList{"999/1/5", "999/2/3", "999/6/3", "999/9/3", "1000/1/3", "999/1/5"}));
}

TEST_F(CustomerAccountTest, ReceiptLines) {
    AccountReceipt r;
    r.companyName = "  CANTINA BOA MESA RESTAURANTE E PIZZARIA LTDA ";
    r.companyAddress = " AV BRASIL 500 ";
    r.companyCity = "CAMPINAS";
    r.companyState = "SP ";
    r.companyCnpj = "12.345.678/0001-90";
    r.customer = Maria();
    r.printedAt = QDateTime(QDate(2026, 4, 2), QTime(14, 5, 9));
    r.cashPeriod = 5;
    r.sale = "999";
    r.historico = "MARIA SILVA";
    r.paymentDate = QDate(2026, 4, 1);
    r.amount = Money::fromCents(123450);
    const QStringList expected{
        "RECIBO DE PAGAMENTO",
        "CANTINA BOA MESA RESTAURANTE E PIZZA",
        "AV BRASIL 500",
        "CAMPINAS  -  SP",
        "CNPJ 12.345.678/0001-90",
        "",
        "Cliente:MARIA SILVA",
        "Enderec:RUA DAS FLORES 10",
        "Cidade :CAMPINAS - SP",
        "Fone   :(19) 3333-4444",
        "02/04/26-14:05:09 CX:'5'",
        "=================================",
        "TITULO....: 999",
        "HISTORICO.: MARIA SILVA",
        "PAGAMENTO.: 01/04/26",
        "VALOR.....: 1234,50",
        "=================================",
        "",
        "",
        "DATA/LOCAL ---------------------------",
        "",
        "",
        "ASS CAIXA ------------------------",
        "",
    };
    EXPECT_EQ(AccountReceiptLines(r), expected);
    EXPECT_EQ(AccountReceiptPortLines({"A"}, " 15"), (QStringList{QString(QChar(0x0F)), "A"}));
    EXPECT_EQ(AccountReceiptPortLines({"A"}, "18"), (QStringList{QString(QChar(0x12)), "A"}));
    EXPECT_EQ(AccountReceiptPortLines({"A"}, "0"), QStringList{"A"});
}

// The window: the account listed from the code, a payment posted with the
// receipt sent where setup.INI line 12 says, LV back to "N".
TEST_F(CustomerAccountTest, WindowPostsAndPrintsTheReceipt) {
    Row(12, "MARIA SILVA", QDate(2026, 3, 10), QDate(2026, 4, 10), {}, 85.5, "03-000999", 999);
    db.exec("insert into servico (id, data, tipo, caixa, valor, controle) values (gen_id(outros, 1), ?, 1, 3, 8, 999)",
            {QDate(2026, 3, 10)});
    struct Case {
        QString selector;
        bool preview;
        bool printer;
    } const cases[] = {{"0", true, false}, {"Informa porta", true, false}, {"10", false, true}, {"11", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector.toStdString());
        QStringList setup(23);
        setup[12] = c.selector;
        db.root().writeBytes("rizav/setup.INI", setup.join("\r\n").toLatin1() + "\r\n");
        RecordingPrinter printer({"Caixa"}, "Caixa");
        TFormCadDup form;
        ASSERT_TRUE(support::ShowActive(&form));
        ASSERT_TRUE(form.CashOpen());
        form.Edit2->setText("0012");
        EXPECT_TRUE(form.SpeedButton3Click());
        EXPECT_EQ(form.Label3->text(), "MARIA SILVA");
        ASSERT_EQ(form.DBGrid1->rowCount(), form.Lines().size());
        form.DBGrid1->setCurrentCell(0, 0);
        form.DBGrid1DblClick();
        EXPECT_EQ(form.Edit1->text(), "999");
        form.MaskEdit1->setDate(QDate(2026, 4, 1));
        form.Edit3->setText("MARIA SILVA");
        form.Edit5->setText("S");
        form.Edit4->setText("50,25");
        QStringList shown;
        auto preview = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
            shown = v->Lines();
            v->close();
        });
        support::MessageRecorder messages([](const QString &) { return true; });
        EXPECT_TRUE(form.BitBtn3Click());
        EXPECT_EQ(messages.texts(), QStringList{"Deseja Imprimir Recibo do pagamento?"});
        EXPECT_EQ(preview->handled, c.preview);
        EXPECT_EQ(!printer.jobs.isEmpty(), c.printer);
        const QStringList printed = c.preview ? shown : printer.jobs.isEmpty() ? QStringList() : printer.jobs[0].lines;
        EXPECT_TRUE(printed.contains("VALOR.....: 50,25"));
        EXPECT_TRUE(printed.contains("TITULO....: 999"));
        EXPECT_EQ(form.Edit5->text(), "N");
        EXPECT_TRUE(form.Edit3->text().isEmpty() && form.Edit4->text().isEmpty());
        EXPECT_EQ(form.Edit1->text(), "999");
        ASSERT_EQ(form.Lines().size(), 2);
        EXPECT_EQ(form.Lines().last().historico, " Pagamento do Titulo ");
        EXPECT_EQ(form.DBGrid1->item(1, 7)->text(), "35,25");
        EXPECT_EQ(db.scalar("select caixa from servico").toInt(), 5);
        preview->cancel();
        db.exec("delete from recarq where baixa is not null");
        db.exec("update servico set caixa = 3");
    }
}

// A cash period closed at another workstation after the window opened: the
// posting is refused and nothing is written; a new period is the one used.
TEST_F(CustomerAccountTest, WindowSeesTheCashPeriodAsItIsNow) {
    TFormCadDup form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit2->setText("12");
    form.Edit3->setText("PAGTO");
    form.Edit4->setText("10");
    form.ComboBox2->setCurrentText("D");
    SetCash(0);
    {
        support::MessageRecorder messages;
        EXPECT_FALSE(form.BitBtn3Click());
        EXPECT_EQ(messages.texts(), QStringList{"|    O caixa precisa ser aberto...      |"});
    }
    EXPECT_EQ(db.scalar("select count(*) from recarq").toInt(), 0);
    SetCash(8);
    form.ComboBox2->setCurrentText("C");
    support::MessageRecorder messages([](const QString &) { return false; });
    EXPECT_TRUE(form.BitBtn3Click());
    EXPECT_EQ(db.scalar("select caixabaixa from recarq").toInt(), 8);

    // Opened with no period open: nothing can be typed or posted.
    SetCash(0);
    TFormCadDup closed;
    EXPECT_FALSE(closed.CashOpen());
    EXPECT_FALSE(closed.BitBtn3->isEnabled());
    EXPECT_FALSE(closed.Edit2->isEnabled());
    EXPECT_FALSE(closed.BitBtn3Click());
}

// An amount that is no number, zero or below zero, on either side, is told
// naming "Valor", which keeps what was typed and gets the cursor.
TEST_F(CustomerAccountTest, WindowRefusesAnAmountThatIsNoEntry) {
    const QString badAmount =
        QStringLiteral("Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado.");
    TFormCadDup form;
    ASSERT_TRUE(support::ShowActive(&form));
    support::MessageRecorder messages;
    const struct {
        const char *side, *valor;
        QString message;
    } cases[] = {{"C", "0", badAmount},  {"D", "0", badAmount},  {"C", "0,00", badAmount},
                 {"C", "-3", badAmount}, {"D", "-3", badAmount}, {"C", "nan", "Valor inválido."},
                 {"D", "abc", "Valor inválido."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.side) + c.valor);
        form.Edit2->setText("12");
        form.Edit3->setText("PAGTO");
        form.ComboBox2->setCurrentText(c.side);
        form.Edit4->setText(c.valor);
        form.Edit3->setFocus();
        const qsizetype before = messages.texts().size();
        EXPECT_FALSE(form.BitBtn3Click());
        EXPECT_EQ(messages.texts().mid(before), QStringList{c.message});
        EXPECT_EQ(form.Edit4->text(), c.valor);
        EXPECT_EQ(form.focusWidget(), form.Edit4);
    }
    EXPECT_EQ(db.scalar("select count(*) from recarq").toInt(), 0);
}

// A code no customer has is refused each time Codigo is left with it, the
// focus back on it; the account listed before goes (name, lines), and no
// entry is posted under that code.
TEST_F(CustomerAccountTest, ACodeNoCustomerHasIsRefusedEachTimeAndKeepsNoAccount) {
    Row(12, "TAXA", QDate(2026, 3, 1), {}, {}, 10.0);
    TFormCadDup form;
    ASSERT_TRUE(support::ShowActive(&form));
    support::MessageRecorder messages;
    support::Retype(form.Edit2, QStringLiteral("12"));
    support::PressKey(form.Edit2, Qt::Key_Tab);
    EXPECT_TRUE(support::Answered([&] { return form.Label3->text() == "MARIA SILVA"; }, "the customer's name"));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(form.DBGrid1->rowCount(), 1);
    form.Edit2->setFocus(Qt::BacktabFocusReason);
    support::Retype(form.Edit2, QStringLiteral("99"));
    const QString refusal = QStringLiteral("         Cliente não Cadastrado            ");
    QStringList told;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        support::PressKey(form.Edit2, Qt::Key_Tab);
        told << refusal;
        (void)support::Answered([&] { return messages.seen.size() >= std::size_t(round); }, "the code's message");
        ASSERT_EQ(messages.texts(), told);
        ASSERT_TRUE(support::WaitGivenBack(&form));
        EXPECT_TRUE(form.Edit2->hasFocus());
        EXPECT_EQ(form.Label3->text(), "Cliente");
        EXPECT_EQ(form.DBGrid1->rowCount(), 0);
        EXPECT_TRUE(form.Lines().isEmpty());
    }
    form.Edit3->setText("PAGTO");
    form.Edit4->setText("10");
    EXPECT_FALSE(form.BitBtn3Click());
    told << refusal;
    EXPECT_EQ(messages.texts(), told);
    EXPECT_EQ(db.scalar("select count(*) from recarq where codigo = 99").toInt(), 0);
}

// Deleting an entry needs a master; anybody else deletes nothing, silently.
TEST_F(CustomerAccountTest, DeletionBehindTheMasterPrompt) {
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "S", 0);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 65535);
    Row(12, "TAXA", QDate(2026, 3, 1), {}, {}, 10.0);
    Row(12, "MARIA SILVA", QDate(2026, 3, 2), {}, QDate(2026, 3, 2), 4.0);
    TFormCadDup form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit2->setText("12");
    ASSERT_TRUE(form.SpeedButton3Click());
    struct Case {
        QString user, password;
        int remaining;
    } const cases[] = {{"CAIXA", "cx", 2}, {"GERENTE", "ger", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        form.DBGrid1->setCurrentCell(0, 0);
        auto prompt = support::WhenShown<TFormAcessos>([c](TFormAcessos *f) {
            f->EditNome->setText(c.user);
            f->EditSenha->setText(c.password);
            f->SpeedButton1Click();
        }, 0);
        auto dialog = support::WhenShown<TFormExcLan>([](TFormExcLan *d) {
            EXPECT_NE(d->Edit1->text(), "0");
            d->BitBtn1Click();
        }, 0);
        support::MessageRecorder messages;
        form.BitBtn1Click();
        support::Settle(&form);
        EXPECT_TRUE(prompt->handled);
        EXPECT_EQ(form.Lines().size(), c.remaining);
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_EQ(CurrentRights, LoginRights);
        prompt->cancel();
        dialog->cancel();
        support::Settle(&form);
    }
    EXPECT_EQ(form.Lines()[0].historico, " Pagamento do Titulo ");
}

// Two workstations through a server, both showing the account of a customer
// whose one open line is 150,00.
class AccountAtTwoStationsTest : public CustomerAccountTest {
protected:
    AccountAtTwoStationsTest() {
        OpenLine();
        if (!onServer.ready())
            return;
        other.emplace(onServer.name());
    }
    void OpenLine() { Row(12, "MARIA SILVA", QDate(2026, 3, 10), QDate(2026, 4, 10), {}, 150.0, "03-000999", 999); }
    AccountEntry Payment() {
        AccountEntry e;
        e.customer = 12;
        e.date = QDate(2026, 4, 2);
        e.historico = QStringLiteral("MARIA SILVA");
        e.amount = Money::fromCents(15000);
        return e;
    }
    // Every RECARQ row of the customer, and what the cash period counts as
    // received on the account.
    QStringList Account() {
        return support::WholeRows(db, "select id, nome, emissao, baixa, valor, caixabaixa, valor3 from recarq "
                                 "where codigo = 12 order by id") +
               support::WholeRows(db, "select sum(valor3) from recarq where caixabaixa = 5");
    }
    DatabaseOnServer onServer{db};
    std::optional<OtherStation> other;
};

// The other workstation took the payment a moment before: this one's
// "F7/Con&firmar" of the same 150,00 writes nothing, says why and shows the
// account as it is now (paid off), what was typed kept. The cash period
// counts the 150,00 once.
TEST_F(AccountAtTwoStationsTest, APaymentTakenAtTheOtherWorkstationIsNotTakenAgain) {
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    TFormCadDup form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit2->setText("12");
    ASSERT_TRUE(form.SpeedButton3Click());
    ASSERT_EQ(AccountBalance(form.Lines()).cents(), 15000);
    form.MaskEdit1->setDate(QDate(2026, 4, 2));
    form.Edit3->setText("MARIA SILVA");
    form.Edit4->setText("150,00");

    PostAccountEntry(other->logon(), Payment());
    const QStringList paidOnce = Account();

    support::MessageRecorder messages([](const QString &) { return false; });
    EXPECT_FALSE(form.BitBtn3Click());
    EXPECT_EQ(messages.texts(), QStringList{kAccountChangedText});
    EXPECT_EQ(Account(), paidOnce);
    EXPECT_EQ(db.scalar("select sum(valor3) from recarq where caixabaixa = 5").toDouble(), 150.0);
    ASSERT_EQ(form.Lines().size(), 2);
    EXPECT_EQ(AccountBalance(form.Lines()).cents(), 0);
    EXPECT_EQ(form.DBGrid1->rowCount(), 2);
    EXPECT_EQ(form.Edit4->text(), "150,00");
}

// What the other workstation did to the account after this one listed it,
// and whether this one's payment is still taken: any change to the lines
// shown refuses it, writing nothing; a sale paid at once (no line) or another
// customer's payment leaves it as shown.
TEST_F(AccountAtTwoStationsTest, APaymentIsTakenOnlyForTheAccountShown) {
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    const QDate d(2026, 4, 1);
    struct Case {
        const char *what;
        std::function<void(TLogon &)> change;
        bool taken;
    } const cases[] = {
        {"paid", [&](TLogon &l) { PostAccountEntry(l, Payment()); }, false},
        {"charged",
         [&](TLogon &l) {
             AccountEntry e = Payment();
             e.credit = false;
             PostAccountEntry(l, e);
         },
         false},
        {"line deleted",
         [&](TLogon &l) { DeleteAccountEntry(l.Connection(), AccountLines(l.Connection(), Maria()).first().entry); },
         false},
        {"sale paid at once",
         [&](TLogon &l) {
             l.Connection().execute("insert into recarq (id, codigo, nome, emissao, vencimento, baixa, valor) "
                                    "values (gen_id(recarq, 1), 12, 'MARIA SILVA', ?, ?, ?, 30)",
                                    {d, d, d});
         },
         true},
        {"other customer paid",
         [&](TLogon &l) {
             AccountEntry e = Payment();
             e.customer = 13;
             PostAccountEntry(l, e);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from recarq");
        OpenLine();
        AccountEntry mine = Payment();
        mine.shown = AccountLines(db.conn(), Maria());
        c.change(other->logon());
        const QStringList before = Account();
        try {
            PostAccountEntry(db.logon(), mine);
            EXPECT_TRUE(c.taken) << "taken over a changed account";
            EXPECT_EQ(Account().size(), before.size() + 1);
        } catch (const AccountRefused &r) {
            EXPECT_FALSE(c.taken) << r.message().toStdString();
            EXPECT_TRUE(r.accountChanged());
            EXPECT_EQ(r.message(), kAccountChangedText);
            EXPECT_EQ(Account(), before);
        }
    }
}

// The other workstation's payment is under way when this one's comes: this
// one waits for it, then reads the account it left, and is refused.
TEST_F(AccountAtTwoStationsTest, APaymentWaitingForAnotherReadsTheAccountItLeft) {
    ASSERT_TRUE(onServer.ready()) << onServer.error().toStdString();
    AccountEntry theirs = Payment();
    theirs.shown = AccountLines(other->conn(), Maria());
    const QDate day = theirs.date;
    // This workstation holds the period's row, as a posting under way holds
    // it, with the other's payment written and not yet committed.
    QString told;
    {
        fb::Transaction tra(db.conn());
        db.conn().execute("select first 1 caixa from contcaixa with lock", {}, &tra);
        db.conn().execute("insert into recarq (id, codigo, nome, baixa, emissao, valor, caixabaixa, valor3) "
                          "values (gen_id(recarq, 1), 12, 'MARIA SILVA', ?, ?, 150, 5, 150)",
                          {day, day}, &tra);
        other->Start([&](TLogon &l) {
            try {
                PostAccountEntry(l, theirs);
            } catch (const AccountRefused &r) {
                told = r.message();
            }
        });
        EXPECT_TRUE(other->waited());
        tra.commit();
    }
    other->Join();
    EXPECT_TRUE(other->failure().isEmpty()) << other->failure().toStdString();
    EXPECT_EQ(told, kAccountChangedText);
    EXPECT_EQ(db.scalar("select count(*) from recarq where baixa is not null").toInt(), 1);
    EXPECT_EQ(db.scalar("select sum(valor3) from recarq where caixabaixa = 5").toDouble(), 150.0);
}

} // namespace
