// The rows of the older phone-keyed delivery orders: a new order, its items
// under "D" + number with their complements, the order read back whole, and
// the refusals that must leave nothing behind.
#include "delivery/OldDeliveryOrders.h"
#include "support/TestDatabase.h"

#include <QTime>
#include <array>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so every test starts on its own TestDatabase. Row
// reads one scalar as text and Count reads one as an integer.
struct OldDeliveryOrdersTest : ::testing::Test {
    TestDatabase db;
    QString Row(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toString(); }
    int Count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }
};

TEST_F(OldDeliveryOrdersTest, ANewOrderThroughItsItemsIsReadBackWhole) {
    // Another order already in the table, as a second workstation would leave it.
    const int other = delivery::CreateOldOrder(db.conn(), QTime(9, 0, 0));
    // The second order must get a different id from the first, so that item keys and labels built
    // from the id stay apart.
    const int id = delivery::CreateOldOrder(db.conn(), QTime(19, 42, 7));
    ASSERT_NE(id, other);
    // A new order starts as PEDIDO with a one-space name, payment forms 1, 2 and 3, a zero fee,
    // seller and payment, and the hour stored as given.
    EXPECT_EQ(Row("select STATUS || '|' || NOME || '|' || FP1 || FP2 || FP3 || '|' || TAXA || VENDEDOR || PAGAMENTO "
                  "|| '|' || HORA from DELIPED where ID = ?",
                  {id}),
              "PEDIDO| |123|000|19:42:07.0000");
    EXPECT_EQ(delivery::OldOrderLabel(id), QStringLiteral("D%1").arg(id));

    db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (4, 'CENTRO', 5)");
    // The pizza's flavours.
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME, VALOR) values (1, '000020', 'CALABRESA', 40)");
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME, VALOR) values (2, '000030', 'MUSSARELA', 40)");
    delivery::OldItemToStore pizza;
    pizza.code = "/20/30/";
    pizza.name = "GRANDE  CALABRESA##MUSSARELA##";
    pizza.quantity = 2;
    pizza.price = Money::fromCents(4000);
    pizza.complements = {{"BORDA CATUPIRY 6,00", Money::fromCents(600)}, {"SEM CEBOLA", Money()}};
    // Stored under the phone "000123", which also becomes the order header's MESA.
    const int first = delivery::StoreOldOrderItem(db.conn(), id, "000123", pizza, QTime(19, 45, 9));
    delivery::OldItemToStore soda;
    soda.code = "000010";
    soda.name = "REFRIGERANTE LATA";
    soda.quantity = 0.5;
    soda.price = Money::fromCents(500);
    // The same code in the same second on another order: keys alike, rows apart.
    const int second = delivery::StoreOldOrderItem(db.conn(), id, "000123", soda, QTime(19, 45, 9));
    delivery::StoreOldOrderItem(db.conn(), other, "000123", soda, QTime(19, 45, 9));

    // VALOR folds in the complements: 40,00 + 6,00 + 0,00 = 46,00. COMPL holds the item's own id.
    // COMPLEMENTO is the phone, then the code, then the minutes and seconds of 19:45:09, giving
    // "4509".
    EXPECT_EQ(Row("select MESA || '|' || CODIGO || '|' || QUANT || '|' || VALOR || '|' || COMPL || '|' || COZINHA || "
                  "'|' || VEND || '|' || COMPLEMENTO from MESA where ID = ?",
                  {first}),
              QStringLiteral("D%1|/20/30/|2.000|46.00|%2|0|0|000123/20/30/4509").arg(id).arg(first));
    // Both complements are stored, the zero-priced one too. Each is keyed by the item's id as a
    // number (IDMESA) and as text (CODIGO), with PRODUTO equal to PRODUTOS2 and COD 0.
    EXPECT_EQ(Count("select count(*) from ACOMPMESA where IDMESA = ? and CODIGO = ? and PRODUTO = PRODUTOS2 and COD = 0",
                    {first, QString::number(first)}),
              2);
    EXPECT_EQ(Row("select MESA from DELIPED where ID = ?", {id}), "000123");

    // The fields go in order: id, phone, name, courier 3, fee row 4 (ENTREGA), note and total
    // 99,50.
    delivery::SaveOldOrderHeader(db.conn(), {id, "000123", "ANA", 3, 4, "SEM TROCO", Money::fromCents(9950)});
    const auto order = delivery::ReadOldOrder(db.conn(), id);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->nome, "ANA");
    EXPECT_EQ(order->courier, 3);
    EXPECT_EQ(order->feeRow, 4);
    EXPECT_EQ(order->obs, "SEM TROCO");
    // Items come back in the order they were stored, matched by their returned ids.
    ASSERT_EQ(order->items.size(), 2);
    EXPECT_EQ(order->items[0].id, first);
    EXPECT_EQ(order->items[1].id, second);
    ASSERT_EQ(order->items[0].complements.size(), 2);
    EXPECT_EQ(order->items[0].complements[0].text, "BORDA CATUPIRY 6,00");
    EXPECT_EQ(order->items[0].complements[0].price, Money::fromCents(600));
    EXPECT_TRUE(order->items[1].complements.isEmpty());
    // 2 x 46,00 + 0,5 x 5,00, plus the district's 5,00.
    EXPECT_EQ(order->itemsTotal(), Money::fromCents(9450));
    // OldOrderTotal adds the fee of ENTREGA row 4 to itemsTotal: 94,50 + 5,00 = 99,50.
    EXPECT_EQ(delivery::OldOrderTotal(db.conn(), *order), Money::fromCents(9950));

    // Deleting by row id removes only that row. The other order's item, with the same COMPLEMENTO
    // key, survives.
    EXPECT_TRUE(delivery::DeleteOldOrderItem(db.conn(), second));
    EXPECT_EQ(delivery::ReadOldOrderItems(db.conn(), id).size(), 1);
    EXPECT_EQ(delivery::ReadOldOrderItems(db.conn(), other).size(), 1);
    // An id larger than both orders' ids is not an order, so the read yields an empty result.
    EXPECT_FALSE(delivery::ReadOldOrder(db.conn(), id + other + 100));
}

