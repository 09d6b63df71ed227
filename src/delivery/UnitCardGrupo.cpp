/*
 * Lists the digital menu's groups on the left and shows the current group's picture in a column on
 * the right. A double click flips a group's state and reloads the list. The picture button
 * replaces the picture of the current group. Refresh() reloads the rows while keeping the current
 * group by its ID. Each row change redraws the picture through ShowCurrentPicture().
 */
#include "delivery/UnitCardGrupo.h"

#include "delivery/MenuStore.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 480;
constexpr int kTitleHeight = 41;
constexpr int kPictureColumn = 240;

} // namespace

TFormCardGrupo::TFormCardGrupo(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormCardGrupo", QStringLiteral("Cadastro de Grupo (Cardapio)"),
                         QStringLiteral("Cadastro dos Grupos"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    // The list takes the body width less the picture column and 24 px, which covers its 12 px left
    // margin and a 12 px gap.
    const int listWidth = Panel3->width() - kPictureColumn - 24;

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Cadastro dos Grupos para o Cardapio Digital"),
                       QRect(12, 8, listWidth, 24));
    Label1->setFont(PixelFont(16, true));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Clique duas vezes para ativar ou desativar"),
                       QRect(12, 32, listWidth, 20));
    Label2->setFont(PixelFont(13));

    CDSGrupo = new RowsModel({{QStringLiteral("NOME"), QStringLiteral("NOME"), 30, {}},
                              {QStringLiteral("ATIVO"), QStringLiteral("ATIVO"), 1, {}}},
                             this);
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 58, listWidth, Panel3->height() - 70), CDSGrupo);
    DBGrid1->setFont(PixelFont(14));

    BitBtn1 = Picture.BuildColumn(Panel3, this, kPictureColumn);
    BitBtn1->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Picture.SpeedButton, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGrid1DblClick(index.row()); });
    // Makes the picture follow the selection, including the moves Refresh and the double click
    // make.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrentPicture(); });

    Refresh();
}

void TFormCardGrupo::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormCardGrupo::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this, parentWidget());
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Gives -1 when nothing is current or the current row is past the loaded rows.
int TFormCardGrupo::CurrentRow() const {
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < CDSGrupo->rowCount() ? row : -1;
}

void TFormCardGrupo::Refresh() {
    // The current group's ID is taken before the reload so the same group stays selected
    // afterwards.
    const int current = CurrentRow();
    const QString id = current >= 0 ? CDSGrupo->Text(current, QStringLiteral("ID")) : QString();
    // A failed read leaves an empty list rather than stale rows.
    if (!msg::Guarded(this, [&] { CDSGrupo->Fill(delivery::MenuGroupRows(delivery::ReadMenuGroups(DataConnection()))); }))
        CDSGrupo->Clear();
    // An ID that is no longer found, which FindRow gives as a negative row, is clamped to row 0,
    // so the first group is selected; with no remembered ID the first row is chosen too.
    const int row = id.isEmpty() ? 0 : std::max(0, CDSGrupo->FindRow(QStringLiteral("ID"), id));
    // On an empty list row 0 is out of range and nothing is selected, so ShowCurrentPicture passes
    // an empty path.
    if (row < CDSGrupo->rowCount())
        DBGrid1->setCurrentIndex(CDSGrupo->index(row, 0));
    ShowCurrentPicture();
}

void TFormCardGrupo::ShowCurrentPicture() {
    const int row = CurrentRow();
    Picture.Show(row < 0 ? QString() : delivery::GroupPicturePath(CDSGrupo->Value(row, QStringLiteral("ID")).toInt()));
}

void TFormCardGrupo::DBGrid1DblClick(int row) {
    // Ignores rows outside the list, such as an index with row -1.
    if (row < 0 || row >= CDSGrupo->rowCount())
        return;
    // Making the clicked row current lets the following Refresh keep that group selected.
    DBGrid1->setCurrentIndex(CDSGrupo->index(row, 0));
    msg::Guarded(this, [&] {
        delivery::ToggleGroup(DataConnection(), CDSGrupo->Value(row, QStringLiteral("ID")).toInt());
    });
    // Reloads even when the toggle fails, so the list shows what is stored.
    Refresh();
}

bool TFormCardGrupo::SpeedButton1Click() {
    const int row = CurrentRow();
    // With no current group there is no picture path, so nothing is replaced and false is
    // returned.
    if (row < 0)
        return false;
    return Picture.Replace(delivery::GroupPicturePath(CDSGrupo->Value(row, QStringLiteral("ID")).toInt()));
}
