/*
 * Checks pings and reachability without depending on an outside network. A ping is started and the
 * engine is ticked until it finishes; text that is not a numeric address is finished as soon as
 * start returns. An answered ping has isDone() true and a time of zero or more, while a failed one
 * is finished with isDone() false, a time of -1 and an error text. Reachability is checked as a
 * mapping from hand-made interface lists, through an override on the engine's device services, and
 * in a child process cut off from the network.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestContext.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/Application.h"
#include "platform/services/Ping.h"

TEST(Ping, LoopbackAnswersWhetherAPortListensOrRefuses) {
    TestContext context;
    LocalHttpServer server;
    // A refused connection is also an answer from the host, so the closed port must give a reply
    // and a time just as the listening one does.
    for (int port : {server.port(), LocalHttpServer::closedPort()}) {
        SCOPED_TRACE(port);
        auto ping = Ping::start("127.0.0.1", port);
        EXPECT_EQ(ping->ip(), "127.0.0.1");
        ASSERT_TRUE(tickUntil(*context.engine, [&] { return ping->finished(); }));
        EXPECT_TRUE(ping->isDone());
        EXPECT_GE(ping->time(), 0);
        EXPECT_LT(ping->time(), 1000);
    }
}

TEST(Ping, ANameOrCommandTextIsNeverContacted) {
    TestContext context;
    // A name that would need a lookup, extra text after or before an address, nothing, a
    // three-part form that inet_aton would accept, and a trailing blank. No tick runs before the
    // checks, so the rejection has to happen inside start.
    for (const char* address : {"localhost", "8.8.8.8; reboot", "-c 1 127.0.0.1", "", "1.2.3", "127.0.0.1 "}) {
        SCOPED_TRACE(address);
        auto ping = Ping::start(address);
        EXPECT_TRUE(ping->finished());
        EXPECT_FALSE(ping->isDone());
        EXPECT_EQ(ping->time(), -1);
        EXPECT_NE(ping->error().find("not a numeric address"), std::string::npos);
    }
    EXPECT_TRUE(isNumericAddress("::1"));
    EXPECT_TRUE(isNumericAddress("8.8.8.8"));
}

TEST(NetworkReachability, OnlyAnUpInterfaceWithARoutableAddressCounts) {
    struct Case {
        const char* name;
        std::vector<NetworkInterfaceInfo> interfaces;
        NetworkReachability expected;
    };
    // The flags after the name are up, loopback and routable address. In the last case rmnet0
    // alone would give the carrier network, but wlan0 beside it turns the answer into local area,
    // although it is listed second.
    const std::vector<Case> cases = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {{"lo", true, true, false}}, NetworkReachability::NotReachable},
        {"cable unplugged",
         {{"lo", true, true, false}, {"eth0", false, false, true}},
         NetworkReachability::NotReachable},
        {"link-local address only", {{"eth0", true, false, false}}, NetworkReachability::NotReachable},
        {"wired",
         {{"lo", true, true, false}, {"eth0", true, false, true}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"mobile data", {{"rmnet0", true, false, true}}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"mobile data and wifi",
         {{"rmnet0", true, false, true}, {"wlan0", true, false, true}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reachabilityFromInterfaces(c.interfaces), c.expected);
    }
}

TEST(NetworkReachability, TestsCanPlayOffline) {
    TestContext context;
    DeviceServices::of(*context.engine).overrideReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    // The second override replaces the first at once, with no tick between.
    DeviceServices::of(*context.engine).overrideReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

// In a network namespace of its own the child has no network at all (only a
// loopback that is down), so nothing it sends can leave the machine.
TEST(Ping, WithNoNetworkThereIsNoReplyAndNothingIsReachable) {
    TemporaryDirectory data;
    // GoogleTest failures recorded in a forked child do not reach the parent, so the child sends
    // its reason through this pipe and its verdict as an exit code: 0 passed, 1 failed, 77
    // skipped.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        // _exit skips destructors and exit handlers, so the child's copy of `data` does not clean
        // up the folder that the parent still owns.
        auto report = [&](const std::string& text, int code) {
            ssize_t ignored = ::write(channel[1], text.data(), text.size());
            (void)ignored;
            ::_exit(code);
        };
        // Must come before the engine exists: unshare moves the calling thread, and threads
        // started later inherit its namespace, while workers already running would keep the real
        // network.
        if (unshare(CLONE_NEWNET) != 0) report("no network namespace here", 77);
        for (const NetworkInterfaceInfo& info : listNetworkInterfaces()) {
            if (info.name != "lo" || info.up) report("unexpected interface " + info.name, 1);
        }
        // Declared outside the block so that the text outlives the engine and can be reported
        // after its workers are joined.
        std::string outcome;
        int code = 0;
        {
            Engine engine(headlessIn(data.path()));
            engine.log().setEcho(false);
            auto ping = Ping::start(engine, "8.8.8.8", Ping::defaultPort, 500);
            bool finished = tickUntil(engine, [&] { return ping->finished(); });
            // The ping's own error is the text for a passing run; the chain below replaces it with
            // the first broken expectation.
            outcome = ping->error();
            if (Application::internetReachability() != NetworkReachability::NotReachable)
                outcome = "reachable", code = 1;
            else if (!finished) outcome = "ping never finished", code = 1;
            else if (ping->isDone() || ping->time() != -1) outcome = "ping reported a reply", code = 1;
        }  // the engine joins its workers before the child ends
        report(outcome, code);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    // read returns 0 once no write end is open, which is why the parent closed its own first.
    // Draining before waitpid also keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof(buffer))) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Tested before the comparison with 0, so a machine that forbids new namespaces skips the test
    // instead of failing it.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << message;
    EXPECT_EQ(WEXITSTATUS(status), 0) << message;
    EXPECT_FALSE(message.empty());  // the reason, e.g. "Network is unreachable"
}
