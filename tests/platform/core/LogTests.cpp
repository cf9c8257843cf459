// Every log line is one line of valid UTF-8 whatever outside bytes reach it
// (a server's title, an address), and a password inside an address never
// reaches the log; the game's own texts pass letter for letter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

TEST(Log, OutsideBytesAndSecretsNeverReachTheFile) {
    struct Case {
        const char* what;
        std::string written;
        std::string logged;
    };
    const Case cases[] = {
        {"the game's own text", "MoreAppsPage: Failded to load image", "MoreAppsPage: Failded to load image"},
        {"well-formed UTF-8", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a stray byte", "title \xff!", "title \xef\xbf\xbd!"},
        {"a cut sequence at the end", "title \xe2\x82", "title \xef\xbf\xbd\xef\xbf\xbd"},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         "a\xef\xbf\xbd\xef\xbf\xbd"
         "b"},
        {"a surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"terminal controls", "red \x1b[31m bell \x07 C1 \xc2\x9b",
         "red \xef\xbf\xbd[31m bell \xef\xbf\xbd C1 \xef\xbf\xbd"},
        {"line breaks and tabs", "one\ntwo\r\nthree\tfour", "one two  three four"},
        {"a zero byte", std::string("a\0b", 3),
         "a\xef\xbf\xbd"
         "b"},
        {"user and password", "WWW error: 404 (http://user:pa%40ss@host:8080/apps.json?k=1)",
         "WWW error: 404 (http://***@host:8080/apps.json?k=***)"},
        {"query values", "WWW error: 404 (https://cdn.example/icons/1.png?token=s3cr3t&sig=a%2Fb;v=&flag#top)",
         "WWW error: 404 (https://cdn.example/icons/1.png?token=***&sig=***;v=***&***#top)"},
        {"a bracket inside a value", "from http://h/x?key=ab)cd and more", "from http://h/x?key=*** and more"},
        {"query in quotes, then text", "refused 'http://h:81/a?k=v': no", "refused 'http://h:81/a?k=***': no"},
        {"no query, a fragment", "http://h/a#b?c=d", "http://h/a#b?c=d"},
        {"a store link's identifier", "Refused market://details?id=a.b.c", "Refused market://details?id=a.b.c"},
        {"user only, two addresses", "from https://me@a.example and HTTP://x:y@b.example/",
         "from https://***@a.example and HTTP://***@b.example/"},
        {"an @ past the host", "http://host/path@x and mailto:me@host", "http://host/path@x and mailto:me@host"},
        {"no scheme", "://user:pass@host", "://user:pass@host"},
    };
    // Named per process: other checkouts may run this test at the same time.
    std::string path =
        (std::filesystem::temp_directory_path() / ("tarnel-log-test-" + std::to_string(::getpid()) + ".txt")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        log.setEcho(false);
        log.setCapture(true);
        ASSERT_TRUE(log.openFile(path));
        log.write(Log::Level::Error, c.written);
        EXPECT_EQ(log.captured().back().text, c.logged);
        EXPECT_EQ(Files::read(path).value_or(""), "0\tE\t" + c.logged + "\n");
    }
    std::filesystem::remove(path);
}
