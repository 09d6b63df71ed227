#include "catalog/UnitFPaga.h"

#include "catalog/RegisterStores.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kNameLength = catalog::PaymentFormStore::kNameLength;

const char *const kHelpLines[] = {
    "Considerações:",
    "",
    "- Nunca mude o codigo 01 - Dinheiro, ",
    "pois o sistema reservou esse codigo para ",
    "essa forma de pagamento",
    "",
    "- BX - Marcar S para os tipos como ",
    "cartão e outras formas de pagamenos, ",
    "assim o sistema lanca um debito e um ",
    "credito ao mesmo tempo na conta do ",
    "cliente",
    "",
    "- BX - Marcar N para os casos como ",
    "conta corrente, assim o valor fica em ",
    "aberto na conta do cliente",
    "",
    "- Cuidado ao excluir forma de ",
    "pagamento, pois se ja houver ",
    "pagamentos realizados com esse codigo, ",
    "isso poderá trazer erro nos relatorios",
    "",
    "- O codigo da forma de pagamento não ",
    "pode ultrapassar 2 digitos",
};

QString TwoDigits(qint64 code) { return catalog::PaymentFormStore::TwoDigits(code); }

} // namespace

TFormFPaga::TFormFPaga(QWidget *parent)
    : regkit::RegisterWindow("FormFPaga", QStringLiteral(":: Formas de Pagamentos ::"),
                             QStringLiteral("Formas de Pagamentos"), QSize(640, 560), parent) {
    const int width = Panel3->width();
    const int height = Panel3->height();
    SpeedButton3->setGeometry(2, 2, 100, 40);    // "Excluir" comes first on this bar
    SpeedButton1->setGeometry(104, 2, 100, 40);  // then "Novo"

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 56, 60, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(74, 56, 60, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome"), QRect(12, 88, 60, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(74, 88, 220, 24));
    Edit2->setMaxLength(kNameLength);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("BX"), QRect(12, 120, 60, 24));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(74, 120, 40, 24));
    Edit3->setMaxLength(1);
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("DAV"), QRect(134, 120, 40, 24));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(176, 120, 40, 24));
    Edit4->setMaxLength(1);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        UpperCaseTyping(e);

    Memo1 = Child<QPlainTextEdit>(Panel3, "Memo1", QRect(width - 300, 50, 288, height - 50 - 70));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(PixelFont(11, false));
    QStringList help;
    for (const char *line : kHelpLines)
        help << QString::fromUtf8(line);
    Memo1->setPlainText(help.join(QLatin1Char('\n')));

    SetupGrid({{QStringLiteral("CD"), QStringLiteral("CD"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("NOME"), kNameLength, {}},
               {QStringLiteral("BX"), QStringLiteral("BX"), 1, {}},
               {QStringLiteral("DAV"), QStringLiteral("DAV"), 1, {}}},
              QRect(12, 156, width - 324, height - 156 - 12));
    BitBtn1->setGeometry(width - 172, height - 62, 160, 52);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormFPaga::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormFPaga::SpeedButton3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormFPaga::BitBtn1Click);
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { BitBtn1->setFocus(); });
    Edit1->installEventFilter(this);

    FormCreate();
}

void TFormFPaga::FormCreate() {
    msg::Guarded(this, [&] { RefreshList(catalog::PaymentFormStore::ListSql()); });
    ShowRow(CurrentListRow());
}

void TFormFPaga::Refresh() { RefreshList(catalog::PaymentFormStore::ListSql()); }

void TFormFPaga::ShowRow(int row) {
    const TQuery &q = List();
    const bool any = row >= 0 && row < q.RecordCount();
    Edit1->setText(any ? regkit::PlainCode(q.Value(row, QStringLiteral("CD"))) : QString());
    Edit2->setText(any ? q.Value(row, QStringLiteral("NOME")).toString() : QString());
    Edit3->setText(any ? q.Value(row, QStringLiteral("BX")).toString() : QString());
    Edit4->setText(any ? q.Value(row, QStringLiteral("DAV")).toString() : QString());
}

void TFormFPaga::ListRowPicked(int row) { ShowRow(row); }

bool TFormFPaga::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        // A message window taking the focus for a moment is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit1Exit();
    }
    return regkit::RegisterWindow::eventFilter(watched, event);
}

void TFormFPaga::Edit1Exit() {
    const QString text = Edit1->text().trimmed();
    double number = 0;
    if (!TryStrToFloat(text, &number) || !std::isfinite(number) || std::fabs(number) > 2147483647.0) {
        Edit2->clear();
        Edit3->clear();
        return;
    }
    const qint64 code = std::llround(number);
    Edit1->setText(code < 0 ? QString::number(code) : TwoDigits(code));
    msg::Guarded(this, [&] {
        const std::optional<catalog::PaymentForm> found =
            catalog::PaymentFormStore(Logon()->Connection()).Find(code);
        Edit2->setText(found ? found->name : QString());
        Edit3->setText(found ? found->bx : QString());
    });
}

bool TFormFPaga::TypedCode(qint64 *code) {
    return regkit::TypedCode(Edit1, kLowestCode, kHighestCode,
                             QStringLiteral("O código da forma de pagamento deve ser um número de 01 a 99."), code);
}

void TFormFPaga::SpeedButton1Click() {
    Edit1->clear();
    Edit2->clear();
    msg::Guarded(this, [&] { Edit1->setText(TwoDigits(catalog::PaymentFormStore(Logon()->Connection()).NextCode())); });
    Edit1->setFocus();
}

void TFormFPaga::BitBtn1Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    try {
        catalog::PaymentFormStore(Logon()->Connection()).Save({code, Edit2->text(), Edit3->text(), Edit4->text()});
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("A forma de pagamento não foi gravada.\n") + e.userMessage());
        return;
    }
    Edit1->setText(TwoDigits(code));
    msg::Guarded(this, [&] {
        Refresh();
        MoveListTo(FindListRow(QStringLiteral("CD"), code));
    });
}

void TFormFPaga::SpeedButton3Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    catalog::PaymentFormStore store(Logon()->Connection());
    try {
        const QString named = store.CheckDelete(code);
        if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?\n\nForma de pagamento %1").arg(named)))
            store.Delete(code);
        Refresh();
    } catch (const catalog::Refused &r) {
        msg::Warn(r.message());
        return;
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("A forma de pagamento não foi excluída.\n") + e.userMessage());
        return;
    }
    MoveListTo(0);
    ShowRow(CurrentListRow());
}
