#include "app/PrintableName.h"

#include <cstdio>

namespace {

void escape(std::string& out, unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    out += text;
}

// The length of the well-formed UTF-8 sequence of a printable character at name[i], or 0.
std::size_t printableSequence(const std::string& name, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(name[i]);
    if (lead >= 0x20 && lead < 0x7f)
        return 1;
    std::size_t length = 0;
    unsigned long code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > name.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(name[i + k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates, code points past Unicode and the C1 controls (which some
    // terminals obey like escape sequences) are not passed on.
    const unsigned long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff || code < 0xa0)
        return 0;
    return length;
}

}  // namespace

std::string PrintableName::of(const std::string& name)
{
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        if (name[i] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        const std::size_t length = printableSequence(name, i);
        if (length == 0) {
            escape(out, static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        out.append(name, i, length);
        i += length;
    }
    return out;
}
