#include "catalog/UnitProd.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

void AddProduct(TestDatabase &db, const QString &code, const QString &name, double price = 0) {
    db.exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, composicao) "
                           "values (gen_id(produtos, 1), ?, ?, ?, 'N')"),
            {code, name, price});
}

// Runs what the window left queued (leaving the code field is handled once
// the focus has moved).
void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::unique_ptr<TFormProd> OpenForm() {
    auto f = std::make_unique<TFormProd>();
    EXPECT_TRUE(support::ShowActive(f.get()));
    Settle();
    return f;
}

// Back to the window, as after a message window closed.
void Activate(TFormProd &f) {
    if (!f.isActiveWindow()) {
        f.activateWindow();
        EXPECT_TRUE(support::WaitActive(&f));
    }
}

// Types the code as a user does and leaves the field with Enter.
void TypeCode(TFormProd &f, const QString &code) {
    Activate(f);
    f.Edit1->setFocus(Qt::MouseFocusReason);
    f.Edit1->selectAll();
    f.Edit1->del();
    QTest::keyClicks(f.Edit1, code);
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    Settle();
}

void Type(QLineEdit *field, const QString &text) {
    field->setFocus(Qt::MouseFocusReason);
    Settle();  // what leaving the previous field does comes first
    field->selectAll();
    field->del();
    QTest::keyClicks(field, text);
}

QVariant Column(TestDatabase &db, const QString &code, const char *column) {
    return db.scalar(QStringLiteral("select %1 from produtos where codigo = ?").arg(QLatin1String(column)), {code});
}

// The row of the list showing the code, or -1.
int ListRow(TFormProd &f, const QString &code) {
    const QAbstractItemModel *m = f.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == code)
            return r;
    return -1;
}

void ClickListRow(TFormProd &f, int row) {
    const QRect cell = f.DBGrid1->visualRect(f.DBGrid1->model()->index(row, 1));
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
}

// The ledger's rows as "code|history|entry", in the order written.
QStringList Ledger(TestDatabase &db) {
    QStringList out;
    for (const auto &r : db.query("select codigo, historico, entrada from estfic order by id").rows)
        out << r[0].toString() + '|' + r[1].toString() + '|' + QString::number(r[2].toDouble());
    return out;
}

} // namespace

