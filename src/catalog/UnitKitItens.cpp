/*
 * Implements the parts window of one composite. Label1 holds the composite's code, set by the
 * opener before exec, and every read and write goes through catalog::KitStore under that code.
 * Each showing clears and hides the entry fields and reloads parts_, and each reload recomputes
 * the cost shown in Label4 from parts_. "Novo Prod" reveals the entry row, Edit2Exit checks the
 * product code and shows its name, and "Confirma" adds the part with the typed quantity and
 * reloads. "Excluir" removes the highlighted part after a question.
 */
#include "catalog/UnitKitItens.h"

#include "shell/RegisterKit.h"
#include "catalog/UnitLcPro.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

namespace {

QString TwoDecimals(const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); }
// QUANT uses "0.###", leaving room for up to three decimals, as in the 0,250 the quantity warning
// suggests.
QString Quantity(const QVariant &v) { return FormatFloat(QStringLiteral("0.###"), v.toDouble()); }

// The parts as the list's rows.
fb::Result PartRows(const QVector<catalog::KitPart> &parts) {
    return RowsOf({QStringLiteral("ID"), QStringLiteral("CODPROD"), QStringLiteral("NOME"), QStringLiteral("QUANT"),
                   QStringLiteral("VALOR")},
                  parts, [](const catalog::KitPart &p) {
                      return QVariantList{p.id, p.code, p.found ? p.name : QString(), p.quant, p.cost.toDouble()};
                  });
}

} // namespace

