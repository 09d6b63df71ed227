/*
 * Builds the common report dialog. The constructor lays out a themed frame with the print and
 * return buttons, a progress bar and a hidden "aguarde" panel. The Add* methods place labelled
 * inputs at a y the caller gives: cash ranges, dates, filter lists filled from the database, and
 * an output choice. BitBtn2Click checks the required dates, shows the waiting panel, runs the
 * member's Build and reports any thrown error, leaving the window usable. Progress splits the bar
 * between reading rows and laying out pages, keyPressEvent turns Enter into a move or a button
 * press, and a picker set once for the process feeds every cash-range search button.
 */
#include "reportkit/ReportFrame.h"

#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/DateField.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/OpeningFocus.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>

namespace reports {

namespace {

// A function-local static shared by every frame. It stays empty until SetCashPeriodPicker is
// called.
CashPeriodPicker &Picker() {
    static CashPeriodPicker picker;
    return picker;
}

// A picked cash period enters by its first five characters, "0" when they
// are no number.
QString CashFieldText(const QString &picked) {
    // "00012 ..." enters as "00012", leading zeros kept, while "Caixa 1" gives "0".
    const QString first = picked.left(5);
    bool ok = false;
    first.toInt(&ok);
    return ok ? first : QStringLiteral("0");
}

constexpr int kTitleHeight = 36;
constexpr int kButtonBar = 56;
constexpr int kFieldHeight = 28;

// The text is trimmed but not checked to be a number; only the validator added by AddCashRange
// with digitsOnly holds it to digits.
QString NumberOrZero(const QLineEdit *edit) {
    const QString t = edit->text().trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

} // namespace

void SetCashPeriodPicker(CashPeriodPicker picker) {
    Picker() = std::move(picker);
}

bool HasCashPeriodPicker() {
    return bool(Picker());
}

QString PickCashPeriodNumber(QWidget *parent) {
    // With no picker set, the result is an empty QString.
    return Picker() ? Picker()(parent) : QString();
}

FilterSpec NamedFilter(NamedList list, const QString &todos) {
    FilterSpec s;
    s.codeColumn = QStringLiteral("CODIGO");
    s.nameColumn = QStringLiteral("NOME");
    s.todos = QStringLiteral("00000  Todos");
    s.codeWidth = 5;
    s.separator = QStringLiteral(" ");
    switch (list) {
    case NamedList::Waiters:
        s.sql = QStringLiteral("select CODIGO, NOME from VENDEDOR order by CODIGO");
        break;
    case NamedList::Groups:
        s.sql = QStringLiteral("select CODIGO, NOME from TIPOS order by CODIGO");
        s.todos = QStringLiteral("000000-Todos");
        s.codeWidth = 6;
        s.separator = QStringLiteral("-");
        break;
    case NamedList::Suppliers:
        s.sql = QStringLiteral("select CODIGO, NOME from FORNECEDOR order by CODIGO");
        break;
    case NamedList::Customers:
        s.sql = QStringLiteral("select CODIGO, NOME from CLIENTES where CODIGO is not null order by CODIGO");
        s.todos = QStringLiteral("000000 Todos");
        s.codeWidth = 6;
        break;
    case NamedList::CostCentres:
        s.sql = QStringLiteral("select CODIGO, NOME from CENTROCUSTO order by CODIGO");
        break;
    case NamedList::PaymentForms:
        s.sql = QStringLiteral("select CD as CODIGO, NOME from FORMAPAGA order by CD");
        s.todos = QStringLiteral("000 Todos");
        s.codeWidth = 3;
        break;
    case NamedList::Couriers:
        s.sql = QStringLiteral("select CODIGO, NOME from DELICAD order by CODIGO");
        break;
    }
    if (!todos.isEmpty())
        s.todos = todos;
    return s;
}

QString CashRange::fromText() const {
    return NumberOrZero(from);
}
QString CashRange::toText() const {
    // A range with no second field uses the first for both ends.
    return to ? NumberOrZero(to) : fromText();
}

QDate DateRange::from() const {
    return fromField->date();
}
QDate DateRange::to() const {
    return toField->date();
}

int FilterList::code() const {
    bool ok = false;
    const int c = combo->currentText().left(codeWidth).trimmed().toInt(&ok);
    return ok ? c : 0;
}
QString FilterList::text() const {
    return combo->currentText();
}

int OutputOption::itemIndex() const {
    // 1 only while the second item is checked; otherwise 0.
    return item1->isChecked() ? 1 : 0;
}

ReportFrame::ReportFrame(QWidget *parent, const char *objectName, const QString &caption, const QString &title,
                         const QSize &size)
    : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, objectName, caption, title, size, kTitleHeight,
                                                      "Panel2", "Title");
    Panel2 = themed.frame;
    Title = themed.title;
    Panel1 = FilledPanel(Panel2, "Panel1", themed.body);
    const int w = Panel1->width();
    const int h = Panel1->height();