TEST(Prod, CreateEditSaveAndReopenWithEveryColumn) {
    TestDatabase db;
    db.exec("insert into tipos (id, codigo, nome, ativo) values (1, 3, 'PIZZAS', 'S')");
    db.exec("insert into tipos (id, codigo, nome, ativo) values (2, 4, 'BEBIDAS', 'S')");
    db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'MOINHO SUL')");
    support::MessageRecorder messages;

    auto f = OpenForm();
    EXPECT_EQ(f->windowTitle(), ".:  Cadastro de Produto  :.");
    EXPECT_EQ(f->Panel2->text(), "Cadastro de Produtos ");
    EXPECT_EQ(f->Edit5->text(), "NORMAL");  // the size names of MOEDA

    TypeCode(*f, "12");
    ASSERT_EQ(messages.texts(), QStringList{"Produto nao Localizado, Cadastra?"});
    EXPECT_EQ(f->Edit1->text(), "000012");
    EXPECT_EQ(f->ShownCode(), "000012");
    EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = '000012' and composicao = 'N'").toInt(), 1);
    EXPECT_EQ(f->focusWidget(), f->DBLookupComboBox1);

    Type(f->DBEdit2, "pizza d'agua");
    f->DBLookupComboBox3->setCurrentIndex(f->DBLookupComboBox3->findText("PIZZAS"));
    Type(f->DBEdit4, "pc");
    f->DBLookupComboBox1->setCurrentIndex(f->DBLookupComboBox1->findText("MOINHO SUL"));
    Type(f->DBEdit11, "2,5");
    Type(f->DBEdit20, "s");
    Type(f->DBEdit14, "a-001");
    Type(f->DBEdit9, "10.25");  // the cost field turns "." into ","
    EXPECT_EQ(f->DBEdit9->text(), "10,25");
    Type(f->DBEdit8, "35,90");
    EXPECT_EQ(f->DBEdit13->text(), "35,90");  // size 2 is the sale price
    Type(f->DBEdit17, "29,90");
    Type(f->DBEdit5, "49,90");
    Type(f->DBEdit6, "42,50");
    Type(f->DBEdit7, "25");
    Type(f->DBEdit16, "19,99");
    Type(f->Edit4, "gigante");
    Type(f->Edit8, "brotinho");
    Type(f->DBEdit3, "5");
    Type(f->DBEdit18, "s");
    f->CheckBox2->setChecked(true);
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();

    EXPECT_EQ(Column(db, "000012", "NOME").toString(), "PIZZA D.AGUA");
    EXPECT_EQ(Column(db, "000012", "CLASSE").toInt(), 3);
    EXPECT_EQ(Column(db, "000012", "UNIDADE").toString(), "PC");
    EXPECT_EQ(Column(db, "000012", "FORNECEDOR").toInt(), 7);
    EXPECT_DOUBLE_EQ(Column(db, "000012", "MINIMO").toDouble(), 2.5);
    EXPECT_EQ(Column(db, "000012", "BALANCA").toString(), "S");
    EXPECT_EQ(Column(db, "000012", "LOCACAO").toString(), "A-001");
    EXPECT_DOUBLE_EQ(Column(db, "000012", "CUSTO").toDouble(), 10.25);
    EXPECT_DOUBLE_EQ(Column(db, "000012", "VALOR").toDouble(), 35.90);
    EXPECT_DOUBLE_EQ(Column(db, "000012", "CUBAGEM").toDouble(), 29.90);
    EXPECT_NEAR(Column(db, "000012", "VFAMILIA").toDouble(), 49.90, 1e-4);
    EXPECT_NEAR(Column(db, "000012", "VGRANDE").toDouble(), 42.50, 1e-4);
    EXPECT_NEAR(Column(db, "000012", "VPEQUENA").toDouble(), 25.00, 1e-4);
    EXPECT_DOUBLE_EQ(Column(db, "000012", "PESO").toDouble(), 19.99);
    EXPECT_EQ(Column(db, "000012", "CLAS").toString(), "5");
    EXPECT_EQ(Column(db, "000012", "COMPOSICAO").toString(), "S");
    EXPECT_EQ(Column(db, "000012", "JUNTAR").toString(), "S");
    EXPECT_EQ(db.scalar("select local from moeda where moeda = 1").toString(), "GIGANTE");
    EXPECT_EQ(db.scalar("select local from moeda where moeda = 5").toString(), "BROTINHO");
    EXPECT_EQ(db.scalar("select local from moeda where moeda = 3").toString(), "GRANDE");

    // No stock row yet: the initial stock box asks for it.
    ASSERT_TRUE(f->Panel9->isVisible());
    EXPECT_EQ(f->Edit3->text(), "0");
    Type(f->Edit3, "abc");
    QTest::mouseClick(f->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(messages.texts().last(), "  Informar valor numerico   ");
    EXPECT_TRUE(f->Panel9->isVisible());
    Type(f->Edit3, "4.5");
    EXPECT_EQ(f->Edit3->text(), "4,5");
    QTest::keyClick(f->Edit3, Qt::Key_Return);  // to "Confirme"
    QTest::keyClick(f->BitBtn3, Qt::Key_Space);
    EXPECT_FALSE(f->Panel9->isVisible());
    const fb::Result stock = db.query("select codigo, data, historico, entrada, saida from estfic");
    ASSERT_EQ(stock.rows.size(), 1u);
    EXPECT_EQ(stock.rows[0][0].toString(), "000012");
    EXPECT_EQ(stock.rows[0][1].toDate(), QDate::currentDate());
    EXPECT_EQ(stock.rows[0][2].toString(), "Estoque Inicial");
    EXPECT_DOUBLE_EQ(stock.rows[0][3].toDouble(), 4.5);
    EXPECT_TRUE(stock.rows[0][4].isNull());
    EXPECT_EQ(f->Label31->text(), "4,5");

    // A second save finds the stock row and does not ask again.
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    EXPECT_FALSE(f->Panel9->isVisible());
    f->close();

    // Reopened, the window shows what was stored.
    auto g = OpenForm();
    EXPECT_EQ(g->Edit1->text(), "000012");
    EXPECT_EQ(g->DBEdit2->text(), "PIZZA D.AGUA");
    EXPECT_EQ(g->DBLookupComboBox3->currentText(), "PIZZAS");
    EXPECT_EQ(g->DBLookupComboBox1->currentText(), "MOINHO SUL");
    EXPECT_EQ(g->DBEdit4->text(), "PC");
    EXPECT_EQ(g->DBEdit11->text(), "2,5");
    EXPECT_EQ(g->DBEdit9->text(), "10,25");
    EXPECT_EQ(g->DBEdit8->text(), "35,90");
    EXPECT_EQ(g->DBEdit17->text(), "29,90");
    EXPECT_EQ(g->DBEdit5->text(), "49,90");
    EXPECT_EQ(g->DBEdit13->text(), "35,90");
    EXPECT_EQ(g->DBEdit6->text(), "42,50");
    EXPECT_EQ(g->DBEdit7->text(), "25,00");
    EXPECT_EQ(g->DBEdit16->text(), "19,99");
    EXPECT_EQ(g->Edit4->text(), "GIGANTE");
    EXPECT_TRUE(g->CheckBox2->isChecked());
    EXPECT_TRUE(g->SpeedButton17->isEnabled());  // a composite opens its composition
    EXPECT_EQ(g->Label31->text(), "4,5");
}

