// The delivery desk's data routines against a real database: the phone as the
// desk keeps it, one open order per phone (also with two workstations typing
// the same phone at once), the stored total, couriers and district fees, and
// an order's columns written while another workstation holds the order.
#include "delivery/DeliveryStore.h"
#include "delivery/OldDeliveryOrders.h"
#include "support/HangBound.h"
#include "shell/RowCheck.h"
#include "support/OtherStation.h"
#include "support/Refused.h"
#include "support/DatabaseOnServer.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace delivery;

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(19, 45, 7));

TEST(DeliveryPhone, OnlyDigitsAndTheLastEightOfALongNumber) {
    const struct {
        const char *typed;
        const char *phone;
        qint64 number;
    } cases[] = {
        {"(11) 98765-4321", "87654321", 87654321},  // area code and nine digits
        {"3456-7890", "34567890", 34567890},
        {"12345", "12345", 12345},                 // five digits stay as typed
        {" 0123-4567 ", "01234567", 1234567},       // the leading zero stays in the text, not in the number
        {"abc", "", 0},
        {"", "", 0},
        {"9.8765.4321", "87654321", 87654321},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TelefoneCurto(QString::fromUtf8(c.typed)), QString::fromLatin1(c.phone));
        EXPECT_EQ(PhoneNumber(TelefoneCurto(QString::fromUtf8(c.typed))), c.number);
    }
}

struct DeliveryStoreTest : ::testing::Test {
    TestDatabase db;
    fb::Attachment &att() { return db.conn(); }
    int Orders() { return db.scalar("select count(*) from DELIVERE").toInt(); }
};

TEST_F(DeliveryStoreTest, OnePhoneHasOneOpenOrderWhateverTheWayItIsTyped) {
    const OpenedOrder first = OpenOrder(att(), "(11) 0123-4567", "MARIA DA SILVA SAURO DE ALMEIDA COSTA NETO", kNow);
    EXPECT_TRUE(first.created);
    const fb::Result row = db.query("select ID, CODIGO, FONE, CLIENTE, DATA, HORA, VALOR, MOTOBOY from DELIVERE");
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0][0].toInt(), first.id);
    EXPECT_EQ(row.rows[0][1].toLongLong(), 1234567);
    EXPECT_EQ(row.rows[0][2].toString(), "01234567");
    EXPECT_EQ(row.rows[0][3].toString(), "MARIA DA SILVA SAURO DE ALMEIDA COSTA N");  // 39 characters
    EXPECT_EQ(row.rows[0][4].toDate(), kNow.date());
    EXPECT_EQ(row.rows[0][5].toString(), "19:45:07");

    // The same number typed without the zero, or with punctuation, reuses it.
    for (const char *again : {"1234567", "0123-4567", "11 0123 4567"}) {
        SCOPED_TRACE(again);
        const OpenedOrder same = OpenOrder(att(), again, "OUTRO", kNow);
        EXPECT_FALSE(same.created);
        EXPECT_EQ(same.id, first.id);
    }
    EXPECT_EQ(Orders(), 1);

    // A courier delivery row (no phone) whose code is the same number is
    // not a desk order: the phone still gets its own, and the row stays.
    db.exec("insert into DELIVERE (ID, CODIGO, VALOR) values (GEN_ID(DELIVERE, 1), 555, 10)");
    db.exec("insert into DELIVERE (ID, CODIGO, VALOR) values (GEN_ID(DELIVERE, 1), 555, 12)");
    EXPECT_TRUE(OpenOrder(att(), "555", "JOSE", kNow).created);
    EXPECT_EQ(db.scalar("select count(*) from DELIVERE where CODIGO = 555").toInt(), 3);
    EXPECT_EQ(LoadOrders(att()).size(), 2);  // the courier rows are never listed

    EXPECT_THROW(OpenOrder(att(), "sem numero", "X", kNow), DeskRefused);
}

// Two workstations confirm the same new phone at once: the second one checks
// while the first has checked and not yet written, and writes first. Both end
// on one order.
TEST_F(DeliveryStoreTest, TwoWorkstationsTypingTheSamePhoneAtOnceGetOneOrder) {
    fb::ConnectParams p;
    p.database = db.path();
    auto other = fb::Attachment::Connect(p);
    OpenedOrder second;
    const OpenedOrder first = OpenOrder(att(), "3456-7890", "ANA", kNow, [&] {
        second = OpenOrder(*other, "34567890", "ANA", kNow);
    });
    EXPECT_TRUE(second.created);
    EXPECT_FALSE(first.created);
    EXPECT_EQ(first.id, second.id);
    EXPECT_EQ(Orders(), 1);

    // And the database itself refuses a second order row for the phone.
    EXPECT_THROW(db.exec("insert into DELIVERE (ID, CODIGO, FONE) values (GEN_ID(DELIVERE, 1), 34567890, '034567890')"),
                 fb::Error);
}

