/*
 * Builds the frameless appearance window and keeps the chosen colours as decimal text in two
 * hidden edits: Edit3 holds the main colour, Edit2 the tint derived from it. The preset buttons,
 * the colour dialog opened from the sample and the initial load each write Edit3 and then call
 * Preview, which recomputes the tint and repaints the frame, title bar, body and sample.
 * BuildWindow creates every widget before FormCreate fills the edits and the radio choice from the
 * theme globals. Saving writes the EMPRESA columns first and changes the globals and open windows
 * only after that succeeds.
 */
#include "shell/UnitConfCor.h"
#include "shell/Messages.h"

#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPrincipal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixed window size; the frame, title bar and body rectangles are all derived from it through
// rect, TitleBarRect and ContentRect.
constexpr int kWidth = 620;
constexpr int kHeight = 520;
constexpr int kTitleHeight = 41;
// Percentage passed to LightenColor to derive the body tint from the main colour.
constexpr int kTintPercent = 80;

// Object name, caption and colour of each preset, in button order; an even index goes to the left
// column and index i to row i / 2, so the tenth preset lands on the right of the fifth row.
const TFormConfCor::Preset kPresets[TFormConfCor::kPresetCount] = {
    {"BitBtn1", "Azul Petróleo", 9726208},     {"BitBtn2", "Verde Esmeralda", 8951296},
    {"BitBtn3", "Verde Floresta", 3308846},    {"BitBtn4", "Roxo Moderno", 12008039},
    {"BitBtn5", "Laranja Queimado", 27887},    {"BitBtn8", "Vermelho Vinho", 1842359},
    {"BitBtn9", "Cinza Grafite", 5195575},     {"BitBtn10", "Azul Ardósia", 15042590},
    {"BitBtn11", "Índigo", 11882815},          {"BitBtn12", "Azul Royal", 16736809},
};

// Captions of the five Cor do Menu entries; an entry's index, 0 to 4, is what becomes MenuAccent.
const char *const kAccents[5] = {"Azul", "Verde", "Laranja", "Roxo", "Amarelo"};

} // namespace

// After ReapplyTheme, scans the top-level widgets and repaints the central widget of each
// TPrincipal among them with the current BackgroundColor, so that global must already hold the new
// tint.
void ApplyThemeToOpenWindows() {
    ReapplyTheme();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *principal = qobject_cast<TPrincipal *>(window))
            SetControlColor(principal->centralWidget(), BackgroundColor);
}

// Exposes the file-local table; callers may read kPresetCount entries from it.
const TFormConfCor::Preset *TFormConfCor::Presets() { return kPresets; }

TFormConfCor::TFormConfCor(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormConfCor"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);
    // BuildWindow must run first: FormCreate writes into Edit2, Edit3 and the radio items it
    // creates.
    BuildWindow();
    FormCreate();
}

