// Network sessions on UDP (kplatform/net_session.h): connections, ordering and resending
// come from the transport library; this file is the session on top of it: who is a
// member, the host's relay with the sender stamped from the connection, the player lists,
// the system messages and the session enquiries. Every packet is checked whole before
// use; anything malformed, oversized or from a non-member is dropped.
#include "kplatform/net_session.h"

#include <enet/enet.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "net/net_wire.h"

namespace kp {
namespace {

using namespace wire;

// Control carries hello, welcome, refusal, joined and left packets and reliable raw packets; the
// message channel carries game messages and unreliable raw packets.
constexpr uint8_t kControlChannel = 0, kMessageChannel = 1;
constexpr size_t kChannels = 2;
constexpr enet_uint32 kConnectMark = 0x4B56524Cu;  // every connection of ours carries it
// The host counts in the roster, so at most kNetMaxPlayers - 1 connections become members. The
// extra slots let a surplus connection in far enough to be sent kRefusedFull, rather than being
// turned away by the transport.
constexpr size_t kPeerSlots = kNetMaxPlayers + 2;  // room to refuse the one too many
constexpr uint32_t kHostId = 1;
constexpr uint32_t kHelloWaitMs = 5000;           // a connection that never says hello is dropped
constexpr uint32_t kTimeoutMinMs = 5000, kTimeoutMaxMs = 10000;
// Caps one service turn, so a flood of events cannot hold the mutex while the stranger check and
// the flush never run.
constexpr int kEventsPerTurn = 256;

bool transport_ready() {
  // Initialised once, on first use by any thread; a failure is kept and never retried.
  static const bool ok = enet_initialize() == 0;
  return ok;
}

// Peer timeouts, and no throttle: unguaranteed messages are lost only by the network,
// never dropped on purpose by the sender when round trips vary.
void tune(ENetPeer* peer) {
  // A limit of 0 lets the transport use its default retry count; the minimum and maximum bound how
  // long an unanswering peer is kept.
  enet_peer_timeout(peer, 0, kTimeoutMinMs, kTimeoutMaxMs);
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

bool resolve(const std::string& address, uint16_t port, ENetAddress* out) {
  out->port = port;
  // An empty address means broadcast, which enquiries use; join rejects an empty address before it
  // gets here.
  if (address.empty()) {
    out->host = ENET_HOST_BROADCAST;
    return true;
  }
  return enet_address_set_host(out, address.c_str()) == 0;
}

// Layout: kind as 4 bytes, least significant first, then id the same way, then the name and a NUL.
// Id 2 with name "p1" gives kind's 4 bytes, then 02 00 00 00, 'p', '1', 0.
NetMessage system_message(uint32_t kind, uint32_t id, const std::string& name) {
  NetMessage m;
  m.system = true;
  for (uint32_t x : {kind, id})
    for (int i = 0; i < 4; i++) m.bytes.push_back(static_cast<uint8_t>(x >> (8 * i)));
  m.bytes.insert(m.bytes.end(), name.begin(), name.end());
  m.bytes.push_back(0);
  return m;
}

}  // namespace

// Shared state of a session, owned by its NetSession. After start() the service thread and the
// public methods both use it under mutex; before that only the creating thread does.
struct NetSession::Impl {
  ENetHost* host = nullptr;
  ENetPeer* server = nullptr;  // a player's connection to its host
  NetAppId app{};
  std::string session_name;
  bool is_host = false;
  uint32_t self = 0;

  mutable std::mutex mutex;
  std::map<uint32_t, std::string> roster;      // every player, the local one included
  // Only the host fills members and strangers, and a connection is in at most one of them. A
  // stranger's value is its connect time on the transport's clock.
  std::map<ENetPeer*, uint32_t> members;       // host: connections that said hello
  std::map<ENetPeer*, enet_uint32> strangers;  // host: connected, not yet members
  // The host is kHostId; joiners count up from the next id, and ids are never reused within a
  // session.
  uint32_t next_id = kHostId + 1;
  std::deque<NetMessage> queue;
  size_t queued_bytes = 0;
  // Set only on a player, when its host connection drops; from then on sends fail with
  // connection_lost.
  bool lost = false;

