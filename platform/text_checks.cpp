/*
 * Finds control bytes in texts and shortens texts for messages; quoteShort() escapes first and
 * then cuts through cutToFit().
 */
#include "platform/text_checks.h"

namespace gw {

bool hasControlCharacter(std::string_view text) {
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would otherwise count as below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

std::string cutToFit(std::string_view text, size_t maxBytes) {
    if (text.empty()) return "(no message)";
    if (text.size() <= maxBytes) return std::string(text);
    constexpr std::string_view kMore = "...";
    // The dots count towards the limit: 60 bytes keep at most 57 of the text.
    size_t keep = maxBytes > kMore.size() ? maxBytes - kMore.size() : 0;
    // Back to the start of a UTF-8 character, so that the cut makes no invalid text.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + std::string(kMore);
}

std::string quoteShort(std::string_view text) {
    constexpr size_t kMax = 60;
    std::string shown;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += ch;
        }
        // cutToFit() looks no further than byte 57, so a character left half copied here never
        // shows.
        if (shown.size() > kMax + 8) break;  // the rest is cut anyway
    }
    return "\"" + (shown.size() > kMax ? cutToFit(shown, kMax) : shown) + "\"";
}

}  // namespace gw
