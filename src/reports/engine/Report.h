#pragma once
// The band report engine. A report is declared once as a Definition (paper,
// columns, bands of items at millimetre positions, an optional group and the
// totals), handed its rows, and laid out by Paginate() into a Layout: pages
// of placed texts, lines and pictures in millimetres. The preview, the
// printer, the PDF and the text/RTF/xlsx savers all read that Layout, and so
// do the tests.
//
// A report in a few lines:
//
//   report::Definition d;
//   d.title = "Controle de Despesas";
//   d.columns = {{"DATA", report::ColumnType::Date}, {"HISTORICO"},
//                {"VALOR", report::ColumnType::Money, "#,##0.00"}, {"CCUSTO"}, {"NOME"}};
//   d.pageHeader = report::CompanyHeader(d.title, company, "Caixas de N. 1 a 3");
//   d.columnHeader = {6, {report::Text({0, 1, 30, 4}, "Data"), ...}};
//   d.group = report::Group{"CCUSTO", {6, {report::Text(..."Centro de Custo"),
//                                             report::Field(..., "NOME")}},
//                           {6, {report::GroupTotal({150, 1, 40, 4}, "VALOR")}}};
//   d.detail = {5, {report::Field({0, 0, 20, 4}, "DATA"), ...,
//                   report::Field({150, 0, 40, 4}, "VALOR", report::Align::Right)}};
//   d.summary = {6, {report::Text(..."TOTAL GERAL"), report::ReportTotal(..., "VALOR")}};
//   report::Layout layout = report::Paginate(d, rows);
//
// A plain listing needs no positions: report::AddTable(d, {{"Data", "DATA", 20},
// {"Valor", "VALOR", 30, report::Align::Right}}) makes its column header and
// detail bands. The preview (TFormPreview.h) lays the report out in a worker
// thread and shows, prints and saves it.
//
// Rows hold one QVariant per column, in the order of Definition::columns:
// Money columns hold a Money (report::MoneyCell), quantities a double, dates
// a QDate. Totals of Money columns are summed in centavos, totals of
// quantities in thousandths, so a year of 0,10 rows sums exactly.
#include "platform/Money.h"

#include <QDateTime>
#include <QImage>
#include <QLineF>
#include <QMetaType>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(Money)

namespace fb { class Attachment; }
class QPainter;
class QPagedPaintDevice;

