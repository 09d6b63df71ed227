/*
 * Runs the mailing-label dialog. The constructor lays out the two geometry fields, the filter list
 * with its hidden value field, a progress bar and three buttons, and loads the saved geometry. The
 * filter list's focus-in and Enter (through eventFilter) and its exit (through OnFieldExit) decide
 * when the value caption and field show and which default they get. "Confirmar" runs ConfirmLabels
 * under msg::Guarded to save the geometry and read the labels with progress. It then previews the
 * label sheet and accepts. Every finish of the dialog, accepted or not, calls CloseSharedQueries.
 */
#include "reports/UnitMalaDir.h"

#include "reportkit/engine/TFormPreview.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace reports;

TFormMalaDir::TFormMalaDir(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormMalaDir", QStringLiteral(".: Mala Direta - Etiquetas Endereços :."),
                         QStringLiteral("Mala Direta / Etiquetas"), QSize(520, 350), 40);
    frame_ = themed.frame;
    title_ = themed.title;
    QFrame *f = body_ = FilledPanel(themed.frame, "Panel3", themed.body.adjusted(6, 4, -6, -6));
    const int x = 14, y = 8;
    MakeLabel(f, "Label7", QStringLiteral("Coordenadas informadas em Pixels"), QRect(x, y, 360, 20));
    MakeLabel(f, "Label8", QStringLiteral("Somente informar numeros inteiros"), QRect(x, y + 20, 360, 20));
    MakeLabel(f, "Label1", QStringLiteral("Alinhamento do top da Etiqueta (Vertical)"), QRect(x, y + 50, 380, 24));
    Edit6 = Child<QLineEdit>(f, "Edit6", QRect(x + 390, y + 50, 80, 24));
    MakeLabel(f, "Label2", QStringLiteral("Distância de uma etiqueta para outra (Vertical)"),
              QRect(x, y + 84, 380, 24));
    Edit1 = Child<QLineEdit>(f, "Edit1", QRect(x + 390, y + 84, 80, 24));
    MakeLabel(f, "Label3", QStringLiteral("Filtro para impressão"), QRect(x, y + 124, 200, 24));
    ComboBox1 = Child<QComboBox>(f, "ComboBox1", QRect(x, y + 150, 260, 26));
    ComboBox1->addItems(MailFilterItems());
    ComboBox1->setCurrentIndex(0);
    Label5 = MakeLabel(f, "Label5", QString(), QRect(x + 280, y + 124, 200, 24));
    Edit2 = Child<QLineEdit>(f, "Edit2", QRect(x + 280, y + 150, 100, 26));
    // The value caption and field stay hidden until a filter other than All asks for a value.
    Label5->hide();
    Edit2->hide();
    ProgressBar1 = Child<QProgressBar>(f, "ProgressBar1", QRect(x, y + 196, 470, 18));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    const int by = y + 236;
    BitBtn3 = MakeButton<QPushButton>(f, "BitBtn3", QStringLiteral("Restaurar Padrão"), QRect(x, by, 150, 40));
    BitBtn2 = MakeButton<QPushButton>(f, "BitBtn2", QStringLiteral("Retornar"), QRect(x + 160, by, 150, 40), "go-previous");
    BitBtn1 = MakeButton<QPushButton>(f, "BitBtn1", QStringLiteral("Confirmar"), QRect(x + 320, by, 150, 40), "dialog-ok");

    // The geometry is read once here. "Restaurar Padrão" only refills the fields with the
    // defaults; nothing is written until "Confirmar".
    const MailLabelTexts texts = ReadMailLabelTexts();
    Edit1->setText(texts.height);
    Edit6->setText(texts.topMargin);

    // Routes the list's focus-in and Enter keys to eventFilter; leaving the list runs
    // ComboBox1Exit.
    ComboBox1->installEventFilter(this);
    OnFieldExit(ComboBox1, this, [this] { ComboBox1Exit(); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        const MailLabelTexts d = DefaultMailLabelTexts();
        Edit1->setText(d.height);
        Edit6->setText(d.topMargin);
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMalaDir::BitBtn1Click);
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });
}