  std::atomic<bool> stop{false};
  std::thread thread;

  void enqueue(NetMessage m) {
    if (queued_bytes + m.bytes.size() > kNetMaxQueued) return;  // a flood loses its newest
    // Only payload bytes are counted, so the limit bounds the memory held for the game, not the
    // number of messages.
    queued_bytes += m.bytes.size();
    queue.push_back(std::move(m));
  }

  // A packet the transport did not take is still ours and is destroyed here; one it took is freed
  // by the transport once sent.
  static void send(ENetPeer* peer, uint8_t channel, const std::vector<uint8_t>& bytes, bool reliable) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
  }
  // One packet to every member but `except`.
  void send_to_members(const uint8_t* data, size_t size, uint8_t channel, bool reliable, ENetPeer* except) {
    // One packet is shared by all members, and each enet_peer_send takes a reference. It is
    // destroyed here only when no member took it, as when `except` is the only member.
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    for (auto& [peer, id] : members)
      if (peer != except) enet_peer_send(peer, channel, packet);
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  }

  void refuse(ENetPeer* peer, uint32_t reason) {
    // Queued before the disconnect, and disconnect_later lets it go out first.
    send(peer, kControlChannel, make_refused(reason), true);
    strangers.erase(peer);
    enet_peer_disconnect_later(peer, 0);
  }

  // Host: a stranger's hello makes it a member, or gets it refused.
  void host_hello(ENetPeer* peer, const uint8_t* data, size_t size) {
    std::string name;
    bool same_app = false;
    // The application is checked before the name, so a hello from another game gets
    // kRefusedApplication even when it is also malformed.
    bool ok = read_hello(data, size, app, &same_app, &name);
    if (!same_app) return refuse(peer, kRefusedApplication);
    if (!ok) return refuse(peer, kRefusedName);
    // roster includes the host, so the host plus kNetMaxPlayers - 1 members fill a session.
    if (static_cast<int>(roster.size()) >= kNetMaxPlayers) return refuse(peer, kRefusedFull);
    uint32_t id = next_id++;
    strangers.erase(peer);
    members[peer] = id;
    roster[id] = name;

    // The newcomer gets its id and the full roster, the other members hear only of the one who
    // joined, and the host's own game learns of it through the queue.
    send(peer, kControlChannel, make_welcome(id, roster), true);
    Bytes joined = make_joined(id, name);
    send_to_members(joined.data(), joined.size(), kControlChannel, true, peer);
    enqueue(system_message(kNetSystemPlayerJoined, id, name));
  }

  // Host: a member's message, sender stamped from its connection, kept and relayed.
  void host_message(ENetPeer* peer, uint32_t sender, uint8_t* data, size_t size) {
    uint32_t claimed;
    if (!read_message(data, size, &claimed)) return;
    // Bytes 1 to 4 hold the sender id, least significant first. Whatever the member claimed is
    // overwritten with the id of its connection, so no player can speak as another.
    data[1] = static_cast<uint8_t>(sender);
    data[2] = static_cast<uint8_t>(sender >> 8);
    data[3] = static_cast<uint8_t>(sender >> 16);
    data[4] = static_cast<uint8_t>(sender >> 24);
    // The relay goes unreliably to every member except the author, who gets no echo of its own
    // message.
    send_to_members(data, size, kMessageChannel, false, peer);
    NetMessage m;
    m.sender = sender;
    m.sender_name = roster[sender];
    m.bytes.assign(data + kMessageHeader, data + size);
    enqueue(std::move(m));
  }

  void host_receive(ENetPeer* peer, uint8_t channel, uint8_t* data, size_t size) {
    if (size == 0) return;
    auto member = members.find(peer);
    if (member == members.end()) {
      // Until a connection is a member, it may send only a hello, on the control channel. Anything
      // else is ignored, and a hello after a refusal finds it no longer a stranger.
      if (channel == kControlChannel && data[0] == kHello && strangers.count(peer)) host_hello(peer, data, size);
      return;
    }
    // From members, only game messages on the message channel are taken; every other packet is
    // dropped.
    if (channel == kMessageChannel && data[0] == kMessage) host_message(peer, member->second, data, size);
  }