// Each case throws OldOrderRefused before any row is written. That covers a missing order, a zero
// quantity, and a quantity or price past its limit.
TEST_F(OldDeliveryOrdersTest, RefusedItemsWriteNothing) {
    const int id = delivery::CreateOldOrder(db.conn(), QTime(10, 0, 0));
    delivery::OldItemToStore good;
    good.code = "000010";
    good.name = "REFRIGERANTE";
    good.quantity = 1;
    good.price = Money::fromCents(500);
    good.complements = {{"GELO", Money::fromCents(100)}};

    struct Case {
        const char *what;
        int order;
        double quantity;
        Money price;
    } cases[] = {
        {"order gone", id + 50, 1, good.price},
        {"no quantity", id, 0, good.price},
        {"quantity too large", id, 100000, good.price},
        {"price too large", id, 1, Money::fromCents(100000000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case copies good, complement included, so a refusal must also leave GELO's
        // complement row unwritten.
        delivery::OldItemToStore item = good;
        item.quantity = c.quantity;
        item.price = c.price;
        EXPECT_THROW(delivery::StoreOldOrderItem(db.conn(), c.order, "000123", item), delivery::OldOrderRefused);
        EXPECT_EQ(Count("select count(*) from MESA"), 0);
        EXPECT_EQ(Count("select count(*) from ACOMPMESA"), 0);
        // The header's MESA stays null, because only a stored item writes the phone there.
        EXPECT_EQ(Count("select count(*) from DELIPED where MESA is not null"), 0);
    }
}

// A negative amount handed over is refused, not stored.
TEST_F(OldDeliveryOrdersTest, NegativeAmountsHandedOverAreRefused) {
    const int id = delivery::CreateOldOrder(db.conn(), QTime(10, 0, 0));
    // Payment form numbers for the first, second and third amounts.
    const std::array<int, 3> forms{1, 2, 0};
    EXPECT_THROW(delivery::SaveOldOrderPayments(db.conn(), id, {Money::fromCents(5000), Money::fromCents(-1), Money()},
                                                forms),
                 delivery::OldOrderRefused);
    // A refused save leaves RECEBIDO null, so the first, valid amount was not written either.
    EXPECT_EQ(Count("select count(*) from DELIPED where ID = ? and RECEBIDO is null", {id}), 1);
    // Zero amounts are accepted, and a successful save returns true.
    EXPECT_TRUE(delivery::SaveOldOrderPayments(db.conn(), id, {Money::fromCents(5000), Money(), Money()}, forms));
}

// Surrounding spaces are trimmed and only digits pass. Short numbers are left-padded with zeros to
// six, so "42" becomes "000042". Anything refused gives an empty string, including eleven digits.
TEST(OldDeliveryPhone, ThePhoneIsAWholeNumberOfAtLeastSixDigits) {
    const struct {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"123", "000123"}, {" 42 ", "000042"}, {"98765432", "98765432"}, {"000123", "000123"},
        {"12a", ""},       {"-5", ""},         {"", ""},                 {"11 9876", ""},
        {"99999999999", ""},  // more digits than the columns hold
    };
    for (const auto &c : cases)
        EXPECT_EQ(delivery::OldOrderPhone(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
}

TEST_F(OldDeliveryOrdersTest, APhoneCreatesItsCustomerOnceAndKeepsItsData) {
    // The first call for a phone creates the customer with its code as a number and no name.
    const delivery::OldCustomer created = delivery::EnsureOldCustomer(db.conn(), "000123");
    EXPECT_EQ(created.code, 123);
    EXPECT_EQ(Count("select count(*) from CLIENTES where CODIGO = 123 and NOME is null"), 1);
    delivery::OldCustomer c = created;
    c.nome = "ana souza";
    c.ddd = "11";
    c.bairro = "centro";
    c.ref = "perto da praca";
    delivery::SaveOldCustomer(db.conn(), c);
    // The unpadded "123" finds the same row: the lookup goes by the numeric code.
    const delivery::OldCustomer again = delivery::EnsureOldCustomer(db.conn(), "123");
    EXPECT_EQ(again.id, created.id);
    // SaveOldCustomer stores the name, district and reference in upper case. The DDD is kept as
    // typed.
    EXPECT_EQ(again.nome, "ANA SOUZA");
    EXPECT_EQ(again.ddd, "11");
    EXPECT_EQ(again.bairro, "CENTRO");
    EXPECT_EQ(again.ref, "PERTO DA PRACA");
    EXPECT_EQ(Count("select count(*) from CLIENTES where CODIGO = 123"), 1);
}

} // namespace