    // Made before the member's inputs, "Imprimir" first: Tab goes from the
    // last input to "Imprimir", then "Retornar", then the first input. The
    // window opens on its first input (FirstField), not on a button.
    BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", QStringLiteral("&Imprimir"),
                                      QRect(w - 152, h - kButtonBar + 6, 140, 44), "document-print");
    // Both buttons sit inside the bottom kButtonBar strip, 6 pixels below its top edge; the
    // progress bar takes the width between them.
    BitBtn3 = MakeButton<QPushButton>(Panel1, "BitBtn3", QStringLiteral("&Retornar"),
                                      QRect(12, h - kButtonBar + 6, 140, 44), "go-previous");
    BitBtn2->setToolTip(PrintHint());
    for (QPushButton *b : {BitBtn2, BitBtn3}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);  // Enter is the window's (keyPressEvent)
    }
    ClosesWindow(BitBtn3);
    ProgressBar1 = Child<QProgressBar>(Panel1, "ProgressBar1", QRect(164, h - kButtonBar + 18, w - 328, 20));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    // The panel is parked off-window at (-1000, -1000) and hidden. BitBtn2Click centres it for a
    // build and parks it again afterwards.
    aguarde = FilledPanel(this, "aguarde", QRect(-1000, -1000, 300, 90));
    aguarde->setFrameShape(QFrame::Box);
    SetControlColor(aguarde, 0xC0C0C0);
    aguardeCaption = MakeLabel(aguarde, "aguardeCaption", QStringLiteral("A G U A R D E . . ."), QRect(8, 10, 284, 36));
    aguardeCaption->setAlignment(Qt::AlignCenter);
    aguardeCaption->setFont(PixelFont(20, true));
    aguardeBar = Child<QProgressBar>(aguarde, "aguardeBar", QRect(20, 54, 260, 18));
    aguardeBar->setRange(0, 100);
    aguarde->hide();

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &ReportFrame::BitBtn3Click);
    // finished fires on any close, by accept or reject, so CloseSharedQueries runs on each.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });
}

QString ReportFrame::PrintHint() {
    return QStringLiteral("Imprimir Relatorio\rCaso haja problema com a impressão\r"
                          "talves seja necessario configurar a impressora\r"
                          "no menu \"Configuração da impressora\"");
}

// Labels start at x 12 and are labelWidth_ - 4 wide. Every input starts at labelWidth_ + 12, so
// one labelWidth_ aligns them all.
QLabel *ReportFrame::AddLabel(const QString &label, int y) {
    QLabel *l = MakeLabel(Panel1, nullptr, label, QRect(12, y, labelWidth_ - 4, kFieldHeight));
    l->setFont(PixelFont(14, true));
    return l;
}

QLineEdit *ReportFrame::AddField(const QString &label, int y, const char *name, int width) {
    QLabel *l = AddLabel(label, y);
    auto *edit = Child<QLineEdit>(Panel1, name, QRect(labelWidth_ + 12, y, width, kFieldHeight));
    edit->setFont(PixelFont(15, true));
    // The buddy passes the label's mnemonic to the edit.
    l->setBuddy(edit);
    return edit;
}

