/*
 * Builds the payables listings. PayableListLines reads the PAGARQ rows whose period column (chosen
 * per listing by PeriodColumn) lies in the period, and PayableListingPages lays them out in day
 * groups keyed on each line's dia; the listing texts name the window, the panel and the report.
 * TFormPayablesListing builds one selection window per listing and adds the supplier code field,
 * the supplier search and the state option only where that listing uses them. Build turns the
 * window's choices into a PayableSelection and hands Run a job whose read and pages functions hold
 * copies of the selection, the company name and the period label, so they use no widget of the
 * window.
 */
#include "finance/PayablesReports.h"

#include "finance/Payables.h"
#include "platform/Rows.h"
#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace finance {

namespace {

// Listing widths: as each line is read, the title number is cut to 14 characters and the supplier
// name to 30.
constexpr int kTitleWidth = 14;     // the title number as the listing holds it
constexpr int kNameWidth = 30;

// Bold font for the header captions and the group line: 8 points unless a size is given, 11 for
// the report title.
report::Font Bold(double size = 8) {
    report::Font f;
    f.bold = true;
    f.pointSize = float(size);
    return f;
}

} // namespace

// Settled lists by settlement date and the two due-date listings by due date; Issued falls through
// to the issue date.
QString PeriodColumn(PayableListing listing) {
    switch (listing) {
    case PayableListing::Settled:
        return QStringLiteral("BAIXA");
    case PayableListing::ByDueDate:
    case PayableListing::BySupplier:
        return QStringLiteral("VENCIMENTO");
    case PayableListing::Issued:
        break;
    }
    return QStringLiteral("EMISSAO");
}

std::vector<PayableListLine> PayableListLines(fb::Attachment &att, const PayableSelection &selection,
                                              const reports::ProgressFn &progress) {
    // The column name is spliced into the SQL text and can only be one of the three constants
    // PeriodColumn returns; the dates and the supplier go in as parameters.
    const QString column = PeriodColumn(selection.listing);
    QString sql = QStringLiteral("select DUPLICATA, CODIGO, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, JUROS "
                                 "from PAGARQ where ") +
                  column + QStringLiteral(" between ? and ?");
    QVariantList params{selection.from, selection.to};
    if (selection.supplier) {
        sql += QStringLiteral(" and CODIGO = ?");
        params << *selection.supplier;
    }
    // Only the due-date listings filter by state; the settled and issued listings never read
    // selection.state, and All adds no condition.
    const bool byDueDate =
        selection.listing == PayableListing::ByDueDate || selection.listing == PayableListing::BySupplier;
    if (byDueDate && selection.state == TitleState::OpenOnly)
        sql += QStringLiteral(" and BAIXA is null");
    else if (byDueDate && selection.state == TitleState::SettledOnly)
        sql += QStringLiteral(" and BAIXA is not null");
    // Sorting on the period column keeps each day's lines together, which the DIA groups rely on;
    // ID gives a fixed order inside a day.
    sql += QStringLiteral(" order by ") + column + QStringLiteral(", ID");

    const fb::Result r = reports::ReadRows(att, sql, params);
    std::vector<PayableListLine> out;
    out.reserve(std::size_t(r.rows.size()));
    const int count = int(r.rows.size());
    for (int i = 0; i < count; ++i) {
        const fb::Row row(r, i);
        PayableListLine l;
        l.duplicata = row.text(0).left(kTitleWidth);
        l.codigo = row.integer(1);
        l.cliente = row.text(2).left(kNameWidth);
        l.emissao = row.date(3);
        l.vencimento = row.date(4);
        l.baixa = row.date(5);
        l.valor = row.money(6);
        l.juros = row.money(7);
        // dia copies the date the query filtered and sorted on, so a line of the settled listing
        // lands in the group of its BAIXA date whatever its due date.
        l.dia = selection.listing == PayableListing::Settled ? l.baixa
                : selection.listing == PayableListing::Issued ? l.emissao
                                                              : l.vencimento;
        out.push_back(std::move(l));
        // Progress is reported per row only when more than two rows were read; i + 1 counts the
        // rows done, so the last call is (count, count).
        if (progress && count > 2)
            progress(i + 1, count);
    }
    return out;
}

SupplierChoice ReadSupplierChoice(const QString &fieldText) {
    SupplierChoice c;
    // Only the exact text "0" means every supplier; the check comes before trimming, so " 0" or
    // "00" parse to supplier code 0 instead.
    if (fieldText == QLatin1String("0")) {
        c.valid = true;
        return c;
    }
    bool ok = false;
    const int code = fieldText.trimmed().toInt(&ok);
    // Text that is no whole number leaves valid false and supplier empty.
    if (ok) {
        c.valid = true;
        c.supplier = code;
    }
    return c;
}

