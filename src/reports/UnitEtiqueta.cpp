/*
 * Prints barcode price labels for a range of product codes. The window prefills the range with the
 * lowest and highest codes, reads the products in that range, turns them into label rows for the
 * chosen copies and labels per row, and shows a Letter or A4 sheet in the preview. A second window
 * edits six sheet offsets (the vertical label distance, four horizontal distances and the top
 * margin) and saves them with SaveAdjustTexts. Integer codes are padded to six digits when their
 * field is left, so the text comparison of the range sees padded codes.
 */
#include "reports/UnitEtiqueta.h"
#include "platform/AnsiText.h"

#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

std::vector<LabelProduct> LabelProducts(fb::Attachment &att, const QString &from, const QString &to,
                                        bool withPrice) {
    // The bounds are bound as text, so codes compare as strings: "42" sorts after "100000" unless
    // it is padded as NormaliseCode does.
    const fb::Result r = ReadRows(
        att, QStringLiteral("select codigo, nome, valor from produtos where codigo between ? and ? order by codigo"),
        {from, to});
    std::vector<LabelProduct> out;
    out.reserve(std::size_t(r.rows.size()));
    // Names are cut to 25 characters. Without the price, the third field is an empty string.
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toString(), row.value(1).toString().left(25),
                       withPrice ? FormatFloat(QStringLiteral("0.00"), row.value(2).toDouble()) : QString()});
    return out;
}

} // namespace reports

using namespace reports;

namespace {

// Returns the lowest code, or the highest when last is set. An empty product table or a database
// error gives an empty string, which leaves the field blank.
QString FirstCode(bool last) {
    try {
        const fb::Result r = ReadRows(DataConnection(), last ? QStringLiteral("select first 1 codigo from produtos order by codigo desc")
                                                             : QStringLiteral("select first 1 codigo from produtos order by codigo"));
        return r.rows.isEmpty() ? QString() : r.rows[0].value(0).toString();
    } catch (const fb::Error &) {
        return QString();
    }
}

// A code typed as an integer becomes six digits; other text is trimmed.
void NormaliseCode(QLineEdit *edit) {
    bool ok = false;
    const qlonglong n = edit->text().trimmed().toLongLong(&ok);
    // Examples: "42" becomes "000042"; "1234567" keeps its seven digits, since 6 is only the
    // minimum width; "-5" and "A12" stay as typed, trimmed.
    edit->setText(ok && n >= 0 ? QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) : edit->text().trimmed());
}

QButtonGroup *Radios(QWidget *parent, const char *name, const QString &title, const QStringList &items,
                     const QRect &geometry, int checked) {
    // The buttons are stacked 22 apart, starting 20 down inside the box. Their ids are their
    // indexes, which callers read back through checkedId.
    auto *box = Child<QGroupBox>(parent, name, geometry);
    box->setTitle(title);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = Child<QRadioButton>(box, "", QRect(8, 20 + 22 * i, geometry.width() - 16, 20));
        b->setText(items[i]);
        group->addButton(b, i);
    }
    // checked must be an index of items, because button() gives no button for any other id.
    group->button(checked)->setChecked(true);
    return group;
}

} // namespace