TEST_F(DeliveryStoreTest, TheTotalIsTheItemsAndTheDistrictFeeStoredOnlyWhenItChanges) {
    const int order = OpenOrder(att(), "99887766", "ANA", kNow).id;
    const int centro = SaveDistrict(att(), "centro", "5,50");
    const QString pedido = QString::number(order);
    db.exec("insert into DELIITEM (PEDIDO, CODIGO, NOME, QUANT, VALOR) values (?, '20', 'PIZZA', 2, 45.1)", {pedido});
    db.exec("insert into DELIITEM (PEDIDO, CODIGO, NOME, QUANT, VALOR) values (?, '10', 'REFRI', 0.5, 5.01)", {pedido});
    db.exec("insert into DELIITEM (PEDIDO, CODIGO, NOME, QUANT, VALOR) values ('999', '10', 'OUTRO', 1, 7)");

    EXPECT_EQ(ComputeTotal(att(), order).total(), Money::fromCents(9020 + 251));
    AssignRegion(att(), order, centro);
    const OrderTotal t = ComputeTotal(att(), order);
    EXPECT_EQ(t.fee, Money::fromCents(550));
    EXPECT_EQ(t.total(), Money::fromCents(9020 + 251 + 550));
    EXPECT_EQ(ItemsTotal(LoadItems(att(), order)), t.items);

    EXPECT_TRUE(StoreTotal(att(), order, t.total(), centro));
    EXPECT_FALSE(StoreTotal(att(), order, t.total(), centro));
    EXPECT_DOUBLE_EQ(db.scalar("select VALOR from DELIVERE where ID = ?", {order}).toDouble(), 98.21);

    DeleteOrder(att(), order);
    EXPECT_EQ(Orders(), 0);
    EXPECT_EQ(db.scalar("select list(NOME) from DELIITEM").toString(), "OUTRO");
}

