// The delivery details of a tab: the list entries and what they read back,
// the tab's delivery columns and its one courier row (a second recording
// rewrites it), the settings files, and the whole road through the pre-bill:
// the details window answered as a user would, the delivery variant of the
// ticket at the port, the fee the payment then charges, the details and the
// pre-bill as one command, printed or not, the customer chosen in the
// details written as it is chosen (the tab held by another workstation
// waited for), and a settings file that could not be written.
#include "closing/PaymentFigures.h"
#include "closing/UnitFecSimples.h"
#include "delivery/TabDelivery.h"
#include "delivery/UnitDelivere.h"
#include "orders/UnitBalcao.h"
#include "platform/AnsiText.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/Pickers.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitPorta.h"
#include "shell/UnitLogon.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/HangBound.h"
#include "support/OtherStation.h"
#include "support/RecordingPrinter.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Unwritable.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using support::OrderSeed;

namespace {

const QString kLabel = QStringLiteral("1000021");

QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += ansi::Encode(l) + "\r\n";
    return out;
}

// A value line as tickets lay it out: 36 columns, the value at the right.
QString V(const QString &label, const QString &value) {
    return label.leftJustified(34 - int(value.size()), ' ', true) + "  " + value;
}

// The customer search the details window opens ("Clientes") answers the
// customer `code`, while the object lives.
class CustomerSearchAnswers {
public:
    explicit CustomerSearchAnswers(const QString &code) {
        pick::Pickers pickers;
        pickers.customer = [code](QWidget *) { SelectedCode = code; };
        saved_ = pick::Install(pickers);
    }
    ~CustomerSearchAnswers() {
        pick::Install(saved_);
        SelectedCode = selected_;
    }
    CustomerSearchAnswers(const CustomerSearchAnswers &) = delete;
    CustomerSearchAnswers &operator=(const CustomerSearchAnswers &) = delete;

private:
    pick::Pickers saved_;
    QString selected_ = SelectedCode;
};

class TabDeliveryTest : public ::testing::Test {
protected:
    TabDeliveryTest() : saved_{CompanyName, QString::number(OptionMaskA), QString::number(OptionMaskB)} {
        OrderSeed::Restaurant(db);
        OptionMaskA = 0;
        OptionMaskB = 0;
        db.exec("insert into delicad (id, codigo, nome) values (3, 3, 'JOAO')");
        db.exec("insert into delicad (id, codigo, nome) values (8, 12, 'PEDRO')");
        db.exec("insert into entrega (id, bairro, taxa) values (1, 'CENTRO', 5)");
        db.exec("insert into entrega (id, bairro, taxa) values (2, 'VILA NOVA', 7.5)");
        db.exec("delete from formapaga");
        db.exec("insert into formapaga (id, cd, nome) values (1, 1, 'DINHEIRO')");
        db.exec("insert into formapaga (id, cd, nome) values (2, 2, 'CARTAO')");
    }
    ~TabDeliveryTest() override {
        CompanyName = saved_[0];
        OptionMaskA = saved_[1].toInt();
        OptionMaskB = saved_[2].toInt();
    }

    // A delivery tab of customer 55 with 45,00 of items.
    int DeliveryTab() {
        const int id = OrderSeed::Tab(db, kLabel, 3, {}, {}, QTime(19, 30, 0));
        OrderSeed::Line(db, kLabel, "20", "PIZZA GRANDE", 1, 40.00, 3);
        OrderSeed::Line(db, kLabel, "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, fax, ref) "
                "values (gen_id(cliente, 1), 55, 'MARIA SOUZA', 'RUA A 10', 'CENTRO', 'CAMPINAS', 'SP', "
                "'19 99999-0000', 'PERTO DA PRACA')");
        db.exec("update cabmesa set edelivery = 'S', cliente = 55 where id = ?", {id});
        return id;
    }

    delivery::TabDeliveryInput Input(const QString &courier, const QString &district) {
        delivery::TabDeliveryInput in;
        in.label = kLabel;
        in.courierEntry = courier;
        in.districtEntry = district;
        in.paymentEntry = "02-CARTAO";
        in.itemsTotal = Money::fromCents(4500);
        in.tendered = Money::fromCents(5000);
        in.hora = "20:15";
        in.customerCaption = "55 MARIA SOUZA";
        in.observation = "PORTAO AZUL NO FIM DA RUA";
        in.date = QDate(2026, 3, 9);
        return in;
    }

    // The details recorded as the pre-bill records them, in a transaction of
    // their own here.
    delivery::TabDeliveryResult Record(const delivery::TabDeliveryInput &in) {
        fb::Transaction tra(db.conn());
        const delivery::TabDeliveryResult out = delivery::RecordTabDelivery(db.conn(), tra, in);
        tra.commit();
        return out;
    }

    QVariant Tab(const char *column) {
        return db.scalar(QStringLiteral("select %1 from cabmesa where mesa = ?").arg(QLatin1String(column)), {kLabel});
    }

    TestDatabase db;
    QTemporaryDir out;

private:
    QStringList saved_;
};

