// The size of the field the server plays on. rcssserver3d 0.6.5 plays on
// 21 x 14 m, the 0.7 servers on 30 x 20 m, both with 2.1 m goals; the server
// tells a player none of it, so it comes from the command line. The team's
// formation (kick-off spots, linebacker posts) is laid out on the 21 x 14
// field and stretched to the one in play; distances that belong to the robot
// (its step, how near the ball is near) stay as they are.
#pragma once

#include <string>

struct FieldSize {
    float length;     // goal line to goal line, metres
    float width;      // touch line to touch line
    float goalWidth;  // between the posts
};

// The field the formation is laid out on and the default.
constexpr FieldSize kStandardField = {21, 14, 2.1f};

// The fields a player may find itself on without being told: those of
// rcssserver3d 0.6.5 and of the 0.7 servers.
constexpr FieldSize kKnownFields[] = {kStandardField, {30, 20, 2.1f}};
constexpr int kKnownFieldCount = 2;

inline bool SameField(const FieldSize& a, const FieldSize& b) {
    return a.length == b.length && a.width == b.width && a.goalWidth == b.goalWidth;
}

// A point of the own frame, metres.
struct FieldPoint {
    double x, y;
};

// Reads "LxW" or "LxWxG" (length, width, goal width in metres; the goal
// width stays that of the standard field when left out). False, with size
// untouched, unless every part is a positive number and the goal fits
// between the touch lines.
bool ReadFieldSize(const std::string& text, FieldSize& size);

// "30x20", or "30x20x2.5" when the goal width is not the standard one.
std::string FieldSizeText(const FieldSize& size);

// How a point laid out on the standard field moves to another field: with
// the centre spot (it is a step or two from the ball), with our own goal
// line (x keeps its distance from it), or stretched with the whole field (x
// in proportion to the length, y to the width).
enum class FieldAnchor { CentreSpot, OwnGoalLine, Stretched };

FieldPoint PlaceOnField(FieldPoint standard, FieldAnchor anchor, const FieldSize& field);
