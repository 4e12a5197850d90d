#pragma once
// Captures what OpenAL plays. OpenAL Soft's wave-file back end mixes in
// real time into a 16-bit stereo WAVE_FORMAT_EXTENSIBLE file, which is
// complete once the device closes. OpenAL reads its configuration once per
// process, at the first device it opens, so WaveCapture_Install must run
// before that; every device of the process then writes the same file,
// which each capture reads after its device has closed. The environment's
// ALSOFT_DRIVERS beats a configuration file's, so it is set too.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct WaveSamples {
    int rate = 0;
    std::vector<int16_t> left, right;

    double Seconds() const { return rate > 0 ? static_cast<double>(left.size()) / rate : 0.0; }
};

class WaveCaptureFolder {
public:
    WaveCaptureFolder() {
        char pattern[] = "/tmp/kestrune-capture-XXXXXX";
        const char* made = mkdtemp(pattern);
        dir = made != nullptr ? made : "/tmp";
        std::ofstream(dir + "/alsoft.conf") << "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\ndither = false\n"
                                               "[wave]\nfile = " << dir << "/capture.wav\n";
        setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveCaptureFolder() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::string dir;
};

// Sets the process up for captures; idempotent.
inline const WaveCaptureFolder& WaveCapture_Install() {
    static WaveCaptureFolder folder;
    return folder;
}

inline uint32_t WaveU32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
    return v;
}

// Waits until the open device's file holds `seconds` of sound (44.1 kHz,
// 16-bit stereo, as installed), or `bound` has passed. The back end mixes
// on a thread of its own that keeps time with the clock; on a loaded
// machine it falls behind, and what it never mixed before its device closed
// is not in the file.
inline void WaveCapture_WaitForSeconds(double seconds, std::chrono::milliseconds bound) {
    constexpr double kHeaderBytes = 68, kBytesPerSecond = 44100 * 4;
    const auto end = std::chrono::steady_clock::now() + bound;
    const std::string file = WaveCapture_Install().dir + "/capture.wav";
    for (;;) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (!error && (static_cast<double>(size) - kHeaderBytes) / kBytesPerSecond >= seconds) return;
        if (std::chrono::steady_clock::now() > end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The file the last device wrote, read after it closed.
inline WaveSamples WaveCapture_Read() {
    WaveSamples samples;
    std::ifstream in(WaveCapture_Install().dir + "/capture.wav", std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) {
        ADD_FAILURE() << "no capture was written";
        return samples;
    }
    int channels = 0, bits = 0;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const uint32_t size = WaveU32(b, pos + 4);
        const size_t data = pos + 8;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && data + 16 <= b.size()) {
            channels = b[data + 2] | b[data + 3] << 8;
            samples.rate = static_cast<int>(WaveU32(b, data + 4));
            bits = b[data + 14] | b[data + 15] << 8;
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            EXPECT_EQ(channels, 2);
            EXPECT_EQ(bits, 16);
            const size_t end = std::min(b.size(), data + size);
            for (size_t at = data; channels == 2 && at + 4 <= end; at += 4) {
                int16_t l, r;
                std::memcpy(&l, &b[at], 2);
                std::memcpy(&r, &b[at + 2], 2);
                samples.left.push_back(l);
                samples.right.push_back(r);
            }
            break;
        }
        pos = data + size + (size & 1);
    }
    return samples;
}

// ---- Measures ----------------------------------------------------------------------------------

inline double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    if (from >= to) return 0.0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The first and one past the last sample whose magnitude exceeds the level.
struct Span {
    size_t begin = 0, end = 0;
    size_t Length() const { return end > begin ? end - begin : 0; }
};
inline Span LoudSpan(const std::vector<int16_t>& s, int level = 200) {
    Span span;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > level) {
            if (span.end == 0) span.begin = i;
            span.end = i + 1;
        }
    }
    return span;
}

// Bursts of sound parted by at least `gap` quiet samples.
inline std::vector<Span> Bursts(const std::vector<int16_t>& s, size_t gap, int level = 100) {
    std::vector<Span> bursts;
    size_t quiet = gap;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > level) {
            if (quiet >= gap) bursts.push_back({i, i + 1});
            bursts.back().end = i + 1;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return bursts;
}

// Frequency from the zero crossings of the middle of a span.
inline double Frequency(const std::vector<int16_t>& s, Span span, int rate) {
    const size_t from = span.begin + span.Length() / 5, to = span.end - span.Length() / 5;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    return to > from ? crossings / 2.0 / (static_cast<double>(to - from) / rate) : 0.0;
}
