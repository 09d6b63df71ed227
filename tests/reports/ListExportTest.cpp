// List export: the exact bytes of the three files, an empty table, fields
// that need quoting read back into the same fields, a failed save, and the
// window's customer button behind the customer register's right.
#include "reports/UnitExpExcel.h"
#include "ReportFixture.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitMensagem.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>

using namespace reports;

namespace {

// A plain reader of the file's format: fields ended by ";", lines by CR LF,
// a field in double quotes may hold ";", CR LF and doubled quotes.
std::vector<QStringList> ReadCsv(const QString &text) {
    // Each completed line lands here as one QStringList; a field reaches the row only when its ";"
    // is read, so a line's last field must be closed by ";" before CR LF.
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // quoted is true only between a field's opening quote and its closing quote, so separators and
    // line ends inside a quoted field stay in the field.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, two quotes in a row are one literal quote and i skips the second; so
            // "MEIA ""GRANDE""" reads back as MEIA "GRANDE".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            EXPECT_TRUE(field.isEmpty()) << "a line ends without its last \";\"";
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text left over after the loop means the last line had no CR LF; empty text gives no rows and
    // passes this check.
    EXPECT_TRUE(row.isEmpty() && field.isEmpty()) << "the last line has no CR LF";
    return rows;
}

class ListExportTest : public reporttest::ReportTest {
protected:
    // The nullable columns take a QVariant, so passing QVariant() stores a database null; MEDIO
    // for product 1 is exported as an empty field this way.
    void Product(int id, const QString &codigo, const QString &nome, const QVariant &valor, const QVariant &classe,
                 const QString &unidade, const QVariant &custo, const QVariant &medio) {
        db.exec("insert into produtos (id, codigo, nome, valor, classe, unidade, custo, medio) "
                "values (?, ?, ?, ?, ?, ?, ?, ?)",
                {id, codigo, nome, valor, classe, unidade, custo, medio});
    }
    // The id is also written as the supplier's code, and every other column is fixed, with FAX
    // left null.
    void Supplier(int id, const QString &nome) {
        db.exec("insert into fornecedor (id, codigo, nome, cidade, estado, cep, fone, fax, estadual, cnpj) "
                "values (?, ?, ?, 'CAMPINAS', 'SP', '13010-000', '(19) 3232-0000', null, 'ISENTO', "
                "'12.345.678/0001-90')",
                {id, id, nome});
    }
    // Every customer shares the same address and document columns; an invalid nasc leaves the
    // birth date empty.
    void Customer(int id, const QString &nome, const QVariant &nasc) {
        db.exec("insert into clientes (id, codigo, nome, cidade, estado, cep, fone, fax, vededor, nasc, rg, cpf) "
                "values (?, ?, ?, 'SÃO PAULO', 'SP', '01001-000', '(11) 5555-0101', '', 2, ?, '12.345.678-9', "
                "'123.456.789-09')",
                {id, id, nome, nasc});
    }
    QByteArray FileBytes(ExportList list) { return db.root().readBytes(ExportFileName(list)); }
};

// The expected bytes show rows in code order, not insert order: product id 2 has code 000001 and
// comes first. Amounts use a decimal comma, a date prints as dd/MM/yy, and accented letters are
// written as one byte each.
TEST_F(ListExportTest, FilesByteForByte) {
    Product(1, "000002", "AÇÚCAR REFINADO", 12.5, 3, "KG", 7, QVariant());
    Product(2, "000001", "REFRIGERANTE LATA", 5, 1, "UN", 2.35, 2.4);
    Supplier(1, "DISTRIBUIDORA SUL");
    Customer(8, "JOÃO DA SILVA", QDate(1985, 3, 7));
    Customer(7, "MARIA SEM DATA", QVariant());

    struct Case {
        ExportList list;
        QByteArray bytes;
    };
    const Case cases[] = {
        {ExportList::Products,
         "CODIGO;NOME;VALOR;GRUPO;UNIDADE;CUSTO;MEDIO;\r\n"
         "000001;REFRIGERANTE LATA;5;1;UN;2,35;2,4;\r\n"
         "000002;A\xC7\xDA" "CAR REFINADO;12,5;3;KG;7;;\r\n"},
        {ExportList::Suppliers,
         "CODIGO;NOME;CIDADE;ESTADO;CEP;FONE;FAX;ESTADUAL;CNPJ;\r\n"
         "1;DISTRIBUIDORA SUL;CAMPINAS;SP;13010-000;(19) 3232-0000;;ISENTO;12.345.678/0001-90;\r\n"},
        {ExportList::Customers,
         "CODIGO;NOME;CIDADE;ESTADO;CEP;FONE;FAX;VEDEDOR;NASC;RG;CPF;\r\n"
         "1;CONSUMIDOR;;;;;;;;;;\r\n"  // the database's own walk-in customer
         "7;MARIA SEM DATA;S\xC3O PAULO;SP;01001-000;(11) 5555-0101;;2;;12.345.678-9;123.456.789-09;\r\n"
         "8;JO\xC3O DA SILVA;S\xC3O PAULO;SP;01001-000;(11) 5555-0101;;2;07/03/85;12.345.678-9;123.456.789-09;\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ExportFileName(c.list).toStdString());
        const ExportOutcome out = ExportListFile(db.conn(), c.list);
        ASSERT_TRUE(out.written) << out.error.toStdString();
        // With no path given, each file is written straight into the fixture's root folder.
        EXPECT_EQ(QFileInfo(out.path).absolutePath(), QFileInfo(db.root().path()).absoluteFilePath());
        EXPECT_EQ(FileBytes(c.list), c.bytes);
    }
    // The customers' file holds personal data: its owner alone reads it.
    namespace fs = std::filesystem;
    // Only the customers' file is checked for owner-only read and write permissions.
    EXPECT_EQ(fs::status(ExportFilePath(ExportList::Customers).toStdString()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ListExportTest, EmptyTableGivesTheHeaderAlone) {
    // The earlier contents must be replaced entirely, so the header is the only line left.
    db.root().writeBytes("listproduto.csv", "an older export\r\n");
    ASSERT_TRUE(ExportListFile(db.conn(), ExportList::Products).written);
    EXPECT_EQ(FileBytes(ExportList::Products), QByteArray("CODIGO;NOME;VALOR;GRUPO;UNIDADE;CUSTO;MEDIO;\r\n"));
}

TEST_F(ListExportTest, FieldsWithSeparatorsReadBackWhole) {
    Product(1, "000001", "PIZZA; MEIA \"GRANDE\"", 45.5, 2, "UN", 20, 20);
    Product(2, "000002", "BOLO\r\nCASEIRO", 30, 2, "UN", 10, 10);
    Product(3, "000003", "SUCO\nLARANJA", 8, 2, "UN", 3, 3);
    Product(4, "000004", "PIZZA; MEIA", 40, 2, "UN", 18, 18);   // a separator alone
    // -1 shows whether the progress callback ran at all; the check at 552 expects its last call to
    // report 100.
    int lastProgress = -1;
    const ExportOutcome out =
        ExportListFile(db.conn(), ExportList::Products, QString(), [&](int pct) { lastProgress = pct; });
    ASSERT_TRUE(out.written);
    EXPECT_EQ(lastProgress, 100);

    const std::vector<QStringList> rows = ReadCsv(QString::fromLatin1(FileBytes(ExportList::Products)));
    // One header line plus the four products gives five rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (QStringList{"000001", "PIZZA; MEIA \"GRANDE\"", "45,5", "2", "UN", "20", "20"}));
    EXPECT_EQ(rows[2], (QStringList{"000002", "BOLO\r\nCASEIRO", "30", "2", "UN", "10", "10"}));
    EXPECT_EQ(rows[3], (QStringList{"000003", "SUCO\nLARANJA", "8", "2", "UN", "3", "3"}));
    EXPECT_EQ(rows[4], (QStringList{"000004", "PIZZA; MEIA", "40", "2", "UN", "18", "18"}));
}

TEST_F(ListExportTest, FailedSaveIsReportedAndWritesNothing) {
    Product(1, "000001", "CAFE", 4, 1, "UN", 1, 1);
    // The name is taken by a folder: nothing can be written there.
    const QString blocked = db.root().path() + QStringLiteral("/bloqueado.csv");
    // mkpath makes a folder with the target file's name, so opening it as a file cannot succeed.
    ASSERT_TRUE(QDir().mkpath(blocked));
    const ExportOutcome out = ExportListFile(db.conn(), ExportList::Products, blocked);
    EXPECT_FALSE(out.written);
    // The message is the same whatever the cause of the failure, including the folder case tested
    // here.
    EXPECT_EQ(out.error, "Erro ao gravar, Arquivo aberto,\r\nfeche o arquivo e tente novamente");
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(ListExportTest, WindowOffersThePreviewAndGuardsCustomers) {
    Customer(7, "MARIA SEM DATA", QVariant());
    TFormExpExcel form;
    form.show();

    // Without the customer register's right, and nobody passing the prompt:
    // no file.
    LoginRights = CurrentRights = 0;
    auto prompt = support::WhenShown<TFormAcessos>([](TFormAcessos *a) { a->SpeedButton2Click(); });
    // This handler clicks BitBtn1 on any TFormMensagem, so it is cancelled at 585 before the
    // question handler below is registered.
    auto refusal = support::WhenShown<TFormMensagem>([](TFormMensagem *m) { m->BitBtn1->click(); });
    EXPECT_FALSE(form.Export(ExportList::Customers));
    EXPECT_TRUE(prompt->handled);
    refusal->cancel();
    EXPECT_FALSE(QFileInfo::exists(ExportFilePath(ExportList::Customers)));

    // With it: the file, the question and the preview of its text.
    LoginRights = CurrentRights = 8;
    QString asked;
    auto question = support::WhenShown<TFormMensagem>([&](TFormMensagem *m) {
        asked = m->Title + u'|' + m->Message;
        m->BitBtn1->click();
    });
    QStringList shown;
    auto preview = ReadPreview(&shown);
    // BitBtn3 runs the customers export, as the path in the expected question shows.
    form.BitBtn3->click();
    EXPECT_TRUE(question->handled);
    EXPECT_EQ(asked, "ATENÇÃO|Arquivo gravado com Sucesso\r\n" +
                         QDir::toNativeSeparators(ExportFilePath(ExportList::Customers)) + "\r\nDeseja Visualizar?");
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(shown.value(0), "CODIGO;NOME;CIDADE;ESTADO;CEP;FONE;FAX;VEDEDOR;NASC;RG;CPF;");
    EXPECT_EQ(shown.value(2),
              QStringLiteral("7;MARIA SEM DATA;SÃO PAULO;SP;01001-000;(11) 5555-0101;;2;;12.345.678-9;123.456.789-09;"));
    // The progress bar is back at 0 once the export and the preview are done.
    EXPECT_EQ(form.ProgressBar1->value(), 0);
}

} // namespace