// A phone typed at the desk finds the customer of the register that has it,
// however either side was written; a customer picked by name gives its
// phone, never its code.
TEST_F(DeliveryStoreTest, CustomersAreFoundByThePhoneTheRegisterKeeps) {
    db.exec("insert into CLIENTES (ID, CODIGO, NOME, FONE) values (GEN_ID(CLIENTE, 1), 2, 'JOSE', '(11) 98765-4321')");
    db.exec("insert into CLIENTES (ID, CODIGO, NOME, FAX) values (GEN_ID(CLIENTE, 1), 3, 'ANA', '3333 4444')");
    db.exec("insert into CLIENTES (ID, CODIGO, NOME) values (GEN_ID(CLIENTE, 1), 5, 'SEM TELEFONE')");
    db.exec("insert into CLIENTES (ID, CODIGO, NOME) values (GEN_ID(CLIENTE, 1), 1234567, 'DO BALCAO')");
    const int before = db.scalar("select count(*) from CLIENTES").toInt();
    const struct {
        const char *typed;
        qint64 code;
        const char *name;
    } cases[] = {
        {"98765-4321", 2, "JOSE"},
        {"87654321", 2, "JOSE"},
        {"(11) 98765-4321", 2, "JOSE"},
        {"3333-4444", 3, "ANA"},
        {"123-4567", 1234567, "DO BALCAO"},
        {"5555-1234", 55551234, ""},  // none: opened with the phone
        {"55551234", 55551234, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const Customer found = EnsureCustomerByPhone(att(), TelefoneCurto(c.typed));
        EXPECT_TRUE(found.found);
        EXPECT_EQ(found.code, c.code);
        EXPECT_EQ(found.nome, c.name);
    }
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES").toInt(), before + 1);

    const struct {
        qint64 code;
        const char *phone;
    } picked[] = {{2, "87654321"}, {3, "33334444"}, {5, ""}, {1234567, "1234567"}, {55551234, "55551234"}, {99, ""}};
    for (const auto &p : picked)
        EXPECT_EQ(CustomerPhone(att(), p.code), p.phone) << p.code;
}

TEST_F(DeliveryStoreTest, CustomerIsCreatedWithItsCodeAndConfirmedInCapitalsCut) {
    Customer c = EnsureCustomer(att(), 1234567);
    EXPECT_TRUE(c.found);
    EXPECT_TRUE(c.nome.isEmpty());
    EXPECT_EQ(EnsureCustomer(att(), 1234567).code, 1234567);
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES where CODIGO = 1234567").toInt(), 1);

    CustomerData d;
    d.nome = "joana d'arc";
    d.estado = "sao paulo";
    d.ref = QString(60, QLatin1Char('r'));
    d.obs = QString(60, QLatin1Char('o'));
    EXPECT_TRUE(SaveCustomer(att(), c, d));
    c = ReadCustomer(att(), 1234567);
    EXPECT_EQ(c.nome, "JOANA D'ARC");
    EXPECT_EQ(c.estado, "SA");
    EXPECT_EQ(c.ref, QString(39, QLatin1Char('R')));
    EXPECT_EQ(c.obs, QString(59, QLatin1Char('O')));
}

// The customer data window's confirm with another workstation through a
// server: A (the desk) read the customer, B changed it meanwhile, then A
// confirms. A writes only the fields it changed, and the observation as the
// field holds it (it opens empty for the order: an empty one clears the note
// A read); a field the window shows or the observation that B changed
// meanwhile refuses A's confirm, nothing written; a customer B deleted is
// refused and not made again.
TEST(DeskCustomerWorkstations, AConfirmWritesWhatItChangedAndNothingOverAnotherWorkstationsChange) {
    const struct {
        const char *what;
        const char *other;  // B's change
        std::function<void(CustomerData &)> typed;
        const char *refusal;  // "changed", "gone" or none
        const char *row;      // NOME|ENDERECO|REF|OBS after A's confirm
    } cases[] = {
        {"A confirms as shown: the order has no observation", nullptr, {}, nullptr, "ANA|RUA A|PERTO DA PRACA|"},
        {"B renamed it, A confirms as shown", "update CLIENTES set NOME = 'ANA MARIA' where ID = 57", {}, "changed",
         "ANA MARIA|RUA A|PERTO DA PRACA|PORTAO AZUL"},
        {"B wrote a note, A changes the address", "update CLIENTES set OBS = 'CLIENTE ANTIGO' where ID = 57",
         [](CustomerData &d) { d.endereco = "rua b, 2"; }, "changed", "ANA|RUA A|PERTO DA PRACA|CLIENTE ANTIGO"},
        {"A types an observation", nullptr, [](CustomerData &d) { d.obs = "troco p/ 50"; }, nullptr,
         "ANA|RUA A|PERTO DA PRACA|TROCO P/ 50"},
        {"B changed the reference, A the address", "update CLIENTES set REF = 'FUNDOS' where ID = 57",
         [](CustomerData &d) { d.endereco = "rua b, 2"; }, "changed", "ANA|RUA A|FUNDOS|PORTAO AZUL"},
        {"B deleted it", "delete from CLIENTES where ID = 57", [](CustomerData &d) { d.nome = "ana paula"; }, "gone",
         nullptr},
    };
    TestDatabase db;
    DatabaseOnServer server(db);
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from CLIENTES");
        db.exec("insert into CLIENTES (ID, CODIGO, NOME, ENDERECO, REF, OBS) values "
                "(57, 33334444, 'ANA', 'RUA A', 'PERTO DA PRACA', 'PORTAO AZUL')");
        const Customer read = PhoneCustomer(db.conn(), "33334444");
        ASSERT_EQ(read.id, 57);
        CustomerData typed{read.nome, read.endereco, read.cendereco, read.cidade, read.estado, read.ref, QString()};
        if (c.typed)
            c.typed(typed);
        if (c.other)
            other.conn().execute(QString::fromLatin1(c.other));
        QString refusal;
        bool gone = false;
        try {
            SaveCustomer(db.conn(), read, typed);
        } catch (const rowcheck::RowChanged &r) {
            refusal = r.message();
            gone = r.gone();
        }
        const QString expected = !c.refusal                          ? QString()
                                 : QLatin1String(c.refusal) == "gone" ? CustomerGoneText()
                                                                      : CustomerChangedText();
        EXPECT_EQ(refusal, expected);
        EXPECT_EQ(gone, c.refusal && QLatin1String(c.refusal) == "gone");
        const QVariant row = db.scalar("select NOME || '|' || ENDERECO || '|' || REF || '|' || OBS from CLIENTES");
        EXPECT_EQ(row.isNull() ? QString() : row.toString(), c.row ? QString::fromLatin1(c.row) : QString());
    }
    EXPECT_EQ(CustomerChangedText(), rowcheck::ChangedText("Este cliente"));
}

