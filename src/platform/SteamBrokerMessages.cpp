#include "platform/SteamBrokerMessages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace steambroker {

namespace {

constexpr char kTag[4] = {'K', 'S', 'B', '1'};

class Out {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void F64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        U64(v);
    }
    void Run(const void* data, size_t n) {
        U32(uint32_t(n));
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void Text(const std::string& s) { Run(s.data(), s.size()); }
    void Data(const LobbyData& data) {
        U32(uint32_t(data.size()));
        for (const auto& [k, v] : data) {
            Text(k);
            Text(v);
        }
    }
    std::vector<uint8_t> bytes;
};

class In {
public:
    In(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool U8(uint8_t* v) {
        if (n_ < 1) return false;
        *v = *p_++;
        --n_;
        return true;
    }
    // A little-endian unsigned number of the type's width.
    template <class T>
    bool Unsigned(T* v) {
        if (n_ < sizeof(T)) return false;
        *v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) *v |= T(p_[i]) << (8 * i);
        p_ += sizeof(T);
        n_ -= sizeof(T);
        return true;
    }
    bool U32(uint32_t* v) { return Unsigned(v); }
    bool I32(int32_t* v) {
        uint32_t u;
        if (!U32(&u)) return false;
        *v = int32_t(u);
        return true;
    }
    bool U64(uint64_t* v) { return Unsigned(v); }
    bool F64(double* d) {
        uint64_t v;
        if (!U64(&v)) return false;
        std::memcpy(d, &v, 8);
        return true;
    }
    // A list's count, before its entries are read: no list may claim more
    // entries (of at least `entry` bytes each) than bytes are left, so a
    // short datagram cannot ask for a huge allocation.
    bool Count(uint32_t* count, size_t entry) {
        return U32(count) && size_t(*count) <= n_ / entry;
    }
    bool Run(std::vector<uint8_t>* out) {
        uint32_t n;
        if (!U32(&n) || n > n_) return false;
        out->assign(p_, p_ + n);
        p_ += n;
        n_ -= n;
        return true;
    }
    bool Text(std::string* out) {
        uint32_t n;
        if (!U32(&n) || n > n_) return false;
        out->assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        n_ -= n;
        return true;
    }
    bool Data(LobbyData* data) {
        uint32_t count;
        if (!Count(&count, 8)) return false;
        data->resize(count);
        for (auto& [k, v] : *data)
            if (!Text(&k) || !Text(&v)) return false;
        return true;
    }
    bool Done() const { return n_ == 0; }

private:
    const uint8_t* p_;
    size_t n_;
};

}  // namespace

std::vector<uint8_t> Encode(const Message& m) {
    Out o;
    o.bytes.assign(kTag, kTag + 4);
    o.U8(uint8_t(m.kind));
    switch (m.kind) {
        case Kind::Hello: o.Text(m.name); break;
        case Kind::Bye: case Kind::Leave: case Kind::Invite: break;
        case Kind::Create: o.U32(uint32_t(m.type)); o.U32(uint32_t(m.limit)); break;
        case Kind::Join: case Kind::Welcome: case Kind::JoinRequested: o.U64(m.id); break;
        case Kind::SetData: o.Text(m.key); o.Text(m.value); break;
        case Kind::SetType: o.U32(uint32_t(m.type)); break;
        case Kind::List:
            o.U32(uint32_t(m.filters.size()));
            for (const Filter& f : m.filters) {
                o.U8(uint8_t(f.type));
                o.Text(f.key);
                o.Text(f.text);
                o.F64(f.number);
                o.U32(uint32_t(f.comparison));
            }
            break;
        case Kind::Send: case Kind::Packet: o.U64(m.peer); o.Run(m.bytes.data(), m.bytes.size()); break;
        case Kind::LobbyCreated: case Kind::LobbyJoined: o.U8(m.ok ? 1 : 0); o.U64(m.id); break;
        case Kind::LobbyState:
            o.U64(m.id);
            o.U64(m.peer);
            o.U32(uint32_t(m.type));
            o.U32(uint32_t(m.members.size()));
            for (uint64_t member : m.members) o.U64(member);
            o.Data(m.data);
            break;
        case Kind::ListResult:
            o.U32(uint32_t(m.lobbies.size()));
            for (const ListedLobby& l : m.lobbies) {
                o.U64(l.id);
                o.Data(l.data);
            }
            break;
    }
    return o.bytes;
}

