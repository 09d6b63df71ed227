/*
 * Reopens a tab by setting its CABMESA status to 0 after a confirmation question. The label is
 * normalised by ReopenLabel when the field is left and again on "Confirma", padding a number to
 * six digits. ReopenTab runs the update through locks::OnHeader and returns the number of rows it
 * changed. The window is accepted whatever the answer.
 */
#include "closing/UnitReabrirCom.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/Messages.h"

#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 200;
constexpr int kTitleHeight = 41;
constexpr int kButtonBarHeight = 50;
// The label field takes no more characters than CABMESA.MESA holds.
constexpr int kLabelLength = 30;  // CABMESA.MESA

} // namespace

// A number is padded to six digits, e.g. "42" becomes "000042"; text that is not a number, such as
// "12A", is returned unchanged.
QString ReopenLabel(const QString &typed) {
    double value = 0;
    // Beyond what six-digit formatting can hold as a whole number the text
    // is kept as typed.
    if (!TryStrToFloat(typed, &value) || std::abs(value) >= 1e15)
        return typed;
    return FormatFloat(QStringLiteral("000000"), value);
}

namespace closing {

// Returns 0 when no header has that label, since the update changes no row.
int ReopenTab(const QString &label) {
    return int(locks::OnHeader(QStringLiteral("update cabmesa set status = ? where mesa = ?"), {0, label}).affected);
}

} // namespace closing

TFormReabrirCom::TFormReabrirCom(QWidget *parent, const QString &tabLabel) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormReabrirCom", QStringLiteral("Reabrir Comanda"),
                         QStringLiteral("Reabrir Comandas / mesas"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;
    Panel3 = FilledPanel(Panel1, "Panel3", AboveBottomBar(body, kButtonBarHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Mesa/Comanda"), QRect(16, 30, 130, 28));
    Label1->setFont(PixelFont(15, true));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(166, 30, 210, 28));
    Edit2->setFont(PixelFont(16, true));
    Edit2->setMaxLength(kLabelLength);
    Label1->setBuddy(Edit2);

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Confirma"), QRect(6, 5, 150, 40),
                                      "dialog-ok");
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("&2-Retornar"),
                                      QRect(Panel4->width() - 156, 5, 150, 40), "go-previous");
    for (QPushButton *b : {BitBtn1, BitBtn3}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    // Enter moves to Confirma, and leaving the field normalises its label.
    OnEnter(Edit2, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    OnFieldExit(Edit2, this, [this] { Edit2Exit(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormReabrirCom::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormReabrirCom::BitBtn3Click);

    // Set after the handlers are connected but not normalised until the field is left or Confirma
    // is pressed.
    Edit2->setText(tabLabel);
}

void TFormReabrirCom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormReabrirCom::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    CenterOnScreen(this);
    Edit2->setFocus(Qt::OtherFocusReason);
}

void TFormReabrirCom::Edit2Exit() {
    const QString label = ReopenLabel(Edit2->text());
    if (label != Edit2->text())
        Edit2->setText(label);
}

void TFormReabrirCom::BitBtn1Click() {
    // Normalised before the question, so the update uses the padded label.
    Edit2Exit();
    if (msg::Ask(QStringLiteral("Deseja reabrir essa mesa ?"))) {
        // The count ReopenTab returns is not checked; a database error is handled by msg::Guarded,
        // and the window is accepted either way.
        msg::Guarded(this, [&] { closing::ReopenTab(Edit2->text()); });
    }
    accept();
}

void TFormReabrirCom::BitBtn3Click() { reject(); }
