/*
 * Builds the system options window: 23 check boxes, 1 to 13 in the left group and 14 to 23 in the
 * right, plus the title edit. FormCreate reads the stored options through OptionsStore and ticks
 * each box whose bit, from BitOf, is set in its mask; MaskA and MaskB rebuild the masks from the
 * ticks when Confirmar saves. The loaded_ flag links the two: a failed read leaves it false and
 * disables Confirmar, so unread boxes never overwrite the stored masks. BuildWindow must run
 * before FormCreate, which fills the widgets it creates.
 */
#include "shell/UnitConfSis.h"

#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/OptionsStore.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 560;
constexpr int kTitleHeight = 41;
// Vertical step between check boxes: a 24-pixel box plus a 3-pixel gap.
constexpr int kRow = 27;

// Captions of boxes 1 to 23, leading blanks included.
const char *const kCaptions[24] = {
    nullptr,
    " Solicitar senha garcom",
    " Imprimir comanda conferencia ja fecheda",
    " Alterar preço de venda na comanda",
    " Iniciar modulo de venda em (Venda direta balcão)",
    " Finalizar venda sem precisar imprimir conferência",
    " Manter o um garcom  por comanda",
    " Deixar default \"1\" para garcom na comanda",
    " Colocar CNPJ no cupom não fiscal",
    " Incluir codigo produto no cupom venda",
    " Incluir Endereco da empresa",
    " Solicitar CPF na impressao da  nota",
    " Forçar JUNTAR itensna comanda",
    " Não dividir conta por clientes na mesa",
    " Excluir Produtos",
    " Excluir Comandas",
    " Transferir produtos mesa",
    " Troca de mesa",
    " Pagamento Antecipado",
    " Não permitir alterar (couvert/TX Servico no pagamento)",
    " Pizza (meio a meio) manter o valor maior",
    "Reabrir Comandas",
    "Excluir item Delivery",
    " Não mostrar na comanda valor unitario",
};

// Throws fb::Error of kind NotConnected when there is no data module, so a missing connection
// reaches the same error handling as a failed query.
fb::Attachment &Connection() {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    return dm->Connection();
}

// Created with an empty rect and sized to its text by adjustSize, so the caller can use its width
// to place a neighbour.
QLabel *Caption(QWidget *parent, const char *name, const QString &text, int x, int y, bool bold) {
    QLabel *label = MakeLabel(parent, name, text, QRect(x, y, 0, 0));
    label->setFont(PixelFont(14, bold));
    label->adjustSize();
    return label;
}

} // namespace

// Each mask numbers its boxes from bit 0: box 1 gives 1 and box 13 gives 4096, box 14 gives 1 and
// box 23 gives 512; any other box gives 0.
int TFormConfSis::BitOf(int box) {
    if (box >= 1 && box <= 13)
        return 1 << (box - 1);
    if (box >= 14 && box <= 23)
        return 1 << (box - 14);
    return 0;
}

TFormConfSis::TFormConfSis(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormConfSis"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);
    BuildWindow();
    FormCreate();
}