bool Decode(const uint8_t* data, size_t size, Message* out) {
    if (size < 5 || std::memcmp(data, kTag, 4) != 0) return false;
    In in(data + 5, size - 5);
    Message m;
    m.kind = Kind(data[4]);
    bool ok = true;
    switch (m.kind) {
        case Kind::Hello: ok = in.Text(&m.name); break;
        case Kind::Bye: case Kind::Leave: case Kind::Invite: break;
        case Kind::Create: ok = in.I32(&m.type) && in.I32(&m.limit); break;
        case Kind::Join: case Kind::Welcome: case Kind::JoinRequested: ok = in.U64(&m.id); break;
        case Kind::SetData: ok = in.Text(&m.key) && in.Text(&m.value); break;
        case Kind::SetType: ok = in.I32(&m.type); break;
        case Kind::List: {
            uint32_t count;
            ok = in.Count(&count, 21);
            for (uint32_t i = 0; ok && i < count; ++i) {
                Filter f;
                uint8_t type;
                ok = in.U8(&type) && type <= uint8_t(Filter::Type::Distance) && in.Text(&f.key) && in.Text(&f.text) &&
                     in.F64(&f.number) && in.I32(&f.comparison);
                f.type = Filter::Type(type);
                if (ok) m.filters.push_back(std::move(f));
            }
            break;
        }
        case Kind::Send: case Kind::Packet: ok = in.U64(&m.peer) && in.Run(&m.bytes); break;
        case Kind::LobbyCreated: case Kind::LobbyJoined: {
            uint8_t flag;
            ok = in.U8(&flag) && flag <= 1 && in.U64(&m.id);
            m.ok = flag == 1;
            break;
        }
        case Kind::LobbyState: {
            uint32_t count;
            ok = in.U64(&m.id) && in.U64(&m.peer) && in.I32(&m.type) && in.Count(&count, 8);
            for (uint32_t i = 0; ok && i < count; ++i) {
                uint64_t member;
                ok = in.U64(&member);
                m.members.push_back(member);
            }
            ok = ok && in.Data(&m.data);
            break;
        }
        case Kind::ListResult: {
            uint32_t count;
            ok = in.Count(&count, 12);
            for (uint32_t i = 0; ok && i < count; ++i) {
                ListedLobby l;
                ok = in.U64(&l.id) && in.Data(&l.data);
                if (ok) m.lobbies.push_back(std::move(l));
            }
            break;
        }
        default: return false;
    }
    if (!ok || !in.Done()) return false;
    *out = std::move(m);
    return true;
}

namespace {
const std::string* Find(const LobbyData& data, const std::string& key) {
    for (const auto& [k, v] : data)
        if (k == key) return &v;
    return nullptr;
}
}  // namespace

bool Matches(const LobbyData& data, const std::vector<Filter>& filters) {
    for (const Filter& f : filters) {
        if (f.type == Filter::Type::Distance) continue;
        const std::string* v = Find(data, f.key);
        bool equal;
        if (f.type == Filter::Type::Text) {
            equal = v != nullptr && *v == f.text;
        } else {
            // A missing or non-numeric value equals no number.
            char* end = nullptr;
            double d = v ? std::strtod(v->c_str(), &end) : 0;
            equal = v != nullptr && end != v->c_str() && *end == '\0' && d == f.number;
        }
        if (f.comparison == 3 ? equal : !equal) return false;
    }
    return true;
}

}  // namespace steambroker
