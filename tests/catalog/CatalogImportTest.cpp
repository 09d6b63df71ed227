// The catalogue importer against a GDOOR-like source database made here (its
// table ESTOQUE): two imports of the same source (no duplicates, refreshed
// names, group texts and prices), groups numbered after the existing ones
// and only the imported products filed; a failing source row leaves the
// catalogue as it was and is named; sources that cannot be used; and the
// window's masked password and moving bar.
#include "catalog/CatalogImport.h"
#include "catalog/UnitImporta.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QLineEdit>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using catalog::ImportRefused;

// QVariant fields let a row carry NULL, written as QVariant(), in any column of the source's
// ESTOQUE.
struct SourceRow {
    QVariant code, description, unit, group, price, cost;
};

// The TestDatabase is the catalogue; the source is a second Firebird file in the same root, kept
// open through the source attachment.
class CatalogImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        sourcePath = db.root().path() + QStringLiteral("/DATAGES.FDB");
        fb::ConnectParams p;
        p.database = sourcePath;
        // Created with a page size of 8192 and the WIN1252 character set, then given its ESTOQUE
        // table.
        source = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
        MakeSourceTable();
    }

    // ESTOQUE anew (rows are read in the order the source keeps them).
    void MakeSourceTable() {
        // "recreate" drops an existing table, so calling this again gives an empty ESTOQUE for
        // each case.
        source->execute(QStringLiteral("recreate table estoque (codigo integer, descricao varchar(60), "
                                       "und varchar(10), grupo varchar(40), preco_venda double precision, "
                                       "preco_custo numeric(15,4))"));
    }

    void AddSource(const std::vector<SourceRow> &rows) {
        for (const SourceRow &r : rows)
            source->execute(QStringLiteral("insert into estoque (codigo, descricao, und, grupo, preco_venda, "
                                           "preco_custo) values (?, ?, ?, ?, ?, ?)"),
                            {r.code, r.description, r.unit, r.group, r.price, r.cost});
    }
    // Groups are rows of tipos, marked active with 'S'; a product's classe holds its group's
    // codigo.
    void AddGroup(int code, const QString &name) {
        db.exec(QStringLiteral("insert into tipos (id, codigo, nome, ativo) values (gen_id(outros, 1), ?, ?, 'S')"),
                {code, name});
    }
    void AddProduct(const QString &code, const QString &name, const QString &unit, const QString &group, int classe,
                    double price, double cost) {
        db.exec(QStringLiteral("insert into produtos (id, codigo, nome, unidade, grupo, classe, valor, custo) "
                               "values (gen_id(produtos, 1), ?, ?, ?, ?, ?, ?, ?)"),
                {code, name, unit, group, classe, price, cost});
    }
    // Every import here uses the same user and password; only the source path comes from the
    // fixture.
    catalog::CatalogImportResult Import() {
        return catalog::ImportCatalog(db.conn(), {sourcePath, QStringLiteral("SYSDBA"), QStringLiteral("segredo")});
    }

    // The catalogue as a user sees it: products and groups, one line each.
    QStringList Catalogue() {
        QStringList lines;
        const fb::Result p = db.query(QStringLiteral(
            "select codigo, nome, unidade, grupo, classe, valor, custo from produtos order by codigo, id"));
        for (const auto &r : p.rows)
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                              QString::number(r[5].toDouble(), 'f', 2), QString::number(r[6].toDouble(), 'f', 2));
        const fb::Result t = db.query(QStringLiteral("select codigo, nome, ativo from tipos order by codigo, id"));
        for (const auto &r : t.rows)
            lines << QStringLiteral("G%1|%2|%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        return lines;
    }

    TestDatabase db;
    QString sourcePath;
    std::unique_ptr<fb::Attachment> source;
};

