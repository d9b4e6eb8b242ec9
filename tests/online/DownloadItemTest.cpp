/*
 * Checks how a download goes from an address and a save path to names, to a line in the saved
 * queue, and to a decision about the server's answer. Items come from DownloadItem::make, pass
 * through download_queue_file::write and read as text, and are compared by sameDownload and by
 * their counts. For the answer, the tests cover the two header parsers first, then judge, which
 * weighs status and headers against what is already on disk. The cases are literal strings and
 * numbers, with sizes above 4 GB among them.
 */
#include "online/DownloadItem.h"
#include "online/DownloadAnswer.h"
#include "online/DownloadQueueFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DownloadItem, SplitsTheAddressAndTheSavePath)
{
    // The save path's own extension is dropped and the address's is used: banner.jpg fetched from
    // banner.png ends up as promo/banner.png. The temporary name carries neither extension, only
    // .dtemp, and keeps the promo/ folder below download_manager_temp/.
    const DownloadItem item = DownloadItem::make("http://h.example/a/b/banner.png", "promo/banner.jpg");
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(item.downloadUrlPath, "http://h.example/a/b/");
    EXPECT_EQ(item.downloadFileName, "banner");
    EXPECT_EQ(item.downloadFileExt, "png");
    EXPECT_EQ(item.savePathRelative, "promo/");
    EXPECT_EQ(item.saveFileName, "banner");
    EXPECT_EQ(item.address(), "http://h.example/a/b/banner.png");
    EXPECT_EQ(item.finalRelative(), "promo/banner.png");
    EXPECT_EQ(item.temporaryRelative(), "download_manager_temp/promo/banner.dtemp");
}

TEST(DownloadItem, KeepsTheQueryOutOfEveryName)
{
    // The query holds slashes, dots and "..", so a split at the last slash or dot of the whole
    // address would give the name "y" and the extension "z". The names come from the part before
    // '?', while address() must still return the query for the request.
    const DownloadItem item = DownloadItem::make("http://h.example/a/pic.webp?v=3&x=../../y.z", "p/pic");
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(item.downloadFileExt, "webp");
    EXPECT_EQ(item.finalRelative(), "p/pic.webp");
    EXPECT_EQ(item.address(), "http://h.example/a/pic.webp?v=3&x=../../y.z");
}

// A pair with one fault, in the address or in the save path, so that a failing row points at a
// single rule.
struct Refused {
    const char* url;
    const char* savePath;
};

class DownloadItemRefused : public testing::TestWithParam<Refused> { };

TEST_P(DownloadItemRefused, NamesNoFileInsideTheCacheFolder)
{
    // make reports a refusal through the item it returns, so a caller has to ask isValid() before
    // using any of the names.
    EXPECT_FALSE(DownloadItem::make(GetParam().url, GetParam().savePath).isValid());
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadItemRefused,
                         testing::Values(Refused{"http://h.example/a/banner", "p/banner.png"},  // no extension
                                         Refused{"http://h.example/a/.png", "p/banner.png"},    // no name
                                         Refused{"http://h.example/a/banner.", "p/banner.png"}, // empty extension
                                         Refused{"http://h.example.com/file",
                                                 "p/file.png"},                       // the host's dot is no extension
                                         Refused{"http://h.example/a/..", "p/x.png"}, // ".."
                                         Refused{"http://h.example/a/b.png?q=1", "p/"},   // no save name
                                         Refused{"http://h.example/a/b.png", ""},         // empty save path
                                         Refused{"http://h.example/a/b.png", "../b.png"}, // out of the cache folder
                                         Refused{"http://h.example/a/b.png", "p/../../b.png"},   // out of it, deeper
                                         Refused{"http://h.example/a/b.png", "p/./b.png"},       // "."
                                         Refused{"http://h.example/a/b.png", "/etc/b.png"},      // absolute
                                         Refused{"http://h.example/a/b.png", "p//b.png"},        // empty segment
                                         Refused{"http://h.example/a/b.png", "p/...png"},        // save name ".."
                                         Refused{"http://h.example/a/b.png", "p/.png"},          // save name empty
                                         Refused{"banner.png", "p/banner.png"},                  // no address path
                                         Refused{"http://h.example/a\x99/b.png", "p/b.png"},     // stray byte, address
                                         Refused{"http://h.example/a/b\xC5.png", "p/b.png"},     // cut character, name
                                         Refused{"http://h.example/a/b.png?q=\xFF", "p/b.png"},  // stray byte, query
                                         Refused{"http://h.example/a/b.png", "p\xC0\xAF/b.png"}, // overlong, folder
                                         Refused{"http://h.example/a/b.png", "p/b\x99\x99.png"})); // stray, save name