// A null toName leaves to and pickTo null, and toText then falls back to the first field. Each
// field starts at "0".
CashRange ReportFrame::AddCashRange(const QString &label, int y, const char *fromName, const char *toName,
                                    const char *pickFromName, const char *pickToName, bool digitsOnly) {
    CashRange r;
    AddLabel(label, y);
    const int x = labelWidth_ + 12;
    r.from = Child<QLineEdit>(Panel1, fromName, QRect(x, y, 80, kFieldHeight));
    r.pickFrom = MakeButton<QToolButton>(Panel1, pickFromName, QString(), QRect(x + 82, y, kFieldHeight, kFieldHeight),
                                         "edit-find");
    if (toName) {
        MakeLabel(Panel1, nullptr, QStringLiteral("a"), QRect(x + 116, y, 16, kFieldHeight));
        r.to = Child<QLineEdit>(Panel1, toName, QRect(x + 134, y, 80, kFieldHeight));
        r.pickTo = MakeButton<QToolButton>(Panel1, pickToName, QString(),
                                           QRect(x + 216, y, kFieldHeight, kFieldHeight), "edit-find");
    }
    for (QLineEdit *e : {r.from, r.to}) {
        if (!e)
            continue;
        e->setText(QStringLiteral("0"));
        e->setFont(PixelFont(15, true));
        if (digitsOnly)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    }
    for (QToolButton *b : {r.pickFrom, r.pickTo}) {
        if (!b)
            continue;
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QStringLiteral("Ver Caixas"));
        // Whether a picker exists is checked when the range is added; a picker set later does not
        // enable these buttons.
        b->setEnabled(HasCashPeriodPicker());
    }
    // The field pointers are copied so that the lambdas do not refer to the local r.
    QLineEdit *from = r.from;
    QLineEdit *to = r.to;
    connect(r.pickFrom, &QToolButton::clicked, this, [this, from] { PickInto(from); });
    // pickTo is connected only when the second field exists, since it is null otherwise.
    if (to)
        connect(r.pickTo, &QToolButton::clicked, this, [this, to] { PickInto(to); });
    return r;
}

void ReportFrame::PickInto(QLineEdit *field) {
    if (!Picker())
        return;
    // The picked text goes through CashFieldText, so a pick whose first five characters are no
    // number, such as an empty one, writes "0".
    field->setText(CashFieldText(Picker()(this)));
}

// Unlike AddDateCalendars, this sets no initial date, caption or popup.
DateRange ReportFrame::AddDateFields(const QString &label, int y, const char *fromName, const char *toName) {
    DateRange r;
    AddLabel(label, y);
    const int x = labelWidth_ + 12;
    r.fromField = Child<DateField>(Panel1, fromName, QRect(x, y, 110, kFieldHeight));
    MakeLabel(Panel1, nullptr, QStringLiteral("a"), QRect(x + 116, y, 16, kFieldHeight));
    r.toField = Child<DateField>(Panel1, toName, QRect(x + 134, y, 110, kFieldHeight));
    for (DateField *e : {r.fromField, r.toField})
        e->setFont(PixelFont(15, true));
    return r;
}

DateRange ReportFrame::AddDateCalendars(const QString &label, int y, const char *fromName, const char *toName) {
    DateRange r;
    AddLabel(label, y);
    const int x = labelWidth_ + 12;
    const QDate today = QDate::currentDate();
    r.fromField = Child<DateField>(Panel1, fromName, QRect(x, y, 120, kFieldHeight));
    r.toField = Child<DateField>(Panel1, toName, QRect(x + 134, y, 120, kFieldHeight));
    // The range starts on the 1st of the current month and ends today.
    r.fromField->setDate(QDate(today.year(), today.month(), 1));
    r.toField->setDate(today);
    const QString caption = label.trimmed();
    r.fromField->setCaption(caption + QStringLiteral(" (início)"));
    r.toField->setCaption(caption + QStringLiteral(" (fim)"));
    for (DateField *d : {r.fromField, r.toField}) {
        d->setCalendarPopup(true);
        d->setFont(PixelFont(15, true));
    }
    return r;
}

