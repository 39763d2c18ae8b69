#pragma once
// The memo streams of a table dataset: one in-memory stream per memo field, created at the
// field's first use and kept until the dataset closes, so that the last memo read stays at hand
// for the next reading of the same block.
#include <cstdint>
#include <memory>

#include "platform/db/Stream.h"

class TDbf;

// A memo field's text as the dataset holds it (ANSI code page).
class TDbfBlobStream : public TMemoryStream {
public:
    explicit TDbfBlobStream(int fieldIndex) : fieldIndex_(fieldIndex) {}

    int FieldIndex() const { return fieldIndex_; }  // the field definition it serves (from 0)
    int64_t BlockNo = 0;   // memo block whose text it holds; 0: none or empty; -1: read again
    int64_t ReadSize = 0;  // length of the text read from the memo file (for WriteMemo)
    bool Written = false;  // holds text written since the last commit or cancel
    TBlobStreamMode Mode = TBlobStreamMode::bmRead;  // mode of its last opening
    int RefCount = 1;  // the dataset's own reference plus one per caller

    // Forgets the text: it is read again at the next opening (an edit begins, or is dropped).
    void Forget() {
        Written = false;
        BlockNo = -1;
    }

private:
    int fieldIndex_;
};

// A caller's reference to a field's stream: reads and writes go to the shared stream; destroying
// the reference releases it (a writer's release tells the controls that the field changed).
class TDbfBlobStreamRef : public TStream {
public:
    TDbfBlobStreamRef(TDbf& dataSet, TDbfBlobStream& stream, bool writer)
        : dataSet_(dataSet), stream_(stream), writer_(writer) {}
    ~TDbfBlobStreamRef() override;
    TDbfBlobStreamRef(const TDbfBlobStreamRef&) = delete;
    TDbfBlobStreamRef& operator=(const TDbfBlobStreamRef&) = delete;

    int64_t Read(void* buffer, int64_t count) override { return stream_.Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override {
        return stream_.Write(buffer, count);
    }
    int64_t Size() const override { return stream_.Size(); }
    void SetSize(int64_t size) override { stream_.SetSize(size); }
    int64_t Position() const override { return stream_.Position(); }
    void SetPosition(int64_t position) override { stream_.SetPosition(position); }

private:
    TDbf& dataSet_;
    TDbfBlobStream& stream_;
    bool writer_;  // opened to write (bmWrite, bmReadWrite)
};