QString ListingDate(const QDate &date) {
    // A null date prints as blank slashes, so the column keeps its shape.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /");
}

QString ListingPeriod(const QDate &from, const QDate &to) {
    // Two-digit years here, unlike the four of ListingDate.
    return from.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" A ") + to.toString(QStringLiteral("dd/MM/yy"));
}

QString ListingCaption(PayableListing listing) {
    switch (listing) {
    case PayableListing::Settled:
        return QStringLiteral("Listagem de Titulos  Baixados");
    case PayableListing::ByDueDate:
        return QStringLiteral("Listagem de Titulos por Periodo");
    case PayableListing::BySupplier:
        return QStringLiteral("Listagem por Fornecedor");
    case PayableListing::Issued:
        break;
    }
    return QStringLiteral("Listagem de Titulos Emitidos");
}

QString ListingTitle(PayableListing listing) {
    switch (listing) {
    case PayableListing::Settled:
        return QStringLiteral("Titulos Baixados");
    case PayableListing::ByDueDate:
        return QStringLiteral("Titulos por Periodo");
    case PayableListing::BySupplier:
        return QStringLiteral("Titulos por Fornecedor");
    case PayableListing::Issued:
        break;
    }
    return QStringLiteral("Titulos Emitidos");
}

// The heading is "Listagem " followed by the panel title, e.g. "Listagem Titulos Emitidos".
QString ListingHeading(PayableListing listing) { return QStringLiteral("Listagem ") + ListingTitle(listing); }

QString ListingReportTitle(PayableListing listing) {
    switch (listing) {
    case PayableListing::Settled:
        return QStringLiteral("Contas a Pagar - Relatório de Baixa");
    case PayableListing::ByDueDate:
        return QStringLiteral("Contas a Pagar - Relatório de Titulos por Periodo");
    case PayableListing::BySupplier:
        return QStringLiteral("Contas a Pagar - Relatório por Fornecedor");
    case PayableListing::Issued:
        break;
    }
    return QStringLiteral("Contas a Pagar - Relatório de Titulos Emitidos");
}

QString ListingGroupCaption(PayableListing listing) {
    switch (listing) {
    case PayableListing::Settled:
        return QStringLiteral("DATA DA BAIXA");
    case PayableListing::ByDueDate:
    case PayableListing::BySupplier:
        return QStringLiteral("DATA DO VENCIMENTO");
    case PayableListing::Issued:
        break;
    }
    return QStringLiteral("DATA DA EMISSÃO");
}

report::Form<PayableListLine> PayableListingPages(PayableListing listing, const QString &companyName,
                                                  const QString &periodLabel) {
    using namespace report;
    Form<PayableListLine> f;
    Columns<PayableListLine> &c = f.columns;
    // Makes a column getter that prints the chosen date member through ListingDate, so an empty
    // date shows as "  /  /" rather than as a blank.
    const auto date = [](QDate PayableListLine::*field) {
        return [field](const PayableListLine &l) { return QVariant(ListingDate(l.*field)); };
    };
    // Each column takes a field name, a header text, a width and its value; .at() sets its left
    // position, and this first one sits at the left edge.
    c.add(QStringLiteral("TITULO"), QStringLiteral("TITULO"), 22, &PayableListLine::duplicata);
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 13, &PayableListLine::codigo).at(23).align(Align::Left);
    // Only the by-supplier listing heads this column in mixed case.
    c.add(QStringLiteral("FORNECEDOR"),
          listing == PayableListing::BySupplier ? QStringLiteral("Fornecedor") : QStringLiteral("FORNECEDOR"), 48,
          &PayableListLine::cliente)
        .at(37);
    c.add(QStringLiteral("EMISSAO"), QStringLiteral("EMISSÃO"), 17, ColumnType::Text, date(&PayableListLine::emissao))
        .at(87);
    c.add(QStringLiteral("VENCIMENTO"), QStringLiteral("VENCIMENTO"), 19, ColumnType::Text,
          date(&PayableListLine::vencimento))
        .at(105);
    c.add(QStringLiteral("BAIXA"), QStringLiteral("BAIXA"), 17, ColumnType::Text, date(&PayableListLine::baixa))
        .at(126);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 22, &PayableListLine::valor, QStringLiteral("#,##0.00"))
        .at(144);
    c.add(QStringLiteral("JUROS"), QStringLiteral("JUROS"), 18, &PayableListLine::juros, QStringLiteral("#,##0.00"))
        .at(167);
    // TIPO prints an empty text on every line.
    c.add(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 9, ColumnType::Text,
          [](const PayableListLine &) { return QVariant(QString()); })
        .at(186);
    // DIA is a data field with no column of its own; the day groups break on it.
    c.data(QStringLiteral("DIA"), &PayableListLine::dia, QStringLiteral("dd/MM/yyyy"));

    Definition &d = f.definition;
    d.title = ListingReportTitle(listing);
    // Header items span the body width; the captions take 22 of it and the values start at 24.
    const double w = d.bodyWidthMm();
    Band header;
    header.heightMm = 20;
    header.items << Text({0, 0, w, 6}, d.title, Align::Center, Bold(11))
                 << Text({0, 8, 22, 4}, QStringLiteral("EMPRESA"), Align::Left, Bold())
                 << Text({24, 8, w - 24, 4}, companyName)
                 << Text({0, 13, 22, 4}, QStringLiteral("PERIODO"), Align::Left, Bold())
                 << Text({24, 13, w - 24, 4}, periodLabel);
    d.pageHeader = header;
    c.apply(d);

    // VALOR and JUROS name columns added above; both the day group and the report summary sum
    // these two.
    const QStringList sums{QStringLiteral("VALOR"), QStringLiteral("JUROS")};
    // One group on DIA: a band 7 high with the listing's date caption and the day, closed by the
    // day's totals.
    d.groups = {Group{QStringLiteral("DIA"),
                      {7,
                       {Text({0, 1.5, 45, 4}, ListingGroupCaption(listing), Align::Left, Bold()),
                        Field({47, 1.5, 30, 4}, QStringLiteral("DIA"), Align::Left, Bold())}},
                      c.totals(Total::Group, QStringLiteral("TOTAL DO DIA"), sums)}};
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), sums, 9);
    return f;
}

} // namespace finance

