/*
 * Converts field size text to a FieldSize and back, and moves points laid out on the standard
 * field to the field in play.
 */
#include "worldmodel/fieldsize.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// The whole of text as a positive number of metres; false for anything else.
bool ReadMetres(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* stop = nullptr;
    const float v = std::strtof(text.c_str(), &stop);
    // Written as !(v > 0) so that NaN is refused along with zero and negatives; the upper limit
    // also refuses infinity, and *stop catches trailing text as in 30m.
    if (*stop != '\0' || !(v > 0) || v > 1000) return false;
    value = v;
    return true;
}

}  // namespace

bool ReadFieldSize(const std::string& text, FieldSize& size) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t x = text.find('x'); x != std::string::npos; x = text.find('x', start)) {
        parts.push_back(text.substr(start, x - start));
        start = x + 1;
    }
    // The piece after the last x; for 30x it is empty, which ReadMetres refuses.
    parts.push_back(text.substr(start));
    if (parts.size() != 2 && parts.size() != 3) return false;
    // Filled as a copy, so a bad last part cannot leave size half written.
    FieldSize read = kStandardField;
    if (!ReadMetres(parts[0], read.length) || !ReadMetres(parts[1], read.width)) return false;
    if (parts.size() == 3 && !ReadMetres(parts[2], read.goalWidth)) return false;
    if (read.goalWidth >= read.width) return false;
    size = read;
    return true;
}

std::string FieldSizeText(const FieldSize& size) {
    std::ostringstream out;
    out << size.length << 'x' << size.width;
    if (size.goalWidth != kStandardField.goalWidth) out << 'x' << size.goalWidth;
    return out.str();
}

FieldPoint PlaceOnField(FieldPoint standard, FieldAnchor anchor, const FieldSize& field) {
    switch (anchor) {
        case FieldAnchor::CentreSpot: break;
        case FieldAnchor::OwnGoalLine:
            // On a 30 m field x shifts by (21 - 30) / 2 = -4.5, so -10.5 on the goal line becomes
            // -15, still on it.
            return {standard.x + (double(kStandardField.length) - field.length) / 2, standard.y};
        case FieldAnchor::Stretched:
            return {standard.x * (double(field.length) / kStandardField.length),
                    standard.y * (double(field.width) / kStandardField.width)};
    }
    return standard;
}