// Groups 4 and 7 exist already, so new group texts take 8 and 9, in the order the source's rows
// bring them. Of the six rows only 000012 exists, hence 5 inserted and 1 updated. BEBIDAS and
// LANCHES reuse the groups already there.
TEST_F(CatalogImportTest, ImportedTwiceRefreshesWithoutDuplicatesAndNumbersGroupsAfterTheExistingOnes) {
    AddGroup(4, QStringLiteral("BEBIDAS"));
    AddGroup(7, QStringLiteral("LANCHES"));
    AddProduct(QStringLiteral("000012"), QStringLiteral("ANTIGO"), QStringLiteral("KG"), QStringLiteral("OUTRO"), 4,
               10, 3);
    // Not in the source: neither its group nor its group text is touched.
    AddProduct(QStringLiteral("000900"), QStringLiteral("CAFE"), QStringLiteral("UN"), QStringLiteral("SEM TIPO"), 4,
               4, 1);
    AddSource({
        {12, "X-BURGUER ESPECIAL DA CASA COM QUEIJO E BACON", "UNID", "LANCHES", 18.456, 9.999},
        {3, "REFRIGERANTE LATA", "UN", "BEBIDAS", 5.5, 2.1},
        {45, "PUDIM", "UN", "SOBREMESAS GELADAS DA CASA", 7, 3},
        {46, "SORVETE", "UN", "SOBREMESAS GELADAS DA CASA", 6, QVariant()},
        {50, "AGUA", "UNIDADE", "AGUAS", 3, 1},
        {51, QVariant(), "UN", QVariant(), QVariant(), 1},
    });

    const catalog::CatalogImportResult first = Import();
    EXPECT_EQ(first.sourceRows, 6);
    EXPECT_EQ(first.inserted, 5);
    EXPECT_EQ(first.updated, 1);
    EXPECT_EQ(first.groupsCreated, 2);
    // Long names and group texts are cut short, and the cut group text keeps its trailing space.
    // "UNIDADE" becomes "UN". A NULL cost shows as 0.00, and a NULL price or description leaves
    // 0.00 and an empty name.
    const QStringList afterFirst = {
        "000003|REFRIGERANTE LATA|UN|BEBIDAS|4|5.50|2.10",
        // Unit and cost of a product already there stay.
        "000012|X-BURGUER ESPECIAL DA CASA COM QUEIJO E|KG|LANCHES|7|18.46|3.00",
        "000045|PUDIM|UN|SOBREMESAS GELADAS |8|7.00|3.00",
        "000046|SORVETE|UN|SOBREMESAS GELADAS |8|6.00|0.00",
        "000050|AGUA|UN|AGUAS|9|3.00|1.00",
        // No group text: filed nowhere, the new product's class stays 1.
        "000051||UN||1|0.00|1.00",
        "000900|CAFE|UN|SEM TIPO|4|4.00|1.00",
        "G4|BEBIDAS|S",
        "G7|LANCHES|S",
        "G8|SOBREMESAS GELADAS |S",
        "G9|AGUAS|S",
    };
    EXPECT_EQ(Catalogue(), afterFirst);

    // The same source again, with new names and prices: nothing added.
    source->execute(QStringLiteral("update estoque set preco_venda = 6.0, descricao = 'REFRIGERANTE LATA 350ML' "
                                   "where codigo = 3"));
    source->execute(QStringLiteral("update estoque set grupo = 'BEBIDAS' where codigo = 50"));
    // Every source row now exists, so all six are updated and no group is made. Row 50 moves to
    // BEBIDAS, class 4, while group 9 (AGUAS) stays although nothing uses it.
    const catalog::CatalogImportResult second = Import();
    EXPECT_EQ(second.inserted, 0);
    EXPECT_EQ(second.updated, 6);
    EXPECT_EQ(second.groupsCreated, 0);
    QStringList afterSecond = afterFirst;
    // Only 000003 (at index 0) and 000050 (at index 4) change; product 000900 is not in the source
    // and is left alone.
    afterSecond[0] = "000003|REFRIGERANTE LATA 350ML|UN|BEBIDAS|4|6.00|2.10";
    afterSecond[4] = "000050|AGUA|UN|BEBIDAS|4|3.00|1.00";
    EXPECT_EQ(Catalogue(), afterSecond);
}

// Prices whose centavos are below ten keep them in their place.
TEST_F(CatalogImportTest, CentavosBelowTenKeepTheirPlace) {
    // 12.05 must stay 12.05 and not become 12.50. An empty group text files the product under no
    // group, with class 1.
    AddSource({
        {1, "PAO DE QUEIJO", "UN", "", 12.05, 0.07},
        {2, "BALA", "UN", "", 0.07, 0.01},
        {3, "CAFE", "UN", "", 3.5, 1.1},
    });
    Import();
    EXPECT_EQ(Catalogue(), QStringList({"000001|PAO DE QUEIJO|UN||1|12.05|0.07", "000002|BALA|UN||1|0.07|0.01",
                                        "000003|CAFE|UN||1|3.50|1.10"}));
}

// Codes are zero-padded to six digits, longer codes are kept whole, and a negative code puts its
// sign before the padding.
TEST(CatalogImportCodes, ProductCodesHaveSixDigitsAtLeast) {
    const std::pair<qint64, const char *> cases[] = {
        {12, "000012"}, {0, "000000"}, {999999, "999999"}, {1234567, "1234567"}, {-5, "-000005"}};
    for (const auto &[code, text] : cases)
        EXPECT_EQ(catalog::ImportedProductCode(code), text) << code;
}