TEST_F(TabDeliveryTest, ListEntriesAndWhatTheyReadBack) {
    const delivery::TabDeliveryLists lists = delivery::ReadTabDeliveryLists(db.conn());
    EXPECT_EQ(lists.couriers, QStringList({"00003 - JOAO", "00012 - PEDRO"}));
    EXPECT_EQ(lists.districts, QStringList({"Retira Balcao   ", "CENTRO  R$ 5,00", "VILA NOVA  R$ 7,50"}));
    EXPECT_EQ(lists.payments, QStringList({"01-DINHEIRO", "02-CARTAO"}));

    struct Fee {
        const char *entry;
        std::int64_t cents;
    };
    for (const Fee &f : {Fee{"Retira Balcao   ", 0}, Fee{"CENTRO  R$ 5,00", 500}, Fee{"VILA NOVA  R$ 7,50", 750},
                         Fee{"TYPED BY HAND", 0}, Fee{"X R$ abc", 0}})
        EXPECT_EQ(delivery::FeeOfEntry(f.entry), Money::fromCents(f.cents)) << f.entry;

    qint64 code = -1;
    EXPECT_TRUE(delivery::CourierCodeOfEntry("00012 - PEDRO", &code));
    EXPECT_EQ(code, 12);
    EXPECT_TRUE(delivery::CourierCodeOfEntry("", &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(delivery::CourierCodeOfEntry("JOAO DA SILVA", &code));

    // The control number follows contdeli.INI; an unreadable file starts at 1.
    EXPECT_EQ(delivery::NextControlNumber(), "000001");
    db.root().writeBytes("rizav/contdeli.INI", Crlf({"000123"}));
    EXPECT_EQ(delivery::NextControlNumber(), "000124");
    db.root().writeBytes("rizav/contdeli.INI", Crlf({"doze"}));
    EXPECT_EQ(delivery::NextControlNumber(), "000001");
}

TEST_F(TabDeliveryTest, RecordWritesTheTabAndOneCourierRowEvenTwice) {
    const int tabId = DeliveryTab();
    const delivery::TabDeliveryResult first =
        Record(Input("00012 - PEDRO", "CENTRO  R$ 5,00"));
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.courier, 12);
    EXPECT_EQ(first.fee, Money::fromCents(500));

    EXPECT_EQ(Tab("PAGADELIVARY").toString(), "02-CARTAO");
    EXPECT_DOUBLE_EQ(Tab("VALORDELIVERY").toDouble(), 50.0);
    EXPECT_EQ(Tab("VENDEDOR").toInt(), 12);
    EXPECT_DOUBLE_EQ(Tab("DELIVERY").toDouble(), 5.0);
    EXPECT_EQ(Tab("OBS").toString(), "PORTAO AZUL NO FIM D");
    EXPECT_EQ(Tab("DELYENTREGA").toInt(), 12);
    EXPECT_DOUBLE_EQ(Tab("DELYTAXA").toDouble(), 5.0);

    const char *rowSql = "select id, codigo, hora, data, valor, motoboy, cliente, fone from delivere";
    fb::Result rows = db.query(rowSql);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][1].toInt(), 12);
    EXPECT_EQ(rows.rows[0][2].toString(), "20:15");
    EXPECT_EQ(rows.rows[0][3].toDate(), QDate(2026, 3, 9));
    EXPECT_DOUBLE_EQ(rows.rows[0][4].toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(rows.rows[0][5].toDouble(), 50.0);
    EXPECT_EQ(rows.rows[0][6].toString(), "55 MARIA SOUZA");
    EXPECT_TRUE(rows.rows[0][7].isNull());

    // Confirmed again, now a pick-up by courier 3: the same row is rewritten.
    const delivery::TabDeliveryResult second =
        Record(Input("00003 - JOAO", "Retira Balcao   "));
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.deliveryId, first.deliveryId);
    rows = db.query(rowSql);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][1].toInt(), 3);
    EXPECT_DOUBLE_EQ(rows.rows[0][5].toDouble(), 45.0);  // items total, no fee
    EXPECT_DOUBLE_EQ(Tab("DELIVERY").toDouble(), 0.0);
    EXPECT_EQ(Tab("DELYENTREGA").toInt(), 3);

    // Another tab gets its own row; no courier gives code 0.
    OrderSeed::Tab(db, "1000022", 3);
    delivery::TabDeliveryInput other = Input("", "CENTRO  R$ 5,00");
    other.label = "1000022";
    EXPECT_TRUE(Record(other).created);
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 2);
    EXPECT_EQ(db.scalar("select delyentrega from cabmesa where mesa = '1000022'").toInt(), 0);
    EXPECT_EQ(tabId, Tab("ID").toInt());
}

TEST_F(TabDeliveryTest, RefusalsWriteNothing) {
    DeliveryTab();
    delivery::TabDeliveryInput gone = Input("00003 - JOAO", "CENTRO  R$ 5,00");
    gone.label = "1000099";
    EXPECT_THROW(Record(gone), delivery::TabDeliveryRefused);
    EXPECT_THROW(Record(Input("JOAO - 3", "CENTRO  R$ 5,00")),
                 delivery::TabDeliveryRefused);
    // An amount paid with below the items total, refused as the amount
    // field refuses it, naming that field.
    delivery::TabDeliveryInput shortAmount = Input("00003 - JOAO", "CENTRO  R$ 5,00");
    for (const std::int64_t cents : {std::int64_t(0), std::int64_t(100), std::int64_t(4499)}) {
        shortAmount.tendered = Money::fromCents(cents);
        try {
            Record(shortAmount);
            ADD_FAILURE() << cents << " centavos were taken against 45,00 of items";
        } catch (const delivery::TabDeliveryRefused &r) {
            EXPECT_EQ(r.message(), " Valor inferior ao pedido   ");
            EXPECT_EQ(r.field(), "Edit8");
        }
    }
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 0);
    EXPECT_TRUE(Tab("DELYENTREGA").isNull());
    EXPECT_TRUE(Tab("VALORDELIVERY").isNull() || Tab("VALORDELIVERY").toDouble() == 0);
}

