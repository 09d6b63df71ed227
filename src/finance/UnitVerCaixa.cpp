/*
 * Lists the numbered cash periods from ContData, grouped by date and number with the highest
 * number first, through the QFat model; the radio buttons choose between the first 60 rows and all
 * of them and reload the list. Pick writes the CAIXA value of the current row into Label1, which
 * is hidden. PickCashPeriod reads Label1 after exec returns, so the result is the last pick made,
 * however the window was closed. Key presses on the grid go through the event filter.
 */
#include "finance/UnitVerCaixa.h"

#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"
#include "shell/TypedKey.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

namespace {
constexpr int kWidth = 330;
constexpr int kHeight = 460;
constexpr int kTitleHeight = 36;
} // namespace

TFormVerCaixa::TFormVerCaixa(QWidget *parent)
    : QDialog(parent),
      QFat({{QStringLiteral("DATA"), QStringLiteral("DATA"), 0, {}, Qt::AlignLeft | Qt::AlignVCenter},
            {QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 0, {}, Qt::AlignRight | Qt::AlignVCenter}}) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormVerCaixa", QStringLiteral(".: Ver Caixas :."),
                                                      QStringLiteral("Selecione um Caixa"), QSize(kWidth, kHeight),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = Panel3->width();
    const int h = Panel3->height();

    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(8, 6, w - 16, 44));
    auto *row = new QHBoxLayout(RadioGroup1);
    RadioLast60 = new QRadioButton(QStringLiteral("Ultimos 60 Caixas"), RadioGroup1);
    RadioAll = new QRadioButton(QStringLiteral("Todos os caixas"), RadioGroup1);
    RadioLast60->setObjectName(QStringLiteral("RadioLast60"));
    RadioAll->setObjectName(QStringLiteral("RadioAll"));
    row->addWidget(RadioLast60);
    row->addWidget(RadioAll);
    // This is checked before the toggled signal is connected, so it does not start a second load
    // on top of the constructor's Reload(false).
    RadioLast60->setChecked(true);

    DBGrid1 = ReadOnlyList(Panel3, "DBGrid1", QRect(8, 56, w - 16, h - 64), &QFat);
    DBGrid1->setFont(PixelFont(15, true));
    DBGrid1->installEventFilter(this);

    // Label1 is hidden and placed outside the window; it only holds the picked number for
    // PickCashPeriod.
    Label1 = Child<QLabel>(this, "Label1", QRect(-200, -200, 80, 20));
    Label1->hide();

    // The two buttons are exclusive, so switching either one toggles RadioLast60; only that signal
    // is connected, giving one reload per switch.
    connect(RadioLast60, &QRadioButton::toggled, this, [this](bool) { RadioGroup1Click(); });
    connect(DBGrid1, &QTableView::clicked, this, [this] { Pick(false); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { Pick(true); });
    Reload(false);
}

QString TFormVerCaixa::ListSql(bool all) {
    // Period 0 is left out; the "first 60 " prefix limits the rows to the highest numbers;
    // count(*) is read, but no column shows it.
    return QStringLiteral("select %1data, caixa, count(*) from ContData where caixa <> 0 "
                          "group by data, caixa order by caixa desc")
        .arg(all ? QString() : QStringLiteral("first 60 "));
}

void TFormVerCaixa::Reload(bool all) {
    // If the read fails, the list is emptied instead of keeping the rows from the previous choice.
    if (!msg::Guarded(this, [&] { QFat.Fill(reports::ReadRows(Logon()->Connection(), ListSql(all))); }))
        QFat.Clear();
    // Row 0 is the highest period number, because of the descending order.
    if (QFat.rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFormVerCaixa::RadioGroup1Click() {
    Reload(RadioAll->isChecked());
}

void TFormVerCaixa::Pick(bool close) {
    const QModelIndex current = DBGrid1->currentIndex();
    if (current.isValid())
        Label1->setText(QFat.Value(current.row(), QStringLiteral("CAIXA")).toString());
    if (close)
        accept();
}

void TFormVerCaixa::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormVerCaixa::FormShow() {
    ApplyTheme(Panel1, {Panel3, RadioGroup1}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnScreen(this);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

bool TFormVerCaixa::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses on the grid are checked; every other event goes on to the base filter.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A character typed, Enter or Escape picks; the arrows, Tab and
        // Delete do not.
        const bool character = IsTypedKey(key) || key->key() == Qt::Key_Escape || IsEnterKey(key);
        if (character) {
            Pick(true);
            // Returning true consumes the key, so the grid does not also act on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString PickCashPeriod(QWidget *parent) {
    TFormVerCaixa form(parent);
    form.exec();
    return form.Label1->text();
}

QString CashFieldText(const QString &picked) {
    // "12345678" gives "12345" and "42" gives "42"; "" or "12a45" fail toInt and give "0".
    const QString first = picked.left(5);
    bool ok = false;
    first.toInt(&ok);
    return ok ? first : QStringLiteral("0");
}