// A courier has one key: a new courier's code is its ID, whatever the
// generator or older rows say.
TEST_F(DeliveryStoreTest, CouriersKeepTheirCodeEqualToTheirId) {
    const auto add = [&](const char *code, const QString &name) {
        CourierSave save;
        save.typedCode = QString::fromLatin1(code);
        save.fields.nome = name;
        return SaveCourier(att(), save);
    };
    EXPECT_EQ(ProposedCourierCode(att()), 1);
    EXPECT_EQ(add("000001", QString(45, QLatin1Char('n'))), 1);
    EXPECT_EQ(add("2", "pedro"), 2);
    EXPECT_EQ(add("000005", "pedro"), 5);
    EXPECT_EQ(ProposedCourierCode(att()), 6);
    EXPECT_EQ(db.scalar("select NOME from DELICAD where ID = 1").toString(), QString(39, QLatin1Char('N')));

    // The courier shown is updated by its ID: one row kept.
    CourierSave edit;
    edit.typedCode = "000002";
    edit.read = LoadCouriers(att())[1];
    edit.id = edit.read.id;
    edit.fields = edit.read;
    edit.fields.nome = "pedro silva";
    EXPECT_EQ(SaveCourier(att(), edit), 2);
    EXPECT_EQ(db.scalar("select count(*) from DELICAD").toInt(), 3);
    EXPECT_EQ(db.scalar("select NOME from DELICAD where CODIGO = 2").toString(), "PEDRO SILVA");

    // The generator ahead of the codes (a deleted courier), or an older row
    // whose ID is the typed code: the new courier still gets ID = code.
    db.exec("select GEN_ID(DELICAD, 10) from RDB$DATABASE");
    EXPECT_EQ(add("7", "pedro"), 16);
    db.exec("insert into DELICAD (ID, CODIGO, NOME) values (40, 30, 'ANTIGO')");
    EXPECT_EQ(add("40", "pedro"), 41);
    EXPECT_EQ(db.scalar("select count(*) from DELICAD where ID <> CODIGO").toInt(), 1);  // only the older row
    EXPECT_EQ(ProposedCourierCode(att()), 42);

    for (const char *bad : {"", "0", "abc", "-3", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(add(bad, "pedro"), DeskRefused);
    }
}

// Two workstations through a server. "&Novo" at both proposes one code: the
// second save takes the next free code and never writes over the first's
// courier, and a typed code another courier holds is refused. A courier
// shown at this workstation and changed at the other meanwhile is refused
// here, the other's change kept; read again, both changes stand; deleted
// there, it is refused here and not made again.
TEST(CourierWorkstations, ANewCourierNeverTakesAnothersCodeNorASaveAnothersChange) {
    TestDatabase db;
    DatabaseOnServer server(db);
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    const auto names = [&] {
        QStringList out;
        for (const Courier &c : LoadCouriers(db.conn()))
            out << QString::number(c.codigo) + '|' + c.nome + '|' + c.endereco + '|' + c.fone;
        return out;
    };

    ASSERT_EQ(ProposedCourierCode(db.conn()), 1);
    ASSERT_EQ(ProposedCourierCode(other.conn()), 1);
    CourierSave mine;
    mine.typedCode = "000001";
    mine.proposed = true;
    mine.fields.nome = "ANA";
    CourierSave theirs = mine;
    theirs.fields.nome = "BRUNO";
    EXPECT_EQ(SaveCourier(other.conn(), theirs), 1);
    EXPECT_EQ(SaveCourier(db.conn(), mine), 2);
    EXPECT_EQ(names(), QStringList({"1|BRUNO||", "2|ANA||"}));
    CourierSave typed;
    typed.typedCode = "1";
    typed.fields.nome = "CARLA";
    EXPECT_EQ(support::Refused([&] { SaveCourier(db.conn(), typed); }),
              "Já existe um entregador com o código 000001: escolha-o na lista para alterá-lo.\nNada foi gravado.");

    const auto edit = [](fb::Attachment &att, std::function<void(Courier &)> change) {
        CourierSave save;
        save.read = LoadCouriers(att)[1];
        save.id = save.read.id;
        save.typedCode = QString::number(save.read.codigo);
        save.fields = save.read;
        change(save.fields);
        return save;
    };
    const CourierSave address = edit(db.conn(), [](Courier &c) { c.endereco = "RUA B"; });
    SaveCourier(other.conn(), edit(other.conn(), [](Courier &c) { c.fone = "9999-0000"; }));
    EXPECT_EQ(support::Refused([&] { SaveCourier(db.conn(), address); }),
              rowcheck::ChangedText(QStringLiteral("Este entregador")));
    EXPECT_EQ(names(), QStringList({"1|BRUNO||", "2|ANA||9999-0000"}));
    EXPECT_EQ(SaveCourier(db.conn(), edit(db.conn(), [](Courier &c) { c.endereco = "RUA B"; })), 2);
    EXPECT_EQ(names(), QStringList({"1|BRUNO||", "2|ANA|RUA B|9999-0000"}));

    const CourierSave late = edit(db.conn(), [](Courier &c) { c.nome = "ANA PAULA"; });
    other.conn().execute("delete from DELICAD where ID = 2");
    EXPECT_EQ(support::Refused([&] { SaveCourier(db.conn(), late); }),
              "Este entregador não existe mais: foi excluído em outra estação.\nNada foi gravado.");
    EXPECT_EQ(names(), QStringList({"1|BRUNO||"}));
}

// The district fees register with another workstation through a server: A
// read the list, B changed it meanwhile, then A saves. The district A shows
// is written only while it is still as A read it, and then only its fee; a
// name A's list did not hold is a new district, refused when B added it
// meanwhile. Nothing is written when refused, and a district B deleted is
// not made again.
TEST(DistrictWorkstations, ASaveNeverWritesOverAnotherWorkstationsChange) {
    using Kind = rowcheck::SaveAs::Kind;
    const QString changed = rowcheck::ChangedText("Este bairro");
    const QString gone = "Este bairro não existe mais: foi excluído em outra estação.\nNada foi gravado.";
    const struct {
        const char *what;
        Kind kind;  // Shown: CENTRO, as read; New: a name the list did not hold
        const char *name;
        const char *fee;
        const char *other;  // B's change
        QString refusal;
        const char *rows;
    } cases[] = {
        {"B raised the fee, A saves the fee as shown", Kind::Shown, "CENTRO", "5,00",
         "update ENTREGA set TAXA = 6 where ID = 5", changed, "CENTRO=6.00"},
        {"B raised the fee, A typed another", Kind::Shown, "centro", "7", "update ENTREGA set TAXA = 6 where ID = 5",
         changed, "CENTRO=6.00"},
        {"B renamed it", Kind::Shown, "CENTRO", "7", "update ENTREGA set BAIRRO = 'CENTRO VELHO' where ID = 5",
         changed, "CENTRO VELHO=5.00"},
        {"B deleted it", Kind::Shown, "CENTRO", "7", "delete from ENTREGA where ID = 5", gone, ""},
        {"nothing meanwhile, A changes the fee", Kind::Shown, "CENTRO", "7,5", nullptr, {}, "CENTRO=7.50"},
        {"B added the district A adds", Kind::New, "jardim", "9",
         "insert into ENTREGA (ID, BAIRRO, TAXA) values (GEN_ID(ENTREGA, 1), 'JARDIM', 4)",
         "O bairro JARDIM já foi cadastrado em outra estação.\n"
         "Nada foi gravado: a tela mostra agora o que está gravado.",
         "CENTRO=5.00,JARDIM=4.00"},
        {"A adds a district nobody has", Kind::New, "jardim", "9", nullptr, {}, "CENTRO=5.00,JARDIM=9.00"},
    };
    TestDatabase db;
    DatabaseOnServer server(db);
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from ENTREGA");
        db.exec("insert into ENTREGA (ID, BAIRRO, TAXA) values (5, 'CENTRO', 5)");
        rowcheck::SaveAs as;
        as.kind = c.kind;
        if (c.kind == Kind::Shown) {
            as.id = 5;
            as.read = *rowcheck::Read(db.conn(), "ENTREGA", "ID", 5, {"BAIRRO", "TAXA"});
        }
        if (c.other)
            other.conn().execute(QString::fromLatin1(c.other));
        EXPECT_EQ(support::Refused([&] { SaveDistrict(db.conn(), c.name, c.fee, as); }), c.refusal);
        EXPECT_EQ(db.scalar("select coalesce(list(BAIRRO || '=' || cast(TAXA as numeric(9, 2))), '') from "
                            "(select BAIRRO, TAXA from ENTREGA order by BAIRRO)")
                      .toString(),
                  QString::fromLatin1(c.rows));
    }
}

