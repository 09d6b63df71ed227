/*
 * Builds the digital menu's settings window and moves its two option boxes to and from one stored
 * bit set: the constructor reads the bits and ticks the boxes, OptionBits() folds the boxes back
 * into bits, and "&1-Confirmar" saves them before closing. The logo panel works apart from the
 * bits, saving its picture on its own button. Theming and centering wait for the first show.
 */
#include "delivery/UnitCardConfig.h"

#include "delivery/MenuStore.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 460;
constexpr int kTitleHeight = 41;

} // namespace

TFormCardConfig::TFormCardConfig(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormCardConfig", QStringLiteral("Configuracao do Cardápio"),
                         QStringLiteral("Configura Cardápio Digital"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    CheckBox2 = MakeButton<QCheckBox>(Panel3, "CheckBox2", QStringLiteral("Usar Cardapio para Fazer Pedido"),
                                      QRect(16, 10, 440, 26));
    CheckBox3 = MakeButton<QCheckBox>(Panel3, "CheckBox3", QStringLiteral("Mostrar Consumo no Cardapio"),
                                      QRect(16, 40, 440, 26));
    for (QCheckBox *box : {CheckBox2, CheckBox3})
        box->setFont(PixelFont(15, true));

    Picture.Build(Panel3, this, 16, 76, delivery::kLogoSize,
                  {QStringLiteral("Selecione uma imagem para o LogoMarca da Empresa"),
                   QStringLiteral("Pode ser imagem tipo JPG, BMP ou PNG  (tamanho  430 x 119 Pixels)")},
                  "SpeedButton8");
    // Widens each logo hint to the body width less the 16 px margin on both sides.
    for (QLabel *hint : Picture.hints)
        hint->resize(Panel3->width() - 32, hint->height());

    // Puts the buttons 52 px above the body's bottom; being 40 px tall, they leave a 12 px margin
    // below.
    const int buttonTop = Panel3->height() - 52;
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&2-Retornar"),
                                      QRect(16, buttonTop, 180, 40), "go-previous");
    // The x of width - 196 is the 180 px width plus the 16 px margin, so this button lines up with
    // the right edge.
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&1-Confirmar"),
                                      QRect(Panel3->width() - 196, buttonTop, 180, 40), "dialog-ok-apply");
    for (QPushButton *b : {BitBtn2, BitBtn3}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    connect(BitBtn2, &QPushButton::clicked, this, &TFormCardConfig::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Picture.SpeedButton, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    // The second option means nothing without the first: it shows only while
    // the first is ticked.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { CheckBox3->setVisible(on); });

    Picture.Show(delivery::LogoPath());
    int bits = 0;
    // If the read does not complete, bits stays 0 and both boxes start unticked.
    msg::Guarded(this, [&] { bits = delivery::ReadMenuOptions(DataConnection()); });
    CheckBox2->setChecked(bits & delivery::kMenuTakesOrders);
    CheckBox3->setChecked(bits & delivery::kMenuShowsConsumption);
    // Set by hand because setChecked(false) on a box that starts unticked changes nothing and so
    // emits no toggled signal.
    CheckBox3->setVisible(CheckBox2->isChecked());
}

void TFormCardConfig::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // shown_ keeps FormShow to the first show, so later shows neither re-theme nor re-center the
    // window.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormCardConfig::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this, parentWidget());
}

// Reads CheckBox3 even while it is hidden, so a tick kept under a cleared first option is still
// saved; both ticked gives kMenuTakesOrders | kMenuShowsConsumption.
int TFormCardConfig::OptionBits() const {
    return (CheckBox2->isChecked() ? delivery::kMenuTakesOrders : 0) |
           (CheckBox3->isChecked() ? delivery::kMenuShowsConsumption : 0);
}

void TFormCardConfig::BitBtn2Click() {
    // When the save does not go through, the dialog stays open with the boxes as they are.
    if (!msg::Guarded(this, [&] { delivery::SaveMenuOptions(DataConnection(), OptionBits()); }))
        return;
    accept();
}

// Runs on the picture button, so the logo is replaced at once, whatever Confirmar or Retornar
// later does.
bool TFormCardConfig::SpeedButton8Click() { return Picture.Replace(delivery::LogoPath()); }
