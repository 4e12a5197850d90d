// A `fencer` recipe: a body sprite drawn from key poses, the frames between
// two keys worked out by moving every joint in a straight line, the sword
// hand placed where the game holds the sword, and, when the recipe names
// one, the sword overlay drawn into the same hand on every frame.
//
//   fencer sManRun
//     frames 8
//     hand med                 (a rule of Hands.h, or: hand from <body>)
//     overlay sSwordRun
//     sword 20                 the blade's angle unless a key says another
//     key 0 run-a
//     key 4 run-b lean 10 footF 6 -2
//     loop                     the last key runs on into the first
//   end
//
// Key modifiers: rot D (turn the whole figure, counter-clockwise, about the
// pivot, by default the hip's resting place 0 -13), pivot X Y, at X Y (move
// it), lean D (tip the upper body forward about the hip), sword D, nosword,
// dissolve D (0..1, fade the body away), pool W (a puddle W pixels either
// side of the hip on the ground), and <joint> X Y to move one joint.
#include <cmath>
#include <cstdio>

#include "Art.h"
#include "Expr.h"
#include "Hands.h"

namespace art {

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

struct Key {
    int frame = 0;
    Pose pose;
    double rot = 0, lean = 0, sword = 0, dissolve = 0, pool = 0;
    Point at{0, 0}, pivot{0, -13};
    bool swordShown = true;
};

double Mix(double a, double b, double t) { return a + (b - a) * t; }
Point Mix(Point a, Point b, double t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }

// Turns p about c by `deg` degrees, counter-clockwise on screen.
Point Turn(Point p, Point c, double deg) {
    double a = deg * kRad, x = p.x - c.x, y = p.y - c.y;
    return {c.x + x * std::cos(a) + y * std::sin(a), c.y - x * std::sin(a) + y * std::cos(a)};
}

class FencerBuild {
public:
    FencerBuild(const Statement& recipe, const Library& library, const std::map<std::string, SpriteArt>& bodies)
        : recipe_(recipe), library_(library), bodies_(bodies), name_(recipe.words[1].text) {}

