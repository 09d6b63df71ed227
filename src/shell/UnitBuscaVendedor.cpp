#include "shell/UnitBuscaVendedor.h"
#include "shell/Messages.h"

#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kTitleHeight = 49;  // Panel1
constexpr int kSearchHeight = 45; // Panel2

// Longer search texts than this find nothing (a name holds at most 30
// characters); the pattern, escapes included, then fits its parameter.
constexpr int kLongestSearch = 250;

} // namespace

TFormBuscaVendedor::TFormBuscaVendedor(QWidget *parent) : QDialog(parent) {
    // The frame is Panel3 and the title bar Panel1.
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormBuscaVendedor", QStringLiteral("Pesquisa Vendedores"),
                         QStringLiteral("Pesquisa Vendedores"), QSize(541, 382), kTitleHeight, "Panel3", "Panel1");
    Panel3 = themed.frame;
    Panel1 = themed.title;
    SpeedButton1 = TitleCloseButton(Panel1, "SpeedButton1", kTitleHeight);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormBuscaVendedor::SpeedButton1Click);

    const QRect &body = themed.body;
    Panel2 = Child<QFrame>(Panel3, "Panel2", QRect(body.x(), body.y(), body.width(), kSearchHeight));
    Label1 = MakeLabel(Panel2, "Label1", QStringLiteral("Digite"), QRect(12, 8, 60, 29));
    Label1->setFont(PixelFont(15, true));
    Edit1 = Child<QLineEdit>(Panel2, "Edit1", QRect(76, 8, 330, 29));
    Edit1->setText(QStringLiteral(" "));
    Edit1->setFont(PixelFont(16, true));
    UpperCaseAlways(Edit1);
    Label1->setBuddy(Edit1);

    // CODIGO is a number, NOME 30 characters.
    model_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, {}},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 30, {}}},
                           this);
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1",
                           QRect(body.x(), body.y() + kSearchHeight, body.width(), body.height() - kSearchHeight),
                           model_);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });
    // Enter in the search text or the list closes the window on the highlighted row.
    OnEnter(Edit1, [this] { accept(); });
    OnEnter(DBGrid1, [this] { accept(); });

    // Creation: the first 30 employees by name.
    Reload(QStringLiteral("select first 30 * from vendedor order by nome"), {});
    connect(Edit1, &QLineEdit::textChanged, this, &TFormBuscaVendedor::Edit1Change);
}

void TFormBuscaVendedor::Reload(const QString &sql, const QVariantList &params) {
    RowsModel *model = model_;
    if (!msg::Guarded(this, [&] {
            TQuery *query = Logon()->PesqBusca;
            query->Close();
            query->SetSql(sql, params);
            query->Open(Logon()->Connection(), Logon()->CurrentTransaction());
            model->Fill(*query);
        }))
        model->Clear();
    if (model->rowCount() > 0)
        DBGrid1->setCurrentIndex(model->index(0, 0));
}

void TFormBuscaVendedor::Edit1Change() {
    const QString text = ansi::Upper(Edit1->text());
    if (!ansi::Representable(text) || text.size() > kLongestSearch) {
        // No name holds a character outside the database's code page, nor
        // is any that long.
        Logon()->PesqBusca->Close();
        model_->Clear();
        return;
    }
    Reload(QStringLiteral("SELECT first 30 * FROM vendedor WHERE NOME LIKE cast(? as varchar(512)) ESCAPE '\\' "
                          "order by nome "),
           {ContainsPattern(text)});
}

void TFormBuscaVendedor::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormBuscaVendedor::FormShow() {
    ApplyTheme(Panel3, {Panel2, DBGrid1}, Panel1);
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this);
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();  // typing replaces the initial blank
}

void TFormBuscaVendedor::SpeedButton1Click() { accept(); }

void TFormBuscaVendedor::done(int result) {
    // Every way of closing returns the highlighted employee.
    const QModelIndex current = DBGrid1->currentIndex();
    SelectedCode = current.isValid() ? model_->Text(current.row(), QStringLiteral("CODIGO")) : QString();
    if (TLogon *dm = Logon())
        dm->PesqBusca->Close();
    QDialog::done(result);
}