TFormEtiqueta::TFormEtiqueta(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormEtiqueta", QStringLiteral("Etiquetas Codigo de Barra"),
                                                      QStringLiteral("Etiquetas Codigo de Barra"), QSize(560, 420), 40);
    QFrame *f = FilledPanel(themed.frame, "Panel3", themed.body);
    const int x = 16, y = 12;
    MakeLabel(f, "Label1", QStringLiteral("Codigo"), QRect(x, y, 60, 22));
    Edit1 = Child<QLineEdit>(f, "Edit1", QRect(x + 60, y, 120, 24));
    MakeLabel(f, "Label2", QStringLiteral("a"), QRect(x + 190, y, 20, 22));
    Edit2 = Child<QLineEdit>(f, "Edit2", QRect(x + 210, y, 120, 24));
    CheckBox1 = Child<QCheckBox>(f, "CheckBox1", QRect(x, y + 34, 340, 22));
    CheckBox1->setText(QStringLiteral("Não imprimir com o preço de venda /Marca"));
    MakeLabel(f, "Label3", QStringLiteral("Opção de impressão"), QRect(x, y + 66, 140, 22));
    ComboBox1 = Child<QComboBox>(f, "ComboBox1", QRect(x + 140, y + 66, 120, 24));
    ComboBox1->addItems(CopiesItems());
    // Default id 3 means four labels per row; SheetRows adds 1 to the id to get the count.
    RadioGroup1 = Radios(f, "RadioGroup1", QStringLiteral("| Etiqueta por linha |"),
                         {QStringLiteral("1 p/linha"), QStringLiteral("2 p/linha"), QStringLiteral("3 p/linha"),
                          QStringLiteral("4 p/linha")},
                         QRect(x, y + 100, 160, 112), 3);
    // Default id 0 is Letter; BitBtn2Click treats id 1 as A4.
    RadioGroup2 = Radios(f, "RadioGroup2", QStringLiteral("| Tipo de Papel |"),
                         {QStringLiteral("Folha Carta"), QStringLiteral("Folha A4")}, QRect(x + 180, y + 100, 160, 68), 0);
    auto *companyBox = Child<QGroupBox>(f, "GroupBox1", QRect(x, y + 220, 340, 52));
    companyBox->setTitle(QStringLiteral("| Empresa |"));
    Edit3 = Child<QLineEdit>(companyBox, "Edit3", QRect(8, 20, 324, 24));
    UpperCaseTyping(Edit3);
    // The company line starts as the upper-cased company name, is typed in capitals, and is passed
    // to PrintRows.
    Edit3->setText(ansi::Upper(CompanyName));
    MakeLabel(f, "Label6", QStringLiteral("Modelo da Etiqueta"), QRect(x, y + 282, 130, 22));
    Label7 = MakeLabel(f, "Label7", QStringLiteral("16,93 x 44,45 mm  pimaco 6089"), QRect(x + 130, y + 282, 260, 22));
    BitBtn3 = MakeButton<QPushButton>(f, "BitBtn3", QStringLiteral("Ajustar Etiqueta na folha"), QRect(x + 360, y, 160, 40));
    BitBtn2 = MakeButton<QPushButton>(f, "BitBtn2", QStringLiteral("Confirmar"), QRect(x + 360, y + 250, 160, 40), "dialog-ok");
    BitBtn1 = MakeButton<QPushButton>(f, "BitBtn1", QStringLiteral("Retornar"), QRect(x + 360, y + 300, 160, 40), "go-previous");
    // The range starts out covering the whole product table.
    Edit1->setText(FirstCode(false));
    Edit2->setText(FirstCode(true));
    // Padding runs when a code field loses focus, before Confirmar reads the range.
    OnFieldExit(Edit1, this, [this] { NormaliseCode(Edit1); });
    OnFieldExit(Edit2, this, [this] { NormaliseCode(Edit2); });
    // Enter moves from the first code to the last and on to "Confirmar",
    // which it does not press; the key goes no further.
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { BitBtn2->setFocus(); });
    // ReadLabelGeometry is called on every Confirmar, so settings saved in the adjust window apply
    // to the next sheet.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        TFormAjuEti1 adjust(this);
        adjust.exec();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormEtiqueta::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<PrintedLabelRow> TFormEtiqueta::SheetRows(int *barcodeErrors, QString *firstError) {
    // Uses trimmed codes, and includes the price only when the box is unchecked. The copies index
    // and the labels per row (1 to 4) shape the rows. PrintRows reports, through the two pointers,
    // how many rows lack a barcode and the first reason.
    const std::vector<LabelProduct> products =
        LabelProducts(DataConnection(), Edit1->text().trimmed(), Edit2->text().trimmed(), !CheckBox1->isChecked());
    return PrintRows(LabelRows(products, ComboBox1->currentIndex(), RadioGroup1->checkedId() + 1), Edit3->text(),
                     barcodeErrors, firstError);
}