// The initial stock box belongs to the product whose save opened it: the
// quantity goes to that product only, and showing, creating or deleting
// another product closes the box with nothing written.
TEST(Prod, TheInitialStockGoesOnlyToTheProductItWasAskedFor) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = OpenForm();
    TypeCode(*f, "1");
    Type(f->DBEdit2, "CAFE");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(f->Panel9->isVisible());
    ASSERT_EQ(f->focusWidget(), f->Edit3);
    QTest::keyClicks(f->Edit3, "100");

    // Alt+N, Tab, Enter create 000002 while 100 is typed for 000001.
    Activate(*f);
    QTest::keyClick(f->focusWidget(), Qt::Key_N, Qt::AltModifier);
    // A button's shortcut clicks it a moment later, as a key press shows it.
    ASSERT_TRUE(support::WaitUntil([&] { return f->Edit1->text() == "000002"; }));
    Settle();
    // The box is gone as the new code is proposed, before the code is left.
    EXPECT_FALSE(f->Panel9->isVisible());
    EXPECT_EQ(f->focusWidget(), f->Edit1);
    QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
    Settle();
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(f->ShownCode(), "000002");
    EXPECT_FALSE(f->Panel9->isVisible());
    f->BitBtn3Click();  // what "Confirme" of a box left open did
    EXPECT_EQ(Ledger(db), QStringList{});

    // Back on 000001, a save asks again, and the quantity goes to it.
    TypeCode(*f, "1");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(f->Panel9->isVisible());
    QTest::keyClicks(f->Edit3, "100");
    QTest::keyClick(f->Edit3, Qt::Key_Return);
    ASSERT_EQ(f->focusWidget(), f->BitBtn3);
    QTest::keyClick(f->BitBtn3, Qt::Key_Return);
    EXPECT_FALSE(f->Panel9->isVisible());
    EXPECT_EQ(Ledger(db), QStringList{"000001|Estoque Inicial|100"});
    EXPECT_EQ(f->Label31->text(), "100");
    EXPECT_EQ(messages.texts(), QStringList{"Produto nao Localizado, Cadastra?"});
}

TEST(Prod, AnotherProductShownOrTheProductDeletedClosesTheInitialStockBox) {
    const struct {
        const char *road;
        std::function<void(TFormProd &, TestDatabase &)> act;
        const char *message;   // what the user is told, beyond the question of a deletion
    } roads[] = {
        {"a click on another product of the list",
         [](TFormProd &f, TestDatabase &) { ClickListRow(f, ListRow(f, "000002")); }, ""},
        {"another code typed", [](TFormProd &f, TestDatabase &) { TypeCode(f, "2"); }, ""},
        {"the product deleted", [](TFormProd &f, TestDatabase &) { QTest::mouseClick(f.SpeedButton14, Qt::LeftButton); },
         "Deseja Excluir Este Registro ?\n000001 - CAFE"},
        {"the product deleted at another workstation, then \"Confirme\"",
         [](TFormProd &f, TestDatabase &db) {
             db.exec("delete from produtos where codigo = '000001'");
             QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
         },
         "O produto 000001 não existe mais: foi excluído em outra estação.\nO estoque inicial não foi gravado."},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        TestDatabase db;
        AddProduct(db, "000001", "CAFE");
        AddProduct(db, "000002", "PAO");
        support::MessageRecorder messages;
        auto f = OpenForm();
        ASSERT_EQ(f->ShownCode(), "000001");
        QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
        Settle();
        ASSERT_TRUE(f->Panel9->isVisible());
        QTest::keyClicks(f->Edit3, "100");
        r.act(*f, db);
        Settle();
        EXPECT_FALSE(f->Panel9->isVisible());
        f->BitBtn3Click();
        EXPECT_EQ(Ledger(db), QStringList{});
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(r.message));
    }
}