  void host_disconnect(ENetPeer* peer) {
    strangers.erase(peer);
    auto member = members.find(peer);
    // A stranger leaving needs no notice, since nobody was told it came.
    if (member == members.end()) return;
    uint32_t id = member->second;
    std::string name = roster[id];
    members.erase(member);
    roster.erase(id);
    Bytes left = make_left(id);
    // The remaining members are told reliably; the departed one is already erased, so it is not
    // sent to.
    send_to_members(left.data(), left.size(), kControlChannel, true, nullptr);
    enqueue(system_message(kNetSystemPlayerLeft, id, name));
  }

  // A player relies on the host's stamps. Messages need a sender in the roster, joined and left
  // notices change the roster, and anything about the player itself is ignored.
  void player_receive(const uint8_t* data, size_t size) {
    uint32_t id;
    std::string name;
    if (read_message(data, size, &id)) {
      auto who = roster.find(id);
      if (id == self || who == roster.end()) return;
      NetMessage m;
      m.sender = id;
      m.sender_name = who->second;
      m.bytes.assign(data + kMessageHeader, data + size);
      enqueue(std::move(m));
    } else if (read_joined(data, size, &id, &name)) {
      if (id == self || roster.count(id)) return;
      roster[id] = name;
      enqueue(system_message(kNetSystemPlayerJoined, id, name));
    } else if (read_left(data, size, &id)) {
      auto who = roster.find(id);
      if (id == self || who == roster.end()) return;
      name = who->second;
      roster.erase(who);
      enqueue(system_message(kNetSystemPlayerLeft, id, name));
    }
  }

  void handle(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Only a host accepts connections, and only those made with kConnectMark. A player's
        // single connection is made in join, before this thread runs.
        if (!is_host || ev.data != kConnectMark) {
          enet_peer_disconnect_now(ev.peer, 0);
          break;
        }
        tune(ev.peer);
        // The connect time starts the hello wait that drop_silent_strangers checks.
        strangers[ev.peer] = enet_time_get();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        // A player listens only to its host, and packets from any other peer are ignored. In every
        // case the packet is destroyed below.
        if (is_host)
          host_receive(ev.peer, ev.channelID, ev.packet->data, ev.packet->dataLength);
        else if (ev.peer == server)
          player_receive(ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (is_host) {
          host_disconnect(ev.peer);
        } else if (ev.peer == server && !lost) {
          // Reported once. lost makes later sends return connection_lost, and the host id names
          // who was lost.
          lost = true;
          server = nullptr;
          enqueue(system_message(kNetSystemSessionLost, kHostId, ""));
        }
        break;
      default:
        break;
    }
  }

  void drop_silent_strangers() {
    enet_uint32 now = enet_time_get();
    for (auto it = strangers.begin(); it != strangers.end();) {
      // The unsigned difference survives the clock's wrap: a connect at 4294967000 and a current
      // time of 200 give 496 ms.
      if (now - it->second > kHelloWaitMs) {
        // disconnect_now raises no disconnect event for this peer, so it is erased here directly.
        enet_peer_disconnect_now(it->first, 0);
        it = strangers.erase(it);
      } else {
        ++it;
      }
    }
  }

  void service() {
    std::lock_guard<std::mutex> lock(mutex);
    ENetEvent ev;
    // Timeout 0 takes only events already waiting, so the mutex is never held while blocking.
    for (int i = 0; i < kEventsPerTurn && enet_host_service(host, &ev, 0) > 0; i++) handle(ev);
    if (is_host) drop_silent_strangers();
    // Sends what handling queued, such as welcomes, relays and refusals, without waiting for the
    // next turn.
    enet_host_flush(host);
  }