// Label1 to Label3 start empty and are filled by the opener. Label4 shows 0,00 until the first
// Reload, which only happens when the window is shown.
TFormKitItens::TFormKitItens(QWidget *parent) : QDialog(parent) {
    const regkit::ThemedFrame frame = regkit::MakeThemedFrame(
        this, "FormKitItens", QStringLiteral("Composição Pratos/Drinks"), QStringLiteral("Composição / Produtos"),
        QSize(560, 540));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    Panel3 = regkit::MakePanel(Panel1, "Panel3", frame.body);
    const int width = Panel3->width();
    const int height = Panel3->height();

    Label1 = MakeLabel(Panel3, "Label1", QString(), QRect(12, 8, 120, 22));
    Label2 = MakeLabel(Panel3, "Label2", QString(), QRect(136, 8, 300, 22));
    MakeLabel(Panel3, "Label8", QStringLiteral("Venda"), QRect(12, 34, 50, 22));
    Label3 = MakeLabel(Panel3, "Label3", QString(), QRect(64, 34, 90, 22));
    MakeLabel(Panel3, "Label9", QStringLiteral("Custo"), QRect(170, 34, 50, 22));
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("0,00"), QRect(222, 34, 90, 22));
    for (QLabel *l : {Label1, Label2, Label3, Label4})
        l->setFont(PixelFont(15, true));

    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QStringLiteral("Novo Prod"), QRect(12, 62, 120, 36),
                                      "list-add");
    BitBtn7 = MakeButton<QPushButton>(Panel3, "BitBtn7", QStringLiteral("Excluir"), QRect(136, 62, 120, 36),
                                      "edit-delete");
    SpeedButton4 = MakeButton<QToolButton>(Panel3, "SpeedButton4", QStringLiteral("Retornar"),
                                           QRect(width - 112, 62, 100, 36), "go-previous");
    SpeedButton4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    Label5 = MakeLabel(Panel3, "Label5", QStringLiteral("Cod Produto"), QRect(12, 104, 120, 20));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(12, 124, 110, 24));
    Edit2->setMaxLength(catalog::KitStore::kCodeLength);
    UpperCaseTyping(Edit2);
    SpeedButton1 = MakeButton<QToolButton>(Panel3, "SpeedButton1", QString(), QRect(124, 124, 26, 24),
                                           "edit-find");
    Label6 = MakeLabel(Panel3, "Label6", QStringLiteral("Nome do Produto"), QRect(156, 104, 220, 20));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(156, 124, 240, 24));
    Edit3->setReadOnly(true);
    Label7 = MakeLabel(Panel3, "Label7", QStringLiteral("Quantidade"), QRect(402, 104, 100, 20));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(402, 124, 100, 24));

    model_ = new RowsModel({{QStringLiteral("CODPROD"), QStringLiteral("Codigo"), 14, {}},
                            {QStringLiteral("NOME"), QStringLiteral("Produto"), 40, {}},
                            {QStringLiteral("QUANT"), QStringLiteral("QUANT"), 0, Quantity,
                             Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, TwoDecimals,
                             Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    DBGrid1 = regkit::MakeList(Panel3, "DBGrid1", QRect(12, 156, width - 24, height - 156 - 62), model_);
    DBGrid1->setColumnWidth(0, 53);
    DBGrid1->setColumnWidth(1, 158);
    DBGrid1->setColumnWidth(2, 52);

    BitBtn5 = MakeButton<QPushButton>(Panel3, "BitBtn5", QStringLiteral("Confirma"),
                                      QRect(width - 172, height - 56, 160, 46), "dialog-ok");
    BitBtn5->setFont(PixelFont(15, true));

    connect(BitBtn4, &QPushButton::clicked, this, &TFormKitItens::BitBtn4Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormKitItens::BitBtn7Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormKitItens::BitBtn5Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormKitItens::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &QDialog::accept);
    // Enter in the product code moves on to the quantity only when the code was accepted;
    // otherwise Edit2Exit has put the cursor back in Edit2.
    OnEnter(Edit2, [this] {
        if (Edit2Exit())
            Edit4->setFocus();
    });
    OnEnter(Edit4, [this] { BitBtn5->setFocus(); });
    // The entry row stays hidden until "Novo Prod".
    ShowPartFields(false);
}

// FormShow runs on every showing, after the opener has set Label1, so the parts are always read
// for the right composite.
void TFormKitItens::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    FormShow();
}

void TFormKitItens::FormShow() {
    ClearPartFields();
    ShowPartFields(false);
    Reload();
}

// Keeps the grid position by row, clamped to the new list: row 4 with three parts becomes row 2. A
// failed read empties parts_, so the cost shows the cost of an empty list.
void TFormKitItens::Reload() {
    const int row = DBGrid1->currentIndex().row();
    if (!msg::Guarded(this, [&] { parts_ = catalog::KitStore(Logon()->Connection()).Parts(Label1->text().trimmed()); }))
        parts_.clear();
    model_->Fill(PartRows(parts_));
    if (row >= 0 && !parts_.isEmpty())
        DBGrid1->setCurrentIndex(model_->index(std::min(row, int(parts_.size()) - 1), 0));
    Label4->setText(FormatFloat(QStringLiteral("0.00"), catalog::KitStore::CompositeCost(parts_).toDouble()));
}

void TFormKitItens::ShowPartFields(bool on) {
    for (QWidget *w : std::initializer_list<QWidget *>{Label5, Label6, Label7, Edit2, Edit3, Edit4, SpeedButton1})
        w->setVisible(on);
}

void TFormKitItens::ClearPartFields() {
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
}

// Without a composite code there is nothing to add a part to, so the button does nothing.
void TFormKitItens::BitBtn4Click() {
    if (Label1->text().trimmed().isEmpty())
        return;
    ClearPartFields();
    ShowPartFields(true);
    Edit2->setFocus();
}

// Answers whether CheckPart accepted the code. The name field is cleared before the lookup, so a
// refused code leaves it empty, and on refusal the cursor returns to the code.
bool TFormKitItens::Edit2Exit() {
    const QString code = catalog::KitStore::NormalizedCode(Edit2->text());
    Edit2->setText(code);
    Edit3->clear();
    if (msg::Guarded(this, [&] {
            try {
                Edit3->setText(catalog::KitStore(Logon()->Connection()).CheckPart(code));
            } catch (const catalog::Refused &r) {
                // A composite cannot be a part: its code is cleared for another.
                if (r.reason() == catalog::Refused::Reason::InUse)
                    Edit2->clear();
                throw;
            }
        }))
        return true;
    Edit2->setFocus();
    return false;
}

// An empty answer means the search was closed without a choice. A chosen code goes through the
// same check as a typed one.
void TFormKitItens::SpeedButton1Click() {
    const QString code = FindProductCode(this);
    if (code.isEmpty())
        return;
    Edit2->setText(code);
    if (Edit2Exit())
        Edit4->setFocus();
}

// An empty product code silently closes the entry row. A quantity takes a point or a comma as
// decimal mark, like the price in the composites window. A failed write keeps everything typed and
// returns the cursor to the code; a successful one hides and clears the entry row and reloads.
void TFormKitItens::BitBtn5Click() {
    const QString code = catalog::KitStore::NormalizedCode(Edit2->text());
    if (code.isEmpty()) {
        ShowPartFields(false);
        return;
    }
    QString typed = Edit4->text().trimmed();
    typed.replace(QLatin1Char('.'), QLatin1Char(','));
    double quant = 0.0;
    if (!TryStrToFloat(typed, &quant)) {
        msg::Warn(QStringLiteral("Quantidade inválida: informe um número, por exemplo 0,250."));
        Edit4->setFocus();
        return;
    }
    if (!msg::GuardedWrite(this, QStringLiteral("O produto não foi incluído na composição."),
                           [&] { catalog::KitStore(Logon()->Connection()).AddPart(Label1->text().trimmed(), code, quant); })) {
        Edit2->setFocus();
        return;
    }
    ShowPartFields(false);
    ClearPartFields();
    Reload();
}

// The list is reloaded in every case, even after a "no" or with nothing highlighted.
void TFormKitItens::BitBtn7Click() {
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (row >= 0 && row < parts_.size() && msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?"))) {
        msg::GuardedWrite(this, QStringLiteral("O produto não foi excluído da composição."),
                          [&] { catalog::KitStore(Logon()->Connection()).DeletePart(parts_[row].id); });
    }
    Reload();
}
