#include "Graphics_API/PageDecode.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"

namespace {

// Decoded pages wait for their first use: this many bytes of pixels at the
// most, queued or done (a game of many large pages decodes the rest on use).
constexpr uint64_t kHeldBytes = 256ull << 20;

struct Job {
    const uint8_t* image;
    size_t size;
    uint64_t bytes;  // of its pixels, by its header
    enum { Queued, Running, Done } state = Queued;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// The pixels a PNG file's header announces, or 0 for any other file.
uint64_t PixelBytes(const uint8_t* image, size_t size) {
    static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (size < 24 || std::memcmp(image, kStart, 16) != 0) return 0;
    auto be32 = [&](size_t at) {
        return (uint32_t(image[at]) << 24) | (uint32_t(image[at + 1]) << 16) | (uint32_t(image[at + 2]) << 8) |
               uint32_t(image[at + 3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    return Image_SizeAllowed(long(w), long(h)) ? uint64_t(w) * h * 4 : 0;
}

class Pool {
public:
    ~Pool() { Stop(); }

    void Start(const uint8_t* image, size_t size) {
        const uint64_t bytes = PixelBytes(image, size);
        std::lock_guard<std::mutex> lock(m_lock);
        if (bytes == 0 || m_held + bytes > kHeldBytes) return;
        for (const Job& j : m_jobs)
            if (j.image == image && j.size == size) return;
        m_jobs.push_back(Job{image, size, bytes});
        m_held += bytes;
        // A worker a page, up to the cores the main thread leaves; a worker
        // ends when nothing is queued, so none outlives the start.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        if (m_active < std::min(4u, cores - 1)) {
            ++m_active;
            m_workers.emplace_back([this] { Work(); });
        }
    }

    bool Take(const uint8_t* image, size_t size, uint32_t** pixels, int* width, int* height) {
        std::unique_lock<std::mutex> lock(m_lock);
        auto it = std::find_if(m_jobs.begin(), m_jobs.end(),
                               [&](const Job& j) { return j.image == image && j.size == size; });
        if (it == m_jobs.end()) return false;
        if (it->state == Job::Queued) {
            Forget(it);
            return false;
        }
        m_done.wait(lock, [&] { return it->state == Job::Done; });
        *pixels = it->pixels;
        *width = it->width;
        *height = it->height;
        it->pixels = nullptr;
        Forget(it);
        return true;
    }

    void Stop() {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // What no worker has begun is left undone.
            for (auto it = m_jobs.begin(); it != m_jobs.end();)
                it = it->state == Job::Queued ? (m_held -= it->bytes, m_jobs.erase(it)) : std::next(it);
            workers.swap(m_workers);
        }
        for (std::thread& t : workers) t.join();
        std::lock_guard<std::mutex> lock(m_lock);
        for (Job& j : m_jobs) MemFree(j.pixels);
        m_jobs.clear();
        m_held = 0;
    }

private:
    void Forget(std::list<Job>::iterator it) {
        m_held -= it->bytes;
        m_jobs.erase(it);
    }

    void Work() {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return j.state == Job::Queued; });
            if (it == m_jobs.end()) break;
            it->state = Job::Running;
            lock.unlock();
            int w = 0, h = 0;
            uint32_t* px = Image_DecodeFile(it->image, it->size, &w, &h);
            lock.lock();
            // Jobs are only dropped by Take and Stop, which wait for this one.
            it->pixels = px;
            it->width = w;
            it->height = h;
            it->state = Job::Done;
            m_done.notify_all();
        }
        --m_active;
    }

    std::mutex m_lock;
    std::condition_variable m_done;
    std::list<Job> m_jobs;  // stable: a worker keeps its job's place
    std::vector<std::thread> m_workers;  // joined by Stop
    uint64_t m_held = 0;
    unsigned m_active = 0;  // workers not yet ended
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void PageDecode_Start(const uint8_t* image, size_t size) {
    if (image) ThePool().Start(image, size);
}

bool PageDecode_Take(const uint8_t* image, size_t size, uint32_t** pixels, int* width, int* height) {
    return image && ThePool().Take(image, size, pixels, width, height);
}

void PageDecode_Stop() { ThePool().Stop(); }
