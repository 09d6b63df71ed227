#pragma once
// Creation of a new database: page size 8192, character set WIN1252, the
// whole schema and the rows a first start needs.
#include "platform/FbClient.h"

#include <memory>

// Creates the database named in p and builds its schema. On any error the
// half-made database is dropped and the error is thrown.
std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p);
