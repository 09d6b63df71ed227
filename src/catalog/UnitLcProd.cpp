/*
 * Builds the product finder: a search line with a name/code choice, two large labels echoing the
 * highlighted row, and a three-column list fed by a RowsModel. Every listing goes through Reload,
 * which runs a ProductStore read under msg::Guarded, empties the list when that fails and
 * highlights the first row. The model reset and each change of current row refresh the two labels.
 * However the dialog ends, done calls FormClose once per showing, which copies the highlighted
 * code into SelectedCode and PickedItemText. FindProductCode runs the whole cycle and reads
 * SelectedCode after the dialog is destroyed.
 */
#include "catalog/UnitLcProd.h"

#include "catalog/ProductStore.h"
#include "shell/RegisterKit.h"
#include "platform/AnsiText.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVector>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 500;
constexpr int kSearchHeight = 64;
constexpr int kCurrentHeight = 40;

// Longer search texts than this find nothing (a name holds at most 40
// characters); the pattern, escapes included, then fits its parameter.
constexpr int kLongestSearch = 250;
// Products listed on opening (by name) and for a search text.
constexpr int kFirstListed = 20;
constexpr int kSearchListed = 25;

// CODIGO, NOME and VALOR of the listed products, as the rows of the list.
fb::Result ProductRows(const QVector<catalog::ProductLine> &lines) {
    // The column names given here are the ones the model's columns, ShowCurrent and CurrentCode
    // look rows up by, so they must stay in step.
    return RowsOf({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR")}, lines,
                  [](const catalog::ProductLine &line) { return QVariantList{line.code, line.name, line.price}; });
}

} // namespace

TFormLcPro::TFormLcPro(QWidget *parent) : QDialog(parent) {
    const regkit::ThemedFrame frame =
        regkit::MakeThemedFrame(this, "FormLcPro", QStringLiteral("Localiza Produto"),
                                QStringLiteral("Pesquisa Produtos"), QSize(kWidth, kHeight));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    SpeedButton2 = regkit::MakeCloseButton(Panel2, "SpeedButton2");

    const QRect body = frame.body;

    // The search line and the choice of field.
    Panel3 = regkit::MakePanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), kSearchHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Digite"), QRect(8, 18, 60, 29));
    Label1->setFont(PixelFont(15, true));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(70, 18, 250, 29));
    Edit1->setFont(PixelFont(16, true));
    UpperCaseAlways(Edit1);
    Label1->setBuddy(Edit1);
    // The width body.width() - 338 runs the group from x = 330 to 8 px short of the panel's right
    // edge, so the group always ends 8 px before it.
    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(330, 4, body.width() - 338, 56));
    RadioGroup1->setTitle(QStringLiteral("| Localiza Produto |"));
    RadioGroup1->setFont(PixelFont(13, true));
    RadioNome = MakeButton<QRadioButton>(RadioGroup1, "RadioNome", QStringLiteral("Nome"), QRect(10, 24, 90, 24));
    RadioCodigo = MakeButton<QRadioButton>(RadioGroup1, "RadioCodigo", QStringLiteral("Codigo"),
                                           QRect(RadioGroup1->width() / 2 + 4, 24, 90, 24));
    // The ids 0 and 1 match ItemIndex, and a QButtonGroup is exclusive by default, so only one of
    // the two can be checked.
    radioButtons_ = new QButtonGroup(this);
    radioButtons_->addButton(RadioNome, 0);
    radioButtons_->addButton(RadioCodigo, 1);

    // The highlighted product, in large letters.
    const int currentTop = body.y() + kSearchHeight;
    DBText1 = Child<QLabel>(Panel1, "DBText1", QRect(body.x(), currentTop, 150, kCurrentHeight));
    DBText2 = Child<QLabel>(Panel1, "DBText2",
                            QRect(body.x() + 154, currentTop, body.width() - 154, kCurrentHeight));
    for (QLabel *text : {DBText1, DBText2}) {
        text->setFont(PixelFont(20, true));
        text->setFrameShape(QFrame::Panel);
        text->setFrameShadow(QFrame::Sunken);
        text->setAutoFillBackground(true);
        text->setBackgroundRole(QPalette::Base);
        text->setIndent(4);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    // The list.
    model_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, {}},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 0, {}},
                            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0,
                             [](const QVariant &price) {
                                 // A null price shows blank rather than "0.00"; any other value is
                                 // shown with two decimals, so 12.5 shows as "12.50".
                                 return price.isNull() ? QString()
                                                       : FormatFloat(QStringLiteral("0.00"),
                                                                     TField(QString(), price).AsFloat());
                             },
                             Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    // The list starts 4 px under the current-product labels and reaches the body's last row; the +
    // 1 is needed because QRect::bottom() is top + height - 1.
    const int gridTop = currentTop + kCurrentHeight + 4;
    DBGrid1 = regkit::MakeList(Panel1, "DBGrid1", QRect(body.x(), gridTop, body.width(), body.bottom() + 1 - gridTop),
                               model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 288);

    connect(SpeedButton2, &QToolButton::clicked, this, &TFormLcPro::SpeedButton2Click);
    // A double click accepts, which passes through done, so the highlighted code is handed back.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowCurrent(); });
    // After Fill or Clear the old current index is gone, so the labels are refreshed here too;
    // with no current row ShowCurrent asks the model for row -1.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ShowCurrent(); });
    // Enter in the search text goes to the list; Enter in the list closes.
    OnEnter(Edit1, [this] { DBGrid1->setFocus(Qt::TabFocusReason); });
    OnEnter(DBGrid1, [this] { accept(); });

    // FormCreate runs before textChanged and the toggled signals are connected, so checking "Nome"
    // there starts no search and the first listing stays the by-name one.
    FormCreate();
    connect(Edit1, &QLineEdit::textChanged, this, &TFormLcPro::Edit1Change);
    // Only a change of choice counts, as a click on the chosen item changes nothing.
    connect(RadioNome, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioGroup1Click(); });
    connect(RadioCodigo, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioGroup1Click(); });
}