void TFormMalaDir::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(frame_, {body_}, title_);
    CenterOnScreen(this);
}

bool TFormMalaDir::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ComboBox1) {
        if (event->type() == QEvent::FocusIn) {
            ComboBox1Enter();
        } else if (IsEnterKey(event)) {
            // Returning true consumes Enter so the list does not also act on it. Every other event
            // goes on to QDialog::eventFilter.
            ComboBox1KeyEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMalaDir::ComboBox1Enter() {
    Label5->hide();
    Edit2->hide();
}

void TFormMalaDir::ComboBox1KeyEnter() {
    // With All there is no value to ask for, so focus jumps to "Confirmar". Otherwise the value
    // field is shown with whatever it already holds; this step sets no default.
    if (MailFilterOf(ComboBox1->currentText()) == MailFilter::All) {
        BitBtn1->setFocus(Qt::TabFocusReason);
        return;
    }
    Label5->show();
    Edit2->show();
    Edit2->setFocus(Qt::TabFocusReason);
}

void TFormMalaDir::ComboBox1Exit() {
    const MailFilter filter = MailFilterOf(ComboBox1->currentText());
    if (filter == MailFilter::All)
        return;
    // Each exit on a filter other than All resets the caption and overwrites the value: "01" for
    // the birthday month, "0" for a customer code.
    Label5->setText(filter == MailFilter::Birthday ? QStringLiteral("Aniversariante do mes ")
                                                   : QStringLiteral("Codigo do Cliente "));
    Edit2->setText(filter == MailFilter::Birthday ? QStringLiteral("01") : QStringLiteral("0"));
    Label5->show();
    Edit2->show();
    Edit2->setFocus(Qt::TabFocusReason);
}

std::vector<MailLabel> TFormMalaDir::ConfirmLabels(MailLabelGeometry *geometry) {
    bool ok = false;
    // A value that does not parse is reset to "0" in the field, and 0 is used as the filter value.
    // For example, " 03 " trims to 3, while "ab" becomes 0.
    const int value = Edit2->text().trimmed().toInt(&ok);
    if (!ok)
        Edit2->setText(QStringLiteral("0"));
    const MailLabelTexts texts{Edit1->text(), Edit6->text()};
    QString error;
    // A failed save is shown with AskUser, but reading and printing go on.
    if (!SaveMailLabelTexts(texts, QString(), &error))
        AskUser(QStringLiteral("ATENÇÃO"), error, QStringLiteral("1"));
    // The geometry is taken from the texts as typed, even when saving them failed.
    if (geometry)
        *geometry = MailLabelGeometryOf(texts);
    ProgressBar1->setValue(0);
    return MailLabels(DataConnection(), MailFilterOf(ComboBox1->currentText()), ok ? value : 0,
                      [this](int row, int rows) {
                          // Progress is row × 100 / rows in 64 bits so the product cannot overflow
                          // an int. For example, row 50 of 200 gives 25. With 0 or 1 rows the bar
                          // stays at 0.
                          if (rows > 1)
                              ProgressBar1->setValue(int(qint64(row) * 100 / rows));
                      });
}

void TFormMalaDir::BitBtn1Click() {
    // The button is disabled during the read so a second click cannot start another. It is
    // re-enabled before the result check, so a failure leaves it usable.
    BitBtn1->setEnabled(false);
    std::vector<MailLabel> labels;
    MailLabelGeometry geometry;
    const bool read = msg::Guarded(this, [&] { labels = ConfirmLabels(&geometry); });
    BitBtn1->setEnabled(true);
    // On a failed read the dialog stays open and nothing is previewed.
    if (!read)
        return;
    const report::Form<MailLabel> form = MailLabelSheet(geometry);
    // The sheet is previewed before the dialog accepts, even when the filter matched no labels.
    report::TFormPreview::Preview(this, form.definition, form.rows(labels));
    accept();
}
