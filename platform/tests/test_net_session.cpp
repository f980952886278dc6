// Network sessions below the engine: which names a session takes, and the host's answers
// to session questions on 127.0.0.1 (its port picked by the system): players and maximum,
// a long session name cut to its limit, no answer to another application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kplatform/net_session.h"

namespace {

TEST(NetSession, NamesAreOneToThirteenPrintableCharacters) {
  const std::pair<std::string, bool> cases[] = {
      {"A", true},          {"Thirteen_char", true}, {"with space 1", true}, {"", false},
      {"Fourteen_chars", false}, {"tab\t", false},   {"bell\x07", false},    {"caf\xC3\xA9", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(kp::net_name_valid(name), valid) << name;
}

// Answers to one question, asked a few times (bounded) since datagrams may be lost.
std::vector<kp::NetSessionInfo> ask(const kp::NetAppId& app, uint16_t port) {
  kp::NetEnquiry enquiry;
  std::vector<kp::NetSessionInfo> found;
  for (int round = 0; round < 20 && found.empty(); round++) {
    EXPECT_TRUE(enquiry.ask(app, "127.0.0.1", port));
    enquiry.poll(app, 50, &found);
  }
  return found;
}

TEST(NetSession, TheHostAnswersQuestionsOfItsOwnApplication) {
  const kp::NetAppId app = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  kp::NetAppId other = app;
  other[15] ^= 0xFF;
  const std::string long_name(100, 's');
  kp::NetResult r;
  auto host = kp::NetSession::host(app, long_name, "Hana", 0, &r);
  ASSERT_TRUE(host) << static_cast<int>(r);
  ASSERT_NE(host->port(), 0);

  std::vector<kp::NetSessionInfo> found = ask(app, host->port());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, long_name.substr(0, kp::kNetMaxSessionName));
  EXPECT_EQ(found[0].players, 1);
  EXPECT_EQ(found[0].max_players, kp::kNetMaxPlayers);
  EXPECT_EQ(found[0].address, "127.0.0.1");
  EXPECT_EQ(found[0].port, host->port());

  auto player = kp::NetSession::join(app, "127.0.0.1", host->port(), "Arno", 3000, &r);
  ASSERT_TRUE(player) << static_cast<int>(r);
  EXPECT_EQ(player->player_count(), 2);
  std::string name;
  EXPECT_TRUE(player->player_name(host->player_id(), &name));
  EXPECT_EQ(name, "Hana");
  found = ask(app, host->port());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].players, 2);

  kp::NetEnquiry stranger;
  std::vector<kp::NetSessionInfo> none;
  ASSERT_TRUE(stranger.ask(other, "127.0.0.1", host->port()));
  stranger.poll(other, 100, &none);
  EXPECT_TRUE(none.empty());
  // Joining as another application is refused.
  EXPECT_FALSE(kp::NetSession::join(other, "127.0.0.1", host->port(), "Zed", 3000, &r));
  EXPECT_EQ(r, kp::NetResult::access_denied);
}

}  // namespace
