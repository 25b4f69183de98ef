#include "convert/output_names.h"

#include "base/text.h"

namespace {

// The lower-case letters of code page 936 whose upper case it holds too: the characters of one
// range share their lead byte, and each one's upper case lies the same number of trail bytes
// away.
struct CaseRange {
    unsigned char lead;
    unsigned char firstLower;
    unsigned char lastLower;
    int toUpper;
};

constexpr CaseRange kDoubleByteCases[] = {
    {0xA2, 0xA1, 0xAA, +0x50},  // Roman numerals ⅰ..ⅹ -> Ⅰ..Ⅹ (A2F1..A2FA)
    {0xA3, 0xE1, 0xFA, -0x20},  // full-width ａ..ｚ -> Ａ..Ｚ
    {0xA6, 0xC1, 0xD8, -0x20},  // Greek α..ω -> Α..Ω
    {0xA7, 0xD1, 0xF1, -0x30},  // Cyrillic а..я (ё among them) -> А..Я
};

unsigned char UpperTrailByte(unsigned char lead, unsigned char trail) {
    for (const CaseRange& range : kDoubleByteCases) {
        if (lead == range.lead && trail >= range.firstLower && trail <= range.lastLower) {
            return static_cast<unsigned char>(trail + range.toUpper);
        }
    }
    return trail;
}

}  // namespace

std::string FileNameKey(const std::string& name) {
    std::string key = name;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (text::IsLeadByte(c) && i + 1 < key.size()) {
            key[i + 1] =
                static_cast<char>(UpperTrailByte(c, static_cast<unsigned char>(key[i + 1])));
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            key[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

bool IsSameFileName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && FileNameKey(a) == FileNameKey(b);
}

std::string NumberedFileName(const std::string& fileName, int number) {
    const std::string mark = "(" + text::Decimal(number) + ")";
    const int lastDot = text::FindLast(fileName, ".");
    if (lastDot < 0) return fileName + mark;
    return text::Left(fileName, lastDot - 1) + mark + text::Mid(fileName, lastDot);
}

std::string OutputNameBook::Claim(const std::string& wanted, const Protected& isProtected) {
    auto taken = [&](const std::string& name) {
        return Holds(name) || (isProtected && isProtected(name));
    };
    std::string name = wanted;
    // Each number tried is either held or protected; both sets are finite, so a free one comes.
    for (int number = 2; taken(name); ++number) name = NumberedFileName(wanted, number);
    held_.insert(FileNameKey(name));
    return name;
}

void OutputNameBook::Release(const std::string& name) { held_.erase(FileNameKey(name)); }

bool OutputNameBook::Holds(const std::string& name) const {
    return held_.count(FileNameKey(name)) != 0;
}
