#pragma once
// The band report engine, shared by every subsystem. A report is declared
// once as a Definition (paper and margins, columns, bands of items at
// millimetre positions, group levels, totals), handed its rows, and laid out
// by Paginate() into a Layout: pages of placed texts, lines and pictures in
// millimetres. The preview, the printer, the PDF and the text/RTF/xlsx
// savers all read that Layout, and so do the tests.
//
// Members bind their columns to their own row struct with Columns
// (Columns.h) and run from the selection window with one ReportJob
// (reportkit/ReportFrame.h); docs/reports.md is the guide. The engine takes
// the company block as a value and includes nothing of the subsystems.
//
// Rows hold one QVariant per column, in the order of Definition::columns:
// Money columns hold a Money (report::MoneyCell), quantities a double, dates
// a QDate, pictures a QImage or a BarcodePicture (Barcode.h: made when its
// page is painted). Totals of Money columns are summed in
// centavos, totals of quantities in thousandths, so a year of 0,10 rows sums
// exactly.
#include "platform/Money.h"
#include "reportkit/engine/Barcode.h"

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
class QPrinter;

namespace report {

// ---- declaring a report ---------------------------------------------------

enum class Paper { Letter, A4 };              // portrait; Letter 215.9 x 279.4, A4 210 x 297 mm
QSizeF PaperSizeMm(Paper paper);
constexpr double kMarginMm = 10.0;            // the default margin on each side

// The paper's margins in millimetres; a report may set its own (labels,
// a taller bottom for punched forms).
struct Margins {
    double left = kMarginMm;
    double top = kMarginMm;
    double right = kMarginMm;
    double bottom = kMarginMm;
};
// The width between the side margins: what every full-width item spans.
double BodyWidthMm(Paper paper, const Margins &margins = Margins());

enum class ColumnType { Text, Integer, Date, DateTime, Money, Quantity, Picture };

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

// Where a build reads its rows cell by cell: Rows, or a member's own structs
// through its columns (Columns::source), so a long report is not copied
// into cells first. Read from the build's worker thread only.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual qsizetype size() const = 0;
    virtual QVariant cell(qsizetype row, int column) const = 0;   // null past the row's end
};
std::shared_ptr<const RowSource> SourceOf(Rows rows);

enum class Align : quint8 { Left, Right, Center };

// What a text does when it is wider than its box. Auto: numbers (amounts,
// quantities, totals) shrink their font until they fit, any other text is
// cut at the box's edge; a text never runs over the next box.
enum class Fit : quint8 { Auto, Clip, Elide, Shrink, Wrap };

// A font family's name, held as a small number: a long report places the
// same few families hundreds of thousands of times, so each placed text
// carries two bytes instead of a string. Names are kept for the life of the
// program; reading and adding them is safe from any thread.
class FontName {
public:
    FontName() = default;                     // "Arial"
    FontName(const QString &name);
    FontName(const char *name) : FontName(QString::fromUtf8(name)) {}
    const QString &name() const;
    operator const QString &() const { return name(); }
    bool operator==(const FontName &) const = default;

private:
    quint16 id_ = 0;
};

struct Font {
    Font(FontName family = FontName(), double pointSize = 8, bool bold = false, bool italic = false,
         bool underline = false)
        : family(family), pointSize(float(pointSize)), bold(bold), italic(italic), underline(underline) {}
    FontName family;
    float pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font &) const = default;
};

// What a text item shows.
enum class Source : quint8 {
    Fixed,        // `text`
    Field,        // the row's cell of `column`, formatted by the column (or `format`)
    GroupTotal,   // the group's total of `column` (in a group footer: that footer's level)
    ReportTotal,  // the whole report's total of `column`
    PageNumber,   // `text` + N
    PageOfPages,  // "Página N de M" (or `text` with %1 and %2)
    Computed,     // compute(scope)
    PrintedAt,    // `text` + the printing date and time ("dd/mm/yy hh:mm:ss")
    GroupCount,   // the rows of the group so far (in a group footer: that footer's level)
    ReportCount,  // the rows of the report so far
};

class Scope;      // what a Computed item may read (row, totals), see below