TEST(Prod, CodesTypedIntoTheCodeField) {
    struct Case {
        const char *typed;
        const char *message;   // the one message shown
        const char *stored;    // the code created, or empty
    };
    const Case cases[] = {
        {"7", "Produto nao Localizado, Cadastra?", "000007"},
        {"1234567", "Produto nao Localizado, Cadastra?", "1234567"},
        {" abc ", "Produto nao Localizado, Cadastra?", "ABC"},
        {"0", "Codigo não aceito no Sistema", ""},
        {"000", "Codigo não aceito no Sistema", ""},
        {"prato1", "          Palavra \"PRATO\" é reservado ao sistema         ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TestDatabase db;
        support::MessageRecorder messages;
        auto f = OpenForm();
        TypeCode(*f, QString::fromUtf8(c.typed));
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        const QString stored = QString::fromUtf8(c.stored);
        if (stored.isEmpty()) {
            EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), 0);
        } else {
            EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = ?", {stored}).toInt(), 1);
            EXPECT_EQ(f->Edit1->text(), stored);
        }
    }

    // "Não" creates nothing and leaves the shown product in place; an
    // existing code is shown without a question.
    TestDatabase db;
    AddProduct(db, "000005", "AGUA");
    AddProduct(db, "000009", "BOLO");
    support::MessageRecorder messages([](const QString &) { return false; });
    auto f = OpenForm();
    EXPECT_EQ(f->ShownCode(), "000005");
    TypeCode(*f, "8");
    EXPECT_EQ(messages.texts(), QStringList{"Produto nao Localizado, Cadastra?"});
    EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), 2);
    EXPECT_EQ(f->ShownCode(), "000005");
    TypeCode(*f, "9");
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(f->DBEdit2->text(), "BOLO");
    EXPECT_EQ(f->DBGrid1->currentIndex().row(), ListRow(*f, "000009"));
}

TEST(Prod, NovoProposesTheCodeAfterTheGreatest) {
    // Which code is proposed: ProductStore's tests.
    TestDatabase db;
    AddProduct(db, "000099", "P99");
    auto f = OpenForm();
    QTest::mouseClick(f->SpeedButton13, Qt::LeftButton);
    EXPECT_EQ(f->Edit1->text(), "000100");
    EXPECT_EQ(f->focusWidget(), f->Edit1);
}

TEST(Prod, AFailingSaveSaysSoAndKeepsTheEdits) {
    TestDatabase db;
    AddProduct(db, "000001", "CAFE", 4.5);
    db.exec("create exception E_TESTE 'gravação recusada'");
    db.exec("create trigger PRODUTOS_TESTE for produtos active before update position 0 as "
            "begin if (new.nome = 'RECUSADO') then exception E_TESTE; end");
    support::MessageRecorder messages;
    auto f = OpenForm();
    Type(f->DBEdit2, "recusado");
    Type(f->DBEdit8, "6,75");
    Type(f->Edit4, "OUTRO NOME");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();

    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.texts().first().startsWith("O produto não foi gravado.")) << messages.texts().first().toStdString();
    EXPECT_EQ(f->DBEdit2->text(), "RECUSADO");
    EXPECT_EQ(f->DBEdit8->text(), "6,75");
    EXPECT_EQ(f->Edit4->text(), "OUTRO NOME");
    EXPECT_FALSE(f->Panel9->isVisible());
    EXPECT_EQ(Column(db, "000001", "NOME").toString(), "CAFE");
    EXPECT_DOUBLE_EQ(Column(db, "000001", "VALOR").toDouble(), 4.5);
    EXPECT_EQ(db.scalar("select local from moeda where moeda = 1").toString(), "FAMILIA");  // nothing half-written

    // A unit goes in as a value: "PC" no longer breaks the statement.
    Type(f->DBEdit2, "cafe");
    Type(f->DBEdit4, "pc");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Column(db, "000001", "UNIDADE").toString(), "PC");
    EXPECT_DOUBLE_EQ(Column(db, "000001", "VALOR").toDouble(), 6.75);
    // A price typed with "." before the cents is that price.
    f->Panel9->hide();
    Type(f->DBEdit17, "3.5");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Column(db, "000001", "CUBAGEM").toDouble(), 3.5);
}

// The number fields take "." as the decimal comma, as every money field of
// the program does; any other text is told with the field's name and nothing
// is written.
TEST(Prod, NumberFieldsReadAPointAsTheCommaAndRefuseOtherText) {
    TestDatabase db;
    AddProduct(db, "000001", "CAFE", 4.5);
    const struct {
        const char *typed;
        const char *shown;    // the field as typed
        double stored;        // VALOR afterwards
        const char *message;  // empty: saved without a word
    } cases[] = {
        {"8.50", "8,50", 8.5, ""},
        {"12,75", "12,75", 12.75, ""},
        {"8x", "8x", 12.75, "\"8x\" não é um número (Venda): digite um valor como 8,50.\nNada foi gravado."},
        {"1.234,50", "1,234,50", 12.75,
         "\"1,234,50\" não é um número (Venda): digite um valor como 8,50.\nNada foi gravado."},
    };
    auto f = OpenForm();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        support::MessageRecorder messages;
        f->Panel9->hide();
        Type(f->DBEdit8, c.typed);
        EXPECT_EQ(f->DBEdit8->text(), QString(c.shown));
        EXPECT_EQ(f->DBEdit13->text(), QString(c.shown));  // the pizza table's copy of the price
        QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
        Settle();
        EXPECT_DOUBLE_EQ(Column(db, "000001", "VALOR").toDouble(), c.stored);
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(f->focusWidget(), f->DBEdit8);
        }
    }
}