void TFormEtiqueta::BitBtn2Click() {
    // Disabled so a second click cannot start another sheet. It is enabled again only after a
    // database error, since success closes the window.
    BitBtn2->setEnabled(false);
    std::vector<PrintedLabelRow> rows;
    int failed = 0;
    QString why;
    try {
        rows = SheetRows(&failed, &why);
    } catch (const fb::Error &e) {
        ShowDatabaseError(e.userMessage());
        BitBtn2->setEnabled(true);
        return;
    }
    // Rows without a barcode only raise a warning; the sheet is still previewed with the rows
    // returned.
    if (failed > 0)
        AskUser(QStringLiteral("ATENÇÃO"),
                QStringLiteral("%1 etiqueta(s) sem código de barras:\r\n").arg(failed) + why, QStringLiteral("1"));
    // The geometry is read afresh here, and the paper flag is true only for the A4 button.
    const report::Form<PrintedLabelRow> form = LabelSheetForm(ReadLabelGeometry(), RadioGroup2->checkedId() == 1);
    report::TFormPreview::Preview(this, form.definition, form.rows(rows));
    accept();
}

TFormAjuEti1::TFormAjuEti1(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormAjuEti1", QStringLiteral(".: Ajustar Etiqueta :."),
                                                      QStringLiteral(".: Ajustar Etiqueta :."), QSize(560, 400), 40);
    QFrame *f = FilledPanel(themed.frame, "Panel3", themed.body);
    const int x = 16, y = 8;
    MakeLabel(f, "Label7", QStringLiteral("Coordenadas informadas em Pixels"), QRect(x, y, 360, 20));
    MakeLabel(f, "Label8", QStringLiteral("Somente informar numeros inteiros"), QRect(x, y + 20, 360, 20));
    const QString captions[6] = {
        QStringLiteral("Distância de uma etiqueta para outra (Vertical)"),
        QStringLiteral("Distância da Etiqueta margem para 1 (Horizontal)"),
        QStringLiteral("Distância da Etiqueta 1 para a 2 (Horizontal)"),
        QStringLiteral("Distância da Etiqueta 2 para a 3 (Horizontal)"),
        QStringLiteral("Distância da Etiqueta 3 para a 4 (Horizontal)"),
        QStringLiteral("Alinhamento do top da Etiqueta (Vertical)"),
    };
    // On screen the top margin comes first, then lines 0 to 4.
    const int screenRow[6] = {1, 2, 3, 4, 5, 0};
    for (int k = 0; k < 6; ++k) {
        // Example: the top margin (k = 5, screen row 0) sits at 8 + 48 = 56, and the vertical
        // distance (k = 0) at 92. The edits keep file order both in their names, Edit1 to Edit6,
        // and in Edits.
        const int top = y + 48 + 36 * screenRow[k];
        MakeLabel(f, "", captions[k], QRect(x, top, 380, 24));
        Edits[k] = Child<QLineEdit>(f, QByteArray("Edit").append(QByteArray::number(k + 1)).constData(),
                                    QRect(x + 390, top, 80, 24));
    }
    const QStringList texts = AdjustTexts();
    for (int k = 0; k < 6; ++k)
        Edits[k]->setText(texts.value(k));
    // The buttons sit below the sixth row: 8 + 48 + 216 + 8 = 280.
    const int by = y + 48 + 36 * 6 + 8;
    BitBtn1 = MakeButton<QPushButton>(f, "BitBtn1", QStringLiteral("Confirmar"), QRect(x, by, 140, 36), "dialog-ok");
    BitBtn2 = MakeButton<QPushButton>(f, "BitBtn2", QStringLiteral("Retornar"), QRect(x + 150, by, 140, 36), "go-previous");
    BitBtn3 = MakeButton<QPushButton>(f, "BitBtn3", QStringLiteral("Restaurar Padrão"), QRect(x + 300, by, 160, 36));
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // The defaults only fill the edits; nothing is saved until Confirmar.
        const QStringList d = DefaultAdjustTexts();
        for (int k = 0; k < 6; ++k)
            Edits[k]->setText(d[k]);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        QStringList six;
        for (QLineEdit *e : Edits)
            six << e->text();
        QString error;
        // The six texts go in file order. A failed save shows the reason and keeps the window open
        // with the typed values.
        if (!SaveAdjustTexts(six, QString(), &error)) {
            AskUser(QStringLiteral("ATENÇÃO"), error, QStringLiteral("1"));
            return;
        }
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}
