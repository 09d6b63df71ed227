/*
 * Turns report definitions into pages of placed items, and supplies the helpers that build those
 * definitions. Item builders, CompanyHeader, AddTable and ColumnList fill a Definition's bands.
 * Paginator then makes one pass over a RowSource. Per group level and for the report, it tracks
 * group keys and sums money in cents and quantities in thousandths, placing bands top to bottom
 * and handing each finished Page to a callback. Page numbers are written only after the last page,
 * once the count is known. PaginateSource runs this on the calling thread; Build runs it on a
 * worker thread, growing a shared Layout under a mutex while reporting progress.
 */
#include "reportkit/engine/Report.h"

#include "reportkit/engine/Columns.h"

#include "platform/NumberText.h"
#include "platform/Rows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <mutex>
#include <thread>

namespace report {

// Any paper other than A4 gets the 215.9 by 279.4 mm sheet.
QSizeF PaperSizeMm(Paper paper) {
    return paper == Paper::A4 ? QSizeF(210.0, 297.0) : QSizeF(215.9, 279.4);
}

// The printable width between the side margins, e.g. A4 with 10 mm each side gives 210 - 20 = 190
// mm.
double BodyWidthMm(Paper paper, const Margins &margins) {
    return PaperSizeMm(paper).width() - margins.left - margins.right;
}

// ---- font names --------------------------------------------------------------

namespace {

// Every family named so far, by number; slot 0 is "Arial". Slots are filled
// once under the mutex and never change after, so a reader needs no lock.
constexpr int kFontNames = 65536;
// 65536 slots, one for each value of the quint16 id a FontName keeps, so any id handed out indexes
// a slot.
std::atomic<const QString *> fontNames[kFontNames];
std::atomic_int fontNameCount{0};
std::mutex fontNameMutex;

// The function-local static fills slot 0 and sets the count to 1 exactly once, even with
// concurrent first callers, by the language's rule for such statics.
const QString *Arial() {
    static const QString *arial = [] {
        static const QString name = QStringLiteral("Arial");
        fontNames[0] = &name;
        fontNameCount = 1;
        return &name;
    }();
    return arial;
}

} // namespace

// Names are interned: an equal name always gets the id handed out the first time, so fonts compare
// and copy as a small number.
FontName::FontName(const QString &name) {
    // Calling Arial() here also guarantees slot 0 and a count of 1 before the lock, so a new
    // family can never take slot 0.
    if (name == *Arial())
        return;
    std::lock_guard lock(fontNameMutex);
    // The search runs from slot 1 to count - 1 under the mutex: linear in the number of families
    // named so far.
    const int count = fontNameCount;
    for (int i = 1; i < count; ++i)
        if (*fontNames[i].load(std::memory_order_relaxed) == name) {
            id_ = quint16(i);
            return;
        }
    if (count >= kFontNames)
        return;   // more families than any report names: Arial
    // The release store pairs with the acquire load in name(), so a reader given this id sees the
    // finished string.
    fontNames[count].store(new QString(name), std::memory_order_release);   // kept for the program's life
    fontNameCount = count + 1;
    // The count is raised only after the slot is stored, and the id is handed out last.
    id_ = quint16(count);
}

const QString &FontName::name() const {
    // Id 0 goes through Arial() so slot 0 is filled even when no FontName was built from a name.
    if (id_ == 0)
        return *Arial();
    return *fontNames[id_].load(std::memory_order_acquire);
}

// Case-insensitive linear search, first match wins; -1 when no column has the name, which every
// caller here checks before indexing.
int Definition::columnIndex(const QString &name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- item builders ----------------------------------------------------------

namespace {

// The one place that fills a text item; the public builders differ only in their source and in
// which of text or column they set.
Item MakeText(QRectF mm, Source source, const QString &text, const QString &column, Align align, Font font) {
    Item i;
    i.kind = Item::Kind::Text;
    i.rect = mm;
    i.source = source;
    i.text = text;
    i.column = column;
    i.align = align;
    i.font = std::move(font);
    return i;
}

} // namespace

Item Text(QRectF mm, const QString &text, Align align, Font font) {
    return MakeText(mm, Source::Fixed, text, QString(), align, std::move(font));
}
Item Field(QRectF mm, const QString &column, Align align, Font font) {
    return MakeText(mm, Source::Field, QString(), column, align, std::move(font));
}
Item GroupTotal(QRectF mm, const QString &column, Align align, Font font) {
    return MakeText(mm, Source::GroupTotal, QString(), column, align, std::move(font));
}
Item ReportTotal(QRectF mm, const QString &column, Align align, Font font) {
    return MakeText(mm, Source::ReportTotal, QString(), column, align, std::move(font));
}
Item GroupCount(QRectF mm, Align align, Font font) {
    return MakeText(mm, Source::GroupCount, QString(), QString(), align, std::move(font));
}
Item ReportCount(QRectF mm, Align align, Font font) {
    return MakeText(mm, Source::ReportCount, QString(), QString(), align, std::move(font));
}
// The prefix is kept in text; ShownText or NumberPage appends the page number after layout.
Item PageNumber(QRectF mm, const QString &prefix, Align align, Font font) {
    return MakeText(mm, Source::PageNumber, prefix, QString(), align, std::move(font));
}
Item PageOfPages(QRectF mm, Align align, Font font) {
    // The %1 and %2 markers are filled by ShownText with the page number and the page count.
    return MakeText(mm, Source::PageOfPages, QStringLiteral("Página %1 de %2"), QString(), align, std::move(font));
}
Item Computed(QRectF mm, std::function<QString(const Scope &)> compute, Align align, Font font) {
    Item i = MakeText(mm, Source::Computed, QString(), QString(), align, std::move(font));
    i.compute = std::move(compute);
    return i;
}
Item PrintedAt(QRectF mm, const QString &prefix, Align align, Font font) {
    return MakeText(mm, Source::PrintedAt, prefix, QString(), align, std::move(font));
}
Item HLine(double leftMm, double topMm, double widthMm, double lineWidthMm) {
    return Line(QLineF(leftMm, topMm, leftMm + widthMm, topMm), lineWidthMm);
}
// A zero-length line at fromLeftMm; spanBody makes place() stretch its right end to the right edge
// of the body.
Item Rule(double topMm, double fromLeftMm, double lineWidthMm) {
    Item i = Line(QLineF(fromLeftMm, topMm, fromLeftMm, topMm), lineWidthMm);
    i.spanBody = true;
    return i;
}
Item Line(QLineF mm, double lineWidthMm) {
    Item i;
    i.kind = Item::Kind::Line;
    // The line's two end points are kept as the rect's corners, so a horizontal line has height 0.
    i.rect = QRectF(mm.p1(), mm.p2());
    i.lineWidthMm = lineWidthMm;
    return i;
}
Item Picture(QRectF mm, const QImage &image) {
    Item i;
    i.kind = Item::Kind::Picture;
    i.rect = mm;
    i.picture = image;
    return i;
}

QImage Placed::picture() const {
    // Only picture items carry an image; any other kind gives a null image.
    if (kind != Item::Kind::Picture)
        return QImage();
    // A barcode value is drawn through its own image(); any other value is converted to QImage,
    // giving a null image if it is not one.
    if (value.metaType() == QMetaType::fromType<BarcodePicture>())
        return static_cast<const BarcodePicture *>(value.constData())->image();
    return value.value<QImage>();
}

Item PictureField(QRectF mm, const QString &column) {
    Item i;
    i.kind = Item::Kind::Picture;
    i.rect = mm;
    i.source = Source::Field;
    i.column = column;
    return i;
}
// Taken by value and returned changed, so it wraps any builder's result inline.
Item Wrapped(Item item) {
    item.fit = Fit::Wrap;
    return item;
}

// ---- company block ------------------------------------------------------------

namespace {

// A fixed 34 mm band: title centred across the full width, page number and print time
// right-aligned against w, company fields in a caption column at 0 and a value column at 24 mm,
// and a rule at 32 mm.
Band CompanyBlock(const QString &title, const Company &company, const QString &periodLabel, double w) {
    Font titleFont{QStringLiteral("Arial"), 12, true};
    Font caption{QStringLiteral("Arial"), 8, true};
    Font value{QStringLiteral("Arial"), 8};
    Band b;
    b.heightMm = 34;
    b.items << Text({0, 0, w, 6}, title, Align::Center, titleFont)
            << PageNumber({w - 40, 8, 40, 4}, QStringLiteral("Pagina "), Align::Right, value)
            << Text({w - 75, 12, 40, 4}, QStringLiteral("Relatório emitido em :"), Align::Right, value)
            << PrintedAt({w - 34, 12, 34, 4}, QString(), Align::Right, value);
    const double cap = 22, val = 24;
    b.items << Text({0, 8, cap, 4}, QStringLiteral("EMPRESA"), Align::Left, caption)
            << Text({val, 8, 100, 4}, company.empresa, Align::Left, value)
            << Text({0, 12, cap, 4}, QStringLiteral("ENDEREÇO"), Align::Left, caption)
            << Text({val, 12, 100, 4}, company.endereco, Align::Left, value)
            << Text({0, 16, cap, 4}, QStringLiteral("CIDADE"), Align::Left, caption)
            << Text({val, 16, 70, 4}, company.cidade, Align::Left, value)
            << Text({96, 16, 18, 4}, QStringLiteral("ESTADO"), Align::Left, caption)
            << Text({116, 16, 10, 4}, company.estado, Align::Left, value)
            << Text({0, 20, cap, 4}, QStringLiteral("CNPJ"), Align::Left, caption)
            << Text({val, 20, 60, 4}, company.cnpj, Align::Left, value)
            << Text({0, 26, w, 4}, periodLabel, Align::Left, caption)
            << HLine(0, 32, w);
    return b;
}

} // namespace

Band CompanyHeader(const QString &title, const Company &company, const QString &periodLabel, Paper paper) {
    return CompanyBlock(title, company, periodLabel, BodyWidthMm(paper));
}

Band CompanyHeader(const Definition &definition, const Company &company, const QString &periodLabel) {
    return CompanyBlock(definition.title, company, periodLabel, definition.bodyWidthMm());
}

// Lays the columns left to right with a 2 mm gap. For example, widths 30 and 50 put the boxes at 0
// and 32, leave x at 84 and draw the header rule 82 mm wide.
void AddTable(Definition &definition, const QVector<TableColumn> &columns, double rowHeightMm, Font font) {
    Font caption = font;
    caption.bold = true;
    const double textHeight = rowHeightMm - 1;
    Band header, detail;
    // The header is 2 mm taller than a row to make room for the rule at rowHeightMm + 1 under the
    // captions.
    header.heightMm = rowHeightMm + 2;
    detail.heightMm = rowHeightMm;
    double x = 0;
    for (const TableColumn &c : columns) {
        header.items << Text({x, 0.5, c.widthMm, textHeight}, c.caption, c.align, caption);
        detail.items << Field({x, 0.5, c.widthMm, textHeight}, c.column, c.align, font);
        x += c.widthMm + 2;
    }
    // With no columns x stays 0 and max keeps the rule width at 0 rather than -2.
    header.items << HLine(0, rowHeightMm + 1, std::max(0.0, x - 2));
    definition.columnHeader = header;
    definition.detail = detail;
}

// ---- columns bound to rows -----------------------------------------------------

void ColumnList::addSpec(QString name, QString caption, double widthMm, ColumnType type, QString mask, bool shown) {
    Spec s;
    s.column = Column(std::move(name), type, std::move(mask));
    s.caption = std::move(caption);
    s.widthMm = widthMm;
    s.shown = shown;
    // Money, quantity and integer columns are right-aligned, so their digits line up.
    s.align = type == ColumnType::Money || type == ColumnType::Quantity || type == ColumnType::Integer
                  ? Align::Right
                  : Align::Left;
    // Hidden columns take no horizontal room; only shown ones move the next left edge, by their
    // width plus a 2 mm gap.
    if (shown) {
        s.leftMm = nextLeft_;
        nextLeft_ += widthMm + 2;
    }
    specs_.push_back(std::move(s));
}

// Rebuilds the definition's column list in spec order, hidden columns included. Column indexes in
// the definition therefore follow the order of addSpec calls, and the header and detail bands are
// replaced whole.
void ColumnList::apply(Definition &definition) const {
    Font caption = font;
    caption.bold = true;
    // At least 1 mm, so a row height under 2 mm still leaves a drawable text box.
    const double textHeight = std::max(1.0, rowHeightMm - 1);
    Band header, detail;
    header.heightMm = headerHeightMm;
    detail.heightMm = rowHeightMm;
    definition.columns.clear();
    // With rules, captions are centred vertically: e.g. a 7 mm header and 5 mm rows give text 4 mm
    // tall at (7 - 4) / 2 = 1.5 mm.
    const double captionTop = headerRules ? (headerHeightMm - textHeight) / 2 : captionTopMm;
    if (headerRules)
        header.items << Rule(0.5);
    for (const Spec &s : specs_) {
        // Pushed before the shown test, so hidden columns still feed fields, totals and groups by
        // name.
        definition.columns.push_back(s.column);
        if (!s.shown)
            continue;
        const QRectF r(s.leftMm, captionTop, s.widthMm, textHeight);
        header.items << Text(r, s.caption, s.align, caption);
        if (s.column.type == ColumnType::Picture) {
            // Pictures take the full row height less 1 mm; text fields use the text height and
            // carry the spec's fit.
            detail.items << PictureField({s.leftMm, 0.5, s.widthMm, rowHeightMm - 1}, s.column.name);
        } else {
            Item f = Field({s.leftMm, 0.5, s.widthMm, textHeight}, s.column.name, s.align, font);
            f.fit = s.fit;
            detail.items << f;
        }
    }
    if (headerRules)
        header.items << Rule(headerHeightMm - 1);
    definition.columnHeader = header;
    definition.detail = detail;
}

// An unknown or hidden column gives a zero-width box at the left, which totals() treats as not
// present.
QRectF ColumnList::box(const QString &column, double topMm, double heightMm) const {
    for (const Spec &s : specs_)
        if (s.shown && s.column.name.compare(column, Qt::CaseInsensitive) == 0)
            return QRectF(s.leftMm, topMm, s.widthMm, heightMm);
    return QRectF(0, topMm, 0, heightMm);
}

// Totals go in the boxes of their columns, with the label ending 2 mm left of the leftmost one.
// For example, sums at 80 and 120 mm give first = 80, a 60 mm label from 18 to 78, and a rule
// starting at 18.
Band ColumnList::totals(Total which, const QString &label, const QStringList &sumColumns, double heightMm) const {
    Font bold = font;
    bold.bold = true;
    Band b;
    b.heightMm = heightMm;
    double first = -1;
    for (const QString &c : sumColumns) {
        const QRectF r = box(c, 2, 4);
        if (r.width() <= 0)
            continue;
        first = first < 0 ? r.left() : std::min(first, r.left());
        b.items << (which == Total::Group ? GroupTotal(r, c, Align::Right, bold) : ReportTotal(r, c, Align::Right, bold));
    }
    // No summed column is shown: the label is placed as if the first sum started at 60 mm, i.e. 58
    // mm wide from 0.
    if (first < 0)
        first = 60;
    const double labelWidth = std::min(first - 2, 60.0);
    // Prepended, so the rule is the band's first item in definition order.
    b.items.prepend(Rule(0.5, std::max(0.0, first - 2 - labelWidth)));
    if (!label.isEmpty())
        b.items << Text({std::max(0.0, first - 2 - labelWidth), 2, labelWidth, 4}, label, Align::Left, bold);
    return b;
}

// ---- numbers ------------------------------------------------------------------------

QString FormatNumber(const QString &mask, double value) {
    // An empty mask falls back to two decimals with grouping.
    return FormatFloat(mask.isEmpty() ? QStringLiteral("#,##0.00") : mask, value);
}

namespace {

// The money masks of the report forms ("#,##0.00", "0.0" ...) written from
// the centavos with whole numbers; false for any other mask.
bool FormatCents(const QString &mask, std::int64_t cents, QString *out) {
    // decimals stays -1 until a '.' is seen; only '#', '0' and ',' may come before it and only '0'
    // after it, e.g. "#,##0.00" gives grouping, minInt 1 and 2 decimals.
    int decimals = -1, minInt = 0;
    bool grouping = false;
    for (QChar ch : mask) {
        const char16_t c = ch.unicode();
        if (c == '.') {
            if (decimals >= 0)
                return false;
            decimals = 0;
        } else if (decimals >= 0) {
            if (c != '0')
                return false;
            ++decimals;
        } else if (c == '0') {
            ++minInt;
        } else if (c == ',') {
            grouping = true;
        } else if (c != '#') {
            return false;
        }
    }
    if (decimals < 0)
        decimals = 0;
    // More than two decimals cannot come from whole centavos; FormatMoney then goes through the
    // double path.
    if (decimals > 2)
        return false;
    const bool negative = cents < 0;
    std::uint64_t a = negative ? std::uint64_t(-cents) : std::uint64_t(cents);
    // Centavos per last shown digit: 1, 10 or 100. For example, 12345 cents with one decimal gives
    // (12345 + 5) / 10 = 1235, so whole 123 and frac 5, written "123,5".
    const std::uint64_t unit = decimals == 2 ? 1 : decimals == 1 ? 10 : 100;
    a = (a + unit / 2) / unit;   // half away from zero
    const std::uint64_t scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
    const std::uint64_t whole = a / scale, frac = a % scale;
    // At most 20 leading zeros, which with the up to 20 digits of a 64-bit value keeps the 24-byte
    // buffer enough.
    if (minInt > 20)
        return false;
    // Written into a buffer and made a string once: a long report formats
    // an amount on every row.
    char digits[24];
    int nd = 0;
    // The loop runs once even for 0, so a zero whole part gives the digit "0" before padding.
    for (std::uint64_t w = whole; w > 0 || nd == 0; w /= 10)
        digits[nd++] = char('0' + w % 10);   // units first
    while (nd < minInt)
        digits[nd++] = '0';
    // A mask with no '0' before the point, such as "#.00", writes 50 cents as ",50" with no
    // integer digit.
    if (whole == 0 && minInt == 0)
        nd = 0;
    char buf[64];
    int n = 0;
    // The sign is dropped when the amount rounds to zero: -4 cents under "#,##0" gives (4 + 50) /
    // 100 = 0 and is written "0".
    if (negative && a != 0)
        buf[n++] = '-';
    for (int i = 0; i < nd; ++i) {
        // A dot before every third digit from the right: 1234567 gives "1.234.567"; the decimal
        // separator below is a comma.
        if (grouping && i > 0 && (nd - i) % 3 == 0)
            buf[n++] = '.';
        buf[n++] = digits[nd - 1 - i];
    }
    if (decimals > 0) {
        buf[n++] = ',';
        if (decimals == 2)
            buf[n++] = char('0' + frac / 10);
        buf[n++] = char('0' + frac % 10);
    }
    *out = QString::fromLatin1(buf, n);
    return true;
}

} // namespace

// Exact from the centavos when the mask is one FormatCents reads, e.g. -123456789 cents under the
// default mask gives "-1.234.567,89".
QString FormatMoney(const QString &mask, Money value) {
    QString text;
    if (FormatCents(mask.isEmpty() ? QStringLiteral("#,##0.00") : mask, value.cents(), &text))
        return text;
    // cents / 100 is the double nearest the two-decimal figure, whose shortest
    // text is that figure: the mask rounds it without drift.
    return FormatNumber(mask, value.toDouble());
}

// A long report holds a Placed for every text of every row.
static_assert(sizeof(Font) <= 12 && sizeof(Placed) <= 112, "keep the placed items small");

// ---- laid-out pages ------------------------------------------------------------------

QStringList Page::texts() const {
    // The texts as placed, page-number items without their numbers until the page is numbered.
    QStringList out;
    for (const PlacedBand &b : bands)
        for (const Placed &p : b.items)
            if (p.kind == Item::Kind::Text)
                out << p.text;
    return out;
}

QString ShownText(const Placed &placed, const Page &page, int pageIndex, int pageCount) {
    // A numbered page already holds the final text, so nothing is appended twice.
    if (page.numbered)
        return placed.text;
    switch (placed.source) {
    case Source::PageNumber:
        // The stored prefix plus the 1-based number: "Pagina " on the third page (index 2) gives
        // "Pagina 3".
        return placed.text + QString::number(pageIndex + 1);
    case Source::PageOfPages:
        // A negative count, e.g. while pages are still being built, shows "..." in place of the
        // total.
        return placed.text.arg(pageIndex + 1).arg(pageCount < 0 ? QStringLiteral("...") : QString::number(pageCount));
    default:
        return placed.text;
    }
}

QStringList Layout::texts() const {
    QStringList out;
    for (int i = 0; i < pages.size(); ++i)
        for (const PlacedBand &b : pages[i].bands)
            for (const Placed &p : b.items)
                if (p.kind == Item::Kind::Text)
                    out << ShownText(p, pages[i], i, pageCount());
    return out;
}

namespace {

using fb::MoneyOf;

// Quantities are summed as whole thousandths so repeated additions do not drift: 12.75 becomes
// 12750; null or invalid cells add 0.
std::int64_t ThousandthsOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return 0;
    return std::llround(v.toDouble() * 1000.0);
}

QString PrintedText(const QDateTime &at) {
    return DateToStr(at.date()) + QLatin1Char(' ') + TimeToStr(at.time());
}

// Writes the final number into the texts and marks the page, so ShownText returns it unchanged and
// a second call does nothing.
void NumberPage(Page &page, int index, int count) {
    if (page.numbered)
        return;
    for (PlacedBand &b : page.bands)
        for (Placed &p : b.items)
            if (p.source == Source::PageNumber || p.source == Source::PageOfPages)
                p.text = ShownText(p, page, index, count);
    page.numbered = true;
}

// Rows of cells, read in place or owned.
class RowsSource : public RowSource {
public:
    // Keeps a reference only, so the Rows must outlive this source.
    explicit RowsSource(const Rows &rows) : rows_(rows) {}
    qsizetype size() const override { return rows_.size(); }
    QVariant cell(qsizetype row, int column) const override {
        const Row &r = rows_[row];
        // A row shorter than the column index gives an invalid QVariant, read as an empty cell.
        return column < r.size() ? r[column] : QVariant();
    }

private:
    const Rows &rows_;
};

class OwnedRows : public RowSource {
public:
    // rows_ is declared before view_, so it is already built (moved in) when view_ takes a
    // reference to it.
    explicit OwnedRows(Rows rows) : rows_(std::move(rows)), view_(rows_) {}
    qsizetype size() const override { return view_.size(); }
    QVariant cell(qsizetype row, int column) const override { return view_.cell(row, column); }

private:
    Rows rows_;
    RowsSource view_;
};

// The rows, the totals and the counts of one group level (or of the report).
struct Counters {
    // Indexed by the definition's column index over all columns; only money (cents) and quantity
    // (thousandths) columns are ever added to.
    std::vector<std::int64_t> money, qty;
    int rows = 0;
    void reset() {
        std::fill(money.begin(), money.end(), 0);
        std::fill(qty.begin(), qty.end(), 0);
        rows = 0;
    }
};

// One pass over the rows. The body of a page is known before any row is
// placed: the page header and column header at the top, the page footer
// reserved at the foot; a band is placed when it fits, else on a new page.
class Paginator : public Scope {
public:
    // The constructor sizes every counter to the column count and records once which columns are
    // summed and which column each group level keys on (-1 when the name is unknown).
    Paginator(const Definition &d, const RowSource &rows, const QDateTime &printedAt,
              std::function<void(Page &&)> onPage)
        : d_(d), rows_(rows), onPage_(std::move(onPage)),
          printed_(PrintedText(printedAt.isValid() ? printedAt : QDateTime::currentDateTime())) {
        paper_ = PaperSizeMm(d.paper);
        body_ = d.bodyWidthMm();
        const int n = int(d.columns.size());
        levels_ = int(d.groups.size());
        // counters() also sizes levelCounters_ to the group count, so the report's and each
        // level's vectors are assigned together.
        for (Counters *c : counters()) {
            c->money.assign(n, 0);
            c->qty.assign(n, 0);
        }
        for (int i = 0; i < n; ++i) {
            if (d.columns[i].type == ColumnType::Money)
                moneyCols_.push_back(i);
            else if (d.columns[i].type == ColumnType::Quantity)
                qtyCols_.push_back(i);
        }
        for (const Group &g : d.groups)
            groupCols_.push_back(d.columnIndex(g.column));
    }

    void run(const std::function<void(int)> &progress, const std::atomic_bool *cancel) {
        // Page 0 is open before the loop, so even zero rows give one page with the headers,
        // summary and footer.
        openPage(0);
        const qsizetype count = rows_.size();
        int lastPct = -1;
        std::vector<QVariant> keys;
        keys.resize(std::size_t(levels_));
        for (qsizetype i = 0; i < count; ++i) {
            // The flag is read once every 256 rows; a cancelled run still closes its groups and
            // pages with what was placed.
            if (cancel && (i & 255) == 0 && cancel->load())
                break;
            // The row before stays current until its groups are closed: their
            // footers, and headers repeated on a new page, read it.
            const auto keyOf = [this, i](int k) {
                const int c = groupCols_[std::size_t(k)];
                return c >= 0 ? rows_.cell(i, c) : QVariant();
            };
            if (levels_ > 0) {
                // The outermost level whose key differs from the previous row's; the first row
                // counts as a change at level 0. E.g. keys (A, X) then (A, Y) give changed = 1:
                // level 1's footer closes and its header opens again.
                int changed = levels_;
                for (int k = 0; k < levels_; ++k) {
                    const QVariant key = keyOf(k);
                    if (i == 0 || key != keys[std::size_t(k)]) {
                        changed = k;
                        break;
                    }
                }
                if (changed < levels_) {
                    // On the first row no group has been opened yet, so there is nothing to close.
                    if (i > 0)
                        closeGroups(changed);
                    for (int k = changed; k < levels_; ++k)
                        keys[std::size_t(k)] = keyOf(k);
                    // Set only after the footers are closed, so footers read the previous row and
                    // the new headers read this one.
                    row_ = i;
                    // The headers never stay alone at a page's foot: they go
                    // where their first row goes.
                    double height = d_.detail.heightMm;
                    for (int k = changed; k < levels_; ++k)
                        height += d_.groups[k].header.heightMm;
                    // Only the levels outside the change are repeated on a new page; the changed
                    // levels' headers are placed fresh just below.
                    ensure(height, changed);
                    for (int k = changed; k < levels_; ++k) {
                        place(d_.groups[k].header, BandKind::GroupHeader, false, k);
                        open_ = k + 1;
                    }
                }
            }
            row_ = i;
            // Summed before the detail is placed, so a computed item on the detail already sees
            // this row in the totals.
            accumulate();
            // group() then reads the innermost level for items of the detail band.
            level_ = levels_ - 1;
            ensure(bandHeight(d_.detail), open_);
            place(d_.detail, BandKind::Detail, false);
            ++rowsPlaced_;
            if (progress) {
                // count is at least 1 inside the loop; the callback is called only when the whole
                // percentage changes, at most 101 times.
                const int pct = int((i + 1) * 100 / count);
                if (pct != lastPct) {
                    lastPct = pct;
                    progress(pct);
                }
            }
        }
        if (open_ > 0)
            closeGroups(0);
        level_ = -1;
        // Repeat 0: the summary belongs to no group, so a new page it opens repeats no group
        // header.
        keepWithLastRow(bandHeight(d_.summary), 0);
        place(d_.summary, BandKind::Summary, false);
        report_.reset();
        // A last-page-only footer is not reserved by limit(), so here it is checked against the
        // room left. When it does not fit, it goes on one more page that holds only the headers.
        if (d_.pageFooter.present() && d_.pageFooterOn == Repeat::LastPageOnly &&
            y_ + d_.pageFooter.heightMm > bottom() + 1e-6) {
            closePage(false);
            openPage(0);
        }
        closePage(true);
        // Covers a run with no rows, or one cancelled before 100 was reported.
        if (progress && lastPct != 100)
            progress(100);
    }

    // Scope
    QVariant cell(const QString &column) const override {
        // Reads the current row; before the first row or for an unknown column the result is an
        // invalid QVariant.
        const int c = d_.columnIndex(column);
        return cellAt(c);
    }
    Money groupMoney(const QString &column) const override { return Money::fromCents(at(group().money, column)); }
    Money reportMoney(const QString &column) const override { return Money::fromCents(at(report_.money, column)); }
    // Back from thousandths: 12750 reads as 12.75.
    double groupQuantity(const QString &column) const override { return at(group().qty, column) / 1000.0; }
    double reportQuantity(const QString &column) const override { return at(report_.qty, column) / 1000.0; }
    int groupCount() const override { return group().rows; }
    int reportCount() const override { return report_.rows; }

private:
    // Report counters first, then one per group level, outermost first.
    std::vector<Counters *> counters() {
        levelCounters_.resize(std::size_t(levels_));
        std::vector<Counters *> out{&report_};
        for (Counters &c : levelCounters_)
            out.push_back(&c);
        return out;
    }
    // The counters items of a group source read: those of the footer being
    // placed, else of the innermost level (the report's without groups).
    const Counters &group() const {
        if (levels_ == 0)
            return report_;
        const int k = level_ >= 0 && level_ < levels_ ? level_ : levels_ - 1;
        return levelCounters_[std::size_t(k)];
    }
    std::int64_t at(const std::vector<std::int64_t> &v, const QString &column) const {
        const int c = d_.columnIndex(column);
        // An unknown column, or one outside the vector, reads as 0.
        return c >= 0 && c < int(v.size()) ? v[c] : 0;
    }
    double bottom() const { return paper_.height() - d_.margins.bottom; }
    bool footerEveryPage() const { return d_.pageFooter.present() && d_.pageFooterOn == Repeat::EveryPage; }
    // The lowest point a body band may reach, e.g. A4 (297) with a 10 mm bottom margin and an 8 mm
    // every-page footer gives 279.
    double limit() const { return bottom() - (footerEveryPage() ? d_.pageFooter.heightMm : 0); }

    // The current row's cell of column c (null when there is none).
    QVariant cellAt(int c) const { return row_ >= 0 && c >= 0 ? rows_.cell(row_, c) : QVariant(); }

    void accumulate() {
        for (int c : moneyCols_) {
            // Every level's counters get every row; each level is reset at its own footer, so it
            // holds only the rows since its header.
            const std::int64_t v = MoneyOf(cellAt(c)).cents();
            // Money::fromCents refuses a sum out of range (MoneyOverflow).
            report_.money[c] = Money::fromCents(report_.money[c] + v).cents();
            for (Counters &g : levelCounters_)
                g.money[c] = Money::fromCents(g.money[c] + v).cents();
        }
        for (int c : qtyCols_) {
            const std::int64_t v = ThousandthsOf(cellAt(c));
            report_.qty[c] += v;
            for (Counters &g : levelCounters_)
                g.qty[c] += v;
        }
        ++report_.rows;
        for (Counters &g : levelCounters_)
            ++g.rows;
    }

    // Closes the groups from the innermost down to level `outer`: their
    // footers, each kept with the group's last row.
    void closeGroups(int outer) {
        // Innermost first, so an inner footer is placed above the outer ones and level_ tells
        // group() which counters each footer reads.
        for (int k = open_ - 1; k >= outer; --k) {
            level_ = k;
            const Band &footer = d_.groups[k].footer;
            // k + 1 repeats the headers of level k and the levels outside it if the footer starts
            // a new page without a row moving along.
            keepWithLastRow(bandHeight(footer), k + 1);
            place(footer, BandKind::GroupFooter, false, k);
            // Reset after the footer is placed, so the footer still shows the group's sums.
            levelCounters_[std::size_t(k)].reset();
            open_ = k;
        }
        level_ = -1;
    }

    // A footer or the summary that does not fit takes the last row (and the
    // footers placed after it) to the next page, so it never opens a page
    // alone. `repeat` group headers are repeated there.
    void keepWithLastRow(double height, int repeat) {
        // `repeat`: the header levels a new page repeats when no row moves.
        if (height <= 0 || y_ + height <= limit() + 1e-6)
            return;
        // With no row placed yet there is nothing to take along, so the band simply goes to a new
        // page when needed.
        if (rowsPlaced_ == 0) {
            ensure(height, repeat);
            return;
        }
        int lastDetail = -1;
        // Searches only the body bands of this page; the bands before bodyStartBand_ are the page
        // and column headers and the repeated group headers.
        for (int b = int(page_.bands.size()) - 1; b >= bodyStartBand_; --b)
            if (page_.bands[b].kind == BandKind::Detail) {
                lastDetail = b;
                break;
            }
        // Moving the body's only band would leave this page's body empty.
        if (lastDetail <= bodyStartBand_) {
            // No row on this page to take along (or it is the only band of
            // the body): the band opens the next page as it is.
            ensure(height, repeat);
            return;
        }
        // Take the headers that open the moved row's group along too, so
        // none stays alone at this page's foot.
        int from = lastDetail;
        // Repeated headers belong to the page, not to the row, so the walk stops at them.
        while (from - 1 >= bodyStartBand_ && page_.bands[from - 1].kind == BandKind::GroupHeader &&
               !page_.bands[from - 1].repeated)
            --from;
        // Headers followed by the row fill the whole body, so moving them would leave the page
        // empty as well.
        if (from <= bodyStartBand_) {
            ensure(height, repeat);
            return;
        }
        QVector<PlacedBand> moved(page_.bands.begin() + from, page_.bands.end());
        page_.bands.erase(page_.bands.begin() + from, page_.bands.end());
        // The new page repeats the headers of the groups the moved row is in,
        // but for those whose own header moves along.
        const int repeatLevels = moved.first().kind == BandKind::GroupHeader ? moved.first().level : levels_;
        closePage(false);
        openPage(repeatLevels);
        for (PlacedBand &b : moved) {
            // Each moved band is shifted by its own offset, so its items keep their place within
            // the band.
            const double dy = y_ - b.topMm;
            b.topMm = y_;
            for (Placed &p : b.items)
                p.rect.translate(0, dy);
            y_ += b.heightMm;
            page_.bands.push_back(std::move(b));
        }
    }

    void openPage(int repeatLevels) {
        page_ = Page();
        // About as many bands as the page before: the list is not grown
        // (and copied) band by band.
        page_.bands.reserve(bandsPerPage_ + 2);
        y_ = d_.margins.top;
        const bool first = pageCount_ == 0;
        // Headers placed on any page after the first are marked repeated, which keepWithLastRow
        // relies on to tell them from group headers that belong to a row.
        if (d_.pageHeaderOn == Repeat::EveryPage || (d_.pageHeaderOn == Repeat::FirstPageOnly && first))
            place(d_.pageHeader, BandKind::PageHeader, !first);
        place(d_.columnHeader, BandKind::ColumnHeader, !first);
        for (int k = 0; k < repeatLevels && k < levels_; ++k)
            place(d_.groups[k].header, BandKind::GroupHeader, true, k);
        // The body starts below every header, including the repeated group headers; ensure() and
        // keepWithLastRow() both measure from here.
        bodyStart_ = y_;
        bodyStartBand_ = int(page_.bands.size());
    }

    void closePage(bool last) {
        if (d_.pageFooter.present() && (footerEveryPage() || last)) {
            // The footer is pinned to the bottom margin, whatever space is left above it.
            y_ = bottom() - d_.pageFooter.heightMm;
            place(d_.pageFooter, BandKind::PageFooter, false);
        }
        ++pageCount_;
        bandsPerPage_ = std::max(bandsPerPage_, int(page_.bands.size()));
        // Drops the spare capacity of the reserve before the page is handed on and kept.
        page_.bands.squeeze();
        onPage_(std::move(page_));
        // Reset after the move, so page_ is in a known empty state until the next openPage.
        page_ = Page();
    }

    // Starts a new page when `height` does not fit on this one, repeating
    // the headers of the `repeatLevels` outer groups; a band taller than a
    // whole body is placed anyway, on a page of its own.
    void ensure(double height, int repeatLevels) {
        // A body still empty at bodyStart_ also takes the band, so a new page is never opened only
        // to stay empty.
        if (height <= 0 || y_ + height <= limit() + 1e-6 || y_ <= bodyStart_ + 1e-6)
            return;
        closePage(false);
        openPage(repeatLevels);
    }

    // A band's items in the order they are placed (left to right) with their
    // columns found once, not once per row.
    // The text a field showed for the value before: rows in a run often
    // repeat a value (the date, the cash period), and then the same text is
    // shared, not made again.
    struct LastText {
        QVariant value;
        QString text;
        bool valid = false;
    };
    // order lists item indexes sorted by left edge, columns the resolved column index per item,
    // grows whether any text wraps, and last the per-item cache of the last field text.
    struct Prepared {
        QVector<int> order;
        QVector<int> columns;
        bool grows = false;
        mutable std::vector<LastText> last;   // by item
    };
    const Prepared &prepared(const Band &band) {
        // Cached by the band's address within d_, so each band of the definition is prepared once
        // per run.
        auto it = prepared_.find(&band);
        if (it != prepared_.end())
            return it->second;
        Prepared p;
        for (int i = 0; i < band.items.size(); ++i) {
            p.order << i;
            p.columns << (band.items[i].column.isEmpty() ? -1 : d_.columnIndex(band.items[i].column));
            p.grows = p.grows || (band.items[i].kind == Item::Kind::Text && band.items[i].fit == Fit::Wrap);
        }
        p.last.resize(std::size_t(band.items.size()));
        // Stable, so items with the same left edge keep their definition order.
        std::stable_sort(p.order.begin(), p.order.end(), [&band](int a, int b) {
            return band.items[a].rect.left() < band.items[b].rect.left();
        });
        return prepared_.emplace(&band, std::move(p)).first->second;
    }

    // The band's height for the current row: its own, or more when a wrapped
    // text needs more lines than its box holds.
    double bandHeight(const Band &band) {
        if (!band.present())
            return 0;
        const Prepared &prep = prepared(band);
        // Without wrapped text the height is the band's own and no row text is formatted here.
        if (!prep.grows)
            return band.heightMm;
        double h = band.heightMm;
        for (int i = 0; i < band.items.size(); ++i) {
            const Item &item = band.items[i];
            if (item.kind != Item::Kind::Text || item.fit != Fit::Wrap)
                continue;
            Placed p;
            // Fills the cache as well, so the place() that follows reuses the text.
            fillText(item, prep.columns[i], p, prep.last[std::size_t(i)]);
            const double need = WrappedHeightMm(p.text, item.font, item.rect.width());
            // The band grows by what the tallest wrapped text overflows its box: a 5 mm band whose
            // 4 mm box needs 12 mm becomes 5 + 8 = 13 mm.
            h = std::max(h, band.heightMm + std::max(0.0, need - item.rect.height()));
        }
        return h;
    }

    void place(const Band &band, BandKind kind, bool repeated, int level = -1) {
        if (!band.present())
            return;
        const Prepared &prep = prepared(band);
        const double height = prep.grows ? bandHeight(band) : band.heightMm;
        const double grown = height - band.heightMm;
        const double left = d_.margins.left;
        PlacedBand pb;
        pb.kind = kind;
        pb.level = level;
        pb.topMm = y_;
        pb.heightMm = height;
        pb.repeated = repeated;
        // Exactly the band's items: a long report holds hundreds of
        // thousands of these lists, and a grown one is twice the size.
        pb.items = QVector<Placed>(band.items.size());
        // Placed items are stored in left-to-right order, not in the definition's order, so index
        // k differs from item index.
        for (int k = 0; k < prep.order.size(); ++k) {
            const int index = prep.order[k];
            const Item &item = band.items[index];
            Placed &p = pb.items[k];
            p.kind = item.kind;
            // Item rects are relative to the band; here they become page coordinates with the left
            // margin and the band's top.
            p.rect = item.rect.translated(left, y_);
            if (item.kind == Item::Kind::Line && item.spanBody)
                p.rect.setRight(left + body_);
            // Wrapped text stretches by the growth; items in the band's lower half move down by
            // it, and those in the upper half stay.
            if (grown > 0 && item.kind == Item::Kind::Text && item.fit == Fit::Wrap)
                p.rect.setHeight(p.rect.height() + grown);
            else if (grown > 0 && item.rect.top() >= band.heightMm / 2)
                p.rect.translate(0, grown);   // what sits under a growing text moves down with it
            p.align = item.align;
            p.fit = item.fit;
            p.font = item.font;
            p.lineWidthMm = float(item.lineWidthMm);
            p.source = item.source;
            if (item.kind == Item::Kind::Text) {
                fillText(item, prep.columns[index], p, prep.last[std::size_t(index)]);
            } else if (item.kind == Item::Kind::Picture) {
                const int c = prep.columns[index];
                // A picture field reads the row's cell only once a row is current; otherwise the
                // item's own image, if any, is shown.
                if (item.source == Source::Field && row_ >= 0 && c >= 0)
                    p.value = cellAt(c);
                else if (!item.picture.isNull())
                    p.value = QVariant::fromValue(item.picture);
            }
        }
        page_.bands.push_back(std::move(pb));
        y_ += height;
    }

    QString formatCell(const QVariant &v, const Column *col, const QString &format) const {
        // Empty and null cells show as empty text in every column type.
        if (!v.isValid() || v.isNull())
            return QString();
        const ColumnType type = col ? col->type : ColumnType::Text;
        // The item's format wins over the column's when both are set.
        const QString f = format.isEmpty() && col ? col->format : format;
        switch (type) {
        case ColumnType::Money:
            return FormatMoney(f, MoneyOf(v));
        case ColumnType::Quantity:
            return FormatNumber(f.isEmpty() ? QStringLiteral("0.000") : f, v.toDouble());
        case ColumnType::Date: {
            const QDate date = v.toDate();
            // The workstation's short date and the forms' usual masks, written
            // without the locale machinery.
            const bool shortYear = f.isEmpty() || f == QLatin1String("dd/MM/yy");
            const bool longYear = !shortYear && f == QLatin1String("dd/MM/yyyy");
            // Written by hand only for a valid date in the supported masks; a long-year mask needs
            // a four-digit year, and anything else goes to QDate::toString below. E.g. day 7 of
            // month 3 starts "07/03/".
            const bool plain = date.isValid() && (f.isEmpty() || date.year() >= 1000) && date.year() <= 9999;
            if (plain && (shortYear || longYear)) {
                char b[10];
                const int dd = date.day(), mm = date.month(), y = date.year();
                b[0] = char('0' + dd / 10), b[1] = char('0' + dd % 10), b[2] = '/';
                b[3] = char('0' + mm / 10), b[4] = char('0' + mm % 10), b[5] = '/';
                if (shortYear) {
                    const int yy = y % 100;
                    b[6] = char('0' + yy / 10), b[7] = char('0' + yy % 10);
                    return QString::fromLatin1(b, 8);
                }
                b[6] = char('0' + y / 1000), b[7] = char('0' + y / 100 % 10), b[8] = char('0' + y / 10 % 10),
                b[9] = char('0' + y % 10);
                return QString::fromLatin1(b, 10);
            }
            return date.toString(f.isEmpty() ? QStringLiteral("dd/MM/yy") : f);
        }
        case ColumnType::DateTime:
            return v.toDateTime().toString(f.isEmpty() ? QStringLiteral("dd/MM/yy hh:mm:ss") : f);
        case ColumnType::Integer:
            return QString::number(v.toLongLong());
        case ColumnType::Picture:
            return QString();
        case ColumnType::Text:
            break;
        }
        return v.toString();
    }

    // Fills the placed item's text, and for data sources its value, from the current row or
    // counters; page numbers are left as the bare prefix for NumberPage.
    void fillText(const Item &item, int c, Placed &p, LastText &last) const {
        const Column *col = c >= 0 ? &d_.columns[c] : nullptr;
        switch (item.source) {
        case Source::Fixed:
        case Source::PageNumber:
        case Source::PageOfPages:
            p.text = item.text;
            break;
        case Source::PrintedAt:
            p.text = item.text + printed_;
            break;
        case Source::Field:
            // Before the first row, e.g. a page header, a field stays empty.
            if (row_ >= 0 && c >= 0) {
                p.value = cellAt(c);
                // Equal values share the earlier QString, so consecutive rows with the same value
                // format it once.
                if (last.valid && last.value == p.value) {
                    p.text = last.text;
                } else {
                    p.text = formatCell(p.value, col, item.format);
                    last = {p.value, p.text, true};
                }
            }
            break;
        case Source::GroupTotal:
        case Source::ReportTotal: {
            const Counters &counters = item.source == Source::GroupTotal ? group() : report_;
            // Quantity totals show the summed thousandths back as a double with the quantity
            // format; every other column is shown as money.
            if (col && col->type == ColumnType::Quantity) {
                const double q = counters.qty[c] / 1000.0;
                p.value = q;
                p.text = formatCell(q, col, item.format);
            } else {
                // An unknown column shows zero money.
                const Money m = c >= 0 ? Money::fromCents(counters.money[c]) : Money();
                p.value = MoneyCell(m);
                p.text = FormatMoney(item.format.isEmpty() && col ? col->format : item.format, m);
            }
            break;
        }
        case Source::GroupCount:
        case Source::ReportCount: {
            const int n = item.source == Source::GroupCount ? group().rows : report_.rows;
            p.value = n;
            p.text = QString::number(n);
            break;
        }
        case Source::Computed:
            // The Paginator itself is passed as the Scope, so the function reads the current row,
            // totals and counts as they stand at placing time.
            p.text = item.compute ? item.compute(*this) : QString();
            break;
        }
    }

    const Definition &d_;
    const RowSource &rows_;
    std::function<void(Page &&)> onPage_;
    QString printed_;
    QSizeF paper_;
    double body_ = 0;
    int levels_ = 0;
    Counters report_;
    std::vector<Counters> levelCounters_;
    std::vector<int> moneyCols_, qtyCols_, groupCols_;
    // -1 until the first row, which every cell read checks.
    qsizetype row_ = -1;                      // the current row
    int open_ = 0;        // group levels open (their headers placed, footers not yet)
    int level_ = -1;      // the footer level being placed
    // Detail bands placed in the whole run, not just this page.
    qsizetype rowsPlaced_ = 0;
    Page page_;
    double y_ = 0;
    double bodyStart_ = 0;
    // The index in page_.bands of the first body band, set by openPage.
    int bodyStartBand_ = 0;
    int pageCount_ = 0;
    std::map<const Band *, Prepared> prepared_;
    int bandsPerPage_ = 0;
};

// The absolute horizontal extent of each detail text field, left to right, with the left margin
// added.
QVector<ColumnSpan> SpansOf(const Definition &d) {
    QVector<ColumnSpan> spans;
    for (const Item &item : d.detail.items)
        if (item.kind == Item::Kind::Text && item.source == Source::Field && item.rect.width() > 0)
            spans.push_back({item.column, d.margins.left + item.rect.left(), d.margins.left + item.rect.right()});
    std::stable_sort(spans.begin(), spans.end(),
                     [](const ColumnSpan &a, const ColumnSpan &b) { return a.leftMm < b.leftMm; });
    return spans;
}

// Everything a layout carries besides its pages, made from the definition alone.
Layout EmptyLayout(const Definition &d) {
    Layout l;
    l.title = d.title;
    l.paper = d.paper;
    l.paperMm = PaperSizeMm(d.paper);
    l.margins = d.margins;
    l.spans = SpansOf(d);
    return l;
}

} // namespace

// The rows are moved into the source, which then owns them.
std::shared_ptr<const RowSource> SourceOf(Rows rows) {
    return std::make_shared<OwnedRows>(std::move(rows));
}

Layout Paginate(const Definition &definition, const Rows &rows, const std::function<void(int)> &progress,
                const std::atomic_bool *cancel, const QDateTime &printedAt) {
    // The RowsSource temporary lives until this call returns, and the Rows stay in the caller's
    // hands throughout.
    return PaginateSource(definition, RowsSource(rows), progress, cancel, printedAt);
}

Layout PaginateSource(const Definition &definition, const RowSource &source, const std::function<void(int)> &progress,
                const std::atomic_bool *cancel, const QDateTime &printedAt) {
    Layout l = EmptyLayout(definition);
    Paginator p(definition, source, printedAt, [&l](Page &&page) { l.pages.push_back(std::move(page)); });
    p.run(progress, cancel);
    // Numbered only after the run, when the page count is final.
    for (int i = 0; i < l.pageCount(); ++i)
        NumberPage(l.pages[i], i, l.pageCount());
    return l;
}

// ---- build in a worker thread ----------------------------------------------------------

struct Build::State {
    Definition definition;
    std::shared_ptr<const RowSource> rows;
    mutable std::mutex mutex;
    Layout layout;                            // grows under the mutex; fixed once done
    QString error;
    std::atomic_int progress{0};
    std::atomic_int pagesReady{0};
    std::atomic_bool done{false};
    std::atomic_bool cancel{false};
    std::function<void(int, int)> callback;
    std::thread worker;
};

Build::Build(Definition definition, Rows rows) : Build(std::move(definition), SourceOf(std::move(rows))) {}

Build::Build(Definition definition, std::shared_ptr<const RowSource> rows) : state_(std::make_shared<State>()) {
    // The layout is made before the definition is moved into the state, while the argument still
    // holds it.
    state_->layout = EmptyLayout(definition);
    state_->definition = std::move(definition);
    // A null source becomes an empty one, so the worker always has rows to read.
    state_->rows = rows ? std::move(rows) : SourceOf(Rows());
}

Build::~Build() {
    // The flag stops a running pass within 256 rows, and the join keeps the worker from outliving
    // this object's use of the state.
    state_->cancel = true;
    if (state_->worker.joinable())
        state_->worker.join();
}

// The callback is called on the worker thread with the progress and the number of pages ready.
void Build::onProgress(std::function<void(int, int)> callback) { state_->callback = std::move(callback); }

void Build::start() {
    // Starts at most once: not while a worker exists, nor after a finished build.
    if (state_->worker.joinable() || state_->done)
        return;
    // The worker captures a raw pointer; the state stays alive because the destructor joins the
    // thread first.
    State *s = state_.get();
    s->worker = std::thread([s] {
        try {
            const QDateTime now = QDateTime::currentDateTime();
            Paginator p(s->definition, *s->rows, now, [s](Page &&page) {
                {
                    std::lock_guard lock(s->mutex);
                    // Pages are appended under the mutex, so readers through withLayout or
                    // snapshot see a whole list.
                    s->layout.pages.push_back(std::move(page));
                }
                // Only this thread writes the pages, so reading the size after the lock is
                // released still gives the count just pushed.
                s->pagesReady = int(s->layout.pages.size());
                if (s->callback)
                    s->callback(s->progress, s->pagesReady);
            });
            p.run(
                [s](int pct) {
                    // 99 until the pages are numbered.
                    s->progress = std::min(pct, 99);
                    if (s->callback)
                        s->callback(s->progress, s->pagesReady);
                },
                &s->cancel);
            // The rows are not read again.
            s->rows.reset();
            // The count is known: number the pages in place, one at a time, so
            // a page being painted is never changed under the painter.
            const int count = s->pagesReady;
            for (int i = 0; i < count; ++i) {
                // The lock is taken per page, so a reader waits for one page at most.
                std::lock_guard lock(s->mutex);
                NumberPage(s->layout.pages[i], i, count);
            }
        } catch (const std::exception &e) {
            std::lock_guard lock(s->mutex);
            s->error = QString::fromUtf8(e.what());
            if (s->error.isEmpty())
                s->error = QStringLiteral("erro interno");
        } catch (...) {
            std::lock_guard lock(s->mutex);
            s->error = QStringLiteral("erro interno");
        }
        // 100 is set on success, error and cancel alike.
        s->progress = 100;
        // Told before done() answers, so that whoever sees done() has been told.
        if (s->callback)
            s->callback(100, s->pagesReady);
        // Set last, after the layout and error are final.
        s->done = true;
    });
}

int Build::progress() const { return state_->progress; }
bool Build::done() const { return state_->done; }
int Build::pagesReady() const { return state_->pagesReady; }

// Copied under the mutex, since the worker writes it.
QString Build::error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

// The mutex is held while use runs; because std::mutex is not recursive, use must not call
// error(), withLayout() or snapshot() on this build.
void Build::withLayout(const std::function<void(const Layout &)> &use) const {
    std::lock_guard lock(state_->mutex);
    use(state_->layout);
}

// Reads without the mutex; the layout stops changing once done() is true.
const Layout &Build::finished() const { return state_->layout; }

// A full copy under the mutex, taken while the worker may still be adding pages.
Layout Build::snapshot() const {
    std::lock_guard lock(state_->mutex);
    return state_->layout;
}

// Starts the build if needed, blocks until the worker ends, then returns a copy of the final
// layout.
Layout Build::wait() {
    start();
    if (state_->worker.joinable())
        state_->worker.join();
    return snapshot();
}

} // namespace report