void TFormConfSis::BuildWindow() {
    Panel3 = Child<QFrame>(this, "Panel3", rect());
    Panel4 = TitleBar(Panel3, "Panel4", QStringLiteral("Configuração do Sistema "),
                      TitleBarRect(size(), kTitleHeight));
    Panel1 = Child<QFrame>(Panel3, "Panel1", ContentRect(size(), kTitleHeight));

    auto *left = Child<QGroupBox>(Panel1, "GroupBox1", QRect(12, 10, 420, 406));
    left->setTitle(QStringLiteral("Segurança do Sistema"));
    left->setFont(PixelFont(14, true));
    auto *right = Child<QGroupBox>(Panel1, "GroupBox2", QRect(446, 10, 486, 406));

    // Each box is parented to the group of its mask; the array index is the box number, leaving
    // CheckBox[0] null.
    for (int box = 1; box <= 23; ++box) {
        auto *check = new QCheckBox(QString::fromUtf8(kCaptions[box]), box <= 13 ? left : right);
        check->setObjectName(QStringLiteral("CheckBox%1").arg(box));
        check->setFont(PixelFont(14));
        CheckBox[box] = check;
    }
    for (int box = 1; box <= 13; ++box)
        CheckBox[box]->setGeometry(12, 30 + (box - 1) * kRow, 400, 24);

    // Right column: three options, then the seven prompts a box waives, then
    // the tab title.
    int y = 14;
    // From y 14 the three options sit at 14, 41 and 68; after the two captions the seven prompt
    // boxes run from 151 to 313, and the title edit sits at 352, inside the 406-pixel group.
    for (int box : {19, 20, 23}) {
        CheckBox[box]->setGeometry(12, y, 466, 24);
        y += kRow;
    }
    y += 8;
    Caption(right, "Label1", QStringLiteral("Segurança do modulo de venda/comanda"), 12, y, true);
    y += 24;
    Caption(right, "Label2", QStringLiteral("Não Solicitar Senha em"), 12, y, false);
    y += 24;
    for (int box : {14, 15, 16, 17, 18, 21, 22}) {
        CheckBox[box]->setGeometry(24, y, 454, 24);
        y += kRow;
    }
    y += 12;
    // The caption sits 4 pixels below the 26-pixel edit's top to line up with its text, and the
    // edit starts 12 pixels after the caption's measured width.
    QLabel *titleCaption = Caption(right, "Label3", QStringLiteral("Título comanda ou mesa"), 12, y + 4, false);
    Edit1 = Child<QLineEdit>(right, "Edit1", QRect(titleCaption->x() + titleCaption->width() + 12, y, 120, 26));
    Edit1->setFont(PixelFont(14));
    Edit1->setMaxLength(8);
    titleCaption->setBuddy(Edit1);
    UpperCaseTyping(Edit1);

    BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", QStringLiteral("Confirmar"), QRect(600, 434, 160, 45),
                                      "dialog-ok");
    BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", QStringLiteral("Cancelar"), QRect(772, 434, 160, 45),
                                      "dialog-cancel");
    // Neither button is default or autoDefault, so Enter inside the window presses neither.
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setFont(PixelFont(14, true));
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormConfSis::FormCreate() {
    // Cleared first so a failed read leaves every box unticked.
    for (int box = 1; box <= 23; ++box)
        CheckBox[box]->setChecked(false);
    loaded_ = false;
    try {
        const options::SystemOptions stored = options::ReadSystemOptions(Connection());
        // HasRight answers a string; a box is ticked only when it is exactly "S" for that box's
        // bit in its own mask.
        for (int box = 1; box <= 23; ++box)
            CheckBox[box]->setChecked(HasRight(box <= 13 ? stored.maskA : stored.maskB, BitOf(box)) ==
                                      QLatin1String("S"));
        Edit1->setText(stored.title);
        loaded_ = true;
    } catch (const fb::Error &e) {
        // Saving boxes that do not show the stored options would clear them.
        ShowError(QStringLiteral("Não foi possível ler a configuração do sistema.\n\n") + e.userMessage());
    }
    // Runs even after a failed read, so the edit always shows a title.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(options::kDefaultTitle);
    // Confirmar stays disabled unless the read succeeded.
    BitBtn1->setEnabled(loaded_);
}

void TFormConfSis::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormConfSis::FormShow() {
    ApplyTheme(Panel3, {Panel1}, Panel4);
    CenterOnScreen(this);
}

// The bits are distinct, so summing equals OR-ing: boxes 1 and 3 ticked give 1 + 4 = 5.
int TFormConfSis::MaskA() const {
    int mask = 0;
    for (int box = 1; box <= 13; ++box)
        if (CheckBox[box]->isChecked())
            mask += BitOf(box);
    return mask;
}

// Same sum over boxes 14 to 23: boxes 14 and 16 ticked give 1 + 4 = 5.
int TFormConfSis::MaskB() const {
    int mask = 0;
    for (int box = 14; box <= 23; ++box)
        if (CheckBox[box]->isChecked())
            mask += BitOf(box);
    return mask;
}

void TFormConfSis::ShowError(const QString &text) {
    // Goes through the data module's showError hook when one is set, else through the message
    // helper.
    if (Logon() && Logon()->showError)
        Logon()->showError(text);
    else
        msg::Error(text);
}

bool TFormConfSis::BitBtn1Click() {
    // Also stops direct calls, not only the disabled button.
    if (!loaded_)
        return false;
    options::SystemOptions chosen;
    chosen.maskA = MaskA();
    chosen.maskB = MaskB();
    // A blank title is replaced in the edit too, so the window shows what is saved.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(options::kDefaultTitle);
    chosen.title = Edit1->text();
    // On failure the window stays open and the call answers false; accept runs only after the
    // save.
    if (!msg::Guarded(this, [&] { options::SaveSystemOptions(Connection(), chosen); }))
        return false;
    accept();
    return true;
}