    void Build(SpriteArt* body, SpriteArt* overlay) {
        body->name = name_;
        body->where = recipe_.Where();
        body->width = 52, body->height = 56, body->xorigin = 20, body->yorigin = 48;
        body->precise = body->separateMasks = true;
        body->isBody = true;
        int frames = 0;
        double defaultSword = 0;
        std::string overlayName;
        bool loop = false;
        for (const Statement& s : recipe_.body) {
            const std::string& k = s.Keyword();
            if (k == "frames") {
                frames = static_cast<int>(Num(s, 1));
                if (frames < 1 || frames > 64) Fail(s, "\"frames\" must lie in 1..64");
            } else if (k == "size") {
                body->width = static_cast<int>(Num(s, 1)), body->height = static_cast<int>(Num(s, 2));
            } else if (k == "origin") {
                body->xorigin = static_cast<int>(Num(s, 1)), body->yorigin = static_cast<int>(Num(s, 2));
            } else if (k == "hand") {
                if (s.words.size() == 3 && s.words[1].text == "from") {
                    from_ = s.words[2].text;
                    body->handRule = "free";
                } else if (s.words.size() == 2 && IsHandRule(s.words[1].text)) {
                    body->handRule = s.words[1].text;
                } else {
                    Fail(s, "\"hand\" takes a placement rule (hi, med, lunge-hi, fist, free ...) or \"from <body>\"");
                }
            } else if (k == "overlay") {
                if (s.words.size() != 2) Fail(s, "\"overlay\" takes the name of the sword sprite");
                overlayName = s.words[1].text;
            } else if (k == "scale") {
                scale_ = Num(s, 1);
            } else if (k == "sword") {
                defaultSword = Num(s, 1);
            } else if (k == "plain") {
                body->precise = body->separateMasks = false;
            } else if (k == "loop") {
                loop = true;
            } else if (k != "key") {
                Fail(s, "knows no statement \"" + k + "\" in a fencer");
            }
        }
        if (frames == 0) Fail(recipe_, "needs \"frames\"");
        if (body->handRule.empty()) Fail(recipe_, "needs \"hand\"");
        for (const Statement& s : recipe_.body)
            if (s.Keyword() == "key") keys_.push_back(ReadKey(s, defaultSword));
        if (keys_.empty() || keys_[0].frame != 0) Fail(recipe_, "needs a first key at frame 0");
        for (size_t i = 1; i < keys_.size(); ++i)
            if (keys_[i].frame <= keys_[i - 1].frame || keys_[i].frame >= frames)
                Fail(recipe_, "has keys out of order or past the last frame (key " + std::to_string(keys_[i].frame) + ")");

        const SpriteArt* source = nullptr;
        if (!from_.empty()) {
            auto found = bodies_.find(from_);
            if (found == bodies_.end()) Fail(recipe_, "takes its hands from \"" + from_ + "\", which is no body made before it");
            source = &found->second;
            if (static_cast<int>(source->hands.size()) < frames)
                Fail(recipe_, "has more frames than \"" + from_ + "\", whose hands it takes");
        }

        if (!overlayName.empty()) {
            *overlay = SpriteArt{};
            overlay->name = overlayName;
            overlay->where = recipe_.Where();
            overlay->width = body->width, overlay->height = body->height;
            overlay->xorigin = body->xorigin, overlay->yorigin = body->yorigin;
            overlay->isOverlay = true;
        }
        const Point origin{static_cast<double>(body->xorigin), static_cast<double>(body->yorigin)};
        for (int f = 0; f < frames; ++f) {
            Key k = At(f, frames, loop);
            Pose pose = Place(k);
            Point forward = Turn({1, 0}, {0, 0}, k.rot);
            Point hand = pose.at[HandF];
            bool pinned = HandPlacement(body->handRule, f, &hand);
            if (source) hand = source->hands[static_cast<size_t>(f)], pinned = true;
            Reach(pose, HandF, ElbowF, hand, pinned, f);
            Reach(pose, HandB, ElbowB, pose.at[HandB], false, f);
            Canvas canvas(body->width, body->height);
            FigureStyle style;
            style.scale = scale_;
            DrawFigure(canvas, origin, pose, forward, style, k.dissolve, k.pool);
            body->frames.push_back(std::move(canvas));
            body->hands.push_back(pose.at[HandF]);
            if (!overlayName.empty()) {
                Canvas sword(body->width, body->height);
                if (k.swordShown) DrawSword(sword, {origin.x + hand.x, origin.y + hand.y}, k.sword + k.rot);
                overlay->frames.push_back(std::move(sword));
                overlay->hilts.push_back(pose.at[HandF]);
                overlay->swordShown.push_back(k.swordShown);
            }
        }
    }

private:
    [[noreturn]] void Fail(const Statement& s, const std::string& why) { art::Fail(s.Where(), name_, why); }

    double Num(const Statement& s, size_t i) {
        if (i >= s.words.size()) Fail(s, "\"" + s.Keyword() + "\" lacks a value");
        return Value(s, s.words[i].text);
    }

    double Value(const Statement& s, const std::string& text) {
        try {
            return Expr::Parse(text).Eval(Scope{});
        } catch (const std::runtime_error& e) {
            Fail(s, e.what());
        }
    }

    Key ReadKey(const Statement& s, double defaultSword) {
        if (s.words.size() < 3) Fail(s, "\"key\" takes a frame and a pose");
        Key k;
        k.frame = static_cast<int>(Num(s, 1));
        k.sword = defaultSword;
        auto pose = library_.poses.find(s.words[2].text);
        if (pose == library_.poses.end()) Fail(s, "names the pose \"" + s.words[2].text + "\", which no recipe defines");
        k.pose = pose->second;
        for (size_t i = 3; i < s.words.size();) {
            const std::string& m = s.words[i].text;
            auto next = [&]() {
                if (i + 1 >= s.words.size()) Fail(s, "\"" + m + "\" lacks its value");
                return Value(s, s.words[++i].text);
            };
            int joint = JointByName(m);
            if (m == "nosword") {
                k.swordShown = false;
            } else if (m == "rot") {
                k.rot = next();
            } else if (m == "lean") {
                k.lean = next();
            } else if (m == "sword") {
                k.sword = next();
            } else if (m == "dissolve") {
                k.dissolve = next();
            } else if (m == "pool") {
                k.pool = next();
            } else if (m == "at" || m == "pivot" || joint >= 0) {
                double x = next(), y = next();
                (m == "at" ? k.at : m == "pivot" ? k.pivot : k.pose.at[joint]) = {x, y};
            } else {
                Fail(s, "knows no key modifier \"" + m + "\"");
            }
            ++i;
        }
        // Leaning tips everything above the hip about it.
        for (int j : {Head, Neck, ElbowF, HandF, ElbowB, HandB}) k.pose.at[j] = Turn(k.pose.at[j], k.pose.at[Hip], -k.lean);
        return k;
    }

