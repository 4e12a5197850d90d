/*
 * Reads recipe statements into a SoundSet and turns it into files on several threads.
 * FromStatements builds the effects and music families and lists the work as jobs, each an index
 * pair that Make can render independently. MakeAll lets workers claim jobs from a shared counter,
 * writes each sound as it is made, and writes the level report after all have stopped.
 */
#include "Sfx.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Dsp.h"
#include "Wav.h"

namespace sfx {

namespace {

const std::vector<std::string> kBlocks = {"sound", "music", "instrument", "layer", "tune"};

// Measures the rendered samples, before any encoding.
std::string LevelLine(const Rendered& r) {
    char line[256];
    std::snprintf(line, sizeof line, "%-28s %-7s %s %8.3f s  peak %6.2f dBFS  loudness %6.2f dBFS\n",
                  r.plan.name.c_str(), r.plan.kind == Kind::Effect ? "effect" : r.plan.kind == Kind::Ambient ? "ambient" : "music",
                  r.plan.loop ? "loop" : "once", static_cast<double>(r.plan.frames) / kRate,
                  GainToDb(Peak(r.channels)), Loudness(r.channels));
    return line;
}

}  // namespace

SoundSet SoundSet::Read(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, error)) {
        if (e.path().extension() == ".sfx") files.push_back(e.path().string());
    }
    if (error) throw art::RecipeError(dir + ": cannot be read (" + error.message() + ")");
    // A directory is listed in no fixed order; sorting makes the job order, and which of two equal
    // names is reported, the same on every run.
    std::sort(files.begin(), files.end());
    std::vector<art::Statement> statements;
    for (const std::string& file : files) {
        for (art::Statement& s : art::ReadRecipeFile(file, kBlocks)) statements.push_back(std::move(s));
    }
    return FromStatements(statements);
}

SoundSet SoundSet::ReadText(const std::string& text, const std::string& file) {
    return FromStatements(art::ReadRecipeText(text, file, kBlocks));
}

// Goes over the statements twice, so that music can use a shared instrument from further down or
// from a later file.
SoundSet SoundSet::FromStatements(const std::vector<art::Statement>& statements) {
    SoundSet set;
    Instruments shared;
    for (const art::Statement& s : statements) {
        if (s.Keyword() == "instrument") ReadInstrument(s, shared);
    }
    for (const art::Statement& s : statements) {
        if (s.Keyword() == "sound") {
            // Jobs hold indices, since the vectors may move their elements as they grow. A second
            // effect with three variants adds {1, 0}, {1, 1} and {1, 2}.
            set.effects_.emplace_back(s);
            for (size_t v = 0; v < set.effects_.back().Names().size(); ++v)
                set.jobs_.push_back({static_cast<long>(set.effects_.size() - 1), v});
        } else if (s.Keyword() == "music") {
            set.music_.emplace_back(s, shared);
            set.jobs_.push_back({-1, set.music_.size() - 1});
        } else if (s.Keyword() != "instrument") {
            Fail(s.Where(), "knows no top-level statement \"" + s.Keyword() + "\"");
        }
    }
    std::map<std::string, std::string> made;
    for (const Plan& p : set.Plans()) {
        // Names are unique across effects and music together. When the name is taken, `at` points
        // to the first entry, whose place goes into the message.
        auto [at, fresh] = made.emplace(p.name, p.where);
        if (!fresh) Fail(p.where, p.name + " is made a second time (first at " + at->second + ")");
    }
    return set;
}

std::vector<Plan> SoundSet::Plans() const {
    std::vector<Plan> plans;
    for (const Job& job : jobs_) {
        if (job.effect >= 0) {
            plans.push_back(effects_[static_cast<size_t>(job.effect)].PlanOf(job.index));
        } else {
            for (const Plan& p : music_[job.index].Plans()) plans.push_back(p);
        }
    }
    return plans;
}

std::vector<Rendered> SoundSet::Make(size_t index) const {
    const Job& job = jobs_.at(index);
    if (job.effect >= 0) return {effects_[static_cast<size_t>(job.effect)].Render(job.index)};
    return music_[job.index].Render();
}

// The encoder comes in as a function, which keeps libvorbis out of this code; effects never call
// it.
std::vector<uint8_t> FileBytes(const Rendered& sound, const OggEncoder& ogg) {
    return sound.plan.kind == Kind::Effect ? WavBytes(sound.channels, kRate) : ogg(sound);
}

void MakeAll(const SoundSet& set, const std::string& outDir, const OggEncoder& ogg, unsigned threads) {
    std::filesystem::create_directories(outDir);
    // One slot per job: a worker fills just the slot of the job it claimed, so no lock is needed,
    // and the report follows job order however the threads ran.
    std::vector<std::vector<std::string>> lines(set.JobCount());
    std::atomic<size_t> next{0};
    std::mutex faultLock;
    std::exception_ptr fault;
    auto work = [&] {
        // The atomic increment gives each job to one worker. The counter may run past the job
        // count, which simply ends the loop.
        for (size_t job; (job = next++) < set.JobCount();) {
            try {
                for (const Rendered& sound : set.Make(job)) {
                    WriteFileBytes(outDir + "/" + sound.plan.File(), FileBytes(sound, ogg));
                    lines[job].push_back(LevelLine(sound));
                }
            } catch (...) {
                std::lock_guard<std::mutex> hold(faultLock);
                if (!fault) fault = std::current_exception();
                // Keeps further jobs from being claimed; those already running in other workers go
                // on to their end.
                next = set.JobCount();
            }
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 threads start 3 more, and 0 or 1 start
    // none.
    for (unsigned i = 1; i < std::max(1u, threads); ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
    // Must follow the joins, when no worker can touch `fault` any more. After a fault no
    // levels.txt is written, but sounds already made stay in the folder.
    if (fault) std::rethrow_exception(fault);

    std::string text;
    for (const std::vector<std::string>& job : lines)
        for (const std::string& line : job) text += line;
    WriteFileBytes(outDir + "/levels.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace sfx