// The road of a delivery tab: F5's pre-bill opens the details window, the
// user picks courier, district and payment, types what the customer pays
// with and a note, and confirms; the ticket prints the delivery variant.
TEST_F(TabDeliveryTest, ThePreBillPrintsTheDeliveryVariant) {
    DeliveryTab();
    QStringList setup(23);
    setup[3] = "S";
    setup[12] = "Informa porta";
    db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    const QString port = out.filePath("prebill.prn");
    db.root().writeBytes("rizav/portas.INI", Crlf({port}));
    db.root().writeBytes("rizav/contdeli.INI", Crlf({"000041"}));

    const auto preBill = [&](const QString &amount) {
        QFile::remove(port);
        TFormFecSimples form(nullptr, kLabel);
        QString shownCustomer, shownTotal, shownControl;
        auto details = support::WhenShown<TFormDelivere>([&](TFormDelivere *d) {
            shownCustomer = d->Label3->text();
            shownControl = d->Label8->text();
            d->ComboBox1->setCurrentIndex(1);  // 00012 - PEDRO
            d->ComboBox2->setCurrentIndex(1);  // CENTRO  R$ 5,00
            d->ComboBox2Exit();
            shownTotal = d->Label12->text();
            d->ComboBox3->setCurrentIndex(1);  // 02-CARTAO
            d->Edit8->setText(amount);
            EXPECT_TRUE(d->Edit8Exit());
            d->Edit2->setText("PORTAO AZUL");
            d->Edit3->setText("TROCO EM MOEDAS");
            d->BitBtn1->click();
        });
        form.BitBtn1Click();
        EXPECT_TRUE(details->handled);
        EXPECT_EQ(shownCustomer, "55 MARIA SOUZA");
        EXPECT_EQ(shownTotal, "50,00");
        return shownControl;
    };
    EXPECT_EQ(preBill("60,00"), "000042");

    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = ansi::Decode(f.readAll()).split("\r\n");
    const int at = int(lines.indexOf("Entrega.:00012 - PEDRO"));
    ASSERT_GE(at, 0) << lines.join("\n").toStdString();
    const QStringList heading = {"Entrega.:00012 - PEDRO",
                                 "Controle N.:000042",
                                 "Data/Hora da Entrega.:" + DateToStr(QDate::currentDate()) + " 19:30:00",
                                 "Cliente.:MARIA SOUZA",
                                 ":RUA A 10",
                                 ":CENTRO",
                                 ":CAMPINAS - SP",
                                 ":19 99999-0000",
                                 "Referenc:PERTO DA PRACA",
                                 "Observacao:",
                                 "PORTAO AZUL",
                                 "TROCO EM MOEDAS"};
    EXPECT_EQ(lines.mid(at, heading.size()), heading);
    const int total = int(lines.indexOf(V("Total", "45,00")));
    ASSERT_GE(total, 0);
    const QStringList totals = {V("Total", "45,00"), V("Tx de Entrega", "5,00"), V("Sub-Total", "50,00"),
                                V("02-CARTAO", "60,00"), V("Troco", "10,00"), "PORTAO AZUL", "TROCO EM MOEDAS"};
    EXPECT_EQ(lines.mid(total, totals.size()), totals);

    // The settings files and the fee the payment charges.
    EXPECT_EQ(settings::Line(contdeliini::Path(), 0), "000042");
    EXPECT_EQ(settings::Line(entregadorini::Path(), 0), "5,00");
    EXPECT_EQ(closing::DeliveryFeeCharged(Tab("DELIVERY")), Money::fromCents(500));
    EXPECT_EQ(Tab("STATUS").toInt(), 1);
    EXPECT_EQ(Tab("OBS").toString(), "PORTAO AZUL");  // the details' observation

    // Pre-billed again: a new control number, still one courier row.
    EXPECT_EQ(preBill("50,00"), "000043");
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 1);
    EXPECT_DOUBLE_EQ(Tab("VALORDELIVERY").toDouble(), 50.0);
}