struct Item {
    enum class Kind : quint8 { Text, Line, Picture };
    Kind kind = Kind::Text;
    QRectF rect;                              // mm, from the band's top-left (inside the margins)
    Source source = Source::Fixed;
    QString text;
    QString column;                           // Field, GroupTotal, ReportTotal; Picture: the row's picture
    QString format;                           // overrides the column's mask / date format
    Align align = Align::Left;
    Font font;
    Fit fit = Fit::Auto;
    double lineWidthMm = 0.2;                 // Line: drawn from rect.topLeft() to rect.bottomRight()
    bool spanBody = false;                    // Line: from rect.left() to the body's right edge
    QImage picture;                           // Picture: scaled into rect keeping its aspect
    // Runs while the report is laid out, possibly in a worker thread: it reads
    // the Scope and its own captured values only. An exception it throws
    // ends the build with a message, never the program.
    std::function<QString(const Scope &)> compute;
};

// Item builders (rects in mm: left, top, width, height).
Item Text(QRectF mm, const QString &text, Align align = Align::Left, Font font = {});
Item Field(QRectF mm, const QString &column, Align align = Align::Left, Font font = {});
Item GroupTotal(QRectF mm, const QString &column, Align align = Align::Right, Font font = {});
Item ReportTotal(QRectF mm, const QString &column, Align align = Align::Right, Font font = {});
Item GroupCount(QRectF mm, Align align = Align::Right, Font font = {});
Item ReportCount(QRectF mm, Align align = Align::Right, Font font = {});
Item PageNumber(QRectF mm, const QString &prefix = QString(), Align align = Align::Right, Font font = {});
Item PageOfPages(QRectF mm, Align align = Align::Right, Font font = {});
Item Computed(QRectF mm, std::function<QString(const Scope &)> compute, Align align = Align::Right,
              Font font = {});
Item PrintedAt(QRectF mm, const QString &prefix = QString(), Align align = Align::Right, Font font = {});
Item HLine(double leftMm, double topMm, double widthMm, double lineWidthMm = 0.2);
// A rule from `fromLeftMm` to the body's right edge, whatever the paper and margins.
Item Rule(double topMm, double fromLeftMm = 0, double lineWidthMm = 0.2);
Item Line(QLineF mm, double lineWidthMm = 0.2);
Item Picture(QRectF mm, const QImage &image);
// The row's picture (a QImage or BarcodePicture cell of `column`), fitted into
// rect keeping its aspect.
Item PictureField(QRectF mm, const QString &column);
// A text that wraps inside its box; the band grows to hold all its lines.
Item Wrapped(Item item);

struct Band {
    double heightMm = 0;                      // 0: the band is not printed
    QVector<Item> items;
    bool present() const { return heightMm > 0; }
};

// A group level on one column: a new group starts whenever the column's value
// (or that of a level outside it) differs from the row before; rows come in
// the report's order. Its header is repeated at the top of a page the group
// continues on; its footer is kept with at least the group's last row.
struct Group {
    QString column;
    Band header;
    Band footer;
};

enum class Repeat { EveryPage, FirstPageOnly, LastPageOnly };

struct Definition {
    QString title;
    Paper paper = Paper::Letter;
    Margins margins;
    QVector<Column> columns;
    Band pageHeader;                          // with the company block: see CompanyHeader()
    Repeat pageHeaderOn = Repeat::EveryPage;
    Band columnHeader;                        // repeated on every page under the page header
    QVector<Group> groups;                    // outermost level first
    Band detail;
    Band summary;                             // after the last row (or alone on an empty report)
    Band pageFooter;                          // at the foot of the page
    Repeat pageFooterOn = Repeat::EveryPage;
    int columnIndex(const QString &name) const;   // -1 when unknown (case-insensitive)
    QSizeF paperMm() const { return PaperSizeMm(paper); }
    double bodyWidthMm() const { return BodyWidthMm(paper, margins); }
};

