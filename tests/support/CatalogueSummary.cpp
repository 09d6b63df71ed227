/*
 * Builds a text summary of every user-defined object in a database catalogue and compares two such
 * summaries. ReadCatalogue runs a series of catalogue queries inside one transaction and stores
 * one key/value entry per object. Objects the engine named are keyed by their table and fields
 * instead, so two databases built in a different order give equal summaries. CatalogueDifferences
 * compares two summaries and lists what is missing, differs or is extra, and DifferenceKey
 * recovers the object key from one of those lines.
 */
#include "support/CatalogueSummary.h"

#include "platform/FbReads.h"

#include <QHash>
#include <QVector>

namespace support {

namespace {

// A null value and a blank one both become an empty string, and surrounding spaces are trimmed so
// padded names compare equal.
QString Text(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// Null reads as 0, so an absent flag or length counts as unset.
qint64 Number(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }

// The engine makes up the names of keys' indexes and of constraints named by
// nobody; they depend on the order things were made in.
bool MadeUpName(const QString &name) {
    return name.startsWith(QLatin1String("RDB$")) || name.startsWith(QLatin1String("INTEG_"));
}

// A column's type as it would be declared. `row`: type, sub-type, length in
// bytes, length in characters, precision, scale, character set.
QString TypeOf(const QVector<QVariant> &row, int at) {
    // The seven descriptor fields are read at offsets from `at`, so the query's columns must keep
    // this order.
    const qint64 type = Number(row.at(at)), sub = Number(row.at(at + 1)), bytes = Number(row.at(at + 2));
    // With no character length, the byte length is used instead.
    const qint64 chars = row.at(at + 3).isNull() ? bytes : Number(row.at(at + 3));
    // The stored scale is negated for display: a stored -2 prints as 2.
    const qint64 precision = Number(row.at(at + 4)), scale = -Number(row.at(at + 5));
    const QString charset = Text(row.at(at + 6));
    const auto exact = [&](const char *plain) {
        // Sub-type 2 prints DECIMAL, while sub-type 1 or a nonzero scale prints NUMERIC. For
        // example, type 8 with sub-type 2, precision 9 and stored scale -2 gives DECIMAL(9,2).
        // Type 8 with sub-type 0 and scale 0 gives INTEGER.
        if (sub == 1 || sub == 2 || scale != 0)
            return QStringLiteral("%1(%2,%3)").arg(sub == 2 ? "DECIMAL" : "NUMERIC").arg(precision).arg(scale);
        return QString::fromLatin1(plain);
    };
    switch (type) {
    case 7:
        return exact("SMALLINT");
    case 8:
        return exact("INTEGER");
    case 16:
        return exact("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return scale != 0 ? QStringLiteral("DOUBLE PRECISION scale %1").arg(scale) : QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 23:
        return QStringLiteral("BOOLEAN");
    case 14:
        return QStringLiteral("CHAR(%1) %2").arg(chars).arg(charset);
    case 37:
        return QStringLiteral("VARCHAR(%1) %2").arg(chars).arg(charset);
    case 261:
        // The trim removes the trailing space left when there is no character set.
        return QStringLiteral("BLOB SUB_TYPE %1 %2").arg(sub).arg(charset).trimmed();
    }
    // Codes not handled above still produce a stable string, built from the raw code and byte
    // length.
    return QStringLiteral("type %1 length %2").arg(type).arg(bytes);
}

} // namespace

CatalogueSummary ReadCatalogue(fb::Attachment &att) {
    // Every query below passes this transaction, so all reads come from the same transaction.
    fb::SnapshotTransaction tra(att, true);
    const auto read = [&](const char *sql) { return fb::Read(att, QString::fromLatin1(sql), {}, &tra).rows; };
    CatalogueSummary out;

    for (const auto &row : read("select rdb$relation_name, rdb$view_source from rdb$relations "
                                "where coalesce(rdb$system_flag, 0) = 0")) {
        // A relation with no view source is a table and gets an empty value. A view's value is its
        // source text.
        if (row.at(1).isNull())
            out.insert(QStringLiteral("table ") + Text(row.at(0)), QString());
        else
            out.insert(QStringLiteral("view ") + Text(row.at(0)), Text(row.at(1)));
    }

    for (const auto &row : read("select r.rdb$relation_name, r.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, "
                                "f.rdb$field_length, f.rdb$character_length, f.rdb$field_precision, f.rdb$field_scale, "
                                "c.rdb$character_set_name, "
                                "coalesce(r.rdb$null_flag, 0) + coalesce(f.rdb$null_flag, 0), "
                                "r.rdb$default_source, f.rdb$default_source, f.rdb$computed_source "
                                "from rdb$relation_fields r join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name "
                                "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                                "left join rdb$character_sets c on c.rdb$character_set_id = f.rdb$character_set_id "
                                "where coalesce(t.rdb$system_flag, 0) = 0")) {
        // The descriptor columns start at index 2, matching the offsets TypeOf reads.
        QString what = TypeOf(row, 2);
        // The sum is positive when either the column or its domain carries a not-null flag.
        if (Number(row.at(9)) > 0)
            what += QStringLiteral(" NOT NULL");
        // A default declared on the column takes precedence over the domain's default.
        const QString byDefault = Text(row.at(10)).isEmpty() ? Text(row.at(11)) : Text(row.at(10));
        if (!byDefault.isEmpty())
            what += QLatin1Char(' ') + byDefault;
        if (!Text(row.at(12)).isEmpty())
            what += QStringLiteral(" COMPUTED ") + Text(row.at(12));
        out.insert(QStringLiteral("column %1.%2").arg(Text(row.at(0)), Text(row.at(1))), what);
    }

    // Each index's fields, in order.
    QHash<QString, QStringList> fields;
    // Ordering by position keeps each index's field list in key order, so the joined text is
    // stable.
    for (const auto &row : read("select s.rdb$index_name, s.rdb$field_name from rdb$index_segments s "
                                "join rdb$indices i on i.rdb$index_name = s.rdb$index_name "
                                "where coalesce(i.rdb$system_flag, 0) = 0 order by s.rdb$index_name, s.rdb$field_position"))
        fields[Text(row.at(0))] << Text(row.at(1));
    QHash<QString, QString> tableOfIndex;
    const auto on = [&](const QString &index) {
        // An index not in the maps yields an empty table name and an empty field list.
        return QStringLiteral("%1 (%2)").arg(tableOfIndex.value(index), fields.value(index).join(QStringLiteral(", ")));
    };
    for (const auto &row : read("select rdb$index_name, rdb$relation_name, coalesce(rdb$unique_flag, 0), "
                                "coalesce(rdb$index_type, 0), coalesce(rdb$index_inactive, 0), rdb$expression_source "
                                "from rdb$indices where coalesce(rdb$system_flag, 0) = 0")) {
        const QString name = Text(row.at(0));
        // The table must be recorded before `on(name)` runs on the next line, or the summary would
        // lack its table.
        tableOfIndex.insert(name, Text(row.at(1)));
        // An expression index has no segments, so its value shows the table and the expression
        // instead.
        QString what = Text(row.at(5)).isEmpty() ? on(name)
                                                 : QStringLiteral("%1 COMPUTED BY %2").arg(Text(row.at(1)), Text(row.at(5)));
        if (Number(row.at(2)) == 1)
            what += QStringLiteral(" UNIQUE");
        if (Number(row.at(3)) == 1)
            what += QStringLiteral(" DESCENDING");
        if (Number(row.at(4)) == 1)
            what += QStringLiteral(" INACTIVE");
        // An engine-made name is replaced by the table and fields, so the key does not depend on
        // creation order.
        out.insert(QStringLiteral("index ") + (MadeUpName(name) ? QStringLiteral("of ") + on(name) : name), what);
    }

    // Keys and checks, each named by its table and fields (or its source)
    // where the engine named it.
    QHash<QString, QString> indexOfConstraint;
    QHash<QString, QString> referenced;  // foreign key -> "TABLE (FIELDS) on update .. on delete .."
    // These rows are read once and used twice: first to map constraints to indexes, then to build
    // entries.
    const auto keyRows = read("select rdb$constraint_name, rdb$constraint_type, rdb$relation_name, rdb$index_name "
                              "from rdb$relation_constraints where rdb$constraint_type in "
                              "('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')");
    for (const auto &row : keyRows)
        indexOfConstraint.insert(Text(row.at(0)), Text(row.at(3)));
    // rdb$const_name_uq names the key being referenced. Its index, found through
    // indexOfConstraint, supplies the target table and fields. That is why the map is filled
    // first.
    for (const auto &row : read("select rdb$constraint_name, rdb$const_name_uq, rdb$update_rule, rdb$delete_rule "
                                "from rdb$ref_constraints"))
        referenced.insert(Text(row.at(0)), QStringLiteral("REFERENCES %1 ON UPDATE %2 ON DELETE %3")
                                               .arg(on(indexOfConstraint.value(Text(row.at(1)))), Text(row.at(2)),
                                                    Text(row.at(3))));
    for (const auto &row : keyRows) {
        const QString name = Text(row.at(0)), type = Text(row.at(1)).toLower();
        const QString index = Text(row.at(3));
        // A table has one primary key, so the table name alone keys it. Unique and foreign keys
        // are keyed by their index's table and fields.
        QString key = QStringLiteral("%1 of %2").arg(type, Text(row.at(2)));
        if (type != QLatin1String("primary key"))
            key = QStringLiteral("%1 of %2").arg(type, on(index));
        QString what = on(index);
        // Only names the engine did not make up appear in the value. Made-up names would differ
        // between two databases with the same schema.
        if (!MadeUpName(name))
            what += QStringLiteral(" named ") + name;
        if (referenced.contains(name))
            what += QLatin1Char(' ') + referenced.value(name);
        out.insert(key, what);
    }
    for (const auto &row : read("select c.rdb$constraint_name, c.rdb$relation_name, t.rdb$trigger_source "
                                "from rdb$relation_constraints c join rdb$check_constraints k "
                                "on k.rdb$constraint_name = c.rdb$constraint_name "
                                "join rdb$triggers t on t.rdb$trigger_name = k.rdb$trigger_name "
                                "where c.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1")) {
        const QString name = Text(row.at(0)), source = Text(row.at(2));
        // An unnamed check is keyed by its table and source text, and a named one by its name.
        out.insert(MadeUpName(name) ? QStringLiteral("check of %1 %2").arg(Text(row.at(1)), source)
                                    : QStringLiteral("check ") + name,
                   QStringLiteral("%1 %2").arg(Text(row.at(1)), source));
    }

    // A null increment is reported as 1.
    for (const auto &row : read("select rdb$generator_name, coalesce(rdb$generator_increment, 1) from rdb$generators "
                                "where coalesce(rdb$system_flag, 0) = 0"))
        out.insert(QStringLiteral("generator ") + Text(row.at(0)), QStringLiteral("INCREMENT %1").arg(Number(row.at(1))));

    // Triggers that implement check constraints are excluded, because they are already summarised
    // as checks above.
    for (const auto &row : read("select t.rdb$trigger_name, t.rdb$relation_name, t.rdb$trigger_type, "
                                "coalesce(t.rdb$trigger_sequence, 0), coalesce(t.rdb$trigger_inactive, 0), "
                                "t.rdb$trigger_source from rdb$triggers t where coalesce(t.rdb$system_flag, 0) = 0 "
                                "and not exists (select 1 from rdb$check_constraints k "
                                "where k.rdb$trigger_name = t.rdb$trigger_name)"))
        out.insert(QStringLiteral("trigger ") + Text(row.at(0)),
                   QStringLiteral("%1 TYPE %2 POSITION %3%4 %5")
                       .arg(Text(row.at(1)))
                       .arg(Number(row.at(2)))
                       .arg(Number(row.at(3)))
                       .arg(Number(row.at(4)) == 1 ? QStringLiteral(" INACTIVE") : QString(), Text(row.at(5))));

    for (const auto &row : read("select rdb$procedure_name, rdb$procedure_source from rdb$procedures "
                                "where coalesce(rdb$system_flag, 0) = 0"))
        out.insert(QStringLiteral("procedure ") + Text(row.at(0)), Text(row.at(1)));
    for (const auto &row : read("select rdb$function_name, rdb$function_source from rdb$functions "
                                "where coalesce(rdb$system_flag, 0) = 0"))
        out.insert(QStringLiteral("function ") + Text(row.at(0)), Text(row.at(1)));
    for (const auto &row : read("select rdb$exception_name, rdb$message from rdb$exceptions "
                                "where coalesce(rdb$system_flag, 0) = 0"))
        out.insert(QStringLiteral("exception ") + Text(row.at(0)), Text(row.at(1)));
    return out;
}

// The result is empty when both summaries match. Entries in `want` come first, reported as missing
// or differing with the `have` value before the `want` value. Keys found only in `have` follow as
// extra. The order within each group follows the container's iteration order.
QStringList CatalogueDifferences(const CatalogueSummary &have, const CatalogueSummary &want) {
    QStringList out;
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!have.contains(it.key()))
            out << QStringLiteral("missing %1: %2").arg(it.key(), it.value());
        else if (have.value(it.key()) != it.value())
            out << QStringLiteral("differs %1: %2 / %3").arg(it.key(), have.value(it.key()), it.value());
    }
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (!want.contains(it.key()))
            out << QStringLiteral("extra %1: %2").arg(it.key(), it.value());
    return out;
}

QString DifferenceKey(const QString &difference) {
    // Drops the leading word and keeps everything up to the first colon. For example, "differs
    // column T.C: INTEGER / BIGINT" yields "column T.C".
    return difference.section(QLatin1Char(' '), 1).section(QLatin1Char(':'), 0, 0);
}

} // namespace support