TEST(Prod, DeletionKeepsEveryProductWithHistory) {
    TestDatabase db;
    AddProduct(db, "000001", "CAFE");
    AddProduct(db, "000002", "PAO");
    AddProduct(db, "000003", "SUCO");
    // 000001 was sold; 000002 only has an initial stock of 0; 000003 had stock.
    db.exec("insert into estfic (id, codigo, data, historico, saida, nfiscal, caixa) "
            "values (gen_id(estfic, 1), '000001', current_date, 'Cli: 1', 1, 10, 1)");
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000002', current_date, 'Estoque Inicial', 0)");
    db.exec("insert into estfic (id, codigo, data, historico, entrada) "
            "values (gen_id(estfic, 1), '000003', current_date, 'Estoque Inicial', 8)");

    bool sayYes = true;
    support::MessageRecorder messages([&](const QString &) { return sayYes; });
    auto f = OpenForm();
    // Which ledger rows keep a product: ProductStore's tests.
    for (const char *code : {"000001"}) {
        SCOPED_TRACE(code);
        messages.seen.clear();
        TypeCode(*f, code);
        QTest::mouseClick(f->SpeedButton14, Qt::LeftButton);
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_TRUE(messages.texts().first().contains("não pode ser excluído")) << messages.texts().first().toStdString();
        EXPECT_TRUE(messages.texts().first().contains(code));
        EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = ?", {code}).toInt(), 1);
        EXPECT_EQ(db.scalar("select count(*) from estfic where codigo = ?", {code}).toInt(), 1);
    }

    // One without movement goes after the question that names it; what was
    // typed into the fields does not change which product that is.
    messages.seen.clear();
    TypeCode(*f, "2");
    Type(f->DBEdit2, "OUTRO");
    QTest::mouseClick(f->SpeedButton14, Qt::LeftButton);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.texts().first(), "Deseja Excluir Este Registro ?\n000002 - PAO");
    EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = '000002'").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from estfic where codigo = '000002'").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), 2);
    EXPECT_EQ(ListRow(*f, "000002"), -1);
    EXPECT_EQ(f->ShownCode(), "000001");

    // "Não" keeps it.
    sayYes = false;
    AddProduct(db, "000004", "BOLO");
    TypeCode(*f, "4");
    QTest::mouseClick(f->SpeedButton14, Qt::LeftButton);
    EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = '000004'").toInt(), 1);
}

TEST(Prod, AlterarImagemStoresTheScaledPicture) {
    TestDatabase db;
    AddProduct(db, "000012", "PIZZA");
    AddProduct(db, "A/B", "TORTO");
    const QString source = db.root().path() + "/escolhida.png";
    QImage image(470, 94, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source));

    support::MessageRecorder messages;
    auto f = OpenForm();
    f->choosePicture = [&](QWidget *) { return source; };
    TypeCode(*f, "12");
    QTest::mouseClick(f->SpeedButton19, Qt::LeftButton);
    const QString stored = db.root().path() + "/rizav/imagens/000012.jpg";
    ASSERT_TRUE(QFileInfo::exists(stored)) << stored.toStdString();
    EXPECT_EQ(QImage(stored).size(), QSize(235, 47));
    ASSERT_FALSE(f->Image4->pixmap().isNull());
    EXPECT_EQ(f->Image4->pixmap().size(), QSize(235, 47));
    EXPECT_TRUE(messages.seen.empty());

    // A file that is no picture leaves the stored one in place.
    f->choosePicture = [&](QWidget *) { return db.root().path() + "/nada.png"; };
    QTest::mouseClick(f->SpeedButton19, Qt::LeftButton);
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(QImage(stored).size(), QSize(235, 47));

    // A code that cannot name a file gets no picture, and says so.
    messages.seen.clear();
    f->choosePicture = [&](QWidget *) { return source; };
    TypeCode(*f, "A/B");
    EXPECT_EQ(f->ShownCode(), "A/B");
    QTest::mouseClick(f->SpeedButton19, Qt::LeftButton);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.texts().first().contains("A/B"));
    EXPECT_EQ(QDir(db.root().path() + "/rizav/imagens").entryList(QDir::Files), QStringList{"000012.jpg"});

    // Cancelling the choice changes nothing.
    messages.seen.clear();
    f->choosePicture = [](QWidget *) { return QString(); };
    TypeCode(*f, "12");
    QTest::mouseClick(f->SpeedButton19, Qt::LeftButton);
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_TRUE(QFileInfo::exists(stored));
}

