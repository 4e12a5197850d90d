#pragma once
// Collects the asynchronous events that the per-step pass raises, each
// with a copy of its map (and of a "response_headers" map it names).

#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <thread>

#include "Function/Function_Data_Structures.h"
#include "Support/Async_Request.h"
#include "support/ScriptCall.h"

struct AsyncEvent {
    int32_t kind;
    std::map<std::string, Val> values;
    std::map<std::string, std::string> headers;
    double Real(const std::string& key) const { return values.count(key) ? values.at(key).Real() : -999; }
    std::string Text(const std::string& key) const { return values.count(key) ? values.at(key).Text() : "<none>"; }
};

class AsyncEventLog {
public:
    AsyncEventLog() {
        s_log = this;
        s_previous = g_AsyncEventRaiser;
        g_AsyncEventRaiser = [](int32_t kind, int32_t mapId) {
            AsyncEvent e{kind, {}, {}};
            CDS_Map* map = DsMap_Get(mapId);
            for (DsMapEntry* x = map ? map->FindFirst() : nullptr; x; x = map->Next(x))
                e.values[Val::Of(&x->key).Text()] = Val::Of(&x->value);
            if (e.values.count("response_headers")) {
                CDS_Map* h = DsMap_Get(int32_t(e.values["response_headers"].Real()));
                for (DsMapEntry* x = h ? h->FindFirst() : nullptr; x; x = h->Next(x))
                    e.headers[Val::Of(&x->key).Text()] = Val::Of(&x->value).Text();
            }
            s_log->events.push_back(e);
        };
    }
    ~AsyncEventLog() {
        g_AsyncEventRaiser = s_previous;
        s_log = nullptr;
    }

    // Runs the per-step pass until `count` events arrived (or 20 seconds).
    bool WaitFor(size_t count) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (events.size() < count && std::chrono::steady_clock::now() < end) {
            Async_ProcessRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return events.size() >= count;
    }
    // The finished event of a request id (the progress events are skipped).
    const AsyncEvent* Finished(double id) const {
        for (const AsyncEvent& e : events)
            if (e.Real("id") == id && e.values.count("http_status") + e.values.count("error")) return &e;
        return nullptr;
    }
    bool WaitForFinished(double id) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Finished(id) && std::chrono::steady_clock::now() < end) {
            Async_ProcessRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Finished(id) != nullptr;
    }

    // A deque: pointers handed out by Finished stay valid as events arrive.
    std::deque<AsyncEvent> events;

private:
    static inline AsyncEventLog* s_log = nullptr;
    static inline void (*s_previous)(int32_t, int32_t) = nullptr;
};
