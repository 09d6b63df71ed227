// Address labels: etiqueta3.INI with and without the file and with bad
// lines, the customers each filter prints, the sheet as placed on paper and
// the window's filter fields and "Confirmar".
#include "reports/MailingLabels.h"
#include "reports/UnitMalaDir.h"
#include "shell/SettingsFiles.h"
#include "ReportFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace reports;

namespace {

class MailingLabelsTest : public reporttest::ReportTest {
protected:
    MailingLabelsTest() {
        Customer(10, "MARIA SILVA", "RUA DAS FLORES 120 APTO 33 BLOCO B", "CAMPINAS", "SP", "13010-000",
                 QDate(1980, 3, 15));
        Customer(11, "JOAO PEREIRA", "AV BRASIL 5", "SANTOS", "SP", "11010-100", QDate(1975, 12, 2));
        Customer(12, "ANA LIMA", "RUA A 1", "SOROCABA", "SP", "18010-000", QDate());
        Customer(13, "   ", "RUA SEM NOME 9", "ITU", "SP", "13300-000", QDate(1990, 3, 1));
        Customer(14, "CARLOS DE OLIVEIRA SANTOS JUNIOR", "RUA B 2", "SAO JOSE DOS CAMPOS", "SP", "12200-000",
                 QDate(1990, 3, 20));
    }
    void Customer(int codigo, const QString &nome, const QString &endereco, const QString &cidade,
                  const QString &estado, const QString &cep, const QDate &nasc) {
        db.exec("insert into clientes (codigo, nome, endereco, cidade, estado, cep, nasc) values (?, ?, ?, ?, ?, ?, ?)",
                {codigo, nome, endereco, cidade, estado, cep, nasc.isValid() ? QVariant(nasc) : QVariant()});
    }
    QStringList Names(MailFilter filter, int value) {
        QStringList names;
        for (const MailLabel &l : MailLabels(db.conn(), filter, value))
            names << l.nome;
        return names;
    }
};

TEST_F(MailingLabelsTest, SettingsFileDefaultsBadLinesAndSave) {
    const QString path = etiqueta3ini::Path();
    EXPECT_TRUE(path.endsWith("/salao/etiqueta3.INI")) << path.toStdString();
    struct Case {
        const char *file;  // nullptr: no file
        const char *height, *margin;
        int labelHeight, topMargin;
    } const cases[] = {
        {nullptr, "95", "7", 95, 7},
        {"120\r\n9\r\n", "120", "9", 120, 9},
        {"12,5\r\nx\r\n", "12,5", "x", 95, 7},   // not whole numbers: defaults
        {"80\r\n", "80", "", 80, 7},             // a missing line shows empty
        {"0\r\n-3\r\n", "0", "-3", 95, 7},       // a label of no height, a margin above the paper
        {"\xEF\xBB\xBF" "100\r\n5\r\n", "100", "5", 100, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        QFile::remove(path);
        if (c.file)
            db.root().writeBytes("salao/etiqueta3.INI", c.file);
        const MailLabelTexts texts = ReadMailLabelTexts();
        EXPECT_EQ(texts.height, c.height);
        EXPECT_EQ(texts.topMargin, c.margin);
        const MailLabelGeometry g = MailLabelGeometryOf(texts);
        EXPECT_EQ(g.labelHeight, c.labelHeight);
        EXPECT_EQ(g.topMarginMm, c.topMargin);
    }
    // Saved trimmed, as typed, whole.
    QString error;
    ASSERT_TRUE(SaveMailLabelTexts({" 9x ", "8 "}, QString(), &error)) << error.toStdString();
    EXPECT_EQ(db.root().readBytes("salao/etiqueta3.INI"), QByteArray("9x\r\n8\r\n"));
}

// Every filter in name order; a blank name never prints; a customer without
// a birth date is nobody's birthday (December included).
TEST_F(MailingLabelsTest, CustomersOfEachFilter) {
    struct Case {
        MailFilter filter;
        int value;
        QStringList names;
    } const cases[] = {
        // CONSUMIDOR: the walk-in customer every database starts with.
        {MailFilter::All, 0, {"ANA LIMA", "CARLOS DE OLIVEIRA SANTOS", "CONSUMIDOR", "JOAO PEREIRA", "MARIA SILVA"}},
        {MailFilter::Birthday, 3, {"CARLOS DE OLIVEIRA SANTOS", "MARIA SILVA"}},
        {MailFilter::Birthday, 12, {"JOAO PEREIRA"}},
        {MailFilter::Birthday, 13, {}},
        {MailFilter::Customer, 11, {"JOAO PEREIRA"}},
        {MailFilter::Customer, 13, {}},
        {MailFilter::Customer, 99, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.filter) * 100 + c.value);
        EXPECT_EQ(Names(c.filter, c.value), c.names);
    }
    EXPECT_EQ(MailFilterOf("00 - Todos os Clientes"), MailFilter::All);
    EXPECT_EQ(MailFilterOf("01 - Filtrar por aniversario"), MailFilter::Birthday);
    EXPECT_EQ(MailFilterOf("02 - Filtrar por cliente (Cod)"), MailFilter::Customer);
    EXPECT_EQ(MailFilterOf("0"), MailFilter::All);
}

// The sheet: A4, one label a band of the label height from the top margin,
// the five texts cut to their widths at their pixel positions in Arial 9.
TEST_F(MailingLabelsTest, SheetAsPlaced) {
    const std::vector<MailLabel> labels = MailLabels(db.conn(), MailFilter::Birthday, 3);
    ASSERT_EQ(labels.size(), 2u);
    const report::Layout layout = MailLabelSheet({100, 9}).layout(labels);
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(layout.paper, report::Paper::A4);
    EXPECT_EQ(layout.margins.top, 9);
    EXPECT_EQ(layout.margins.bottom, 7);
    const double px = 25.4 / 96.0;
    std::vector<const report::PlacedBand *> bands;
    for (const report::PlacedBand &b : layout.pages[0].bands)
        if (b.kind == report::BandKind::Detail)
            bands.push_back(&b);
    ASSERT_EQ(bands.size(), 2u);
    // (left px, top px) -> text, for each label
    const QStringList expected[2] = {
        {"8,8:CARLOS DE OLIVEIRA SANTOS", "8,24:RUA B 2", "8,40:SAO JOSE DOS CA", "184,40:SP", "8,56:12200-000"},
        {"8,8:MARIA SILVA", "8,24:RUA DAS FLORES 120 APTO 3", "8,40:CAMPINAS", "184,40:SP", "8,56:13010-000"},
    };
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(bands[k]->topMm, 9 + k * 100 * px, 0.01);
        EXPECT_NEAR(bands[k]->heightMm, 100 * px, 0.01);
        QStringList placed;
        for (const report::Placed &p : bands[k]->items) {
            placed << QStringLiteral("%1,%2:%3")
                          .arg(qRound((p.rect.left() - 10) / px))
                          .arg(qRound((p.rect.top() - bands[k]->topMm) / px))
                          .arg(p.text);
            EXPECT_EQ(p.font.family, "Arial");
            EXPECT_EQ(p.font.pointSize, 9);
        }
        placed.sort();
        QStringList want = expected[k];
        want.sort();
        EXPECT_EQ(placed, want);
    }
}