TEST(Prod, MovingInTheListPostsTheEditsAndTheNavigatorDropsThem) {
    TestDatabase db;
    AddProduct(db, "000001", "AGUA", 3);
    AddProduct(db, "000002", "BOLO", 9);
    AddProduct(db, "000003", "CAFE", 4);
    support::MessageRecorder messages;
    auto f = OpenForm();
    ASSERT_EQ(f->ShownCode(), "000001");

    Type(f->DBEdit2, "agua mineral");
    ClickListRow(*f, ListRow(*f, "000002"));
    EXPECT_EQ(f->ShownCode(), "000002");
    EXPECT_EQ(f->DBEdit2->text(), "BOLO");
    EXPECT_EQ(Column(db, "000001", "NOME").toString(), "AGUA MINERAL");
    EXPECT_EQ(Column(db, "000001", "IPI").toInt(), 7746);
    EXPECT_EQ(f->DBGrid1->model()->index(ListRow(*f, "000001"), 1).data().toString(), "AGUA MINERAL");

    Type(f->DBEdit2, "bolo de milho");
    QTest::mouseClick(f->NavNext, Qt::LeftButton);
    Settle();
    EXPECT_EQ(f->ShownCode(), "000003");
    EXPECT_EQ(Column(db, "000002", "NOME").toString(), "BOLO");

    // A price that is no number is not posted: the product stays shown with it.
    Type(f->DBEdit8, "abc");
    ClickListRow(*f, ListRow(*f, "000001"));
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(f->ShownCode(), "000003");
    EXPECT_EQ(f->DBEdit8->text(), "abc");
    EXPECT_DOUBLE_EQ(Column(db, "000003", "VALOR").toDouble(), 4);
    EXPECT_TRUE(messages.seen.size() == 1u);

    // The quick search by name loads the product picked.
    QTest::mouseClick(f->SpeedButton21, Qt::LeftButton);
    ASSERT_TRUE(f->Panel10->isVisible());
    EXPECT_EQ(f->Label23->text(), "Nome Pesquisa");
    QTest::keyClicks(f->Edit9, "bol");
    ASSERT_EQ(f->DBGrid5->model()->rowCount(), 1);
    QTest::keyClick(f->DBGrid5, Qt::Key_Return);
    EXPECT_FALSE(f->Panel10->isVisible());
    EXPECT_EQ(f->ShownCode(), "000002");
}