using namespace finance;

namespace {

// Code field caption per listing; the settled listing has no code field, so it gets an empty text.
QString CodeLabel(PayableListing listing) {
    switch (listing) {
    case PayableListing::ByDueDate:
        return QStringLiteral("Codigo Fornecedor (0 = Todos)");
    case PayableListing::BySupplier:
        return QStringLiteral("Codigo Fornecedo ( 0 =Todos)");
    case PayableListing::Issued:
        return QStringLiteral("Codigo Fornecedor ( 0 = Todos)");
    case PayableListing::Settled:
        break;
    }
    return QString();
}

} // namespace

TFormPayablesListing::TFormPayablesListing(QWidget *parent, PayableListing listing, const char *objectName)
    : ReportFrame(parent, objectName, ListingCaption(listing), ListingTitle(listing), QSize(560, 400)),
      listing_(listing) {
    // Controls are placed top down with y as the running position: 44 below the heading, 40 more
    // after the code row, 44 after the period, 62 after the state box.
    Label3 = MakeLabel(Panel1, "Label3", ListingHeading(listing), QRect(12, 8, Panel1->width() - 24, 24));
    Label3->setFont(PixelFont(16, true));
    Label3->setAlignment(Qt::AlignCenter);
    int y = 44;
    // The settled listing has no supplier code field, so Edit1 stays null there and Selection
    // reads no supplier for it.
    if (listing != PayableListing::Settled) {
        QLabel *caption = MakeLabel(Panel1, "Label1", CodeLabel(listing), QRect(12, y, 262, 28));
        caption->setFont(PixelFont(14, true));
        Edit1 = Child<QLineEdit>(Panel1, "Edit1", QRect(278, y, 90, 28));
        Edit1->setFont(PixelFont(15, true));
        caption->setBuddy(Edit1);
        // Starts at "0", every supplier.
        Edit1->setText(QStringLiteral("0"));
        if (listing == PayableListing::BySupplier) {
            SpeedButton1 = Child<QToolButton>(Panel1, "SpeedButton1",
                                              QRect(Edit1->x() + Edit1->width() + 4, Edit1->y(), 28, Edit1->height()));
            SpeedButton1->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
            SpeedButton1->setToolTip(QStringLiteral("Pesquisar fornecedor"));
            connect(SpeedButton1, &QToolButton::clicked, this, [this] { SearchSupplier(); });
            // A code that is no number closes the window, as leaving the
            // field always did here.
            OnFieldExit(Edit1, this, [this] {
                // IsValidNumber answers "S" for a number; the check runs only while the window is
                // shown.
                if (isVisible() && IsValidNumber(Edit1->text()) != QLatin1String("S"))
                    reject();
            });
        }
        y += 40;
    }
    const reports::DateRange period = AddDateCalendars(QStringLiteral("Periodo "), y, "DateTimePicker1", "DateTimePicker2");
    RequireDate(period);
    DateTimePicker1 = period.fromField;
    DateTimePicker2 = period.toField;
    if (Edit1)
        OnEnter(Edit1, [this] { DateTimePicker1->setFocus(Qt::TabFocusReason); });
    y += 44;
    if (listing == PayableListing::ByDueDate || listing == PayableListing::BySupplier) {
        auto *box = Child<QGroupBox>(Panel1, "RadioGroup2", QRect(12, y, Panel1->width() - 24, 52));
        auto *row = new QHBoxLayout(box);
        RadioGroup2 = new QButtonGroup(box);
        const QString items[] = {QStringLiteral("So em aberto"), QStringLiteral("Baixados"), QStringLiteral("Todos")};
        for (int i = 0; i < 3; ++i) {
            auto *b = new QRadioButton(items[i], box);
            b->setObjectName(QStringLiteral("RadioState%1").arg(i));
            RadioGroup2->addButton(b, i);
            row->addWidget(b);
        }
        // Open titles only is the default state.
        RadioGroup2->button(0)->setChecked(true);
        y += 62;
    }
    RadioGroup1 = AddOutputOption(y, QStringLiteral("Impressora"), QStringLiteral("Video/Impressora"));
    RadioGroup1.group->setTitle(QStringLiteral("Opção"));
    RadioGroup1.item1->setChecked(true);
    closeAfterBuild = listing != PayableListing::Settled;
}

