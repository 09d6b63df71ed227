#include "catalog/UnitBusca.h"

#include "catalog/RegisterKit.h"
#include "platform/AnsiText.h"
#include "platform/DataSet.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QAbstractTableModel>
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

constexpr int kWidth = 600;
constexpr int kHeight = 480;
constexpr int kSearchHeight = 70;
constexpr int kDetailHeight = 62;

// Longer search texts than this find nothing (no searched field holds more
// than 50 characters); the pattern then always fits its parameter.
constexpr int kLongestSearch = 250;

// The columns the dialog reads; it never writes.
const QString kColumns = QStringLiteral("NOME, CNPJ, ENDERECO, CIDADE, ESTADO, FONE, CODIGO");

// The listed customers: the grid shows NOME and CNPJ; the rest serves the
// detail label and the choice.
class CustomerRows : public QAbstractTableModel {
public:
    struct Row {
        QString name, cnpj, address, phone, code;
    };
    using QAbstractTableModel::QAbstractTableModel;

    void Fill(const TQuery &query) {
        beginResetModel();
        rows_.clear();
        const auto text = [&query](int r, const char *field) {
            return TField(QString(), query.Value(r, QLatin1String(field))).AsString();
        };
        for (int r = 0; r < query.RecordCount(); ++r)
            rows_.push_back({text(r, "NOME"), text(r, "CNPJ"), text(r, "ENDERECO"), text(r, "FONE"),
                             text(r, "CODIGO")});
        endResetModel();
    }
    void Clear() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    const Row *At(int row) const { return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const Row &row = rows_[index.row()];
        return index.column() == 0 ? row.name : row.cnpj;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("NOME") : QStringLiteral("CNPJ");
        if (role == kFieldLengthRole)
            return section == 0 ? 40 : 18;
        return {};
    }

private:
    QVector<Row> rows_;
};

} // namespace

TFormBusca::TFormBusca(QWidget *parent) : QDialog(parent), Pesquisa(new TQuery(QStringLiteral("Pesquisa"))) {
    const regkit::ThemedFrame frame = regkit::MakeThemedFrame(
        this, "FormBusca", QStringLiteral("Busca"), QStringLiteral("Pesquisa de Clientes"), QSize(kWidth, kHeight));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    SpeedButton1 = regkit::MakeCloseButton(Panel2, "SpeedButton1");

    const QRect body = frame.body;

    // The search text and the field searched.
    Panel3 =
        regkit::MakePanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), kSearchHeight + kDetailHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Digite Pesquisar"), QRect(8, 4, 200, 20));
    Label1->setFont(PixelFont(13, true));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(8, 26, 262, 29));
    Edit1->setFont(PixelFont(16, true));
    Edit1->setToolTip(QStringLiteral("Digite o nome ou somente parte dele"));
    UpperCaseAlways(Edit1);
    Label1->setBuddy(Edit1);
    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(278, 4, body.width() - 284, 56));
    RadioGroup1->setTitle(QStringLiteral("| Tipo de Busca |"));
    RadioGroup1->setFont(PixelFont(13, true));
    RadioNome = MakeButton<QRadioButton>(RadioGroup1, "RadioNome", QStringLiteral("Nome"), QRect(8, 24, 76, 24));
    RadioEndereco = MakeButton<QRadioButton>(RadioGroup1, "RadioEndereco", QStringLiteral("Endereço"),
                                             QRect(86, 24, 106, 24));
    RadioFone = MakeButton<QRadioButton>(RadioGroup1, "RadioFone", QStringLiteral("Telefone"),
                                         QRect(194, 24, RadioGroup1->width() - 198, 24));
    radioButtons_ = new QButtonGroup(this);
    radioButtons_->addButton(RadioNome, 0);
    radioButtons_->addButton(RadioEndereco, 1);
    radioButtons_->addButton(RadioFone, 2);
    RadioNome->setChecked(true);

    Label2 = Child<QLabel>(Panel3, "Label2", QRect(8, kSearchHeight - 6, body.width() - 16, kDetailHeight));
    Label2->setFont(PixelFont(13, true));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setTextFormat(Qt::PlainText);

    // The list.
    model_ = new CustomerRows(this);
    const int gridTop = body.y() + Panel3->height() + 4;
    DBGrid1 = regkit::MakeList(Panel1, "DBGrid1", QRect(body.x(), gridTop, body.width(), body.bottom() + 1 - gridTop),
                               model_);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormBusca::SpeedButton1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { Pick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowDetail(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ShowDetail(); });
    // Enter in the search text goes to the list; Enter in the list picks.
    OnEnter(Edit1, [this] { DBGrid1->setFocus(Qt::TabFocusReason); });
    OnEnter(DBGrid1, [this] { Pick(); });

    // Opening: nothing chosen yet; the first customers by name.
    SelectedCode.clear();
    Reload(QStringLiteral("select first 78 %1 from clientes order by nome").arg(kColumns), {});
    // Changing the field alone does not search again; the next change of the text does.
    connect(Edit1, &QLineEdit::textChanged, this, &TFormBusca::Edit1Change);
}

