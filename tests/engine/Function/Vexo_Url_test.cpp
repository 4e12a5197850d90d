// url_open against a stub xdg-open that records its argument vector, and
// the digest and Base64 built-ins against the RFC vectors.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Function/Vexo_Functions.h"
#include "Support/MD5.h"
#include "support/FileFixture.h"

namespace {

class VexoUrl : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        if (Builtin_FindIndex("url_open") < 0) Vexo_RegisterFunctions();
        // A stub xdg-open first on PATH: it writes its arguments, each
        // ended by a zero byte, and then renames the record into place.
        bin = box.root + "/bin/";
        // Because of the rename the record appears complete, so Opened, which waits for the file
        // to exist, cannot read a half-written one. The process id in the temporary name keeps two
        // runs apart.
        TempSandbox::WriteFile(bin + "xdg-open",
                               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.$$\"\n"
                               "mv \"$0.$$\" \"$0.log\"\n");
        chmod((bin + "xdg-open").c_str(), 0755);
        const char* path = getenv("PATH");
        oldPath = path ? path : "";
        // The old PATH stays behind the stub's folder because the stub itself has to find mv
        // through it.
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        errors.Reset();
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        FileTest::TearDown();
    }

    // The argument vector the stub received (without its own name); empty
    // when it did not run within five seconds.
    std::vector<std::string> Opened() {
        const std::string log = bin + "xdg-open.log";
        // The opener runs as a process of its own and may finish after url_open has returned,
        // hence the polling: 500 tries of 10 ms make the five seconds.
        for (int i = 0; i < 500 && access(log.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string bytes = TempSandbox::ReadFile(log);
        // Removing the record makes the next call wait for a fresh one instead of returning this
        // one again.
        unlink(log.c_str());
        std::vector<std::string> args;
        // Splitting relies on the zero byte the stub writes after each argument. Two arguments a
        // and b fill four bytes: a ends at 1, and b starts at 2 and ends at 3.
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find('\0', at);
            args.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        return args;
    }
    // Whether the stub ran at all within a short while.
    bool RanAtAll() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return access((bin + "xdg-open.log").c_str(), F_OK) == 0;
    }

    std::string bin, oldPath;
};

TEST_F(VexoUrl, UrlsReachTheBrowserAsOneArgumentUnchanged) {
    // Spaces, quotes, $(...), backticks and semicolons would be split or run if a shell stood in
    // between. Comparing with a vector of one string checks both that the URL is a single argument
    // and that it is unaltered.
    const char* urls[] = {
        "https://example.org/a b/c?d=\"e\"&f=1|2",
        "http://example.org/$(touch pwned);rm -rf x`id`",
        "mailto:someone@example.org?subject=hi there",
        "https://example.org/'single' quotes",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Call("url_open", {url}).Real(), 0);
        EXPECT_EQ(Opened(), std::vector<std::string>{url});
    }
    EXPECT_FALSE(File_Exists(box.program + "pwned"));
    EXPECT_FALSE(errors.Any());
}

