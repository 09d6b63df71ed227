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
