/*
 * Turns a report definition (bands of items, typed columns, an optional group) and its rows into
 * laid-out pages. The item builders and the helpers fill a Definition. Paginator walks the rows
 * once, placing bands top-down in millimetres and keeping group and report totals in whole cents
 * and thousandths. It hands each finished page to a callback. MakeLayout numbers the pages only at
 * the end, once the count is known. Build runs the same pass on a worker thread and shares one
 * State with it, so pages can be read while they are still being made.
 */
#include "reports/engine/Report.h"

#include "catalog/CompanyStore.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace report {

QSizeF PaperSizeMm(Paper paper) {
    // Any paper other than A4 gets 215.9 × 279.4 mm.
    return paper == Paper::A4 ? QSizeF(210.0, 297.0) : QSizeF(215.9, 279.4);
}

int Definition::columnIndex(const QString &name) const {
    // The match ignores case and the first match wins; an unknown name gives -1.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- item builders ----------------------------------------------------------

namespace {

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
Item PageNumber(QRectF mm, const QString &prefix, Align align, Font font) {
    // Only the prefix is stored here; FillPageNumbers appends the number after pagination.
    return MakeText(mm, Source::PageNumber, prefix, QString(), align, std::move(font));
}
Item PageOfPages(QRectF mm, Align align, Font font) {
    // The pattern's %1 and %2 are filled by FillPageNumbers once the page count is final.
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
    // This is a horizontal segment from leftMm to leftMm + widthMm at height topMm.
    return Line(QLineF(leftMm, topMm, leftMm + widthMm, topMm), lineWidthMm);
}
Item Line(QLineF mm, double lineWidthMm) {
    Item i;
    i.kind = Item::Kind::Line;
    // The two end points become the rectangle's corners, which PaintPage draws from top-left to
    // bottom-right.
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

// ---- company block ------------------------------------------------------------

Company ReadCompany(fb::Attachment &attachment) {
    Company c;
    // When the catalog yields no row, every field stays empty.
    if (const auto row = catalog::ReadCompany(attachment)) {
        c.empresa = row->empresa;
        c.endereco = row->endereco;
        c.cidade = row->cidade;
        c.estado = row->estado;
        c.cnpj = row->cnpj;
    }
    return c;
}

Band CompanyHeader(const QString &title, const Company &company, const QString &periodLabel, Paper paper) {
    // w is the usable width between the side margins. Right-aligned items are placed from it so
    // they end at the right margin.
    const double w = PaperSizeMm(paper).width() - 2 * kMarginMm;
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

void AddTable(Definition &definition, const QVector<TableColumn> &columns, double rowHeightMm, Font font) {
    Font caption = font;
    caption.bold = true;
    // The text sits 0.5 mm below the row top and is 1 mm shorter than the row.
    const double textHeight = rowHeightMm - 1;
    Band header, detail;
    header.heightMm = rowHeightMm + 2;
    detail.heightMm = rowHeightMm;
    double x = 0;
    for (const TableColumn &c : columns) {
        header.items << Text({x, 0.5, c.widthMm, textHeight}, c.caption, c.align, caption);
        detail.items << Field({x, 0.5, c.widthMm, textHeight}, c.column, c.align, font);
        // Each column is followed by a 2 mm gap.
        x += c.widthMm + 2;
    }
    // The rule spans the columns without the last gap. Widths of 20 and 30 end with x = 54, so the
    // rule is 52 mm long.
    header.items << HLine(0, rowHeightMm + 1, std::max(0.0, x - 2));
    // Any existing column header and detail band is replaced.
    definition.columnHeader = header;
    definition.detail = detail;
}

// ---- numbers ------------------------------------------------------------------------

QString FormatNumber(const QString &mask, double value) {
    return FormatFloat(mask.isEmpty() ? QStringLiteral("#,##0.00") : mask, value);
}

namespace {

// The money masks of the report forms ("#,##0.00", "0.0" ...) written from
// the centavos with whole numbers; false for any other mask.
bool FormatCents(const QString &mask, std::int64_t cents, QString *out) {
    // decimals stays -1 until a '.' is seen. minInt counts the '0's before it, which are the
    // forced integer digits.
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
    if (decimals > 2)
        return false;
    const bool negative = cents < 0;
    std::uint64_t a = negative ? std::uint64_t(-cents) : std::uint64_t(cents);
    // unit is the number of centavos per last shown digit. Adding half a unit to the absolute
    // value rounds half away from zero. For "#,##0.0" and -12345 cents, a = (12345 + 5) / 10 =
    // 1235, whole = 123, frac = 5, giving "-123,5".
    const std::uint64_t unit = decimals == 2 ? 1 : decimals == 1 ? 10 : 100;
    a = (a + unit / 2) / unit;   // half away from zero
    const std::uint64_t scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
    const std::uint64_t whole = a / scale, frac = a % scale;
    QString digits = QString::number(whole);
    if (digits.size() < minInt)
        digits = QString(minInt - digits.size(), QLatin1Char('0')) + digits;
    // With no '0' before the point, a zero integer part prints nothing, so "#.00" shows 5 cents as
    // ",05".
    if (whole == 0 && minInt == 0)
        digits.clear();
    QString text;
    text.reserve(digits.size() + digits.size() / 3 + 4);
    // The sign is dropped when the rounded value is zero, so -0.004 never shows as "-0,00".
    if (negative && a != 0)
        text += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot is placed before every third digit from the right, so 123456789 cents under
        // "#,##0.00" gives "1.234.567,89". The decimal separator is a comma.
        if (grouping && i > 0 && (digits.size() - i) % 3 == 0)
            text += QLatin1Char('.');
        text += digits[i];
    }
    if (decimals > 0)
        text += QLatin1Char(',') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    *out = text;
    return true;
}

} // namespace

QString FormatMoney(const QString &mask, Money value) {
    QString text;
    // Masks FormatCents rejects, such as three decimals or letters, fall back to double
    // formatting.
    if (FormatCents(mask.isEmpty() ? QStringLiteral("#,##0.00") : mask, value.cents(), &text))
        return text;
    // cents / 100 is the double nearest the two-decimal figure, whose shortest
    // text is that figure: the mask rounds it without drift.
    return FormatNumber(mask, value.toDouble());
}

// ---- laid-out pages ------------------------------------------------------------------

QStringList Page::texts() const {
    QStringList out;
    // Only text items are collected, in placed order, which is left to right within each band.
    for (const PlacedBand &b : bands)
        for (const Placed &p : b.items)
            if (p.kind == Item::Kind::Text)
                out << p.text;
    return out;
}

QStringList Layout::texts() const {
    QStringList out;
    for (const Page &p : pages)
        out << p.texts();
    return out;
}

namespace {

Money MoneyOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Values not stored as Money are converted from their double value.
    return Money::fromDouble(v.toDouble());
}

std::int64_t ThousandthsOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return 0;
    // A quantity is kept in whole thousandths, so 2.5 becomes 2500 and sums do not drift.
    return std::llround(v.toDouble() * 1000.0);
}

QString PrintedText(const QDateTime &at) {
    return DateToStr(at.date()) + QLatin1Char(' ') + TimeToStr(at.time());
}

// Numbers are filled after the last page, so the total count is known. Page n is shown as n + 1,
// for example "Página 2 de 5".
void FillPageNumbers(QVector<Page> &pages) {
    const int count = int(pages.size());
    for (int n = 0; n < count; ++n) {
        bool any = false;
        for (const PlacedBand &b : std::as_const(pages[n].bands))
            for (const Placed &p : b.items)
                any = any || p.source == Source::PageNumber || p.source == Source::PageOfPages;
        // Pages with no page-number item are left untouched.
        if (!any)
            continue;
        for (PlacedBand &b : pages[n].bands)
            for (Placed &p : b.items) {
                if (p.source == Source::PageNumber)
                    p.text += QString::number(n + 1);
                else if (p.source == Source::PageOfPages)
                    p.text = p.text.arg(n + 1).arg(count);
            }
    }
}

// One pass over the rows. Bands are of fixed height, so the body of a page is
// known before any row is placed: the page header and column header at the
// top, the page footer reserved at the foot.
class Paginator : public Scope {
public:
    // If printedAt is not valid, the current time is used. The Definition and Rows are held by
    // reference and must outlive the paginator.
    Paginator(const Definition &d, const Rows &rows, const QDateTime &printedAt,
              std::function<void(const Page &)> onPage)
        : d_(d), rows_(rows), onPage_(std::move(onPage)),
          printed_(PrintedText(printedAt.isValid() ? printedAt : QDateTime::currentDateTime())) {
        paper_ = PaperSizeMm(d.paper);
        const int n = int(d.columns.size());
        groupMoney_.assign(n, 0);
        reportMoney_.assign(n, 0);
        groupQty_.assign(n, 0);
        reportQty_.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            if (d.columns[i].type == ColumnType::Money)
                moneyCols_.push_back(i);
            else if (d.columns[i].type == ColumnType::Quantity)
                qtyCols_.push_back(i);
        }
        // If there is no group, or its column name is unknown, groupCol_ is -1. Every key is then
        // an empty QVariant and all rows form one group.
        groupCol_ = d.group ? d.columnIndex(d.group->column) : -1;
    }

    void run(const std::function<void(int)> &progress, const std::atomic_bool *cancel) {
        openPage(false);
        const qsizetype count = rows_.size();
        int lastPct = -1;
        QVariant key;
        const bool grouped = d_.group.has_value();
        for (qsizetype i = 0; i < count; ++i) {
            // Cancellation is checked every 256 rows. After a break, the open group's footer, the
            // summary and the last page are still placed, so the layout is complete up to that
            // row.
            if (cancel && (i & 255) == 0 && cancel->load())
                break;
            const Row &row = rows_[i];
            if (grouped) {
                const QVariant k = groupCol_ >= 0 && groupCol_ < row.size() ? row[groupCol_] : QVariant();
                if (i == 0 || k != key) {
                    if (i > 0)
                        groupFooter();
                    key = k;
                    // row_ points at the group's first row before its header is placed, so header
                    // fields show that row's values.
                    row_ = &row;
                    // A group header never stays alone at a page's foot.
                    ensure(d_.group->header.heightMm + d_.detail.heightMm, false);
                    place(d_.group->header, BandKind::GroupHeader, false);
                    inGroup_ = true;
                }
            }
            row_ = &row;
            // Totals are updated before the detail band, so a total on the detail band is a
            // running total that includes this row.
            accumulate(row);
            // A page break inside a group repeats the group header on the new page.
            ensure(d_.detail.heightMm, inGroup_);
            place(d_.detail, BandKind::Detail, false);
            if (progress) {
                // count is at least 1 inside the loop. A change is reported only when the whole
                // percentage changes.
                const int pct = int((i + 1) * 100 / count);
                if (pct != lastPct) {
                    lastPct = pct;
                    progress(pct);
                }
            }
        }
        if (grouped && inGroup_)
            groupFooter();
        inGroup_ = false;
        ensure(d_.summary.heightMm, false);
        place(d_.summary, BandKind::Summary, false);
        // Report totals are reset once the summary has read them.
        std::fill(reportMoney_.begin(), reportMoney_.end(), 0);
        std::fill(reportQty_.begin(), reportQty_.end(), 0);
        // A last-page-only footer does not reduce the body height. If it does not fit below the
        // summary, a fresh page with just its headers carries it.
        if (d_.pageFooter.present() && d_.pageFooterOn == Repeat::LastPageOnly &&
            y_ + d_.pageFooter.heightMm > bottom() + 1e-6) {
            closePage(false);
            openPage(false);
        }
        closePage(true);
        // This ensures 100 is reported even for no rows or after a cancel.
        if (progress && lastPct != 100)
            progress(100);
    }

    // Scope
    QVariant cell(const QString &column) const override {
        const int c = d_.columnIndex(column);
        // This returns an invalid QVariant when there is no current row or the column is unknown
        // or past the row's end.
        return row_ && c >= 0 && c < row_->size() ? (*row_)[c] : QVariant();
    }
    Money groupMoney(const QString &column) const override { return Money::fromCents(at(groupMoney_, column)); }
    Money reportMoney(const QString &column) const override { return Money::fromCents(at(reportMoney_, column)); }
    // Quantities are stored in thousandths, so 2500 is returned as 2.5.
    double groupQuantity(const QString &column) const override { return at(groupQty_, column) / 1000.0; }
    double reportQuantity(const QString &column) const override { return at(reportQty_, column) / 1000.0; }

private:
    std::int64_t at(const std::vector<std::int64_t> &v, const QString &column) const {
        const int c = d_.columnIndex(column);
        return c >= 0 && c < int(v.size()) ? v[c] : 0;
    }
    double bottom() const { return paper_.height() - kMarginMm; }
    bool footerEveryPage() const { return d_.pageFooter.present() && d_.pageFooterOn == Repeat::EveryPage; }
    // When the page footer repeats on every page, its height is kept free on each page.
    double limit() const { return bottom() - (footerEveryPage() ? d_.pageFooter.heightMm : 0); }

    void accumulate(const Row &row) {
        for (int c : moneyCols_) {
            // A row shorter than the column list adds zero.
            const std::int64_t v = c < row.size() ? MoneyOf(row[c]).cents() : 0;
            groupMoney_[c] = Money::fromCents(groupMoney_[c] + v).cents();
            reportMoney_[c] = Money::fromCents(reportMoney_[c] + v).cents();
        }
        for (int c : qtyCols_) {
            const std::int64_t v = c < row.size() ? ThousandthsOf(row[c]) : 0;
            groupQty_[c] += v;
            reportQty_[c] += v;
        }
    }

    void groupFooter() {
        // If the footer moves to a new page, the group header is repeated above it.
        ensure(d_.group->footer.heightMm, true);
        place(d_.group->footer, BandKind::GroupFooter, false);
        // The group totals are cleared only after the footer has been placed, because placing
        // reads them.
        std::fill(groupMoney_.begin(), groupMoney_.end(), 0);
        std::fill(groupQty_.begin(), groupQty_.end(), 0);
        inGroup_ = false;
    }

    void openPage(bool repeatGroup) {
        page_ = Page();
        y_ = kMarginMm;
        const bool first = pageCount_ == 0;
        // A first-page-only header is placed only while no page has been closed. Bands on later
        // pages are marked repeated.
        if (d_.pageHeaderOn == Repeat::EveryPage || (d_.pageHeaderOn == Repeat::FirstPageOnly && first))
            place(d_.pageHeader, BandKind::PageHeader, !first);
        place(d_.columnHeader, BandKind::ColumnHeader, !first);
        if (repeatGroup && d_.group)
            place(d_.group->header, BandKind::GroupHeader, true);
        // bodyStart_ marks where rows may begin; ensure uses it to tell an empty body.
        bodyStart_ = y_;
    }

    void closePage(bool last) {
        if (d_.pageFooter.present() && (footerEveryPage() || last)) {
            // The page footer is pinned to the bottom margin wherever the body ended.
            y_ = bottom() - d_.pageFooter.heightMm;
            place(d_.pageFooter, BandKind::PageFooter, false);
        }
        ++pageCount_;
        onPage_(page_);
    }

    // Starts a new page when `height` does not fit on this one; a band taller
    // than a whole body is placed anyway, on a page of its own.
    void ensure(double height, bool repeatGroup) {
        // The band stays on this page in three cases: it has no height, it fits within a 1e-6 mm
        // tolerance for summed doubles, or nothing has been placed in this body yet. The last case
        // stops a 300 mm band on a 250 mm body from opening pages without end.
        if (height <= 0 || y_ + height <= limit() + 1e-6 || y_ <= bodyStart_ + 1e-6)
            return;
        closePage(false);
        openPage(repeatGroup);
    }

    // A band's items in the order they are placed (left to right) with their
    // columns found once, not once per row.
    struct Prepared {
        QVector<int> order;
        QVector<int> columns;
    };
    const Prepared &prepared(const Band &band) {
        // The cache is keyed by the band's address, which is valid while the Definition lives.
        auto it = prepared_.find(&band);
        if (it != prepared_.end())
            return it->second;
        Prepared p;
        for (int i = 0; i < band.items.size(); ++i) {
            p.order << i;
            p.columns << (band.items[i].column.isEmpty() ? -1 : d_.columnIndex(band.items[i].column));
        }
        // A stable sort keeps the definition order for items with the same left edge.
        std::stable_sort(p.order.begin(), p.order.end(), [&band](int a, int b) {
            return band.items[a].rect.left() < band.items[b].rect.left();
        });
        return prepared_.emplace(&band, std::move(p)).first->second;
    }

    void place(const Band &band, BandKind kind, bool repeated) {
        // An absent band places nothing and does not move y_.
        if (!band.present())
            return;
        const Prepared &prep = prepared(band);
        PlacedBand pb;
        pb.kind = kind;
        pb.topMm = y_;
        pb.heightMm = band.heightMm;
        pb.repeated = repeated;
        pb.items.resize(band.items.size());
        for (int k = 0; k < prep.order.size(); ++k) {
            const Item &item = band.items[prep.order[k]];
            Placed &p = pb.items[k];
            p.kind = item.kind;
            // Band-relative millimetres become page millimetres, offset by the side margin and the
            // current height.
            p.rect = item.rect.translated(kMarginMm, y_);
            p.align = item.align;
            p.font = item.font;
            p.lineWidthMm = item.lineWidthMm;
            p.picture = item.picture;
            p.source = item.source;
            if (item.kind == Item::Kind::Text)
                fillText(item, prep.columns[prep.order[k]], p);
        }
        page_.bands.push_back(std::move(pb));
        y_ += band.heightMm;
    }

    QString formatCell(const QVariant &v, const Column *col, const QString &format) const {
        if (!v.isValid() || v.isNull())
            return QString();
        const ColumnType type = col ? col->type : ColumnType::Text;
        // An item's own format wins; otherwise the column's format is used.
        const QString f = format.isEmpty() && col ? col->format : format;
        switch (type) {
        case ColumnType::Money:
            return FormatMoney(f, MoneyOf(v));
        case ColumnType::Quantity:
            return FormatNumber(f.isEmpty() ? QStringLiteral("0.000") : f, v.toDouble());
        case ColumnType::Date: {
            const QDate date = v.toDate();
            // Without a format the date is written by hand as dd/MM/yy, the year taken modulo 100.
            if (f.isEmpty() && date.isValid()) {
                // The workstation's short date, written without the locale machinery.
                char b[9];
                const int dd = date.day(), mm = date.month(), yy = date.year() % 100;
                b[0] = char('0' + dd / 10), b[1] = char('0' + dd % 10), b[2] = '/';
                b[3] = char('0' + mm / 10), b[4] = char('0' + mm % 10), b[5] = '/';
                b[6] = char('0' + yy / 10), b[7] = char('0' + yy % 10), b[8] = 0;
                return QString::fromLatin1(b, 8);
            }
            return date.toString(f.isEmpty() ? QStringLiteral("dd/MM/yy") : f);
        }
        case ColumnType::DateTime:
            return v.toDateTime().toString(f.isEmpty() ? QStringLiteral("dd/MM/yy hh:mm:ss") : f);
        case ColumnType::Integer:
            return QString::number(v.toLongLong());
        case ColumnType::Text:
            break;
        }
        return v.toString();
    }

    void fillText(const Item &item, int c, Placed &p) const {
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
            // p.value keeps the raw cell next to its text. A missing cell leaves both empty.
            if (row_ && c >= 0 && c < row_->size()) {
                p.value = (*row_)[c];
                p.text = formatCell(p.value, col, item.format);
            }
            break;
        case Source::GroupTotal:
        case Source::ReportTotal: {
            const bool group = item.source == Source::GroupTotal;
            // Totals of quantity columns come from thousandths. Any other column is totalled as
            // money, and an unknown column shows zero money.
            if (col && col->type == ColumnType::Quantity) {
                const double q = (group ? groupQty_ : reportQty_)[c] / 1000.0;
                p.value = q;
                p.text = formatCell(q, col, item.format);
            } else {
                const Money m = c >= 0 ? Money::fromCents((group ? groupMoney_ : reportMoney_)[c]) : Money();
                p.value = MoneyCell(m);
                p.text = FormatMoney(item.format.isEmpty() && col ? col->format : item.format, m);
            }
            break;
        }
        case Source::Computed:
            // The callback receives this paginator as its Scope, so it reads the current row and
            // the running totals.
            p.text = item.compute ? item.compute(*this) : QString();
            break;
        }
    }

    const Definition &d_;
    const Rows &rows_;
    std::function<void(const Page &)> onPage_;
    QString printed_;
    QSizeF paper_;
    std::vector<std::int64_t> groupMoney_, reportMoney_, groupQty_, reportQty_;
    std::vector<int> moneyCols_, qtyCols_;
    int groupCol_ = -1;
    const Row *row_ = nullptr;
    bool inGroup_ = false;
    Page page_;
    double y_ = 0;
    double bodyStart_ = 0;
    int pageCount_ = 0;
    // This holds one prepared ordering per band, built on first use.
    std::map<const Band *, Prepared> prepared_;
};

