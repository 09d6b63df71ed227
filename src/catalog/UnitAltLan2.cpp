/*
 * Lists the ledger rows of one product in a period and lets the user correct or delete one of
 * them. ReadList loads the rows through StockCorrection into Pesquisa and selects the first row.
 * Each change of current row runs ShowRow, which copies the row into the five fields and disables
 * them. "Alterar" enables the fields. "Confirma" validates the date and both quantities, then
 * sends the new values together with the row as it was read, so that StockCorrection can detect a
 * change made elsewhere. "Excluir" deletes the row after a question and reloads the list.
 */
#include "catalog/UnitAltLan2.h"

#include "catalog/StockCorrection.h"
#include "platform/NumberText.h"
#include "shell/FieldRows.h"
#include "shell/FigureFields.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <tuple>

namespace {
constexpr int kWidth = 700;
constexpr int kHeight = 520;
constexpr int kTitleHeight = 36;
// Caps what can be typed into Historico.
constexpr int kHistoryLength = 120;

// "0.###" keeps up to three decimals and drops trailing zeros, so 3.0 shows as 3 and 2.50 with a
// single decimal.
QString Quantity(const QVariant &v) { return FormatFloat(QStringLiteral("0.###"), v.toDouble()); }

// A quantity field: blank is 0; text that is no number is refused (none).
std::optional<double> ReadQuantity(const QLineEdit *edit) {
    // Blank reads as 0, so clearing a quantity field writes zero instead of being refused.
    if (edit->text().trimmed().isEmpty())
        return 0.0;
    double v = 0;
    if (!fields::ReadNumber(edit, &v))
        return std::nullopt;
    return v;
}
} // namespace

// ID is filled into the rows by ReadList but is not among these grid columns. ENTRADA and SAIDA go
// through Quantity, and CCUSTO and both quantities are right-aligned.
TFormAltLan2::TFormAltLan2(const QString &code, const QDate &from, const QDate &to, QWidget *parent)
    : QDialog(parent),
      Pesquisa({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 14, {}},
                {QStringLiteral("DATA"), QStringLiteral("DATA"), 0, {}},
                {QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), 30, {}},
                {QStringLiteral("ENTRADA"), QStringLiteral("ENTRADA"), 0, Quantity, Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("SAIDA"), QStringLiteral("SAIDA"), 0, Quantity, Qt::AlignRight | Qt::AlignVCenter}}),
      code_(code), from_(from), to_(to) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormAltLan2", QStringLiteral("Altera Lancamento"),
                                                      QStringLiteral("Alterar Lançamentos"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();
    const QFont labelFont = PixelFont(14, true);

    // The grid takes the body except its bottom 220 px. It ends at h - 210, leaving room for the
    // navigator, the fields and the buttons.
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 10, w - 24, h - 220), &Pesquisa);
    DBGrid1->setColumnWidth(0, 72);
    DBGrid1->setColumnWidth(3, 160);

    int x = 12;
    // ny = h - 204 leaves a 6 px gap under the grid. The fields then sit at h - 146 and h - 90,
    // and the buttons at h - 58.
    const int ny = h - 204;
    // x is captured by reference and moves 34 px per button (32 wide plus a 2 px gap), placing
    // First, Prior, Next and Last at 12, 46, 80 and 114.
    const auto nav = [&](const char *name, const char *icon, const QString &hint) {
        QToolButton *b = MakeButton<QToolButton>(Panel3, name, QString(), QRect(x, ny, 32, 26), icon);
        b->setToolTip(hint);
        x += 34;
        return b;
    };
    First = nav("First", "go-first", QStringLiteral("Primeiro"));
    Prior = nav("Prior", "go-previous", QStringLiteral("Anterior"));
    Next = nav("Next", "go-next", QStringLiteral("Próximo"));
    Last = nav("Last", "go-last", QStringLiteral("Último"));

    const int fy = ny + 36;
    const FieldRows rows(Panel3, labelFont, PixelFont(15, true));
    DBEdit1 = rows.over("Label1", QStringLiteral("Codigo"), "DBEdit1", QRect(12, fy + 22, 130, 26), 22);
    DBEdit1->setReadOnly(true);
    DBEdit2 = rows.over("Label2", QStringLiteral("Data"), "DBEdit2", QRect(150, fy + 22, 100, 26), 22);
    DBEdit3 = rows.over("Label3", QStringLiteral("Historico"), "DBEdit3", QRect(258, fy + 22, w - 270, 26), 22);
    DBEdit3->setMaxLength(kHistoryLength);
    DBEdit4 = rows.over("Label4", QStringLiteral("Entrada"), "DBEdit4", QRect(12, fy + 78, 130, 26), 22);
    DBEdit5 = rows.over("Label5", QStringLiteral("Saida"), "DBEdit5", QRect(150, fy + 78, 130, 26), 22);

    const int by = h - 58;
    // Four buttons share the width after the margins and three 8 px gaps.
    const int bw = (w - 24 - 3 * 8) / 4;
    const auto button = [&](int i, const char *name, const QString &caption, const char *icon) {
        QPushButton *b = MakeButton<QPushButton>(Panel3, name, caption, QRect(12 + i * (bw + 8), by, bw, 48), icon);
        b->setFont(PixelFont(12, true));
        return b;
    };
    BitBtn1 = button(0, "BitBtn1", QStringLiteral("&Alterar Lanc."), "document-edit");
    BitBtn2 = button(1, "BitBtn2", QStringLiteral("&Confirma"), "dialog-ok-apply");
    BitBtn3 = button(2, "BitBtn3", QStringLiteral("&Excluir"), "edit-delete");
    BitBtn4 = button(3, "BitBtn4", QStringLiteral("&Retornar"), "go-previous");

    connect(BitBtn1, &QPushButton::clicked, this, &TFormAltLan2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormAltLan2::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(First, &QToolButton::clicked, this, [this] { MoveTo(0); });
    // MoveTo clamps the row: Prior on the first row stays put, and Prior with no current row asks
    // for -2, which becomes row 0.
    connect(Prior, &QToolButton::clicked, this, [this] { MoveTo(CurrentRow() - 1); });
    connect(Next, &QToolButton::clicked, this, [this] { MoveTo(CurrentRow() + 1); });
    connect(Last, &QToolButton::clicked, this, [this] { MoveTo(Pesquisa.rowCount() - 1); });
    // Every move reloads the fields and disables them, so unconfirmed edits are dropped when the
    // current row changes.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowRow(); });

    OnEnter(DBEdit1, [this] { DBEdit2->setFocus(); });
    OnEnter(DBEdit2, [this] { DBEdit3->setFocus(); });
    OnEnter(DBEdit3, [this] { DBEdit4->setFocus(); });
    OnEnter(DBEdit4, [this] { DBEdit5->setFocus(); });
    OnEnter(DBEdit5, [this] { BitBtn2->setFocus(); });

    // Read in the constructor, so the grid already has rows when exec starts.
    ReadList();
}

