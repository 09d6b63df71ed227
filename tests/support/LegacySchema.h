#pragma once
// An old database for the schema upgrade tests: only the tables the upgrade
// expects to find (those it widens or adds columns to without creating them),
// at their old widths and without any of the columns the upgrade adds; none
// of the twelve tables the upgrade creates, and none of its generators.
#include <QStringList>

// Statements that turn an empty database (page size 8192, WIN1252, dialect 3)
// into the old schema; one statement per element, without a trailing ";".
QStringList LegacySchemaStatements();

// The one GERAID row and the one EMPRESA row.
QStringList LegacySeedStatements();

// Every shape of an older database the upgrade knows, whole (tables and
// seed rows), one statement per element.
enum class LegacyShape {
    // The oldest: the statements above.
    Oldest,
    // The oldest after a start whose upgrade was cut short: a table made
    // without its trigger, a generator without its table, a column added.
    UpgradeCutShort,
    // Made before the kept stock totals and the commit marks, with the
    // waiter's narrower ledger index and without the ledger's code index.
    BeforeStockTotals,
    // The previous version: the current schema with the waiter's narrower
    // ledger index in place of the wider one, and the ledger's code index in
    // place of its (code, date) one.
    PreviousVersion,
};
inline constexpr LegacyShape kLegacyShapes[] = {LegacyShape::Oldest, LegacyShape::UpgradeCutShort,
                                                LegacyShape::BeforeStockTotals, LegacyShape::PreviousVersion};
QStringList LegacyShapeStatements(LegacyShape shape);
const char *LegacyShapeName(LegacyShape shape);