// A delivery tab's pre-bill is one command with its delivery details. Not
// printed (no print settings; a printer that is gone), the tab's row, its
// courier rows (none made; one an earlier pre-bill made stays as it was),
// this workstation's control number and last fee, and the order screen's
// waiter field are as before F5, the customer chosen in the details window
// included, also while the message is up (another workstation then writes
// the header at once); the message says the ticket was not printed. Printed, the tab holds what the pre-bill and its details
// leave: the details' observation in OBS, the courier as the tab's seller
// and courier, the fee, the payment form, the amount and the customer chosen.
TEST_F(TabDeliveryTest, ThePreBillAndItsDetailsAreOneCommand) {
    const int tabId = DeliveryTab();
    // Open, as the table map leaves a tab.
    db.exec("update cabmesa set obs = 'PORTAO AZUL', vendedor = 0, status = 0 where id = ?", {tabId});
    db.exec("insert into clientes (id, codigo, nome) values (gen_id(cliente, 1), 77, 'JOSE LIMA')");
    const QString port = out.filePath("prebill.prn");
    db.root().writeBytes("rizav/portas.INI", Crlf({port}));
    db.root().writeBytes("rizav/contdeli.INI", Crlf({"000041"}));
    db.root().writeBytes("rizav/Entregador.INI", Crlf({"3,00"}));
    const auto setup = [&](const QString &destination) {
        QStringList lines(23);
        lines[3] = "S";
        lines[12] = destination;
        db.root().writeBytes("rizav/setup.INI", Crlf(lines));
    };
    const auto fileBytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const QString header = QStringLiteral("select * from cabmesa where mesa = ?");
    const QString couriers = QStringLiteral("select * from delivere order by id");
    RecordingPrinter printer({"Caixa"}, QString(), {"Caixa"});

    // A cashier at the order screen; the customer search of the details
    // window answers customer 77.
    struct Rights {
        int rights = LoginRights;
        ~Rights() { LoginRights = rights; }
    } rights;
    LoginRights = 32;
    const CustomerSearchAnswers search(QStringLiteral("77"));

    std::unique_ptr<TFormBalcao> screen;
    {
        support::MessageRecorder creation;
        screen = std::make_unique<TFormBalcao>();
    }
    OtherStation other(db.path());
    // F5 on the tab, its details filled and confirmed.
    const auto f5 = [&] {
        screen->Edit1->setText(kLabel);
        screen->Edit2->setText("0");  // the tab's waiter, as the screen shows it
        auto opened = support::WhenShown<TFormFecSimples>([](TFormFecSimples *f) { f->BitBtn1->click(); });
        auto details = support::WhenShown<TFormDelivere>([](TFormDelivere *d) {
            d->ComboBox1->setCurrentIndex(1);  // 00012 - PEDRO
            d->ComboBox2->setCurrentIndex(1);  // CENTRO  R$ 5,00
            d->ComboBox2Exit();
            d->ComboBox3->setCurrentIndex(1);  // 02-CARTAO
            d->Edit8->setText("60,00");
            EXPECT_TRUE(d->Edit8Exit());
            d->Edit2->setText("TOCAR CAMPAINHA DO FUNDO");
            d->SpeedButton4->click();  // customer 77
            d->BitBtn1->click();
        });
        closing::PreBillCommand(*screen);
        EXPECT_TRUE(opened->handled);
        EXPECT_TRUE(details->handled);
    };

    struct Road {
        const char *what;
        bool setupFile;
        QString destination;
        bool earlierRow;  // a courier row of an earlier pre-bill of the tab
    };
    const Road roads[] = {
        {"no setup.INI", false, {}, false},
        {"a printer that is gone", true, "EPSON TM-T20", false},
        {"no setup.INI, an earlier courier row", false, {}, true},
        {"a printer that is gone, an earlier courier row", true, "EPSON TM-T20", true},
    };
    for (const Road &r : roads) {
        SCOPED_TRACE(r.what);
        setup(r.destination);
        if (!r.setupFile) {
            ASSERT_TRUE(QFile::remove(db.root().path() + "/rizav/setup.INI"));
        }
        if (r.earlierRow && db.scalar("select count(*) from delivere").toInt() == 0)
            db.exec("insert into delivere (id, codigo, hora, data, valor, motoboy, cliente, status) values "
                    "(gen_id(delivere, 1), 3, '19:00', '2026-03-08', 45, 45, '55 MARIA SOUZA', ?)",
                    {"COMANDA " + QString::number(tabId)});
        db.exec("update cabmesa set cliente = 55 where id = ?", {tabId});
        // The customer chosen in the details is the tab's as it is chosen;
        // nothing else of the pre-bill and its details is written.
        QStringList tabBefore = support::WholeRow(db, header, {kLabel});
        tabBefore.replaceInStrings(QRegularExpression("^CLIENTE=55$"), "CLIENTE=77");
        const QStringList rowsBefore = support::WholeRows(db, couriers);
        const QByteArray controlBefore = fileBytes(contdeliini::Path());
        const QByteArray feeBefore = fileBytes(entregadorini::Path());

        QStringList whileTold;
        QString writeRefused = "(not tried)";
        support::MessageRecorder messages([&](const QString &text) {
            if (text.startsWith(kPrintErrorHeading)) {
                whileTold = support::WholeRow(other.conn(), header, {kLabel});
                writeRefused = WriteHeaderAtOnce(other.conn(), kLabel);
            }
            return true;
        });
        f5();
        const QStringList told = messages.texts().filter(kPrintErrorHeading);
        ASSERT_FALSE(HasFailure()) << messages.texts().join("|").toStdString();
        ASSERT_EQ(told.size(), 1) << messages.texts().join("|").toStdString();
        EXPECT_TRUE(told[0].contains("não foi impressa")) << told[0].toStdString();
        EXPECT_EQ(whileTold, tabBefore);
        EXPECT_EQ(writeRefused, "");
        EXPECT_EQ(support::WholeRow(db, header, {kLabel}), tabBefore);
        EXPECT_EQ(support::WholeRows(db, couriers), rowsBefore);
        EXPECT_EQ(fileBytes(contdeliini::Path()), controlBefore);
        EXPECT_EQ(fileBytes(entregadorini::Path()), feeBefore);
        EXPECT_EQ(screen->Edit2->text(), "0");
        EXPECT_TRUE(printer.jobs.isEmpty());
        EXPECT_FALSE(QFile::exists(port));
    }

    // Printed: every column as the pre-bill and its details leave it.
    setup("Informa porta");
    support::MessageRecorder messages;
    f5();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(port));
    EXPECT_EQ(Tab("STATUS").toInt(), 1);
    EXPECT_FALSE(Tab("FECHADO").isNull());
    EXPECT_EQ(Tab("CLIMESA").toInt(), 1);
    EXPECT_EQ(Tab("COUVER").toString(), "N");
    EXPECT_EQ(Tab("TAXA").toString(), "N");
    EXPECT_EQ(Tab("OBS").toString(), "TOCAR CAMPAINHA DO F");
    EXPECT_EQ(Tab("VENDEDOR").toInt(), 12);
    EXPECT_EQ(Tab("DELYENTREGA").toInt(), 12);
    EXPECT_DOUBLE_EQ(Tab("DELIVERY").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(Tab("DELYTAXA").toDouble(), 5.0);
    EXPECT_EQ(Tab("PAGADELIVARY").toString(), "02-CARTAO");
    EXPECT_DOUBLE_EQ(Tab("VALORDELIVERY").toDouble(), 60.0);
    EXPECT_EQ(Tab("CLIENTE").toInt(), 77);
    const fb::Result rows = db.query("select codigo, motoboy, status from delivere");
    ASSERT_EQ(rows.rows.size(), 1);  // the earlier row, rewritten
    EXPECT_EQ(rows.rows[0][0].toInt(), 12);
    EXPECT_DOUBLE_EQ(rows.rows[0][1].toDouble(), 50.0);
    EXPECT_EQ(settings::Line(contdeliini::Path(), 0), "000042");
    EXPECT_EQ(settings::Line(entregadorini::Path(), 0), "5,00");
    EXPECT_EQ(screen->Edit2->text(), "12");
}