FilterList ReportFrame::AddFilterList(const QString &label, int y, const char *name, const FilterSpec &spec) {
    FilterList f;
    f.codeWidth = spec.codeWidth;
    AddLabel(label, y);
    f.combo = Child<QComboBox>(Panel1, name, QRect(labelWidth_ + 12, y, Panel1->width() - labelWidth_ - 24, kFieldHeight));
    f.combo->setFont(PixelFont(14, true));
    f.combo->addItem(spec.todos);
    // The rows are read inside msg::Guarded, so the first item is already in place before the
    // read.
    msg::Guarded(this, [&] {
        const fb::Result rows = ReadRows(Logon()->Connection(), spec.sql);
        const int code = rows.columnIndex(spec.codeColumn);
        const int nameColumn = rows.columnIndex(spec.nameColumn);
        for (const auto &row : rows.rows) {
            const QString digits = QString::number(row.value(code).toLongLong())
                                       .rightJustified(spec.codeWidth, u'0');
            f.combo->addItem(digits + spec.separator + row.value(nameColumn).toString());
        }
    });
    f.combo->setCurrentIndex(0);
    return f;
}

FilterList ReportFrame::AddFilterList(const QString &label, int y, const char *name, NamedList list,
                                      const QString &todos) {
    return AddFilterList(label, y, name, NamedFilter(list, todos));
}

OutputOption ReportFrame::AddOutputOption(int y, const QString &item0, const QString &item1) {
    OutputOption o;
    // Every output option gets the same object names. The first item starts checked, so itemIndex
    // is 0 until the user picks the second.
    o.group = Child<QGroupBox>(Panel1, "RadioGroup1", QRect(12, y, Panel1->width() - 24, 52));
    o.group->setTitle(QStringLiteral("| Tipo do Relatório |"));
    auto *row = new QHBoxLayout(o.group);
    o.item0 = new QRadioButton(item0, o.group);
    o.item1 = new QRadioButton(item1, o.group);
    o.item0->setObjectName(QStringLiteral("RadioItem0"));
    o.item1->setObjectName(QStringLiteral("RadioItem1"));
    row->addWidget(o.item0);
    row->addWidget(o.item1);
    o.item0->setChecked(true);
    return o;
}

DateField *ReportFrame::AddDateCalendar(const QString &label, int y, const char *name) {
    AddLabel(label, y);
    auto *calendar = Child<DateField>(Panel1, name, QRect(labelWidth_ + 12, y, 120, kFieldHeight));
    calendar->setDate(QDate::currentDate());
    calendar->setCaption(label.trimmed());
    calendar->setCalendarPopup(true);
    calendar->setFont(PixelFont(15, true));
    return calendar;
}

// The fields are only recorded here; RequiredDatesHeld checks them when Imprimir is pressed.
void ReportFrame::RequireDate(DateField *field) { requiredDates_.push_back(field); }

void ReportFrame::RequireDate(const DateRange &range) {
    RequireDate(range.fromField);
    RequireDate(range.toField);
}

// A hidden or disabled field never blocks printing; any other field whose checkedDate fails does.
bool ReportFrame::RequiredDatesHeld() {
    for (DateField *field : requiredDates_)
        if (field->isVisibleTo(this) && field->isEnabled() && !field->checkedDate())
            return false;
    return true;
}

QString ReportFrame::PeriodHint() {
    return QStringLiteral("Informar o periodo em que o sistema deva\rGerar o balancete, pode ser de qualquer\rperiodo");
}

