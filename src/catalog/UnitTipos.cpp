#include "catalog/UnitTipos.h"

#include "catalog/Pictures.h"
#include "catalog/RegisterPictures.h"
#include "catalog/RegisterStores.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <limits>

namespace {

constexpr qint64 kMaxCode = std::numeric_limits<qint32>::max();
constexpr int kNameLength = catalog::GroupStore::kNameLength;

} // namespace

TFormTipos::TFormTipos(QWidget *parent)
    : regkit::RegisterWindow("FormTipos", QStringLiteral(".: CATEGORIAS DOS PRODUTOS :."),
                             QStringLiteral("Cadastro de Categorias"), QSize(560, 560), parent) {
    const int width = Panel3->width();

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 56, 64, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(80, 56, 110, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome"), QRect(12, 88, 64, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(80, 88, 240, 24));
    Edit2->setMaxLength(kNameLength);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit2);

    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(12, 122, 308, 52));
    RadioGroup1->setTitle(QStringLiteral("| Ativar no Cardapio |"));
    RadioSim = new QRadioButton(QStringLiteral("SIM"), RadioGroup1);
    RadioSim->setObjectName(QStringLiteral("RadioSim"));
    RadioNao = new QRadioButton(QStringLiteral("NAO"), RadioGroup1);
    RadioNao->setObjectName(QStringLiteral("RadioNao"));
    auto *radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(RadioSim);
    radios->addWidget(RadioNao);
    RadioSim->setChecked(true);

    const regkit::PictureBox picture = regkit::MakePictureBox(Panel3);
    GroupBox1 = picture.GroupBox1;
    Image3 = picture.Image3;
    BitBtn2 = picture.BitBtn2;

    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("NOME"), kNameLength, {}},
               {QStringLiteral("ATIVO"), QStringLiteral("ATIVO"), 1, {}}},
              QRect(12, 186, width - 24, Panel3->height() - 186 - 70));
    DBGrid1->setColumnWidth(0, 75);
    DBGrid1->setColumnWidth(1, 200);
    BitBtn1->setGeometry(width - 172, Panel3->height() - 62, 160, 52);

    choosePicture = [this] { return regkit::ChoosePictureFile(this); };

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormTipos::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormTipos::SpeedButton3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormTipos::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormTipos::BitBtn2Click);
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(); });

    FormCreate();
}

void TFormTipos::FormCreate() {
    try {
        RefreshList(catalog::GroupStore::ListSql());
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
    }
    ShowRow(CurrentListRow());
}

void TFormTipos::Refresh() { RefreshList(catalog::GroupStore::ListSql()); }

void TFormTipos::ShowRow(int row) {
    const TQuery &q = List();
    if (row < 0 || row >= q.RecordCount()) {
        Edit1->clear();
        Edit2->clear();
        RadioSim->setChecked(true);
    } else {
        Edit1->setText(regkit::PlainCode(q.Value(row, QStringLiteral("CODIGO"))));
        Edit2->setText(q.Value(row, QStringLiteral("NOME")).toString());
        const bool inactive = q.Value(row, QStringLiteral("ATIVO")).toString() == QLatin1String("N");
        (inactive ? RadioNao : RadioSim)->setChecked(true);
    }
    LoadPicture();
}

void TFormTipos::ListRowPicked(int row) { ShowRow(row); }

void TFormTipos::LoadPicture() { regkit::ShowCodePicture(Edit1, Image3, QStringLiteral("G")); }

bool TFormTipos::TypedCode(qint64 *code) {
    return regkit::TypedCode(Edit1, 1, kMaxCode,
                             QStringLiteral("Código de categoria inválido: informe um número inteiro a partir de 1."),
                             code);
}

void TFormTipos::SpeedButton1Click() {
    try {
        Edit1->setText(QString::number(catalog::GroupStore(Logon()->Connection()).NextCode()));
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
        return;
    }
    Edit2->clear();
    LoadPicture();
    Edit1->setFocus();
}

void TFormTipos::BitBtn1Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    try {
        catalog::GroupStore(Logon()->Connection()).Save({code, Edit2->text(), !RadioNao->isChecked()});
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("A categoria não foi gravada.\n") + e.userMessage());
        return;
    }
    try {
        Refresh();
        MoveListTo(FindListRow(QStringLiteral("CODIGO"), code));
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
    }
    LoadPicture();
}

void TFormTipos::SpeedButton3Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    catalog::GroupStore store(Logon()->Connection());
    try {
        const QString name = store.CheckDelete(code);
        if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?\n\nCategoria %1 - %2")
                         .arg(regkit::SixDigits(code), name))) {
            store.Delete(code);
            Refresh();
        }
    } catch (const catalog::Refused &r) {
        msg::Warn(r.message());
        return;
    } catch (const fb::Error &e) {
        msg::DatabaseError(QStringLiteral("A categoria não foi excluída.\n") + e.userMessage());
        return;
    }
    ShowRow(CurrentListRow());
    Edit1->setFocus();
}

void TFormTipos::BitBtn2Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    if (regkit::ReplacePicture(choosePicture ? choosePicture() : QString(), QStringLiteral("G"), code))
        LoadPicture();
}