// The customer chosen with "Clientes" in the delivery details is the tab's
// from then on, written as it is chosen, whatever follows: the details
// confirmed or their window closed by its close box, the pre-bill printed or
// not (a printer that is gone, no setup.INI). The ticket, and the next
// pre-bill's after one not printed, carry that customer's name and address.
// Closed, nothing else of the details is written: no courier row, the fee
// unknown, the control number not issued; not printed, nothing of the
// pre-bill is.
TEST_F(TabDeliveryTest, TheCustomerChosenInTheDetailsIsTheTabsAsItIsChosen) {
    DeliveryTab();
    db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, fax, ref) "
            "values (gen_id(cliente, 1), 77, 'JOSE LIMA', 'AV B 200', 'JARDIM', 'VALINHOS', 'SP', "
            "'19 3333-0000', 'ESQUINA')");
    const QString port = out.filePath("prebill.prn");
    db.root().writeBytes("rizav/portas.INI", Crlf({port}));
    RecordingPrinter printer({"Caixa"}, QString(), {"Caixa"});
    const CustomerSearchAnswers search(QStringLiteral("77"));
    const QStringList customerLines = {"Cliente.:JOSE LIMA", ":AV B 200",      ":JARDIM", ":VALINHOS - SP",
                                       ":19 3333-0000",      "Referenc:ESQUINA"};
    enum class Printing { Prints, PrinterGone, NoSetupFile };
    const auto setPrinting = [&](Printing p) {
        QStringList setup(23);
        setup[3] = "S";
        setup[12] = p == Printing::Prints ? "Informa porta" : "EPSON TM-T20";
        db.root().writeBytes("rizav/setup.INI", Crlf(setup));
        if (p == Printing::NoSetupFile)
            QFile::remove(db.root().path() + "/rizav/setup.INI");
    };
    // A pre-bill of the tab; the details window handed to `details`.
    const auto preBill = [&](std::function<void(TFormDelivere *)> details) {
        TFormFecSimples form(nullptr, kLabel);
        auto shown = support::WhenShown<TFormDelivere>(std::move(details));
        form.BitBtn1Click();
        EXPECT_TRUE(shown->handled);
    };
    const auto ticketCarriesTheCustomer = [&] {
        QFile f(port);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = ansi::Decode(f.readAll()).split("\r\n");
        const int at = int(lines.indexOf(customerLines.first()));
        ASSERT_GE(at, 0) << lines.join("\n").toStdString();
        EXPECT_EQ(lines.mid(at, customerLines.size()), customerLines);
    };
    struct Road {
        const char *what;
        bool confirms;  // "&Confirmar", else the close box
        Printing printing;
    };
    const Road roads[] = {
        {"closed by its close box, printed", false, Printing::Prints},
        {"confirmed, printed", true, Printing::Prints},
        {"closed by its close box, a printer that is gone", false, Printing::PrinterGone},
        {"confirmed, a printer that is gone", true, Printing::PrinterGone},
        {"closed by its close box, no setup.INI", false, Printing::NoSetupFile},
        {"confirmed, no setup.INI", true, Printing::NoSetupFile},
    };
    for (const Road &r : roads) {
        SCOPED_TRACE(r.what);
        const bool prints = r.printing == Printing::Prints;
        db.exec("update cabmesa set cliente = 55, status = 0, delivery = 0 where mesa = ?", {kLabel});
        db.exec("delete from delivere");
        db.root().writeBytes("rizav/contdeli.INI", Crlf({"000041"}));
        QFile::remove(port);
        setPrinting(r.printing);

        support::MessageRecorder messages;
        QVariant chosen;  // the tab's customer as the pick is done, the window still open
        preBill([&](TFormDelivere *d) {
            d->ComboBox2->setCurrentIndex(1);  // CENTRO  R$ 5,00
            d->ComboBox2Exit();
            support::Click(d->SpeedButton4);  // customer 77
            chosen = Tab("CLIENTE");
            if (r.confirms)
                d->BitBtn1->click();
            else
                support::CloseBox(d);
        });
        EXPECT_EQ(chosen.toInt(), 77);
        EXPECT_EQ(messages.texts().filter(kPrintErrorHeading).size(), prints ? 0 : 1)
            << messages.texts().join("|").toStdString();
        EXPECT_EQ(Tab("CLIENTE").toInt(), 77);
        EXPECT_EQ(Tab("STATUS").toInt(), prints ? 1 : 0);
        EXPECT_EQ(settings::Line(contdeliini::Path(), 0), prints && r.confirms ? "000042" : "000041");
        EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), prints && r.confirms ? 1 : 0);
        if (prints) {
            EXPECT_DOUBLE_EQ(Tab("DELIVERY").toDouble(), r.confirms ? 5.0 : 0.01);
            ticketCarriesTheCustomer();
            continue;
        }
        EXPECT_FALSE(QFile::exists(port));
        // The next pre-bill, printed, its details closed with no customer
        // chosen: the customer chosen before.
        setPrinting(Printing::Prints);
        messages.seen.clear();
        preBill([](TFormDelivere *d) { support::CloseBox(d); });
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
        EXPECT_EQ(Tab("STATUS").toInt(), 1);
        EXPECT_EQ(Tab("CLIENTE").toInt(), 77);
        ticketCarriesTheCustomer();
    }
}

// The customer chosen in the details, written on its own: the tab's header
// held by another workstation (its pre-bill sending its ticket) is waited
// for, and the customer written once it is let go; a tab still held when the
// wait ends, or gone, is told and nothing is written.
TEST_F(TabDeliveryTest, TheCustomerChosenWaitsForTheTabAnotherWorkstationHolds) {
    DeliveryTab();
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go" : "held on");
        db.exec("update cabmesa set cliente = 55 where mesa = ?", {kLabel});
        OtherStation other(db.path());
        other.conn().setLockTimeout(letGo ? support::kHangBoundMs / 1000 : 1);
        fb::Transaction hold(db.conn());
        db.conn().execute("select id from cabmesa where mesa = ? with lock", {kLabel}, &hold);
        other.Start([&](TLogon &l) { delivery::RecordTabCustomer(l.Connection(), kLabel, 77); },
                    QStringLiteral("cabmesa"));
        EXPECT_TRUE(other.waited());
        if (letGo)
            hold.commit();
        other.Join();
        if (!letGo)
            hold.rollback();
        EXPECT_EQ(other.failure(), letGo ? QString() : delivery::TabCustomerBusyMessage());
        EXPECT_EQ(Tab("CLIENTE").toInt(), letGo ? 77 : 55);
    }
    db.exec("update cabmesa set cliente = 55 where mesa = ?", {kLabel});
    for (const char *label : {"999999", ""}) {
        SCOPED_TRACE(label);
        try {
            delivery::RecordTabCustomer(db.conn(), label, 77);
            ADD_FAILURE() << "written";
        } catch (const delivery::TabDeliveryRefused &r) {
            EXPECT_EQ(r.message(), delivery::TabNotFoundMessage());
        }
    }
    EXPECT_EQ(Tab("CLIENTE").toInt(), 55);
}

