// Prints every row of every table of a store file, in key order, one row a line: the saved
// state that the determinism test compares between two runs.
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

// Exits with 2 on a wrong argument count, and with 1 when the file cannot be opened or a table's
// query cannot be prepared; such a table is skipped and the rest are still printed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_dump FILE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "store_dump: cannot open %s\n", argv[1]);
        // SQLite usually hands back a handle even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close(db);
        return 1;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    // Sorting by name keeps the order in which tables were created out of the output.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list, nullptr);
    while (list && sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    int code = 0;
    for (const std::string& table : tables) {
        sqlite3_stmt* rows = nullptr;
        const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY 1";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "store_dump: cannot read table %s\n", table.c_str());
            code = 1;
            // A failed prepare leaves the statement null, so there is nothing to finalize.
            continue;
        }
        while (sqlite3_step(rows) == SQLITE_ROW) {
            std::string line = table;
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                // The text comes back null for an SQL NULL: in table t, the row ('k', NULL) prints
                // as t, k and NULL separated by tabs.
                const unsigned char* text = sqlite3_column_text(rows, c);
                line += '\t';
                line += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            std::printf("%s\n", line.c_str());
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return code;
}