  void run() {
    while (!stop.load()) {
      service();
      enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
      // Waits up to 5 ms for data outside the lock, so public calls get the mutex between turns.
      enet_socket_wait(host->socket, &wait, 5);
    }
  }
};

namespace {

// Set only on a host's service thread. The intercept runs inside enet_host_service there, under
// the session mutex, so reading the roster needs no further locking.
thread_local NetSession::Impl* g_answering = nullptr;

// The host answers session questions on its own port, before the transport sees them.
int ENET_CALLBACK answer_question(ENetHost* host, ENetEvent*) {
  NetSession::Impl* s = g_answering;
  // Returning 0 hands the datagram to the transport as usual; 1 marks it as consumed.
  if (!s || !is_question(host->receivedData, host->receivedDataLength, s->app)) return 0;
  // The player total counts the host.
  Bytes a = make_answer(s->app, static_cast<int>(s->roster.size()), kNetMaxPlayers, s->session_name);
  ENetBuffer buffer;
  buffer.data = a.data();
  buffer.dataLength = a.size();
  enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
  return 1;
}

ENetHost* make_transport(const ENetAddress* address, size_t peers) {
  if (!transport_ready()) return nullptr;
  ENetHost* host = enet_host_create(address, peers, kChannels, 0, 0);
  // The transport refuses packets larger than one header plus the biggest message.
  if (host) host->maximumPacketSize = kMessageHeader + kNetMaxMessage;
  return host;
}

}  // namespace

NetSession::~NetSession() {
  if (!impl_) return;
  // The thread is stopped first, so nothing else touches the transport while it is torn down.
  // disconnect_now notifies peers at once, and the flush sends those notices before the host is
  // destroyed.
  impl_->stop = true;
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->host) {
    for (auto& [peer, id] : impl_->members) enet_peer_disconnect_now(peer, 0);
    for (auto& [peer, since] : impl_->strangers) enet_peer_disconnect_now(peer, 0);
    if (impl_->server) enet_peer_disconnect_now(impl_->server, 0);
    enet_host_flush(impl_->host);
    enet_host_destroy(impl_->host);
  }
}

void NetSession::start() {
  Impl* s = impl_.get();
  s->thread = std::thread([s] {
    // g_answering is thread_local, so it must be set on the new thread; players leave it null and
    // answer no enquiries.
    g_answering = s->is_host ? s : nullptr;
    s->run();
  });
}

std::unique_ptr<NetSession> NetSession::host(const NetAppId& app, const std::string& session_name,
                                             const std::string& player_name, uint16_t port, NetResult* result) {
  NetResult dummy;
  if (!result) result = &dummy;
  if (!net_name_valid(player_name)) {
    *result = NetResult::invalid_params;
    return nullptr;
  }
  std::unique_ptr<NetSession> s(new NetSession);
  s->impl_ = std::make_unique<Impl>();
  Impl& m = *s->impl_;
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = port;
  m.host = make_transport(&address, kPeerSlots);
  if (!m.host) {
    *result = NetResult::cant_create_session;
    return nullptr;
  }
  m.host->intercept = answer_question;
  ENetAddress bound;
  // port_ gets the port actually bound, which reports the system's choice when port is 0.
  // Returning nullptr here drops the session, whose destructor destroys the transport.
  if (enet_socket_get_address(m.host->socket, &bound) != 0) {
    *result = NetResult::cant_create_session;
    return nullptr;
  }
  m.app = app;
  m.session_name = session_name;
  m.is_host = true;
  m.self = kHostId;
  m.roster[kHostId] = player_name;
  s->is_host_ = true;
  s->port_ = bound.port;
  s->player_id_ = kHostId;
  // Started last, because the thread reads is_host and the roster from its first turn.
  s->start();
  *result = NetResult::ok;
  return s;
}

