#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TestContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/NetworkWorkers.h"
#include "platform/services/WebRequest.h"

namespace {
struct WebCase {
    const char* name;
    std::string path;
    WebRequestLimits limits;
    bool succeeds;
    long code;
    // Left empty for successes: searching for an empty string succeeds in any text, and a separate
    // check demands that the error is empty.
    std::string errorPart;  // expected within the error text
    std::string body;
};

// Sets one limit and leaves the others at their defaults, so a case fails for the reason it names.
WebRequestLimits withTime(long milliseconds) {
    WebRequestLimits limits;
    limits.timeoutMilliseconds = milliseconds;
    return limits;
}
WebRequestLimits withSize(size_t bytes) {
    WebRequestLimits limits;
    limits.maxBytes = bytes;
    return limits;
}

class DownloadOnStart : public Behaviour {
public:
    std::string url;
    std::string received;
    int framesWaited = 0;
    bool finished = false;

    // Start() runs once the engine ticks, which leaves the test time to set `url` after adding the
    // component.
    void Start() override { StartCoroutine(download()); }
    Routine download() {
        auto www = WebRequest::Get(url);
        // The routine is suspended here until the request is done, so the text below is complete.
        co_yield www;
        received = www->text();
        finished = true;
    }
};
}  // namespace

TEST(WebRequest, GetAgainstALoopbackServer) {
    TestContext context;
    LocalHttpServer server;
    server.route("/descriptor.json", {200, "OK", {}, "{\"Version\":3}", 0, true});
    // The delay of 3000 ms is ten times the 300 ms limit used for it.
    server.route("/slow", {200, "OK", {}, "late", 3000, true});
    server.route("/big", {200, "OK", {}, std::string(64 * 1024, 'b'), 0, true});
    // The same body as /big without a Content-Length, so the excess can be noticed solely by
    // counting the bytes received.
    server.route("/big-unannounced", {200, "OK", {}, std::string(64 * 1024, 'b'), 0, false});
    server.route("/moved", {302, "Found", {"Location: /descriptor.json"}, "", 0, true});
    server.route("/to-file", {302, "Found", {"Location: file:///etc/passwd"}, "", 0, true});
    // Code 0 means that no response arrived. The oversized bodies still show 200, because the
    // status came before the transfer was stopped, but their text is empty. The 404 keeps its
    // body, and the refused redirect keeps its own 302.
    const std::vector<WebCase> cases = {
        {"success", "/descriptor.json", {}, true, 200, "", "{\"Version\":3}"},
        {"missing page", "/nothing-here", {}, false, 404, "404 Not Found", "no such page"},
        {"slower than the limit", "/slow", withTime(300), false, 0, "timed out", ""},
        {"body over the limit", "/big", withSize(1024), false, 200, "larger than 1024 bytes", ""},
        {"body over the limit, length not sent", "/big-unannounced", withSize(1024), false, 200,
         "larger than 1024 bytes", ""},
        {"redirect followed", "/moved", {}, true, 200, "", "{\"Version\":3}"},
        {"redirect to a file link refused", "/to-file", {}, false, 302, "file", ""},
    };
    for (const WebCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto www = WebRequest::Get(server.url(c.path), c.limits);
        ASSERT_TRUE(tickUntil(*context.engine, [&] { return www->isDone(); }));
        EXPECT_EQ(www->succeeded(), c.succeeds);
        // The error text must be empty exactly when the request succeeded.
        EXPECT_EQ(www->error().empty(), c.succeeds) << www->error();
        EXPECT_NE(www->error().find(c.errorPart), std::string::npos) << www->error();
        EXPECT_EQ(www->responseCode(), c.code);
        EXPECT_EQ(www->text(), c.body);
    }
}

TEST(WebRequest, RefusedConnectionAndNonWebAddressesEndWithAnError) {
    TestContext context;
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x");
    ASSERT_TRUE(tickUntil(*context.engine, [&] { return refused->isDone(); }));
    EXPECT_FALSE(refused->succeeded());
    // Leaving out the first letter matches both "Connect" and "connect".
    EXPECT_NE(refused->error().find("onnect"), std::string::npos) << refused->error();

    // The last two have no scheme at all and must be refused like the foreign ones.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "/etc/hosts"}) {
        SCOPED_TRACE(address);
        auto www = WebRequest::Get(address);
        EXPECT_TRUE(www->isDone());  // refused before any thread starts
        EXPECT_NE(www->error().find("only http and https"), std::string::npos);
        EXPECT_TRUE(www->bytes().empty());
    }
}

// A failure names the address it came from, without the password in it,
// and the server's reason phrase as printable text.
TEST(WebRequest, ErrorNamesTheAddressWithoutItsPassword) {
    TestContext context;
    LocalHttpServer server;
    server.route("/odd", {500, "Broken \xff\x1b[2J", {}, "", 0, true});
    std::string address = server.url("/odd");
    address.insert(std::string("http://").size(), "player:secret@");
    auto www = WebRequest::Get(address);
    ASSERT_TRUE(tickUntil(*context.engine, [&] { return www->isDone(); }));
    std::string shown = server.url("/odd");
    shown.insert(std::string("http://").size(), "***@");
    EXPECT_EQ(www->error(), "500 Broken \xef\xbf\xbd\xef\xbf\xbd[2J (" + shown + ")");

    auto refused = WebRequest::Get("ftp://player:secret@127.0.0.1/x");
    EXPECT_EQ(refused->error(), "only http and https addresses are fetched: 'ftp://***@127.0.0.1/x'");
}

