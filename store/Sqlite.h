#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// Owns one SQLite connection; closed when the handle goes.
struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteClose>;

// One prepared statement of a connection, finalized when it goes. Texts are
// bound and read as blobs, so the program's byte strings come back exactly
// as they went in, whatever their encoding.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;

    bool Valid() const { return stmt_ != nullptr; }
    // SQLite's result code of preparing it (SQLITE_OK when it is valid).
    int PrepareCode() const { return prepareCode_; }

    // Parameters count from 1, as in SQLite.
    Statement& Bind(int index, std::string_view bytes);
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, double value);
    // As text, for what SQLite compares or tokenizes as text (the full-text
    // index and its pieces); a blob never equals a text.
    Statement& BindText(int index, std::string_view utf8);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ready to run again, with its parameters cleared.
    void Reset();

    Text ColumnText(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // The column's bytes, valid until the next Step or Reset.
    std::string_view ColumnView(int column) const;
    bool IsNull(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
    int prepareCode_ = SQLITE_MISUSE;
};

// Runs statements without parameters or rows (schema, pragmas, BEGIN and
// COMMIT); the result code of the first that fails, else SQLITE_OK.
int ExecuteSql(sqlite3* db, std::string_view sql);

// The single integer a query without parameters gives; nothing on an error.
std::optional<std::int64_t> QueryInt(sqlite3* db, std::string_view sql);

}  // namespace novel
