/*
 * Shows a read-only log of items removed from tabs and of cancelled tabs. The constructor builds a
 * themed window with a grid bound to the Atualiza rows model and a "Fechar" button. It then fills
 * the model once, from ListSql's query on the logon connection. The read runs under msg::Guarded,
 * and if it fails the model is cleared. showEvent applies the theme, fits the grid columns and
 * centres the window on the first show only.
 */
#include "reports/UnitItensExcluidos.h"

#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {
// Cell formatters for QUANT and VALOR. A null value stays blank rather than reading as zero; the
// left join gives nulls for an event with no item lines. Otherwise the number is formatted with
// width 0 and trimmed of padding.
QString Quantity(const QVariant &v) { return v.isNull() ? QString() : PadLeftNumber(QStringLiteral("0.###"), 0, v.toDouble()).trimmed(); }
QString Amount(const QVariant &v) { return v.isNull() ? QString() : PadLeftNumber(QStringLiteral("0.00"), 0, v.toDouble()).trimmed(); }
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

// Each entry gives the field name from ListSql's select list, the caption, the width, an optional
// formatter and an optional alignment. NOMEPRODUTO is captioned PRODUTO, and the numeric columns
// are right-aligned.
TFormItemExcluidos::TFormItemExcluidos(QWidget *parent)
    : QDialog(parent),
      Atualiza({{QStringLiteral("HORA"), QStringLiteral("HORA"), 20, {}},
                {QStringLiteral("OPERADOR"), QStringLiteral("OPERADOR"), 15, {}},
                {QStringLiteral("MOTIVO"), QStringLiteral("MOTIVO"), 20, {}},
                {QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 0, {}, kRight},
                {QStringLiteral("ACAO"), QStringLiteral("ACAO"), 40, {}},
                {QStringLiteral("COMANDA"), QStringLiteral("COMANDA"), 16, {}},
                {QStringLiteral("NOMEPRODUTO"), QStringLiteral("PRODUTO"), 40, {}},
                {QStringLiteral("QUANT"), QStringLiteral("QUANT"), 0, Quantity, kRight},
                {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, Amount, kRight}}) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormItemExcluidos", QStringLiteral("Log dos produtos e comandas Excluidas no sistema"),
                         QStringLiteral("Log dos produtos e comandas Excluidas no sistema"), QSize(900, 520), 36);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();
    // The grid fills the body inside an 8 px margin and stops 56 px short of the bottom. That
    // leaves room for the 34 px button placed 42 px up from the bottom edge.
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(8, 8, w - 16, h - 56), &Atualiza);
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Fechar"), QRect(w - 108, h - 42, 100, 34),
                                      "window-close");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // If the guarded read fails, the model is cleared so the grid shows nothing rather than
    // whatever Fill had left.
    if (!msg::Guarded(this, [&] { Atualiza.Fill(reports::ReadRows(Logon()->Connection(), ListSql())); }))
        Atualiza.Clear();
}

QString TFormItemExcluidos::ListSql() {
    // Every event, each with its item lines (a tab cancelled whole may have
    // none), the most recent first.
    return QStringLiteral("select l.hora, l.operador, l.motivo, l.caixa, l.acao, i.comanda, i.nomeproduto, "
                          "i.quant, i.valor from log l left join itemdelete i on i.idlog = l.id "
                          "order by l.id desc, i.id");
}

void TFormItemExcluidos::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ limits the theming, column fitting and centring to the first show; later shows only
    // reach QDialog::showEvent.
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(Panel1, {Panel3}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnScreen(this);
}