TEST(WebRequest, RoutineWaitsForTheDownload) {
    TestContext context;
    LocalHttpServer server;
    std::string icon(300, '\0');
    // 300 bytes run through 0 to 255 and then 0 to 43, so zeros, line ends and bytes that are not
    // valid text are included.
    for (size_t i = 0; i < icon.size(); ++i) icon[i] = static_cast<char>(i);
    // The 50 ms delay keeps the reply back, so the routine really has to wait.
    server.route("/icon.png", {200, "OK", {}, icon, 50, true});
    auto& downloader = GameObject::Create("Downloader").AddComponent<DownloadOnStart>();
    downloader.url = server.url("/icon.png");
    ASSERT_TRUE(tickUntil(*context.engine, [&] { return downloader.finished; }));
    EXPECT_EQ(downloader.received, icon);  // bytes unchanged, zeros included
    // Waiting over several frames must not send the request again.
    EXPECT_EQ(server.hits("/icon.png"), 1);
}

TEST(WebRequest, EngineEndCancelsATransferInFlight) {
    LocalHttpServer server;
    server.route("/slow", {200, "OK", {}, "late", 5000, true});
    // Declared outside the block so that the result can still be read after the engine is gone.
    std::shared_ptr<WebRequest> www;
    auto begun = std::chrono::steady_clock::now();
    {
        TestContext context;
        www = WebRequest::Get(server.url("/slow"));
        context.run(2);
    }
    EXPECT_TRUE(www->isDone());
    EXPECT_EQ(www->error(), "cancelled");
    // The server holds its reply back for five seconds, so ending in under four shows that the
    // engine did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4));
}

// A redirect is followed only while it stays on the first address's host
// and port; a failure names the hop that failed, never the one first asked
// for, and no secret of either.
TEST(WebRequest, RedirectsStayOnTheFirstHostAndPort) {
    TestContext context;
    LocalHttpServer first, second;
    const std::string port = std::to_string(first.port());
    auto moved = [](const std::string& to) { return HttpReply{302, "Found", {"Location: " + to}, "", 0, true}; };
    first.route("/doc", {200, "OK", {}, "the document", 0, true});
    first.route("/hop", moved("/hop2"));
    first.route("/hop2", moved(first.url("/doc")));
    first.route("/to-missing", moved("/missing?token=abc"));
    first.route("/other-port", moved(second.url("/doc?token=abc")));
    first.route("/other-host", moved("http://localhost:" + port + "/doc"));
    first.route("/loop", moved("/loop"));
    second.route("/doc", {200, "OK", {}, "elsewhere", 0, true});
    struct Case {
        const char* name;
        std::string path;
        long code;
        std::string error;  // empty: succeeds with "the document"
    };
    const std::vector<Case> cases = {
        {"two hops on the same host and port", "/hop", 200, ""},
        {"the failing hop is named", "/to-missing", 404, "404 Not Found (" + first.url("/missing?token=***") + ")"},
        {"another port", "/other-port", 302,
         "refused the redirect to '" + second.url("/doc?token=***") + "': it leaves 127.0.0.1:" + port + " (" +
             first.url("/other-port") + ")"},
        {"another host name", "/other-host", 302,
         "refused the redirect to 'http://localhost:" + port + "/doc': it leaves 127.0.0.1:" + port + " (" +
             first.url("/other-host") + ")"},
        {"a loop", "/loop", 302, "more than 5 redirects (" + first.url("/loop") + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto www = WebRequest::Get(first.url(c.path));
        ASSERT_TRUE(tickUntil(*context.engine, [&] { return www->isDone(); }));
        EXPECT_EQ(www->error(), c.error);
        EXPECT_EQ(www->responseCode(), c.code);
        if (c.error.empty()) {
            EXPECT_EQ(www->text(), "the document");
        }
    }
    EXPECT_EQ(second.hits("/doc"), 0);
    EXPECT_EQ(first.hits("/doc"), 1);
}

namespace {
int threadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        if (std::getline(comm, found) && found == name) ++count;
    }
    return count;
}
}  // namespace

// Every download runs on the one transfer thread: many at once all finish,
// and the engine never holds a thread per request.
TEST(WebRequest, ManyDownloadsAtOnceShareOneWorker) {
    TestContext context;
    LocalHttpServer server;
    server.route("/slow", {200, "OK", {}, "late", 200, true});
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 40; ++i) requests.push_back(WebRequest::Get(server.url("/slow")));
    EXPECT_EQ(NetworkWorkers::of(*context.engine).running(), 40u);
    EXPECT_EQ(threadsNamed("tarnel-web"), 1);
    ASSERT_TRUE(tickUntil(*context.engine, [&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& www) { return www->isDone(); });
    }));
    for (auto& www : requests) EXPECT_EQ(www->text(), "late") << www->error();
    EXPECT_EQ(NetworkWorkers::of(*context.engine).running(), 0u);
}