void TFormAltLan2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormAltLan2::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TFormAltLan2::ReadList() {
    std::vector<catalog::StockRow> rows;
    // A failed read is reported by Guarded and leaves an empty list.
    if (!msg::Guarded(this, [&] { rows = catalog::StockCorrection(Logon()->Connection()).Rows(code_, from_, to_); }))
        rows.clear();
    Pesquisa.Fill(RowsOf({QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("CCUSTO"),
                          QStringLiteral("HISTORICO"), QStringLiteral("ENTRADA"), QStringLiteral("SAIDA")},
                         rows, [](const catalog::StockRow &r) {
                             // No writer fills the cost centre: an empty one shows blank.
                             return QVariantList{r.id, r.code, r.date, r.ccusto != 0 ? QVariant(r.ccusto) : QVariant(),
                                                 r.history, r.entrada, r.saida};
                         }));
    // ShowRow is called explicitly because MoveTo does nothing on an empty list; without it, the
    // fields would keep the previous row's text.
    MoveTo(0);
    ShowRow();
}

int TFormAltLan2::CurrentRow() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // -1 means no row is current; callers test for it.
    return current.isValid() ? current.row() : -1;
}

void TFormAltLan2::MoveTo(int row) {
    if (Pesquisa.rowCount() == 0)
        return;
    // With 5 rows, MoveTo(7) goes to row 4 and MoveTo(-1) to row 0.
    row = std::clamp(row, 0, Pesquisa.rowCount() - 1);
    // Setting the current index fires currentRowChanged, and so ShowRow, when the row actually
    // changes. selectRow highlights the whole row.
    DBGrid1->setCurrentIndex(Pesquisa.index(row, 0));
    DBGrid1->selectRow(row);
}

void TFormAltLan2::ShowRow() {
    const int row = CurrentRow();
    // Guards against a current index that lies beyond the rows now in the model.
    const bool any = row >= 0 && row < Pesquisa.rowCount();
    DBEdit1->setText(any ? Pesquisa.Text(row, QStringLiteral("CODIGO")) : QString());
    DBEdit2->setText(any ? DateToStr(Pesquisa.Value(row, QStringLiteral("DATA")).toDate()) : QString());
    DBEdit3->setText(any ? Pesquisa.Value(row, QStringLiteral("HISTORICO")).toString() : QString());
    DBEdit4->setText(any ? Quantity(Pesquisa.Value(row, QStringLiteral("ENTRADA"))) : QString());
    DBEdit5->setText(any ? Quantity(Pesquisa.Value(row, QStringLiteral("SAIDA"))) : QString());
    // Fields are always left disabled after a refill; only "Alterar" opens them.
    SetFieldsEnabled(false);
}

