#pragma once
// The tag table entry and the tag header of a dBase IV production index (.mdx).
//
// Tag table entry i (from 0), 32 bytes at 512 + entry length x (i + 1) of the file header (544 +
// 32 x i with the usual entry length), 47 entries at most, in creation order:
//
//   Offset  Size  Meaning
//   0       4     block number of the tag header
//   4       11    tag name, upper case, at most 10 characters, zero-terminated
//   15      1     key format: 0x10 for a tag on a plain field, 0x00 for an expression tag
//   16      3     0
//   19      1     2
//   20      1     key type: 'C' character keys, 'N' numeric keys
//   21      11    0
//
// Tag header, one 1024-byte page per tag:
//
//   Offset  Size  Meaning
//   0       4     block number of the root page
//   4       4     block counter: 4 when the tag gets a new empty root, + 2 for every page
//                 allocated while the tag is selected
//   8       1     key flags: 0x08 descending, 0x10 character key, 0x40 unique, 0x20 (with 0x40)
//                 primary
//   9       1     key type letter: 'C', 'N' ('D' for date keys of other programs)
//   10      2     0
//   12      2     key length in bytes
//   14      2     keys per page: (1024 - 8) div entry length
//   16      2     1 for date keys, else 0
//   18      2     entry length: key length + 4 rounded up to a multiple of 4
//   20      2     2
//   22      1     0
//   23      1     uniqueness: 0 normal, 1 unique, 0x21 primary
//   24      220   key expression, zero-terminated (at most 219 characters)
//   244     2     0
//   246     1     1
//   247     9     0
//   256     768   0
#include <cstdint>
#include <string>

#include "dbf/Bytes.h"

inline constexpr int kMdxTagEntryLength = 32;
inline constexpr int kMdxMaxTags = 47;
inline constexpr int kMdxTagNameLength = 10;
inline constexpr int kMdxExpressionLength = 219;

inline constexpr uint8_t kKeyDescending = 0x08;
inline constexpr uint8_t kKeyCharacter = 0x10;
inline constexpr uint8_t kKeyPrimary = 0x20;
inline constexpr uint8_t kKeyUnique = 0x40;

// A view of one tag table entry in the file header buffer.
class TMdx4Tag {
public:
    explicit TMdx4Tag(uint8_t* entry) : p_(entry) {}

    uint32_t HeaderBlock() const { return GetLE32(p_); }
    void SetHeaderBlock(uint32_t block) { PutLE32(p_, block); }
    std::string TagName() const;               // up to the first zero, at most 10 characters
    void SetTagName(const std::string& name);  // upper-cased, cut to 10 characters
    uint8_t KeyFormat() const { return p_[15]; }
    char KeyType() const { return static_cast<char>(p_[20]); }
    // Fills a fresh entry: every byte but the header block.
    void Fill(const std::string& name, uint8_t keyFormat, char keyType);

private:
    uint8_t* p_;  // the 32 bytes of the entry
};

// A view of a tag header page.
class TMdxTagHeader {
public:
    explicit TMdxTagHeader(uint8_t* page) : p_(page) {}

    uint32_t RootPage() const { return GetLE32(p_); }
    void SetRootPage(uint32_t block) { PutLE32(p_, block); }
    uint32_t BlockCounter() const { return GetLE32(p_ + 4); }
    void SetBlockCounter(uint32_t n) { PutLE32(p_ + 4, n); }
    uint8_t KeyFlags() const { return p_[8]; }
    char KeyType() const { return static_cast<char>(p_[9]); }
    int KeyLength() const { return GetLE16(p_ + 12); }
    void SetKeyLength(int n) { PutLE16(p_ + 12, static_cast<uint16_t>(n)); }
    int KeysPerPage() const { return GetLE16(p_ + 14); }
    void SetKeysPerPage(int n) { PutLE16(p_ + 14, static_cast<uint16_t>(n)); }
    int EntryLength() const { return GetLE16(p_ + 18); }
    void SetEntryLength(int n) { PutLE16(p_ + 18, static_cast<uint16_t>(n)); }
    uint8_t Uniqueness() const { return p_[23]; }
    std::string Expression() const;

    // Fills a fresh tag header (root and block counter left alone).
    void Fill(uint8_t keyFlags, char keyType, int keyLength, uint8_t uniqueness,
              const std::string& expression);

    // Entry length and keys per page of a key length.
    static int EntryLengthFor(int keyLength) { return (keyLength + 4 + 3) / 4 * 4; }
    static int KeysPerPageFor(int entryLength) { return (1024 - 8) / entryLength; }

private:
    uint8_t* p_;  // the 1024 bytes of the tag header
};