// Each case puts its bad row third, between good rows that would update product 000001, insert
// another and create groups. The catalogue must still equal the snapshot afterwards, so nothing of
// the import is kept, neither the earlier rows nor new groups.
TEST_F(CatalogImportTest, AFailingRowLeavesTheCatalogueAsItWasAndIsNamed) {
    // The catalogue refuses prices above 1000 (as a database may by a check).
    db.exec(QStringLiteral("alter table produtos add constraint preco_teto check (valor is null or valor <= 1000)"));
    struct Case {
        const char *what;
        SourceRow bad;
        QString named;
    };
    const Case cases[] = {
        {"a price beyond what a price holds", {60, "CARO", "UN", "BEBIDAS", 1e15, 1}, "linha 3 do ESTOQUE de origem (código 000060)"},
        {"no code", {QVariant(), "SEM CODIGO", "UN", "BEBIDAS", 1, 1}, "linha 3 do ESTOQUE de origem n"},
        {"a value the catalogue refuses", {61, "CARO", "UN", "NOVO GRUPO", 2000, 1}, "linha 3 do ESTOQUE de origem (código 000061)"},
        {"a sale price below zero", {62, "NEGATIVO", "UN", "NOVO GRUPO", -5, 1},
         "linha 3 do ESTOQUE de origem (código 000062) não pôde ser importada: o preço de venda não pode ser negativo."},
        {"a cost below zero", {63, "NEGATIVO", "UN", "NOVO GRUPO", 5, -0.01},
         "linha 3 do ESTOQUE de origem (código 000063) não pôde ser importada: o preço de custo não pode ser negativo."},
    };
    AddGroup(2, QStringLiteral("BEBIDAS"));
    AddProduct(QStringLiteral("000001"), QStringLiteral("ANTIGO"), QStringLiteral("UN"), QStringLiteral("BEBIDAS"), 2,
               10, 3);
    const QStringList before = Catalogue();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties ESTOQUE so each case starts from the same four-row source.
        MakeSourceTable();
        AddSource({{1, "NOVO NOME", "UN", "OUTRO GRUPO", 11, 4}, {2, "NOVO", "UN", "MAIS UM", 2, 1}, c.bad,
                   {3, "DEPOIS", "UN", "BEBIDAS", 1, 1}});
        // Reaching ADD_FAILURE means the import went through without being refused.
        try {
            Import();
            ADD_FAILURE() << "imported";
        } catch (const ImportRefused &e) {
            EXPECT_EQ(e.reason(), ImportRefused::Reason::BadRow);
            // Rows are counted from 1 in the source's order, so the bad row is 3. A row with no
            // code is named by its row number alone.
            EXPECT_EQ(e.row(), 3);
            EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("Nada foi importado."))) << e.message().toStdString();
        }
        EXPECT_EQ(Catalogue(), before);
    }
}