TFormBusca::~TFormBusca() { delete Pesquisa; }

int TFormBusca::ItemIndex() const { return radioButtons_->checkedId() < 0 ? 0 : radioButtons_->checkedId(); }

QString TFormBusca::CurrentCode() const {
    const QModelIndex current = DBGrid1->currentIndex();
    const auto *row = static_cast<const CustomerRows *>(model_)->At(current.isValid() ? current.row() : -1);
    return row ? row->code : QString();
}

QString TFormBusca::DetailText() const {
    const QModelIndex current = DBGrid1->currentIndex();
    const auto *row = static_cast<const CustomerRows *>(model_)->At(current.isValid() ? current.row() : -1);
    if (!row)
        return QStringLiteral("\n\nCNPJ:    Fone: ");
    return row->name + QLatin1Char('\n') + row->address + QLatin1Char('\n') + QStringLiteral("CNPJ: ") + row->cnpj +
           QStringLiteral("   Fone: ") + row->phone;
}

void TFormBusca::ShowDetail() { Label2->setText(DetailText()); }

void TFormBusca::Reload(const QString &sql, const QVariantList &params) {
    auto *rows = static_cast<CustomerRows *>(model_);
    try {
        Pesquisa->Close();
        Pesquisa->SetSql(sql, params);
        TLogon *dm = Logon();
        if (!dm)
            throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
        Pesquisa->Open(dm->Connection(), dm->CurrentTransaction());
        rows->Fill(*Pesquisa);
    } catch (const fb::Error &e) {
        rows->Clear();
        ShowDatabaseError(e.userMessage());
    }
    if (rows->rowCount() > 0)
        DBGrid1->setCurrentIndex(rows->index(0, 0));
}

void TFormBusca::Edit1Change() {
    const QString text = Edit1->text().toUpper();
    if (!ansi::Representable(text) || text.size() > kLongestSearch) {
        // No stored text holds a character outside the database's code page,
        // nor is any field that long.
        Pesquisa->Close();
        static_cast<CustomerRows *>(model_)->Clear();
        return;
    }
    // The field and its order come from the program, never from the user;
    // the typed text is a bound parameter ("%" and "_" keep their LIKE meaning).
    static const char *const kFields[] = {"nome", "endereco", "fone"};
    const QString field = QLatin1String(kFields[ItemIndex()]);
    Reload(QStringLiteral("SELECT first 78 %1 FROM CLIENTES WHERE %2 LIKE cast(? as varchar(512)) order by %2 ")
               .arg(kColumns, field),
           {QLatin1Char('%') + text + QLatin1Char('%')});
}

void TFormBusca::Pick() {
    SelectedCode = CurrentCode();
    accept();
}

void TFormBusca::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormBusca::FormShow() {
    ApplyTheme(Panel1, {Panel3, DBGrid1}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this);
    ShowDetail();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormBusca::SpeedButton1Click() { reject(); }

void TFormBusca::done(int result) {
    Pesquisa->Close();
    QDialog::done(result);
}
