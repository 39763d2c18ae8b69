#pragma once
// Byte streams through which blob and memo fields are read and written as a whole.
#include <cstdint>
#include <vector>

// How a field's stream is opened: to read the stored value, to replace it, or both.
enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

class TStream {
public:
    virtual ~TStream() = default;

    // Copies up to `count` bytes from the position on; returns the bytes copied.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes `count` bytes at the position (growing the stream); returns the bytes written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Size() const = 0;
    // Cuts or extends (with zero bytes) the stream; the position stays within it.
    virtual void SetSize(int64_t size) = 0;
    virtual int64_t Position() const = 0;
    // REQUIRES: position >= 0 (a position beyond the end reads nothing).
    virtual void SetPosition(int64_t position) = 0;
};

// A stream held in memory.
class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    void SetSize(int64_t size) override;
    int64_t Position() const override { return position_; }
    void SetPosition(int64_t position) override { position_ = position < 0 ? 0 : position; }

    uint8_t* Memory() { return bytes_.data(); }  // the bytes, Size() of them
    const uint8_t* Memory() const { return bytes_.data(); }
    void Clear() {
        bytes_.clear();
        position_ = 0;
    }  // empty, keeping the capacity

private:
    std::vector<uint8_t> bytes_;  // the stream's content
    int64_t position_ = 0;        // next byte read or written
};
