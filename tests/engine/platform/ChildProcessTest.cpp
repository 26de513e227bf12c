// Child processes: both streams come back apart and whole, arguments reach the program as they
// are, a program that cannot start says so, and a request to end this program reaches it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>

#include "engine/platform/ChildProcess.hpp"
#include "engine/platform/Termination.hpp"

namespace {

using Engine::RunChildProcess;

TEST(ChildProcess, GivesBackStatusAndBothStreamsEvenWhenTheyAreLarge) {
  // More than a pipe holds on both streams at once: reading one to its end before the other
  // would leave the child stuck writing.
  Engine::ChildResult r = RunChildProcess(
      "/bin/sh",
      {"-c", "head -c 300000 /dev/zero | tr '\\0' o; head -c 200000 /dev/zero | tr '\\0' e >&2; exit 3"});
  EXPECT_TRUE(r.failure.empty()) << r.failure;
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, std::string(300000, 'o'));
  EXPECT_EQ(r.err, std::string(200000, 'e'));
}

TEST(ChildProcess, PassesArgumentsWithoutAShell) {
  Engine::ChildResult r = RunChildProcess("/bin/echo", {"$HOME; echo two", "*"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "$HOME; echo two *\n");
}

TEST(ChildProcess, AProgramThatIsNotThereFailsWithTheReason) {
  Engine::ChildResult r = RunChildProcess("/no/such/program", {});
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.failure.find("cannot start /no/such/program"), std::string::npos) << r.failure;
}

TEST(ChildProcess, ARequestToEndThisProgramEndsTheChildToo) {
  Engine::Termination::Install();
  auto child = std::async(std::launch::async, [] { return RunChildProcess("/bin/sleep", {"30"}); });
  ASSERT_EQ(child.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  Engine::Termination::SimulateForTest(SIGTERM);
  const bool ended = child.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  Engine::Termination::SimulateForTest(0);
  ASSERT_TRUE(ended) << "the child still runs";
  EXPECT_NE(child.get().failure.find("killed by signal " + std::to_string(SIGTERM)), std::string::npos);
}

TEST(ChildProcess, KnowsItsOwnExecutable) {
  EXPECT_TRUE(std::filesystem::is_regular_file(Engine::CurrentExecutable()));
}

}  // namespace