TEST_F(DeliveryStoreTest, DistrictFeesAreUpdatedByIdWhateverTheNameLength) {
    const int centro = SaveDistrict(att(), "centro", "5");
    EXPECT_EQ(SaveDistrict(att(), "CENTRO", "6.5"), centro);
    const QString twenty = "JARDIM DAS PALMEIRAS";  // 20 characters
    ASSERT_EQ(twenty.size(), 20);
    const int jardim = SaveDistrict(att(), twenty, "7,25");
    EXPECT_EQ(SaveDistrict(att(), twenty, "8"), jardim);
    EXPECT_EQ(SaveDistrict(att(), "VILA", ""), jardim + 1);  // no fee
    const QVector<District> all = LoadDistricts(att());
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].bairro, "CENTRO");
    EXPECT_EQ(all[0].taxa, Money::fromCents(650));
    EXPECT_EQ(all[1].bairro, twenty);
    EXPECT_EQ(all[1].taxa, Money::fromCents(800));
    EXPECT_EQ(all[2].taxa, Money());
    EXPECT_THROW(SaveDistrict(att(), twenty + "X", "1"), DeskRefused);
    EXPECT_THROW(SaveDistrict(att(), "  ", "1"), DeskRefused);
    // A fee typed as text, negative or beyond the column is refused, never
    // stored as 0: neither a new district nor the fee of one already there.
    for (const char *fee : {"abc", "nan", "-5", "1e300", "100000"}) {
        SCOPED_TRACE(fee);
        for (const char *name : {"CENTRO", "NOVO BAIRRO"}) {
            try {
                SaveDistrict(att(), name, fee);
                ADD_FAILURE() << "fee accepted";
            } catch (const DeskRefused &r) {
                EXPECT_EQ(r.message(), "Taxa inválida: informe um valor de 0,00 a 99999,99.");
            }
        }
    }
    const QVector<District> after = LoadDistricts(att());
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].taxa, Money::fromCents(650));
}