// The names stay good throughout, so the counts alone decide: neither may be exceeded downwards by
// a negative value, and loaded may equal expected but not pass it. An expected size of 0 gets no
// exemption, so 5 of 0 is refused.
TEST(DownloadItem, IsValidByItsCounts)
{
    DownloadItem item = DownloadItem::make("http://h.example/a.png", "a.png");
    const struct {
        std::int64_t loaded, expected;
        bool valid;
    } cases[] = {{0, 0, true},
                 {5, 0, false},
                 {0, 10, true},
                 {10, 10, true},
                 {11, 10, false},
                 {-1, 10, false},
                 {5'000'000'000, 6'000'000'000, true}};
    for (const auto& c : cases) {
        item.bytesLoaded = c.loaded;
        item.bytesExpected = c.expected;
        EXPECT_EQ(item.isValid(), c.valid) << c.loaded << " of " << c.expected;
    }
}

TEST(DownloadQueueFile, RoundTripsEveryFieldWith64BitCounts)
{
    DownloadItem first = DownloadItem::make("http://h.example/a/b/banner.png", "promo/banner.jpg");
    // Both counts lie above 4294967295, so a 32-bit step anywhere in writing or reading would
    // change them.
    first.bytesLoaded = 4'500'000'000;
    first.bytesExpected = 5'000'000'000;
    DownloadItem second = DownloadItem::make("http://h.example/c.mp4?sig=1", "v.mp4");
    const std::string text = download_queue_file::write({&first, &second});
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    // Pins the exact layout: the leading tab, the attribute order and the space before "/>".
    EXPECT_NE(text.find("\t<QueueElement downloadUrlPath=\"http://h.example/a/b/\" downloadFileName=\"banner\" "
                        "downloadFileExt=\"png\" savePathRelative=\"promo/\" saveFileName=\"banner\" "
                        "bytesLoaded=\"4500000000\" bytesExpected=\"5000000000\" />"),
              std::string::npos)
        << text;
    const std::optional<std::vector<DownloadItem>> read = download_queue_file::read(text, "queue.xml");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_TRUE((*read)[0].sameDownload(first));
    EXPECT_EQ((*read)[0].bytesLoaded, first.bytesLoaded);
    EXPECT_EQ((*read)[0].bytesExpected, first.bytesExpected);
    // The query has to survive the round trip too, or the resumed request would go to a different
    // address.
    EXPECT_EQ((*read)[1].address(), "http://h.example/c.mp4?sig=1");
    EXPECT_EQ((*read)[1].state, DownloadItem::kQueued);
}

