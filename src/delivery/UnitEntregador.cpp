#include "delivery/UnitEntregador.h"

#include "delivery/DeliveryStore.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {
const QString kListSql = QStringLiteral("select * from DELICAD order by CODIGO, ID");
}

TFormEntregador::TFormEntregador(QWidget *parent)
    : delivery::DeskRegisterWindow("FormEntregador", QStringLiteral(".:  Cadastro de Entregador  :."),
                                   QStringLiteral("Cadastro de Entregador"), QSize(640, 560), kListSql, parent) {
    SpeedButton1->setText(QStringLiteral("&Novo"));
    SpeedButton3->setText(QStringLiteral("&Excluir"));
    SpeedButton7->setText(QStringLiteral("&Retornar"));
    SpeedButton8 = BitBtn1;
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    SpeedButton8->setText(QStringLiteral("Confirmar / Salvar"));

    const int width = Panel3->width();
    const int height = Panel3->height();
    const FieldRows rows(Panel3, Panel3->font(), Panel3->font());
    Edit1 = rows.over({"Label1", QStringLiteral("Codigo"), "Edit1", QRect(12, 74, 90, 24), 6});
    Edit2 = rows.over({"Label2", QStringLiteral("Entregador"), "Edit2", QRect(112, 74, 300, 24), 39});
    Edit3 = rows.over({"Label3", QStringLiteral("Endereço"), "Edit3", QRect(12, 124, 300, 24), 39});
    Edit4 = rows.over({"Label4", QStringLiteral("Cidade"), "Edit4", QRect(322, 124, 170, 24), 19});
    Edit5 = rows.over({"Label5", QStringLiteral("Estado"), "Edit5", QRect(502, 124, 50, 24), 2});
    Edit6 = rows.over({"Label6", QStringLiteral("Fone"), "Edit6", QRect(422, 74, 150, 24), 14});
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        UpperCaseTyping(edit);
    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0,
                [](const QVariant &v) { return v.isNull() ? QString() : regkit::SixDigits(v.toLongLong()); }},
               {QStringLiteral("NOME"), QStringLiteral("ENTREGADOR"), 40, {}}},
              QRect(12, 160, width - 24, height - 160 - 70));
    SpeedButton8->setGeometry(width - 212, height - 62, 200, 52);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormEntregador::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormEntregador::SpeedButton3Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &TFormEntregador::SpeedButton8Click);
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit6->setFocus(); });
    OnEnter(Edit6, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { Edit5->setFocus(); });
    OnEnter(Edit5, [this] { SpeedButton8->setFocus(); });

    FormCreate();
}

void TFormEntregador::ShowRow(int row) {
    const TQuery &q = List();
    const bool any = row >= 0 && row < q.RecordCount();
    const auto text = [&](const char *field) {
        return any ? q.Value(row, QLatin1String(field)).toString().trimmed() : QString();
    };
    const QVariant code = any ? q.Value(row, QStringLiteral("CODIGO")) : QVariant();
    Edit1->setText(code.isNull() ? QString() : regkit::SixDigits(code.toLongLong()));
    Edit2->setText(text("NOME"));
    Edit3->setText(text("ENDERECO"));
    Edit4->setText(text("CIDADE"));
    Edit5->setText(text("ESTADO"));
    Edit6->setText(text("FONE"));
}

void TFormEntregador::SpeedButton1Click() {
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    msg::Guarded(this, [&] {
        Edit1->setText(regkit::SixDigits(delivery::ProposedCourierCode(Logon()->Connection())));
    });
    Edit2->setFocus();
}

void TFormEntregador::SpeedButton8Click() {
    delivery::Courier fields;
    fields.nome = Edit2->text();
    fields.endereco = Edit3->text();
    fields.cidade = Edit4->text();
    fields.estado = Edit5->text();
    fields.fone = Edit6->text();
    qint64 stored = 0;
    if (!msg::GuardedWrite(this, QStringLiteral("O entregador não foi gravado."), [&] {
            stored = delivery::SaveCourier(Logon()->Connection(), Edit1->text(), fields);
        })) {
        Edit1->setFocus();
        return;
    }
    ReloadShowing(QStringLiteral("CODIGO"), stored);
}

void TFormEntregador::SpeedButton3Click() {
    const int row = CurrentListRow();
    if (row < 0)
        return;
    if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")) &&
        !msg::GuardedWrite(this, QStringLiteral("O entregador não foi excluído."), [&] {
            delivery::DeleteCourier(Logon()->Connection(), List().Value(row, QStringLiteral("ID")).toInt());
        }))
        return;
    ReloadShowingCurrent();
}