// Each field's Enter moves the focus to the next one in the vector, and the last field moves it to
// BitBtn2.
void ReportFrame::ChainEnter(const std::vector<QWidget *> &fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QWidget *next = i + 1 < fields.size() ? fields[i + 1] : static_cast<QWidget *>(BitBtn2);
        OnEnter(fields[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }
}

namespace {

// A control that takes part in the Enter walk: an input of the panel that
// takes the focus from the keyboard now. Buttons are not inputs, nor are the
// parts of a composite control. A group of exclusive choices is one stop, at
// its chosen item (Qt moves the keyboard focus among the group's items as
// they are visited, so the chosen one is asked for, not the policy).
bool IsInput(const QWidget *w, const QWidget *panel) {
    if (!w || !panel->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(w->window()) || w->focusProxy())
        return false;
    // Excludes the inner editor of a combo box or spin box, so the composite is one stop.
    for (const QWidget *p = w->parentWidget(); p && p != panel; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return false;
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w))
        return false;
    // An exclusive radio counts only when it is the checked item of its group. If no item is
    // checked, the loop finds none and the focus policy decides.
    if (const auto *radio = qobject_cast<const QRadioButton *>(w); radio && radio->autoExclusive()) {
        for (const QRadioButton *item :
             radio->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (item->autoExclusive() && item->isChecked())
                return item == radio;
    }
    return w->focusPolicy() & Qt::TabFocus;
}

} // namespace

QWidget *ReportFrame::NextField(QWidget *field) const {
    // Walks the focus chain from the field. It stops on either button or after a full loop, and
    // answers BitBtn2 when no input follows or the field is null.
    for (QWidget *w = field ? field->nextInFocusChain() : nullptr; w && w != field; w = w->nextInFocusChain()) {
        // The chain runs through the inputs and comes back to the buttons,
        // made before them.
        if (w == BitBtn2 || w == BitBtn3)
            break;
        if (IsInput(w, Panel1))
            return w;
    }
    return BitBtn2;
}

QWidget *ReportFrame::FirstField() const {
    QWidget *first = FirstInput(this);
    // A window with no input opens on Imprimir.
    return first ? first : BitBtn2;
}

void ReportFrame::keyPressEvent(QKeyEvent *event) {
    if (!IsEnterKey(event)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Not the dialog's default button: that would close the window, or print
    // what is half typed.
    event->accept();
    QWidget *focus = focusWidget();
    // Enter on a focused push or tool button clicks it if it is enabled; other kinds of buttons
    // fall through to the move below.
    if (auto *button = qobject_cast<QAbstractButton *>(focus);
        button && (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))) {
        if (button->isEnabled())
            button->click();
        return;
    }
    // With enterMovesOn false, or focus outside Panel1, Enter is accepted and does nothing.
    if (enterMovesOn && focus && Panel1->isAncestorOf(focus))
        NextField(focus)->setFocus(Qt::TabFocusReason);
}

void ReportFrame::Progress(int row, int rows) {
    const int percent = ProgressPercent(row, rows);
    if (percent < 0)
        return;
    // rowsShare_ scales the percentage of rows read. At 100, after BitBtn2Click, the rows fill the
    // whole bar; at 50, after PagesLaidOut, a row percentage of 80 shows 40.
    SetBar(percent * rowsShare_ / 100);
}

report::PreviewOptions ReportFrame::PagesLaidOut(report::PreviewOptions options) {
    // The bar is halved only for a build that lays out pages; BitBtn2Click sets it back to 100 for
    // every build.
    rowsShare_ = 50;
    options.progress = [this](int percent) { LayoutProgress(percent); };
    return options;
}

void ReportFrame::LayoutProgress(int percent) {
    // With a share of 50, a layout percentage of 30 shows 50 + 30 * 50 / 100 = 65, and values
    // outside 0..100 are clamped first.
    SetBar(rowsShare_ + std::clamp(percent, 0, 100) * (100 - rowsShare_) / 100);
}

void ReportFrame::SetBar(int percent) {
    // A report of many rows calls this for each: the bars are painted only
    // when what they show changes.
    if (percent == ProgressBar1->value())
        return;
    ProgressBar1->setValue(percent);
    aguardeBar->setValue(percent);
    // repaint paints at once, while Build is still running inside BitBtn2Click.
    ProgressBar1->repaint();
    if (aguarde->isVisible())
        aguardeBar->repaint();
}

bool ReportFrame::BitBtn2Click() {
    // A disabled button turns away a second click during a build, and missing required dates stop
    // the build before the panel shows.
    if (!BitBtn2->isEnabled() || !RequiredDatesHeld())
        return false;
    BitBtn2->setEnabled(false);
    rowsShare_ = 100;
    ProgressBar1->setValue(0);
    aguardeBar->setValue(0);
    aguarde->move((width() - aguarde->width()) / 2, (height() - aguarde->height()) / 2);
    aguarde->show();
    aguarde->raise();
    aguarde->repaint();
    bool done = false;
    // fb::Error and ConversionError come first so that each shows its own message. Any other
    // exception, typed or not, is reported with the report's name.
    try {
        Build();
        done = true;
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
    } catch (const ConversionError &e) {
        msg::Error(e.message());
    } catch (const std::exception &e) {
        msg::Error(QStringLiteral("Não foi possível gerar o relatório \"%1\": %2")
                       .arg(ReportName(), QString::fromUtf8(e.what())));
    } catch (...) {
        msg::Error(QStringLiteral("Não foi possível gerar o relatório \"%1\".").arg(ReportName()));
    }
    // The window stays usable whatever happened.
    aguarde->hide();
    aguarde->move(-1000, -1000);
    BitBtn2->setEnabled(true);
    // The window closes by itself only after a build that finished without an exception.
    if (done && closeAfterBuild)
        accept();
    return done;
}

QString ReportFrame::ReportName() const {
    // Falls back to the window title when there is no title label.
    return Title ? Title->text() : windowTitle();
}

fb::Attachment &ReportFrame::Connection() {
    return Logon()->Connection();
}

int ReportFrame::SuggestedCashPeriod() {
    try {
        const fb::Result r = ReadRows(Connection(), QStringLiteral("select first 1 CAIXA from CONTCAIXA"));
        // An empty CONTCAIXA suggests 0, like a failed read.
        return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
    } catch (const fb::Error &) {
        // Only a suggestion: the field starts at 0 and the user types the number.
        return 0;
    }
}

report::Company ReportFrame::ReadCompanyBlock(fb::Attachment &att) {
    return report::ReadCompany(att);
}

void ReportFrame::ShowPages(report::Definition definition, report::Rows rows, PageOutput output,
                            const report::PreviewOptions &options) {
    // Wraps plain rows into a row source and goes through the single path below.
    ShowPages(std::move(definition), report::SourceOf(std::move(rows)), output, options);
}

void ReportFrame::ShowPages(report::Definition definition, std::shared_ptr<const report::RowSource> rows,
                            PageOutput output, const report::PreviewOptions &options) {
    // Printing straight away uses only the options' progress callback; the other options reach
    // only the preview.
    if (output == PageOutput::PrintNow)
        report::TFormPreview::PrintNowSource(this, std::move(definition), std::move(rows), options.progress);
    else
        report::TFormPreview::PreviewSource(this, std::move(definition), std::move(rows), options);
}

void ReportFrame::SendText(TextRoute route) {
    if (route == TextRoute::Preview) {
        // Preview and PreBill return at once. Both routed kinds fall through to SendRouted,
        // differing only in the drawer flag.
        SendToPreview(implomva, this);
        return;
    }
    if (route == TextRoute::PreBill) {
        PreviewOrPrintAsPreBill(implomva, false, this);
        return;
    }
    RoutedText options;
    options.drawer = route == TextRoute::RoutedWithDrawer;
    options.parent = this;
    SendRouted(implomva, options);
}

void ReportFrame::BitBtn3Click() {
    reject();
}

void ReportFrame::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on the first showing only, not each time the dialog is shown again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

bool ReportFrame::event(QEvent *event) {
    // Runs after QDialog::event, so showEvent and FormShow have already run when the focus is
    // placed. It happens once, at the first Show.
    const bool done = QDialog::event(event);
    // Once the member's own showing is over (it may disable an input): the
    // focus on the first input, unless the member put it somewhere itself.
    if (event->type() == QEvent::Show && !focusPlaced_) {
        focusPlaced_ = true;
        QWidget *focus = focusWidget();
        if (!focus || focus == BitBtn2 || focus == BitBtn3)
            FirstField()->setFocus(Qt::TabFocusReason);
    }
    return done;
}

void ReportFrame::FormShow() {
    // The theme is applied before centring.
    ApplyTheme(Panel2, {Panel1}, Title);
    CenterOnScreen(this);
}

CashRangeReport::CashRangeReport(QWidget *parent, const char *objectName, const QString &caption,
                                 const QString &title, const QSize &size, const QString &rangeLabel)
    : ReportFrame(parent, objectName, caption, title, size) {
    // The range sits at y 30 with both ends and both search buttons. Edit1 and Edit2 alias its
    // fields, and the window closes after a successful build.
    cash_ = AddCashRange(rangeLabel, 30, "Edit1", "Edit2", "SpeedButton1", "SpeedButton2");
    Edit1 = cash_.from;
    Edit2 = cash_.to;
    closeAfterBuild = true;
}

void CashRangeReport::AddReceiptOrA4(int y) {
    RadioGroup1 = AddOutputOption(y, QStringLiteral("Mini Impressora"), QStringLiteral("Normal Papel A4"));
}

} // namespace reports
