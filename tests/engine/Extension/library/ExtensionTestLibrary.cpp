// The library the extension tests bind to, built into their program folder
// as "ExtensionTest.so": one export per calling form, each counting its
// calls, and a "RegisterCallbacks" export that keeps the engine's
// callbacks for report().
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

int g_calls = 0;
int g_registrations = 0;
void (*g_post)(int32_t, int32_t) = nullptr;
int32_t (*g_createMap)(int32_t, ...) = nullptr;
bool (*g_addReal)(int32_t, const char*, double) = nullptr;
bool (*g_addString)(int32_t, const char*, const char*) = nullptr;
char g_text[256];

}  // namespace

extern "C" {

double answer() {
    ++g_calls;
    return 42;
}

// Texts and reals each keep their order; the results tell every argument
// apart.
double mixed1(const char* a) {
    ++g_calls;
    return static_cast<double>(std::strlen(a));
}
double mixed2(double x, const char* a) {
    ++g_calls;
    return x * 100 + static_cast<double>(std::strlen(a));
}
double mixed3(const char* a, double x, const char* b) {
    ++g_calls;
    return static_cast<double>(std::strlen(a)) * 1000 + x * 10 + static_cast<double>(std::strlen(b));
}
double mixed4(double w, const char* a, double x, const char* b) {
    ++g_calls;
    return w * 1000 + static_cast<double>(std::strlen(a)) * 100 + x * 10 + static_cast<double>(std::strlen(b));
}

double reals5(double a, double b, double c, double d, double e) {
    ++g_calls;
    return a + 2 * b + 3 * c + 4 * d + 5 * e;
}
double reals16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
               double a9, double a10, double a11, double a12, double a13, double a14, double a15) {
    ++g_calls;
    const double a[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    double sum = 0;
    for (int i = 0; i < 16; ++i) sum += (i + 1) * a[i];
    return sum;
}

const char* shout(const char* a) {
    ++g_calls;
    size_t i = 0;
    for (; a[i] != 0 && i + 1 < sizeof g_text; ++i) g_text[i] = static_cast<char>(std::toupper(a[i]));
    g_text[i] = 0;
    return g_text;
}
const char* nothing() {
    ++g_calls;
    return nullptr;
}

// The first two bytes at a raw address.
double peek(const char* address) {
    ++g_calls;
    return static_cast<unsigned char>(address[0]) + 256.0 * static_cast<unsigned char>(address[1]);
}

// Not counted itself.
double calls() { return g_calls; }
double registrations() { return g_registrations; }

void xRegisterCallbacksY(void (*post)(int32_t, int32_t), int32_t (*createMap)(int32_t, ...),
                         bool (*addReal)(int32_t, const char*, double),
                         bool (*addString)(int32_t, const char*, const char*)) {
    ++g_registrations;
    g_post = post;
    g_createMap = createMap;
    g_addReal = addReal;
    g_addString = addString;
}

// Builds a map through every callback and posts it as an event of `kind`.
double report(double kind) {
    ++g_calls;
    if (g_post == nullptr) return -1;
    int32_t map = g_createMap(2, "event_type", 0.0, "extension_test", "value", 42.0, static_cast<const char*>(nullptr));
    g_addReal(map, "extra", 7);
    g_addString(map, "who", "library");
    g_post(map, static_cast<int32_t>(kind));
    return map;
}

}  // extern "C"
