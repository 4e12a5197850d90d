// The link's data channel: sending and reading link data packets, the
// answers to resend requests and acknowledgements, and the upkeep.
#include "zq/transport/link/Link.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "zq/core/Crc.h"

namespace zqlink {

namespace {
// A number as the engine's string() writes it: whole numbers bare.
std::string Text(double v) {
    char b[64];
    if (std::floor(v) == v && std::fabs(v) < 1e15) snprintf(b, sizeof b, "%.0f", v);
    else snprintf(b, sizeof b, "%.2f", v);
    return b;
}

std::string Hex(const uint8_t* data, size_t n) {
    std::string out = "[" + std::to_string(n) + "]";
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}
}  // namespace

int32_t Crc32(const uint8_t* bytes, size_t n) { return int32_t(ksl::zq_crc32_bytes(bytes, n)); }

uint16_t Crc16(const uint8_t* bytes, size_t n) {
    uint32_t c = uint32_t(Crc32(bytes, n));
    return uint16_t((c >> 16) ^ (c & 0xFFFF));
}

Link::Link(LinkServices& s, bool withSocket, int sock, std::string address, int p)
    : hasSocket(withSocket), socket(sock), url(std::move(address)), port(p), services(s) {
    Log("State", services.debugState, "Created " + Print());
    rttStamp = lastReceiveTime = lastResendRequestTime = lastAckTime = resendWindowStart = Now();
    ackedTime = double(rttStamp);
}

std::string Link::Print() const { return "[u" + Text(uid) + " @" + url + ":" + Text(port) + "]"; }

std::string Link::Dump(const uint8_t* data, size_t n) const { return services.dump ? services.dump(data, n) : Hex(data, n); }

void Link::Log(const char* category, bool on, const std::string& text) const {
    if (on && services.log) services.log(category, text);
}

// ---- Sending --------------------------------------------------------------------------------

bool Link::SendRaw(const uint8_t* data, size_t n) {
    if (!hasSocket) {
        Log("Warning", services.debugWarnings, "Sending to nowhere (" + Print() + ")");
        return false;
    }
    bool ok = services.send && services.send(socket, url, port, data, n);
    if (services.debugPackets) Log("Packet", true, Print() + (ok ? " > " : " % ") + Dump(data, n));
    return ok;
}

Bytes DataPacket(uint32_t seq, const uint8_t* data, size_t n, bool more) {
    Bytes packet(n + kPacketOverhead);
    packet[0] = kData;
    Write32(&packet[1], seq);
    Write32(&packet[5], more ? uint32_t(n) | kMoreFollows : uint32_t(n));
    uint16_t header = Crc16(packet.data(), 9);
    packet[9] = uint8_t(header);
    packet[10] = uint8_t(header >> 8);
    if (n > 0) memcpy(&packet[11], data, n);
    Write32(&packet[11 + n], uint32_t(Crc32(data, n)));
    return packet;
}

bool Link::Send(const uint8_t* message, size_t size) {
    bool result = true;
    for (size_t offset = 0; offset < size;) {
        size_t n = std::min(size - offset, kFragment);
        uint32_t seq = sendSeq++;
        Bytes packet = DataPacket(seq, message + offset, n, offset + n < size);
        if (destroyed) {
            Log("Warning", services.debugWarnings,
                "Sent " + Dump(message + offset, n) + " to a destroyed socket " + Print());
            if (!SendRaw(packet.data(), packet.size())) result = false;
        } else {
            bool ok = SendRaw(packet.data(), packet.size());
            // Kept in its sequence place either way; a failed one also
            // waits in the send queue for the upkeep.
            if (sentPackets.empty()) retransmitTime = Now();
            sentPackets.push_back(std::move(packet));
            sentTimes.push_back(ok ? Now() : -1);
            if (!ok) {
                sendQueue.push_back(seq);
                result = false;
            }
        }
        offset += n;
    }
    return result;
}

void Link::SendControl(uint8_t id, const uint32_t* words, int count) {
    uint8_t packet[9] = {id};
    for (int i = 0; i < count; ++i) Write32(packet + 1 + 4 * i, words[i]);
    SendRaw(packet, size_t(1 + 4 * count));
}

// ---- Receiving ------------------------------------------------------------------------------

bool Link::Handle(const uint8_t* data, size_t n, const std::string* fromUrl, const int* fromPort) {
    if (destroyed) return false;
    if (n == 0) return false;
    // Requests that make this side send or release count only from the
    // link's own endpoint.
    auto fromPeer = [&] { return !fromUrl || !fromPort || Is(*fromUrl, *fromPort); };
    switch (data[0]) {
    case kData: return ReadData(data, n, false, Now());
    case kResendFrom:
        if (n >= 5 && fromPeer()) AnswerResend(Read32(data + 1), kAnswerBurst);
        return true;
    case kAck:
        if (n >= 5 && fromPeer()) Acknowledged(Read32(data + 1));
        return true;
    case kResendRange:
        if (n >= 9 && fromPeer()) AnswerResend(Read32(data + 1), std::min(Read32(data + 5), kAnswerBurst));
        return true;
    case kHolepunch: Log("Rel", services.debugRel, "Got holepunch from " + Print()); return true;
    case kHello:
    case kHelloReply:
        if (data[0] == kHello) {
            Log("State", services.debugState, "Got UDP hi from " + Print());
            SendControl(kHelloReply, nullptr, 0);
        } else {
            Log("State", services.debugState, "Got UDP hi2 from " + Print());
        }
        if (wantsRtt) {
            wantsRtt = false;
            Log("State", services.debugState, "Sent an RTT to " + Print());
            if (services.roundTripPacket) {
                Bytes rttPacket = services.roundTripPacket(*this);
                Send(rttPacket.data(), rttPacket.size());
            }
        }
        return true;
    default:
        Log("Rel", services.debugRel, "Got weird packet (id " + std::to_string(data[0]) + ") from " + Print());
        return false;
    }
}

// `arrived`: when the packet arrived (a held one earlier than now).
bool Link::ReadData(const uint8_t* data, size_t size, bool held, int64_t arrived) {
    if (size < 11) {
        lastReceiveTime = lastResendRequestTime = Now();
        Log("Rel", services.debugRel, "Header checksum mismatch on a packet of " + std::to_string(size) + " bytes");
        return false;
    }
    uint32_t seq = Read32(data + 1);
    uint32_t length = Read32(data + 5);
    uint16_t stored = uint16_t(data[9] | data[10] << 8), computed = Crc16(data, 9);
    if (stored != computed) {
        lastReceiveTime = lastResendRequestTime = Now();
        Log("Rel", services.debugRel,
            "Header checksum mismatch (" + std::to_string(stored) + "\\" + std::to_string(computed) + ") on #" +
                std::to_string(seq));
        return false;
    }
    if (!held && !Believable(seq)) return false;
    lastReceiveTime = lastResendRequestTime = Now();
    bool more = (length & kMoreFollows) != 0;
    length &= ~kMoreFollows;
    // A length that disagrees with the datagram's size takes the data
    // check's road: nothing past what arrived is read.
    int32_t storedData = 0, computedData = 0;
    bool sound = length <= kFragment && size_t(length) + kPacketOverhead == size;
    if (sound) {
        storedData = int32_t(Read32(data + 11 + length));
        computedData = Crc32(data + 11, length);
        sound = storedData == computedData;
    }
    if (!sound) {
        Log("Rel", services.debugRel,
            "Data checksum mismatch (" + std::to_string(storedData) + "\\" + std::to_string(computedData) + ") on #" +
                std::to_string(seq));
        uint32_t words[2] = {seq, 1};
        SendControl(kResendRange, words, 2);
        return false;
    }
    const uint64_t print = uint64_t(Read32(data + 5)) << 32 | uint32_t(storedData);
    if (seq < recvSeq && !TakeAgain(seq, print)) {
        // A copy of what arrived before: the sender missed our acknowledgement.
        ackDue = true;
        return false;
    }
    if (seq != recvSeq) {
        if (seq > recvSeq && !held) {
            Hold(seq, data, size, arrived);
            if (more && heldPackets.count(seq)) Vouch(seq);
        }
        return false;
    }
    if (more) Vouch(seq);
    // Taken in before, and again now from a number in doubt: once is enough.
    auto before = seq < retakeEnd ? std::find_if(recent.begin(), recent.end(), [&](const Recent& r) { return r.seq == seq; })
                                  : recent.end();
    const bool again = before != recent.end();
    if (again && before->print == print) {
        ++recvSeq;
        ackDue = true;
    } else {
        if (again) recent.erase(before);
        recent.push_back({seq, arrived, print, again});
        if (recent.size() > kRecentPackets) recent.pop_front();
        doubting = doubting || InDoubt(recent.back());
        Deliver(data + 11, length, more);
    }
    // Taken in again up to numbers already settled: those are the peer's.
    while (!destroyed && recvSeq < retakeEnd) {
        const Recent* next = RecentOf(recvSeq);
        if (!next || !next->settled) break;
        ++recvSeq;
    }
    if (!destroyed) TakeHeld();
    return true;
}

double Link::PacketsPerMs() const { return std::max(services.frameRate, 1.0) * kPacketsPerFrame / 1000; }

// Up to what the upkeep last found acknowledgeable, a burst more, and what
// the peer can have sent since: at the frame rate, and one for each packet
// this side sent it (the round trip answers each, and a lockstep peer's
// states keep pace with this side's); never further than packets are held.
// A packet kept that says more of its message follows vouches for the
// numbers up to the most packets a message has, until its message ends
// (held only as far as any packet is), unless packets may be in doubt:
// those must stay few enough to be remembered.
bool Link::Believable(uint32_t seq) {
    const int64_t now = Now();
    const double limit = std::min(double(ackedSeq) + kBelievedAhead + PacketsPerMs() * (double(now) - ackedTime) +
                                      double(sendSeq - ackedSends),
                                  double(recvSeq) + kHoldAhead);
    if (double(seq) <= limit) return true;
    if (!doubting && int64_t(seq) <= vouchedTo) return true;
    // One line for a burst: no further line while they keep coming.
    if (pastLast < now - 1000)
        Log("Warning", services.debugWarnings,
            "Dropped packets from " + Print() + " numbered past what it can have sent (#" + std::to_string(seq) +
                ", believed up to #" + std::to_string(int64_t(limit)) + ")");
    pastLast = now;
    Suspect(now);
    return false;
}

// Packets that cannot be the peer's arrived: those taken in around them
// are in doubt. True when this begins a new run of them.
bool Link::Suspect(int64_t now) {
    const bool fresh = doubtLast < now - 1000;
    if (fresh) {
        doubtFirst = now;
        // What was acknowledged already may be gone from the peer: it
        // cannot settle it, and it came before the run.
        for (Recent& r : recent)
            if (int64_t(r.seq) <= sentAckSeq) r.settled = true;
    }
    doubtLast = now;
    doubting = true;
    return fresh;
}

void Link::Vouch(uint32_t seq) { vouchedTo = std::max<int64_t>(vouchedTo, int64_t(seq) + kMessagePackets - 1); }

// Taken in around a run of packets that cannot be the peer's, and not yet settled.
bool Link::InDoubt(const Recent& r) const {
    return !r.settled && doubtLast != INT64_MIN && r.at >= doubtFirst - kDoubtMs && r.at <= doubtLast + kDoubtMs;
}

Link::Recent* Link::RecentOf(uint32_t seq) {
    for (Recent& r : recent)
        if (r.seq == seq) return &r;
    return nullptr;
}

// A copy of a packet taken in: one in doubt is settled by it. When it
// differs, what was taken in under its number was not the peer's: the
// peer's packets are taken in again, in order, from the oldest still in
// doubt (the copy waits among the held ones when that is older). The
// peer's copies never differ, so one that does is a sign of forged
// packets as a number past belief is (a forged run that begins below the
// receive number shows itself so, and a message under way vouches for
// the rest of it).
bool Link::TakeAgain(uint32_t seq, uint64_t print) {
    Recent* r = RecentOf(seq);
    if (!r) return false;
    if (r->print != print && !InDoubt(*r) && Suspect(Now()))
        Log("Warning", services.debugWarnings,
            "Packets from " + Print() + " arrive under numbers taken in already, with other contents (#" + std::to_string(seq) + ")");
    if (!InDoubt(*r)) return false;
    if (r->print == print) {
        r->settled = true;
        return false;
    }
    uint32_t from = seq;
    for (const Recent& e : recent)
        if (InDoubt(e) && e.seq < from) from = e.seq;
    if (from == seq) r->settled = true;
    const Recent* before = RecentOf(from - 1);
    Log("Warning", services.debugWarnings,
        "Taking packets from " + Print() + " in again from #" + std::to_string(from) + ": what arrived under their numbers was not its own");
    retakeEnd = std::max(retakeEnd, recvSeq);
    recvSeq = from;
    vouchedTo = -1;
    while (!continued.empty() && continued.back().first >= from) continued.pop_back();
    if (!continued.empty() && continued.back().second >= from) continued.back().second = from - 1;
    upkeepSeq = std::min(upkeepSeq, from);
    receiving = false;
    recvBuffer.clear();
    discarding = before && (before->print >> 63) != 0;   // the rest of a message begun before
    return true;
}

// The packets taken in that may be acknowledged: up to the last, but none
// of a run of more than kBurstPackets taken in since the last upkeep
// (a forged run shows itself by the unbelievable packets that come with
// it before it is acknowledged), and none from the first in doubt on (the
// peer sends those again until a copy settles them); -1 for none. A link
// that parts acknowledges all.
int64_t Link::Acknowledgeable(bool parting) {
    uint32_t upTo = recvSeq - 1;
    if (parting) return recvSeq == 0 ? -1 : int64_t(upTo);
    if (recvSeq - upkeepSeq > kBurstPackets && recvSeq > upkeepSeq) upTo = upkeepSeq - 1;
    if (doubting) {
        bool any = false;
        for (const Recent& r : recent) {
            if (!InDoubt(r)) continue;
            any = true;
            if (r.seq <= upTo) upTo = r.seq - 1;
        }
        // Once the window has passed and nothing is left in doubt.
        doubting = any || Now() <= doubtLast + kDoubtMs;
    }
    return recvSeq == 0 || upTo + 1 == 0 ? -1 : int64_t(upTo);
}

// Belief counts from what the upkeep last found acknowledgeable, less
// what the packets since took of this side's sends and then of time: a
// number that goes further moves nothing (packets believed on the burst
// leave time owed, so a run split over many upkeeps gains no burst each
// time), and while a gap holds the receive number what the peer can have
// sent grows. What the peer did not use counts at most kBankMs and
// kBelievedAhead sends; packets that continued a message take nothing.
void Link::Anchor(int64_t upTo, int64_t now) {
    if (upTo <= ackedSeq) return;
    uint32_t used = uint32_t(upTo - ackedSeq);
    while (!continued.empty() && int64_t(continued.front().first) <= upTo) {
        auto& run = continued.front();
        const int64_t from = std::max<int64_t>(run.first, ackedSeq + 1), to = std::min<int64_t>(run.second, upTo);
        if (to >= from) used -= std::min(used, uint32_t(to - from + 1));
        if (int64_t(run.second) > upTo) {
            run.first = uint32_t(upTo + 1);
            break;
        }
        continued.pop_front();
    }
    const uint32_t bySends = std::min(used, sendSeq - ackedSends);
    ackedSends = std::max(ackedSends + bySends, sendSeq - std::min(sendSeq, kBelievedAhead));
    ackedTime = std::max(ackedTime + double(used - bySends) / PacketsPerMs(), double(now - kBankMs));
    ackedSeq = upTo;
}

void Link::Acknowledge(int64_t now, bool parting) {
    lastAckTime = now;
    const int64_t upTo = Acknowledgeable(parting);
    // What is held back goes with a later upkeep.
    ackDue = upTo + 1 < int64_t(recvSeq);
    if (upTo < 0) return;
    const uint32_t word = uint32_t(upTo);
    sentAckSeq = std::max(sentAckSeq, upTo);
    SendControl(kAck, &word, 1);
}

void Link::Hold(uint32_t seq, const uint8_t* data, size_t size, int64_t arrived) {
    // Bounded: a peer cannot make the link keep more than it plausibly needs.
    if (seq - recvSeq > kHoldAhead || heldPackets.count(seq) || heldBytes + size > kHoldBytes) return;
    heldPackets.emplace(seq, Held{Bytes(data, data + size), arrived});
    heldBytes += size;
}

// Takes up held packets while the next one in sequence is there.
void Link::TakeHeld() {
    while (!destroyed) {
        auto it = heldPackets.find(recvSeq);
        if (it == heldPackets.end()) return;
        Bytes packet = std::move(it->second.bytes);
        const int64_t arrived = it->second.at;
        heldBytes -= packet.size();
        heldPackets.erase(it);
        uint32_t before = recvSeq;
        ReadData(packet.data(), packet.size(), true, arrived);
        if (recvSeq == before) return;
    }
}

void Link::Deliver(const uint8_t* bytes, size_t length, bool more) {
    const uint32_t seq = recvSeq++;
    ackDue = true;
    if (discarding) {
        discarding = more;
        return;
    }
    if (receiving) {
        if (!continued.empty() && continued.back().second + 1 == seq) ++continued.back().second;
        else continued.emplace_back(seq, seq);
        // Bounded: what no longer fits is counted against belief.
        if (continued.size() > kContinuedRuns) continued.pop_front();
    } else {
        recvBuffer.clear();
        recvOffset = 0;
        receiving = true;
    }
    if (recvOffset + length > kMessageLimit) {
        // An overlong message is dropped whole, to its last packet.
        Log("Warning", services.debugWarnings, "Message over the limit from " + Print());
        receiving = false;
        recvBuffer.clear();
        discarding = more;
        return;
    }
    recvBuffer.resize(recvOffset + length);
    memcpy(recvBuffer.data() + recvOffset, bytes, length);
    recvOffset += length;
    if (more) return;
    receiving = false;
    // Only what is held early vouches further now.
    vouchedTo = -1;
    for (const auto& [number, h] : heldPackets)
        if (Read32(h.bytes.data() + 5) & kMoreFollows) Vouch(number);
    Bytes message = std::move(recvBuffer);
    recvBuffer.clear();
    if (controller >= kControllerCurrent && controller <= kControllerPre) {
        if (services.onMessage) services.onMessage(*this, message.data(), message.size());
    } else {
        Log("Warning", services.debugWarnings, Text(controller) + " is not a known handler.");
    }
}

// ---- Answers --------------------------------------------------------------------------------

void Link::AnswerResend(uint32_t from, uint32_t count) {
    uint32_t start = from < firstSentSeq ? firstSentSeq : from;
    uint32_t newest = firstSentSeq + uint32_t(sentPackets.size());
    if (start >= newest || count == 0) return;
    uint32_t end = std::min(newest, start + count);
    // Joined to an answer the budget holds back already.
    if (resendNext < resendEnd) {
        resendNext = std::min(resendNext, start);
        resendEnd = std::max(resendEnd, end);
    } else {
        resendNext = start;
        resendEnd = end;
    }
    ContinueResends();
}

void Link::SampleRoundTrip(int64_t ms) {
    double sample = double(std::max<int64_t>(ms, 0));
    if (ackRtt < 0) {
        ackRtt = sample;
        ackRttVariation = sample / 2;
        return;
    }
    ackRttVariation = 0.75 * ackRttVariation + 0.25 * std::fabs(ackRtt - sample);
    ackRtt = 0.875 * ackRtt + 0.125 * sample;
}

int64_t Link::RetransmitTimeout() const {
    double base = ackRtt < 0 ? double(kRetransmitUnmeasuredMs) : ackRtt + 4 * ackRttVariation;
    base = std::min(std::max(base, double(kRetransmitMinMs)), double(kRetransmitMaxMs));
    return std::min(int64_t(base) << retransmitBackoff, kRetransmitMaxMs);
}

// The oldest kept packets again, once the time-out passed without progress:
// a lost packet with nothing sent after it, or a lost request for it, would
// otherwise wait for the peer's resend request after its silence. What the
// peer still misses after them it asks for itself.
void Link::Retransmit(int64_t now) {
    if (!peerAcks || sentPackets.empty() || now - retransmitTime <= RetransmitTimeout()) return;
    retransmitTime = now;
    if (RetransmitTimeout() < kRetransmitMaxMs) ++retransmitBackoff;
    AnswerResend(firstSentSeq, kRetransmitBurst);
}

void Link::ContinueResends() {
    int64_t now = Now();
    if (now - resendWindowStart >= 1000) {
        resendWindowStart = now;
        resendsInWindow = 0;
    }
    if (resendNext < firstSentSeq) resendNext = firstSentSeq;
    resendEnd = std::min(resendEnd, firstSentSeq + uint32_t(sentPackets.size()));
    while (resendNext < resendEnd && resendsInWindow < kResendsPerSecond) {
        const Bytes& packet = sentPackets[resendNext - firstSentSeq];
        if (!SendRaw(packet.data(), packet.size())) break;
        sentTimes[resendNext - firstSentSeq] = -1;
        ++resendNext;
        ++resendsInWindow;
    }
}

void Link::Acknowledged(uint32_t upTo) {
    // Nothing past what was sent can have arrived.
    if (upTo >= sendSeq || upTo < firstSentSeq || sentPackets.empty()) return;
    // The newest packet it covers times the round trip, unless one of them
    // went twice (which copy arrived is unknown).
    bool timed = true;
    int64_t sentAt = -1;
    while (!sentPackets.empty() && firstSentSeq <= upTo) {
        sentAt = sentTimes.front();
        timed = timed && sentAt >= 0;
        sentPackets.pop_front();
        sentTimes.pop_front();
        ++firstSentSeq;
    }
    int64_t now = Now();
    if (timed) SampleRoundTrip(now - sentAt);
    peerAcks = true;
    retransmitTime = now;
    retransmitBackoff = 0;
    // A packet the peer has is no longer waiting to go.
    while (!sendQueue.empty() && sendQueue.front() < firstSentSeq) sendQueue.pop_front();
}

// ---- Upkeep ---------------------------------------------------------------------------------

void Link::Update() {
    if (destroyed) return;
    while (!sendQueue.empty()) {
        uint32_t seq = sendQueue.front();
        if (seq >= firstSentSeq) {
            const Bytes& packet = sentPackets[seq - firstSentSeq];
            if (!SendRaw(packet.data(), packet.size())) break;
        }
        sendQueue.pop_front();
    }
    ContinueResends();
    int64_t now = Now();
    // Between two upkeeps a burst cannot move what is believed.
    Anchor(Acknowledgeable(), now);
    if (ackDue && recvSeq > 0 && now - lastAckTime >= kAckIntervalMs) Acknowledge(now);
    upkeepSeq = recvSeq;
    Retransmit(now);
    if (requestResends && (recvSeq > 1 || !heldPackets.empty()) && double(now - lastReceiveTime) > rtt * 2 + 50 &&
        lastResendRequestTime < now - 500) {
        Log("Rel", services.debugRel, "Asking " + Print() + " to send packets #" + std::to_string(recvSeq) + "+ again.");
        lastResendRequestTime = now;
        SendControl(kResendFrom, &recvSeq, 1);
        return;
    }
    // A gap is asked for once per value of recvSeq, and again while it
    // stays open: a lost request would otherwise stall the link for good
    // while data keeps arriving behind the gap.
    bool stillOpen = lastGapRequestSeq == int64_t(recvSeq) && double(now - lastGapRequestTime) > std::max(rtt * 2 + 50, 500.0);
    if (!heldPackets.empty() && (lastGapRequestSeq != int64_t(recvSeq) || stillOpen)) {
        uint32_t top = heldPackets.rbegin()->first;
        std::string range = top - 1 != recvSeq
                                ? "s #" + std::to_string(recvSeq) + "-" + std::to_string(top - 1) + "."
                                : " #" + std::to_string(recvSeq) + ".";
        Log("Rel", services.debugRel, "Asking " + Print() + " to send packet" + range);
        lastGapRequestSeq = recvSeq;
        lastGapRequestTime = now;
        uint32_t words[2] = {recvSeq, top - recvSeq};
        SendControl(kResendRange, words, 2);
    }
}

void Link::ResendKept(size_t count) {
    if (destroyed) return;
    for (size_t i = 0; i < count && i < sentPackets.size(); ++i)
        if (SendRaw(sentPackets[i].data(), sentPackets[i].size())) sentTimes[i] = -1;
}

void Link::Destroy(bool sendLeaving, uint32_t frame) {
    if (destroyed) {
        Log("Warning", services.debugWarnings, "Trying to destroy a Link for a second time.");
        return;
    }
    Log("State", services.debugState, "Closing " + Print());
    if (sendLeaving) {
        // A parting link acknowledges what arrived, so that the peer stops
        // waiting on it (its last message may be what ends this link).
        if (ackDue && recvSeq > 0) Acknowledge(Now(), true);
        uint8_t leaving[5] = {kLeaving};
        Write32(leaving + 1, frame);
        Send(leaving, sizeof leaving);
    }
    destroyed = true;
    sentPackets.clear();
    sentTimes.clear();
    sendQueue.clear();
    heldPackets.clear();
    heldBytes = 0;
    recent.clear();
    continued.clear();
    recvBuffer.clear();
    recvBuffer.shrink_to_fit();
    receiving = false;
}

}  // namespace zqlink
