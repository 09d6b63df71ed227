/*
 * Lists the products of the group chosen in the combo box, shows the current product's name,
 * description and picture, and writes its menu state and description. The groups are read once, in
 * the constructor. Each change of group runs LoadProducts, which refills CDSCardapio and makes a
 * row current. Every move in the grid runs ShowCurrent, which reloads the name, description and
 * picture from that row. SetOnMenu writes through the delivery store and then lists the group
 * again, keeping the same product current.
 */
#include "delivery/UnitCardapio.h"

#include "delivery/MenuStore.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr int kTitleHeight = 41;
// This width is kept on the right of the body for the picture panel. The list, name and
// description take the rest, less 24 pixels of margins.
constexpr int kPictureColumn = 240;

// Turns the store's products into rows with these column names. VALOR goes in as a double so the
// grid's formatter gets a number.
fb::Result ProductRows(const QVector<delivery::MenuProduct> &products) {
    return RowsOf({"ID", "ATIVO", "CODIGO", "NOME", "CLASSE", "VALOR", "DESCRICAO", "NOMEGRUPO"}, products,
                  [](const delivery::MenuProduct &p) {
                      return QVariantList{p.id, p.ativo, p.codigo, p.nome, p.classe, p.valor.toDouble(),
                                          p.descricao, p.groupName};
                  });
}

} // namespace

TFormCardapio::TFormCardapio(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormCardapio", QStringLiteral("Configuracao do Cardapio"),
                         QStringLiteral("Cardapio Digital"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int listWidth = Panel3->width() - kPictureColumn - 24;

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Selecione um Grupo"), QRect(12, 8, 300, 20));
    // The groups model shows only NOME, so the combo box lists names. CODIGO is read by name in
    // GroupCode.
    CDSGrupo = new RowsModel({{QStringLiteral("NOME"), QStringLiteral("NOME"), 30, {}}}, this);
    DBLookupComboBox1 = Child<QComboBox>(Panel3, "DBLookupComboBox1", QRect(12, 30, 320, 30));
    DBLookupComboBox1->setModel(CDSGrupo);
    DBLookupComboBox1->setModelColumn(0);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Selecione o produto na tabela a baixo"),
                       QRect(12, 66, listWidth, 20));

    CDSCardapio = new RowsModel(
        {{QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}},
         {QStringLiteral("ATIVO"), QStringLiteral("ATIVO"), 1, {}},
         {QStringLiteral("NOMEGRUPO"), QStringLiteral("GRUPO"), 30, {}},
         {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0,
          [](const QVariant &v) { return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble()); },
          Qt::AlignRight | Qt::AlignVCenter}},
        this);
    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(12, 88, listWidth, 260), CDSCardapio);
    DBGrid1->setFont(PixelFont(14));

    DBText1 = MakeLabel(Panel3, "DBText1", QString(), QRect(12, 354, listWidth, 22));
    DBText1->setFont(PixelFont(15, true));
    Label6 = MakeLabel(Panel3, "Label6", QStringLiteral("Descrição do produto  como acompanhamentos"),
                       QRect(12, 378, listWidth, 20));
    DBMemo1 = Child<QPlainTextEdit>(Panel3, "DBMemo1", QRect(12, 400, listWidth, 60));
    DBMemo1->setFont(PixelFont(14));
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Ativa Produdo"),
                                      QRect(12, 470, 200, 40), "list-add");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("Desativar Produto"),
                                      QRect(224, 470, 200, 40), "list-remove");
    for (QLabel *label : {Label1, Label2, Label6})
        label->setFont(PixelFont(13, true));

    // The picture column builds its own return button, which closes the window as a rejection.
    BitBtn1 = Picture.BuildColumn(Panel3, this, kPictureColumn);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormCardapio::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormCardapio::BitBtn3Click);
    connect(Picture.SpeedButton, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    // A click, a double click or a key in the list shows the product again,
    // dropping a description not stored.
    connect(DBGrid1, &QTableView::clicked, this, [this] { ShowCurrent(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ShowCurrent(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowCurrent(); });

    // A failed group read is reported and leaves the combo box empty, so GroupCode gives -1 and
    // the product list stays clear.
    msg::Guarded(this, [&] { CDSGrupo->Fill(delivery::MenuGroupRows(delivery::ReadMenuGroups(DataConnection()))); });
    if (CDSGrupo->rowCount() > 0)
        DBLookupComboBox1->setCurrentIndex(0);
    LoadProducts();
    // This is connected only after the first load, so selecting the first group above does not
    // list the products a second time.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] { DBLookupComboBox1Click(); });
}

void TFormCardapio::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormCardapio::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    // Fitting happens on the first show, with the rows from the constructor's load already in the
    // grid.
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this, parentWidget());
}

