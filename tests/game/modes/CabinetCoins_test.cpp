// The cabinet's coins and its earnings ledger: the prompt, the credits as
// fractions, the ledger's lines, a run killed in its middle and a ledger
// that cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/Level.h"
#include "game/SaveArea.h"
#include "modes/CabinetCoinsAndEarnings.h"
#include "support/BuildPaths.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string Today() {
    return Builtin("date_date_string", Builtin("date_current_datetime")).Text();
}

// F10 pressed in steps 1, 3, 5 ... for `coins` coins, on a cabinet.
std::string CoinScenario(int coins, int frames) {
    std::string input;
    for (int i = 0; i < coins; ++i) {
        input += (input.empty() ? "" : ", ") + std::string("{\"step\": ") + std::to_string(2 * i + 1) +
                 ", \"keys\": [121]}, {\"step\": " + std::to_string(2 * i + 2) + "}";
    }
    return "{\"frames\": " + std::to_string(frames) + ", \"system\": {\"arcadeCabinet\": 1}, \"input\": [" + input +
           "]}";
}

// Off the cabinet the prompt is the desktop's and the ledger is left alone.
TEST(Cabinet, OffItTakesNoCoins) {
    SaveArea area;
    area.Write("earnings.txt", "10\r\n");
    std::string prompt;
    gametest::Run run = RunGame("{\"frames\": 3, \"input\": [{\"step\": 1, \"keys\": [121]}]}", {},
                                [&](const sim::SimStep&) { prompt = pressStart(System(), System()).Text(); });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(prompt, "press start");
    EXPECT_EQ(SystemVar(kslVar_coins), 0);
    EXPECT_EQ(area.Read("earnings.txt"), "10\r\n");
}

// The scenario's cabinet: after two coins the prompt offers a start and the
// ledger already books them.
TEST(Cabinet, TheCoinScenario) {
    SaveArea area;
    sim::Scenario scenario = sim::Scenario_Load(FixturesDir() + "/sim/cabinet-coins.json");
    std::string prompt, ledger, today;
    sim::SimOptions options;
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != 4) return;
        prompt = pressStart(System(), System()).Text();
        ledger = area.Read("earnings.txt");
        today = Today();
    };
    std::string error;
    ASSERT_EQ(sim::Sim_Run(scenario, options, &error), 0) << error;
    EXPECT_EQ(prompt, "press start##credits 2");
    EXPECT_EQ(ledger, "2\r\n" + today + " - " + today + " = 2\r\n");
}

// A new ledger, and one with a total of 10 and two periods: the total grows
// by the coins, the old periods stay in order and this one is added once.
TEST(Cabinet, TheLedger) {
    const struct {
        const char* before;
        int coins;
        const char* total;
        const char* periods;
    } cases[] = {{"", 3, "3", ""}, {"10\r\nA - B = 4\r\nC - D = 6\r\n", 2, "12", "A - B = 4\r\nC - D = 6\r\n"}};
    for (const auto& c : cases) {
        SaveArea area;
        if (*c.before) area.Write("earnings.txt", c.before);
        std::string today;
        gametest::Run run = RunGame(
            CoinScenario(c.coins, 2 * c.coins + 2), [&] { readEarnings(System(), System(), "earnings.txt"); },
            [&](const sim::SimStep& s) {
                if (s.step != 2 * c.coins + 1) return;
                today = Today();
                writeEarnings(System(), System(), "earnings.txt");  // as the System's end does
            });
        EXPECT_EQ(run.code, 0) << run.error;
        const std::string period = today + " - " + today + " = " + std::to_string(c.coins) + "\r\n";
        EXPECT_EQ(area.Read("earnings.txt"), std::string(c.total) + "\r\n" + c.periods + period) << c.before;
    }
}

TEST(Cabinet, CreditsAndPrompts) {
    InGame("", [](CInstance* self) {
        const struct {
            double a, b;
            const char* text;
        } fractions[] = {{3, 1, "3"}, {0, 1, "0"}, {1, 2, "1/2"}, {2, 3, "2/3"},
                         {3, 2, "1 1/2"}, {6, 4, "1 2/4"}, {4, 3, "1 1/3"}, {2, 2, "1"}};
        for (const auto& f : fractions) EXPECT_STREQ(fraction(self, self, f.a, f.b).Text(), f.text) << f.a << "/" << f.b;

        EXPECT_STREQ(pressStart(self, self).Text(), "press start") << "no cabinet";
        Set(self, kslVar_arcadeCabinet, 1);
        EXPECT_STREQ(pressStart(self, self).Text(), "insert coin#0 credits");
        EXPECT_FALSE(hasEnoughCoins(self, self));
        Set(self, kslVar_coins, 2);
        EXPECT_STREQ(pressStart(self, self).Text(), "press start##credits 2");
        EXPECT_TRUE(hasEnoughCoins(self, self));
        spendCoins(self, self);
        spendCoins(self, self);
        spendCoins(self, self);
        EXPECT_EQ(Real(self, kslVar_coins), -1) << "spending does not check the balance";
    });
}

// A ledger whose rewrite fails stays as it was, byte for byte; the engine
// reports the failure.
TEST(Cabinet, AFailedWriteKeepsTheOldLedger) {
    SaveArea area;
    const std::string old = "10\r\nA - B = 4\r\n";
    area.Write("earnings.txt", old);
    // The writer's temporary name taken by a folder: the replacement fails.
    std::filesystem::create_directories(area.Path(".earnings.txt.kstmp/held"));
    ConsoleLines console;
    gametest::Run run = RunGame(CoinScenario(1, 3));
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(area.Read("earnings.txt"), old);
    bool reported = false;
    for (const std::string& line : ConsoleLines::Lines()) reported |= line.find("Error! failed to write file") == 0;
    EXPECT_TRUE(reported);
}

// A cabinet switched off at the mains (the runner killed) after two coins
// leaves a ledger that counts them.
TEST(Cabinet, KilledAfterTwoCoinsTheLedgerCountsThem) {
    SaveArea area;
    const std::string scenario = area.Path("coins.json");
    area.Write("coins.json", CoinScenario(2, 1000000));
    const std::string sim = BinaryDir() + "/bin/gorvath-sim";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(sim.c_str(), sim.c_str(), scenario.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string ledger;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ledger.rfind("2\r\n", 0) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ledger = area.Read("earnings.txt");
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the run was still going";
    ledger = area.Read("earnings.txt");
    ASSERT_EQ(ledger.rfind("2\r\n", 0), 0u) << ledger;
    EXPECT_NE(ledger.find(" = 2\r\n"), std::string::npos) << ledger;
}

}  // namespace
