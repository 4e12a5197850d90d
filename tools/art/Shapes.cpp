// The statements of a `sprite` recipe, run once per frame with f (the
// frame), n (the frame count), t = f / n, w and h (the size) and the values
// that repeat and set make.
#include <cmath>

#include "Art.h"
#include "Expr.h"
#include "Font.h"

namespace art {

namespace {

// A 2D affine map: x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;

    Point operator()(Point p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    Affine Then(const Affine& m) const {  // this map applied after m
        return {a * m.a + b * m.d, a * m.b + b * m.e, a * m.c + b * m.f + c,
                d * m.a + e * m.d, d * m.b + e * m.e, d * m.c + e * m.f + f};
    }
    // The factor by which the map scales lengths, taken from the area it gives a unit square.
    // Moves, turns and mirrors keep areas, so for maps built from those it is 1 apart from
    // rounding.
    double Size() const { return std::sqrt(std::fabs(a * e - b * d)); }
};

// The statements that set up a sprite rather than draw it.
bool IsHeader(const std::string& k) {
    // Exec skips these words; one that is missing here would end in its "knows no statement"
    // fault.
    return k == "size" || k == "origin" || k == "frames" || k == "box" || k == "precise" || k == "seed";
}

// The state of one frame's run: the named values, the random numbers and the current map.
// Statements change it as they execute, so their order in the recipe matters.
class ShapeRun {
public:
    ShapeRun(Canvas& canvas, const Statement& sprite, const Library& library, int frame, int frames)
        : canvas_(canvas), library_(library), sprite_(sprite.words[1].text) {
        // t runs from 0 up to but not including 1: frame 3 of 4 gives 0.75. A motion written over
        // t therefore closes its loop without showing the first frame twice.
        scope_.values = {{"f", frame}, {"n", frames}, {"t", static_cast<double>(frame) / frames},
                         {"w", canvas.Width()}, {"h", canvas.Height()}};
        // Every frame draws the same random numbers unless the recipe's
        // seed depends on f: drops keep their paths from frame to frame.
        uint64_t seed = HashName(sprite_);
        // Only seeds directly in the sprite's body count, not those inside a block, and several
        // are combined. The odd multiplier spreads a small seed over the high bits and keeps
        // different seeds different; seed 0 changes nothing. The expression is evaluated before
        // the scope is given its generator.
        for (const Statement& s : sprite.body)
            if (s.Keyword() == "seed") seed ^= static_cast<uint64_t>(std::llround(Num(s, 1))) * 0x9E3779B97F4A7C15ull;
        random_ = Random(seed);
        // The scope points into this very object, so a ShapeRun must not be copied or moved once
        // built.
        scope_.random = &random_;
    }

    // A nested body shares the map and the values of its surroundings: a "set" or "move" inside an
    // "if" or "repeat" stays in force after the block.
    void Run(const std::vector<Statement>& body) {
        for (const Statement& s : body) Exec(s);
    }

private:
    [[noreturn]] void Fail(const Statement& s, const std::string& why) { art::Fail(s.Where(), sprite_, why); }

    void Need(const Statement& s, size_t count, const char* form) {
        if (s.words.size() != count + 1 && !(count == 99 && s.words.size() > 1))
            Fail(s, std::string("\"") + s.Keyword() + "\" takes " + form);
    }

    // Parses and evaluates the word anew on each call, so reading an argument twice draws its
    // random numbers twice. Faults from the expression are reported again with the statement's
    // place and the sprite's name.
    double Num(const Statement& s, size_t i) {
        if (i >= s.words.size()) Fail(s, "lacks argument " + std::to_string(i));
        try {
            return Expr::Parse(s.words[i].text).Eval(scope_);
        } catch (const std::runtime_error& e) {
            Fail(s, e.what());
        }
    }

    // The words from i on read as one expression: "if f >= 3 && f <= 5".
    double Rest(const Statement& s, size_t i) {
        std::string text;
        for (size_t j = i; j < s.words.size(); ++j) text += s.words[j].text + " ";
        try {
            return Expr::Parse(text).Eval(scope_);
        } catch (const std::runtime_error& e) {
            Fail(s, e.what());
        }
    }