void TFormLcPro::FormCreate() {
    RadioNome->setChecked(true);
    Reload([](catalog::ProductStore &store) { return store.FirstByName(kFirstListed); });
}

int TFormLcPro::ItemIndex() const { return RadioCodigo->isChecked() ? 1 : 0; }

QString TFormLcPro::CurrentCode() const {
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? model_->Text(current.row(), QStringLiteral("CODIGO")) : QString();
}

// Because the list is emptied when the read fails, rows from an earlier search never stay on
// screen. Highlighting row 0 also fires currentRowChanged, which fills the two labels.
void TFormLcPro::Reload(const std::function<QVector<catalog::ProductLine>(catalog::ProductStore &)> &read) {
    RowsModel *rows = model_;
    if (!msg::Guarded(this, [&] {
            catalog::ProductStore store(Logon()->Connection());
            rows->Fill(ProductRows(read(store)));
        }))
        rows->Clear();
    if (rows->rowCount() > 0)
        DBGrid1->setCurrentIndex(rows->index(0, 0));
}

void TFormLcPro::ShowCurrent() {
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    DBText1->setText(model_->Text(row, QStringLiteral("CODIGO")));
    DBText2->setText(model_->Text(row, QStringLiteral("NOME")));
}

void TFormLcPro::Edit1Change() {
    const QString text = ansi::Upper(Edit1->text());
    if (!ansi::Representable(text) || text.size() > kLongestSearch) {
        // No name or code holds a character outside the database's code
        // page, nor is any that long.
        Logon()->Pesquisa->Close();
        model_->Clear();
        return;
    }
    // The choice is read once, before the read runs; the lambda is called synchronously inside
    // Reload, so its captured references are still alive.
    const bool byName = ItemIndex() == 0;
    Reload([&](catalog::ProductStore &store) {
        // The answer holds at most kSearchListed rows, so a text matching many products lists 25
        // of them.
        return store.Search(regkit::ContainsPattern(text), byName, kSearchListed, false);
    });
}

void TFormLcPro::RadioGroup1Click() {
    if (Edit1->text().isEmpty())
        Edit1Change();  // an empty text lists the products all the same
    else
        Edit1->clear();
}

void TFormLcPro::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Rearms the once-only FormClose in done for each showing of the dialog.
    closed_ = false;
    FormShow();
}

void TFormLcPro::FormShow() {
    ApplyTheme(Panel1, {Panel3, DBGrid1}, Panel2);
    CenterOnMainWindow(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormLcPro::SpeedButton2Click() { accept(); }

void TFormLcPro::FormClose() {
    const QString code = CurrentCode();
    // A blank highlighted code becomes "0", for example when the list is empty; FindProductCode
    // turns that "0" back into an empty answer.
    SelectedCode = code.trimmed().isEmpty() ? QStringLiteral("0") : code;
    PickedItemText = SelectedCode;
    // The shared query is closed only when a logon object exists.
    if (TLogon *dm = Logon())
        dm->Pesquisa->Close();
}

// Both accept and reject end here, so Esc and the close button return the code as well.
void TFormLcPro::done(int result) {
    // Every way of closing returns the highlighted product, once.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

QString FindProductCode(QWidget *parent) {
    {
        // The inner block destroys the finder before SelectedCode is read; FormClose has already
        // set it during exec.
        TFormLcPro finder(parent);
        finder.exec();
    }
    const QString code = SelectedCode.trimmed();
    return code == QLatin1String("0") ? QString() : code;
}