// A letter whose capital the database has no place for ("µ" would become a
// Greek "Μ", "ƒ" a "Ƒ") is stored as it was typed, and the rest in
// capitals: the courier, the customer's data (of the desk and of the older
// form) and the district are saved, never refused for the capitals the
// store itself made.
TEST_F(DeliveryStoreTest, TheStoresCapitalsKeepATextTheDatabaseHolds) {
    const QString typed = QStringLiteral("jo\u00e3o \u00b5 \u0192 \u00df");
    const QString stored = QStringLiteral("JO\u00c3O \u00b5 \u0192 SS");
    const struct {
        const char *what;
        std::function<void()> save;
        const char *sql;
    } saves[] = {
        {"courier",
         [&] {
             CourierSave save;
             save.typedCode = "7";
             save.fields.nome = save.fields.endereco = save.fields.cidade = typed;
             SaveCourier(att(), save);
         },
         "select NOME || '|' || ENDERECO || '|' || CIDADE from DELICAD where CODIGO = 7"},
        {"the desk's customer",
         [&] {
             const Customer read = EnsureCustomer(att(), 1234567);
             CustomerData d;
             d.nome = d.endereco = d.cidade = typed;
             SaveCustomer(att(), read, d);
         },
         "select NOME || '|' || ENDERECO || '|' || CIDADE from CLIENTES where CODIGO = 1234567"},
        {"the older form's customer",
         [&] {
             OldCustomer c = EnsureOldCustomer(att(), "7654321");
             c.nome = c.endereco = c.cidade = typed;
             SaveOldCustomer(att(), c);
         },
         "select NOME || '|' || ENDERECO || '|' || CIDADE from CLIENTES where CODIGO = 7654321"},
        {"district",
         [&] { SaveDistrict(att(), typed, "5"); },
         "select BAIRRO || '|' || BAIRRO || '|' || BAIRRO from ENTREGA"},
    };
    for (const auto &s : saves) {
        SCOPED_TRACE(s.what);
        EXPECT_NO_THROW(s.save());
        EXPECT_EQ(db.scalar(s.sql).toString(), stored + "|" + stored + "|" + stored);
    }
}