// UTF-8 names are kept byte for byte; an item with a byte outside UTF-8 is refused when it is
// read, since the XML reader takes such a byte together with the ones after it.
TEST(DownloadQueueFile, KeepsUtf8NamesAndRefusesItemsWithStrayBytes)
{
    // Two-byte and three-byte characters, in folder and file names. A \x escape takes in all hex
    // digits that follow it, so a letter from a to f directly after one would change the byte.
    const DownloadItem named = DownloadItem::make("http://h.example/\xC3\xA4/b\xC3\xA4nner.png", "p/\xE2\x82\xAC.png");
    ASSERT_TRUE(named.isValid());
    const auto read = download_queue_file::read(download_queue_file::write({&named}), "queue.xml");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_TRUE((*read)[0].sameDownload(named));
    EXPECT_TRUE((*read)[0].isValid());

    const auto stray = download_queue_file::read(
        "<DownloadQueue><QueueElement downloadUrlPath=\"http://h/\xC5</a>\" downloadFileName=\"x\" "
        "downloadFileExt=\"png\" savePathRelative=\"\" saveFileName=\"x\x99\x99\" /></DownloadQueue>",
        "queue.xml");
    ASSERT_TRUE(stray);
    // The bad item is still returned and the queue still counts as read; only isValid() tells it
    // apart.
    ASSERT_EQ(stray->size(), 1u);
    EXPECT_FALSE((*stray)[0].isValid());
}

TEST(DownloadQueueFile, RefusesTextsThatAreNoQueue)
{
    for (const char* text : {"", "garbage", "<Other/>", "<DownloadQueue><QueueElement"})
        EXPECT_FALSE(download_queue_file::read(text, "queue.xml")) << text;
    // A sound root with a bad element is a queue all the same. Both unreadable counts become 0,
    // and 0 of 0 is a valid pair, so it is the missing names that make this item invalid.
    const auto read = download_queue_file::read("<DownloadQueue><QueueElement bytesLoaded=\"-4\" "
                                                "bytesExpected=\"x\"/></DownloadQueue>",
                                                "queue.xml");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].bytesLoaded, 0);
    EXPECT_EQ((*read)[0].bytesExpected, 0);
    EXPECT_FALSE((*read)[0].isValid());
}

