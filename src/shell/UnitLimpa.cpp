#include "shell/UnitLimpa.h"

#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QApplication>
#include <QFrame>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kWidth = 428;
constexpr int kHeight = 301;
constexpr int kTitleHeight = 41;

const QString kDoneText = QStringLiteral("|       Processo Concluindo       |");

struct GroupDef {
    const char *caption;
    QStringList statements;
};

// The five groups, row 1 first. The statements keep their exact texts. Row 5
// also empties what hangs on the open tabs it deletes: the items'
// complements, the kitchen monitor queue and the tabs' advance payments.
const QList<GroupDef> &Groups() {
    static const QList<GroupDef> groups = {
        {"Arquivo de Produtos",
         {QStringLiteral("delete from produtos "), QStringLiteral("delete from estfic "),
          QStringLiteral("delete from TIPBAIXA "), QStringLiteral("delete from KitMaster "),
          QStringLiteral("delete from KITPROD ")}},
        {"Ficha de Movimento do estoque",
         {QStringLiteral("delete from estfic "), QStringLiteral("update produtos set estgeral = '0'"),
          QStringLiteral("delete from Servico ")}},
        {"Contas a Receber", {QStringLiteral("delete from RecFic"), QStringLiteral("delete from RecArq")}},
        {"Contas a Pagar", {QStringLiteral("delete from PagFic"), QStringLiteral("delete from PagArq")}},
        {"Controle de Caixa/Faturamento",
         {QStringLiteral("delete from DespLoja"), QStringLiteral("delete from Servico"),
          QStringLiteral("delete from Fatura"), QStringLiteral("delete from CabMesa"),
          QStringLiteral("delete from Mesa"), QStringLiteral("delete from AcompMesa"),
          QStringLiteral("delete from Cozinha2"), QStringLiteral("delete from Antecipado"),
          QStringLiteral("delete from Couver"), QStringLiteral("delete from Sangria"),
          QStringLiteral("update RecArq set caixa = '0',caixaBaixa = '0'"),
          QStringLiteral("update estfic set caixa = '0'"), QStringLiteral("delete from ContData"),
          QStringLiteral("delete from ContCaixa")}},
    };
    return groups;
}

bool ValidRow(int row) { return row >= 1 && row <= kResetGroupCount; }

QString Captions(const QList<int> &rows) {
    QStringList names;
    for (int row : rows)
        names << ResetGroupCaption(row);
    return names.join(QStringLiteral(", "));
}

} // namespace

QString ResetGroupCaption(int row) {
    return ValidRow(row) ? QString::fromLatin1(Groups().at(row - 1).caption) : QString();
}

QStringList ResetGroupStatements(int row) { return ValidRow(row) ? Groups().at(row - 1).statements : QStringList(); }

ResetOutcome RunDataReset(const QList<int> &rows) {
    ResetOutcome outcome;
    for (int row : rows) {
        if (!ValidRow(row))
            continue;
        try {
            Transaction whole;
            for (const QString &sql : ResetGroupStatements(row))
                RunSql(QStringLiteral("Atualiza"), sql, QStringLiteral("exec"));
            whole.commit();
            outcome.emptied << row;
        } catch (const fb::Error &e) {
            // The transaction is gone with the guard: nothing of this group
            // was kept. The next groups still run.
            outcome.failed << row;
            outcome.reasons << e.userMessage();
        }
    }
    return outcome;
}

QString DataResetMessage(const ResetOutcome &outcome) {
    if (outcome.emptied.isEmpty() && outcome.failed.isEmpty())
        return QStringLiteral("Nenhum arquivo foi marcado com S:\nnada foi zerado.");
    if (outcome.failed.isEmpty())
        return kDoneText + QStringLiteral("\nArquivos zerados: ") + Captions(outcome.emptied);

    QStringList lines;
    lines << (outcome.emptied.isEmpty() ? QStringLiteral("Nenhum arquivo foi zerado.")
                                        : QStringLiteral("Arquivos zerados: ") + Captions(outcome.emptied));
    lines << QStringLiteral("Arquivos NÃO zerados (nada foi apagado neles): ") + Captions(outcome.failed);
    // Why, once per distinct reason (a lost connection fails every group the
    // same way).
    QStringList seen;
    for (int i = 0; i < outcome.failed.size(); ++i) {
        const QString reason = outcome.reasons.value(i);
        if (seen.contains(reason))
            continue;
        seen << reason;
        QList<int> same;
        for (int j = i; j < outcome.failed.size(); ++j)
            if (outcome.reasons.value(j) == reason)
                same << outcome.failed.at(j);
        lines << QString() << Captions(same) + QStringLiteral(": ") + reason;
    }
    return lines.join(QLatin1Char('\n'));
}

