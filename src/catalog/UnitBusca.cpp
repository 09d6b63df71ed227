/*
 * Searches customers and returns the chosen code in SelectedCode. Each text change restarts a
 * single-shot timer. When the timer fires, Edit1Change capitalizes the text and either clears the
 * list, when the text cannot match, or has CustomerSearch find it by the chosen field. Show runs
 * each search under Guarded, fills model_ and highlights the first row. A change of row or a model
 * reset refreshes the detail label. Pick flushes a waiting search, copies the highlighted code and
 * accepts; done stops the timer however the dialog closes.
 */
#include "catalog/UnitBusca.h"

#include "catalog/CustomerStore.h"
#include "shell/RegisterKit.h"
#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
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
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 480;
constexpr int kSearchHeight = 70;
// The search panel holds the search row plus the detail label: 70 + 62 = 132 px high.
constexpr int kDetailHeight = 62;

// Longer search texts than this find nothing (no searched field holds more
// than 50 characters); the pattern then always fits its parameter.
constexpr int kLongestSearch = 250;

} // namespace

TFormBusca::TFormBusca(QWidget *parent) : QDialog(parent) {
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
    // The ids 0, 1 and 2 are cast straight to CustomerSearch::By in Edit1Change, so they must keep
    // the order of By's values.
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
    model_ = new RowsModel({{QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}},
                            {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 18, {}}},
                           this);
    // The grid starts 4 px below the search panel. Its height reaches the body's last pixel row:
    // QRect::bottom is y + height - 1, hence the + 1.
    const int gridTop = body.y() + Panel3->height() + 4;
    DBGrid1 = regkit::MakeList(Panel1, "DBGrid1", QRect(body.x(), gridTop, body.width(), body.bottom() + 1 - gridTop),
                               model_);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormBusca::SpeedButton1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { Pick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowDetail(); });
    // A refill or a clear may leave the current row number unchanged, so the reset refreshes the
    // detail label too.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ShowDetail(); });
    // Enter in the search text searches and goes to the list; Enter in the list picks.
    OnEnter(Edit1, [this] { Edit1Enter(); });
    OnEnter(DBGrid1, [this] { Pick(); });

    // Typing waits for a pause: every change starts the wait again.
    SearchTimer = new QTimer(this);
    SearchTimer->setSingleShot(true);
    SearchTimer->setInterval(kPauseMs);
    connect(SearchTimer, &QTimer::timeout, this, &TFormBusca::Edit1Change);

    // Opening: nothing chosen yet; the first customers by name.
    SelectedCode.clear();
    search_ = std::make_unique<catalog::CustomerSearch>();
    Show([](catalog::CustomerSearch &s, fb::Attachment &att) { return s.First(att, catalog::CustomerSearch::By::Name); });
    // Changing the field alone does not search again; the next change of the text does.
    connect(Edit1, &QLineEdit::textChanged, SearchTimer, qOverload<>(&QTimer::start));
}

TFormBusca::~TFormBusca() = default;

// checkedId is -1 when no button is checked, which maps to 0, the name search.
int TFormBusca::ItemIndex() const { return radioButtons_->checkedId() < 0 ? 0 : radioButtons_->checkedId(); }

QString TFormBusca::CurrentCode() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // With no highlighted row the code is empty, so Pick then leaves SelectedCode empty.
    return current.isValid() ? model_->Text(current.row(), QStringLiteral("CODIGO")) : QString();
}

QString TFormBusca::DetailText() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // -1 when nothing is highlighted; that row number is then passed on to model_->Text.
    const int row = current.isValid() ? current.row() : -1;
    const auto text = [this, row](const char *field) { return model_->Text(row, QLatin1String(field)); };
    // The name is on the first line, the address on the second, and the tax number and telephone
    // on the third.
    return text("NOME") + QLatin1Char('\n') + text("ENDERECO") + QLatin1Char('\n') + QStringLiteral("CNPJ: ") +
           text("CNPJ") + QStringLiteral("   Fone: ") + text("FONE");
}

void TFormBusca::ShowDetail() { Label2->setText(DetailText()); }

template <class Search> void TFormBusca::Show(Search &&search) {
    // The search callable gets the shared CustomerSearch and the data connection. Only its rows
    // are kept, and a failure clears the list.
    if (!msg::Guarded(this, [&] { model_->Fill(search(*search_, DataConnection()).rows); }))
        model_->Clear();
    // The first row is highlighted so that Enter or a double click has a customer to pick.
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, 0));
}

void TFormBusca::Edit1Change() {
    // Stopping the timer keeps a direct call, from Enter or Pick, from being followed by the same
    // search again after the pause.
    SearchTimer->stop();
    const QString text = ansi::Upper(Edit1->text());
    // An oversized or unrepresentable text clears the list without querying.
    if (!ansi::Representable(text) || text.size() > kLongestSearch) {
        // No stored text holds a character outside the database's code page,
        // nor is any field that long.
        model_->Clear();
        return;
    }
    const auto by = catalog::CustomerSearch::By(ItemIndex());
    Show([by, &text](catalog::CustomerSearch &s, fb::Attachment &att) { return s.Find(att, by, text); });
}

void TFormBusca::Edit1Enter() {
    // Fresh runs before the search, so Enter searches anew instead of reusing earlier state.
    search_->Fresh();
    Edit1Change();
    DBGrid1->setFocus(Qt::TabFocusReason);
}

void TFormBusca::Pick() {
    // A choice made before the pause answers the text typed, not the list
    // of the text before it.
    if (SearchTimer->isActive())
        Edit1Change();
    SelectedCode = CurrentCode();
    accept();
}

void TFormBusca::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs on every show: theming, column fitting, centring and focus are redone each time the
    // dialog appears.
    FormShow();
}

void TFormBusca::FormShow() {
    ApplyTheme(Panel1, {Panel3, DBGrid1}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this);
    // Fills the label for whichever row is already highlighted.
    ShowDetail();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormBusca::SpeedButton1Click() { reject(); }

void TFormBusca::done(int result) {
    // A search still waiting for its pause must not run after the dialog has closed.
    SearchTimer->stop();
    QDialog::done(result);
}