// The courier or the district of a desk order, or the header of an older
// order, written while this workstation holds the order (its own change not
// yet committed). The other workstation waits; when this one commits, it
// writes over what was left; when this one holds on past the other's wait
// (its lock timeout; for a desk order's header the header's wait), the
// other is refused in the desk's words and writes nothing.
TEST_F(DeliveryStoreTest, AnOrderHeldByAnotherWorkstationIsWaitedForThenWrittenOrRefused) {
    const int desk = OpenOrder(att(), "99887766", "ANA", kNow).id;
    const int older = CreateOldOrder(att(), QTime(19, 0, 0));
    const struct {
        const char *what;
        const char *hold;     // this workstation's change of the order, left open
        const char *waitsOn;  // the other's statement seen waiting
        std::function<void(fb::Attachment &)> write;
        const char *read;     // the column the other writes
        QVariant before, written;
    } cases[] = {
        {"district", "update DELIVERE set VALOR = 10 where ID = ?", "from delivere where id = ? and fone is not null with lock",
         [&](fb::Attachment &a) { AssignRegion(a, desk, 7); }, "select ENTREGA from DELIVERE where ID = ?", QVariant(),
         7},
        {"courier", "update DELIVERE set VALOR = 10 where ID = ?", "from delivere where id = ? and fone is not null with lock",
         [&](fb::Attachment &a) { AssignCourier(a, desk, 3); }, "select MOTOBOY from DELIVERE where ID = ?", QVariant(),
         3},
        {"older order's header", "update DELIPED set STATUS = 'MONTANDO' where ID = ?", "update DELIPED set MESA",
         [&](fb::Attachment &a) {
             EXPECT_TRUE(SaveOldOrderHeader(a, {older, "000123", "ANA", 3, 4, "", Money::fromCents(2500)}));
         },
         "select NOME from DELIPED where ID = ?", " ", "ANA"},
    };
    for (const auto &c : cases) {
        const int id = QByteArray(c.read).contains("DELIPED") ? older : desk;
        for (const bool commits : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (commits ? ", committed" : ", held on"));
            OtherStation other(db.path());
            // Waiting for a commit: as long as the commit takes, however
            // loaded the machine. Held on: refused after one second, or once
            // the header's wait is over.
            other.conn().setLockTimeout(commits ? support::kHangBoundMs / 1000 : 1);
            fb::Transaction hold(att());
            att().execute(QString::fromLatin1(c.hold), {id}, &hold);
            other.Start([&](TLogon &l) { c.write(l.Connection()); }, QString::fromLatin1(c.waitsOn));
            EXPECT_TRUE(other.waited());
            if (commits) {
                hold.commit();
                other.Join();
                EXPECT_EQ(other.failure(), QString());
                EXPECT_EQ(db.scalar(c.read, {id}), c.written);
            } else {
                other.Join();
                hold.rollback();
                EXPECT_EQ(other.failure(), OrderBusyMessage());
                EXPECT_EQ(db.scalar(c.read, {id}), c.before);
            }
            db.exec(QStringLiteral("update DELIVERE set ENTREGA = null, MOTOBOY = null"));
            db.exec(QStringLiteral("update DELIPED set NOME = ' '"));
        }
    }
}