TEST(Prod, PizzaOptionAndAccompaniments) {
    TestDatabase db;
    AddProduct(db, "000001", "PIZZA");
    support::MessageRecorder messages;
    auto f = OpenForm();
    ASSERT_TRUE(f->CheckBox1->isChecked());  // VENDA 0 in a new database
    EXPECT_TRUE(f->GroupBoxPizza->isVisible());
    EXPECT_EQ(f->CheckBox1->text(), "Desabilita opção pizzaria");
    // The click leaves the code field: it acts once the code's exit has run.
    QTest::mouseClick(f->CheckBox1, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(f->GroupBoxPizza->isVisible());
    EXPECT_TRUE(f->DBEdit8->isVisible());
    EXPECT_EQ(f->CheckBox1->text(), "Habilita opção pizzaria");
    EXPECT_EQ(db.scalar("select venda from empresa").toInt(), 1);
    f->close();
    auto g = OpenForm();
    EXPECT_FALSE(g->CheckBox1->isChecked());

    Type(g->Edit10, "sem cebola");
    QTest::mouseClick(g->SpeedButton9, Qt::LeftButton);
    EXPECT_TRUE(g->Edit10->text().isEmpty());
    // Enter in the field moves on to the list of lines, keeping the line
    // typed and writing nothing; the button adds it.
    Type(g->Edit10, "borda recheada");
    QTest::keyClick(g->Edit10, Qt::Key_Return);
    Settle();
    EXPECT_EQ(g->Edit10->text(), "BORDA RECHEADA");
    EXPECT_EQ(g->focusWidget(), static_cast<QWidget *>(g->DBGrid3));
    EXPECT_EQ(db.scalar("select count(*) from acompanha").toInt(), 1);
    EXPECT_EQ(g->DBGrid3->model()->rowCount(), 1);
    QTest::mouseClick(g->SpeedButton9, Qt::LeftButton);
    EXPECT_TRUE(g->Edit10->text().isEmpty());
    const fb::Result lines = db.query("select codigo, produto, quant from acompanha order by id");
    ASSERT_EQ(lines.rows.size(), 2u);
    EXPECT_EQ(lines.rows[0][0].toString(), "000001");
    EXPECT_EQ(lines.rows[0][1].toString(), "SEM CEBOLA");
    EXPECT_TRUE(lines.rows[0][2].isNull());
    ASSERT_EQ(g->DBGrid3->model()->rowCount(), 2);
    g->DBGrid3->setCurrentIndex(g->DBGrid3->model()->index(0, 0));
    QTest::mouseClick(g->SpeedButton10, Qt::LeftButton);
    EXPECT_EQ(db.scalar("select list(produto) from acompanha").toString(), "BORDA RECHEADA");
    EXPECT_EQ(g->DBGrid3->model()->rowCount(), 1);
    EXPECT_TRUE(messages.seen.empty());
}

TEST(Prod, AnEmptyCatalogueTellsANewUserToTypeACodeOrPressNovo) {
    const QString hint = QStringLiteral("Digite o código do produto ou clique em Novo");
    {
        TestDatabase db;
        support::MessageRecorder messages;
        auto f = OpenForm();
        EXPECT_TRUE(f->LabelDica->isVisible());
        EXPECT_EQ(f->LabelDica->text(), hint);
        EXPECT_EQ(f->Edit1->placeholderText(), "Digite o código");
        EXPECT_LT(f->Edit1->fontMetrics().horizontalAdvance(f->Edit1->placeholderText()), f->Edit1->width() - 8);
        EXPECT_EQ(f->focusWidget(), f->Edit1);
        // The whole hint is readable beside the code field, clear of the picture.
        const QRect needed = f->LabelDica->fontMetrics().boundingRect(
            QRect(0, 0, f->LabelDica->width(), 1000), Qt::TextWordWrap, hint);
        EXPECT_LE(needed.height(), f->LabelDica->height());
        EXPECT_FALSE(f->LabelDica->geometry().intersects(f->GroupBoxImagem->geometry()));
        EXPECT_FALSE(f->LabelDica->geometry().intersects(f->Edit1->geometry()));

        // The first product created: the hint goes.
        TypeCode(*f, "1");
        EXPECT_EQ(messages.texts(), QStringList{"Produto nao Localizado, Cadastra?"});
        EXPECT_FALSE(f->LabelDica->isVisible());
        EXPECT_TRUE(f->Edit1->placeholderText().isEmpty());
    }
    {
        // Leaving the empty code field still closes the window.
        TestDatabase db;
        auto f = OpenForm();
        f->DBEdit2->setFocus(Qt::MouseFocusReason);
        Settle();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
    {
        // A catalogue with products shows none of it.
        TestDatabase db;
        AddProduct(db, "000001", "CAFE");
        auto f = OpenForm();
        EXPECT_FALSE(f->LabelDica->isVisible());
        EXPECT_TRUE(f->Edit1->placeholderText().isEmpty());
    }
}

// "&Novo" pressed again over what was typed asks first: "Não" keeps the
// typed product, "Sim" drops it; a product the window created and the user
// leaves without saving goes with it, so no product without a name and a
// price is left for a waiter to sell at 0,00. With nothing typed nothing is
// asked.
TEST(Prod, NovoOverTypedTextAsksAndLeavesNoEmptyProduct) {
    const QString question = "O que foi digitado neste produto ainda não foi gravado.\n"
                             "Deseja descartar e cadastrar um novo produto?";
    const struct {
        const char *what;
        const char *typed;  // the name typed, or nothing
        bool drop;          // the answer
    } cases[] = {
        {"nothing typed", nullptr, true},
        {"typed, kept", "SUCO DE UVA", false},
        {"typed, dropped", "SUCO DE UVA", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        AddProduct(db, "000009", "CHA", 3);
        support::MessageRecorder messages([&](const QString &text) { return text != question || c.drop; });
        auto f = OpenForm();
        QTest::mouseClick(f->SpeedButton13, Qt::LeftButton);
        ASSERT_EQ(f->Edit1->text(), "000010");
        QTest::keyClick(f->Edit1, Qt::Key_Return);  // created without a question
        Settle();
        ASSERT_EQ(f->ShownCode(), "000010");
        if (c.typed)
            Type(f->DBEdit2, QString::fromLatin1(c.typed));
        QTest::mouseClick(f->SpeedButton13, Qt::LeftButton);
        Settle();
        EXPECT_EQ(messages.texts(), c.typed ? QStringList{question} : QStringList());
        if (!c.drop) {
            EXPECT_EQ(f->ShownCode(), "000010");
            EXPECT_EQ(f->Edit1->text(), "000010");
            EXPECT_EQ(f->DBEdit2->text(), QString::fromLatin1(c.typed));
            continue;
        }
        EXPECT_EQ(f->DBEdit2->text(), "");
        EXPECT_EQ(f->Edit1->text(), "000010");  // the code of the product dropped, proposed again
        EXPECT_EQ(db.scalar("select count(*) from produtos where codigo = '000010'").toInt(), 0);
        f->close();
        EXPECT_EQ(db.scalar("select list(codigo) from produtos").toString(), "000009");
    }
}

// A product the window created is saved only with a name; closing the
// window drops it while it has none.
TEST(Prod, ANewProductNeedsANameAndIsDroppedWhenLeftWithout) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = OpenForm();
    TypeCode(*f, "15");
    ASSERT_EQ(f->ShownCode(), "000015");
    Type(f->DBEdit8, "7,50");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();
    EXPECT_EQ(messages.texts().last(), "Digite o nome do produto.\nNada foi gravado.");
    EXPECT_EQ(f->focusWidget(), f->DBEdit2);
    EXPECT_TRUE(Column(db, "000015", "VALOR").isNull());
    f->close();
    EXPECT_EQ(db.scalar("select count(*) from produtos").toInt(), 0);
}

// "&Novo" at two workstations proposes one code: the second to create it
// gets the next one and is told; the other's product is left alone.
TEST(Prod, AProposedCodeTakenAtAnotherWorkstationMovesOnAndSaysSo) {
    TestDatabase db;
    AddProduct(db, "000009", "CHA", 3);
    support::MessageRecorder messages;
    auto f = OpenForm();
    QTest::mouseClick(f->SpeedButton13, Qt::LeftButton);
    ASSERT_EQ(f->Edit1->text(), "000010");
    OtherStation other(db.path());
    other.conn().execute("insert into produtos (id, codigo, nome, composicao) values (gen_id(produtos, 1), '000010', "
                         "'DELES', 'N')");

    QTest::keyClick(f->Edit1, Qt::Key_Return);
    Settle();
    EXPECT_EQ(messages.texts(), QStringList{"O código 000010 já foi usado em outra estação.\n"
                                            "O produto foi cadastrado com o código 000011."});
    EXPECT_EQ(f->ShownCode(), "000011");
    EXPECT_EQ(f->Edit1->text(), "000011");
    Type(f->DBEdit2, "MEU");
    QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Column(db, "000010", "NOME").toString(), "DELES");
    EXPECT_EQ(Column(db, "000011", "NOME").toString(), "MEU");
}

// The product shown here is changed at another workstation (its price
// raised): a save here, or the move in the list that posts the edits,
// writes nothing, says so and shows the product as it is now; done again,
// the change goes in beside the other's price.
TEST(Prod, ASaveOverAnotherWorkstationsChangeShowsTheProductAsItIsNow) {
    for (const bool byList : {false, true}) {
        SCOPED_TRACE(byList ? "moving in the list" : "saving");
        TestDatabase db;
        AddProduct(db, "000010", "CAFE", 4.5);
        AddProduct(db, "000011", "CHA", 3);
        support::MessageRecorder messages;
        auto f = OpenForm();
        ClickListRow(*f, ListRow(*f, "000010"));
        ASSERT_EQ(f->ShownCode(), "000010");
        Type(f->DBEdit2, "CAFE EXPRESSO");

        OtherStation other(db.path());
        other.conn().execute("update produtos set valor = 5.5 where codigo = '000010'");

        const auto post = [&] {
            if (byList)
                ClickListRow(*f, ListRow(*f, "000011"));
            else
                QTest::mouseClick(f->SpeedButton18, Qt::LeftButton);
            Settle();
        };
        post();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].contains("O produto 000010 foi alterado em outra estação.\nNada foi gravado: a "
                                                 "tela mostra agora o que está gravado; faça a alteração de novo."))
            << messages.texts()[0].toStdString();
        EXPECT_EQ(f->ShownCode(), "000010");
        EXPECT_EQ(f->DBEdit2->text(), "CAFE");
        EXPECT_EQ(f->DBEdit8->text(), "5,50");
        EXPECT_EQ(Column(db, "000010", "NOME").toString(), "CAFE");

        Type(f->DBEdit2, "CAFE EXPRESSO");
        post();
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(Column(db, "000010", "NOME").toString(), "CAFE EXPRESSO");
        EXPECT_DOUBLE_EQ(Column(db, "000010", "VALOR").toDouble(), 5.5);
        f->Panel9->hide();
    }
}