// The company block of every page header, from the one EMPRESA row.
struct Company {
    QString empresa, endereco, cidade, estado, cnpj;
};
// The EMPRESA row (empty texts when the table has none), read by the report
// layer's row reader (ReportText.cpp) in a read-only transaction.
Company ReadCompany(fb::Attachment &attachment);
// A page header band: the title centred in bold, the captions "EMPRESA",
// "ENDEREÇO", "CIDADE", "ESTADO", "CNPJ" with the company's values, the
// period label under them, "Relatório emitido em :" with the printing date
// and time and "Pagina" with the page number on the right, a rule under it.
Band CompanyHeader(const QString &title, const Company &company, const QString &periodLabel,
                   Paper paper = Paper::Letter);
// The same across the definition's own body (its title, paper and margins).
Band CompanyHeader(const Definition &definition, const Company &company, const QString &periodLabel);

// A plain listing in a few lines: the columns side by side from the left
// margin, 2 mm apart, give the column header (captions in bold, a line
// under them) and the detail band (the fields, numbers to the right).
// Members bound to a row struct use Columns (Columns.h) instead.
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
    // The group figures are those of the footer being printed, or of the
    // innermost group elsewhere.
    virtual Money groupMoney(const QString &column) const = 0;
    virtual Money reportMoney(const QString &column) const = 0;
    virtual double groupQuantity(const QString &column) const = 0;
    virtual double reportQuantity(const QString &column) const = 0;
    virtual int groupCount() const = 0;
    virtual int reportCount() const = 0;
};

// The height in millimetres `text` takes wrapped at `widthMm` in `font`.
// Safe in a worker thread.
double WrappedHeightMm(const QString &text, const Font &font, double widthMm);
// The width in millimetres `text` takes on one line in `font`.
double TextWidthMm(const QString &text, const Font &font);

// ---- the laid-out report ----------------------------------------------------

