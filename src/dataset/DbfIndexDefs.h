#pragma once
// The index definitions of a table dataset: which index files and tags are opened (or created)
// with the table, and the key each one orders by.
#include <string>
#include <string_view>
#include <vector>

#include "dbf/IndexFile.h"

// One index definition: a tag of the production index (IndexFile without extension) or an
// index file (with extension), its key expression and options.
struct TDbfIndexDef {
    std::string IndexFile;      // tag name, or index file name with extension
    std::string SortField;      // key expression
    TIndexOptions Options = 0;  // ixExpression, ixDescending, ...
    bool AddedAtOpen = false;   // taken from a tag of the production index at open
};

class TDbfIndexDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TDbfIndexDef& operator[](int i) const { return items_[i]; }
    TDbfIndexDef& operator[](int i) { return items_[i]; }
    TDbfIndexDef& Add(std::string indexFile, std::string sortField, TIndexOptions options);
    // The item whose IndexFile equals the name exactly; nullptr when none.
    const TDbfIndexDef* FindIndexFile(std::string_view name) const;
    // The first item whose SortField, trimmed and upper-cased, equals `sortField` trimmed and
    // upper-cased; nullptr when none.
    const TDbfIndexDef* FindSortField(std::string_view sortField) const;
    // Drops the items opening added (closing the table).
    void RemoveAddedAtOpen();
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TDbfIndexDef> items_;
};
