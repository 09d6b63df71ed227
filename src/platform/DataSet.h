#pragma once
// A query dataset in the manner of the program's shared queries: a statement
// text with its parameters, opened (all rows read at once) or executed, then
// walked with First/Next/Eof and read by field name. Computed and lookup
// fields are added as extra columns after each open.
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TQuery;

// One field of the current row.
class TField {
public:
    TField() = default;
    TField(QString name, QVariant value) : name_(std::move(name)), value_(std::move(value)) {}
    const QString &FieldName() const { return name_; }
    const QVariant &Value() const { return value_; }
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }
    // Text of the value: numbers with the comma decimal, dates "dd/mm/yy";
    // empty for null.
    QString AsString() const;
    // Whole number; 0 for null; throws fb::Error when the text is not a number.
    qint64 AsInteger() const;
    double AsFloat() const;
    Money AsMoney() const { return Money::fromDouble(AsFloat()); }
    QDate AsDate() const;
    QDateTime AsDateTime() const;

private:
    QString name_;
    QVariant value_;
};

class TQuery {
public:
    using CalcFn = std::function<void(TQuery &, QVector<QVariant> &row)>;
    struct Lookup {
        QString field;       // new column
        QString keyField;    // column of this dataset
        QString sql;         // "select KEY, RESULT from TABLE where KEY in": the program's own text;
                             // only the keys present in the rows are asked for, bound
    };

    explicit TQuery(QString name = {}) : name_(std::move(name)) {}
    const QString &Name() const { return name_; }

    // Statement management.
    void Close();
    bool Active() const { return active_; }
    void SetSql(const QString &sql, const QVariantList &params = {});
    const QString &Sql() const { return sql_; }
    const QVariantList &Params() const { return params_; }
    void Open(fb::Attachment &att, fb::Transaction *tra = nullptr);
    // Executes the statement; returns the rows affected.
    qint64 ExecSql(fb::Attachment &att, fb::Transaction *tra = nullptr);

    // Navigation over the rows read by Open.
    int RecordCount() const { return active_ ? int(result_.rows.size()) : 0; }
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Eof() const { return !active_ || row_ >= RecordCount(); }
    bool Bof() const { return row_ == 0; }
    void First() { row_ = 0; }
    void Next() { if (row_ < RecordCount()) ++row_; }
    void Last() { row_ = RecordCount() > 0 ? RecordCount() - 1 : 0; }
    int RecNo() const { return row_; }
    void SetRecNo(int r) { row_ = r; }

    bool HasField(const QString &name) const { return result_.columnIndex(name) >= 0; }
    // The field of the current row; throws fb::Error naming the field when
    // the dataset has no such column.
    TField FieldByName(const QString &name) const;
    QVariant Value(int row, const QString &name) const;
    QStringList FieldNames() const;
    const fb::Result &Data() const { return result_; }

    // Extra columns filled after each open.
    void AddCalculated(const QString &field, CalcFn fn);
    void AddLookup(const Lookup &lookup);
    // For calculation functions: sets a column of the row being calculated.
    void SetCell(QVector<QVariant> &row, const QString &field, const QVariant &v) const {
        const int c = result_.columnIndex(field);
        if (c >= 0 && c < row.size())
            row[c] = v;
    }

private:
    void ApplyExtras(fb::Attachment &att, fb::Transaction *tra);

    QString name_;
    QString sql_;
    QVariantList params_;
    bool active_ = false;
    int row_ = 0;
    fb::Result result_;
    QVector<QPair<QString, CalcFn>> calculated_;
    QVector<Lookup> lookups_;
};