    Colour Col(const Statement& s, size_t i) {
        if (i >= s.words.size()) Fail(s, "lacks its colour");
        const std::string& t = s.words[i].text;
        if (t.rfind("rgb(", 0) == 0 || t.rfind("rgba(", 0) == 0) {
            // rgb(r, g, b) and rgba(r, g, b, a) with expressions, clamped.
            std::vector<double> parts;
            // The text between the first "(" and the closing ")". The comma added in the loop
            // below flushes the last part, and commas inside nested parentheses belong to their
            // part: "g(f, 9), 0, 0" splits into "g(f, 9)", "0" and "0".
            std::string inner = t.substr(t.find('(') + 1, t.size() - t.find('(') - 2), part;
            int depth = 0;
            for (char ch : inner + ",") {
                if (ch == ',' && depth == 0) {
                    try {
                        parts.push_back(Expr::Parse(part).Eval(scope_));
                    } catch (const std::runtime_error& e) {
                        Fail(s, e.what());
                    }
                    part.clear();
                    continue;
                }
                depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
                part += ch;
            }
            if (parts.size() != (t[3] == 'a' ? 4u : 3u)) Fail(s, "\"" + t + "\" has the wrong number of parts");
            // Clamping comes before the conversion so that the byte cannot wrap: 300 gives 255, -5
            // gives 0 and 127.5 rounds to 128.
            auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v)))); };
            return {byte(parts[0]), byte(parts[1]), byte(parts[2]), parts.size() == 4 ? byte(parts[3]) : uint8_t{255}};
        }
        return ParseColour(s.words[i], library_, s.Where() + "sprite " + sprite_ + ": ");
    }

    Point P(double x, double y) { return m_({x, y}); }

    // The corners of the pixels x .. x + w - 1, y .. y + h - 1.
    std::vector<Point> Box(double x, double y, double w, double h) {
        // Corners are pixel centres, hence the - 1: x = 2 with w = 4 spans 2 to 5. They follow one
        // another round the box, which "frame" relies on to join neighbours. Each is mapped by
        // itself, so a turned box comes out as a turned quadrilateral.
        return {P(x, y), P(x + w - 1, y), P(x + w - 1, y + h - 1), P(x, y + h - 1)};
    }

    void Exec(const Statement& s) {
        const std::string& k = s.Keyword();
        if (IsHeader(k)) return;
        // A statement's words are read in one fixed order, as the art was
        // first drawn: an expression may draw a random number, and C++
        // leaves the order of a call's arguments to the compiler.
        if (k == "rect") {
            Need(s, 5, "x y w h colour");
            // The size is read first: below 1 nothing is drawn, and neither the colour nor the
            // position is evaluated, so they use up no random numbers. A bar that shrinks to w = 0
            // vanishes instead of spanning x - 1 to x.
            double w = Num(s, 3), h = Num(s, 4);
            if (w >= 1 && h >= 1) {
                const Colour c = Col(s, 5);
                const double y = Num(s, 2), x = Num(s, 1);
                canvas_.Polygon(Box(x, y, w, h), c);
            }
        } else if (k == "frame") {
            Need(s, 5, "x y w h colour");
            const double h = Num(s, 4), w = Num(s, 3), y = Num(s, 2), x = Num(s, 1);
            std::vector<Point> b = Box(x, y, w, h);
            for (size_t i = 0; i < 4; ++i) canvas_.Line(b[i], b[(i + 1) % 4], Col(s, 5));
        } else if (k == "clear") {
            Need(s, 4, "x y w h");
            // Works on canvas pixels directly: the current map does not apply, so a move, turn or
            // mirror leaves the cleared area where its numbers put it. Fractions are cut off
            // toward zero, and x and w are evaluated again for each row.
            for (int y = static_cast<int>(Num(s, 2)), ye = y + static_cast<int>(Num(s, 4)); y < ye; ++y)
                for (int x = static_cast<int>(Num(s, 1)), xe = x + static_cast<int>(Num(s, 3)); x < xe; ++x) canvas_.Set(x, y, Colour{});
        } else if (k == "line") {
            Need(s, 5, "x1 y1 x2 y2 colour");
            const Colour c = Col(s, 5);
            const double y2 = Num(s, 4), x2 = Num(s, 3), y1 = Num(s, 2), x1 = Num(s, 1);
            canvas_.Line(P(x1, y1), P(x2, y2), c);
        } else if (k == "thick") {
            Need(s, 6, "x1 y1 x2 y2 radius colour");
            const Colour c = Col(s, 6);
            const double r = Num(s, 5), y2 = Num(s, 4), x2 = Num(s, 3), y1 = Num(s, 2), x1 = Num(s, 1);
            canvas_.Capsule(P(x1, y1), P(x2, y2), r * m_.Size(), c);
        } else if (k == "disc") {
            Need(s, 4, "x y radius colour");
            // The radius is read before the colour here, unlike in "thick" and "ring". Changing
            // that order would hand random numbers to other arguments and alter the art that uses
            // them.
            double r = Num(s, 3) * m_.Size();
            const Colour c = Col(s, 4);
            const double y = Num(s, 2), x = Num(s, 1);
            canvas_.Ellipse(P(x, y), r, r, c);
        } else if (k == "oval") {
            Need(s, 5, "x y rx ry colour");
            const Colour c = Col(s, 5);
            const double ry = Num(s, 4), rx = Num(s, 3), y = Num(s, 2), x = Num(s, 1);
            Oval(P(x, y), rx, ry, c);
        } else if (k == "ring") {
            Need(s, 4, "x y radius colour");
            const Colour c = Col(s, 4);
            const double r = Num(s, 3), y = Num(s, 2), x = Num(s, 1);
            Ring(P(x, y), r * m_.Size(), c);
        } else if (k == "poly") {
            // Keyword, colour and k pairs make 2 + 2k words, so the count is even and at least 8.
            // The colour stands first but is evaluated last, after the points.
            if (s.words.size() < 8 || s.words.size() % 2 != 0) Fail(s, "\"poly\" takes a colour and three or more x y pairs");
            std::vector<Point> pts;
            for (size_t i = 2; i + 1 < s.words.size(); i += 2) {
                const double y = Num(s, i + 1), x = Num(s, i);
                pts.push_back(P(x, y));
            }
            canvas_.Polygon(pts, Col(s, 1));
        } else if (k == "dot") {
            Need(s, 3, "x y colour");
            const double y = Num(s, 2), x = Num(s, 1);
            Point p = P(x, y);
            // Rounds halves upward on both sides of zero (-0.5 goes to 0, where lround gives -1),
            // so evenly spaced dots stay evenly spaced across the canvas edge.
            canvas_.Put(static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5)), Col(s, 3));
        } else if (k == "outline") {
            Need(s, 1, "a colour");
            canvas_.Outline(Col(s, 1));
        } else if (k == "text") {
            if (s.words.size() < 5 || s.words.size() > 7 || !s.words[3].quoted)
                Fail(s, "\"text\" takes x y \"text\" colour [scale] [small|large]");
            // The face can be named only after a scale; a seventh word other than "large" means
            // the small face. Only the text's corner passes through the map, so the glyphs
            // themselves stay upright and unmirrored.
            Face face = s.words.size() == 7 && s.words[6].text == "large" ? Face::Large : Face::Small;
            int scale = s.words.size() >= 6 ? static_cast<int>(Num(s, 5)) : 1;
            const double y = Num(s, 2), x = Num(s, 1);
            Point p = P(x, y);
            DrawText(canvas_, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), s.words[3].text, Col(s, 4),
                     face, scale);
        } else if (k == "speckle") {
            Need(s, 6, "count x y w h colour");
            Colour c = Col(s, 6);
            // The area and the count are read once, before the first speck. Each speck then takes
            // two random numbers, row before column, and is set on a whole pixel before mapping. A
            // count that varies with f therefore keeps the earlier specks in place but shifts the
            // numbers that later statements get.
            double x = Num(s, 2), y = Num(s, 3), w = Num(s, 4), h = Num(s, 5);
            for (int i = 0, count = static_cast<int>(Num(s, 1)); i < count; ++i) {
                const double py = std::floor(random_.Uniform(y, y + h)), px = std::floor(random_.Uniform(x, x + w));
                Point p = P(px, py);
                canvas_.Put(static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5)), c);
            }
        } else if (k == "sword") {
            Need(s, 3, "x y angle");
            const double angle = Num(s, 3), y = Num(s, 2), x = Num(s, 1);
            DrawSword(canvas_, P(x, y), MappedAngle(angle));
        } else if (k == "figure") {
            Figure(s);
        } else if (k == "repeat") {
            if (s.words.size() != 4) Fail(s, "\"repeat\" takes a name, a first and a last value");
            const std::string& name = s.words[1].text;
            // Both ends are included: 0 to 3 runs the body four times. The last value is read once
            // and v is separate from the named value, so a "set" in the body cannot change the
            // number of passes. The name keeps its final value afterwards; with last below first
            // the body does not run and the name is untouched.
            for (double v = Num(s, 2), last = Num(s, 3); v <= last; v += 1) {
                scope_.values[name] = v;
                Run(s.body);
            }
        } else if (k == "if") {
            if (s.words.size() < 2) Fail(s, "\"if\" takes a condition");
            Run(Rest(s, 1) != 0 ? s.body : s.otherwise);
        } else if (k == "set") {
            if (s.words.size() < 3) Fail(s, "\"set\" takes a name and a value");
            scope_.values[s.words[1].text] = Rest(s, 2);
        } else if (k == "push") {
            // Saves the map alone; values made by "set" are not restored by "pop".
            stack_.push_back(m_);
        } else if (k == "pop") {
            if (stack_.empty()) Fail(s, "\"pop\" without \"push\"");
            m_ = stack_.back();
            stack_.pop_back();
        } else if (k == "move") {
            Need(s, 2, "dx dy");
            // Braced values are evaluated left to right, so dx is read before dy. The new map acts
            // on points before the earlier ones do: after "mirror 8", a move by 3 takes x = 1 to 4
            // and the mirror then takes it to 12.
            m_ = m_.Then({1, 0, Num(s, 1), 0, 1, Num(s, 2)});
        } else if (k == "turn") {
            if (s.words.size() != 2 && s.words.size() != 4) Fail(s, "\"turn\" takes degrees [x y]");
            double a = Num(s, 1) * 3.14159265358979323846 / 180, cx = s.words.size() == 4 ? Num(s, 2) : 0,
                   cy = s.words.size() == 4 ? Num(s, 3) : 0;
            // Counter-clockwise on screen, where y grows downward.
            Affine r{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0};
            // Read from right to left: the centre goes to the origin, the turn is made, and the
            // centre goes back, so it stays fixed. With 90 degrees about (5, 5), the point (8, 5)
            // goes to (3, 0), (0, -3) and then (5, 2), straight above the centre.
            m_ = m_.Then(Affine{1, 0, cx, 0, 1, cy}.Then(r).Then(Affine{1, 0, -cx, 0, 1, -cy}));
        } else if (k == "mirror") {
            Need(s, 1, "the x of the mirror line");
            // x becomes 2m - x, so a whole m keeps its own column and a half lies between two: 7.5
            // swaps columns 0 and 15.
            m_ = m_.Then({-1, 0, 2 * Num(s, 1), 0, 1, 0});
        } else {
            Fail(s, "knows no statement \"" + k + "\"");
        }
    }

    // An angle as the current map shows it (turned, and mirrored).
    double MappedAngle(double degrees) const {
        // Sends the angle through the map as a direction, with y negated both ways because the
        // canvas grows downward. Under a mirror, 30 degrees becomes 150.
        const double rad = 3.14159265358979323846 / 180;
        Point d = Linear({std::cos(degrees * rad), -std::sin(degrees * rad)});
        return std::atan2(-d.y, d.x) / rad;
    }
    // The map without its offset, for directions and for distances from a point that is mapped
    // separately.
    Point Linear(Point p) const { return {m_.a * p.x + m_.b * p.y, m_.d * p.x + m_.e * p.y}; }

    void Oval(Point c, double rx, double ry, Colour col) {
        // An oval under a turn: its outline as a polygon, in the map's frame.
        if (m_.b == 0 && m_.d == 0) {
            // Without a turn the axes stay level and upright, so the ellipse can be drawn
            // directly; fabs keeps the radii positive under a mirror, where a is -1.
            canvas_.Ellipse(c, rx * std::fabs(m_.a), ry * std::fabs(m_.e), col);
            return;
        }
        std::vector<Point> pts;
        Affine linear = m_;
        // The caller has already mapped the centre, so the offset is dropped here; otherwise it
        // would be added twice.
        linear.c = linear.f = 0;
        for (int i = 0; i < 48; ++i) {
            double a = i * 2 * 3.14159265358979323846 / 48;
            Point d = linear({rx * std::cos(a), ry * std::sin(a)});
            pts.push_back({c.x + d.x, c.y + d.y});
        }
        canvas_.Polygon(pts, col);
    }

    void Ring(Point c, double r, Colour col) {
        // Visits the square around the circle and keeps pixels whose distance lies above r - 1 and
        // up to r, a band one pixel wide. For r = 3 about a whole centre, (3, 0) and (2, 2) are
        // drawn but (2, 0) is not. The small tolerance saves pixels exactly on the radius from
        // rounding.
        for (int y = static_cast<int>(std::floor(c.y - r)); y <= static_cast<int>(std::ceil(c.y + r)); ++y)
            for (int x = static_cast<int>(std::floor(c.x - r)); x <= static_cast<int>(std::ceil(c.x + r)); ++x) {
                double d = std::hypot(x - c.x, y - c.y);
                if (d <= r + 1e-9 && d > r - 1) canvas_.Put(x, y, col);
            }
    }

    // figure <pose> x y [turn] [scale] [colour]: a posed figure, untinted
    // unless a colour is given.
    void Figure(const Statement& s) {
        if (s.words.size() < 4 || s.words.size() > 7) Fail(s, "\"figure\" takes a pose, x y [turn] [scale] [colour]");
        auto found = library_.poses.find(s.words[1].text);
        if (found == library_.poses.end()) Fail(s, "names the pose \"" + s.words[1].text + "\", which no recipe defines");
        double turn = s.words.size() > 4 ? Num(s, 4) : 0, scale = s.words.size() > 5 ? Num(s, 5) : 1;
        FigureStyle style;
        style.scale = scale;
        if (s.words.size() > 6) {
            Colour c = Col(s, 6);
            style.front = c;
            // The far limbs take three quarters of the given colour, so 200 becomes 150; the ink
            // keeps its default.
            style.back = {static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4), static_cast<uint8_t>(c.b * 3 / 4), c.a};
        }
        // The pose turned by its own angle, then through the current map.
        double a = turn * 3.14159265358979323846 / 180;
        Pose pose = found->second;
        // Joints are offsets from the figure's origin, so they take Linear while the origin alone
        // goes through P; mapping them with P would add the offset a second time. The formula is
        // the same counter-clockwise turn as in "turn", applied to a copy of the library's pose.
        for (Point& p : pose.at) p = Linear({(p.x * std::cos(a) + p.y * std::sin(a)) * scale, (-p.x * std::sin(a) + p.y * std::cos(a)) * scale});
        Point forward = Linear({std::cos(a), -std::sin(a)});
        // DrawFigure wants a unit direction, so any stretch in the map is divided out.
        double len = std::hypot(forward.x, forward.y);
        const double y = Num(s, 3), x = Num(s, 2);
        DrawFigure(canvas_, P(x, y), pose, {forward.x / len, forward.y / len}, style);
    }

    Canvas& canvas_;
    const Library& library_;
    std::string sprite_;
    Random random_;
    Scope scope_;
    // Takes recipe coordinates to canvas pixels; the identity at the start of each frame.
    Affine m_;
    std::vector<Affine> stack_;
};

}  // namespace

// Each call builds its own run, so no value, map or random state passes from one frame to the
// next.
void DrawShapes(Canvas& canvas, const Statement& sprite, const Library& library, int frame, int frames) {
    ShapeRun(canvas, sprite, library, frame, frames).Run(sprite.body);
}

}  // namespace art
