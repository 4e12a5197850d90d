#pragma once
// The fencer's figure: eleven joints in a side view, drawn as a light body
// with a dark outline so that the engine's colour blend paints it. Joint
// coordinates are pixels from the sprite's origin, x toward the facing and
// y down; the feet stand on y = -1, the row just above the origin.

#include <array>
#include <string>

#include "Canvas.h"

namespace art {

enum Joint { Head, Neck, Hip, ElbowF, HandF, ElbowB, HandB, KneeF, FootF, KneeB, FootB, kJointCount };

// The joint names recipes use ("head", "handF" ...); -1 for another name.
int JointByName(const std::string& name);
const char* JointName(int joint);

struct Pose {
    std::array<Point, kJointCount> at{};
};

// Forearm and upper arm have this length; a hand farther than twice it from
// the shoulder is out of reach.
constexpr double kArmSegment = 7;

// The shoulder lies a quarter of the way from the neck to the hip.
Point Shoulder(const Pose& pose);
// Places the elbow so that the arm reaches `hand`, bending toward the side
// of `hint`. False when the hand is out of reach.
bool SolveElbow(Point shoulder, Point hand, Point hint, Point* elbow);

struct FigureStyle {
    Colour front{244, 244, 244, 255};
    Colour back{178, 178, 178, 255};
    Colour ink{22, 20, 28, 255};
    double scale = 1;  // limb and head thickness
};

// Draws the figure with its origin at `origin`; `forward` is the unit
// direction the figure faces after any turn (the feet and eye point there).
// `dissolve` (0..1) removes that share of the pixels, the same ones on every
// build, to make a body fade away; `pool` (pixels) spreads a puddle that far
// either side of the hip on the ground beneath it, showing where the body is
// gone.
void DrawFigure(Canvas& canvas, Point origin, const Pose& pose, Point forward, const FigureStyle& style,
                double dissolve = 0, double pool = 0);

// The held sword as the game's straight sword picture shows it: 18 pixels
// from its hilt at `hilt` toward `angle` (degrees, counter-clockwise on
// screen, 0 pointing right), grip, guard and a light blade with dark edges.
void DrawSword(Canvas& canvas, Point hilt, double angle);

}  // namespace art