enum class BandKind : quint8 { PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

// Ordered so that a report of many rows takes little memory: a page of a
// long report holds thousands of these.
struct Placed {
    QRectF rect;                              // mm from the paper's top-left corner
    QString text;                             // final text (page numbers: see Page::numbered)
    QVariant value;                           // a Field's raw cell or a total (for spreadsheets); a picture
                                              // (a QImage, or a BarcodePicture made when first painted)
    Font font;
    float lineWidthMm = 0.2f;
    Item::Kind kind = Item::Kind::Text;
    Align align = Align::Left;
    Fit fit = Fit::Auto;
    Source source = Source::Fixed;            // where the text came from
    // The picture to paint: a barcode's is made here the first time (from
    // any thread) and kept. Null for other items and for a code libzint refuses.
    QImage picture() const;
};

struct PlacedBand {
    double topMm = 0;                         // from the paper's top edge
    double heightMm = 0;
    QVector<Placed> items;                    // sorted by left edge
    int level = -1;                           // group headers and footers: their level (0 outermost)
    BandKind kind = BandKind::Detail;
    bool repeated = false;                    // a header carried over to a later page
};

struct Page {
    QVector<PlacedBand> bands;                // top to bottom
    // Page numbers filled in; until then PageNumber and PageOfPages items hold
    // their template and are drawn with the page's number and "..." as count.
    bool numbered = false;
    QStringList texts() const;                // every text item, band by band, left to right
};

// Where a detail field sits across the page: the spreadsheet puts each value
// (totals included) in the column whose span holds it.
struct ColumnSpan {
    QString column;
    double leftMm = 0, rightMm = 0;           // from the paper's left edge
};

struct Layout {
    QString title;
    Paper paper = Paper::Letter;
    QSizeF paperMm;
    Margins margins;
    QVector<ColumnSpan> spans;                // the detail band's fields, left to right
    QVector<Page> pages;                      // never empty once laid out
    int pageCount() const { return int(pages.size()); }
    QStringList texts() const;                // all pages in order, page numbers filled in
};

// The text an item shows on page `pageIndex` of `pageCount` (-1: not yet
// known, shown as "...").
QString ShownText(const Placed &placed, const Page &page, int pageIndex, int pageCount);

// Lays the rows out into pages: the page header and column header first, a
// detail band never split, a group header left alone at a page's foot moved
// to the next page, a group footer never alone at a page's top (its last row
// goes with it), the open group headers repeated on a new page, the summary
// after the last row, page numbers ("page N of M") after the last page is
// known. An empty report still has its headers and zero totals.
// `progress` (0..100) is called now and then; `cancel` stops early (the
// result then holds the pages done so far). `printedAt` is the date shown
// by "Relatório emitido em :" (now when invalid). Exceptions of computed
// items and of totals out of range reach the caller.
Layout Paginate(const Definition &definition, const Rows &rows,
                const std::function<void(int)> &progress = {}, const std::atomic_bool *cancel = nullptr,
                const QDateTime &printedAt = QDateTime());
// The same over a member's rows read in place.
Layout PaginateSource(const Definition &definition, const RowSource &rows,
                const std::function<void(int)> &progress = {}, const std::atomic_bool *cancel = nullptr,
                const QDateTime &printedAt = QDateTime());

// A build running in a worker thread. Pages appear as they are laid out, so a
// preview paints the first one while the rest are built; nothing is copied
// to show them. A failure of the build (an exception of any kind) ends it
// with error() set, never the program.
class Build {
public:
    Build(Definition definition, Rows rows);
    Build(Definition definition, std::shared_ptr<const RowSource> rows);
    ~Build();                                 // cancels and joins the worker
    int progress() const;                     // 0..100
    bool done() const;
    QString error() const;                    // empty unless the build failed (set before done())
    int pagesReady() const;                   // pages that may be painted now
    // Runs `use` on the pages laid out so far, with the worker held off
    // meanwhile: for painting one page, not for long work.
    void withLayout(const std::function<void(const Layout &)> &use) const;
    // The whole layout once done() (numbered, never changed again).
    const Layout &finished() const;
    Layout snapshot() const;                  // a copy of the pages so far (tests)
    Layout wait();                            // blocks until done, returns a copy of the layout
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
// QPdfWriter or a QPrinter page at any resolution). `pageCount` is the
// count page numbers show (-1: "..." while it is not known yet).
void PaintPage(QPainter &painter, const Layout &layout, int pageIndex, const QRectF &target, int pageCount);
void PaintPage(QPainter &painter, const Layout &layout, int pageIndex, const QRectF &target);
// Renders a page into an image at `dotsPerMm` (e.g. 4 for about 100 dpi).
QImage RenderPage(const Layout &layout, int pageIndex, double dotsPerMm);

// Which pages go out and how many times: pages `from`..`to` (1-based, 0 for
// the last page), each set `copies` times, collated or page by page.
struct PrintRange {
    int from = 1;
    int to = 0;
    int copies = 1;
    bool collate = true;
};
// The range a print dialog left on the printer: its page range (or current
// page), and its copies when the printer does not make them itself.
PrintRange RangeOf(const QPrinter &printer, int currentPage);
// Prints the pages on a QPrinter/QPdfWriter already set up; false with a
// Portuguese message when the device cannot be started. `progress(done,
// total)` follows the pages; `cancel` stops between pages. Safe to run in
// a worker thread.
bool PrintLayout(const Layout &layout, QPagedPaintDevice &device, QString *error, const PrintRange &range = {},
                 const std::function<void(int, int)> &progress = {}, const std::atomic_bool *cancel = nullptr);

enum class Format { Pdf, Text, Rtf, Xlsx };
// Writes the layout to `path`: PDF; plain text (the texts line by line in
// page order, code page 1252); RTF (code page 1252); xlsx (one sheet, one row
// per band line, each value in the column of the detail field it stands
// under, amounts and quantities as numbers, dates as dates). Empty on
// success, else the Portuguese message (unwritable folder, full disk ...).
// Safe to run in a worker thread.
QString Save(const Layout &layout, Format format, const QString &path,
             const std::function<void(int, int)> &progress = {});
// "Arquivo PDF (*.pdf)" ... and the file ending of each format.
QString FormatFilter(Format format);
QString FormatSuffix(Format format);
// The format a file name's ending names (".pdf", ".xlsx", ".rtf", ".doc",
// ".txt", any case); nullopt for any other ending.
std::optional<Format> FormatOfName(const QString &fileName);

} // namespace report
