#include "catalog/UnitBuscaForne.h"

#include "catalog/RegisterKit.h"
#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 430;
constexpr int kSearchHeight = 64;

// A name holds at most 40 characters: longer texts find nothing, and the
// pattern, escapes included, always fits its parameter.
constexpr int kLongestSearch = 250;

struct Column {
    const char *field;
    int length;  // characters of a text field, 0 for a number
};
const Column kColumns[] = {{"CODIGO", 0}, {"NOME", 40}, {"ENDERECO", 50}, {"CNPJ", 18}};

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

    model_ = new QStandardItemModel(0, int(std::size(kColumns)), this);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        model_->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kColumns[c].field));
        model_->setHeaderData(c, Qt::Horizontal, kColumns[c].length, kFieldLengthRole);
    }
    const int gridTop = body.y() + kSearchHeight + 4;
    DBGrid1 = regkit::MakeList(Panel1, "DBGrid1", QRect(body.x(), gridTop, body.width(), body.bottom() + 1 - gridTop),
                               model_);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormBuscaForne::SpeedButton1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });
    // Enter in the search text goes to the list; Enter in the list closes.
    OnEnter(Edit1, [this] { DBGrid1->setFocus(Qt::TabFocusReason); });
    OnEnter(DBGrid1, [this] { accept(); });

    Reload(QStringLiteral("Select First 20 * from Fornecedor  order by nome"), {});
    connect(Edit1, &QLineEdit::textChanged, this, &TFormBuscaForne::Edit1Change);
}

void TFormBuscaForne::Reload(const QString &sql, const QVariantList &params) {
    model_->removeRows(0, model_->rowCount());
    try {
        TQuery *query = Logon()->Fornecedor;
        query->Close();
        query->SetSql(sql, params);
        query->Open(Logon()->Connection(), Logon()->CurrentTransaction());
        model_->setRowCount(query->RecordCount());
        for (int r = 0; r < query->RecordCount(); ++r) {
            for (int c = 0; c < int(std::size(kColumns)); ++c) {
                const QVariant value = query->Value(r, QString::fromLatin1(kColumns[c].field));
                auto *item = new QStandardItem(c == 0 ? regkit::PlainCode(value)
                                                      : TField(QString(), value).AsString());
                if (c == 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                model_->setItem(r, c, item);
            }
        }
    } catch (const fb::Error &e) {
        model_->removeRows(0, model_->rowCount());
        ShowDatabaseError(e.userMessage());
    }
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, 0));
}

void TFormBuscaForne::Edit1Change() {
    const QString text = Edit1->text().toUpper();
    if (!ansi::Representable(text) || text.size() > kLongestSearch) {
        // No name holds a character outside the database's code page, nor
        // is any that long.
        Logon()->Fornecedor->Close();
        model_->removeRows(0, model_->rowCount());
        return;
    }
    Reload(QStringLiteral("SELECT first 25 * FROM fornecedor WHERE NOME LIKE cast(? as varchar(512)) ESCAPE '\\'"),
           {regkit::ContainsPattern(text)});
}

QString TFormBuscaForne::CurrentCode() const {
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.row() >= model_->rowCount())
        return QString();
    return model_->item(current.row(), 0)->text();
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

void TFormBuscaForne::SpeedButton1Click() { accept(); }

void TFormBuscaForne::done(int result) {
    // Every way of closing returns the highlighted supplier.
    const QString code = CurrentCode();
    SelectedCode = code.isEmpty() ? QStringLiteral("0") : code;
    if (TLogon *dm = Logon())
        dm->Fornecedor->Close();
    QDialog::done(result);
}
