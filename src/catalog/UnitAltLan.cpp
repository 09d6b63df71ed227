/*
 * Lets the user pick a product and a date period, then opens TFormAltLan2 with them. When focus
 * leaves the code field, Edit1Exit normalizes the code and looks up the product's name.
 * "Localizar" fills the code from FindProductCode and runs the same lookup. "Confirma" parses both
 * dates and runs the list window modally with the code and period. However the dialog finishes,
 * the finished signal calls CloseSharedQueries.
 */
#include "catalog/UnitAltLan.h"

#include "catalog/StockMovement.h"
#include "catalog/UnitAltLan2.h"
#include "catalog/UnitLcPro.h"
#include "platform/NumberText.h"
#include "shell/DateField.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kWidth = 520;
constexpr int kHeight = 300;
constexpr int kTitleHeight = 36;
} // namespace

TFormAltLan::TFormAltLan(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormAltLan", QStringLiteral("Altera Lançamento"),
                                                      QStringLiteral("Alterar lançamentos"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    // Width and height are read from Panel3 after FilledPanel has sized it, so the field and
    // button geometry below follows the body's size.
    const int w = Panel3->width();
    const int h = Panel3->height();
    const FieldRows rows(Panel3, PixelFont(14, true), PixelFont(15, true));

    Edit1 = rows.over("Label1", QStringLiteral("Codigo Produto"), "Edit1", QRect(12, 32, 140, 26), 22);
    Edit1->setToolTip(QStringLiteral("Codigo do Produto"));
    Edit1->setMaxLength(14);
    UpperCaseTyping(Edit1);
    rows.label("Label2", QStringLiteral("Nome"), QRect(164, 10, 200, 22));
    // The name field runs from x = 164 to 12 px short of the body's right edge, hence the width w
    // - 176.
    Edit2 = rows.edit("Edit2", QRect(164, 32, w - 176, 26));
    Edit2->setToolTip(QStringLiteral("Nome do produto"));
    Edit2->setReadOnly(true);
    rows.label("Label3", QStringLiteral("Periodo"), QRect(12, 70, 140, 22));
    // The kit's date fields: typed as every date of the program is.
    MaskEdit1 = rows.field<DateField>("MaskEdit1", QRect(12, 92, 100, 26));
    rows.label("Label4", QStringLiteral("a"), QRect(118, 92, 16, 26));
    MaskEdit2 = rows.field<DateField>("MaskEdit2", QRect(136, 92, 100, 26));
    const QDate today = QDate::currentDate();
    for (QLineEdit *d : {MaskEdit1, MaskEdit2})
        d->setToolTip(QStringLiteral("Periodo para filtro de data"));
    // The default period runs from the first of the current month to today; on the 17th, for
    // example, it covers days 1 to 17.
    MaskEdit1->setText(DateToStr(QDate(today.year(), today.month(), 1)));
    MaskEdit2->setText(DateToStr(today));

    // The 48 px buttons sit 12 px above the body's bottom edge.
    const int by = h - 60;
    // Three buttons share the width left after 12 px margins on both sides and two 8 px gaps; a
    // body 496 px wide would give (496 - 24 - 16) / 3 = 152 px each.
    const int bw = (w - 24 - 2 * 8) / 3;
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Localizar"), QRect(12, by, bw, 48),
                                      "edit-find");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Confirma"),
                                      QRect(12 + bw + 8, by, bw, 48), "dialog-ok-apply");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&Sair"),
                                      QRect(12 + 2 * (bw + 8), by, bw, 48), "go-previous");

    connect(BitBtn1, &QPushButton::clicked, this, &TFormAltLan::BitBtn1Click);
    // The bool that BitBtn2Click returns is dropped here.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    ClosesWindow(BitBtn3);
    // finished is emitted for accept, reject and Esc alike, so the shared queries are closed
    // whichever way the dialog ends.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    // Enter moves focus from the code to the first date, then to the second date, then to
    // Confirma.
    OnEnter(Edit1, [this] { MaskEdit1->setFocus(); });
    OnEnter(MaskEdit1, [this] { MaskEdit2->setFocus(); });
    OnEnter(MaskEdit2, [this] { BitBtn2->setFocus(); });
}

void TFormAltLan::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ makes theming, centring and the initial focus happen on the first show only, not each
    // time the dialog is shown again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormAltLan::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormAltLan::Edit1Exit() {
    // A blank code skips the lookup and leaves the name field as it is.
    if (Edit1->text().trimmed().isEmpty())
        return;
    // The normalized code is written back so the field shows exactly the code that is looked up
    // and later passed to the list.
    const QString code = catalog::NormalizedStockCode(Edit1->text());
    Edit1->setText(code);
    std::optional<catalog::MovementProduct> product;
    // When Guarded returns false the lookup failed, and the method stops with the name field
    // unchanged.
    if (!msg::Guarded(this, [&] { product = catalog::StockMovement(Logon()->Connection()).Product(code); }))
        return;
    // An unknown code clears the old name and returns focus to the code field so it can be
    // retyped.
    if (!product) {
        Edit2->clear();
        msg::Warn(QStringLiteral("        Produto Nao Localizado          "));
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Edit2->setText(product->name);
}

void TFormAltLan::BitBtn1Click() {
    const QString code = FindProductCode(this);
    // An empty result means no product was chosen, and the form stays as it was.
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    // Called directly so the name fills in at once, without waiting for focus to leave the field.
    Edit1Exit();
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

bool TFormAltLan::BitBtn2Click() {
    // Normalized again because Confirma can be pressed while the field still holds text that
    // Edit1Exit never processed.
    const QString code = catalog::NormalizedStockCode(Edit1->text());
    Edit1->setText(code);
    QDate from, to;
    // Both dates must parse. If either fails, the list is not opened and focus goes to the first
    // date.
    if (!TryStrToDate(MaskEdit1->text(), &from) || !TryStrToDate(MaskEdit2->text(), &to)) {
        msg::Warn(QStringLiteral("Período inválido: informe as datas como dd/mm/aa."));
        MaskEdit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The list window lives on the stack and exec blocks until it closes. True is returned
    // whatever happened inside it.
    TFormAltLan2 list(code, from, to, this);
    list.exec();
    return true;
}