namespace report {

// ---- declaring a report ---------------------------------------------------

enum class Paper { Letter, A4 };              // portrait; Letter 215.9 x 279.4, A4 210 x 297 mm
QSizeF PaperSizeMm(Paper paper);
constexpr double kMarginMm = 10.0;            // on all four sides

enum class ColumnType { Text, Integer, Date, DateTime, Money, Quantity };

struct Column {
    Column(QString name = QString(), ColumnType type = ColumnType::Text, QString format = QString())
        : name(std::move(name)), type(type), format(std::move(format)) {}
    QString name;                             // as the member's query or dataset names it
    ColumnType type = ColumnType::Text;
    // Money/Quantity: a number mask ("#,##0.00", "##,##0.00", "0.00", "0.0",
    // "##,##0.0"); Date/DateTime: a QDate format ("dd/MM/yyyy" when empty).
    QString format;
};

using Row = QVector<QVariant>;                // one cell per Column
using Rows = QVector<Row>;
inline QVariant MoneyCell(Money m) { return QVariant::fromValue(m); }

enum class Align { Left, Right, Center };

struct Font {
    Font(QString family = QStringLiteral("Arial"), double pointSize = 8, bool bold = false, bool italic = false,
         bool underline = false)
        : family(std::move(family)), pointSize(pointSize), bold(bold), italic(italic), underline(underline) {}
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// What a text item shows.
enum class Source {
    Fixed,        // `text`
    Field,        // the row's cell of `column`, formatted by the column (or `format`)
    GroupTotal,   // the current group's total of `column`
    ReportTotal,  // the whole report's total of `column`
    PageNumber,   // `text` + N
    PageOfPages,  // "Página N de M" (or `text` with %1 and %2)
    Computed,     // compute(scope)
    PrintedAt,    // `text` + the printing date and time ("dd/mm/yy hh:mm:ss")
};

class Scope;      // what a Computed item may read (row, totals), see below

struct Item {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    QRectF rect;                              // mm, from the band's top-left (inside the margins)
    Source source = Source::Fixed;
    QString text;
    QString column;                           // Field, GroupTotal, ReportTotal
    QString format;                           // overrides the column's mask / date format
    Align align = Align::Left;
    Font font;
    double lineWidthMm = 0.2;                 // Line: drawn from rect.topLeft() to rect.bottomRight()
    QImage picture;                           // Picture: scaled into rect keeping its aspect
    // Runs while the report is laid out, possibly in a worker thread: it reads
    // the Scope and its own captured values only.
    std::function<QString(const Scope &)> compute;
};

// Item builders (rects in mm: left, top, width, height).
Item Text(QRectF mm, const QString &text, Align align = Align::Left, Font font = {});
Item Field(QRectF mm, const QString &column, Align align = Align::Left, Font font = {});
Item GroupTotal(QRectF mm, const QString &column, Align align = Align::Right, Font font = {});
Item ReportTotal(QRectF mm, const QString &column, Align align = Align::Right, Font font = {});
Item PageNumber(QRectF mm, const QString &prefix = QString(), Align align = Align::Right, Font font = {});
Item PageOfPages(QRectF mm, Align align = Align::Right, Font font = {});
Item Computed(QRectF mm, std::function<QString(const Scope &)> compute, Align align = Align::Right,
              Font font = {});
Item PrintedAt(QRectF mm, const QString &prefix = QString(), Align align = Align::Right, Font font = {});
Item HLine(double leftMm, double topMm, double widthMm, double lineWidthMm = 0.2);
Item Line(QLineF mm, double lineWidthMm = 0.2);
Item Picture(QRectF mm, const QImage &image);

struct Band {
    double heightMm = 0;                      // 0: the band is not printed
    QVector<Item> items;
    bool present() const { return heightMm > 0; }
};

// A group on one column: a new group starts whenever the column's value
// differs from the row before (rows come in the report's order).
struct Group {
    QString column;
    Band header;                              // repeated at the top of a page the group continues on
    Band footer;
};

enum class Repeat { EveryPage, FirstPageOnly, LastPageOnly };

struct Definition {
    QString title;
    Paper paper = Paper::Letter;
    QVector<Column> columns;
    Band pageHeader;                          // with the company block: see CompanyHeader()
    Repeat pageHeaderOn = Repeat::EveryPage;
    Band columnHeader;                        // repeated on every page under the page header
    std::optional<Group> group;
    Band detail;
    Band summary;                             // after the last row (or alone on an empty report)
    Band pageFooter;                          // at the foot of the page
    Repeat pageFooterOn = Repeat::EveryPage;
    int columnIndex(const QString &name) const;   // -1 when unknown (case-insensitive)
};

// The company block of every page header, from the one EMPRESA row.
struct Company {
    QString empresa, endereco, cidade, estado, cnpj;
};
// The EMPRESA row (empty texts when the table has none).
Company ReadCompany(fb::Attachment &attachment);
// A page header band: the title centred in bold, the captions "EMPRESA",
// "ENDEREÇO", "CIDADE", "ESTADO", "CNPJ" with the company's values, the
// period label under them, "Relatório emitido em :" with the printing date
// and time and "Pagina" with the page number on the right.
Band CompanyHeader(const QString &title, const Company &company, const QString &periodLabel,
                   Paper paper = Paper::Letter);

// A plain listing in a few lines: the columns side by side from the left
// margin, 2 mm apart, give the column header (captions in bold, a line
// under them) and the detail band (the fields, numbers to the right).
struct TableColumn {
    TableColumn(QString caption, QString column, double widthMm, Align align = Align::Left)
        : caption(std::move(caption)), column(std::move(column)), widthMm(widthMm), align(align) {}
    QString caption;
    QString column;
    double widthMm;
    Align align;
};
void AddTable(Definition &definition, const QVector<TableColumn> &columns, double rowHeightMm = 5,
              Font font = Font());

// Numbers under the masks of the report forms with Brazilian separators:
// ("#,##0.00", 1234.56) -> "1.234,56"; ("0.0", 2.25) -> "2,3".
QString FormatNumber(const QString &mask, double value);
QString FormatMoney(const QString &mask, Money value);

class Scope {
public:
    virtual ~Scope() = default;
    virtual QVariant cell(const QString &column) const = 0;   // the current (or last) row
    virtual Money groupMoney(const QString &column) const = 0;
    virtual Money reportMoney(const QString &column) const = 0;
    virtual double groupQuantity(const QString &column) const = 0;
    virtual double reportQuantity(const QString &column) const = 0;
};

// ---- the laid-out report ----------------------------------------------------

enum class BandKind { PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Placed {
    Item::Kind kind = Item::Kind::Text;
    QRectF rect;                              // mm from the paper's top-left corner
    QString text;                             // final text (page numbers filled in)
    Align align = Align::Left;
    Font font;
    double lineWidthMm = 0.2;
    QImage picture;
    QVariant value;                           // a Field's raw cell or a total (for spreadsheets)
    Source source = Source::Fixed;            // where the text came from
};

struct PlacedBand {
    BandKind kind;
    double topMm = 0;                         // from the paper's top edge
    double heightMm = 0;
    bool repeated = false;                    // a header carried over to a later page
    QVector<Placed> items;                    // sorted by left edge
};

struct Page {
    QVector<PlacedBand> bands;                // top to bottom
    QStringList texts() const;                // every text item, band by band, left to right
};

struct Layout {
    QString title;
    Paper paper = Paper::Letter;
    QSizeF paperMm;
    QVector<Page> pages;                      // never empty
    int pageCount() const { return int(pages.size()); }
    QStringList texts() const;                // all pages in order
};

// Lays the rows out into pages: the page header and column header first, a
// detail band never split, a group header left alone at a page's foot moved
// to the next page, the current group header repeated on a new page, the
// summary after the last row, page numbers ("page N of M") after the last
// page is known. An empty report still has its headers and zero totals.
// `progress` (0..100) is called now and then; `cancel` stops early (the
// result then holds the pages done so far). `printedAt` is the date shown
// by "Relatório emitido em :" (now when invalid).
Layout Paginate(const Definition &definition, const Rows &rows,
                const std::function<void(int)> &progress = {}, const std::atomic_bool *cancel = nullptr,
                const QDateTime &printedAt = QDateTime());

// A build running in a worker thread. Pages appear as they are laid out, so a
// preview shows the first one while the rest are built; page numbers are
// final once done() is true.
class Build {
public:
    Build(Definition definition, Rows rows);
    ~Build();                                 // cancels and joins the worker
    int progress() const;                     // 0..100
    bool done() const;
    int pagesReady() const;                   // pages that may be painted now
    Layout snapshot() const;                  // the pages laid out so far (all when done)
    Layout wait();                            // blocks until done, returns the whole layout
    // Called from the worker thread; post to the UI thread before touching widgets.
    void onProgress(std::function<void(int percent, int pagesReady)> callback);
    void start();
private:
    struct State;
    std::shared_ptr<State> state_;
};

// ---- output ----------------------------------------------------------------

// Paints one page on any device, scaled from millimetres: `target` is the
// paper's rectangle in device pixels (a QImage, the preview widget, a
// QPdfWriter or a QPrinter page at any resolution).
void PaintPage(QPainter &painter, const Layout &layout, int pageIndex, const QRectF &target);
// Renders a page into an image at `dotsPerMm` (e.g. 4 for about 100 dpi).
QImage RenderPage(const Layout &layout, int pageIndex, double dotsPerMm);
// Prints every page on a QPrinter/QPdfWriter already set up; false with a
// Portuguese message when the device cannot be started.
bool PrintLayout(const Layout &layout, QPagedPaintDevice &device, QString *error);

enum class Format { Pdf, Text, Rtf, Xlsx };
// Writes the layout to `path`: PDF; plain text (the texts line by line in
// page order, UTF-8); RTF (code page 1252); xlsx (one sheet, one row per
// band, the detail rows' cells in columns, numbers as numbers). Empty on
// success, else the Portuguese message (unwritable folder, full disk ...).
QString Save(const Layout &layout, Format format, const QString &path);
// "Arquivo PDF (*.pdf)" ... and the file ending of each format.
QString FormatFilter(Format format);
QString FormatSuffix(Format format);

} // namespace report