TFormLimpa::TFormLimpa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLimpa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Inicializa Arquivos"));
    setFixedSize(kWidth, kHeight);

    Panel3 = Child<QFrame>(this, "Panel3", rect());
    Panel3->setFrameShape(QFrame::NoFrame);
    Panel7 = TitleBar(Panel3, "Panel7", QStringLiteral("Inicializa Arquivos"), TitleBarRect(size(), kTitleHeight));
    Panel1 = Child<QFrame>(Panel3, "Panel1", ContentRect(size(), kTitleHeight));
    Panel1->setFrameShape(QFrame::NoFrame);

    Label11 = MakeLabel(Panel1, "Label11", QStringLiteral("Marque  S para os arquivos que deseja zerar"),
                        QRect(16, 10, 380, 22));
    Label11->setFont(PixelFont(15, true));

    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    QLineEdit **fields[] = {&Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    const char *labelNames[] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
    const char *fieldNames[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
    for (int row = 1; row <= kResetGroupCount; ++row) {
        const int y = 40 + (row - 1) * 29;
        QLabel *label = MakeLabel(Panel1, labelNames[row - 1], ResetGroupCaption(row), QRect(40, y + 2, 280, 22));
        label->setFont(PixelFont(14, true));
        *labels[row - 1] = label;

        QLineEdit *edit = Child<QLineEdit>(Panel1, fieldNames[row - 1], QRect(330, y, 36, 26));
        edit->setText(QStringLiteral("N"));
        edit->setMaxLength(1);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(PixelFont(16, true));
        UpperCaseTyping(edit);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        *fields[row - 1] = edit;
    }
    // Enter moves down a row, and from the last row to "Confirmar"; it never
    // confirms by itself.
    for (int row = 1; row <= kResetGroupCount; ++row) {
        QWidget *next = row < kResetGroupCount ? static_cast<QWidget *>(RowField(row + 1)) : nullptr;
        OnEnter(RowField(row), [this, next] { (next ? next : BitBtn3)->setFocus(Qt::TabFocusReason); });
    }

    const int buttonsTop = 192;
    BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", QStringLiteral("Retornar"), QRect(16, buttonsTop, 140, 42),
                                      "go-previous");
    BitBtn3 = MakeButton<QPushButton>(Panel1, "BitBtn3", QStringLiteral("Confirmar"),
                                      QRect(Panel1->width() - 16 - 140, buttonsTop, 140, 42), "dialog-ok");
    for (QPushButton *button : {BitBtn2, BitBtn3})
        button->setFont(PixelFont(15, true));
    connect(BitBtn2, &QPushButton::clicked, this, &TFormLimpa::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormLimpa::BitBtn3Click);

    // From the bottom row up, then the buttons.
    QWidget *order[] = {Edit6, Edit5, Edit4, Edit3, Edit2, BitBtn2, BitBtn3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QLineEdit *TFormLimpa::RowField(int row) const {
    QLineEdit *const fields[] = {Edit2, Edit3, Edit4, Edit5, Edit6};
    return ValidRow(row) ? fields[row - 1] : nullptr;
}

void TFormLimpa::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormLimpa::FormShow() {
    ApplyTheme(Panel3, {Panel1}, Panel7);
    CenterOnScreen(this);
    Edit6->setFocus(Qt::TabFocusReason);
}

bool TFormLimpa::eventFilter(QObject *watched, QEvent *event) {
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            // The one character is replaced by typing, however the field was entered.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            EditExit(edit);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLimpa::EditExit(QLineEdit *edit) {
    const QString text = edit->text().trimmed();
    if (text != QLatin1String("S") && text != QLatin1String("N"))
        edit->setText(QStringLiteral("N"));
}

void TFormLimpa::BitBtn3Click() {
    BitBtn3->setEnabled(false);
    QList<int> rows;
    for (int row = 1; row <= kResetGroupCount; ++row) {
        EditExit(RowField(row));
        if (RowField(row)->text() == QLatin1String("S"))
            rows << row;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResetOutcome outcome = RunDataReset(rows);
    QApplication::restoreOverrideCursor();

    AskUser(QStringLiteral("ATENÇÃO"), DataResetMessage(outcome), QStringLiteral("1"));
    if (outcome.failed.isEmpty()) {
        accept();
        return;
    }
    // What was emptied is done; what failed stays marked for another try.
    for (int row : outcome.emptied)
        RowField(row)->setText(QStringLiteral("N"));
    BitBtn3->setEnabled(true);
}

void TFormLimpa::BitBtn2Click() { reject(); }

void TFormLimpa::done(int result) {
    CloseSharedQueries();
    QDialog::done(result);
}
