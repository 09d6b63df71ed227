/*
 * Builds the scale-label set-up window, reads EMPRESA's CONFIGBALANCA and USARBALANCA into a radio
 * group and a one-letter field when created, and writes both back on "Confirmar". The constructor
 * lays out the widgets first and only then calls FormCreate, which needs Edit1, RadioItems and
 * BitBtn1 to exist. FormCreate sets loaded_, and BitBtn1Click refuses to save while it is false,
 * so a failed read never leads to an update. Each time the window is shown it is themed and
 * centred again.
 */
#include "orders/UnitSConfBal.h"
#include "platform/AnsiText.h"

#include "shell/Messages.h"
#include "platform/FbClient.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {
constexpr int kWidth = 560;
constexpr int kHeight = 470;
constexpr int kTitleHeight = 41;
// The default answer: it is put in when the field is blank after loading, and on saving when the
// typed value is neither S nor N.
const QString kYes = QStringLiteral("S");
} // namespace

const QStringList &TFormSConfBal::Layouts() {
    // Built once, on the first call. The order matters because a caption's index is both its
    // button id and the value stored in CONFIGBALANCA.
    static const QStringList l = {
        QStringLiteral("ICCCCVVVVVVVD  (codigo 4 digiros e valor na etiqueta)"),
        QStringLiteral("ICCCCCVVVVVVD (codigo 5 digiros e valor na etiqueta)"),
        QStringLiteral("ICCCCCCVVVVVD (codigo 6 digiros e valor na etiqueta)"),
        QStringLiteral("ICCCCPPPPPPPD(codigo 4 digiros e peso na etiqueta)"),
        QStringLiteral("ICCCCCPPPPPPD(codigo 5 digiros e peso na etiqueta)"),
        QStringLiteral("ICCCCCCPPPPPD(codigo 6 digiros e peso na etiqueta)")};
    return l;
}

TFormSConfBal::TFormSConfBal(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSConfBal"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);
    BuildWindow();
    FormCreate();
}

void TFormSConfBal::BuildWindow() {
    Panel1 = Child<QFrame>(this, "Panel1", rect());
    Panel2 = TitleBar(Panel1, "Panel2", QStringLiteral(":: Configura Etiqueta Balança ::"),
                      TitleBarRect(size(), kTitleHeight));
    Panel3 = Child<QFrame>(Panel1, "Panel3", ContentRect(size(), kTitleHeight));
    Panel3->setFont(PixelFont(13));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Configuracao de leitura da etiqueta gerada pela Balança"),
                       QRect(10, 6, 520, 22));
    Label1->setFont(PixelFont(15, true));
    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(10, 32, 520, 190));
    RadioGroup1->setTitle(QStringLiteral("| Configuração"));
    RadioItems = new QButtonGroup(this);
    // One radio per caption, stacked 27 pixels apart. The id given to addButton is the caption's
    // index, so checkedId maps straight back to the stored position.
    for (int i = 0; i < Layouts().size(); ++i) {
        auto *r = Child<QRadioButton>(RadioGroup1, "RadioItem", QRect(12, 24 + i * 27, 496, 24));
        // The name Child gave is replaced so that each radio has its own name, RadioItem0 to
        // RadioItem5.
        r->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        r->setText(Layouts().at(i));
        r->setFont(PixelFont(13, false, Face::Mono));
        RadioItems->addButton(r, i);
    }
    Label2 = MakeLabel(Panel3, "Label2",
                       QStringLiteral("I = Indicativo Balança\nC = Codigo do produto no sistema\n"
                                      "V = Valor resultante do peso\nP = Peso do produto\nD = Digito verificador\n\n"
                                      "Existe seis tipos de configuração para leitura da etiqueta da ialança, \n"
                                      "isso depende da configuracao de cada balança, escolha a configuracao \n"
                                      "que está na sua etiqueta."),
                       QRect(10, 226, 520, 142));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MakeLabel(Panel3, "Label3", QStringLiteral("Usar Etiqueta \nde Balança (S/N)"), QRect(10, 372, 130, 36));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(144, 377, 40, 26));
    Edit1->setMaxLength(1);
    UpperCaseTyping(Edit1);
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirmar"), QRect(300, 374, 110, 32),
                                      "dialog-ok");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Retornar"), QRect(420, 374, 110, 32),
                                      "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // "Retornar" closes without touching the database.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