Layout MakeLayout(const Definition &d, QVector<Page> pages) {
    Layout l;
    l.title = d.title;
    l.paper = d.paper;
    l.paperMm = PaperSizeMm(d.paper);
    l.pages = std::move(pages);
    // Page numbers are filled on the pages copied into the layout.
    FillPageNumbers(l.pages);
    return l;
}

} // namespace

Layout Paginate(const Definition &definition, const Rows &rows, const std::function<void(int)> &progress,
                const std::atomic_bool *cancel, const QDateTime &printedAt) {
    QVector<Page> pages;
    // The pass is synchronous; each finished page is appended as it is closed.
    Paginator p(definition, rows, printedAt, [&pages](const Page &page) { pages.push_back(page); });
    p.run(progress, cancel);
    return MakeLayout(definition, std::move(pages));
}

// ---- build in a worker thread ----------------------------------------------------------

struct Build::State {
    Definition definition;
    Rows rows;
    // The mutex guards pages. pagesReady mirrors its size for readers that take no lock.
    mutable std::mutex mutex;
    QVector<Page> pages;
    std::atomic_int progress{0};
    std::atomic_int pagesReady{0};
    std::atomic_bool done{false};
    std::atomic_bool cancel{false};
    // The callback runs on the worker thread with (percent, pages ready).
    std::function<void(int, int)> callback;
    std::thread worker;
};