std::unique_ptr<NetSession> NetSession::join(const NetAppId& app, const std::string& address, uint16_t port,
                                             const std::string& player_name, uint32_t timeout_ms,
                                             NetResult* result) {
  NetResult dummy;
  if (!result) result = &dummy;
  ENetAddress to;
  // Only the player name and a non-empty address are checked here; the session name belongs to the
  // host.
  if (!net_name_valid(player_name) || address.empty() || !transport_ready() || !resolve(address, port, &to)) {
    *result = NetResult::invalid_params;
    return nullptr;
  }
  std::unique_ptr<NetSession> s(new NetSession);
  s->impl_ = std::make_unique<Impl>();
  Impl& m = *s->impl_;
  // One peer slot, because a player's only connection is to its host.
  m.host = make_transport(nullptr, 1);
  if (!m.host || !(m.server = enet_host_connect(m.host, &to, kChannels, kConnectMark))) {
    *result = NetResult::generic;
    return nullptr;
  }
  m.app = app;

  // Connect, say hello and wait for the welcome: one bounded wait on the transport's clock.
  const enet_uint32 start = enet_time_get();
  bool connected = false, said_hello = false;
  *result = NetResult::cant_create_player;
  ENetEvent ev;
  // The unsigned difference keeps the wait right even when the transport clock wraps during it.
  while (enet_time_get() - start < timeout_ms) {
    if (enet_host_service(m.host, &ev, 10) <= 0) continue;
    if (ev.type == ENET_EVENT_TYPE_CONNECT && ev.peer == m.server) {
      connected = true;
      tune(m.server);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      m.server = nullptr;
      // Only a disconnect with no refusal before it reports connection_lost.
      if (*result == NetResult::cant_create_player) *result = NetResult::connection_lost;
      return nullptr;
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      const uint8_t* d = ev.packet->data;
      size_t n = ev.packet->dataLength;
      uint32_t reason, self;
      Roster roster;
      // A refusal sets the result but the wait goes on; the host then disconnects, and the
      // disconnect branch keeps the refusal's reason.
      if (ev.channelID == kControlChannel && read_refused(d, n, &reason)) {
        *result = reason == kRefusedFull ? NetResult::session_full : NetResult::access_denied;
      } else if (ev.channelID == kControlChannel && read_welcome(d, n, &self, &roster) &&
                 roster[self] == player_name) {
        // Reached only when the welcome lists this player under its own id with the name it asked
        // for; any other welcome is ignored.
        m.self = self;
        m.roster = std::move(roster);
        enet_packet_destroy(ev.packet);
        s->player_id_ = self;
        // A player's port_ is the host port it joined.
        s->port_ = port;
        s->start();
        *result = NetResult::ok;
        return s;
      }
      enet_packet_destroy(ev.packet);
    }
    // The hello goes out once, in the same pass as the connect event, and is flushed at once
    // rather than on a later service call.
    if (connected && !said_hello) {
      Impl::send(m.server, kControlChannel, make_hello(app, player_name), true);
      enet_host_flush(m.host);
      said_hello = true;
    }
  }
  // Time ran out. The result holds cant_create_player or the refusal's reason, and dropping the
  // session disconnects from the host.
  return nullptr;
}

bool NetSession::connected() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Only a player can lose its session; for a host this stays true.
  return !impl_->lost;
}

int NetSession::player_count() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return static_cast<int>(impl_->roster.size());
}

bool NetSession::player_name(uint32_t id, std::string* name) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->roster.find(id);
  if (it == impl_->roster.end()) return false;
  if (name) *name = it->second;
  return true;
}

NetResult NetSession::send_to_others(const void* data, size_t size) {
  if (!data || size == 0) return NetResult::invalid_params;
  // The size check applies to the payload; the header from make_message comes on top, which
  // matches the transport's packet cap.
  if (size > kNetMaxMessage) return NetResult::send_too_big;
  // Built before the lock is taken. The host restamps the sender anyway when it relays.
  Bytes packet = make_message(player_id_, data, size);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  Impl& m = *impl_;
  if (m.lost) return NetResult::connection_lost;
  // A host sends to every member, and a player sends to its host, which relays. No copy goes into
  // the sender's own queue.
  if (m.is_host)
    m.send_to_members(packet.data(), packet.size(), kMessageChannel, false, nullptr);
  else
    Impl::send(m.server, kMessageChannel, packet, false);
  // Flushed now, so the message does not wait for the service thread's next turn.
  enet_host_flush(m.host);
  return NetResult::ok;
}