int TFormCardapio::GroupCode() const {
    const int row = DBLookupComboBox1->currentIndex();
    // This covers an empty combo box (index -1) and a group whose CODIGO is null. Both make
    // LoadProducts empty the list.
    if (row < 0 || row >= CDSGrupo->rowCount())
        return -1;
    const QVariant code = CDSGrupo->Value(row, QStringLiteral("CODIGO"));
    return code.isNull() ? -1 : code.toInt();
}

int TFormCardapio::CurrentRow() const {
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < CDSCardapio->rowCount() ? row : -1;
}

void TFormCardapio::LoadProducts(const QString &keepId) {
    const int group = GroupCode();
    const auto fill = [&] { CDSCardapio->Fill(ProductRows(delivery::ReadMenuProducts(DataConnection(), group))); };
    // With no group, or when the read fails (reported by Guarded), the list is emptied instead of
    // keeping the last group's products.
    if (group < 0 || !msg::Guarded(this, fill))
        CDSCardapio->Clear();
    // A negative FindRow result is raised to 0. For example, when keepId "17" is no longer listed,
    // the first row becomes current.
    const int row = keepId.isEmpty() ? 0 : std::max(0, CDSCardapio->FindRow(QStringLiteral("ID"), keepId));
    // An empty list has no row 0, so nothing is made current.
    if (row < CDSCardapio->rowCount())
        DBGrid1->setCurrentIndex(CDSCardapio->index(row, 0));
    // This is called even when the current index is unchanged or the list is empty, cases where
    // currentChanged does not fire. The details therefore never show a product from the previous
    // list.
    ShowCurrent();
}

void TFormCardapio::DBLookupComboBox1Click() { LoadProducts(); }

void TFormCardapio::ShowCurrent() {
    const int row = CurrentRow();
    if (row < 0) {
        DBText1->clear();
        DBMemo1->clear();
        Picture.Show(QString());
        return;
    }
    DBText1->setText(CDSCardapio->Text(row, QStringLiteral("NOME")));
    // The description comes from the model, so moving back to a product replaces any text typed
    // and not stored.
    DBMemo1->setPlainText(CDSCardapio->Value(row, QStringLiteral("DESCRICAO")).toString());
    Picture.Show(delivery::ProductPicturePath(CDSCardapio->Value(row, QStringLiteral("CODIGO")).toString()));
}

void TFormCardapio::SetOnMenu(bool onMenu) {
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The ID is taken as text before the call because the reload below replaces the model's rows.
    const QString id = CDSCardapio->Text(row, QStringLiteral("ID"));
    bool changedElsewhere = false;
    if (!msg::Guarded(this, [&] {
            try {
                // Sends the description as it was read together with the one typed. A RowChanged
                // from the store is flagged here and rethrown, so Guarded still reports it.
                delivery::SetProductOnMenu(DataConnection(), CDSCardapio->Value(row, QStringLiteral("ID")).toInt(),
                                           CDSCardapio->Value(row, QStringLiteral("DESCRICAO")).toString(),
                                           DBMemo1->toPlainText(), onMenu);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        // Only a changed row reloads, to show the product as it is now stored. Any other failure
        // leaves the typed description in place to try again.
        if (changedElsewhere)
            LoadProducts(id);  // the product as it is now
        return;
    }
    // On success the list is read again with the same product current, so ATIVO and the
    // description show what was stored.
    LoadProducts(id);
}

void TFormCardapio::BitBtn2Click() { SetOnMenu(true); }

void TFormCardapio::BitBtn3Click() { SetOnMenu(false); }

bool TFormCardapio::SpeedButton1Click() {
    const int row = CurrentRow();
    if (row < 0)
        return false;
    const QString path =
        delivery::ProductPicturePath(CDSCardapio->Value(row, QStringLiteral("CODIGO")).toString());
    // An empty path means the product's CODIGO cannot name the picture file, so no picture is
    // offered to replace.
    if (path.isEmpty()) {
        msg::Warn(QStringLiteral("O código do produto não serve como nome de arquivo da imagem."));
        return false;
    }
    return Picture.Replace(path);
}
