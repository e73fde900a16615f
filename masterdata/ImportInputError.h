#pragma once

#include "DbError.h"

// An import that failed for its workbook (unreadable, a column missing, a value that does not
// fit), as opposed to the database (read-only, a full disk, held by another program): only
// this one is told as an invalid data file.
class ImportInputError : public DbError {
public:
    using DbError::DbError;
};