// The filter's value field shows for "01" and "02" with its caption and
// starting value; "Confirmar" makes a bad value 0, saves the file as typed
// and previews the labels on the geometry the file gives.
TEST_F(MailingLabelsTest, WindowFiltersAndConfirm) {
    db.root().writeBytes("salao/etiqueta3.INI", "110\r\n");
    TFormMalaDir form;
    EXPECT_EQ(form.windowTitle(), ".: Mala Direta - Etiquetas Endereços :.");
    EXPECT_EQ(form.Edit1->text(), "110");
    EXPECT_EQ(form.Edit6->text(), "");
    EXPECT_EQ(form.ComboBox1->currentText(), "00 - Todos os Clientes");
    EXPECT_TRUE(form.Edit2->isHidden());
    form.BitBtn3->click();
    EXPECT_EQ(form.Edit1->text(), "95");
    EXPECT_EQ(form.Edit6->text(), "7");

    form.show();
    form.ComboBox1->setCurrentIndex(1);
    form.ComboBox1Exit();
    EXPECT_EQ(form.Label5->text(), "Aniversariante do mes ");
    EXPECT_EQ(form.Edit2->text(), "01");
    EXPECT_FALSE(form.Edit2->isHidden());
    form.ComboBox1Enter();
    EXPECT_TRUE(form.Edit2->isHidden());
    form.ComboBox1->setCurrentIndex(2);
    form.ComboBox1Exit();
    EXPECT_EQ(form.Label5->text(), "Codigo do Cliente ");
    EXPECT_EQ(form.Edit2->text(), "0");

    // A code that is no number becomes 0: nobody has it.
    form.Edit2->setText("DOZE");
    form.Edit1->setText(" 1a0 ");
    MailLabelGeometry g;
    EXPECT_TRUE(form.ConfirmLabels(&g).empty());
    EXPECT_EQ(form.Edit2->text(), "0");
    EXPECT_EQ(db.root().readBytes("salao/etiqueta3.INI"), QByteArray("1a0\r\n7\r\n"));
    EXPECT_EQ(g.labelHeight, 95);
    EXPECT_EQ(g.topMarginMm, 7);

    form.Edit2->setText("10");
    form.Edit1->setText("120");
    double height = 0;
    QStringList page;
    auto preview = support::WhenShown<report::TFormPreview>([&](report::TFormPreview *p) {
        page = p->layout().texts();
        for (const report::PlacedBand &b : p->layout().pages[0].bands)
            if (b.kind == report::BandKind::Detail)
                height = b.heightMm;
        p->close();
    });
    form.BitBtn1->click();
    EXPECT_TRUE(preview->handled);
    page.sort();
    EXPECT_EQ(page, (QStringList{"13010-000", "CAMPINAS", "MARIA SILVA", "RUA DAS FLORES 120 APTO 3", "SP"}));
    EXPECT_NEAR(height, 120 * 25.4 / 96.0, 0.01);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