// A delivery recorded whose settings file could not be written after it
// (the fee in Entregador.INI, the control number in contdeli.INI): the
// pre-bill stands, printed, and the cashier is told which file was not
// written and why.
TEST_F(TabDeliveryTest, ASettingsFileNotWrittenAfterThePreBillIsTold) {
    DeliveryTab();
    const QString port = out.filePath("prebill.prn");
    db.root().writeBytes("rizav/portas.INI", Crlf({port}));
    QStringList setup(23);
    setup[3] = "S";
    setup[12] = "Informa porta";
    db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    for (const QString &path : {entregadorini::Path(), contdeliini::Path()}) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        db.exec("update cabmesa set status = 0 where mesa = ?", {kLabel});
        QFile::remove(port);
        db.root().writeBytes("rizav/contdeli.INI", Crlf({"000041"}));
        db.root().writeBytes("rizav/Entregador.INI", Crlf({"3,00"}));
        const support::Unwritable readOnly({path});

        support::MessageRecorder messages;
        TFormFecSimples form(nullptr, kLabel);
        auto details = support::WhenShown<TFormDelivere>([](TFormDelivere *d) {
            d->ComboBox2->setCurrentIndex(1);  // CENTRO  R$ 5,00
            d->ComboBox2Exit();
            d->BitBtn1->click();
        });
        form.BitBtn1Click();
        EXPECT_TRUE(details->handled);
        const QStringList told = messages.texts();
        ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
        EXPECT_TRUE(told[0].startsWith("Não foi possível gravar o arquivo ")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(name)) << told[0].toStdString();
        EXPECT_EQ(Tab("STATUS").toInt(), 1);
        EXPECT_TRUE(QFile::exists(port));
    }
}

// The window's own checks: an amount below the items total is refused with
// the focus kept; closing without confirming writes nothing.
TEST_F(TabDeliveryTest, TheWindowChecksTheAmountAndCloseWritesNothing) {
    DeliveryTab();
    TFormDelivere form;
    form.Edit7->setText(kLabel);
    form.Label5->setText("45,00");
    form.show();
    EXPECT_EQ(form.Label12->text(), "45,00");
    EXPECT_EQ(form.Edit8->text(), "45,00");
    EXPECT_EQ(form.Label10->text(), "0,00");
    form.ComboBox2->setCurrentIndex(2);  // VILA NOVA 7,50
    EXPECT_EQ(form.Label12->text(), "52,50");
    EXPECT_EQ(form.Edit1->text(), "7,50");

    support::MessageRecorder messages;
    form.Edit8->setText("40");
    EXPECT_FALSE(form.Edit8Exit());
    EXPECT_EQ(messages.texts(), QStringList({" Valor inferior ao pedido   "}));
    form.Edit8->setText("50");
    EXPECT_TRUE(form.Edit8Exit());
    EXPECT_EQ(form.Label10->text(), "-2,50");
    form.reject();
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 0);
    EXPECT_FALSE(settings::Exists(contdeliini::Path()));
    EXPECT_TRUE(form.DeliveryWhenText.isEmpty());
}

// "&Confirmar" never records an amount below the items total, whatever
// road reaches it: clicked as the amount typed is left (the amount's check
// refuses it, and the click goes no further), or clicked with the amount
// not left through its field (put there with the focus elsewhere: its
// check does not run, and confirming refuses it with the same message, the
// focus put in the amount). Nothing is written and the window stays open; an
// amount taken is then confirmed. On an X server the clicks and windows go
// through the server and the window manager.
TEST_F(TabDeliveryTest, ConfirmingNeverRecordsAnAmountBelowTheItems) {
    DeliveryTab();
    struct Road {
        const char *name;
        const char *amount;
        bool typed;  // typed in the field, else put there with the focus on the time
    };
    const Road roads[] = {{"typed, then Confirmar clicked", "10", true},
                          {"typed 1, then Confirmar clicked", "1", true},
                          {"put there, then Confirmar clicked", "10", false}};
    for (const Road &r : roads) {
        SCOPED_TRACE(r.name);
        TFormDelivere form;
        form.Edit7->setText(kLabel);
        form.Label5->setText("45,00");
        ASSERT_TRUE(support::ShowActive(&form));
        support::MessageRecorder messages;
        if (r.typed) {
            support::Retype(form.Edit8, QLatin1String(r.amount));
        } else {
            form.MaskEdit2->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            form.Edit8->setText(QLatin1String(r.amount));
        }
        // The message shows, and is answered, as the click is made.
        support::Click(form.BitBtn1);
        (void)support::Answered([&] { return !messages.seen.empty() || !form.isVisible(); }, "the amount's message");
        ASSERT_TRUE(form.isVisible()) << "the window closed: the amount was recorded";
        ASSERT_TRUE(support::WaitGivenBack(&form));
        QApplication::processEvents();
        EXPECT_EQ(messages.texts(), QStringList({" Valor inferior ao pedido   "}));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Edit8->hasFocus());
        EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 0);
        EXPECT_TRUE(Tab("VALORDELIVERY").isNull() || Tab("VALORDELIVERY").toDouble() == 0)
            << Tab("VALORDELIVERY").toString().toStdString();
        form.reject();
    }
    // An amount taken is confirmed, for the pre-bill to write: the window
    // itself writes nothing.
    TFormDelivere form;
    form.Edit7->setText(kLabel);
    form.Label5->setText("45,00");
    ASSERT_TRUE(support::ShowActive(&form));
    support::MessageRecorder messages;
    support::Retype(form.Edit8, QStringLiteral("50"));
    support::Click(form.BitBtn1);
    QApplication::processEvents();
    EXPECT_TRUE(support::Answered([&] { return !form.isVisible(); }, "the window to close, the amount confirmed"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(form.Details.tendered, Money::fromCents(5000));
    EXPECT_EQ(form.Details.courierEntry, "00003 - JOAO");
    EXPECT_TRUE(Tab("VALORDELIVERY").isNull());
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 0);
    EXPECT_FALSE(settings::Exists(contdeliini::Path()));
}

