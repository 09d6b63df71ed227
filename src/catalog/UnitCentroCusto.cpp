#include "catalog/UnitCentroCusto.h"

#include "catalog/RegisterStores.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <limits>

namespace {

constexpr qint64 kMaxCode = std::numeric_limits<qint32>::max();
constexpr int kNameLength = catalog::CostCentreStore::kNameLength;

} // namespace

TFormCentroCusto::TFormCentroCusto(QWidget *parent)
    : regkit::RegisterWindow("FormCentroCusto", QStringLiteral("Centro de Custo Despesas"),
                             QStringLiteral("Centro de Custo Despesas"), QSize(520, 500), parent) {
    const int width = Panel3->width();
    const int height = Panel3->height();

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 54, 200, 20));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 74, 90, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome do Centro de Custo"), QRect(112, 54, 250, 20));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(112, 74, 300, 24));
    Edit2->setMaxLength(kNameLength);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit2);

    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("CENTRO DE CUSTO"), kNameLength, {}}},
              QRect(12, 110, width - 24, height - 110 - 70));
    BitBtn1->setGeometry(width - 172, height - 62, 160, 52);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormCentroCusto::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormCentroCusto::SpeedButton3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormCentroCusto::BitBtn1Click);
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(); });

    FormCreate();
}

void TFormCentroCusto::FormCreate() {
    msg::Guarded(this, [&] { RefreshList(catalog::CostCentreStore::ListSql()); });
    ShowRow(CurrentListRow());
}

void TFormCentroCusto::Refresh() { RefreshList(catalog::CostCentreStore::ListSql()); }

void TFormCentroCusto::ShowRow(int row) {
    const TQuery &q = List();
    const bool any = row >= 0 && row < q.RecordCount();
    Edit1->setText(any ? regkit::PlainCode(q.Value(row, QStringLiteral("CODIGO"))) : QString());
    Edit2->setText(any ? q.Value(row, QStringLiteral("NOME")).toString() : QString());
}

bool TFormCentroCusto::TypedCode(qint64 *code) {
    return regkit::TypedCode(
        Edit1, 1, kMaxCode,
        QStringLiteral("Código de centro de custo inválido: informe um número inteiro a partir de 1."), code);
}

void TFormCentroCusto::SpeedButton1Click() {
    Edit1->clear();
    msg::Guarded(this, [&] {
        Edit1->setText(QString::number(catalog::CostCentreStore(Logon()->Connection()).NextCode()));
    });
    Edit2->clear();
    Edit1->setFocus();
}

void TFormCentroCusto::BitBtn1Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    try {
        catalog::CostCentreStore(Logon()->Connection()).Save({code, Edit2->text()});
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("O centro de custo não foi gravado.\n") + e.userMessage());
        return;
    }
    if (!msg::Guarded(this, [&] { Refresh(); }))
        return;
    const int row = FindListRow(QStringLiteral("CODIGO"), code);
    MoveListTo(row);
    ShowRow(row >= 0 ? row : CurrentListRow());
}

void TFormCentroCusto::SpeedButton3Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    catalog::CostCentreStore store(Logon()->Connection());
    try {
        const QString named = store.CheckDelete(code);
        if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?\n\nCentro de custo %1").arg(named))) {
            store.Delete(code);
            Refresh();
        }
    } catch (const catalog::Refused &r) {
        msg::Warn(r.message());
        return;
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("O centro de custo não foi excluído.\n") + e.userMessage());
        return;
    }
    ShowRow(CurrentListRow());
}