TEST_F(VexoUrl, SlashesAreCollapsed) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A scheme keeps exactly two slashes and other runs shrink to one; backslashes count as
    // slashes. Without a scheme the leading run shrinks as well, so //a//b becomes /a/b.
    const Case cases[] = {
        {"https:///example.org//a///b", "https://example.org/a/b"},
        {"http:\\\\example.org\\x", "http://example.org/x"},
        {"//a//b", "/a/b"},
        {"https://example.org/x", "https://example.org/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(Url_CollapseSlashes(c.in), c.out) << c.in;
    EXPECT_EQ(Call("url_open_ext", {"https:///example.org//a", "_blank"}).Real(), 0);
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.org/a"});
}

TEST_F(VexoUrl, RefusedUrls) {
    struct Case {
        const char* url;
        double result;
        const char* error;
    };
    // A refusal can return 0 just as a successful open does, so the message decides. FILE: shows
    // that letter case is ignored, -x: has a colon but starts like an option, and nowhere.txt has
    // no protocol and names no existing file.
    const Case cases[] = {
        {"file:///etc/passwd", 0, "file URI protocol not support."},
        {"FILE:/etc/passwd", 0, "file URI protocol not support."},
        {"javascript:alert(1)", 1, "Could not launch openUrl"},
        {"-x:--help", 1, "Could not launch openUrl"},
        {"nowhere.txt", 0, "Protocol missing from URL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        errors.Reset();
        EXPECT_EQ(Call("url_open", {c.url}).Real(), c.result);
        EXPECT_TRUE(errors.console.Contains(c.error)) << errors.console.text;
    }
    EXPECT_FALSE(RanAtAll());
    errors.Reset();
    Call("url_open", {5});
    EXPECT_TRUE(errors.console.Contains("Illegal argument type"));
    errors.Reset();
    Call("url_open", {"a", "b"});
    EXPECT_TRUE(errors.console.Contains("Illegal argument count"));
}

TEST_F(VexoUrl, SavedAndIncludedFilesOpenAsTheirPaths) {
    TempSandbox::WriteFile(box.save + "notes/readme.txt", "x");
    TempSandbox::WriteFile(box.program + "manual.html", "x");
    // A name without a protocol is looked for among the game's files, and the opener gets the full
    // path, not a file: URL.
    EXPECT_EQ(Call("url_open", {"notes/readme.txt"}).Real(), 0);
    EXPECT_EQ(Opened(), std::vector<std::string>{box.save + "notes/readme.txt"});
    EXPECT_EQ(Call("url_open", {"manual.html"}).Real(), 0);
    EXPECT_EQ(Opened(), std::vector<std::string>{box.program + "manual.html"});
}

// Works on a counted string, so zero bytes are hashed too. It uses the engine's own MD5 and so
// tests which bytes the built-ins feed in; the fixed vectors test the algorithm.
std::string Md5Of(const std::string& bytes) {
    MD5Context ctx;
    MD5_Init(&ctx);
    MD5_Update(&ctx, bytes.data(), bytes.size());
    MD5_Final(&ctx);
    char out[33];
    MD5_ToText(&ctx, out);
    return out;
}

TEST_F(VexoUrl, DigestsFollowTheRfcVectors) {
    struct Case {
        const char* builtin;
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_string_utf8", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_utf8", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"md5_string_utf8", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"md5_string_utf8", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1_string_utf8", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.builtin, {c.text}).Text(), c.digest) << c.builtin << " " << c.text;

    // The "unicode" forms: each character one UTF-16LE unit.
    EXPECT_EQ(Call("md5_string_unicode", {"abc"}).Text(), Md5Of(std::string("a\0b\0c\0", 6)));
    // UTF-8 c3 a9 is U+00E9 and e2 82 ac is U+20AC, so the units, low byte first, are e9 00 and ac
    // 20.
    EXPECT_EQ(Call("md5_string_unicode", {"\xc3\xa9\xe2\x82\xac"}).Text(), Md5Of(std::string("\xe9\x00\xac\x20", 4)));
    EXPECT_EQ(Call("sha1_string_unicode", {""}).Text(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    // Files of the save area, then of the program folder; missing: "".
    TempSandbox::WriteFile(box.save + "abc.txt", "abc");
    // 5000 bytes are 78 MD5 blocks of 64 and 8 bytes more, so full blocks and a partial one are
    // both covered.
    TempSandbox::WriteFile(box.program + "big.bin", std::string(5000, 'q'));
    EXPECT_EQ(Call("md5_file", {"abc.txt"}).Text(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Call("sha1_file", {"abc.txt"}).Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Call("md5_file", {"big.bin"}).Text(), Md5Of(std::string(5000, 'q')));
    Val missing = Call("md5_file", {"missing.bin"});
    EXPECT_TRUE(missing.IsString());
    EXPECT_EQ(missing.Text(), "");
}

TEST_F(VexoUrl, Base64FollowsRfc4648) {
    const char* pairs[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},     {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (auto& p : pairs) {
        EXPECT_EQ(Call("base64_encode", {p[0]}).Text(), p[1]);
        EXPECT_EQ(Call("base64_decode", {p[1]}).Text(), p[0]);
    }
    // Decoding stops outside the alphabet, and a zero byte ends the text.
    EXPECT_EQ(Call("base64_decode", {"Zm9v YmFy"}).Text(), "foo");
    // AGFi decodes to 00 61 62 and YWIA to 61 62 00, so the first text ends before it begins and
    // the second after ab.
    EXPECT_EQ(Call("base64_decode", {"AGFi"}).Text(), "");
    EXPECT_EQ(Call("base64_decode", {"YWIA"}).Text(), "ab");
    // A lone character carries 6 bits, too few for a byte.
    EXPECT_EQ(Call("base64_decode", {"Z"}).Text(), "");
}

} // namespace