NetResult NetSession::send_raw(const void* data, size_t size, bool reliable) {
  if (!data || size == 0) return NetResult::invalid_params;
  std::vector<uint8_t> packet(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  Impl& m = *impl_;
  if (m.lost) return NetResult::connection_lost;
  // Reliable raw packets go on the control channel and unreliable ones on the message channel; no
  // header is added.
  uint8_t channel = reliable ? kControlChannel : kMessageChannel;
  if (m.is_host)
    m.send_to_members(packet.data(), packet.size(), channel, reliable, nullptr);
  else
    Impl::send(m.server, channel, packet, reliable);
  enet_host_flush(m.host);
  return NetResult::ok;
}

bool NetSession::receive(NetMessage* out) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  Impl& m = *impl_;
  if (m.queue.empty()) return false;
  // Subtracted before the move, which would leave the front message's bytes empty.
  m.queued_bytes -= m.queue.front().bytes.size();
  *out = std::move(m.queue.front());
  m.queue.pop_front();
  return true;
}

NetEnquiry::NetEnquiry() {
  if (!transport_ready()) return;
  ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (s == ENET_SOCKET_NULL) return;
  // Non-blocking, so a receive in poll never stalls. Broadcast is enabled so that an empty address
  // reaches the local network.
  enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
  enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
  socket_ = s;
}

NetEnquiry::~NetEnquiry() {
  if (socket_ != -1) enet_socket_destroy(static_cast<ENetSocket>(socket_));
}

bool NetEnquiry::ask(const NetAppId& app, const std::string& address, uint16_t port) {
  ENetAddress to;
  if (socket_ == -1 || !resolve(address, port, &to)) return false;
  Bytes q = make_question(app);
  ENetBuffer buffer;
  buffer.data = q.data();
  buffer.dataLength = q.size();
  // True only when the whole question went out in one datagram.
  return enet_socket_send(static_cast<ENetSocket>(socket_), &to, &buffer, 1) == static_cast<int>(q.size());
}

void NetEnquiry::poll(const NetAppId& app, uint32_t wait_ms, std::vector<NetSessionInfo>* found) {
  if (socket_ == -1) return;
  ENetSocket s = static_cast<ENetSocket>(socket_);
  const enet_uint32 start = enet_time_get();
  constexpr int kMostAnswers = 64;
  // Counts every datagram received, whether it parses or not, so a stream of junk also ends the
  // poll; otherwise the time limit ends it.
  for (int answers = 0; answers < kMostAnswers;) {
    enet_uint32 spent = enet_time_get() - start;
    if (spent >= wait_ms) break;
    enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
    // A failed or empty wait simply retries until the time runs out.
    if (enet_socket_wait(s, &wait, wait_ms - spent) != 0 || !(wait & ENET_SOCKET_WAIT_RECEIVE)) continue;
    // One byte beyond kNetEnquirySize lets an oversized datagram show as longer than any enquiry,
    // instead of being cut to an exact fit.
    uint8_t data[kNetEnquirySize + 1];
    ENetBuffer buffer;
    buffer.data = data;
    buffer.dataLength = sizeof data;
    ENetAddress from;
    int n = enet_socket_receive(s, &from, &buffer, 1);
    if (n <= 0) continue;
    answers++;
    NetSessionInfo info;
    if (!read_answer(data, static_cast<size_t>(n), app, &info)) continue;
    char ip[64];
    if (enet_address_get_host_ip(&from, ip, sizeof ip) != 0) continue;
    info.address = ip;
    // The address is where the answer came from, not anything the answer itself claims.
    info.port = from.port;
    // Results are appended; found is never cleared here.
    found->push_back(std::move(info));
  }
}

bool net_send_datagram(uint16_t port, const void* data, size_t size) {
  if (!transport_ready()) return false;
  ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (s == ENET_SOCKET_NULL) return false;
  ENetAddress to;
  enet_address_set_host_ip(&to, "127.0.0.1");
  to.port = port;
  ENetBuffer buffer;
  buffer.data = const_cast<void*>(data);
  buffer.dataLength = size;
  int sent = enet_socket_send(s, &to, &buffer, 1);
  enet_socket_destroy(s);
  return sent == static_cast<int>(size);
}

}  // namespace kp