// Characters the database cannot keep never enter the details: an emoji,
// an arrow or ideograms in the first observation line, full-width digits in
// the delivery time; typed, the field stays as it was, pasted, the rest of
// the paste goes in; confirming then takes what the fields hold, and the
// pre-bill's recording stores it.
TEST_F(TabDeliveryTest, TheDetailsTakeNoCharacterTheDatabaseCannotKeep) {
    DeliveryTab();
    struct Case {
        const char *name;
        QLineEdit *TFormDelivere::*field;
        const char *before;
        const char *text;
        bool pasted;
        const char *after;  // what the field then holds: a paste keeps all the database holds
    };
    const Case cases[] = {
        {"observation, emoji typed", &TFormDelivere::Edit2, "PORTAO AZUL", "\U0001F600", false, "PORTAO AZUL"},
        {"observation, emoji pasted", &TFormDelivere::Edit2, "PORTAO AZUL", " \U0001F600 TOCAR", true,
         "  TOCARPORTAO AZUL"},
        {"observation, arrow typed", &TFormDelivere::Edit2, "PORTAO AZUL", "\u2192", false, "PORTAO AZUL"},
        {"observation, arrow pasted", &TFormDelivere::Edit2, "PORTAO AZUL", "\u2192 FUNDOS", true,
         " FUNDOSPORTAO AZUL"},
        {"observation, ideograms typed", &TFormDelivere::Edit2, "PORTAO AZUL", "\u6771\u4EAC", false, "PORTAO AZUL"},
        {"observation, ideograms pasted", &TFormDelivere::Edit2, "PORTAO AZUL", "\u6771\u4EAC", true, "PORTAO AZUL"},
        {"time, full-width digits typed", &TFormDelivere::MaskEdit2, "20:15", "\uFF12\uFF11", false, "20:15"},
        {"time, full-width digits pasted", &TFormDelivere::MaskEdit2, "20:15", "\uFF12\uFF11:\uFF13\uFF10", true,
         "20:15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFormDelivere form;
        form.Edit7->setText(kLabel);
        form.Label5->setText("45,00");
        ASSERT_TRUE(support::ShowActive(&form));
        QLineEdit *field = form.*c.field;
        field->setFocus();
        QApplication::processEvents();
        field->setText(QString::fromUtf8(c.before));
        field->home(false);
        const QString text = QString::fromUtf8(c.text);
        if (c.pasted) {
            QApplication::clipboard()->setText(text);
            support::PressKey(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const int n = text[i].isHighSurrogate() ? 2 : 1;
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
                i += n - 1;
            }
        }
        EXPECT_EQ(field->text(), QString::fromUtf8(c.after));
        support::MessageRecorder messages;
        support::Click(form.BitBtn1);
        ASSERT_TRUE(support::Answered([&] { return !form.isVisible(); }, "the details confirmed"));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(ansi::Representable(form.Details.observation + form.Details.hora));
        Record(form.Details);
        EXPECT_EQ(Tab("OBS").toString(), form.Details.observation.left(20));
    }
}

// An amount above the largest the program takes is told so, naming the
// field and that largest, the amount kept and the focus back in it, as the
// field is left and as "&Confirmar" is clicked; nothing is confirmed. The
// details' own check refuses it alike.
TEST_F(TabDeliveryTest, AnAmountTooLargeIsToldSo) {
    DeliveryTab();
    const QString told = QStringLiteral("Valor muito alto em \"Valor a pagar\": o maior valor aceito é 99999999,99.");
    struct Road {
        const char *name;
        std::function<void(TFormDelivere &)> leave;
    };
    const Road roads[] = {
        {"left by Tab", [](TFormDelivere &f) { support::PressKey(f.Edit8, Qt::Key_Tab); }},
        {"Confirmar clicked", [](TFormDelivere &f) { support::Click(f.BitBtn1); }},
    };
    for (const Road &r : roads) {
        for (const char *amount : {"100000000", "100000000,00", "999999999999"}) {
            SCOPED_TRACE(std::string(r.name) + " / " + amount);
            TFormDelivere form;
            form.Edit7->setText(kLabel);
            form.Label5->setText("45,00");
            ASSERT_TRUE(support::ShowActive(&form));
            support::MessageRecorder messages;
            support::Retype(form.Edit8, QLatin1String(amount));
            r.leave(form);
            ASSERT_TRUE(support::Answered([&] { return !messages.seen.empty(); }, "the amount's message"));
            ASSERT_TRUE(support::WaitGivenBack(&form));
            QApplication::processEvents();
            EXPECT_EQ(messages.texts(), QStringList({told}));
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(form.Edit8->hasFocus());
            EXPECT_EQ(form.Edit8->text(), QLatin1String(amount));
            EXPECT_TRUE(form.DeliveryWhenText.isEmpty());
            form.reject();
        }
    }
    delivery::TabDeliveryInput in = Input("00003 - JOAO", "CENTRO  R$ 5,00");
    in.tendered = Money::fromCents(10'000'000'000LL);
    try {
        delivery::CheckTabDelivery(in);
        ADD_FAILURE() << "taken";
    } catch (const delivery::TabDeliveryRefused &e) {
        EXPECT_EQ(e.message(), told);
        EXPECT_EQ(e.field(), "Edit8");
    }
    in.tendered = Money::fromCents(9'999'999'999LL);
    EXPECT_NO_THROW(delivery::CheckTabDelivery(in));
}

// A key held with Ctrl or Alt steps no item of the district list and
// empties no field: a district typed ("12") stays, and with it the fee, the
// total with the fee and the amount to pay, as the list is left. On an X
// server the keys go through the server.
TEST_F(TabDeliveryTest, AKeyHeldWithCtrlOrAltKeepsTheDistrictAndItsFee) {
    DeliveryTab();
    TFormDelivere form;
    form.Edit7->setText(kLabel);
    form.Label5->setText("45,00");
    ASSERT_TRUE(support::ShowActive(&form));
    ASSERT_TRUE(form.ComboBox2->hasFocus());
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2})  // over the district the window opens with
        support::PressKey(form.ComboBox2, key);
    support::PressKey(form.ComboBox2, Qt::Key_Tab);  // the list left: its fee taken
    EXPECT_TRUE(support::Answered([&] { return !form.ComboBox2->hasFocus(); }, "Tab to leave the list"));
    const auto shown = [&] {
        return QStringList{form.ComboBox2->currentText(), form.Edit1->text(), form.Label12->text(), form.Edit8->text()};
    };
    const QStringList before = shown();
    ASSERT_EQ(before.first(), "12");
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_PageDown, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::ControlModifier},
        {Qt::Key_PageDown, Qt::AltModifier},     {Qt::Key_PageUp, Qt::AltModifier},
        {Qt::Key_Down, Qt::ControlModifier},     {Qt::Key_Up, Qt::ControlModifier},
        {Qt::Key_Home, Qt::ControlModifier},     {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Down, Qt::AltModifier},         {Qt::Key_U, Qt::ControlModifier},
        {Qt::Key_K, Qt::ControlModifier},        {Qt::Key_Backspace, Qt::ControlModifier},
    };
    support::MessageRecorder messages;
    for (const auto &[key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        form.ComboBox2->setFocus(Qt::BacktabFocusReason);
        support::PressKey(form.ComboBox2, Qt::Key_End);
        support::PressKey(form.ComboBox2, key, modifiers);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_TRUE(form.ComboBox2->hasFocus());
        support::PressKey(form.ComboBox2, Qt::Key_Tab);
        EXPECT_TRUE(support::Answered([&] { return !form.ComboBox2->hasFocus(); }, "Tab to leave the list"));
        EXPECT_EQ(shown(), before);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    form.reject();
}

// The amount to pay (Edit8) under the items total is refused as it is left
// for another control of the window: once on Tab and once on Enter, the
// message answered and the focus back on the amount. Another window taking
// the keyboard and the window closed by Alt+F4 leave no field: no message,
// nothing rewritten. The district list's exit (the total with the fee put
// into the amount) runs on leaving it for another control only: another
// window taking the keyboard from it, or the window closing, keeps the
// amount typed. On an X server the keys, the close box and the windows go
// through the server and the window manager. A message beyond those
// expected fails the test as it shows.
TEST_F(TabDeliveryTest, TheAmountAndTheDistrictRunTheirExitAsTheyAreLeftOnly) {
    DeliveryTab();
    const auto anotherWindowTakesTheKeyboard = [](TFormDelivere &form) {
        {
            QWidget other;
            other.setWindowTitle(QStringLiteral("Outro programa"));
            other.resize(200, 100);
            ASSERT_TRUE(support::ShowActive(&other));
            other.close();
        }
        // The keyboard given back to the window.
        form.activateWindow();
        ASSERT_TRUE(support::WaitActive(&form));
    };
    const auto closeBox = [](TFormDelivere &form) { support::CloseBox(&form); };
    struct Leaving {
        const char *name;
        bool fromDistrict;  // the focus on the district list, else on the amount
        const char *typed;  // the amount typed first
        std::function<void(TFormDelivere &)> leave;
        int messages;       // " Valor inferior ao pedido   " shown
        bool closes;
        const char *amountAfter;
        const char *focusAfter;  // where the focus is once done (not when it closes)
    };
    const Leaving leavings[] = {
        {"amount, Tab", false, "10", [](TFormDelivere &f) { support::PressKey(f.Edit8, Qt::Key_Tab); }, 1, false,
         "10", "Edit8"},
        {"amount, Enter", false, "10", [](TFormDelivere &f) { support::PressKey(f.Edit8, Qt::Key_Return); }, 1,
         false, "10", "Edit8"},
        {"amount, another window", false, "10", anotherWindowTakesTheKeyboard, 0, false, "10", "Edit8"},
        {"amount, Alt+F4", false, "10", closeBox, 0, true, "10", ""},
        {"district, another window", true, "50", anotherWindowTakesTheKeyboard, 0, false, "50", "ComboBox2"},
        {"district, Alt+F4", true, "50", closeBox, 0, true, "50", ""},
        {"district, Tab", true, "50", [](TFormDelivere &f) { support::PressKey(f.ComboBox2, Qt::Key_Tab); }, 0,
         false, "45,00", "ComboBox1"},
    };
    for (const Leaving &l : leavings) {
        SCOPED_TRACE(l.name);
        TFormDelivere form;
        form.Edit7->setText(kLabel);
        form.Label5->setText("45,00");
        ASSERT_TRUE(support::ShowActive(&form));
        ASSERT_TRUE(form.ComboBox2->hasFocus());
        int allowed = 0;
        support::MessageRecorder messages([&](const QString &text) {
            if (allowed-- <= 0)
                ADD_FAILURE() << "a message showed where none may: " << text.toStdString();
            return true;
        });
        form.Edit8->setFocus(Qt::TabFocusReason);  // the district left: the amount is the total
        ASSERT_EQ(form.Edit8->text(), "45,00");
        support::Retype(form.Edit8, QLatin1String(l.typed));
        ASSERT_EQ(form.Edit8->text(), l.typed);
        if (l.fromDistrict)
            form.ComboBox2->setFocus(Qt::BacktabFocusReason);  // the amount taken
        ASSERT_TRUE(messages.texts().isEmpty());
        ASSERT_EQ(form.Edit8->text(), l.typed);

        allowed = l.messages;
        l.leave(form);
        ASSERT_FALSE(HasFatalFailure());
        if (l.messages > 0) {
            // The message answered, the window has the keyboard again.
            ASSERT_TRUE(support::WaitUntil([&] { return int(messages.seen.size()) >= l.messages; },
                                           "the message the amount's exit tells"));
            ASSERT_TRUE(support::WaitGivenBack(&form));
        }
        QApplication::processEvents();
        if (l.closes)
            EXPECT_TRUE(support::Answered([&] { return !form.isVisible(); }, "the window to close"));
        else
            EXPECT_TRUE(support::Answered(
                [&] {
                    const auto *focus = form.findChild<QWidget *>(QLatin1String(l.focusAfter));
                    return focus && focus->hasFocus();
                },
                "the focus where the leaving puts it"));
        EXPECT_EQ(messages.texts(), QStringList(l.messages, " Valor inferior ao pedido   "));
        EXPECT_EQ(form.Edit8->text(), l.amountAfter);
        EXPECT_EQ(form.isVisible(), !l.closes);
        if (!l.closes) {
            const auto *focus = form.findChild<QWidget *>(QLatin1String(l.focusAfter));
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(focus->hasFocus()) << "the focus is not on " << l.focusAfter;
            form.reject();
        }
    }
}

} // namespace
