/*
 * Turns the text of a recipe's formula into a tree of nodes, then works out the tree's value as
 * often as asked, each time against a Scope of named values. The parser has one method per
 * precedence level, each handing on to the tighter one, and the evaluator walks the result from
 * the root down. Parsing settles syntax only: an unknown name, an unknown function or a wrong
 * argument count throws only when evaluation reaches it. Draws by rand() advance the generator the
 * Scope points to, so the order in which nodes are evaluated decides the numbers they get.
 */
#include "Expr.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace art {

uint64_t Random::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Uniform(double lo, double hi) {
    // The top 53 bits, as many as a double holds exactly, become a fraction from 0 up to but not
    // including 1. With lo 2 and hi 6, a fraction of 0.5 gives 4. A draw is used up even when lo
    // equals hi.
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

uint64_t HashName(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // The unsigned char matters: where char is signed, bytes above 127 would otherwise be widened
    // as negative numbers and hash differently.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The kind decides which fields count: Num uses value, Var uses name, the rest use name and args.
// A "?" is stored as a Call with three arguments. Nodes are const once linked, so copies of an
// Expr share one tree.
struct Expr::Node {
    enum Kind { Num, Var, Call, Unary, Binary } kind = Num;
    double value = 0;
    std::string name;  // value or function name, or the operator
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expr::Node>;

constexpr double kPi = 3.14159265358979323846;

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    NodePtr Whole() {
        NodePtr e = Choice();
        Skip();
        // Without this test "1 2" would pass as 1; it fails naming "2" instead.
        if (at_ != s_.size()) Fail("unexpected \"" + s_.substr(at_) + "\"");
        return e;
    }

private:
    [[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("in \"" + s_ + "\": " + why); }

    void Skip() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }

    bool Take(const char* op) {
        // Blanks are skipped even when the operator does not match. At the end of the text the
        // comparison sees an empty rest and fails.
        Skip();
        size_t len = std::char_traits<char>::length(op);
        if (s_.compare(at_, len, op) != 0) return false;
        // "<" must not swallow the first half of "<=".
        if (len == 1 && at_ + 1 < s_.size() && s_[at_ + 1] == '=' && (op[0] == '<' || op[0] == '>' || op[0] == '!'))
            return false;
        at_ += len;
        return true;
    }

    static NodePtr Make(Expr::Node::Kind kind, const std::string& name, std::vector<NodePtr> args) {
        auto n = std::make_shared<Expr::Node>();
        n->kind = kind;
        n->name = name;
        n->args = std::move(args);
        return n;
    }

    // One precedence level of left-associative binary operators.
    template <typename Next>
    NodePtr Level(std::initializer_list<const char*> ops, Next next) {
        NodePtr left = (this->*next)();
        for (;;) {
            const char* found = nullptr;
            for (const char* op : ops)
                if (Take(op)) {
                    found = op;
                    break;
                }
            if (!found) return left;
            // Folding into left makes the operators group leftwards: 10 - 4 - 3 becomes (10 - 4) -
            // 3 = 3.
            left = Make(Expr::Node::Binary, found, {left, (this->*next)()});
        }
    }

    // c ? a : b
    NodePtr Choice() {
        NodePtr c = Or();
        if (!Take("?")) return c;
        // Both branches parse a whole choice, so a ? b : c ? d : e groups as a ? b : (c ? d : e).
        NodePtr a = Choice();
        if (!Take(":")) Fail("lacks the \":\" of a \"?\"");
        return Make(Expr::Node::Call, "?", {c, a, Choice()});
    }
    NodePtr Or() { return Level({"||"}, &Parser::And); }
    NodePtr And() { return Level({"&&"}, &Parser::Compare); }
    // Comparisons chain like any other level: 5 > 3 > 2 is (5 > 3) > 2, that is 1 > 2, so 0.
    NodePtr Compare() { return Level({"<=", ">=", "==", "!=", "<", ">"}, &Parser::Sum); }
    NodePtr Sum() { return Level({"+", "-"}, &Parser::Product); }
    NodePtr Product() { return Level({"*", "/", "%"}, &Parser::Unary); }

    NodePtr Unary() {
        // Recursing here allows repeated signs, as in 2 - -3, and binds tighter than any binary
        // operator: !a == b means (!a) == b.
        if (Take("-")) return Make(Expr::Node::Unary, "-", {Unary()});
        if (Take("!")) return Make(Expr::Node::Unary, "!", {Unary()});
        return Primary();
    }

    NodePtr Primary() {
        Skip();
        if (at_ >= s_.size()) Fail("ends too soon");
        char c = s_[at_];
        if (c == '(') {
            ++at_;
            NodePtr e = Choice();
            if (!Take(")")) Fail("lacks a \")\"");
            return e;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            size_t used = 0;
            double v = 0;
            try {
                // stod takes the longest number it can, so 1e3 is one literal, while 2f stops
                // before the f and leaves it for the caller to reject. A number too large for a
                // double throws and is reported as bad.
                v = std::stod(s_.substr(at_), &used);
            } catch (const std::exception&) {
                Fail("has a bad number");
            }
            at_ += used;
            auto n = std::make_shared<Expr::Node>();
            n->value = v;
            return n;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = at_;
            while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == '_')) ++at_;
            std::string name = s_.substr(start, at_ - start);
            if (!Take("(")) return Make(Expr::Node::Var, name, {});
            std::vector<NodePtr> args;
            if (!Take(")")) {
                do {
                    args.push_back(Choice());
                } while (Take(","));
                if (!Take(")")) Fail("lacks a \")\" after the arguments of " + name);
            }
            return Make(Expr::Node::Call, name, std::move(args));
        }
        Fail(std::string("unexpected \"") + c + "\"");
    }

    // Only a reference, so the text must outlive the parser; the nodes keep their own copies of
    // names.
    const std::string& s_;
    size_t at_ = 0;
};