    // The key state of frame f: between the keys around it, or running on
    // from the last key into the first when the animation loops.
    Key At(int f, int frames, bool loop) const {
        size_t i = 0;
        while (i + 1 < keys_.size() && keys_[i + 1].frame <= f) ++i;
        const Key& a = keys_[i];
        const Key* b = i + 1 < keys_.size() ? &keys_[i + 1] : loop ? &keys_[0] : nullptr;
        if (!b || a.frame == f) return a;
        int bFrame = b == &keys_[0] ? frames : b->frame;
        double t = static_cast<double>(f - a.frame) / (bFrame - a.frame);
        Key k = a;
        for (int j = 0; j < kJointCount; ++j) k.pose.at[j] = Mix(a.pose.at[j], b->pose.at[j], t);
        k.rot = Mix(a.rot, b->rot, t);
        k.sword = Mix(a.sword, b->sword, t);
        k.dissolve = Mix(a.dissolve, b->dissolve, t);
        k.pool = Mix(a.pool, b->pool, t);
        k.at = Mix(a.at, b->at, t);
        k.pivot = Mix(a.pivot, b->pivot, t);
        return k;
    }

    // The pose of a key on the sprite: scaled, turned about its pivot, moved.
    Pose Place(const Key& k) const {
        Pose p = k.pose;
        for (Point& j : p.at) j = Turn({j.x * scale_, j.y * scale_}, {k.pivot.x * scale_, k.pivot.y * scale_}, k.rot);
        for (Point& j : p.at) j = {j.x + k.at.x, j.y + k.at.y};
        return p;
    }

    // Puts the hand at `hand` and bends the elbow to suit. A hand the game
    // places must be reachable; a free one is pulled in when it is not.
    void Reach(Pose& pose, int handJoint, int elbowJoint, Point hand, bool pinned, int frame) {
        Point shoulder = Shoulder(pose);
        double reach = 2 * kArmSegment * scale_;
        double dx = hand.x - shoulder.x, dy = hand.y - shoulder.y, d = std::hypot(dx, dy);
        if (d > reach) {
            if (pinned) {
                char why[160];
                std::snprintf(why, sizeof why, "frame %d: the hand (%g, %g) is %.1f from the shoulder (%.1f, %.1f), beyond the arm's %.1f",
                              frame, hand.x, hand.y, d, shoulder.x, shoulder.y, reach);
                Fail(recipe_, why);
            }
            hand = {shoulder.x + dx * reach / d, shoulder.y + dy * reach / d};
        }
        Point elbow;
        Point s{shoulder.x / scale_, shoulder.y / scale_}, h{hand.x / scale_, hand.y / scale_}, hint{pose.at[elbowJoint].x / scale_, pose.at[elbowJoint].y / scale_};
        SolveElbow(s, h, hint, &elbow);
        pose.at[handJoint] = hand;
        pose.at[elbowJoint] = {elbow.x * scale_, elbow.y * scale_};
    }

    const Statement& recipe_;
    const Library& library_;
    const std::map<std::string, SpriteArt>& bodies_;
    std::string name_, from_;
    double scale_ = 1;
    std::vector<Key> keys_;
};

}  // namespace

void MakeFencer(const Statement& recipe, const Library& library, const std::map<std::string, SpriteArt>& bodies,
                SpriteArt* body, SpriteArt* overlay) {
    FencerBuild(recipe, library, bodies).Build(body, overlay);
}

}  // namespace art