void TFormConfCor::BuildWindow() {
    // Panel3 fills the whole window, so it takes its size from the resize done in the constructor.
    Panel3 = Child<QFrame>(this, "Panel3", rect());
    Panel4 = Child<QFrame>(Panel3, "Panel4", TitleBarRect(size(), kTitleHeight));
    Label1 = TitleBar(Panel4, "Label1", QStringLiteral("APARENCIA DO SISTEMA"), Panel4->rect());
    // Presses on the caption reach the title bar, which drags the window.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placed 38 pixels from the title bar's right edge, leaving 6 pixels after the 32-pixel
    // button.
    SpeedButton1 = MakeButton<QPushButton>(Panel4, "SpeedButton1", QString(),
                                           QRect(Panel4->width() - 38, 5, 32, 32), "window-close");
    SpeedButton1->setFlat(true);
    SpeedButton1->setToolTip(QStringLiteral("Fechar"));
    Panel1 = Child<QFrame>(Panel3, "Panel1", ContentRect(size(), kTitleHeight));
    // Two equal columns with 16-pixel outer margins and an 8-pixel gap; for example a body 580
    // wide gives column 270 and right 294 (24 + 270), whose column ends 16 pixels before the edge.
    const int column = (Panel1->width() - 40) / 2;
    const int right = 24 + column;

    // Pointers to the member fields in the same order as kPresets, so the loop can store each new
    // button in its named field.
    QPushButton **buttons[kPresetCount] = {&BitBtn1, &BitBtn2, &BitBtn3,  &BitBtn4,  &BitBtn5,
                                           &BitBtn8, &BitBtn9, &BitBtn10, &BitBtn11, &BitBtn12};
    for (int i = 0; i < kPresetCount; ++i) {
        const Preset &p = kPresets[i];
        auto *b = MakeButton<QPushButton>(Panel1, p.button, QString::fromUtf8(p.caption),
                                          QRect(i % 2 == 0 ? 16 : right, 14 + (i / 2) * 48, column, 40));
        b->setFont(PixelFont(15, true));
        // Each preset wears its own colour.
        const QColor colour = ColorFromTColor(p.value);
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid "
                                        "black; border-radius: 6px; } QPushButton:pressed { background-color: %2; }")
                             .arg(colour.name(), colour.darker(130).name()));
        // Copied into a local so the lambda captures the number itself rather than the loop's
        // preset reference.
        const int value = p.value;
        connect(b, &QPushButton::clicked, this, [this, value] { PresetClick(value); });
        *buttons[i] = b;
    }

    RadioGroup1 = Child<QGroupBox>(Panel1, "RadioGroup1", QRect(16, 262, column, 120));
    RadioGroup1->setTitle(QStringLiteral("Cor do Menu"));
    RadioGroup1->setFont(PixelFont(14, true));
    // Ids 0 to 4 match the kAccents indices, so checkedId gives the accent directly and -1 when
    // nothing is checked.
    accents_ = new QButtonGroup(this);
    const char *const itemNames[5] = {"RadioGroup1Item0", "RadioGroup1Item1", "RadioGroup1Item2",
                                      "RadioGroup1Item3", "RadioGroup1Item4"};
    for (int i = 0; i < 5; ++i) {
        // Two columns, filled top to bottom: three entries, then two.
        RadioItems[i] = MakeButton<QRadioButton>(
            RadioGroup1, itemNames[i], QLatin1String(kAccents[i]),
            QRect(i < 3 ? 14 : column / 2 + 8, 28 + (i % 3) * 28, column / 2 - 22, 24));
        RadioItems[i]->setFont(PixelFont(14));
        accents_->addButton(RadioItems[i], i);
    }

    MakeLabel(Panel1, "Label2", QStringLiteral("Personalize a cor"), QRect(right, 262, column, 20))
        ->setFont(PixelFont(14, true));
    Panel5 = Child<QFrame>(Panel1, "Panel5", QRect(right, 286, column, 96));
    Panel5->setCursor(Qt::PointingHandCursor);
    // The sample label covers Panel5 entirely; both are event-filtered so a click anywhere on the
    // sample opens the colour dialog.
    Image1 = Child<QLabel>(Panel5, "Image1", Panel5->rect());
    Image1->setAlignment(Qt::AlignCenter);
    // The first colour icon the installed theme can draw.
    for (const char *name :
         {"color-picker", "preferences-desktop-color", "color-select", "preferences-desktop-theme"}) {
        // A name the theme lacks gives a null pixmap and the next is tried; if none exists Image1
        // stays without a picture.
        const QPixmap picture = QIcon::fromTheme(QLatin1String(name)).pixmap(48, 48);
        if (!picture.isNull()) {
            Image1->setPixmap(picture);
            break;
        }
    }
    Image1->setToolTip(QStringLiteral("Escolher outra cor"));
    Image1->installEventFilter(this);
    Panel5->installEventFilter(this);

    BitBtn6 = MakeButton<QPushButton>(Panel1, "BitBtn6", QStringLiteral("APLICAR/GRAVAR"),
                                      QRect(16, 400, column, 48), "document-save");
    BitBtn7 = MakeButton<QPushButton>(Panel1, "BitBtn7", QStringLiteral("VOLTAR"), QRect(right, 400, column, 48),
                                      "go-previous");
    for (QPushButton *b : {BitBtn6, BitBtn7})
        b->setFont(PixelFont(15, true));
    // Turning off autoDefault on every push button keeps Enter from pressing whichever preset or
    // action button has focus.
    for (QPushButton *b : Panel3->findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Never shown; they only carry the colours as decimal text between Preview, the getters and
    // the save.
    Edit2 = Child<QLineEdit>(Panel1, "Edit2", QRect());
    Edit2->hide();
    Edit3 = Child<QLineEdit>(Panel1, "Edit3", QRect());
    Edit3->hide();

    MakeTitleMover(Panel4);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    // VOLTAR and the close button reject without saving, leaving the globals as they were.
    connect(BitBtn7, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormConfCor::RadioGroup1ItemIndex() const { return accents_->checkedId(); }

void TFormConfCor::SetRadioGroup1ItemIndex(int index) {
    // Only 0 to 4 name an entry; any other index, such as -1, clears every entry instead.
    if (index >= 0 && index < 5) {
        RadioItems[index]->setChecked(true);
        return;
    }
    // No entry chosen: an exclusive group cannot clear its last choice.
    accents_->setExclusive(false);
    for (QRadioButton *item : RadioItems)
        item->setChecked(false);
    accents_->setExclusive(true);
}

// QString::toInt yields 0 for empty or non-numeric text, so an unset edit reads as colour 0.
int TFormConfCor::MainColor() const { return Edit3->text().trimmed().toInt(); }
int TFormConfCor::TintColor() const { return Edit2->text().trimmed().toInt(); }

void TFormConfCor::FormCreate() {
    Edit2->setText(QString::number(BackgroundColor));
    Edit3->setText(QString::number(TitleColor));
    int accent = -1;
    // Only a single digit 0 to 4 selects an entry; an empty value or the "-1" stored when none was
    // chosen leaves all entries clear.
    if (MenuAccent.size() == 1 && MenuAccent.at(0) >= QLatin1Char('0') && MenuAccent.at(0) <= QLatin1Char('4'))
        accent = MenuAccent.at(0).unicode() - '0';
    SetRadioGroup1ItemIndex(accent);
    // Preview replaces the tint just loaded into Edit2 with one derived from TitleColor, so the
    // window always shows the tint of its own main colour.
    Preview();
    CenterOnScreen(this);
}

void TFormConfCor::Preview() {
    const int main = MainColor();
    // The tint is written back to Edit2 so TintColor and the save read the same value that was
    // painted.
    const int tint = LightenColor(main, kTintPercent);
    Edit2->setText(QString::number(tint));
    SetControlColor(Panel1, tint);
    SetControlColor(Panel3, main);
    SetControlColor(Panel4, main);
    SetControlColor(Panel5, main);
    RoundPanel(Panel5, 20, true, 1, Qt::black);
    RoundPanel(Panel3, 20, true, 1, Qt::black);
    RoundForm(this, 20, true, 1, Qt::black);
    update();
}

void TFormConfCor::PresetClick(int value) {
    Edit3->setText(QString::number(value));
    Preview();
}

void TFormConfCor::Image1Click() {
    QColorDialog dialog(ColorFromTColor(MainColor()), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A cancelled or invalid choice leaves Edit3 unchanged; Preview still runs and repaints with
    // the current colour.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid())
        Edit3->setText(QString::number(TColorFromColor(dialog.selectedColor())));
    Preview();
}

bool TFormConfCor::eventFilter(QObject *watched, QEvent *event) {
    // Only a left-button release counts; the event is then consumed so neither watched widget
    // handles it further.
    if ((watched == Image1 || watched == Panel5) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormConfCor::BitBtn6Click() {
    // Refreshes Edit2 from Edit3 first so the stored tint always matches the main colour being
    // saved.
    Preview();
    const int accent = RadioGroup1ItemIndex();
    if (!msg::Guarded(this, [&] {
            // The main colour goes into both corborda and cortitulo; the accent is sent as text,
            // "-1" when no entry is checked.
            RunSql(QStringLiteral("atualiza"),
                   QStringLiteral("update empresa set corborda = ?, corfundo = ?, cortitulo = ?, cormenu = ?"),
                   QStringLiteral("exec"), {Edit3->text(), Edit2->text(), Edit3->text(), QString::number(accent)});
        }))
        return false;
    // The globals are set before ApplyThemeToOpenWindows, which reads BackgroundColor when
    // repainting the main window.
    BorderColor = MainColor();
    BackgroundColor = TintColor();
    TitleColor = MainColor();
    MenuAccent = QString::number(accent);
    ApplyThemeToOpenWindows();
    accept();
    return true;
}
