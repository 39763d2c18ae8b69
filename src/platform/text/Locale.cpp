#include "platform/text/Locale.h"

#include <unicode/ucnv.h>
#include <unicode/ucol.h>

#include <array>
#include <map>
#include <vector>

#include "platform/text/CodePage.h"

namespace kavelor::text {

namespace {

// Windows locale ids of the language-driver table, with their ICU names and the ANSI code page
// Windows gives them. 0x21004 is Chinese (Singapore) in stroke order, the sort id 2 in its high
// bits. 0x0000 and 0x10000 (the engine's mark for a missing locale) have no entry.
struct LocaleEntry {
    uint32_t lcid;
    const char* icu;
    int ansiCodePage;
};

constexpr LocaleEntry kLocales[] = {
    {0x0401, "ar_SA", 1256},
    {0x0402, "bg_BG", 1251},
    {0x0404, "zh_TW", 950},
    {0x0405, "cs_CZ", 1250},
    {0x0406, "da_DK", 1252},
    {0x0407, "de_DE", 1252},
    {0x0408, "el_GR", 1253},
    {0x0409, "en_US", 1252},
    {0x040A, "es_ES", 1252},
    {0x040B, "fi_FI", 1252},
    {0x040C, "fr_FR", 1252},
    {0x040D, "he_IL", 1255},
    {0x040E, "hu_HU", 1250},
    {0x040F, "is_IS", 1252},
    {0x0410, "it_IT", 1252},
    {0x0411, "ja_JP", 932},
    {0x0412, "ko_KR", 949},
    {0x0413, "nl_NL", 1252},
    {0x0414, "nb_NO", 1252},
    {0x0415, "pl_PL", 1250},
    {0x0416, "pt_BR", 1252},
    {0x0419, "ru_RU", 1251},
    {0x041B, "sk_SK", 1250},
    {0x041D, "sv_SE", 1252},
    {0x041E, "th_TH", 874},
    {0x041F, "tr_TR", 1254},
    {0x0804, "zh_CN", 936},
    {0x0809, "en_GB", 1252},
    {0x0C04, "zh_HK", 950},
    {0x0C0C, "fr_CA", 1252},
    {0x21004, "zh_SG@collation=stroke", 936},
};

const LocaleEntry* FindLocale(uint32_t lcid) {
    for (const LocaleEntry& e : kLocales)
        if (e.lcid == lcid) return &e;
    return nullptr;
}

UCollator* OpenCollator(uint32_t lcid, bool caseSensitive) {
    const LocaleEntry* e = FindLocale(lcid);
    if (!e) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(e->icu, &status);
    if (U_FAILURE(status)) {
        if (c) ucol_close(c);
        return nullptr;
    }
    // Tertiary: letters, then accents, then case decide. Secondary: case never decides.
    ucol_setStrength(c, caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
    return c;
}

constexpr size_t kStackUnits = 256;  // texts up to this many bytes are compared on the stack

}  // namespace

std::string IcuLocaleName(uint32_t lcid) {
    const LocaleEntry* e = FindLocale(lcid);
    return e ? e->icu : std::string();
}

int LocaleAnsiCodePage(uint32_t lcid) {
    const LocaleEntry* e = FindLocale(lcid);
    return e ? e->ansiCodePage : 0;
}

bool IsLocaleInstalled(uint32_t lcid) {
    static std::map<uint32_t, bool> known;
    auto it = known.find(lcid);
    if (it != known.end()) return it->second;
    UCollator* c = OpenCollator(lcid, true);
    if (c) ucol_close(c);
    known[lcid] = c != nullptr;
    return c != nullptr;
}

struct TLocaleCollator::Impl {
    UCollator* collator = nullptr;      // owned
    UConverter* converter = nullptr;    // owned; decodes a code page with several byte sizes
    bool byTable = false;               // single-byte code page decoded through `table`
    std::array<char16_t, 256> table{};  // the UTF-16 unit of each byte, when byTable

    ~Impl() {
        if (collator) ucol_close(collator);
        if (converter) ucnv_close(converter);
    }

    // Decodes bytes into `buffer` (kStackUnits units) or, when longer, into `heap`. Returns the
    // units and their count, or nullptr when the text cannot be decoded.
    const UChar* Decode(std::string_view bytes, UChar* buffer, std::vector<UChar>& heap,
                        int32_t& length) const {
        UChar* target = buffer;
        size_t capacity = kStackUnits;
        if (bytes.size() > kStackUnits) {
            heap.resize(bytes.size() * 2 + 2);
            target = heap.data();
            capacity = heap.size();
        }
        if (byTable) {
            for (size_t i = 0; i < bytes.size(); ++i)
                target[i] = table[static_cast<unsigned char>(bytes[i])];
            length = static_cast<int32_t>(bytes.size());
            return target;
        }
        if (!converter) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        length = ucnv_toUChars(converter, target, static_cast<int32_t>(capacity), bytes.data(),
                               static_cast<int32_t>(bytes.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            heap.resize(static_cast<size_t>(length) + 1);
            status = U_ZERO_ERROR;
            length = ucnv_toUChars(converter, heap.data(), static_cast<int32_t>(heap.size()),
                                   bytes.data(), static_cast<int32_t>(bytes.size()), &status);
            target = heap.data();
        }
        if (U_FAILURE(status)) return nullptr;
        return target;
    }
};

TLocaleCollator::TLocaleCollator(uint32_t lcid, int codePage, bool caseSensitive)
    : impl_(std::make_unique<Impl>()) {
    impl_->collator = OpenCollator(lcid, caseSensitive);
    const std::string name = IcuConverterName(codePage);
    if (name.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    impl_->converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        impl_->converter = nullptr;
        return;
    }
    if (ucnv_getMaxCharSize(impl_->converter) != 1) return;
    // A single-byte code page: every byte decodes on its own, so a table of 256 units replaces
    // the converter on the comparison path.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        UChar unit[4];
        status = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(impl_->converter, unit, 4, &byte, 1, &status);
        if (U_FAILURE(status) || n != 1) return;  // a byte of two units: keep the converter
        impl_->table[static_cast<size_t>(b)] = unit[0];
    }
    impl_->byTable = true;
}

TLocaleCollator::~TLocaleCollator() = default;

int TLocaleCollator::Compare(std::string_view a, std::string_view b) const {
    if (a == b) return 0;  // the same bytes are the same text under every collation
    if (!impl_->collator) return 0;
    UChar bufferA[kStackUnits];
    UChar bufferB[kStackUnits];
    std::vector<UChar> heapA;
    std::vector<UChar> heapB;
    int32_t lengthA = 0;
    int32_t lengthB = 0;
    const UChar* textA = impl_->Decode(a, bufferA, heapA, lengthA);
    const UChar* textB = impl_->Decode(b, bufferB, heapB, lengthB);
    if (!textA || !textB) return 0;
    switch (ucol_strcoll(impl_->collator, textA, lengthA, textB, lengthB)) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default: return 0;
    }
}

int CompareUserLocale(std::string_view a, std::string_view b, bool caseSensitive) {
    static const TLocaleCollator withCase(kUserLocale, kAnsiCodePage, true);
    static const TLocaleCollator withoutCase(kUserLocale, kAnsiCodePage, false);
    return (caseSensitive ? withCase : withoutCase).Compare(a, b);
}

}  // namespace kavelor::text