// QButtonGroup::checkedId gives -1 while no button is checked, which is the state SetItemIndex
// leaves for an unknown position.
int TFormSConfBal::ItemIndex() const { return RadioItems->checkedId(); }

void TFormSConfBal::SetItemIndex(int position) {
    // A position that names a button checks it, and the exclusive group unchecks the others.
    if (QAbstractButton *b = RadioItems->button(position)) {
        b->setChecked(true);
        return;
    }
    // Any other position (-1, a NULL column, a number outside 0 to 5) clears every button. An
    // exclusive group will not let its checked button be unchecked, so exclusivity is lifted for
    // the loop and then restored.
    RadioItems->setExclusive(false);
    for (QAbstractButton *b : RadioItems->buttons())
        b->setChecked(false);
    RadioItems->setExclusive(true);
}

void TFormSConfBal::ShowError(const QString &text) {
    msg::Box(msg::Icon::Critical, QStringLiteral("Etiqueta Balança"), text, this);
}

void TFormSConfBal::FormCreate() {
    // Reset first, so a throw anywhere in the read leaves the window unable to save.
    loaded_ = false;
    try {
        RunSql(QStringLiteral("pesquisa"), QStringLiteral("select * from empresa "), QStringLiteral("open"));
        TQuery *q = Logon()->Pesquisa;
        const TField position = q->FieldByName(QStringLiteral("CONFIGBALANCA"));
        // A missing company row or a NULL column leaves no layout chosen. A stored value outside 0
        // to 5 also clears the radios, through SetItemIndex.
        SetItemIndex(q->Eof() || position.IsNull() ? -1 : int(position.AsInteger()));
        Edit1->setText(q->Eof() ? QString() : q->FieldByName(QStringLiteral("USARBALANCA")).AsString());
        q->Close();
        // Reached only when the query and both reads succeeded.
        loaded_ = true;
    } catch (const fb::Error &e) {
        // The scale set-up tells its failures in its own box, and "Confirmar" stays off.
        ShowError(QStringLiteral("Não foi possível ler a configuração da etiqueta.\n\n") + e.userMessage());
    }
    // This runs even after a failed read, so the field always shows at least S.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(kYes);
    BitBtn1->setEnabled(loaded_);
}

void TFormSConfBal::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormSConfBal::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
}

bool TFormSConfBal::BitBtn1Click() {
    // Nothing is written when the row was never read. The method returns false and the window
    // stays open.
    if (!loaded_)
        return false;
    // S or N; anything else falls back to the default "S".
    QString use = ansi::Upper(Edit1->text().trimmed());
    // For example, " s " is trimmed and capitalised to S and kept, while "X" becomes S.
    if (use != kYes && use != QLatin1String("N"))
        use = kYes;
    // The normalised value is shown back, so the field matches what was sent, even when the update
    // then fails.
    Edit1->setText(use);
    try {
        // The statement names no row, so it sets both columns on every EMPRESA row.
        RunSql(QStringLiteral("atualiza"), QStringLiteral("update empresa set configbalanca = ?, UsarBalanca = ?"),
               QStringLiteral("exec"), {ItemIndex(), use});
    } catch (const fb::Error &e) {
        // Told in the set-up's own box; the window stays open with what was chosen.
        ShowError(e.userMessage());
        return false;
    }
    // accept is called only after the update returns, so the caller can tell a save from
    // "Retornar", which rejects.
    accept();
    return true;
}