double Call(const Expr::Node& n, const std::vector<double>& a, const Scope& scope) {
    struct Fn {
        const char* name;
        size_t args;
    };
    // A new function needs a row here and a branch below; with the row alone it would fall through
    // to the rand() code at the end.
    static const Fn kFns[] = {{"sin", 1},   {"cos", 1},   {"sqrt", 1}, {"abs", 1},   {"floor", 1}, {"round", 1},
                              {"min", 2},   {"max", 2},   {"clamp", 3}, {"lerp", 3}, {"rand", 2},  {"atan2", 2}};
    const Fn* fn = nullptr;
    for (const Fn& f : kFns)
        if (n.name == f.name) fn = &f;
    if (!fn) throw std::runtime_error("knows no function " + n.name);
    // Must precede the branches, which index a without checking its size.
    if (a.size() != fn->args)
        throw std::runtime_error(n.name + " takes " + std::to_string(fn->args) + " arguments, not " +
                                 std::to_string(a.size()));
    const double rad = kPi / 180;
    if (n.name == "sin") return std::sin(a[0] * rad);
    if (n.name == "cos") return std::cos(a[0] * rad);
    if (n.name == "sqrt") return std::sqrt(a[0]);
    if (n.name == "abs") return std::fabs(a[0]);
    if (n.name == "floor") return std::floor(a[0]);
    // Halves go up, also below zero: -2.5 gives -2, where std::round would give -3.
    if (n.name == "round") return std::floor(a[0] + 0.5);
    if (n.name == "min") return std::min(a[0], a[1]);
    if (n.name == "max") return std::max(a[0], a[1]);
    // The upper bound wins when the bounds are crossed: clamp(5, 9, 3) gives 3.
    if (n.name == "clamp") return std::min(std::max(a[0], a[1]), a[2]);
    if (n.name == "lerp") return a[0] + (a[1] - a[0]) * a[2];
    if (n.name == "atan2") return std::atan2(a[0], a[1]) / rad;
    if (!scope.random) throw std::runtime_error("rand() has no generator here");
    return scope.random->Uniform(a[0], a[1]);
}

double EvalNode(const Expr::Node& n, const Scope& scope) {
    switch (n.kind) {
        case Expr::Node::Num:
            return n.value;
        case Expr::Node::Var: {
            // Looked up before the scope, so a scope value called pi has no effect.
            if (n.name == "pi") return kPi;
            auto found = scope.values.find(n.name);
            if (found == scope.values.end()) throw std::runtime_error("knows no value \"" + n.name + "\"");
            return found->second;
        }
        case Expr::Node::Call: {
            // Only the chosen branch is evaluated; the other neither throws nor draws from the
            // generator.
            if (n.name == "?") return EvalNode(*n.args[EvalNode(*n.args[0], scope) != 0 ? 1 : 2], scope);
            std::vector<double> a;
            for (const auto& arg : n.args) a.push_back(EvalNode(*arg, scope));
            return Call(n, a, scope);
        }
        case Expr::Node::Unary: {
            double v = EvalNode(*n.args[0], scope);
            return n.name == "-" ? -v : (v == 0 ? 1 : 0);
        }
        case Expr::Node::Binary:
            break;
    }
    double l = EvalNode(*n.args[0], scope);
    const std::string& op = n.name;
    // The right side is evaluated only when the left leaves the answer open, so 0 && rand(0, 1)
    // draws nothing.
    if (op == "&&") return l != 0 && EvalNode(*n.args[1], scope) != 0 ? 1 : 0;
    if (op == "||") return l != 0 || EvalNode(*n.args[1], scope) != 0 ? 1 : 0;
    double r = EvalNode(*n.args[1], scope);
    if (op == "+") return l + r;
    if (op == "-") return l - r;
    if (op == "*") return l * r;
    if (op == "/") return l / r;
    // The result takes the sign of the left side: -1 % 8 is -1, not 7. Fractions work too: 5.5 % 2
    // is 1.5.
    if (op == "%") return std::fmod(l, r);
    if (op == "<") return l < r;
    if (op == "<=") return l <= r;
    if (op == ">") return l > r;
    if (op == ">=") return l >= r;
    if (op == "==") return l == r;
    // Whatever matched no operator above is taken as !=, so a new operator needs its own line
    // before this one.
    return l != r;
}

}  // namespace

Expr Expr::Parse(const std::string& text) {
    Expr e;
    e.root_ = Parser(text).Whole();
    return e;
}

Expr Expr::Number(double value) {
    auto n = std::make_shared<Node>();
    n->value = value;
    Expr e;
    e.root_ = n;
    return e;
}

// Needs an Expr made by Parse or Number; a default-constructed one has no root to follow.
double Expr::Eval(const Scope& scope) const { return EvalNode(*root_, scope); }

}  // namespace art
