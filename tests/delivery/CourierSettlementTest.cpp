// Courier settlement: two couriers' deliveries moved into the courier ledger
// with plain integer codes, each settled once (a second attempt is refused
// and writes nothing), and the window's shortfall question.
#include "delivery/CourierSettlement.h"
#include "delivery/TabDelivery.h"
#include "delivery/UnitPCEDelivere.h"
#include "delivery/UnitPedDelivery.h"
#include "platform/Ribbon.h"
#include "reports/UnitEntCom.h"
#include "reports/UnitVenDiaDely.h"
#include "shell/UnitPrincipal.h"
#include "support/ModalDriver.h"
#include "shell/RowsModel.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using support::OrderSeed;

namespace {

// Each test gets its own TestDatabase seeded as a restaurant, plus two couriers whose codes are 3
// and 1234; the four-digit code shows whether a settled code comes out with a thousands separator.
class CourierSettlementTest : public ::testing::Test {
protected:
    CourierSettlementTest() {
        OrderSeed::Restaurant(db);
        db.exec("insert into delicad (id, codigo, nome) values (3, 3, 'JOAO')");
        db.exec("insert into delicad (id, codigo, nome) values (1234, 1234, 'PEDRO')");
    }
    // A delivery tab pre-billed with the courier and fee; answers its row.
    int Delivered(const QString &label, const QString &courier, double items, const QString &district) {
        // Opens the tab, then bills it to the courier in its own transaction, committed before
        // returning, so the delivery is in place when the test settles it.
        OrderSeed::Tab(db, label, 3);
        delivery::TabDeliveryInput in;
        in.label = label;
        in.courierEntry = courier;
        in.districtEntry = district;
        in.itemsTotal = Money::fromDouble(items);
        in.tendered = Money::fromDouble(items);
        in.customerCaption = " ";
        in.date = QDate(2026, 3, 9);
        fb::Transaction tra(db.conn());
        const int id = delivery::RecordTabDelivery(db.conn(), tra, in).deliveryId;
        tra.commit();
        return id;
    }
    TestDatabase db;
};

TEST_F(CourierSettlementTest, TwoCouriersSettledOnceEachIntoTheLedger) {
    const int joao = Delivered("1000001", "00003 - JOAO", 40.00, "CENTRO  R$ 5,00");
    const int pedro = Delivered("1000002", "01234 - PEDRO", 30.00, "Retira Balcao   ");
    // A desk order still open (with its phone) is listed too, and settled
    // only once it is invoiced.
    db.exec("insert into delivere (id, codigo, fone, valor, cliente) values (900, 99990000, '99990000', 80, "
            "'ANA')");
    // Two tab deliveries plus desk order 900, which is still open.
    ASSERT_EQ(delivery::PendingDeliveries(db.conn()).size(), 3);
    // Order 900 is listed but not invoiced, so settling it is refused.
    EXPECT_THROW(delivery::SettleDelivery(db.conn(), 900, QDate(2026, 3, 10)), delivery::SettlementRefused);

    const QDate today(2026, 3, 10);
    const delivery::SettledDelivery a = delivery::SettleDelivery(db.conn(), joao, today);
    const delivery::SettledDelivery b = delivery::SettleDelivery(db.conn(), pedro, today);
    // The code comes from the courier entry "00003 - JOAO" with its leading zeros gone, so 3
    // settles as "3".
    EXPECT_EQ(a.codigo, "3");
    EXPECT_EQ(b.codigo, "1234");  // no thousands separator

    const fb::Result ledger = db.query("select codigo, data, valorentrega, comissao from delific order by id");
    ASSERT_EQ(ledger.rows.size(), 2);
    EXPECT_EQ(ledger.rows[0][0].toString(), "3");
    EXPECT_EQ(ledger.rows[0][1].toDate(), today);
    EXPECT_DOUBLE_EQ(ledger.rows[0][2].toDouble(), 40.0);
    // The commission is the 40,00 of items plus the 5,00 fee in "CENTRO  R$ 5,00"; PEDRO's "Retira
    // Balcao" adds nothing, so his row below stays at 30,00.
    EXPECT_DOUBLE_EQ(ledger.rows[0][3].toDouble(), 45.0);
    EXPECT_EQ(ledger.rows[1][0].toString(), "1234");
    EXPECT_DOUBLE_EQ(ledger.rows[1][2].toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(ledger.rows[1][3].toDouble(), 30.0);
    // Only the desk order is still pending after the two settlements.
    EXPECT_EQ(delivery::PendingDeliveries(db.conn()).size(), 1);
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 1);  // the desk order stays

    // Settled already (another workstation, a stale list): refused, nothing written.
    EXPECT_THROW(delivery::SettleDelivery(db.conn(), joao, today), delivery::SettlementRefused);
    // The refused second attempt leaves the ledger at its two rows.
    EXPECT_EQ(db.scalar("select count(*) from delific").toInt(), 2);
}

TEST_F(CourierSettlementTest, TheWindowAsksAboutAShortfallAndSettlesTheChosenRow) {
    Delivered("1000001", "00003 - JOAO", 35.00, "Retira Balcao   ");
    Delivered("1000002", "01234 - PEDRO", 20.00, "Retira Balcao   ");
    TFormPCEDelivere form;
    // The window opens on the first row, with Edit1 filled with that row's value, 35,00.
    ASSERT_EQ(form.Entrega->rowCount(), 2);
    EXPECT_EQ(form.Label5->text().trimmed(), "35,00");
    EXPECT_EQ(form.Edit1->text(), "35,00");

    {
        // Answering no to every question: 30 is less than the 35,00 due, so the shortfall question
        // is asked once and nothing is settled.
        support::MessageRecorder no([](const QString &) { return false; });
        form.Edit1->setText("30");
        form.BitBtn1Click();
        EXPECT_EQ(no.texts(), QStringList({"Confirma se houve falta de valores na prestação de contas?"}));
        EXPECT_EQ(db.scalar("select count(*) from delific").toInt(), 0);
    }
    {
        support::MessageRecorder yes([](const QString &) { return true; });
        // Edit1 still reads "30", so the question comes again; this time the yes settles JOAO's
        // row.
        form.BitBtn1Click();
        EXPECT_EQ(yes.texts().size(), 1);
    }
    EXPECT_EQ(db.scalar("select codigo from delific").toString(), "3");
    // The settled row leaves the list and only PEDRO's is left.
    ASSERT_EQ(form.Entrega->rowCount(), 1);
    EXPECT_EQ(form.Entrega->Value(0, "CODIGO").toInt(), 1234);

    // An amount that is no number goes back to 0 and settles nothing.
    form.Edit1->setText("vinte");
    form.BitBtn1Click();
    // Text that is no number is replaced by "0" and settles nothing.
    EXPECT_EQ(form.Edit1->text(), "0");
    EXPECT_EQ(db.scalar("select count(*) from delific").toInt(), 1);
    // An amount above the largest the program takes is told so, kept, and
    // settles nothing.
    {
        support::MessageRecorder messages;
        // 100000000 is above the largest amount the window takes, 99999999,99.
        form.Edit1->setText("100000000");
        form.BitBtn1Click();
        EXPECT_EQ(messages.texts(),
                  QStringList({"Valor muito alto em \"Valor Entregue\": o maior valor aceito é 99999999,99."}));
        EXPECT_EQ(form.Edit1->text(), "100000000");
        EXPECT_EQ(db.scalar("select count(*) from delific").toInt(), 1);
    }
}

// Handing in exactly the value is no shortfall; one centavo less is.
TEST_F(CourierSettlementTest, ExactlyTheValueIsNoShortfallOneCentavoLessIs) {
    Delivered("1000001", "00003 - JOAO", 35.00, "Retira Balcao   ");
    TFormPCEDelivere form;
    const struct {
        const char *handed;
        bool asks;
    } cases[] = {{"34,99", true}, {"35,00", false}, {"35", false}, {"35,01", false}, {"0,01", true}};
    for (const auto &c : cases) {
        support::MessageRecorder no([](const QString &) { return false; });
        form.Edit1->setText(c.handed);
        // With every question answered no, Edit1Exit answers false exactly in the cases that ask.
        EXPECT_EQ(form.Edit1Exit(), !c.asks) << c.handed;
        EXPECT_EQ(no.texts().size(), c.asks ? 1 : 0) << c.handed;
    }
    // Exactly the value settles at once, with no question.
    support::MessageRecorder none;
    form.Edit1->setText("35,00");
    // The exact value settles at once, so the recorder sees no message.
    form.BitBtn1Click();
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_EQ(db.scalar("select count(*) from delific").toInt(), 1);
}

// The delivery desk offers the settlement and both
// delivery reports.
TEST_F(CourierSettlementTest, TheDeskOpensTheSettlementAndBothReports) {
    Delivered("1000001", "00003 - JOAO", 35.00, "Retira Balcao   ");
    TPrincipal principal;

    int pending = -1;
    bool commission = false, sales = false;
    // The handler runs when the desk window is shown, and drives it from inside its modal run.
    auto desk = support::WhenShown<TFormPedDelivery>([&](TFormPedDelivery *d) {
        EXPECT_TRUE(d->BtnComissao->isEnabled());
        EXPECT_TRUE(d->BtnRelacao->isEnabled());
        // The settlement button is looked up by name; if it is not found, that step is skipped,
        // pending stays at -1, and the check below fails.
        auto *settle = d->findChild<QToolButton *>("BtnPrestacao");
        if (settle) {
            // Registered before the click so that it is in place when the settlement window opens
            // modally; rejecting the window closes it without settling anything.
            auto s = support::WhenShown<TFormPCEDelivere>([&](TFormPCEDelivere *f) {
                pending = f->Entrega->rowCount();
                f->reject();
            });
            settle->click();
        }
        auto c = support::WhenShown<TFormEntCom>([&](TFormEntCom *f) {
            commission = true;
            f->reject();
        });
        d->BtnComissao->click();
        auto v = support::WhenShown<TFormVenDiaDely>([&](TFormVenDiaDely *f) {
            sales = true;
            f->reject();
        });
        d->BtnRelacao->click();
        // Rejecting the desk ends its modal run, which lets OpenDeliveryDesk return.
        d->reject();
    });
    principal.OpenDeliveryDesk();
    EXPECT_TRUE(desk->handled);
    // One pending row: the single delivery seeded at the start of this test.
    EXPECT_EQ(pending, 1);
    EXPECT_TRUE(commission);
    EXPECT_TRUE(sales);
}

} // namespace