// A desk's write on an order another workstation changed after the desk read
// it. A courier or district the user chose is written over what the order
// holds; one he did not choose (a list left as it opened) only while the
// order still holds what the list opened on (0: none), else nothing is
// written. An order invoiced meanwhile (a courier delivery now, whose MOTOBOY
// is the courier's amount for the settlement) or deleted is never written:
// not its courier, its district or its total, and F10 does not remove it.
TEST_F(DeliveryStoreTest, AnOrderChangedAtAnotherWorkstationKeepsWhatItStoredUnlessTheUserChose) {
    const int order = OpenOrder(att(), "99887766", "ANA", kNow).id;
    const auto value = [&](const char *column) {
        return db.scalar(QStringLiteral("select %1 from DELIVERE where ID = ?").arg(QLatin1String(column)), {order});
    };
    const struct {
        const char *what;
        QVariant held;                 // what the order holds as the write comes
        std::optional<int> onlyWhile;  // none: the user's choice
        bool written;
    } cases[] = {
        {"not chosen, the order still without one", QVariant(), 0, true},
        {"not chosen, the order still on its own", 11, 11, true},
        {"not chosen, another workstation's where it had none", 12, 0, false},
        {"not chosen, another workstation's over its own", 12, 11, false},
        {"chosen, over another workstation's", 12, std::nullopt, true},
        {"chosen, the order without one", QVariant(), std::nullopt, true},
    };
    for (const char *column : {"MOTOBOY", "ENTREGA"}) {
        const auto assign = [&](fb::Attachment &a, int id, std::optional<int> onlyWhile) {
            return QByteArray(column) == "MOTOBOY" ? AssignCourier(a, id, 13, onlyWhile)
                                                   : AssignRegion(a, id, 13, onlyWhile);
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(column) + ": " + c.what);
            db.exec(QStringLiteral("update DELIVERE set %1 = ? where ID = ?").arg(QLatin1String(column)), {c.held, order});
            EXPECT_EQ(assign(att(), order, c.onlyWhile), c.written);
            EXPECT_EQ(value(column), c.written ? QVariant(13) : c.held);
        }

        // Another workstation's change under way as the list is left: the
        // write waits for it and then finds what it stored.
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(std::string(column) + (chosen ? ": chosen" : ": not chosen") + ", while another writes");
            db.exec(QStringLiteral("update DELIVERE set %1 = null where ID = ?").arg(QLatin1String(column)), {order});
            OtherStation other(db.path());
            bool written = false;
            fb::Transaction hold(att());
            att().execute(QStringLiteral("update DELIVERE set %1 = 12 where ID = ?").arg(QLatin1String(column)),
                          {order}, &hold);
            other.Start(
                [&](TLogon &l) {
                    written = assign(l.Connection(), order, chosen ? std::nullopt : std::optional<int>(0));
                },
                QStringLiteral("delivere"));
            EXPECT_TRUE(other.waited());
            hold.commit();
            other.Join();
            EXPECT_EQ(other.failure(), QString());
            EXPECT_EQ(written, chosen);
            EXPECT_EQ(value(column).toInt(), chosen ? 13 : 12);
        }
    }

    // Invoiced at another workstation: the quick sale left it a courier
    // delivery. Then deleted there.
    db.exec("update DELIVERE set FONE = null, CODIGO = 3, VALOR = 45, MOTOBOY = 50, ENTREGA = 1 where ID = ?", {order});
    const auto row = [&] {
        const fb::Result r = db.query("select * from DELIVERE where ID = ?", {order});
        return r.rows.isEmpty() ? QVariantList() : QVariantList(r.rows[0]);
    };
    for (const char *gone : {"invoiced", "deleted"}) {
        SCOPED_TRACE(gone);
        if (QByteArray(gone) == "deleted")
            db.exec("delete from DELIVERE where ID = ?", {order});
        const QVariantList before = row();
        for (const std::optional<int> onlyWhile : {std::optional<int>(0), std::optional<int>(11)}) {
            EXPECT_FALSE(AssignCourier(att(), order, 13, onlyWhile));
            EXPECT_FALSE(AssignRegion(att(), order, 2, onlyWhile));
        }
        const auto refused = [](const std::function<void()> &write) {
            try {
                write();
            } catch (const DeskRefused &r) {
                return r.message();
            }
            return QStringLiteral("(written)");
        };
        EXPECT_EQ(refused([&] { AssignCourier(att(), order, 13); }), DeskOrderGoneMessage());
        EXPECT_EQ(refused([&] { AssignRegion(att(), order, 2); }), DeskOrderGoneMessage());
        EXPECT_EQ(refused([&] { DeleteOrder(att(), order); }), DeskOrderGoneMessage());
        EXPECT_FALSE(StoreTotal(att(), order, Money::fromCents(1234), 1));
        EXPECT_EQ(row(), before);
    }
}

// The total a desk worked out with the fee of the district it read is stored
// only while the order still has that district: another workstation's
// district (and the total it stored with its fee) is kept.
TEST_F(DeliveryStoreTest, ATotalWorkedOutOnAnotherDistrictIsNotStored) {
    const int order = OpenOrder(att(), "99887766", "ANA", kNow).id;
    const int centro = SaveDistrict(att(), "CENTRO", "5");
    const int vila = SaveDistrict(att(), "VILA", "9");
    const struct {
        const char *what;
        QVariant district;  // the order's as the total comes
        int workedOn;       // the district the total was worked out with
        bool stored;
    } cases[] = {
        {"none, none", QVariant(), 0, true},
        {"none, worked out on a district", QVariant(), vila, false},
        {"a district, the same", centro, centro, true},
        {"a district, worked out on another", centro, vila, false},
        {"a district, worked out on none", centro, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("update DELIVERE set ENTREGA = ?, VALOR = 25 where ID = ?", {c.district, order});
        EXPECT_EQ(StoreTotal(att(), order, Money::fromCents(2900), c.workedOn), c.stored);
        EXPECT_DOUBLE_EQ(db.scalar("select VALOR from DELIVERE where ID = ?", {order}).toDouble(), c.stored ? 29.0 : 25.0);
    }
}

} // namespace
