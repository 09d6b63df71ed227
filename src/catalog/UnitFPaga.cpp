#include "catalog/UnitFPaga.h"

#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace {

const QString kListSql = QStringLiteral("select ID, CD, NOME, BX, DAV from FORMAPAGA order by CD");
constexpr int kNameLength = 20;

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

QString TwoDigits(qint64 code) { return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')); }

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
    try {
        RefreshList(kListSql);
    } catch (const fb::Error &e) {
        ShowDatabaseError(e.userMessage());
    }
    ShowRow(CurrentListRow());
}

void TFormFPaga::Refresh() { RefreshList(kListSql); }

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
    try {
        TQuery found(QStringLiteral("Forma"));
        found.SetSql(QStringLiteral("select first 1 NOME, BX from FORMAPAGA where CD = ?"), {code});
        found.Open(Logon()->Connection(), Logon()->CurrentTransaction());
        Edit2->setText(found.Eof() ? QString() : found.Value(0, QStringLiteral("NOME")).toString());
        Edit3->setText(found.Eof() ? QString() : found.Value(0, QStringLiteral("BX")).toString());
    } catch (const fb::Error &e) {
        ShowDatabaseError(e.userMessage());
    }
}

bool TFormFPaga::TypedCode(qint64 *code) {
    return regkit::TypedCode(Edit1, kLowestCode, kHighestCode,
                             QStringLiteral("O código da forma de pagamento deve ser um número de 01 a 99."), code);
}

void TFormFPaga::SpeedButton1Click() {
    Edit1->clear();
    Edit2->clear();
    try {
        const QVariant highest = regkit::Scalar(QStringLiteral("select max(CD) from FORMAPAGA"));
        qint64 code = highest.isNull() ? 1 : highest.toLongLong() + 1;
        if (code > kHighestCode || code < kLowestCode) {
            // Past 99: the first free code, if any is left.
            code = 0;
            TQuery used(QStringLiteral("Codigos"));
            used.SetSql(QStringLiteral("select distinct CD from FORMAPAGA where CD between ? and ?"),
                        {kLowestCode, kHighestCode});
            used.Open(Logon()->Connection(), Logon()->CurrentTransaction());
            QSet<qint64> taken;
            for (int r = 0; r < used.RecordCount(); ++r)
                taken.insert(used.Value(r, QStringLiteral("CD")).toLongLong());
            for (qint64 c = kLowestCode; c <= kHighestCode && code == 0; ++c)
                if (!taken.contains(c))
                    code = c;
        }
        if (code == 0)
            regkit::Tell(QStringLiteral("Todos os códigos de 01 a 99 já estão em uso."));
        else
            Edit1->setText(TwoDigits(code));
    } catch (const fb::Error &e) {
        ShowDatabaseError(e.userMessage());
    }
    Edit1->setFocus();
}

void TFormFPaga::BitBtn1Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    const QString name = Edit2->text().left(kNameLength);
    const QString bx = Edit3->text().left(1);
    const QString dav = Edit4->text().left(1);
    try {
        Transaction transaction;
        const bool exists =
            !regkit::Scalar(QStringLiteral("select first 1 ID from FORMAPAGA where CD = ?"), {code}).isNull();
        if (exists)
            RunSql(QStringLiteral("Atualiza"),
                   QStringLiteral("update FORMAPAGA set NOME = ?, BX = ?, DAV = ? where CD = ?"),
                   QStringLiteral("EXEC"), {name, bx, dav, code});
        else
            RunSql(QStringLiteral("Atualiza"),
                   QStringLiteral("insert into FORMAPAGA (ID, CD, NOME, DAV, BX) values (GEN_ID(FORMAPAGA, 1), ?, ?, ?, ?)"),
                   QStringLiteral("EXEC"), {code, name, dav, bx});
        transaction.commit();
    } catch (const fb::Error &e) {
        ShowDatabaseError(QStringLiteral("A forma de pagamento não foi gravada.\n") + e.userMessage());
        return;
    }
    Edit1->setText(TwoDigits(code));
    try {
        Refresh();
        MoveListTo(FindListRow(QStringLiteral("CD"), code));
    } catch (const fb::Error &e) {
        ShowDatabaseError(e.userMessage());
    }
}

void TFormFPaga::SpeedButton3Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    try {
        const QVariant stored = regkit::Scalar(
            QStringLiteral("select first 1 coalesce(NOME, '') from FORMAPAGA where CD = ?"), {code});
        if (stored.isNull()) {
            regkit::Tell(QStringLiteral("A forma de pagamento %1 não está cadastrada.").arg(TwoDigits(code)));
            return;
        }
        const QString named = TwoDigits(code) + QStringLiteral(" - ") + stored.toString().trimmed();
        if (code == 1) {
            regkit::Tell(QStringLiteral("A forma de pagamento %1 é reservada pelo sistema (Dinheiro)\n"
                                        "e não pode ser excluída.")
                             .arg(named));
            return;
        }
        // Payment lines begin with the form's code in two digits.
        const bool used = !regkit::Scalar(QStringLiteral("select first 1 1 from RECARQ where DUPLICATA starting with ?"),
                                          {TwoDigits(code)})
                               .isNull();
        if (used) {
            regkit::Tell(QStringLiteral("A forma de pagamento %1 já foi usada em pagamentos\n"
                                        "e não pode ser excluída.")
                             .arg(named));
            return;
        }
        if (regkit::Confirm(QStringLiteral("Deseja Excluir Este Registro ?\n\nForma de pagamento %1").arg(named)))
            RunSql(QStringLiteral("Atualiza"), QStringLiteral("delete from FORMAPAGA where CD = ?"),
                   QStringLiteral("EXEC"), {code});
        Refresh();
    } catch (const fb::Error &e) {
        ShowDatabaseError(QStringLiteral("A forma de pagamento não foi excluída.\n") + e.userMessage());
        return;
    }
    MoveListTo(0);
    ShowRow(CurrentListRow());
}
