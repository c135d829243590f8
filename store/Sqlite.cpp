/*
 * A thin wrapper over SQLite's C API. Statement owns one prepared statement, binds parameters,
 * steps it and reads its columns. ExecuteSql and QueryInt run one-off SQL. A Statement that failed
 * to prepare holds no handle: Step returns SQLITE_MISUSE and Reset does nothing.
 */
#include "store/Sqlite.h"

namespace novel {

Statement::Statement(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The explicit size means `sql` needs no terminating NUL. PERSISTENT tells SQLite the
    // statement will be reused many times.
    prepareCode_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    stmt_.reset(stmt);
    // The handle is dropped so Valid is false, while PrepareCode keeps SQLite's reason.
    if (prepareCode_ != SQLITE_OK) stmt_.reset();
}

Statement& Statement::Bind(int index, std::string_view bytes) {
    // A zero-length blob is bound as an empty blob, never as NULL.
    sqlite3_bind_blob64(stmt_.get(), index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                        SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    sqlite3_bind_double(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::BindText(int index, std::string_view utf8) {
    sqlite3_bind_text64(stmt_.get(), index, utf8.empty() ? "" : utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    return *this;
}

int Statement::Step() { return stmt_ ? sqlite3_step(stmt_.get()) : SQLITE_MISUSE; }

void Statement::Reset() {
    if (!stmt_) return;
    // Clearing the bindings too means the next run binds NULL for any parameter it leaves unset.
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

Text Statement::ColumnText(int column) const {
    // SQLite gives a null pointer for NULL and for a zero-length value, so both come back as empty
    // Text. IsNull tells them apart.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
    const int size = sqlite3_column_bytes(stmt_.get(), column);
    return bytes == nullptr ? Text() : Text(bytes, static_cast<std::size_t>(size));
}

std::string_view Statement::ColumnView(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
    const int size = sqlite3_column_bytes(stmt_.get(), column);
    return bytes == nullptr ? std::string_view() : std::string_view(bytes, static_cast<std::size_t>(size));
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }

std::int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

double Statement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_.get(), column); }

int ExecuteSql(sqlite3* db, std::string_view sql) {
    // Copied to get the NUL terminator that sqlite3_exec needs.
    const std::string text(sql);
    return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
}

std::optional<std::int64_t> QueryInt(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    // Only the first column of the first row is read; no row, or a failed prepare, gives nothing.
    if (!statement.Valid() || statement.Step() != SQLITE_ROW) return std::nullopt;
    return statement.ColumnInt(0);
}

}  // namespace novel