Build::Build(Definition definition, Rows rows) : state_(std::make_shared<State>()) {
    state_->definition = std::move(definition);
    state_->rows = std::move(rows);
}

Build::~Build() {
    // Destruction asks the worker to stop and blocks until it finishes its closing bands. The join
    // keeps the State alive for the worker's raw pointer.
    state_->cancel = true;
    if (state_->worker.joinable())
        state_->worker.join();
}

void Build::onProgress(std::function<void(int, int)> callback) { state_->callback = std::move(callback); }

void Build::start() {
    // A worker that is running, or finished but not yet joined, is not started again.
    if (state_->worker.joinable())
        return;
    State *s = state_.get();
    s->worker = std::thread([s] {
        const QDateTime now = QDateTime::currentDateTime();
        Paginator p(s->definition, s->rows, now, [s](const Page &page) {
            {
                std::lock_guard lock(s->mutex);
                s->pages.push_back(page);
            }
            // The count is published after the lock is released and before the callback, so a
            // caller notified of n pages finds them in snapshot().
            s->pagesReady = int(s->pages.size());
            if (s->callback)
                s->callback(s->progress, s->pagesReady);
        });
        p.run(
            [s](int pct) {
                s->progress = pct;
                if (s->callback)
                    s->callback(pct, s->pagesReady);
            },
            &s->cancel);
        // done is set after a cancel too, with whatever pages were made.
        s->progress = 100;
        s->done = true;
        if (s->callback)
            s->callback(100, s->pagesReady);
    });
}

int Build::progress() const { return state_->progress; }
bool Build::done() const { return state_->done; }
int Build::pagesReady() const { return state_->pagesReady; }

Layout Build::snapshot() const {
    QVector<Page> pages;
    {
        std::lock_guard lock(state_->mutex);
        pages = state_->pages;
    }
    // A snapshot taken mid-build numbers pages against the pages ready so far. With 3 ready, the
    // first reads "Página 1 de 3".
    return MakeLayout(state_->definition, std::move(pages));
}

Layout Build::wait() {
    // This starts the worker if needed, blocks until it ends, and returns every page.
    start();
    if (state_->worker.joinable())
        state_->worker.join();
    return snapshot();
}

} // namespace report
