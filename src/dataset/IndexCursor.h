#pragma once
// TIndexCursor: walks the selected tag of an index file in key order, for a dataset whose active
// index is a tag. Positions are the tag's entries; sequential numbers are the tag's position codes
// (exact while the tag fits its root page, estimates of a fuller tree beyond).
#include <string>

#include "dbf/IndexFile.h"
#include "dbf/VirtualCursor.h"

class TIndexCursor : public TVirtualCursor {
public:
    // Selects the tag of that name (any case) in the index file.
    // REQUIRES: the index file holds the tag and outlives the cursor.
    TIndexCursor(TIndexFile& index, const std::string& tagName);

    void First() override {
        Select();
        index_.First();
    }
    void Last() override {
        Select();
        index_.Last();
    }
    bool Next() override {
        Select();
        return index_.Next();
    }
    bool Prev() override {
        Select();
        return index_.Prev();
    }
    int PhysicalRecNo() override {
        Select();
        return index_.PhysicalRecNo();
    }
    void SetPhysicalRecNo(int recNo) override {
        Select();
        index_.SetPhysicalRecNo(recNo);
    }
    int SequentialRecNo() override {
        Select();
        return index_.SequentialRecNo();
    }
    void SetSequentialRecNo(int recNo) override {
        Select();
        index_.SetSequentialRecNo(recNo);
    }
    int SequentialRecordCount() override {
        Select();
        return index_.SequentialRecordCount();
    }

    TIndexFile& IndexFile() { return index_; }
    const std::string& TagName() const { return tagName_; }
    // Searches a key (padded with blanks to the key length here); kind 0 equal, 1 equal or
    // greater, 2 greater. Not found: the position is kept.
    bool SearchKey(const std::string& key, TSearchKind kind);

private:
    // The index file's selection may have moved (a tag made, a rebuild): select ours again.
    void Select();

    TIndexFile& index_;
    std::string tagName_;
};
