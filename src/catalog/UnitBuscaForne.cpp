/*
 * Searches suppliers and returns the highlighted one's code. The list opens with FirstSuppliers.
 * Each change of the text runs FindSuppliers at once, with no pause. Reload turns the found
 * suppliers into rows, fills the model under Guarded and highlights the first row. Every way of
 * closing goes through done, which stores the highlighted code, or "0" when there is none, in
 * SelectedCode.
 */
#include "catalog/UnitBuscaForne.h"

#include "shell/RegisterKit.h"
#include "catalog/SupplierStore.h"
#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 430;
constexpr int kSearchHeight = 64;

// A name holds at most 40 characters: longer texts find nothing, and the
// pattern, escapes included, always fits its parameter.
constexpr int kLongestSearch = 250;

// CODIGO has no length, is shown through regkit::PlainCode and is right-aligned. The other columns
// are left-aligned, with lengths 40, 50 and 18.
std::vector<ListColumn> Columns() {
    const auto column = [](const char *field, int length) {
        return ListColumn{QLatin1String(field), QLatin1String(field), length, {}, Qt::AlignLeft | Qt::AlignVCenter};
    };
    std::vector<ListColumn> out{column("CODIGO", 0), column("NOME", 40), column("ENDERECO", 50), column("CNPJ", 18)};
    out[0].text = [](const QVariant &value) { return regkit::PlainCode(value); };
    out[0].alignment = Qt::AlignRight | Qt::AlignVCenter;
    return out;
}

} // namespace

TFormBuscaForne::TFormBuscaForne(QWidget *parent) : QDialog(parent) {
    const regkit::ThemedFrame frame = regkit::MakeThemedFrame(
        this, "FormBuscaForne", QStringLiteral("Busca"), QStringLiteral("Pesquisa Fornecedor"), QSize(kWidth, kHeight));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    SpeedButton1 = regkit::MakeCloseButton(Panel2, "SpeedButton1");

    const QRect body = frame.body;
    Panel3 = regkit::MakePanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), kSearchHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Digite Pesquisar"), QRect(8, 4, 200, 20));
    Label1->setFont(PixelFont(13, true));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(8, 26, 380, 29));
    Edit1->setFont(PixelFont(16, true));
    Edit1->setToolTip(QStringLiteral("Digite o nome ou somente parte dele"));
    UpperCaseAlways(Edit1);
    Label1->setBuddy(Edit1);

    model_ = new RowsModel(Columns(), this);
    const int gridTop = body.y() + kSearchHeight + 4;
    DBGrid1 = regkit::MakeList(Panel1, "DBGrid1", QRect(body.x(), gridTop, body.width(), body.bottom() + 1 - gridTop),
                               model_);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormBuscaForne::SpeedButton1Click);
    // Double click and Enter in the list both accept; done collects the code.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });
    // Enter in the search text goes to the list; Enter in the list closes.
    OnEnter(Edit1, [this] { DBGrid1->setFocus(Qt::TabFocusReason); });
    OnEnter(DBGrid1, [this] { accept(); });

    Reload(catalog::FirstSuppliers);
    // Connected after the first load, so each keystroke from here on queries the database
    // immediately.
    connect(Edit1, &QLineEdit::textChanged, this, &TFormBuscaForne::Edit1Change);
}

void TFormBuscaForne::Reload(const std::function<QVector<catalog::FoundSupplier>(fb::Attachment &)> &search) {
    const auto cells = [](const catalog::FoundSupplier &s) {
        // A supplier without a code gets an empty cell, and CurrentCode then turns it into "0" at
        // close.
        return QVariantList{s.code ? QVariant(*s.code) : QVariant(), s.nome, s.endereco, s.cnpj};
    };
    const bool read = msg::Guarded(this, [&] {
        model_->Fill(RowsOf({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ENDERECO"),
                             QStringLiteral("CNPJ")},
                            search(DataConnection()), cells));
    });
    // A failed read is reported by Guarded and leaves the list empty.
    if (!read)
        model_->Clear();
    // Highlighting the first row gives done a supplier to return even when the user never moves in
    // the list.
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, 0));
}

void TFormBuscaForne::Edit1Change() {
    const QString text = ansi::Upper(Edit1->text());
    // Same cut-off as the customer search: such text finds nothing, so the list is cleared without
    // a query.
    if (!ansi::Representable(text) || text.size() > kLongestSearch) {
        // No name holds a character outside the database's code page, nor
        // is any that long.
        model_->Clear();
        return;
    }
    // Reload calls the lambda before it returns, while text is still in scope.
    Reload([&text](fb::Attachment &att) { return catalog::FindSuppliers(att, text); });
}

QString TFormBuscaForne::CurrentCode() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // A row past the end of the model is treated as no row.
    if (!current.isValid() || current.row() >= model_->rowCount())
        return QString();
    return regkit::PlainCode(model_->Value(current.row(), QStringLiteral("CODIGO")));
}

void TFormBuscaForne::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormBuscaForne::FormShow() {
    ApplyTheme(Panel1, {Panel3, DBGrid1}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

// The close button accepts instead of rejecting, but the result makes no difference to
// SelectedCode, which done fills either way.
void TFormBuscaForne::SpeedButton1Click() { accept(); }

void TFormBuscaForne::done(int result) {
    // Every way of closing returns the highlighted supplier.
    const QString code = CurrentCode();
    // An empty list, or a supplier without a code, leaves SelectedCode as "0".
    SelectedCode = code.isEmpty() ? QStringLiteral("0") : code;
    QDialog::done(result);
}