TEST_F(CatalogImportTest, SourcesThatCannotBeUsedAreRefusedWithoutShowingThePassword) {
    fb::ConnectParams p;
    p.database = db.root().path() + QStringLiteral("/VAZIO.FDB");
    // A real database without ESTOQUE: opening it works, so the refusal is Unreadable rather than
    // Unreachable.
    fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));  // no ESTOQUE there
    // Files that are no database: text, bytes of no meaning, nothing, a folder.
    const QString root = db.root().path();
    db.root().writeBytes("TEXTO.FDB", "Lista de produtos\r\n1;COCA;5,00\r\n");
    // 64 KiB of bytes from a fixed formula, so the file is the same on every run.
    QByteArray noise(64 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    db.root().writeBytes("RUIDO.FDB", noise);
    db.root().writeBytes("VAZIO0.FDB", QByteArray());
    QDir(root).mkdir(QStringLiteral("PASTA.FDB"));
    // The expected opening message carries the full path of the file it could not open.
    const auto opening = [&](const QString &file) {
        return QStringLiteral("Não foi possível abrir o banco de origem ") + root + u'/' + file;
    };
    const QString unreadable = QStringLiteral(": o arquivo não pôde ser lido como um banco de dados Firebird "
                                              "(confira se é o arquivo do banco e se ele pode ser lido).");
    struct Case {
        QString database;
        ImportRefused::Reason reason;
        QString begins;
        bool whole;  // the message is `begins` and nothing more
    };
    // Only the blank path is NoSource, and only the database without ESTOQUE is Unreadable; every
    // file that is not a usable database is Unreachable. Where whole is set, the message must
    // match exactly.
    const Case cases[] = {
        {"  ", ImportRefused::Reason::NoSource, "Informe o banco de dados de origem", false},
        {root + "/NAOEXISTE.FDB", ImportRefused::Reason::Unreachable,
         opening("NAOEXISTE.FDB") + ": o arquivo não foi encontrado.", true},
        {root + "/TEXTO.FDB", ImportRefused::Reason::Unreachable, opening("TEXTO.FDB") + unreadable, true},
        {root + "/RUIDO.FDB", ImportRefused::Reason::Unreachable,
         opening("RUIDO.FDB") + ": o arquivo não é um banco de dados Firebird.", true},
        {root + "/VAZIO0.FDB", ImportRefused::Reason::Unreachable, opening("VAZIO0.FDB") + unreadable, true},
        {root + "/PASTA.FDB", ImportRefused::Reason::Unreachable, opening("PASTA.FDB") + unreadable, true},
        {p.database, ImportRefused::Reason::Unreadable, "Não foi possível ler a tabela ESTOQUE do banco de origem.",
         false},
    };
    const QStringList before = Catalogue();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        try {
            catalog::ImportCatalog(db.conn(), {c.database, QStringLiteral("SYSDBA"), QStringLiteral("Pw-9f3kq")});
            ADD_FAILURE() << "imported";
        } catch (const ImportRefused &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_TRUE(e.message().startsWith(c.begins)) << e.message().toStdString();
            if (c.whole) {
                EXPECT_EQ(e.message(), c.begins);
            }
            // The password given to the import must never appear in any refusal.
            EXPECT_FALSE(e.message().contains(QStringLiteral("Pw-9f3kq")));
        }
    }
    EXPECT_EQ(Catalogue(), before);
}

TEST_F(CatalogImportTest, WindowMasksThePasswordAndMovesItsBar) {
    // Five rows with group texts A, B, A, C, A, so three groups are expected.
    AddSource({{1, "UM", "UN", "A", 1, 1}, {2, "DOIS", "UN", "B", 2, 1}, {3, "TRES", "UN", "A", 3, 1},
               {4, "QUATRO", "UN", "C", 4, 1}, {5, "CINCO", "UN", "A", 5, 1}});
    TFormImporta form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Importador ");
    EXPECT_EQ(form.Edit3->echoMode(), QLineEdit::Password);

    QList<int> seen;
    // Records every value the bar takes, to check its path after the import.
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { seen << v; });
    QTest::keyClicks(form.Edit2, QStringLiteral("SYSDBA"));
    QTest::keyClicks(form.Edit3, QStringLiteral("segredo"));
    EXPECT_NE(form.Edit3->displayText(), QStringLiteral("segredo"));

    // A wrong path: the reason, the bar back at 0, the window stays.
    form.Edit1->setText(db.root().path() + QStringLiteral("/OUTRO.FDB"));
    QString told;
    // Armed before the click, because the message box appears while the click is handled; the
    // handler reads the text and presses the box's button.
    auto refusal = support::WhenShown<TFormMensagem>([&](TFormMensagem *m) {
        told = m->Message;
        m->BitBtn1->click();
    });
    form.BitBtn1->click();
    EXPECT_TRUE(refusal->handled);
    EXPECT_TRUE(told.startsWith(QStringLiteral("Não foi possível abrir o banco de origem"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("segredo")));
    // After a refusal the bar is back at 0 and the window stays open.
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_TRUE(form.isVisible());

    // The right one: the bar goes through the rows to 100, then the summary.
    seen.clear();
    form.Edit1->setText(sourcePath);
    auto done = support::WhenShown<TFormMensagem>([&](TFormMensagem *m) {
        told = m->Message;
        m->BitBtn1->click();
    });
    form.BitBtn1->click();
    EXPECT_TRUE(done->handled);
    EXPECT_EQ(told, "Importação concluída: 5 produtos lidos, 5 novos, 0 atualizados, 3 grupos criados.");
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.last(), 100);
    // The bar must pass through a value between 0 and 100, never go back, and end at 100.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // A successful import accepts the dialog.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from produtos")).toInt(), 5);
    // From an empty group table: the texts in code order give groups 1, 2, 3.
    EXPECT_EQ(Catalogue(), (QStringList{"000001|UM|UN|A|1|1.00|1.00", "000002|DOIS|UN|B|2|2.00|1.00",
                                        "000003|TRES|UN|A|1|3.00|1.00", "000004|QUATRO|UN|C|3|4.00|1.00",
                                        "000005|CINCO|UN|A|1|5.00|1.00", "G1|A|S", "G2|B|S", "G3|C|S"}));
}

} // namespace