TEST(DownloadAnswer, ParsesContentRange)
{
    using download_answer::parseContentRange;
    // -1 marks a part the server left as '*'; with both parts unknown the header is refused. The
    // last position is inclusive, so 20 bytes end at 19 and "0-20/20" is refused. A total too
    // large for 64 bits is refused instead of wrapping. The numbers in refused rows are not
    // compared.
    const struct {
        const char* text;
        bool parsed;
        std::int64_t first, last, total;
    } cases[] = {
        {"bytes 1000-2999/3000", true, 1000, 2999, 3000},
        {"bytes 0-0/1", true, 0, 0, 1},
        {"bytes */3000", true, -1, -1, 3000},
        {"bytes 5-9/*", true, 5, 9, -1},
        {"bytes 4999999999-5999999999/6000000000", true, 4999999999, 5999999999, 6000000000},
        {"bytes */*", false, 0, 0, 0},
        {"bytes 10-5/20", false, 0, 0, 0},
        {"bytes 0-20/20", false, 0, 0, 0},
        {"bytes -5/20", false, 0, 0, 0},
        {"bytes 1-2/99999999999999999999", false, 0, 0, 0},
        {"items 1-2/3", false, 0, 0, 0},
        {"bytes 1-2", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = parseContentRange(c.text);
        ASSERT_EQ(range.has_value(), c.parsed) << c.text;
        if (range) {
            EXPECT_EQ(range->first, c.first) << c.text;
            EXPECT_EQ(range->last, c.last) << c.text;
            EXPECT_EQ(range->total, c.total) << c.text;
        }
    }
    // The space and the carriage return around a header value are tolerated, but "12a" is refused
    // whole, not read as 12.
    EXPECT_EQ(download_answer::parseContentLength(" 6000000000\r"), 6000000000);
    EXPECT_FALSE(download_answer::parseContentLength("-1"));
    EXPECT_FALSE(download_answer::parseContentLength("12a"));
}

TEST(DownloadAnswer, JudgesStatusAndSizes)
{
    using download_answer::Verdict;
    // A resume is accepted when the range starts at the loaded count, the temporary file has that
    // same size and the total is unchanged: 1000, 1000 and 3000. A mismatch in one of them means
    // Restart, as does a plain 200 or a 416, while a 404 fails even in a resume.
    const struct {
        const char* name;
        int status;
        std::optional<std::string> range, length;
        std::int64_t loaded, expected;
        // Size of the temporary file; empty when there is no such file, which differs from a size
        // of 0.
        std::optional<std::int64_t> temporary;
        // Free space, left empty where it plays no part. Only the missing bytes must fit, and an
        // exact fit is enough: 3000 - 1000 = 2000 passes with 2000 free, while a fresh 3000 is
        // dropped with 2999.
        std::optional<std::uint64_t> free;
        Verdict verdict;
        // Size of the whole file, not of this answer: a resumed 206 with a length of 2000 gives
        // 3000, taken from the range. An accepted answer without a size gives 0.
        std::int64_t total;
    } cases[] = {
        {"fresh 200", 200, {}, "3000", 0, 0, 0, {}, Verdict::Accept, 3000},
        {"fresh 200 no size", 200, {}, {}, 0, 0, 0, {}, Verdict::Accept, 0},
        {"fresh 204", 204, {}, "0", 0, 0, 0, {}, Verdict::Accept, 0},
        {"fresh 404", 404, {}, "10", 0, 0, 0, {}, Verdict::Fail, 0},
        {"fresh 500", 500, {}, "10", 0, 0, 0, {}, Verdict::Fail, 0},
        {"fresh 206 from 0", 206, "bytes 0-9/10", "10", 0, 0, 0, {}, Verdict::Accept, 10},
        {"fresh 206 from 5", 206, "bytes 5-9/10", "5", 0, 0, 0, {}, Verdict::Fail, 0},
        {"resume 206", 206, "bytes 1000-2999/3000", "2000", 1000, 3000, 1000, {}, Verdict::Accept, 3000},
        {"resume 206 elsewhere", 206, "bytes 900-2999/3000", "2100", 1000, 3000, 1000, {}, Verdict::Restart, 0},
        {"resume 206 no range", 206, {}, "2000", 1000, 3000, 1000, {}, Verdict::Restart, 0},
        {"resume answered 200", 200, {}, "3000", 1000, 3000, 1000, {}, Verdict::Restart, 0},
        {"resume 416", 416, "bytes */500", {}, 1000, 3000, 1000, {}, Verdict::Restart, 0},
        {"resume 404", 404, {}, {}, 1000, 3000, 1000, {}, Verdict::Fail, 0},
        {"size changed", 206, "bytes 1000-3999/4000", "3000", 1000, 3000, 1000, {}, Verdict::Restart, 0},
        {"leftover", 200, {}, "3000", 0, 0, 12, {}, Verdict::Restart, 0},
        {"partial file short", 206, "bytes 1000-2999/3000", "2000", 1000, 3000, 700, {}, Verdict::Restart, 0},
        {"partial file gone", 206, "bytes 1000-2999/3000", "2000", 1000, 3000, {}, {}, Verdict::Restart, 0},
        {"no room", 200, {}, "3000", 0, 0, 0, 2999, Verdict::Drop, 3000},
        {"room for the rest", 206, "bytes 1000-2999/3000", "2000", 1000, 3000, 1000, 2000, Verdict::Accept, 3000},
        {"5 GB", 200, {}, "5000000000", 0, 0, 0, 6'000'000'000, Verdict::Accept, 5'000'000'000},
    };
    for (const auto& c : cases) {
        const download_answer::Judgement judged =
            download_answer::judge({c.status, c.range, c.length}, {c.loaded, c.expected, c.temporary, c.free});
        EXPECT_EQ(judged.verdict, c.verdict) << c.name << ": " << judged.reason;
        // Fail and Restart rows hold a filler 0, so their total is not compared.
        if (c.verdict == Verdict::Accept || c.verdict == Verdict::Drop)
            EXPECT_EQ(judged.total, c.total) << c.name;
    }
}

} // namespace
