#pragma once
// A report's columns declared once, bound to the member's own row struct:
// each column names its field, and the list gives the column header (the
// captions), the detail band (the fields at the same places), the report's
// column list and the rows the engine reads. Totals and counts are placed
// under the column they belong to.
//
//   report::Columns<ExpenseLine> c;
//   c.add("DATA", "Data", 30, &ExpenseLine::data, "dd/MM/yyyy");
//   c.add("HISTORICO", "Histórico", 90, &ExpenseLine::historico).at(55);
//   c.add("VALOR", "VALOR", 40, &ExpenseLine::valor, "#,##0.00").at(150);
//   c.data("CCUSTO", &ExpenseLine::ccusto);          // read by a group, not shown
//   c.apply(d);                                      // columns, column header, detail
//   d.summary = c.totals(report::Total::Report, "TOTAL GERAL", {"VALOR"});
//   report::Rows rows = c.rows(lines);
//
// The type of a column follows its field: QString text, integers, QDate,
// QDateTime, Money (summed in centavos), double (a quantity, summed in
// thousandths), QImage (a picture per row), BarcodePicture (a barcode per
// row, made when its page is painted), QVariant (as it comes).
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <memory>
#include <type_traits>
#include <vector>

namespace report {

enum class Total { Group, Report };

// What the column list holds apart from the row binding.
class ColumnList {
public:
    struct Spec {
        Column column;
        QString caption;
        double leftMm = 0;
        double widthMm = 0;
        Align align = Align::Left;
        Fit fit = Fit::Auto;
        bool shown = true;
    };

    double rowHeightMm = 5;                   // the detail band
    double headerHeightMm = 8;                // the column header (a rule above and under the captions)
    Font font;                                // of the fields; the captions in bold
    bool headerRules = true;
    double captionTopMm = 0.5;                // the captions' top when there are no header rules

    // The column list, the column header and the detail band of `definition`.
    void apply(Definition &definition) const;
    // A band with `label` ending 2 mm left of the first total, then the
    // group's or report's total of each column exactly under it, in bold,
    // with a rule above from the label to the body's right edge.
    Band totals(Total which, const QString &label, const QStringList &sumColumns, double heightMm = 8) const;
    // A column's box in a band (left and width as in the detail), e.g. to put
    // a count or a computed figure under it.
    QRectF box(const QString &column, double topMm = 2, double heightMm = 4) const;
    const QVector<Spec> &specs() const { return specs_; }

protected:
    void addSpec(QString name, QString caption, double widthMm, ColumnType type, QString mask, bool shown);
    Spec &last() { return specs_.last(); }
    QVector<Spec> specs_;
    double nextLeft_ = 0;
};

template <class RowT>
class Columns : public ColumnList {
public:
    using Getter = std::function<QVariant(const RowT &)>;

    // A shown column: its name (for groups, totals and computed items), its
    // caption, its width in millimetres and the row's field. Numbers are
    // aligned to the right, the rest to the left; the column starts 2 mm
    // after the one before unless at() says where.
    template <class F>
    Columns &add(const QString &name, const QString &caption, double widthMm, F RowT::*field,
                 const QString &mask = QString()) {
        addSpec(name, caption, widthMm, TypeOf<F>(), mask, true);
        getters_.push_back([field](const RowT &r) { return Cell(r.*field); });
        return *this;
    }
    // A shown column computed from the row.
    Columns &add(const QString &name, const QString &caption, double widthMm, ColumnType type, Getter get,
                 const QString &mask = QString()) {
        addSpec(name, caption, widthMm, type, mask, true);
        getters_.push_back(std::move(get));
        return *this;
    }
    // A column not shown: groups, computed items and pictures read it.
    template <class F>
    Columns &data(const QString &name, F RowT::*field, const QString &mask = QString()) {
        addSpec(name, QString(), 0, TypeOf<F>(), mask, false);
        getters_.push_back([field](const RowT &r) { return Cell(r.*field); });
        return *this;
    }
    Columns &data(const QString &name, ColumnType type, Getter get, const QString &mask = QString()) {
        addSpec(name, QString(), 0, type, mask, false);
        getters_.push_back(std::move(get));
        return *this;
    }

    // Changes to the column added last.
    Columns &at(double leftMm) {
        last().leftMm = leftMm;
        nextLeft_ = leftMm + last().widthMm + 2;
        return *this;
    }
    Columns &align(Align a) {
        last().align = a;
        return *this;
    }
    Columns &fit(Fit f) {
        last().fit = f;
        return *this;
    }

    // The rows as the engine reads them, one cell per column in order.
    template <class Container>
    Rows rows(const Container &source) const {
        Rows out;
        out.reserve(qsizetype(source.size()));
        for (const RowT &r : source) {
            Row row;
            row.reserve(qsizetype(getters_.size()));
            for (const Getter &g : getters_)
                row.push_back(g(r));
            out.push_back(std::move(row));
        }
        return out;
    }

    // The rows read in place, cell by cell, while the build runs: the
    // vector is shared with the build, never copied.
    std::shared_ptr<const RowSource> source(std::shared_ptr<const std::vector<RowT>> rows) const {
        struct Source : RowSource {
            std::shared_ptr<const std::vector<RowT>> rows;
            std::vector<Getter> getters;
            qsizetype size() const override { return qsizetype(rows->size()); }
            QVariant cell(qsizetype row, int column) const override {
                return column >= 0 && std::size_t(column) < getters.size()
                           ? getters[std::size_t(column)]((*rows)[std::size_t(row)])
                           : QVariant();
            }
        };
        auto s = std::make_shared<Source>();
        s->rows = std::move(rows);
        s->getters = getters_;
        return s;
    }

private:
    template <class F>
    static constexpr ColumnType TypeOf() {
        using T = std::remove_cvref_t<F>;
        if constexpr (std::is_same_v<T, Money>)
            return ColumnType::Money;
        else if constexpr (std::is_same_v<T, QDate>)
            return ColumnType::Date;
        else if constexpr (std::is_same_v<T, QDateTime>)
            return ColumnType::DateTime;
        else if constexpr (std::is_same_v<T, QImage> || std::is_same_v<T, BarcodePicture>)
            return ColumnType::Picture;
        else if constexpr (std::is_floating_point_v<T>)
            return ColumnType::Quantity;
        else if constexpr (std::is_integral_v<T>)
            return ColumnType::Integer;
        else
            return ColumnType::Text;
    }
    template <class F>
    static QVariant Cell(const F &v) {
        if constexpr (std::is_same_v<F, Money>)
            return MoneyCell(v);
        else if constexpr (std::is_same_v<F, QVariant>)
            return v;
        else if constexpr (std::is_integral_v<F> && sizeof(F) > 4)
            return QVariant(qlonglong(v));
        else
            return QVariant::fromValue(v);
    }
    std::vector<Getter> getters_;
};

// A page report ready to run: its declaration and the columns that turn the
// member's rows into the engine's.
template <class RowT>
struct Form {
    Definition definition;
    Columns<RowT> columns;
    template <class Container>
    Rows rows(const Container &source) const { return columns.rows(source); }
    // Lays the rows out at once (tests, benchmarks).
    template <class Container>
    Layout layout(const Container &source, const QDateTime &printedAt = QDateTime()) const {
        return Paginate(definition, rows(source), {}, nullptr, printedAt);
    }
};

} // namespace report