void TFormAltLan2::SetFieldsEnabled(bool on) {
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5})
        e->setEnabled(on);
}

// Nothing is written here; the enabled fields wait for "Confirma". The code field stays read-only
// even when enabled.
void TFormAltLan2::BitBtn1Click() {
    SetFieldsEnabled(true);
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

bool TFormAltLan2::BitBtn2Click() {
    const int row = CurrentRow();
    // An ID that reads as 0 is treated as no row, and nothing is sent.
    if (row < 0 || Pesquisa.Value(row, QStringLiteral("ID")).toInt() == 0) {
        msg::Warn(QStringLiteral(" Erro na solicitação "));
        return false;
    }
    catalog::StockCorrectionEdit edit;
    edit.id = Pesquisa.Value(row, QStringLiteral("ID")).toInt();
    // The row as the list read it, for the check against another
    // workstation's change.
    edit.read.id = edit.id;
    edit.read.date = Pesquisa.Value(row, QStringLiteral("DATA")).toDate();
    edit.read.history = Pesquisa.Value(row, QStringLiteral("HISTORICO")).toString();
    edit.read.entrada = Pesquisa.Value(row, QStringLiteral("ENTRADA")).toDouble();
    edit.read.saida = Pesquisa.Value(row, QStringLiteral("SAIDA")).toDouble();
    // The date is checked before the quantities. A refusal returns with the fields still enabled,
    // so the user can correct them.
    if (!TryStrToDate(DBEdit2->text(), &edit.date)) {
        msg::Warn(QStringLiteral("Data inválida: informe a data como dd/mm/aa.\nNada foi alterado."));
        return false;
    }
    edit.history = DBEdit3->text();
    // Each tuple pairs a field with the member it fills and the caption for the message. The first
    // invalid quantity stops the method, so nothing is written.
    for (auto [field, value, caption] : {std::tuple{DBEdit4, &edit.entrada, QStringLiteral("Entrada")},
                                         std::tuple{DBEdit5, &edit.saida, QStringLiteral("Saída")}}) {
        const std::optional<double> typed = ReadQuantity(field);
        if (!typed) {
            msg::Warn(QStringLiteral("%1 inválida: informe um número (ex.: 2,5).\nNada foi alterado.").arg(caption));
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
        *value = *typed;
    }
    // The catch only sets a flag and rethrows. GuardedWrite still reports the failure and returns
    // false, while the flag tells this failure apart from any other.
    bool changedElsewhere = false;
    if (!msg::GuardedWrite(this, QStringLiteral("O lançamento não foi alterado."), [&] {
            try {
                catalog::StockCorrection(Logon()->Connection()).Correct(edit);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        // After a change elsewhere, the list is reread and the same ID is selected again, so the
        // user sees the stored values. If the ID is gone, the selection stays on row 0.
        if (changedElsewhere) {
            // The row as it is now.
            ReadList();
            for (int r = 0; r < Pesquisa.rowCount(); ++r)
                if (Pesquisa.Value(r, QStringLiteral("ID")).toInt() == edit.id)
                    MoveTo(r);
            // Called explicitly because moving to the row that is already current emits no
            // currentRowChanged.
            ShowRow();
        }
        // Any failed write keeps the window open.
        return false;
    }
    msg::Warn(QStringLiteral("Alteração efetuada com sucesso ! "));
    SetFieldsEnabled(false);
    // A successful correction closes the list window.
    accept();
    return true;
}

void TFormAltLan2::BitBtn3Click() {
    const int row = CurrentRow();
    // With no current row the ID is 0, so Excluir asks nothing and deletes nothing.
    const int id = row >= 0 ? Pesquisa.Value(row, QStringLiteral("ID")).toInt() : 0;
    if (id != 0 && msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?"))) {
        // The write's result is not checked: the list is reread either way and shows what is
        // stored now.
        msg::GuardedWrite(this, QStringLiteral("O lançamento não foi excluído."),
                          [&] { catalog::StockCorrection(Logon()->Connection()).Delete(id); });
        ReadList();
    }
    // Runs even when the question is declined, so any opened fields are closed.
    SetFieldsEnabled(false);
}