void TFormPayablesListing::SearchSupplier() {
    // Cleared first, so a pick that sets nothing cannot leave the code of an earlier pick; empty
    // text then fails toInt and the field keeps its value.
    SelectedCode.clear();
    pick::Supplier(this);
    bool ok = false;
    const int code = SelectedCode.trimmed().toInt(&ok);
    if (ok)
        msg::Guarded(this, [&] {
            // The code goes into the field only when SupplierName finds that supplier.
            if (SupplierName(Logon()->Connection(), code))
                Edit1->setText(QString::number(code));
        });
    Edit1->setFocus();
}

std::optional<PayableSelection> TFormPayablesListing::Selection() {
    PayableSelection s;
    s.listing = listing_;
    s.from = DateTimePicker1->date();
    s.to = DateTimePicker2->date();
    // The supplier and its check exist only where the window has the code field.
    if (Edit1) {
        const SupplierChoice choice = ReadSupplierChoice(Edit1->text());
        if (!choice.valid)
            return std::nullopt;
        s.supplier = choice.supplier;
        // Rewrites the field with the number read, e.g. " 12" becomes "12"; every supplier shows
        // as "0".
        Edit1->setText(QString::number(s.supplier.value_or(0)));
    }
    // Button ids follow the order they were added: 0 is open only, 1 settled only, any other id
    // All.
    if (RadioGroup2)
        s.state = RadioGroup2->checkedId() == 0   ? TitleState::OpenOnly
                  : RadioGroup2->checkedId() == 1 ? TitleState::SettledOnly
                                                  : TitleState::All;
    return s;
}

void TFormPayablesListing::Build() {
    const std::optional<PayableSelection> selection = Selection();
    // Selection returns nothing only from the code field check, so Edit1 exists here; the thrown
    // error stops the build before anything is read.
    if (!selection) {
        Edit1->setFocus();
        throw ConversionError(QStringLiteral("Código do fornecedor inválido: informe um número (0 = Todos)."));
    }
    // Copies captured by value into the job's functions, so the read and the pages touch no widget
    // of the window.
    const PayableSelection s = *selection;
    const PayableListing listing = listing_;
    const QString company = CompanyName;
    const QString period = ListingPeriod(s.from, s.to);
    reports::ReportJob<PayableListLine> job;
    job.read = [s](fb::Attachment &att, const reports::ProgressFn &progress) {
        return PayableListLines(att, s, progress);
    };
    job.pages = [listing, company, period](const report::Company &) {
        return PayableListingPages(listing, company, period);
    };
    job.usePages = true;
    // Output option 0 ("Impressora") prints at once; the other previews, fitted to the page width.
    job.pageOutput = RadioGroup1.itemIndex() == 0 ? reports::PageOutput::PrintNow : reports::PageOutput::Preview;
    job.preview.zoom = report::Zoom::FitWidth;
    Run(job);
}

TFormRelBaixaX::TFormRelBaixaX(QWidget *parent)
    : TFormPayablesListing(parent, PayableListing::Settled, "FormRelBaixaX") {}

TFormRelPeriodoX::TFormRelPeriodoX(QWidget *parent)
    : TFormPayablesListing(parent, PayableListing::ByDueDate, "FormRelPeriodoX") {}

TFormRelPorCliX::TFormRelPorCliX(QWidget *parent)
    : TFormPayablesListing(parent, PayableListing::BySupplier, "FormRelPorCliX") {}

TFormRelEmiX::TFormRelEmiX(QWidget *parent)
    : TFormPayablesListing(parent, PayableListing::Issued, "FormRelEmiX") {}
