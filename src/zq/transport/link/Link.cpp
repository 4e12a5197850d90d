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

bool Link::Send(const uint8_t* message, size_t size) {
    bool result = true;
    for (size_t offset = 0; offset < size;) {
        size_t n = std::min(size - offset, kFragment);
        Bytes packet(n + kPacketOverhead);
        packet[0] = kData;
        uint32_t seq = sendSeq++;
        Write32(&packet[1], seq);
        Write32(&packet[5], offset + n < size ? uint32_t(n) | 0x80000000u : uint32_t(n));
        uint16_t header = Crc16(packet.data(), 9);
        packet[9] = uint8_t(header);
        packet[10] = uint8_t(header >> 8);
        memcpy(&packet[11], message + offset, n);
        Write32(&packet[11 + n], uint32_t(Crc32(message + offset, n)));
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
    case kData: return ReadData(data, n, false);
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

bool Link::ReadData(const uint8_t* data, size_t size, bool held) {
    lastReceiveTime = lastResendRequestTime = Now();
    if (size < 11) {
        Log("Rel", services.debugRel, "Header checksum mismatch on a packet of " + std::to_string(size) + " bytes");
        return false;
    }
    uint32_t seq = Read32(data + 1);
    uint32_t length = Read32(data + 5);
    uint16_t stored = uint16_t(data[9] | data[10] << 8), computed = Crc16(data, 9);
    if (stored != computed) {
        Log("Rel", services.debugRel,
            "Header checksum mismatch (" + std::to_string(stored) + "\\" + std::to_string(computed) + ") on #" +
                std::to_string(seq));
        return false;
    }
    bool more = (length & 0x80000000u) != 0;
    length &= 0x7FFFFFFFu;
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
    if (seq != recvSeq) {
        if (seq > recvSeq && !held) Hold(seq, data, size);
        // A copy of what arrived before: the sender missed our acknowledgement.
        if (seq < recvSeq) ackDue = true;
        return false;
    }
    Deliver(data + 11, length, more);
    if (!destroyed) TakeHeld();
    return true;
}

void Link::Hold(uint32_t seq, const uint8_t* data, size_t size) {
    // Bounded: a peer cannot make the link keep more than it plausibly needs.
    if (seq - recvSeq > kHoldAhead || heldPackets.count(seq) || heldBytes + size > kHoldBytes) return;
    heldPackets.emplace(seq, Bytes(data, data + size));
    heldBytes += size;
}

// Takes up held packets while the next one in sequence is there.
void Link::TakeHeld() {
    while (!destroyed) {
        auto it = heldPackets.find(recvSeq);
        if (it == heldPackets.end()) return;
        Bytes packet = std::move(it->second);
        heldBytes -= packet.size();
        heldPackets.erase(it);
        uint32_t before = recvSeq;
        ReadData(packet.data(), packet.size(), true);
        if (recvSeq == before) return;
    }
}

void Link::Deliver(const uint8_t* bytes, size_t length, bool more) {
    ++recvSeq;
    ackDue = true;
    if (discarding) {
        discarding = more;
        return;
    }
    if (!receiving) {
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
    if (ackDue && recvSeq > 0 && now - lastAckTime >= kAckIntervalMs) {
        ackDue = false;
        lastAckTime = now;
        uint32_t upTo = recvSeq - 1;
        SendControl(kAck, &upTo, 1);
    }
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
        if (ackDue && recvSeq > 0) {
            uint32_t upTo = recvSeq - 1;
            SendControl(kAck, &upTo, 1);
        }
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
    recvBuffer.clear();
    recvBuffer.shrink_to_fit();
    receiving = false;
}

}  // namespace zqlink
